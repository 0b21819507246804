/*
 * Checks what a shortcut of the bar does once chosen: what it hands to the desktop, where it sits
 * on disk, how its subtitle reads and which icon it shows. The opening tests build a shortcut,
 * pass it to OuvrirRaccourci::ouvrir with a simulated desktop, then compare the returned value,
 * the recorded openings and launches, and the captured log. The later suites need no desktop: they
 * compare the values returned by GenresBarre::emplacement, sousTitreBarre and iconeBarre.
 * Subtitles depend on the interface language, so those tests impose one before asking for the
 * text.
 */
#include "Corvane/Barre/GenresBarre.h"
#include "Corvane/Raccourcis/OuvrirRaccourci.h"
#include "Corvane/Retenue.h"
#include "Corvane/Socle/Icones.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/CatalogueApplicationsSimule.h"
#include "Plateforme/Simule/EspaceTravailSimule.h"
#include "Plateforme/Simule/SourceIconesSimulee.h"

#include "Version.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using Genre = RaccourciPerso::Genre;

namespace {

// Every shortcut built here has the same identifier and title, so a test can only tell two of them
// apart by kind, target and word. The values are positional: their order must follow the fields of
// RaccourciPerso.
RaccourciPerso raccourci(Genre genre, const QString &cible, const QString &mot = u"mot"_s)
{
    return RaccourciPerso{QUuid::fromString(u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"_s),
                          mot,
                          u"Titre"_s,
                          genre,
                          cible,
                          true,
                          std::nullopt,
                          std::nullopt};
}

Adresse adresse(const QString &texte)
{
    const auto lue = Adresse::analyser(texte);
    // EXPECT and not ASSERT, because GoogleTest's ASSERT macros can only be used in a function
    // returning void. On a failed parse the test is marked as failed and goes on with an empty
    // address.
    EXPECT_TRUE(lue.has_value()) << texte.toStdString();
    return lue.value_or(Adresse());
}

// Addresses are compared as text, in the order received, so a mismatch shows readable strings.
QStringList textes(const QList<Adresse> &adresses)
{
    QStringList liste;
    for (const Adresse &une : adresses)
        liste.append(une.texte());
    return liste;
}

// The whole expected line, severity and category included. The message says that the target is
// missing without giving its path.
const Journal::Ligne introuvable{QtCriticalMsg, u"fr.pimlet.Pimlet.barre"_s, u"raccourci : cible introuvable"_s};

// Un dossier où « @ » dans une cible ou une adresse attendue devient son chemin.
class Ouverture : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no case is judged on a
        // half-built folder. The two files stay empty: their presence is enough for these tests.
        ASSERT_TRUE(QDir(dossier.path()).mkdir(u"Projets"_s));
        for (const QString &nom : {u"notes.txt"_s, u"appli.desktop"_s}) {
            QFile fichier(dossier.filePath(nom));
            ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        }
    }

    QString ici(QString texte) const { return texte.replace(u'@', dossier.path()); }

    QTemporaryDir dossier;
    plateforme::EspaceTravailSimule espace;
    // Listens from the construction of the fixture, so a test can also assert that nothing at all
    // was logged.
    Journal::Capture capture;
};

struct CasOuverture
{
    const char *nom;
    Genre genre;
    QString cible;
    QString requete;
    // The answer expected from ouvrir. It is separate from the address below, since the desktop
    // can receive an address and still refuse it.
    bool ouvert;
    // L'adresse confiée au bureau, s'il y en a une.
    std::optional<QString> confiee;
    // Left out by most cases, which then expect an empty log for the bar: a refused scheme or an
    // empty target returns false without a line.
    bool introuvable = false;
};

