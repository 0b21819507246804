// Les lignes d'historique des navigateurs, en fuzzant le fichier de base lui-même : une base abîmée ou
// piégée ne fait jamais planter la lecture.
#include "EssaiFichier.h"

#include "CorvaneCore/Pages/LecteurChrome.h"
#include "CorvaneCore/Pages/LecteurSafari.h"

#include <QLoggingCategory>

#include <cstdint>

using namespace Qt::StringLiterals;
using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    QLoggingCategory::setFilterRules(u"*=false"_s);
    const QString base = essais::poserFichier(u"History"_s, donnees, taille);
    (void)LecteurNavigateurs::Chrome::lireHistorique(base);
    (void)LecteurNavigateurs::Safari::lireHistorique(base);
    return 0;
}
