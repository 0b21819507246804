// Les échantillons des vérifications : réglages de fenêtres faits pour les écrans présents, rangeur et magasin des
// textes rapides bâtis dessus, et le fichier de l'utilisateur jamais touché quand on ne fait que le lire.

#include <gtest/gtest.h>

#include "Corvane/Essai/EmpreintesDossier.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Fenetres/RangeurFenetres.h"
#include "Corvane/Pages/OngletsNavigateurs.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/TextesRapides/CarnetTextesRapides.h"
#include "Plateforme/Systeme.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// The usable frame loses a 25-pixel strip at the top: a 2560×1440 screen keeps 2560×1415, starting
// at y = 25. The two frames differ, so a test can tell if one was copied in place of the other.
EcranDecrit ecranEchantillon(const QString &identifiant, const QString &nom, const QRectF &cadre)
{
    return EcranDecrit{identifiant, nom, cadre, cadre.adjusted(0, 25, 0, 0)};
}

// Returns the first space with this name, or null. The pointer leads into the settings passed in,
// so they must outlive it and their list must not change meanwhile.
const corvane::Setup *espaceNomme(const ReglagesFenetres &reglages, const QString &nom)
{
    for (const corvane::Setup &setup : reglages.setups) {
        if (setup.nom == nom)
            return &setup;
    }
    return nullptr;
}

// A failed ASSERT leaves only this helper, not the test that called it. Existing content is
// replaced, and the bytes reach the disk at the latest when the file object is destroyed on
// return.
void ecrireOctets(const QString &chemin, const QByteArray &octets)
{
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(octets);
}

// Des réglages d'avant les espaces : une disposition, que la lecture fait espace.
const QByteArray reglagesVersionDeux =
    R"({"version": 2, "dispositions": [{"id": "6F1C2A3B-0000-4000-8000-00000000000A", "nom": "Bureau",
    "enregistreeLe": "2023-01-01T00:00:00Z", "ecrans": [{"identifiant": "E1", "nom": "M",
    "cadre": [[0, 0], [100, 100]], "cadreUtile": [[0, 0], [100, 100]]}], "fenetres": [{"appli": "com.a",
    "nomAppli": "A", "titre": "", "ecran": "E1", "cadre": [[0, 0], [10, 10]]}]}]})";

} // namespace

