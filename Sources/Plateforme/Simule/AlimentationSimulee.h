#pragma once

#include "Plateforme/Alimentation.h"

#include <QList>

namespace plateforme {

// Note chaque demande sans jamais rien éteindre ni verrouiller.
class AlimentationSimulee final : public Alimentation
{
public:
    // Le système refuse alors d'envoyer la demande.
    bool refuser = false;
    QList<Demande> demandes;

    [[nodiscard]] bool demander(Demande demande) override
    {
        demandes.append(demande);
        return !refuser;
    }
};

} // namespace plateforme
