/*
 * Checks the text that joins a list's title to its number of active items, in several interface
 * languages. Each case puts its language in place, then compares the whole string, so wording,
 * comma and number format are tested together.
 */
#include <gtest/gtest.h>

#include "Corvane/Reglages/Kit/CompteListe.h"
#include "CorvaneCore/Fondations/Localisation.h"

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

struct CasCompte
{
    LangueInterface langue;
    QString titre;
    qint64 actifs;
    QString attendu;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasCompte.
void PrintTo(const CasCompte &cas, std::ostream *flux)
{
    *flux << cas.attendu.toStdString();
}

} // namespace

class TexteCompteListe : public testing::TestWithParam<CasCompte>
{};

TEST_P(TexteCompteListe, TitrePuisActifsDansLaLangue)
{
    const CasCompte &cas = GetParam();
    // Must remain a named variable: a temporary would be destroyed before texte runs.
    const RemplacementLocalisation langue(cas.langue);
    EXPECT_EQ(CompteListe::texte(cas.titre, cas.actifs), cas.attendu);
}

// French covers zero, singular and plural because its word changes: aucun actif, 1 actif, 2
// actifs.
INSTANTIATE_TEST_SUITE_P(
    Cas, TexteCompteListe,
    testing::Values(CasCompte{LangueInterface::fr, u"3 raccourcis"_s, 0, u"3 raccourcis, aucun actif"_s},
                    CasCompte{LangueInterface::fr, u"3 raccourcis"_s, 1, u"3 raccourcis, 1 actif"_s},
                    CasCompte{LangueInterface::fr, u"3 raccourcis"_s, 2, u"3 raccourcis, 2 actifs"_s},
                    CasCompte{LangueInterface::en, u"3 shortcuts"_s, 0, u"3 shortcuts, none active"_s},
                    CasCompte{LangueInterface::en, u"3 shortcuts"_s, 1, u"3 shortcuts, 1 active"_s},
                    CasCompte{LangueInterface::en, u"3 shortcuts"_s, 2, u"3 shortcuts, 2 active"_s},
                    CasCompte{LangueInterface::de, u"12 Kurzbefehle"_s, 12, u"12 Kurzbefehle, 12 aktiv"_s},
                    // Le nombre s'écrit comme la langue de l'interface l'écrit.
                    CasCompte{LangueInterface::en, u"1,500 shortcuts"_s, 1500, u"1,500 shortcuts, 1,500 active"_s}));
