#pragma once

#include "CorvaneCore/Raccourcis/ImportAlfred.h"
#include "Plateforme/RecherchesAlfred.h"

namespace plateforme {

// Les réglages d'Alfred cherchés sous le dossier personnel que l'essai donne, par les mêmes règles que sur le
// système d'Alfred ; sans dossier, rien n'est lu du disque et il n'y a pas de fichier.
class RecherchesAlfredSimulees final : public RecherchesAlfred
{
public:
    QString maison;

    std::optional<QString> fichier() const override
    {
        if (maison.isEmpty())
            return std::nullopt;
        return corvane::ImportAlfred::fichierRecherches(maison);
    }
};

} // namespace plateforme
