/*
 * Checks that typed text becomes a web search address whose single query value decodes back to the
 * trimmed text. One parameterised body runs for each pair of text and expected encoding, and a
 * separate test covers blank text, which yields no address.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Classement/RechercheWeb.h"

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

struct CasRecherche
{
    QString texte;
    // La requête encodée attendue, sans « q= ».
    QString valeur;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasRecherche; otherwise failures would show raw bytes.
void PrintTo(const CasRecherche &cas, std::ostream *flux)
{
    *flux << '"' << cas.texte.toStdString() << '"';
}

} // namespace

class AdresseRechercheWeb : public testing::TestWithParam<CasRecherche>
{};

TEST_P(AdresseRechercheWeb, LaRequeteArriveEntiere)
{
    const CasRecherche &cas = GetParam();
    const std::optional<Adresse> adresse = RechercheWeb::adresse(cas.texte);
    // Must be an ASSERT, since the following lines dereference the optional.
    ASSERT_TRUE(adresse.has_value());
    EXPECT_TRUE(adresse->texte().startsWith(RechercheWeb::base));
    EXPECT_EQ(adresse->requeteEncodee(), u"q="_s + cas.valeur);
    // Un seul paramètre, pas de fragment : la requête que lira le moteur est le texte rogné.
    EXPECT_FALSE(adresse->fragmentEncode().has_value());
    // A raw & or = could split the value, and + is often read as a space.
    EXPECT_FALSE(cas.valeur.contains(u'&') || cas.valeur.contains(u'=') || cas.valeur.contains(u'+'));
    EXPECT_EQ(Adresse::decoder(cas.valeur), cas.texte.trimmed());
}

// A typed percent sign is itself encoded: "%41" becomes "%2541" and decodes to "%41", not "A".
// Outer blanks vanish, but an inner newline stays as %0A.
INSTANTIATE_TEST_SUITE_P(Cas, AdresseRechercheWeb,
                         testing::Values(CasRecherche{u"paris"_s, u"paris"_s},
                                         CasRecherche{u"  tour eiffel \n"_s, u"tour%20eiffel"_s},
                                         CasRecherche{u"c++"_s, u"c%2B%2B"_s}, CasRecherche{u"1+1=2"_s, u"1%2B1%3D2"_s},
                                         CasRecherche{u"R&D"_s, u"R%26D"_s},
                                         CasRecherche{u"a=b&c=d"_s, u"a%3Db%26c%3Dd"_s},
                                         CasRecherche{u"C# ou F#"_s, u"C%23%20ou%20F%23"_s},
                                         CasRecherche{u"100%"_s, u"100%25"_s}, CasRecherche{u"%41"_s, u"%2541"_s},
                                         CasRecherche{u"été à Noël"_s, u"%C3%A9t%C3%A9%20%C3%A0%20No%C3%ABl"_s},
                                         CasRecherche{u"que faire ?"_s, u"que%20faire%20?"_s},
                                         CasRecherche{u"ligne\nsuite"_s, u"ligne%0Asuite"_s}));

// The parameterised cases run under the Cas/ prefix, so a filter on the bare suite name selects
// only this test.
TEST(AdresseRechercheWeb, RienPourUnTexteBlanc)
{
    for (const QString &texte : {QString(), u"   "_s, u"\n\t "_s, u"\u00A0"_s})
        EXPECT_FALSE(RechercheWeb::adresse(texte).has_value()) << texte.toStdString();
}
