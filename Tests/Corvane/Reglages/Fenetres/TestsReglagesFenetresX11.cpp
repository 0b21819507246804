// La page des fenêtres sur un vrai bureau X avec openbox : une règle faite dans la fiche (la fenêtre d'essai dans
// une case d'une grille de deux sur deux), enregistrée, puis « Ranger mes fenêtres » pose la fenêtre dans sa case.

#include "commun/BureauOpenbox.h"
#include "commun/Patience.h"

#include "Corvane/Fenetres/CommandesFenetres.h"
#include "Corvane/Fenetres/LecteurFenetres.h"
#include "Corvane/Fenetres/RangeurFenetres.h"
#include "Corvane/Reglages/BancReglages.h"
#include "Corvane/Reglages/ChoixAppli.h"
#include "Corvane/Reglages/Fenetres/CiblePicker.h"
#include "Corvane/Reglages/Fenetres/VueEditeurRegle.h"
#include "Corvane/Reglages/Fenetres/VueReglagesFenetres.h"
#include "Corvane/Reglages/Kit/BoutonMenu.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/ChampReglages.h"
#include "Corvane/Socle/TableCommandes.h"
#include "Plateforme/Linux/Attente.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Runs a real client process as the window to place, drives the rules page and its editor sheet by
// clicks, then runs the arranging command and reads the window's frame back from the server. One
// arranger serves the whole path: it supplies the applications offered, holds the saved rule and
// moves the window. The order matters, since the client must be listed as an application before
// the page offers it, and the rule must be saved before the command runs.
class ReglagesFenetresSurX : public SurBureauOpenbox
{
protected:
    void TearDown() override
    {
        // Null when the test stopped before creating the process. A failed ASSERT leaves the test
        // body at once, so the client is stopped here and not at the end of the test.
        if (client) {
            client->kill();
            client->waitForFinished();
        }
    }

    std::unique_ptr<QProcess> client;
};

} // namespace

