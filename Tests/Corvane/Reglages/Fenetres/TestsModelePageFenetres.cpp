// Chaque geste de la page des fenêtres sur le vrai rangeur et son fichier, dans un dossier temporaire : les
// règles (interrupteur, corbeille, fiche, modèle de Telegram), les options de lancement et les applications
// ignorées, et les refus du rangeur.

#include "Corvane/Fenetres/BancRangeur.h"
#include "Corvane/Reglages/Fenetres/ModelePageFenetres.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// A rule with one cell in two columns, so there is something to save and room to spare. Each call
// draws new ids.
RegleGrille reglePage(const QString &nom)
{
    RegleGrille regle;
    regle.id = QUuid::createUuid();
    regle.nom = nom;
    regle.ecran = u"Dell"_s;
    regle.colonnes = 2;
    regle.cases = {CibleFenetre{QUuid::createUuid(), u"org.exemple.Notes.desktop"_s, {}, {}}};
    return regle;
}

// Le rangeur du banc sur ces réglages, et la page sur lui.
struct BancPageFenetres : essais::BaseRangeur
{
    // Declared in the derived structure, so it is destroyed before the base and its store, to
    // which the page's lookup function holds a reference.
    std::unique_ptr<ModelePageFenetres> page;

    // The store is created first because the page and its name lookup both refer to it. What the
    // store reads from the bench, such as the screens, is set by the tests before this call.
    ModelePageFenetres &ouvrir(const ReglagesFenetres &reglages = {})
    {
        RangeurFenetres &r = creer(reglages);
        page = std::make_unique<ModelePageFenetres>(r, [&r](const QString &appli) { return r.nomAppli(appli); });
        return *page;
    }

    // Reads the file again at each call, so the checks bear on what was written and not on the
    // store's memory.
    ReglagesFenetres lus() const { return ReglagesFenetres::lire(chemin()); }
};

// Keeps the order of the file, so one comparison checks both which rules remain and where they
// stand.
QList<QString> nomsDesRegles(const ReglagesFenetres &reglages)
{
    QList<QString> noms;
    for (const RegleGrille &regle : reglages.regles)
        noms.append(regle.nom);
    return noms;
}

} // namespace

TEST(ModelePageFenetres, InterrupteurEtCorbeilleDesReglesEcriventLeFichier)
{
    BancPageFenetres banc;
    ReglagesFenetres depart;
    depart.regles = {reglePage(u"A"_s), reglePage(u"B"_s), reglePage(u"C"_s)};
    ModelePageFenetres &page = banc.ouvrir(depart);

    // This list is taken once and not refreshed. The end of the test depends on it: lignes[1]
    // still stands for B after B has been deleted.
    QList<LigneRegle> lignes = page.lignesRegles();
    ASSERT_EQ(lignes.size(), 3);
    lignes[1].activer(false);
    // Read back from the file: the switch reaches B alone, and A stays active.
    EXPECT_FALSE(banc.lus().regles[1].active);
    EXPECT_TRUE(banc.lus().regles[0].active);

    // Supprimée sans question ; les autres gardent leur ordre.
    lignes[1].supprimer();
    EXPECT_EQ(nomsDesRegles(banc.lus()), (QList<QString>{u"A"_s, u"C"_s}));

    // Une règle partie entre-temps n'est pas trouvée : rien ne change, rien ne s'écrit.
    QSignalSpy changements(banc.rangeur.get(), &PortRangeur::reglagesChange);
    // Index 1 now belongs to C in the store. Had the stale line acted by position, it would have
    // deleted C.
    lignes[1].activer(true);
    lignes[1].supprimer();
    EXPECT_EQ(changements.count(), 0);
    EXPECT_EQ(nomsDesRegles(banc.lus()), (QList<QString>{u"A"_s, u"C"_s}));
}