// Follows the two given screens through the whole sample: the three spaces, their layouts, and the
// choices of space tied to a set of screens.
TEST(EchantillonsEssai, DeuxEcransRenommesEtLaSecondeDispositionDEditingSurLePortable)
{
    // The first screen has a real model name and the second has none; both must come out under the
    // sample's names, so captures do not vary with the hardware.
    const QList<EcranDecrit> ecrans{ecranEchantillon(u"ecran-A"_s, u"DELL U2720Q"_s, QRectF(0, 0, 2560, 1440)),
                                    ecranEchantillon(u"ecran-B"_s, QString(), QRectF(2560, 0, 1920, 1080))};
    const ReglagesFenetres reglages = ModeEssai::reglagesFenetresEssai(ecrans);

    ASSERT_EQ(reglages.setups.size(), 3);
    EXPECT_EQ(reglages.setups.at(0).nom, u"Desk"_s);
    EXPECT_EQ(reglages.setups.at(1).nom, u"Editing"_s);
    EXPECT_EQ(reglages.setups.at(2).nom, u"Accounts"_s);
    for (const corvane::Setup &setup : reglages.setups) {
        // A fixed date rather than the current one keeps the sample the same from one run to the
        // next.
        EXPECT_EQ(setup.modifieLe, ModeEssai::dateEssai());
        EXPECT_TRUE(setup.icones.isEmpty());
        // Ni icônes ni pages : un espace enregistré sous Linux n'en tient pas.
        EXPECT_FALSE(setup.retenirIcones);
        EXPECT_TRUE(setup.pages.isEmpty());
        for (const Disposition &disposition : setup.dispositions)
            EXPECT_EQ(disposition.enregistreeLe, ModeEssai::dateEssai());
    }

    const corvane::Setup &monBureau = reglages.setups.at(0);
    EXPECT_FALSE(monBureau.masquerLesAutres);
    ASSERT_EQ(monBureau.dispositions.size(), 1);
    const Disposition &bureau = monBureau.dispositions.constFirst();
    ASSERT_EQ(bureau.ecrans.size(), 2);
    // Identifiants et cadres gardés, noms remplacés.
    EXPECT_EQ(bureau.ecrans.at(0).identifiant, u"ecran-A"_s);
    EXPECT_EQ(bureau.ecrans.at(0).nom, u"DP-1"_s);
    EXPECT_EQ(bureau.ecrans.at(0).cadre, ecrans.at(0).cadre);
    EXPECT_EQ(bureau.ecrans.at(0).cadreUtile, ecrans.at(0).cadreUtile);
    EXPECT_EQ(bureau.ecrans.at(1).identifiant, u"ecran-B"_s);
    EXPECT_EQ(bureau.ecrans.at(1).nom, u"HDMI-1"_s);
    EXPECT_EQ(bureau.ecrans.at(1).cadre, ecrans.at(1).cadre);
    ASSERT_EQ(bureau.fenetres.size(), 5);
    // All five windows sit on the first screen with the same frame; the second screen is part of
    // the layout but holds no window.
    for (const FenetreEnregistree &fenetre : bureau.fenetres) {
        EXPECT_EQ(fenetre.ecran, u"ecran-A"_s);
        EXPECT_EQ(fenetre.cadre, QRectF(0, 0, 960, 720));
    }
    EXPECT_EQ(bureau.fenetres.at(0).appli, u"thunderbird.desktop"_s);
    EXPECT_EQ(bureau.fenetres.at(0).titre, u"Inbox"_s);
    EXPECT_EQ(bureau.fenetres.at(4).nomAppli, u"Firefox ESR"_s);
    EXPECT_EQ(bureau.fenetres.at(4).titre, u"Calendar"_s);

    // This space has two layouts: one for the screens passed in, the other for a laptop screen
    // that the sample supplies itself.
    const corvane::Setup &montage = reglages.setups.at(1);
    EXPECT_TRUE(montage.masquerLesAutres);
    ASSERT_EQ(montage.dispositions.size(), 2);
    EXPECT_EQ(montage.dispositions.at(0).ecrans.constFirst().identifiant, u"ecran-A"_s);
    const Disposition &portable = montage.dispositions.at(1);
    ASSERT_EQ(portable.ecrans.size(), 1);
    EXPECT_EQ(portable.ecrans.constFirst().identifiant, u"essai-portable"_s);
    EXPECT_EQ(portable.ecrans.constFirst().nom, u"eDP-1"_s);
    ASSERT_EQ(portable.fenetres.size(), 2);
    EXPECT_EQ(portable.fenetres.at(1).nomAppli, u"Rhythmbox"_s);
    // A window may have no title, and the sample keeps one such case.
    EXPECT_EQ(portable.fenetres.at(1).titre, QString());
    EXPECT_EQ(portable.fenetres.at(1).ecran, u"essai-portable"_s);

    // The third space has no layout at all, so code that takes a first layout without checking
    // would fail on it.
    EXPECT_TRUE(reglages.setups.at(2).dispositions.isEmpty());

    // Le dernier lancé pour les écrans d'exemple, celui du démarrage pour le portable seul.
    ASSERT_EQ(reglages.dernierLance.size(), 1);
    // Compared with the identifier read from the same result, so the test does not depend on its
    // value.
    EXPECT_EQ(reglages.dernierLance.constFirst().setup, monBureau.id);
    // The whole list of screens is compared: identifiers, names and both frames must match the
    // layout's own, since the choice is tied to that set.
    EXPECT_EQ(reglages.dernierLance.constFirst().ecrans, bureau.ecrans);
    ASSERT_EQ(reglages.demarrage.size(), 1);
    EXPECT_EQ(reglages.demarrage.constFirst().setup, montage.id);
    EXPECT_EQ(reglages.demarrage.constFirst().ecrans, portable.ecrans);

    EXPECT_EQ(reglages.lancements, QList<LancementAppli>{LancementAppli::telegramDesktop90()});
    EXPECT_EQ(reglages.ignorees, (QList<AppliNommee>{{u"org.gnome.SystemMonitor.desktop"_s, u"System Monitor"_s}}));
    // Les réglages par défaut pour le reste.
    EXPECT_EQ(reglages.version, ReglagesFenetres::versionActuelle);
    EXPECT_TRUE(reglages.espaceAuDemarrage);
    EXPECT_TRUE(reglages.reglesAuDemarrage);
    EXPECT_EQ(reglages.triBureau, TriBureau::nom);
}

