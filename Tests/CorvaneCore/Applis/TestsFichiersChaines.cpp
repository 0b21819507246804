/*
 * Checks how the raw bytes of a strings file become a dictionary, whether they hold the quoted
 * text syntax or an XML property list. Malformed input must give no value at all instead of a
 * partial dictionary. A separate test checks that excessive nesting is refused.
 */
#include "CorvaneCore/Applis/FichiersChaines.h"

#include "CorvaneCore/Applis/ListesEssai.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

using essais::dictXml;
using essais::plistXml;

TEST(FichiersChaines, LesFichiersDeChainesSeLisentAvecLeursEchappementsEtLeursCommentaires)
{
    struct Cas
    {
        const char *nom;
        QByteArray octets;
        std::optional<QVariantMap> attendu;
    };
    // Empty input is a valid, empty dictionary, whereas broken syntax gives nullopt; callers can
    // tell the two apart. In the escape case, \U00e9 is hexadecimal for é and \101 is octal, 64 +
    // 1 = 65, hence A. A key without a value stands for itself.
    const std::vector<Cas> cas{
        {"simple", "\"CFBundleName\" = \"Notes\";", QVariantMap{{u"CFBundleName"_s, u"Notes"_s}}},
        {"commentaires et mots nus", "// ligne\n/* bloc\n */ CFBundleName = Notes;\n\"Autre\" = \"x\"; // fin",
         QVariantMap{{u"CFBundleName"_s, u"Notes"_s}, {u"Autre"_s, u"x"_s}}},
        {"échappements", R"("a" = "\"cit\\e\"\n\U00e9\101";)", QVariantMap{{u"a"_s, u"\"cit\\e\"\n\u00e9A"_s}}},
        {"UTF-8 avec marque", "\xEF\xBB\xBF\"a\" = \"\xC3\xA9t\xC3\xA9\";", QVariantMap{{u"a"_s, u"été"_s}}},
        {"entre accolades", "{ \"a\" = \"b\"; }", QVariantMap{{u"a"_s, u"b"_s}}},
        {"clé seule", "\"a\";", QVariantMap{{u"a"_s, u"a"_s}}},
        {"vide", "", QVariantMap{}},
        {"point-virgule manquant", "\"a\" = \"b\"", std::nullopt},
        {"guillemet jamais fermé", "\"a\" = \"b;", std::nullopt},
        {"commentaire jamais fermé", "\"a\" = \"b\"; /* ", std::nullopt},
        {"accolade jamais fermée", "{ \"a\" = \"b\";", std::nullopt},
        {"UTF-8 invalide", "\"a\" = \"\xFF\";", std::nullopt},
        {"liste de propriétés qui n'est pas un dictionnaire", plistXml("<array/>"), std::nullopt},
        {"liste XML", plistXml(dictXml({{u"CFBundleName"_s, u"Notes"_s}})),
         QVariantMap{{u"CFBundleName"_s, u"Notes"_s}}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(FichiersChaines::dictionnaire(c.octets), c.attendu) << c.nom;
}

TEST(FichiersChaines, UneListeTropImbriqueeNEstPasConfieeALAnalyseur)
{
    // Opens and closes the same number of arrays, so the XML is well formed at any depth and
    // nesting is the only thing that varies between the two calls.
    const auto liste = [](int niveaux) {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                          "<key>CFBundleName</key><string>Notes</string><key>x</key>") +
               QByteArray("<array>").repeated(niveaux) + QByteArray("</array>").repeated(niveaux) +
               QByteArray("</dict></plist>");
    };
    const auto lisible = FichiersChaines::dictionnaire(liste(10));
    // Must stop the test on failure, because the next line dereferences the optional.
    ASSERT_TRUE(lisible.has_value());
    EXPECT_EQ(lisible->value(u"CFBundleName"_s).toString(), u"Notes"_s);
    // Bien assez profond pour faire déborder la pile de l'analyseur récursif.
    EXPECT_FALSE(FichiersChaines::dictionnaire(liste(200000)).has_value());
}

} // namespace
