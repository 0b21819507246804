#include <gtest/gtest.h>

#include "CorvaneCore/TextesRapides/TrouveTextesRapides.h"

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

TexteRapide texteATrouver(const QString &mot, bool actif = true)
{
    return TexteRapide{QUuid::createUuid(), mot, u"Texte de "_s + mot, actif};
}

// Un carnet dans le désordre : le tri des mots qui commencent par la saisie doit se voir.
const QList<TexteRapide> &carnet()
{
    static const QList<TexteRapide> textes{
        texteATrouver(u"/rappel"_s),    texteATrouver(u"/rdv"_s),        texteATrouver(u"/ré"_s),
        texteATrouver(u"/rb"_s, false), texteATrouver(u"/RA"_s),         texteATrouver(u"/rz"_s),
        texteATrouver(u"/ra"_s),        texteATrouver(u"/R"_s),          texteATrouver(u"visio"_s),
        texteATrouver(u";;visio"_s),    texteATrouver(u"/tel"_s, false), texteATrouver(u"//"_s),
    };
    return textes;
}

struct CasRecherche
{
    QString saisie;
    QStringList mots;
};

void PrintTo(const CasRecherche &cas, std::ostream *flux)
{
    *flux << '"' << cas.saisie.toStdString() << '"';
}

} // namespace

class RechercheTextesRapides : public testing::TestWithParam<CasRecherche>
{};

TEST_P(RechercheTextesRapides, ExactsPuisDebutsLesPlusCourts)
{
    QStringList mots;
    for (const TexteRapide &t : TrouveTextesRapides::chercher(GetParam().saisie, carnet()))
        mots.append(t.mot);
    EXPECT_EQ(mots, GetParam().mots);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, RechercheTextesRapides,
    testing::Values(
        // Rogné et mis en minuscules.
        CasRecherche{u"  /RDV \n"_s, {u"/rdv"_s}},
        // Sans son symbole de tête, le mot est encore trouvé ; une lettre en tête : les exacts seuls.
        CasRecherche{u"rdv"_s, {u"/rdv"_s}}, CasRecherche{u"r"_s, {u"/R"_s}},
        CasRecherche{u"Visio"_s, {u"visio"_s, u";;visio"_s}},
        // Les exacts, puis au plus quatre débuts : longueur, puis points de code, puis ordre du carnet.
        CasRecherche{u"/r"_s, {u"/R"_s, u"/RA"_s, u"/ra"_s, u"/rz"_s, u"/ré"_s}},
        CasRecherche{u"/ra"_s, {u"/RA"_s, u"/ra"_s, u"/rappel"_s}}, CasRecherche{u"/rd"_s, {u"/rdv"_s}},
        // Un texte inactif n'est jamais proposé.
        CasRecherche{u"/rb"_s, {}}, CasRecherche{u"/tel"_s, {}}, CasRecherche{u"tel"_s, {}},
        // Un mot sans lettre ni chiffre n'a pas de forme sans préfixe.
        CasRecherche{u"//"_s, {u"//"_s}}, CasRecherche{u"/"_s, {u"//"_s, u"/R"_s, u"/RA"_s, u"/ra"_s}},
        CasRecherche{u""_s, {}}, CasRecherche{u" \t\n"_s, {}}));

TEST(TrouveTextesRapides, UnExactNEstPasRepeteParmiLesDebuts)
{
    const TexteRapide court = texteATrouver(u"/ad"_s);
    const TexteRapide doublon = texteATrouver(u"/AD"_s);
    const TexteRapide long_ = texteATrouver(u"/adr"_s);
    const auto trouves = TrouveTextesRapides::chercher(u"/ad"_s, {long_, court, doublon});
    EXPECT_EQ(trouves, (QList<TexteRapide>{court, doublon, long_}));
}

TEST(TrouveTextesRapides, EquivalenceCanonique)
{
    const TexteRapide compose = texteATrouver(u"/été"_s);
    EXPECT_EQ(TrouveTextesRapides::chercher(u"/e\u0301te\u0301"_s, {compose}), QList<TexteRapide>{compose});
    EXPECT_EQ(TrouveTextesRapides::chercher(u"/e\u0301"_s, {compose}), QList<TexteRapide>{compose});
    EXPECT_TRUE(TrouveTextesRapides::chercher(u"/e"_s, {compose}).isEmpty());
}
