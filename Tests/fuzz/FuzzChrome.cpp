// « Local State » et « Bookmarks » de Chrome, lus par leurs vrais lecteurs de fichier : aucune entrée ne
// plante, et aucun profil nommé ne fait sortir du dossier de Chrome.
#include "EssaiFichier.h"

#include "CorvaneCore/Pages/LecteurChrome.h"

#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace corvane;
namespace Chrome = corvane::LecteurNavigateurs::Chrome;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    QLoggingCategory::setFilterRules(u"*=false"_s);
    const QString dossier = essais::dossierFuzz().path();

    essais::poserFichier(Chrome::etatLocal.toString(), donnees, taille);
    for (const QString &profil : Chrome::profils(dossier)) {
        // Un profil est un dossier directement sous celui de Chrome.
        if (!profil.startsWith(dossier + u'/') || profil.sliced(dossier.size() + 1).contains(u'/') ||
            profil.endsWith(u"/.."_s) || profil.endsWith(u"/."_s))
            std::abort();
    }

    const QString favoris = essais::poserFichier(Chrome::fichierFavoris.toString(), donnees, taille);
    (void)Chrome::lireFavoris(favoris);
    return 0;
}
