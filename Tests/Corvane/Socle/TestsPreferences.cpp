/*
 * Checks that Preferences turns the raw values of an in-memory store into typed settings and back.
 * Reading tests put a value straight into the store, often malformed or of the wrong kind, and
 * look at what the getter falls back to. Writing tests go through a setter, then inspect the exact
 * bytes or texts left under the key. Tests on the shared fixture act on one store through both
 * routes, so the order of steps inside a test matters.
 */
#include <gtest/gtest.h>

#include "Corvane/Socle/Preferences.h"
#include "Plateforme/Simule/DefautsMemoire.h"

#include <QTimeZone>

#include <set>

using namespace corvane;
using namespace Qt::StringLiterals;
using Cles = Preferences::Cles;
using M = Raccourci::Modificateurs;

namespace {

// `preferences` is built from `defauts`, so the store must stay declared first: members are
// initialised in declaration order.
class PreferencesEnMemoire : public testing::Test
{
protected:
    plateforme::DefautsMemoire defauts;
    Preferences preferences{defauts};
};

QDateTime utc(int annee, int mois, int jour)
{
    // The explicit UTC zone gives the same instant whatever the zone of the machine running the
    // tests.
    return QDateTime(QDate(annee, mois, jour), QTime(8, 30), QTimeZone::utc());
}

} // namespace

TEST(Preferences, ToutesLesClesUneFois)
{
    // A set drops repeats, so two keys sharing a name would leave it smaller than the table.
    std::set<QString> noms;
    for (const auto &cle : Preferences::toutesLesCles)
        noms.insert(cle.nom.toString());
    EXPECT_EQ(noms.size(), Preferences::toutesLesCles.size());
    EXPECT_EQ(noms.count(u"sourcesPagesCoupees"_s), 1u);
    EXPECT_EQ(noms.count(u"fondClassique"_s), 1u);
}

