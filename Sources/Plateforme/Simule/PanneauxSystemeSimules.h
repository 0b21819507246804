#pragma once

#include "Plateforme/PanneauxSysteme.h"

#include <QList>
#include <QSet>

namespace plateforme {

// Des panneaux qui notent chaque demande et refusent les adresses qu'on leur dit de refuser.
class PanneauxSystemeSimules final : public PanneauxSysteme
{
public:
    QSet<QUrl> refusees;
    // Toutes les demandes, acceptées ou refusées, dans l'ordre.
    QList<QUrl> demandes;
    // Le bureau joué a des réglages du clavier ; combien de fois on les a ouverts.
    bool reglagesClavier = true;
    int ouverturesClavier = 0;

    [[nodiscard]] bool ouvrir(const QUrl &adresse) override
    {
        demandes.append(adresse);
        return !refusees.contains(adresse);
    }

    [[nodiscard]] bool aReglagesClavier() const override { return reglagesClavier; }

    [[nodiscard]] bool ouvrirReglagesClavier() override
    {
        if (!reglagesClavier)
            return false;
        ++ouverturesClavier;
        return true;
    }
};

} // namespace plateforme