// GoogleTest finds this overload through the type of its argument and prints the case name instead
// of the raw bytes of the structure.
void PrintTo(const CasOuverture &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class OuvertureParGenre : public Ouverture, public testing::WithParamInterface<CasOuverture>
{};

TEST_P(OuvertureParGenre, ConfieAuBureauCeQuiPeutSOuvrir)
{
    const auto &cas = GetParam();
    // Set for every case, but only "schemaSansGestionnaire" uses this scheme. There the address is
    // still recorded in ouvertures although the answer is false.
    espace.schemasRefuses.insert(u"zoommtg"_s);

    EXPECT_EQ(OuvrirRaccourci::ouvrir(raccourci(cas.genre, ici(cas.cible)), cas.requete, espace), cas.ouvert);

    EXPECT_EQ(textes(espace.ouvertures), cas.confiee ? QStringList{ici(*cas.confiee)} : QStringList());
    // Holds for the missing application too: its absence is noticed before any launch is asked
    // for.
    EXPECT_TRUE(espace.lancements.isEmpty());
    EXPECT_EQ(capture.lignes(u"barre"), cas.introuvable ? QList<Journal::Ligne>{introuvable} : QList<Journal::Ligne>());
}

INSTANTIATE_TEST_SUITE_P(
    Cas, OuvertureParGenre,
    testing::Values(
        CasOuverture{"rechercheAvecRequete", Genre::adresse, u"https://exemple.fr/chercher?q={query}"_s,
                     u" café & co "_s, true, u"https://exemple.fr/chercher?q=caf%C3%A9%20%26%20co"_s},
        CasOuverture{"rechercheSansRequeteVaALAccueil", Genre::adresse, u"https://exemple.fr:8443/chercher?q={query}"_s,
                     u"  "_s, true, u"https://exemple.fr:8443/"_s},
        CasOuverture{"adresseSansMarqueIgnoreLaRequete", Genre::adresse, u"https://exemple.fr/page"_s, u"peu importe"_s,
                     true, u"https://exemple.fr/page"_s},
        CasOuverture{"schemaRefuse", Genre::adresse, u"JavaScript:alert(1)"_s, {}, false, std::nullopt},
        CasOuverture{"rechercheSansAccueil", Genre::adresse, u"mailto:{query}"_s, {}, false, std::nullopt},
        // Personne ne prend ce schéma : le bureau a dit non.
        CasOuverture{
            "schemaSansGestionnaire", Genre::adresse, u"zoommtg://rejoindre"_s, {}, false, u"zoommtg://rejoindre"_s},
        CasOuverture{"fichier", Genre::fichier, u"@/notes.txt"_s, u"ignorée"_s, true, u"file://@/notes.txt"_s},
        CasOuverture{"dossier", Genre::fichier, u"@/Projets/"_s, {}, true, u"file://@/Projets/"_s},
        CasOuverture{"fichierDisparu", Genre::fichier, u"@/disparu.txt"_s, {}, false, std::nullopt, true},
        CasOuverture{"appliDisparue", Genre::appli, u"@/disparue.desktop"_s, {}, false, std::nullopt, true},
        CasOuverture{"cibleVide", Genre::fichier, u""_s, {}, false, std::nullopt}));

TEST_F(Ouverture, UnFichierQueLeBureauRefuseNeSOuvrePas)
{
    // The file exists, so the check for a missing target passes and the refusal comes from the
    // desktop itself.
    espace.cheminsRefuses.insert(dossier.filePath(u"notes.txt"_s));
    EXPECT_FALSE(OuvrirRaccourci::ouvrir(raccourci(Genre::fichier, ici(u"@/notes.txt"_s)), u"", espace));
    // The attempt is recorded even though it was refused, and it is made only once.
    EXPECT_EQ(espace.ouvertures.size(), 1);
}

// Launching an application answers in two steps: ouvrir returns true as soon as the request is
// handed over, and the outcome comes back later, where it can only be logged.
TEST_F(Ouverture, UneAppliSeLanceSansAttendreEtUnRefusNEstQueJournalise)
{
    const QString chemin = dossier.filePath(u"appli.desktop"_s);
    espace.lancementsRefuses.insert(chemin, u"l'application est endommagée"_s);

    EXPECT_TRUE(OuvrirRaccourci::ouvrir(raccourci(Genre::appli, chemin), u"requête"_s, espace));
    EXPECT_EQ(textes(espace.lancements), QStringList{Adresse::depuisChemin(chemin).texte()});
    EXPECT_TRUE(espace.ouvertures.isEmpty());
    // Le refus arrive plus tard : ouvrir a déjà répondu.
    EXPECT_TRUE(capture.lignes().isEmpty());

    // Without this wait the log would be read before the refusal comes in. The reason given by the
    // desktop ends up at the end of the logged line.
    ASSERT_TRUE(essais::attendre([&] { return !capture.lignes(u"barre").isEmpty(); }));
    EXPECT_EQ(capture.lignes(u"barre"),
              (QList<Journal::Ligne>{{QtCriticalMsg, u"fr.pimlet.Pimlet.barre"_s,
                                      u"raccourci : appli refusée : l'application est endommagée"_s}}));
}

// Proving that nothing is logged needs a moment after which nothing more can come, hence the
// second launch and its callback.
TEST_F(Ouverture, UnLancementReussiNeJournaliseRien)
{
    const QString chemin = dossier.filePath(u"appli.desktop"_s);
    bool fini = false;
    EXPECT_TRUE(OuvrirRaccourci::ouvrir(raccourci(Genre::appli, chemin), u"", espace));
    // Un second lancement, témoin : quand il a répondu, le premier aussi.
    espace.lancerAppli(Adresse::depuisChemin(chemin), [&](const std::optional<QString> &) { fini = true; });
    ASSERT_TRUE(essais::attendre([&] { return fini; }));
    EXPECT_TRUE(capture.lignes().isEmpty());
}

// The program's own entry is recognised by its identifier in the catalogue, not by the file name:
// "criant.desktop" carries the same identifier in capitals and still leads to the settings.
TEST(ProgrammeLuiMeme, UnRaccourciVersPimletOuvreSesReglages)
{
    // Built from the version constants, so the test follows the identifier if it changes.
    const QString pimlet = QString::fromLatin1(version::identifiant) + u".desktop"_s;
    plateforme::CatalogueApplicationsSimule catalogue;
    catalogue.definir({{u"/usr/share/applications/pimlet.desktop"_s, pimlet, u"Pimlet"_s, {}},
                       {u"/usr/share/applications/criant.desktop"_s, pimlet.toUpper(), u"Pimlet"_s, {}},
                       {u"/usr/share/applications/gedit.desktop"_s, u"org.gnome.gedit.desktop"_s, u"Gedit"_s, {}}});

    const auto vers = [&](const QString &cible) {
        // Goes through emplacement first, because the catalogue is searched by address while the
        // shortcut holds a plain path.
        const auto lieu = GenresBarre::emplacement(Resultat::raccourci(raccourci(Genre::appli, cible), {}));
        EXPECT_TRUE(lieu.has_value());
        return OuverturesAppli::pour(lieu.value_or(Adresse()), catalogue);
    };
    EXPECT_EQ(vers(u"/usr/share/applications/pimlet.desktop"_s), OuvertureAppli::reglagesDePimlet);
    EXPECT_EQ(vers(u"/usr/share/applications/criant.desktop"_s), OuvertureAppli::reglagesDePimlet);
    EXPECT_EQ(vers(u"/usr/share/applications/gedit.desktop"_s), OuvertureAppli::appli);
    // A path missing from the catalogue is treated as an ordinary application, and so is a web
    // address that merely ends in "pimlet.desktop".
    EXPECT_EQ(vers(u"/opt/inconnue.desktop"_s), OuvertureAppli::appli);
    EXPECT_EQ(OuverturesAppli::pour(adresse(u"https://exemple.fr/pimlet.desktop"_s), catalogue), OuvertureAppli::appli);
}

struct CasEmplacement
{
    const char *nom;
    Resultat resultat;
    // Empty when the result has no place on disk.
    std::optional<QString> attendu;
};

void PrintTo(const CasEmplacement &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class Emplacement : public testing::TestWithParam<CasEmplacement>
{};

TEST_P(Emplacement, SuitLeCasDuResultat)
{
    const auto &cas = GetParam();
    const auto lieu = GenresBarre::emplacement(cas.resultat);
    EXPECT_EQ(lieu ? std::optional(lieu->texte()) : std::nullopt, cas.attendu);
}

// Has a valid address, yet its case expects no location: a web address is not a place on disk.
const ElementPage page{adresse(u"https://exemple.fr/a"_s), u"A"_s, 1, 0, std::nullopt, false};

// Targets written as paths come out as file addresses: the space of "Mon Appli.desktop" becomes
// "%20", the final slash of a folder is kept and "~" is replaced by the home folder. An
// application or a file gives back its own address. The remaining kinds, and a shortcut to a web
// address or with an empty target, give nothing.
INSTANTIATE_TEST_SUITE_P(
    Cas, Emplacement,
    testing::Values(
        CasEmplacement{"raccourciAppli",
                       Resultat::raccourci(raccourci(Genre::appli, u"/opt/Mon Appli.desktop"_s), u"x"_s),
                       u"file:///opt/Mon%20Appli.desktop"_s},
        CasEmplacement{"raccourciDossier", Resultat::raccourci(raccourci(Genre::fichier, u"/srv/partage/"_s), {}),
                       u"file:///srv/partage/"_s},
        CasEmplacement{"raccourciMaison", Resultat::raccourci(raccourci(Genre::fichier, u"~/notes.txt"_s), {}),
                       Adresse::depuisChemin(QDir::homePath() + u"/notes.txt"_s).texte()},
        CasEmplacement{"raccourciCibleVide", Resultat::raccourci(raccourci(Genre::fichier, u""_s), {}), std::nullopt},
        CasEmplacement{"raccourciAdresse", Resultat::raccourci(raccourci(Genre::adresse, u"https://exemple.fr"_s), {}),
                       std::nullopt},
        CasEmplacement{"appli",
                       Resultat::appli(ElementAppli{
                           adresse(u"file:///usr/share/applications/gedit.desktop"_s), u"Gedit"_s, {u"Gedit"_s}}),
                       u"file:///usr/share/applications/gedit.desktop"_s},
        CasEmplacement{"fichier",
                       Resultat::fichier(ElementFichier{adresse(u"file:///tmp/a%20b.pdf"_s), u"a b.pdf"_s, std::nullopt,
                                                        std::nullopt}),
                       u"file:///tmp/a%20b.pdf"_s},
        CasEmplacement{"agent", Resultat::agent(Agent::talvir(), u"Bonjour"_s), std::nullopt},
        CasEmplacement{"texteRapide", Resultat::texteRapide(TexteRapide{QUuid(), u"/rdv"_s, u"RDV"_s, true}),
                       std::nullopt},
        CasEmplacement{"calcul", Resultat::calcul(4), std::nullopt},
        CasEmplacement{"commande", Resultat::commande(ElementCommande{u"fenetres.enregistrer"_s, u"T"_s, {}, {}, {}}),
                       std::nullopt},
        CasEmplacement{"page", Resultat::page(page), std::nullopt},
        CasEmplacement{"web", Resultat::web(u"x"_s, adresse(u"https://exemple.fr/?q=x"_s)), std::nullopt}));

struct CasSousTitre
{
    const char *nom;
    RaccourciPerso raccourci;
    QString requete;
    QString attendu;
};

void PrintTo(const CasSousTitre &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class SousTitreEnFrancais : public testing::TestWithParam<CasSousTitre>
{};

TEST_P(SousTitreEnFrancais, DitCeQueFaitLeRaccourci)
{
    // Must exist before the subtitle is asked for and stay alive until then: the text is made in
    // the language imposed at that moment.
    const RemplacementLocalisation francais(LangueInterface::fr);
    const auto &cas = GetParam();
    EXPECT_EQ(sousTitreBarre(cas.raccourci, cas.requete), cas.attendu);
}

const RaccourciPerso wiki =
    raccourci(Genre::adresse, u"https://fr.wikipedia.org/w/index.php?search={query}"_s, u"wiki"_s);

INSTANTIATE_TEST_SUITE_P(
    Cas, SousTitreEnFrancais,
    testing::Values(
        CasSousTitre{"rechercheAvecRequete", wiki, u"velo"_s, u"Rechercher « velo »"_s},
        // La requête telle que tapée, sans rognage.
        CasSousTitre{"requeteDeBlancs", wiki, u"  "_s, u"Rechercher «    »"_s},
        CasSousTitre{
            "rechercheSansRequete", wiki, {}, u"Tapez « wiki » puis votre recherche, ou Entrée pour ouvrir le site"_s},
        CasSousTitre{"appli", raccourci(Genre::appli, u"/opt/app.desktop"_s, u"notes"_s), u"x"_s,
                     u"Application · « notes »"_s},
        CasSousTitre{"fichierDeLaMaison",
                     raccourci(Genre::fichier, u"~/Documents/rapport.pdf"_s),
                     {},
                     u"~/Documents/rapport.pdf"_s},
        CasSousTitre{
            "dossierHorsMaison", raccourci(Genre::fichier, u"/srv/mes partages/"_s), {}, u"/srv/mes partages"_s},
        CasSousTitre{"fichierALaRacine", raccourci(Genre::fichier, u"/vmlinuz"_s), {}, u"/vmlinuz"_s},
        CasSousTitre{"fichierSansCible", raccourci(Genre::fichier, u""_s), {}, u""_s},
        CasSousTitre{"adresse", raccourci(Genre::adresse, u"https://www.exemple.fr:8080/a%20b?x=1#haut"_s), u"x"_s,
                     u"exemple.fr:8080/a b"_s},
        CasSousTitre{
            "adresseRefusee", raccourci(Genre::adresse, u"javascript:alert(1)"_s), {}, u"javascript:alert(1)"_s}));

TEST(SousTitre, SuitLaLangueDeLInterface)
{
    RemplacementLocalisation langue(LangueInterface::en);
    EXPECT_EQ(sousTitreBarre(wiki, u"velo"), u"Search “velo”"_s);
    EXPECT_EQ(sousTitreBarre(wiki, u""), u"Type “wiki” then your search, or Enter to open the site"_s);
    EXPECT_EQ(sousTitreBarre(raccourci(Genre::appli, u"/opt/app.desktop"_s, u"notes"_s), u""),
              u"Application · “notes”"_s);

    // The same shortcut is asked again after the switch: the subtitle follows the current
    // language, quotation marks included, and is not tied to an earlier call.
    langue.localisation().imposer(LangueInterface::de);
    EXPECT_EQ(sousTitreBarre(wiki, u"velo"), u"Nach „velo“ suchen"_s);
}

// The icon's name tells which source was used. A file or application asks for the icon of its
// path, without the final slash; an empty target, a web address and a refused address all fall
// back to the globe.
TEST(IconeBarre, CelleDeLaCiblePourUnFichierSinonCelleDuNavigateur)
{
    plateforme::SourceIconesSimulee source;
    Icones icones{source};

    EXPECT_EQ(iconeBarre(raccourci(Genre::appli, u"/opt/app.desktop"_s), icones).name(), u"fichier:/opt/app.desktop"_s);
    EXPECT_EQ(iconeBarre(raccourci(Genre::fichier, u"/srv/partage/"_s), icones).name(), u"fichier:/srv/partage"_s);
    EXPECT_EQ(iconeBarre(raccourci(Genre::fichier, u""_s), icones).name(), u"globe"_s);
    EXPECT_EQ(iconeBarre(wiki, icones).name(), u"globe"_s);
    EXPECT_EQ(iconeBarre(raccourci(Genre::adresse, u"javascript:alert(1)"_s), icones).name(), u"globe"_s);
}

} // namespace