TEST_F(ReglagesFenetresSurX, UneRegleFaiteDansLaFicheRangeLaFenetreDansSaCase)
{
    client = std::make_unique<QProcess>();
    client->start(QStringLiteral(PIMLET_FENETRE_X11), {});
    // The client's first output serves as its ready signal; a started process alone would not show
    // that it got that far.
    ASSERT_TRUE(client->waitForReadyRead(borne::patienceMs)) << "la fenêtre d'essai ne démarre pas";
    const qint64 pid = client->processId();
    ASSERT_TRUE(attendreQue([&] {
        const auto applis = lecteur.applisOuvertes();
        return std::any_of(applis.cbegin(), applis.cend(), [&](const auto &a) {
            return a.pid == pid && a.identifiant == u"org.exemple.Rangee.desktop"_s;
        });
    })) << "la fenêtre d'essai n'est pas vue comme une application";

    essais::BancReglages banc;
    corvane::EtatReglages &etat = banc.creerEtat();
    // Declared before the arranger, so the folder holding its settings file is removed only after
    // the arranger is destroyed.
    QTemporaryDir reglages;
    RangeurSurBureau surBureau(serveurFenetres, planificateur, reglages.filePath(u"fenetres.json"_s));
    corvane::RangeurFenetres &rangeur = surBureau.rangeur;
    ASSERT_FALSE(rangeur.ecrans().isEmpty());

    // Les applications offertes sont celles que le rangeur lit sur le serveur.
    const corvane::VueReglagesFenetres::Actions actions{
        .proposer = corvane::VueReglagesFenetres::Actions::applisDuRangeur(rangeur),
        .ouvrirAccessibilite = std::nullopt,
        .demandeAccessibiliteMontree = [] { return false; }};
    // Declared after the arranger and the state, so it is destroyed first and takes its child page
    // with it while both still exist.
    QWidget fenetre;
    auto *page = new corvane::VueReglagesFenetres(rangeur, etat, actions, &fenetre);
    fenetre.resize(640, 900);
    fenetre.show();
    ASSERT_TRUE(attendreQue([&] { return page->ajoutRegle()->isVisible(); }));

    // « Ajouter une règle », « Grille vide ».
    page->ajoutRegle()->click();
    ASSERT_TRUE(page->ajoutRegle()->menu());
    page->ajoutRegle()->menu()->actions().value(0)->trigger();
    ASSERT_TRUE(attendreQue([&] { return page->fiche() && page->fiche()->isVisible(); }));
    corvane::VueEditeurRegle *fiche = page->fiche();

    // Deux lignes ; l'écran choisi dans « Écrans branchés » ; une case pour la fenêtre d'essai.
    fiche->pasLignes()->plus()->click();
    fiche->menuEcrans()->click();
    ASSERT_TRUE(fiche->menuEcrans()->menu());
    fiche->menuEcrans()->menu()->actions().value(0)->trigger();
    EXPECT_FALSE(fiche->champEcran()->texte().isEmpty());
    fiche->ajouterCase()->click();
    ASSERT_EQ(fiche->ciblesCases().size(), 1);
    QComboBox *applis = fiche->ciblesCases()[0]->menuAppli();
    const int rangee = applis->findData(u"org.exemple.Rangee.desktop"_s);
    ASSERT_GE(rangee, 0) << "l'application d'essai n'est pas offerte";
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the next
    // line emits it by hand.
    applis->setCurrentIndex(rangee);
    Q_EMIT applis->activated(rangee);
    ASSERT_TRUE(fiche->boutonEnregistrer()->isEnabled());
    fiche->boutonEnregistrer()->click();
    // Asks the page again because the local pointer may dangle once the sheet closes.
    ASSERT_TRUE(attendreQue([&] { return !page->fiche(); }));

    ASSERT_EQ(rangeur.reglages().regles.size(), 1);
    const corvane::RegleGrille regle = rangeur.reglages().regles[0];
    // Only the row stepper was clicked, once: 2 by 2 here means the empty grid starts with 2
    // columns and 1 row.
    EXPECT_EQ(regle.colonnes, 2);
    EXPECT_EQ(regle.lignes, 2);
    ASSERT_EQ(regle.cases.size(), 1);
    EXPECT_EQ(regle.cases[0].appli, u"org.exemple.Rangee.desktop"_s);
    // Reads the file again, so a rule kept only in memory would fail.
    EXPECT_EQ(corvane::ReglagesFenetres::lire(rangeur.fichier()).regles, rangeur.reglages().regles);
    ASSERT_EQ(page->lignesRegles().size(), 1);

    // « Ranger mes fenêtres ».
    corvane::TableCommandes table;
    corvane::CommandesFenetres::inscrire(table, rangeur, [] {});
    bool lance = false;
    table.executer(u"fenetres.ranger"_s, [&] { lance = true; });
    EXPECT_TRUE(lance);
    // Idle alone could also be true before the work starts, so a report is required too.
    ASSERT_TRUE(attendreQue([&] { return !rangeur.occupe() && rangeur.rapport().has_value(); }));
    EXPECT_TRUE(rangeur.rapport()->problemes.isEmpty()) << rangeur.rapport()->problemes.join(u'\n').toStdString();

    const QList<corvane::EcranDecrit> ecrans = rangeur.ecrans();
    // Computed from the current screen, not fixed pixels: cell 0 of a 2 by 2 grid. An empty list
    // would give a null rectangle.
    const QRectF cible = corvane::Grille::cases(corvane::Grille::zone(ecrans[0], 0, {}), 2, 2).value(0);
    QList<corvane::FenetreAX> fenetres;
    for (const auto &appli : lecteur.applisOuvertes()) {
        if (appli.pid == pid) {
            // A read that times out fails on the next line; one that ends without a value becomes
            // an empty list and fails the count below.
            const auto lues = terminer(lecteur.fenetres({appli}), borne::patience);
            ASSERT_TRUE(lues.finie);
            fenetres = lues.valeur.value_or(QList<corvane::FenetreAX>());
        }
    }
    ASSERT_EQ(fenetres.size(), 1);
    EXPECT_TRUE(cadresProches(fenetres[0].cadre, cible))
        << fenetres[0].cadre.x() << "," << fenetres[0].cadre.y() << " " << fenetres[0].cadre.width() << "×"
        << fenetres[0].cadre.height();
    // Le rapport du rangement paraît en tête de la page.
    EXPECT_TRUE(attendreQue([&] { return page->rapport() != nullptr; }));
}
