#pragma once

#include <QString>

#include <optional>

namespace plateforme {

// Où le lanceur d'où vient l'utilisateur garde ses recherches web sur ce système. Les règles qui trouvent le
// fichier restent au-dessus (ImportAlfred::fichierRecherches) ; un système qui n'a pas ce lanceur n'en a pas.
class RecherchesAlfred
{
public:
    virtual ~RecherchesAlfred() = default;

    // Le fichier des recherches, quand il existe et se lit ; rien sur un système sans ce lanceur.
    virtual std::optional<QString> fichier() const = 0;
};

} // namespace plateforme
