#pragma once

#include <QString>

#include <optional>

namespace plateforme {

// Ce qui désigne cet ordinateur auprès du compte : un texte propre à la machine, stable d'un démarrage à
// l'autre, et le nom que le système lui donne. Sans état ; jamais en erreur.
class IdentiteMachine
{
public:
    virtual ~IdentiteMachine() = default;

    // L'identifiant de la machine ; rien quand le système n'en a pas.
    virtual std::optional<QString> materiel() const = 0;
    // Le nom de la machine ; rien quand il est vide.
    virtual std::optional<QString> nom() const = 0;
};

} // namespace plateforme