TEST(ModelePageFenetres, GrilleVidePrendLePremierEcranEtNEcritRienAvantLEnregistrement)
{
    struct Cas
    {
        const char *nom;
        QList<plateforme::EcranServeur> ecrans;
        // Word expected in the rule's screen field: the name of the first screen, its identifier
        // when the name is empty, or an empty text when there is no screen.
        QString mot;
    };
    const Cas cas[] = {
        {"sans écran", {}, QString()},
        {"premier écran nommé",
         {{u"DELL U2720Q"_s, 1, u"uuid-dell"_s, QRectF(0, 0, 800, 600), QRectF(0, 0, 800, 600)}},
         u"DELL U2720Q"_s},
        {"premier écran sans nom",
         {{QString(), 1, u"uuid-sans-nom"_s, QRectF(0, 0, 800, 600), QRectF(0, 0, 800, 600)}},
         u"uuid-sans-nom"_s},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        BancPageFenetres banc;
        // The screens are set before the store and the page are created, so they are known when
        // the blank grid looks for the first one.
        banc.serveur.definirEcrans(c.ecrans);
        ModelePageFenetres &page = banc.ouvrir();
        QSignalSpy changements(banc.rangeur.get(), &PortRangeur::reglagesChange);
        // The template is opened first to check that grilleVide clears its mark. Saving the
        // template is what brings in Telegram's launch option, so a mark left behind would concern
        // the wrong rule.
        page.modeleTelegram();
        EXPECT_TRUE(page.modeleEdite());
        page.grilleVide();
        EXPECT_FALSE(page.modeleEdite());
        ASSERT_TRUE(page.regleEditee());
        // Refers to the rule held by the page, so it is read before fermerFiche empties the sheet.
        const RegleGrille &neuve = *page.regleEditee();
        EXPECT_EQ(neuve.nom, u"Nouvelle grille"_s);
        EXPECT_TRUE(neuve.active);
        EXPECT_EQ(neuve.colonnes, 2);
        EXPECT_EQ(neuve.lignes, 1);
        EXPECT_EQ(neuve.margeHaut, 0);
        EXPECT_FALSE(neuve.auDessusDe);
        EXPECT_TRUE(neuve.cases.isEmpty());
        EXPECT_EQ(neuve.ecran, c.mot);
        // Annulée : rien n'a été écrit.
        page.fermerFiche();
        EXPECT_FALSE(page.regleEditee());
        EXPECT_EQ(changements.count(), 0);
        EXPECT_TRUE(banc.lus().regles.isEmpty());
    }
}

TEST(ModelePageFenetres, EnregistrerRemplaceEnPlaceOuAjouteAuBout)
{
    BancPageFenetres banc;
    ReglagesFenetres depart;
    depart.regles = {reglePage(u"A"_s), reglePage(u"B"_s)};
    ModelePageFenetres &page = banc.ouvrir(depart);

    // The copy keeps the id of A while the name changes, which lets the page find the stored rule
    // and replace it at its place, ahead of B.
    RegleGrille modifiee = depart.regles[0];
    modifiee.nom = u"A modifiée"_s;
    page.editer(modifiee);
    page.enregistrer(*page.regleEditee());
    page.fermerFiche();
    EXPECT_EQ(nomsDesRegles(banc.lus()), (QList<QString>{u"A modifiée"_s, u"B"_s}));

    page.grilleVide();
    // A copy this time, because a cell is added before saving. Its id is not among the stored
    // rules, so it goes to the end of the list.
    RegleGrille neuve = *page.regleEditee();
    neuve.cases = {CibleFenetre{QUuid::createUuid(), u"org.exemple.Notes.desktop"_s, {}, {}}};
    page.enregistrer(neuve);
    EXPECT_EQ(nomsDesRegles(banc.lus()), (QList<QString>{u"A modifiée"_s, u"B"_s, u"Nouvelle grille"_s}));
    // Ni le modèle ni une autre règle : pas d'option de lancement.
    EXPECT_TRUE(banc.lus().lancements.isEmpty());
}