// With no screen given, the layouts meant for the present screens fall back on the sample laptop,
// so the spaces keep their windows and a first screen is always there to read.
TEST(EchantillonsEssai, SansEcranToutEstSurLePortable)
{
    const ReglagesFenetres reglages = ModeEssai::reglagesFenetresEssai({});
    const corvane::Setup *montage = espaceNomme(reglages, u"Editing"_s);
    ASSERT_NE(montage, nullptr);
    ASSERT_EQ(montage->dispositions.size(), 2);
    // Both layouts now describe the same single screen; the sample still keeps two instead of
    // merging them.
    for (const Disposition &disposition : montage->dispositions) {
        ASSERT_EQ(disposition.ecrans.size(), 1);
        EXPECT_EQ(disposition.ecrans.constFirst().identifiant, u"essai-portable"_s);
        EXPECT_EQ(disposition.ecrans.constFirst().cadre, QRectF(0, 0, 960, 720));
        // Here the usable frame equals the full one, with no strip taken off as in
        // ecranEchantillon.
        EXPECT_EQ(disposition.ecrans.constFirst().cadreUtile, QRectF(0, 0, 960, 720));
    }
    const corvane::Setup *monBureau = espaceNomme(reglages, u"Desk"_s);
    ASSERT_NE(monBureau, nullptr);
    EXPECT_EQ(monBureau->dispositions.constFirst().fenetres.constFirst().ecran, u"essai-portable"_s);
    // Sans écran du tout, une fenêtre n'est sur aucun.
    EXPECT_EQ(ModeEssai::fenetres({{u"com.a"_s, u"A"_s, u"t"_s}}, {}).constFirst().ecran, QString());
}

