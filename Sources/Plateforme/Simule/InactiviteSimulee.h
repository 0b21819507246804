#pragma once

#include "Plateforme/Horloge.h"
#include "Plateforme/Inactivite.h"

namespace plateforme {

// Les frappes que l'essai joue, datées par son horloge ; la première à la création.
class InactiviteSimulee final : public Inactivite
{
public:
    explicit InactiviteSimulee(const Horloge &horloge)
        : horloge_(horloge)
        , derniereFrappe(horloge.depuisDemarrage())
    {}

    std::optional<Duree> depuisFrappe() const override
    {
        if (!derniereFrappe)
            return std::nullopt;
        return horloge_.depuisDemarrage() - *derniereFrappe;
    }

    void frapper() { derniereFrappe = horloge_.depuisDemarrage(); }

private:
    const Horloge &horloge_;

public:
    // Rien : le bureau ne dit pas quand on a tapé.
    std::optional<Duree> derniereFrappe;
};

} // namespace plateforme