TEST(ModelePageFenetres, LeModeleAjouteLOptionDeTelegramSeulementSansOptionExistante)
{
    {
        BancPageFenetres banc;
        ModelePageFenetres &page = banc.ouvrir();
        QSignalSpy changements(banc.rangeur.get(), &PortRangeur::reglagesChange);
        page.modeleTelegram();
        // Copied so that its id can still be compared with the one read back from the file.
        const RegleGrille modele = *page.regleEditee();
        page.enregistrer(modele);
        // Une seule écriture pour la règle et l'option.
        EXPECT_EQ(changements.count(), 1);
        const ReglagesFenetres lus = banc.lus();
        ASSERT_EQ(lus.regles.size(), 1);
        EXPECT_EQ(lus.regles[0].id, modele.id);
        EXPECT_EQ(lus.lancements, QList<LancementAppli>{LancementAppli::telegramDesktop90()});

        // L'option retirée, le même modèle enregistré de nouveau depuis la page la remet.
        page.supprimerLancement(Applis::telegramDesktop.toString());
        // The rule comes back through editer, not modeleTelegram, and saving it restores the
        // option. An ordinary rule saved the same way adds none, as the preceding test shows, so
        // the page has to recognise this one.
        page.editer(banc.rangeur->reglages().regles[0]);
        page.enregistrer(*page.regleEditee());
        EXPECT_EQ(banc.lus().lancements, QList<LancementAppli>{LancementAppli::telegramDesktop90()});
    }
    {
        BancPageFenetres banc;
        ReglagesFenetres depart;
        // An entry for Telegram already exists with other arguments. Saving the template must
        // neither replace them nor add a second entry.
        depart.lancements = {LancementAppli{Applis::telegramDesktop.toString(), u"Telegram"_s, {u"-many"_s}}};
        ModelePageFenetres &page = banc.ouvrir(depart);
        page.modeleTelegram();
        page.enregistrer(*page.regleEditee());
        EXPECT_EQ(banc.lus().lancements, depart.lancements);
    }
}

TEST(ModelePageFenetres, OptionsDeLancementEtApplicationsIgnorees)
{
    BancPageFenetres banc;
    ModelePageFenetres &page = banc.ouvrir();
    page.ajouterLancement(u"org.exemple.Notes.desktop"_s, u"Notes"_s);
    page.ajouterLancement(u"org.exemple.Claude.desktop"_s, u"Claude"_s);
    EXPECT_EQ(page.identifiantsLancements(),
              (QStringList{u"org.exemple.Notes.desktop"_s, u"org.exemple.Claude.desktop"_s}));
    page.changerArguments(u"org.exemple.Claude.desktop"_s, {u"-scale"_s, u"90"_s});
    // Changing the arguments of an application that is not listed creates no entry: the list read
    // back still has two.
    page.changerArguments(u"org.exemple.Absente.desktop"_s, {u"-x"_s});
    ReglagesFenetres lus = banc.lus();
    ASSERT_EQ(lus.lancements.size(), 2);
    // A new entry starts without arguments, and changing those of Claude leaves this one as it
    // was.
    EXPECT_EQ(lus.lancements[0], (LancementAppli{u"org.exemple.Notes.desktop"_s, u"Notes"_s, {}}));
    EXPECT_EQ(lus.lancements[1].arguments, (QStringList{u"-scale"_s, u"90"_s}));
    page.supprimerLancement(u"org.exemple.Notes.desktop"_s);
    EXPECT_EQ(banc.lus().lancements.size(), 1);

    page.ajouterIgnoree(u"org.exemple.Notes.desktop"_s, u"Notes"_s);
    EXPECT_EQ(banc.lus().ignorees, (QList<AppliNommee>{{u"org.exemple.Notes.desktop"_s, u"Notes"_s}}));
    EXPECT_TRUE(page.ignoreeOuImposee(u"org.exemple.Notes.desktop"_s));
    EXPECT_FALSE(page.ignoreeOuImposee(u"org.exemple.Claude.desktop"_s));
    // These applications count as ignored although the file listed just Notes above: they come
    // from the built-in list and are not written among the user's choices.
    for (const QString &imposee : Applis::ignoreesParDefaut())
        EXPECT_TRUE(page.ignoreeOuImposee(imposee));
    page.supprimerIgnoree(u"org.exemple.Notes.desktop"_s);
    EXPECT_TRUE(banc.lus().ignorees.isEmpty());
}

