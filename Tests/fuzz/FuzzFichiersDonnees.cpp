// Le lecteur JSON commun à travers chaque lecteur de fichier : aucune entrée ne doit planter, et seules
// les erreurs de lecture prévues sortent (une autre exception arrête le fuzzeur).
#include "EssaiFichier.h"

#include "CorvaneCore/Classement/Apprentissage.h"
#include "CorvaneCore/Clavier/Raccourci.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/MisesAJour/MiseAJourAutomatique.h"
#include "CorvaneCore/Raccourcis/CarnetPartage.h"
#include "CorvaneCore/Raccourcis/CarnetRaccourcis.h"
#include "CorvaneCore/Raccourcis/ImportAlfred.h"
#include "CorvaneCore/TextesRapides/CarnetTextesRapides.h"
#include "Plateforme/Linux/DefautsFichier.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

template <typename Lecteur>
void essayer(const QJsonValue &valeur, Lecteur lecteur)
{
    try {
        (void)lecteur(valeur);
    } catch (const ErreurDecodage &) {
    } catch (const ErreurVersionCarnet &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    // Les fichiers illisibles se journalisent : sans intérêt ici, et coûteux.
    QLoggingCategory::setFilterRules(u"*=false"_s);
    const QByteArray octets(reinterpret_cast<const char *>(donnees), qsizetype(taille));

    // Les préférences, par leur vrai lecteur de fichier.
    const QString chemin = essais::poserFichier(u"defauts.json"_s, donnees, taille);
    {
        plateforme::DefautsFichier defauts(chemin);
        (void)defauts.valeur(u"cle");
    }

    // Les lecteurs qui prennent les octets eux-mêmes.
    essayer(QJsonValue(), [&](const QJsonValue &) { return CarnetPartage::lire(octets); });
    essayer(QJsonValue(), [&](const QJsonValue &) { return InstallationAutomatique::Relance::decoder(octets); });
    essayer(QJsonValue(), [&](const QJsonValue &) { return EssaisInstallation::decoder(octets); });

    QJsonValue valeur;
    try {
        valeur = DecodageJSON::lire(octets);
    } catch (const ErreurDecodage &) {
        return 0;
    }
    essayer(valeur, [](const QJsonValue &v) { return DecodageJSON::versionPlusRecente(v, 1); });
    essayer(valeur, CarnetRaccourcis::depuisJSON);
    essayer(valeur, Apprentissage::depuisJSON);
    essayer(valeur, CarnetTextesRapides::depuisJSON);
    essayer(valeur, Raccourci::depuisJSON);
    essayer(valeur, ImportAlfred::Emplacement::depuisJSON);
    essayer(valeur, InstallationAutomatique::ReglagesOuverts::depuisJSON);
    essayer(valeur, InstallationAutomatique::Relance::depuisJSON);
    essayer(valeur, EssaisInstallation::depuisJSON);
    return 0;
}