struct CasRaccourciLu
{
    const char *nom;
    // Without a value the key is never written, which differs from storing something unreadable.
    // The variant type also lets a case store text where bytes are expected.
    std::optional<plateforme::ValeurDefaut> rangee;
    Raccourci attendu;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CasRaccourciLu. Failures then show the case name.
void PrintTo(const CasRaccourciLu &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class RaccourciLu : public testing::TestWithParam<CasRaccourciLu>
{};

TEST_P(RaccourciLu, RepliSurOptionEspace)
{
    plateforme::DefautsMemoire defauts;
    if (GetParam().rangee)
        defauts.ecrire(Cles::raccourci, *GetParam().rangee);
    EXPECT_EQ(Preferences(defauts).raccourci(), GetParam().attendu);
}

// Being valid JSON is not enough: key 49 with modifiers 4 decodes but still falls back to the
// default. Having no modifier is not a ground for refusal in itself, since key 96 with modifiers 0
// is kept. A missing `caractere` reads as nullopt.
INSTANTIATE_TEST_SUITE_P(
    Cas, RaccourciLu,
    testing::Values(
        CasRaccourciLu{"absent", std::nullopt, Raccourci::parDefaut()},
        CasRaccourciLu{"majEspace", QByteArray(R"({"codeTouche":49,"modificateurs":4})"), Raccourci::parDefaut()},
        CasRaccourciLu{"illisible", QByteArray("{codeTouche"), Raccourci::parDefaut()},
        CasRaccourciLu{"horsPortee", QByteArray(R"({"codeTouche":70000,"modificateurs":1})"), Raccourci::parDefaut()},
        CasRaccourciLu{"texteAuLieuDeDonnees", plateforme::ValeurDefaut(u"{\"codeTouche\":0}"_s),
                       Raccourci::parDefaut()},
        CasRaccourciLu{"controleA", QByteArray(R"({"caractere":"a","codeTouche":0,"modificateurs":1})"),
                       Raccourci{0, M::controle, u"a"_s}},
        CasRaccourciLu{"f5Seul", QByteArray(R"({"codeTouche":96,"modificateurs":0})"),
                       Raccourci{96, M{}, std::nullopt}}));

TEST_F(PreferencesEnMemoire, RaccourciDejaRangeNonReecrit)
{
    // Même combinaison sous une autre forme JSON : rien n'est écrit, les octets restent.
    const QByteArray rangee = R"( { "modificateurs" : 2, "codeTouche" : 49 } )";
    defauts.ecrire(Cles::raccourci, rangee);
    // Counted after the direct write above, otherwise that write would be taken for one made by
    // the setter.
    const int avant = defauts.modifications();
    preferences.definirRaccourci(Raccourci::parDefaut());
    EXPECT_EQ(defauts.modifications(), avant);
    EXPECT_EQ(defauts.donnees(Cles::raccourci), rangee);

    // Le caractère compte : une autre valeur est rangée sous la forme compacte.
    preferences.definirRaccourci(Raccourci{49, M::option, u" "_s});
    EXPECT_EQ(defauts.donnees(Cles::raccourci), QByteArray(R"({"caractere":" ","codeTouche":49,"modificateurs":2})"));
    EXPECT_EQ(preferences.raccourci(), (Raccourci{49, M::option, u" "_s}));
}

TEST_F(PreferencesEnMemoire, RaccourciIllisibleRemplaceALaProchaineEcriture)
{
    // These bytes already read back as the default shortcut. The setter must not take that
    // fallback for a stored value, or it would skip the write and leave the damaged bytes in
    // place.
    defauts.ecrire(Cles::raccourci, QByteArray("abîmé"));
    preferences.definirRaccourci(Raccourci::parDefaut());
    EXPECT_EQ(defauts.donnees(Cles::raccourci), QByteArray(R"({"codeTouche":49,"modificateurs":2})"));
}

TEST(Preferences, AdresseRelais)
{
    // Each call gets its own store, so no address carries over from one case to the next.
    const auto lue = [](std::optional<QString> rangee) {
        plateforme::DefautsMemoire defauts;
        if (rangee)
            defauts.ecrire(Cles::adresseRelais, *rangee);
        return Preferences(defauts).adresseRelais().texte();
    };
    const QString production = Preferences::adresseRelaisProduction().texte();
    EXPECT_EQ(*Preferences::adresseRelaisProduction().schema(), u"https"_s);
    EXPECT_EQ(lue(std::nullopt), production);
    // The scheme is matched exactly: `HTTPS` in capitals is refused like `http`, and the
    // production address is used instead.
    for (const QString &refusee : {u"http://relais.exemple/"_s, u"ftp://relais.exemple/"_s, u"pas une adresse"_s,
                                   u"HTTPS://relais.exemple/"_s, u""_s})
        EXPECT_EQ(lue(refusee), production) << refusee.toStdString();
    EXPECT_EQ(lue(u"https://relais.exemple:8443/base/"_s), u"https://relais.exemple:8443/base/"_s);
}

TEST_F(PreferencesEnMemoire, SourcesDePages)
{
    const QSet<SourcePages> toutes(SourcesPages::toutes.begin(), SourcesPages::toutes.end());
    EXPECT_EQ(preferences.sourcesPages(), toutes);

    // The key holds the sources switched off, not those switched on. The unknown name is ignored
    // and `FavorisChrome` does not match because of its capital, so only historiqueSafari goes and
    // three of the four sources remain.
    defauts.ecrire(Cles::sourcesPagesCoupees, QStringList{u"historiqueSafari"_s, u"inconnue"_s, u"FavorisChrome"_s});
    EXPECT_EQ(preferences.sourcesPages(), (QSet<SourcePages>{SourcePages::favorisChrome, SourcePages::historiqueChrome,
                                                             SourcePages::favorisSafari}));

    preferences.definirSourcesPages(toutes);
    EXPECT_EQ(defauts.textes(Cles::sourcesPagesCoupees), QStringList{});

    // Keeping one source on stores the other three, in a fixed order.
    preferences.definirSourcesPages({SourcePages::favorisSafari});
    EXPECT_EQ(defauts.textes(Cles::sourcesPagesCoupees),
              (QStringList{u"favorisChrome"_s, u"historiqueChrome"_s, u"historiqueSafari"_s}));
    EXPECT_EQ(preferences.sourcesPages(), QSet<SourcePages>{SourcePages::favorisSafari});

    // Une valeur d'une autre sorte vaut absente : tout est allumé.
    defauts.ecrire(Cles::sourcesPagesCoupees, u"historiqueSafari"_s);
    EXPECT_EQ(preferences.sourcesPages(), toutes);
}

TEST(Preferences, ChoixDeMiseAJour)
{
    const auto lu = [](std::optional<plateforme::ValeurDefaut> rangee) {
        plateforme::DefautsMemoire defauts;
        if (rangee)
            defauts.ecrire(Cles::miseAJour, *rangee);
        return Preferences(defauts).miseAJour();
    };
    EXPECT_EQ(lu(u"automatique"_s), ChoixMiseAJour::automatique);
    EXPECT_EQ(lu(u"demander"_s), ChoixMiseAJour::demander);
    // Names are case-sensitive, and an unrecognised one gives nullopt rather than either choice,
    // just as an absent key or a boolean does.
    EXPECT_EQ(lu(u"Automatique"_s), std::nullopt);
    EXPECT_EQ(lu(std::nullopt), std::nullopt);
    EXPECT_EQ(lu(true), std::nullopt);
}

TEST_F(PreferencesEnMemoire, EssaisInstallation)
{
    EXPECT_EQ(preferences.essaisInstallation(), std::nullopt);

    const EssaisInstallation essais{u"140"_s, 1, utc(2024, 5, 1)};
    preferences.definirEssaisInstallation(essais);
    EXPECT_EQ(preferences.essaisInstallation(), essais);

    // Illisible vaut absent, et reste tel quel jusqu'à la prochaine écriture.
    defauts.ecrire(Cles::essaisInstallation, QByteArray(R"({"compilation":"140","nombre":1})"));
    // The JSON is well formed but has no date, so the whole record is dropped rather than partly
    // filled.
    EXPECT_EQ(preferences.essaisInstallation(), std::nullopt);
    EXPECT_EQ(defauts.donnees(Cles::essaisInstallation), QByteArray(R"({"compilation":"140","nombre":1})"));

    // The stored value already reads as nullopt, yet setting nullopt must still remove the key.
    preferences.definirEssaisInstallation(std::nullopt);
    EXPECT_EQ(defauts.valeur(Cles::essaisInstallation), std::nullopt);

    // Ce qui ne s'encode pas retire la clé au lieu d'écrire une valeur fausse.
    preferences.definirEssaisInstallation(essais);
    // The valid record written just before matters: the key was empty until then, and its removal
    // could not be seen otherwise.
    preferences.definirEssaisInstallation(EssaisInstallation{u"141"_s, 1, QDateTime()});
    EXPECT_EQ(defauts.valeur(Cles::essaisInstallation), std::nullopt);
}

TEST_F(PreferencesEnMemoire, RelanceMiseAJour)
{
    EXPECT_EQ(preferences.relanceMiseAJour(), std::nullopt);

    const InstallationAutomatique::Relance relance{u"1.4"_s, u"140"_s, utc(2024, 5, 1),
                                                   InstallationAutomatique::ReglagesOuverts{u"espaces"_s, false}, true};
    preferences.definirRelanceMiseAJour(relance);
    EXPECT_EQ(preferences.relanceMiseAJour(), relance);

    defauts.ecrire(Cles::relanceMiseAJour, u"du texte"_s);
    EXPECT_EQ(preferences.relanceMiseAJour(), std::nullopt);
    // Valid JSON, but an array instead of an object, so it counts as absent.
    defauts.ecrire(Cles::relanceMiseAJour, QByteArray("[]"));
    EXPECT_EQ(preferences.relanceMiseAJour(), std::nullopt);

    preferences.definirRelanceMiseAJour(std::nullopt);
    EXPECT_EQ(defauts.valeur(Cles::relanceMiseAJour), std::nullopt);
}

TEST_F(PreferencesEnMemoire, RaccourcisPartagesDitsTries)
{
    // Given out of order, the entries are stored sorted as text, so the same content always
    // produces the same list.
    preferences.definirRaccourcisPartagesDits({u"49-8"_s, u"12-2"_s, u"49-2"_s});
    EXPECT_EQ(defauts.textes(Cles::raccourcisPartagesDits), (QStringList{u"12-2"_s, u"49-2"_s, u"49-8"_s}));
    preferences.definirRaccourcisPartagesDits({});
    EXPECT_EQ(defauts.textes(Cles::raccourcisPartagesDits), QStringList{});
}

TEST_F(PreferencesEnMemoire, ChoixDeLangue)
{
    // The stored tag has a hyphen, unlike the enumerator `ptBR`, so it cannot be derived from the
    // enumerator's spelling.
    preferences.definirChoixLangue(ChoixLangue::langue(LangueInterface::ptBR));
    EXPECT_EQ(defauts.texte(Cles::langue), u"pt-BR"_s);
    preferences.definirChoixLangue(ChoixLangue::automatique());
    EXPECT_EQ(defauts.texte(Cles::langue), u""_s);
}
