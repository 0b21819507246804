#pragma once

#include "Plateforme/PanneauxSysteme.h"

#include <QList>

namespace plateforme {

// Des panneaux qui notent chaque demande. Le système joué a tous les panneaux, sauf ceux qu'on lui retire ; il
// refuse d'ouvrir ceux qu'on lui dit de refuser.
class PanneauxSystemeSimules final : public PanneauxSysteme
{
public:
    QList<Panneau> absents;
    QList<Panneau> refuses;
    // Toutes les demandes d'ouverture, acceptées ou refusées, dans l'ordre.
    QList<Panneau> demandes;

    [[nodiscard]] bool a(Panneau panneau) const override { return !absents.contains(panneau); }

    [[nodiscard]] bool ouvrir(Panneau panneau) override
    {
        demandes.append(panneau);
        return a(panneau) && !refuses.contains(panneau);
    }
};

} // namespace plateforme
