/*
 * Pins down the stored form of the automatic update settings: the raw texts of ChoixMiseAJour and
 * the JSON of EssaisInstallation and Relance. Expected strings are compared character by
 * character, so a change of key, key order or number format breaks a test. Each record is also
 * decoded again, and malformed input or invalid dates must throw rather than give a default value.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"
#include "CorvaneCore/MisesAJour/MiseAJourAutomatique.h"

#include <QTimeZone>

using namespace corvane;
using namespace Qt::StringLiterals;
using InstallationAutomatique::ReglagesOuverts;
using InstallationAutomatique::Relance;

namespace {

// Les dates rangées comptent depuis le 1er janvier 2001 UTC.
QDateTime depuis2001(qint64 millisecondes)
{
    // Takes milliseconds whereas the JSON holds seconds: depuis2001(1000) is written as 1.
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).addMSecs(millisecondes);
}

} // namespace

TEST(ChoixMiseAJour, ValeursRangees)
{
    EXPECT_EQ(ChoixMisesAJour::brut(ChoixMiseAJour::automatique), u"automatique"_s);
    EXPECT_EQ(ChoixMisesAJour::brut(ChoixMiseAJour::demander), u"demander"_s);
    for (const ChoixMiseAJour choix : ChoixMisesAJour::tous)
        EXPECT_EQ(ChoixMisesAJour::depuisBrut(ChoixMisesAJour::brut(choix)), choix);
    // The comparison is case-sensitive, and an unknown, empty or missing value gives nullopt
    // instead of a default choice.
    EXPECT_EQ(ChoixMisesAJour::depuisValeurEnregistree(u"Automatique"_s), std::nullopt);
    EXPECT_EQ(ChoixMisesAJour::depuisValeurEnregistree(u""_s), std::nullopt);
    EXPECT_EQ(ChoixMisesAJour::depuisValeurEnregistree(std::nullopt), std::nullopt);
    EXPECT_EQ(ChoixMisesAJour::depuisValeurEnregistree(u"demander"_s), ChoixMiseAJour::demander);
}

TEST(EssaisInstallation, FormeRangee)
{
    // 736329600500 ms become 736329600.5 s, so the half second survives the round trip. The keys
    // come out in alphabetical order, not in the order of the fields.
    const EssaisInstallation essais{u"140"_s, 2, depuis2001(736329600500)};
    EXPECT_EQ(essais.encoder(), R"({"compilation":"140","dernier":736329600.5,"nombre":2})");
    EXPECT_EQ(EssaisInstallation::decoder(essais.encoder()), essais);
    // Une date entière et des clés en trop.
    EXPECT_EQ(EssaisInstallation::decoder(R"({"nombre":1,"dernier":0,"compilation":"7","autre":true})"),
              (EssaisInstallation{u"7"_s, 1, depuis2001(0)}));
    // Avant 2001 : secondes négatives.
    EXPECT_EQ(EssaisInstallation::decoder(R"({"nombre":1,"dernier":-86400,"compilation":"7"})").dernier,
              QDateTime(QDate(2000, 12, 31), QTime(0, 0), QTimeZone::utc()));
}

// Carries one malformed JSON text per test instance; the list is given to
// INSTANTIATE_TEST_SUITE_P.
class EssaisIllisibles : public testing::TestWithParam<const char *>
{};

TEST_P(EssaisIllisibles, LeveErreurDecodage)
{
    EXPECT_THROW(EssaisInstallation::decoder(GetParam()), ErreurDecodage);
}

// The first three lack one key each. Then come a fractional count, a number in place of a text, a
// date written as text, a number of seconds far too large for a date, and a text that is not JSON.
INSTANTIATE_TEST_SUITE_P(Cas, EssaisIllisibles,
                         testing::Values(R"({"nombre":1,"dernier":0})", R"({"compilation":"7","dernier":0})",
                                         R"({"compilation":"7","nombre":1})",
                                         R"({"compilation":"7","nombre":1.5,"dernier":0})",
                                         R"({"compilation":7,"nombre":1,"dernier":0})",
                                         R"({"compilation":"7","nombre":1,"dernier":"2024-05-01T08:30:00Z"})",
                                         R"({"compilation":"7","nombre":1,"dernier":1e300})", "pas du JSON"));

TEST(Relance, ChampsFacultatifsOmis)
{
    // Fields set to nullopt leave no key at all, not even a null.
    const Relance sans{u"1.2"_s, u"120"_s, depuis2001(1000), std::nullopt, std::nullopt};
    EXPECT_EQ(sans.encoder(), R"({"compilationAvant":"120","instant":1,"versionAvant":"1.2"})");
    EXPECT_EQ(Relance::decoder(sans.encoder()), sans);

    // An automatique set to false is still written, since false and absent are two different
    // states.
    const Relance avec{u"1.2"_s, u"120"_s, depuis2001(1000), ReglagesOuverts{u"general"_s, true}, false};
    EXPECT_EQ(avec.encoder(), R"({"automatique":false,"compilationAvant":"120","instant":1,)"
                              R"("reglages":{"auClavier":true,"onglet":"general"},"versionAvant":"1.2"})");
    EXPECT_EQ(Relance::decoder(avec.encoder()), avec);
    EXPECT_NE(avec, sans);
}

TEST(Relance, LectureDefensive)
{
    // null vaut absent ; des réglages incomplets font échouer tout l'enregistrement.
    EXPECT_EQ(Relance::decoder(R"({"versionAvant":"1","compilationAvant":"2","instant":3,"reglages":null})").reglages,
              std::nullopt);
    // The settings lack auClavier.
    EXPECT_THROW(
        Relance::decoder(R"({"versionAvant":"1","compilationAvant":"2","instant":3,"reglages":{"onglet":"x"}})"),
        ErreurDecodage);
    EXPECT_THROW(Relance::decoder(R"({"versionAvant":"1","compilationAvant":"2","instant":3,"automatique":"oui"})"),
                 ErreurDecodage);
    EXPECT_THROW(Relance::decoder(R"({"versionAvant":"1","instant":3})"), ErreurDecodage);
}

TEST(Relance, DateInvalideNeSEncodePas)
{
    // A default-constructed QDateTime is invalid and has no number of seconds to write, so
    // encoding throws.
    const Relance relance{u"1"_s, u"2"_s, QDateTime(), std::nullopt, std::nullopt};
    EXPECT_THROW(relance.encoder(), ErreurEncodage);
    EXPECT_THROW((EssaisInstallation{u"1"_s, 1, QDateTime()}.encoder()), ErreurEncodage);
}
