#pragma once

namespace plateforme {

// La session et l'alimentation de la machine : ce que la barre demande au système, sans en attendre l'issue.
// Fil principal.
class Alimentation
{
public:
    enum class Demande
    {
        verrouiller,
        veille,
        ecranEnVeille,
        economiseur,
        eteindre,
        redemarrer,
        fermerSession,
    };

    virtual ~Alimentation() = default;

    // Envoie la demande ; vrai quand elle est partie. Un refus qui arrive ensuite est journalisé par le port.
    [[nodiscard]] virtual bool demander(Demande demande) = 0;
};

} // namespace plateforme