// The first rule must equal the built-in model except for its identifiers; the second is a plain
// inactive grid, which gives the filter on active rules something to drop.
TEST(EchantillonsEssai, LaRegleModelePuisDeuxColonnesCoupee)
{
    const ReglagesFenetres reglages = ModeEssai::reglagesFenetresEssai({});
    ASSERT_EQ(reglages.regles.size(), 2);
    RegleGrille modele = RegleGrille::modeleAgentsTelegram();
    // The identifiers of the rule, its cells and its optional target are copied over before the
    // comparison, so that they cannot make it fail and every other compared field still counts.
    modele.id = reglages.regles.at(0).id;
    // Bounded by both lists: if the numbers of cells differ, the loop stays in range and the
    // equality below reports the difference.
    for (qsizetype i = 0; i < modele.cases.size() && i < reglages.regles.at(0).cases.size(); ++i)
        modele.cases[i].id = reglages.regles.at(0).cases.at(i).id;
    // Both sides are tested because either may be absent; a target present on one side only then
    // shows up in the comparison.
    if (modele.auDessusDe && reglages.regles.at(0).auDessusDe)
        modele.auDessusDe->id = reglages.regles.at(0).auDessusDe->id;
    EXPECT_EQ(reglages.regles.at(0), modele);

    const RegleGrille &deux = reglages.regles.at(1);
    EXPECT_EQ(deux.nom, u"Two columns"_s);
    EXPECT_FALSE(deux.active);
    EXPECT_EQ(deux.ecran, u"DP-1"_s);
    EXPECT_EQ(deux.colonnes, 2);
    EXPECT_EQ(deux.lignes, 1);
    EXPECT_EQ(deux.margeHaut, 0);
    EXPECT_FALSE(deux.auDessusDe);
    ASSERT_EQ(deux.cases.size(), 2);
    EXPECT_EQ(deux.cases.at(0).appli, u"firefox-esr.desktop"_s);
    EXPECT_EQ(deux.cases.at(1).appli, u"org.gnome.gnote.desktop"_s);
    // The two cells are built alike but must not share an identifier.
    EXPECT_NE(deux.cases.at(0).id, deux.cases.at(1).id);
    for (const CibleFenetre &cible : deux.cases) {
        EXPECT_EQ(cible.titreContient, QString());
        EXPECT_EQ(cible.mode, CibleFenetre::ModeTitre::contient);
    }
    // Une étape qui ne garde que les règles actives garde le modèle seul.
    const QList<RegleGrille> actives = reglages.reglesDuDemarrage();
    // Two rules, one of them inactive, leave one; the identifier then confirms that it is the
    // model.
    ASSERT_EQ(actives.size(), 1);
    EXPECT_EQ(actives.constFirst().id, reglages.regles.at(0).id);
}

TEST(EchantillonsEssai, PagesDExempleEtAdresseIllisibleSautee)
{
    // Held by reference and not copied, because the address is compared below with that of a
    // second call.
    const QList<PageSetup> &pages = ModeEssai::pagesEssai();
    ASSERT_EQ(pages.size(), 4);
    EXPECT_EQ(pages.at(0).titre, u"YouTube"_s);
    EXPECT_EQ(pages.at(1).titre, u"Frame.io: projects"_s);
    const QString chrome = OngletsNavigateurs::chrome.toString();
    EXPECT_EQ(pages.at(0).navigateur, chrome);
    EXPECT_EQ(pages.at(1).navigateur, chrome);
    EXPECT_EQ(pages.at(2).navigateur, OngletsNavigateurs::safari.toString());
    EXPECT_EQ(pages.at(3).navigateur, chrome);
    // Faites une fois.
    EXPECT_EQ(&ModeEssai::pagesEssai(), &pages);

    // The middle address opens a bracket for an IPv6 host and never closes it, so it cannot be
    // parsed.
    const QList<PageSetup> lues = ModeEssai::pages(
        {{u"https://a.exemple/"_s, u"A"_s}, {u"http://[::1"_s, u"cassée"_s}, {u"https://b.exemple/x"_s, u"B"_s}},
        chrome);
    // Three entries in, two out: the bad one is dropped without leaving a gap, and "B" moves up to
    // index 1.
    ASSERT_EQ(lues.size(), 2);
    EXPECT_EQ(lues.at(0).titre, u"A"_s);
    EXPECT_EQ(lues.at(1).adresse.texte(), u"https://b.exemple/x"_s);
    EXPECT_EQ(ModeEssai::dateEssai(), QDateTime(QDate(2026, 11, 12), QTime(14, 3), QTimeZone::utc()));
}