TEST(ModelePageFenetres, UnRefusOuUneEcritureManqueeSeDisentDansLeRapport)
{
    {
        BancPageFenetres banc;
        QFile fichier(banc.chemin());
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(R"({"version": 4, "regles": []})");
        // Closing flushes the text to disk before the store is created and reads the file.
        fichier.close();
        // creer is called without settings, unlike in ouvrir, so the store starts from the file
        // written above.
        RangeurFenetres &r = banc.creer();
        ModelePageFenetres page(r, [&r](const QString &appli) { return r.nomAppli(appli); });
        page.grilleVide();
        RegleGrille neuve = *page.regleEditee();
        neuve.cases = {CibleFenetre{QUuid::createUuid(), u"org.exemple.Notes.desktop"_s, {}, {}}};
        page.enregistrer(neuve);
        // After a refusal the rule is not kept in memory either. In the next block, by contrast,
        // the change is accepted and it is the write that fails.
        EXPECT_TRUE(r.reglages().regles.isEmpty());
        ASSERT_TRUE(r.rapport());
        EXPECT_EQ(r.rapport()->titre, u"Pimlet ne modifie pas ces réglages de fenêtres : ils viennent d'une version "
                                      u"plus récente ou sont illisibles."_s);
    }
    {
        BancPageFenetres banc;
        ModelePageFenetres &page = banc.ouvrir();
        // The name has to be free before a directory can take it, and this check also shows that
        // opening the page had left a file there.
        ASSERT_TRUE(QFile::remove(banc.chemin()));
        // A directory in place of the settings file makes the write fail whatever the user's
        // rights, which a read-only file would not guarantee.
        ASSERT_TRUE(QDir(banc.dossier.path()).mkdir(u"fenetres.json"_s));
        page.ajouterIgnoree(u"org.exemple.Notes.desktop"_s, u"Notes"_s);
        // Gardé en mémoire, et dit.
        EXPECT_EQ(banc.rangeur->reglages().ignorees.size(), 1);
        ASSERT_TRUE(banc.rangeur->rapport());
        EXPECT_EQ(banc.rangeur->rapport()->titre, u"Pimlet n'a pas pu enregistrer vos réglages de fenêtres."_s);
    }
}

// La version que le guide montre : celle de Telegram Desktop sous l'identifiant des réglages ou sous l'entrée que
// posent ses paquets ; rien quand il n'est pas installé, ou qu'il ne dit pas sa version.
TEST(ModelePageFenetres, LaVersionDeTelegramVientDuCatalogue)
{
    struct Cas
    {
        const char *nom;
        QList<plateforme::CatalogueApplicationsSimule::Appli> applis;
        std::optional<QString> version;
    };
    // The version is picked by identifier: the 7.4 of Notes is ignored when Telegram is absent. In
    // the last case the catalogue lists the package entry first with 7.1, yet 7.3 wins because the
    // identifier used in the settings takes precedence over catalogue order.
    const Cas cas[] = {
        {"pas installé",
         {{u"/a/notes.desktop"_s, u"org.exemple.Notes.desktop"_s, u"Notes"_s, {}, u"7.4"_s}},
         std::nullopt},
        {"entrée du paquet Debian",
         {{u"/a/t.desktop"_s, u"org.telegram.desktop.desktop"_s, u"Telegram Desktop"_s, {}, u"4.6.5"_s}},
         u"4.6.5"_s},
        {"installé sans version dite",
         {{u"/a/t.desktop"_s, u"telegramdesktop.desktop"_s, u"Telegram"_s, {}, std::nullopt}},
         std::nullopt},
        {"identifiant des réglages d'abord",
         {{u"/a/s.desktop"_s, u"telegram-desktop_telegram-desktop.desktop"_s, u"Telegram"_s, {}, u"7.1"_s},
          {u"/a/t.app"_s, Applis::telegramDesktop.toString(), u"Telegram"_s, {}, u"7.3"_s}},
         u"7.3"_s},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        BancPageFenetres banc;
        // The catalogue is filled before the store is created, so the version requested on the
        // next line comes from these entries.
        banc.catalogue.definir(c.applis);
        EXPECT_EQ(banc.creer().versionTelegram(), c.version);
    }
}
