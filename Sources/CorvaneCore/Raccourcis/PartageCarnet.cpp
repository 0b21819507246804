/*
 * Builds the published form of a carnet from by-value copies of its shortcuts, so the caller's
 * carnet keeps its local paths. Application and file targets are rewritten by cheminPartage, while
 * the bundle identifiers go into a separate map keyed by shortcut UUID.
 */
#include "CorvaneCore/Raccourcis/PartageCarnet.h"

#include "CorvaneCore/Fondations/JSONEncoder.h"

#include <QMap>

namespace corvane::SynchroRaccourcis {

CarnetPartage partage(const CarnetRaccourcis &carnet, const QString &nomMac, const ContexteMac &contexte)
{
    QMap<QString, QString> paquets;
    QList<RaccourciPerso> copies;
    copies.reserve(carnet.raccourcis.size());
    for (RaccourciPerso copie : carnet.raccourcis) {
        switch (copie.genre) {
        case RaccourciPerso::Genre::adresse:
            break;
        case RaccourciPerso::Genre::appli:
            // Le paquet se lit sur le chemin d'ici, avant toute réécriture.
            if (const std::optional<QString> paquet = contexte.paquetDeLAppli(copie.cible))
                paquets.insert(JSONEncoder::uuid(copie.id).toString(), *paquet);
            copie.cible = cheminPartage(copie.cible, contexte.dossierPersonnel);
            break;
        case RaccourciPerso::Genre::fichier:
            copie.cible = cheminPartage(copie.cible, contexte.dossierPersonnel);
            break;
        }
        copies.append(std::move(copie));
    }
    return CarnetPartage(nomMac, std::move(copies), std::move(paquets), carnet.supprimes, carnet.pretsProposes);
}

} // namespace corvane::SynchroRaccourcis