// Without a user file, the manager works on samples written to the given directory. The test
// checks the file on disk, the refusal to change it, and the failure when the directory cannot be
// made.
TEST(EchantillonsEssai, LeRangeurSurLesEchantillonsEcritsDansUnDossierNeuf)
{
    plateforme::Systeme systeme = plateforme::systemeSimule();
    QTemporaryDir racine;
    // The parents "a" and "b" do not exist yet, so the whole path has to be created.
    const QString dossier = racine.filePath(u"a/b/pimlet-essai-fenetres-x"_s);
    const std::unique_ptr<RangeurFenetres> rangeur = ModeEssai::rangeurEssai(systeme, std::nullopt, dossier);
    const QString fichier = QDir(dossier).filePath(u"fenetres.json"_s);
    EXPECT_EQ(rangeur->fichier(), fichier);
    ASSERT_EQ(rangeur->reglages().setups.size(), 3);
    // Reads the file again on its own, to show that the disk and the manager's memory hold the
    // same settings.
    EXPECT_EQ(ReglagesFenetres::lire(fichier), rangeur->reglages());
    // False even though the change below is refused: this flag does not tell whether the manager
    // was opened for reading only.
    EXPECT_FALSE(rangeur->lectureSeule());
    EXPECT_EQ(rangeur->rapport(), std::nullopt);
    // Le fichier d'exemple se lit seulement, lui aussi : l'étape ne le change pas.
    const QMap<QString, QByteArray> avant = empreintesDossier(dossier);
    EXPECT_EQ(rangeur->modifier([](ReglagesFenetres &r) { r.regles.clear(); }), RangeurFenetres::Issue::refuse);
    EXPECT_EQ(empreintesDossier(dossier), avant);

    // Un fichier en travers du dossier : l'erreur du système de fichiers.
    const QString bouche = racine.filePath(u"bouche"_s);
    // An ordinary file where a parent directory is needed makes creation fail whatever the user's
    // rights; a test based on permissions would pass unnoticed under root.
    ecrireOctets(bouche, "x");
    EXPECT_THROW(ModeEssai::rangeurEssai(systeme, std::nullopt, bouche + u"/dessous"_s), ErreurFichier);
}

// Covers a file named by the user: missing, in an old format, or unreadable. In each case a
// reading step must leave the disk as it found it; only an opening for writing may migrate.
TEST(EchantillonsEssai, UnFichierDonneSeLitSansRienEcrireNiCreer)
{
    plateforme::Systeme systeme = plateforme::systemeSimule();
    QTemporaryDir racine;
    // Passed at each call but of no use once a file is named; its absence afterwards shows that
    // the named file took precedence.
    const QString dossierInutile = racine.filePath(u"jamais-cree"_s);

    // Un fichier qui n'existe pas encore : les réglages par défaut.
    const QString absent = racine.filePath(u"absent.json"_s);
    {
        // The inner block destroys the manager before the checks, so a write made on destruction
        // would be caught as well.
        const auto rangeur = ModeEssai::rangeurEssai(systeme, absent, dossierInutile);
        EXPECT_EQ(rangeur->reglages(), ReglagesFenetres());
    }
    EXPECT_FALSE(QFile::exists(absent));
    EXPECT_FALSE(QFile::exists(dossierInutile));

    // D'avant les espaces, puis illisible : lus tels quels, sans copie ni mise de côté ; seul le message parle.
    const struct
    {
        QByteArray octets;
        // Number of spaces expected after reading: the single version 2 layout becomes one space,
        // and the unreadable text gives none.
        qsizetype espaces;
        bool lectureSeule;
        QString rapport;
    } cas[] = {
        {reglagesVersionDeux, 1, false, QString()},
        {"{pas du json", 0, true, u"Vos réglages de fenêtres sont illisibles : Pimlet ne les modifiera pas."_s},
    };
    for (const auto &c : cas) {
        // A new directory per case, so that its fingerprints cover that case's file and whatever a
        // wrong step might add beside it.
        QTemporaryDir maison;
        const QString fichier = maison.filePath(u"fenetres.json"_s);
        ecrireOctets(fichier, c.octets);
        const QMap<QString, QByteArray> avant = empreintesDossier(maison.path());
        {
            const auto rangeur = ModeEssai::rangeurEssai(systeme, fichier, dossierInutile);
            EXPECT_EQ(rangeur->reglages().setups.size(), c.espaces);
            EXPECT_EQ(rangeur->lectureSeule(), c.lectureSeule);
            // A missing report is compared as a null QString, which lets one table column serve
            // both cases.
            EXPECT_EQ(rangeur->rapport() ? rangeur->rapport()->titre : QString(), c.rapport);
            // Refused even for the old file, whose lectureSeule is false: opening for reading
            // alone is enough to block changes.
            EXPECT_EQ(rangeur->modifier([](ReglagesFenetres &r) { r.ignorees.clear(); }),
                      RangeurFenetres::Issue::refuse);
        }
        // Compares names and contents for the whole directory, so a backup copy or a file set
        // aside would fail as surely as a modified original.
        EXPECT_EQ(empreintesDossier(maison.path()), avant) << c.octets.toStdString();
    }

    // Ouvert pour l'écrire (les étapes qui enregistrent sur le fichier nommé), l'ancien fichier est bien migré.
    QTemporaryDir maison;
    const QString fichier = maison.filePath(u"fenetres.json"_s);
    ecrireOctets(fichier, reglagesVersionDeux);
    // The same old file as in the table, but opened for writing: this time a "fenetres.json.v2"
    // must appear beside it, which the reading cases would have rejected.
    const auto rangeur =
        ModeEssai::rangeurEssai(systeme, fichier, dossierInutile, FichierReglagesFenetres::Ouverture::ecriture);
    EXPECT_TRUE(QFile::exists(fichier + u".v2"_s));
}

