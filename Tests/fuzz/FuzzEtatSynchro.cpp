// « synchro.json » quelconque par son vrai lecteur : jamais de plantage, seules les erreurs de lecture prévues,
// et un état lu se réécrit puis se relit à l'identique.
#include "EssaiFichier.h"
#include "Verifier.h"

#include "CorvaneCore/Compte/EtatSynchro.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/Fichiers.h"

#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    QLoggingCategory::setFilterRules(u"*=false"_s);
    if (taille > 256 * 1024)
        return 0;
    const QString chemin = essais::poserFichier(EtatSynchro::nomFichier.toString(), donnees, taille);
    EtatSynchro etat;
    try {
        etat = EtatSynchro::lire(chemin);
    } catch (const ErreurDecodage &) {
        return 0;
    }
    const QString copie = essais::dossierFuzz().filePath(u"copie-synchro.json"_s);
    etat.ecrire(copie);
    verifier(EtatSynchro::lire(copie) == etat);
    // La reprise ne dépend que de l'appareil retenu.
    if (etat.appareil)
        verifier(etat.reprise(*etat.appareil) == EtatSynchro::Reprise::reprendre);
    else
        verifier(etat.reprise(u"poste"_s) == EtatSynchro::Reprise::appareilInconnu);
    return 0;
}
