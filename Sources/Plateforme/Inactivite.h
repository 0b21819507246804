#pragma once

#include "Plateforme/Horloge.h"

#include <optional>

namespace plateforme {

// Depuis quand l'utilisateur n'a plus tapé au clavier, quelle que soit l'application qui a reçu la touche.
class Inactivite
{
public:
    virtual ~Inactivite() = default;

    // Le temps écoulé depuis la dernière touche enfoncée par l'utilisateur ; rien quand le bureau ne permet pas
    // de le savoir.
    virtual std::optional<Duree> depuisFrappe() const = 0;
};

} // namespace plateforme