// Checks the quick texts three ways: the file on disk against the store in memory, the content of
// the sample, and the state of the store with the first text open for editing.
TEST(EchantillonsEssai, LeCarnetDeCinqTextesEtLaFicheSurLePremier)
{
    plateforme::Systeme systeme = plateforme::systemeSimule();
    QTemporaryDir racine;
    const QString dossier = racine.filePath(u"pimlet-essai-textes-x"_s);
    const std::unique_ptr<TextesRapides> magasin = ModeEssai::textesRapidesEssai(systeme, dossier);

    // Read back from the file, so the checks below bear on what was really written.
    const CarnetTextesRapides relu = CarnetTextesRapides::lire(QDir(dossier).filePath(u"textes-rapides.json"_s));
    EXPECT_EQ(relu.version, CarnetTextesRapides::versionActuelle);
    EXPECT_EQ(relu, magasin->carnet());
    QStringList mots;
    for (const TexteRapide &texte : relu.textes)
        mots.append(texte.mot);
    // The order counts too: the first text is the one opened below, and the last is the inactive
    // one.
    EXPECT_EQ(mots, (QStringList{u"/meet"_s, u"/sig"_s, u"/thanks"_s, u"/call"_s, u"/nudge"_s}));
    // Five texts, of which "/nudge" is inactive, leave four.
    ASSERT_EQ(relu.actifs().size(), 4);
    EXPECT_FALSE(relu.textes.last().actif);
    // Two line breaks make three lines, the last holding nothing but the cursor mark.
    EXPECT_EQ(relu.textes.first().texte.count(u'\n'), 2);
    EXPECT_TRUE(relu.textes.first().texte.endsWith(u"\n{cursor}"_s));

    // Stops the test when no text is open, because the next line dereferences the value.
    ASSERT_TRUE(magasin->fiche());
    EXPECT_EQ(magasin->fiche()->mot, u"/meet"_s);
    // Opening the first text must not count as an edit.
    EXPECT_FALSE(magasin->ficheModifiee());
    // L'accessibilité passe pour accordée, la frappe n'est pas écoutée.
    EXPECT_TRUE(magasin->accessibilite());
    // Access is reported as granted and yet typing is not listened to, so the two states must
    // remain separate; no permission is reported as missing either.
    EXPECT_FALSE(magasin->ecoute());
    EXPECT_FALSE(magasin->autorisationManquante());

    // Same obstacle as for the window settings: a file stands where a parent directory is needed.
    const QString bouche = racine.filePath(u"bouche"_s);
    ecrireOctets(bouche, "x");
    EXPECT_THROW(ModeEssai::textesRapidesEssai(systeme, bouche + u"/dessous"_s), ErreurFichier);
}
