// La page des espaces sans widget, sur le vrai rangeur : la liste, le pied, les choix du démarrage, le bureau,
// la suppression confirmée ; puis la page elle-même, hors écran, là où un widget montre la faute.

#include <gtest/gtest.h>

#include "Corvane/Reglages/Espaces/BancEspaces.h"
#include "Corvane/Reglages/Espaces/LigneEspace.h"
#include "Corvane/Reglages/Espaces/ModeleReglagesEspaces.h"
#include "Corvane/Reglages/Espaces/PiecesLigneEspace.h"
#include "Corvane/Reglages/Espaces/VueReglagesEspaces.h"
#include "Corvane/Reglages/Kit/GroupeReglages.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Reglages/VueRapport.h"
#include "Corvane/Socle/AlerteMarque.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

using namespace corvane;
using namespace essais;
using namespace Qt::StringLiterals;

namespace {

// Three setups that differ by their screens: bureau is saved for screens 0 and 1, portable for
// screen 0 alone, vide for none. The fixture creates no arranger, so each test calls creer() or
// troisEspaces() before modele().
struct PageEspacesTest : testing::Test
{
    BancEspaces banc;
    corvane::Setup bureau = setupBanc(u"Bureau"_s, {{u"mail"_s, u"Mail"_s}},
                                      {dispositionBanc(u"Bureau"_s, {0, 1}, {fenetreBanc(u"mail"_s, u"Mail"_s)})});
    corvane::Setup portable =
        setupBanc(u"Portable"_s, {}, {dispositionBanc(u"Portable"_s, {0}, {fenetreBanc(u"mail"_s, u"Mail"_s)})});
    corvane::Setup vide = setupBanc(u"Vide"_s);

    // Delivers the pending deleteLater() calls by hand, as no event loop runs here to do it. This
    // body runs before the members are destroyed, so those objects go while the bench still
    // exists.
    ~PageEspacesTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Each call builds a new model on the same arranger, with its own pending deletion request; a
    // test that asks and then confirms must keep one model.
    ModeleReglagesEspaces modele()
    {
        return ModeleReglagesEspaces(banc.rangeur(), banc.etat(), [this] { ++banc.bips; });
    }

    RangeurFenetres &troisEspaces(bool espaceAuDemarrage = true)
    {
        // The screens are declared before the arranger is created, so that it finds both from the
        // start.
        banc.fenetres.serveur.definirEcrans({ecranServeurBanc(0), ecranServeurBanc(1)});
        ReglagesFenetres depart;
        depart.setups = {bureau, portable, vide};
        depart.espaceAuDemarrage = espaceAuDemarrage;
        return banc.creer(depart);
    }
};

TEST_F(PageEspacesTest, SansEspaceLeTexteVideEtUnPiedSansIndice)
{
    banc.creer();
    const ModeleReglagesEspaces page = modele();
    EXPECT_TRUE(page.vide());
    EXPECT_FALSE(page.indicePied());
    EXPECT_TRUE(page.rangees().isEmpty());
}

// With screens 0 and 1 connected, only bureau has a disposition for exactly that pair. Portable
// covers one of the two, and vide has no disposition at all.
TEST_F(PageEspacesTest, LEspaceEnCoursEstMarqueSeul)
{
    troisEspaces();
    const ModeleReglagesEspaces page = modele();
    const QList<ModeleReglagesEspaces::Rangee> rangees = page.rangees();
    ASSERT_EQ(rangees.size(), 3);
    EXPECT_TRUE(page.indicePied());
    EXPECT_EQ(rangees.at(0).setup.id, bureau.id);
    EXPECT_TRUE(rangees.at(0).enCours);
    EXPECT_FALSE(rangees.at(1).enCours);
    EXPECT_FALSE(rangees.at(2).enCours);
}

TEST_F(PageEspacesTest, UnJeuDEcransParDispositionEtSeulsLesEspacesQuiYTiennent)
{
    troisEspaces();
    ModeleReglagesEspaces page = modele();
    const QList<ModeleReglagesEspaces::Jeu> jeux = page.jeux();
    // Three setups but two sets of screens: the pair from bureau and the single screen from
    // portable. Vide has no disposition and adds none.
    ASSERT_EQ(jeux.size(), 2);
    EXPECT_EQ(jeux.at(0).titre, u"Écran intégré + Moniteur"_s);
    const QString automatique = u"Automatique (le dernier enregistré pour ces écrans)"_s;
    // Portable is offered for the pair because its one screen is part of it. Vide is not offered,
    // and the automatic choice comes first, with no id.
    EXPECT_EQ(jeux.at(0).choix,
              (QList<ModeleReglagesEspaces::ChoixJeu>{
                  {automatique, std::nullopt}, {u"Bureau"_s, bureau.id}, {u"Portable"_s, portable.id}}));
    EXPECT_EQ(jeux.at(1).titre, u"Écran intégré"_s);
    // No value here means that the automatic choice is in force.
    EXPECT_FALSE(jeux.at(1).choisi);

    // Choisir un espace l'écrit pour ce jeu ; « Automatique » retire le choix.
    page.choisirDemarrage(jeux.at(1).ecrans, portable.id);
    // The model reads the choice back from the arranger, and the file holds a single entry for
    // this set of screens.
    EXPECT_EQ(page.jeux().at(1).choisi, portable.id);
    ASSERT_EQ(banc.lus().demarrage.size(), 1);
    EXPECT_EQ(banc.lus().demarrage.first().setup, portable.id);
    page.choisirDemarrage(jeux.at(1).ecrans, std::nullopt);
    EXPECT_TRUE(banc.lus().demarrage.isEmpty());
    EXPECT_FALSE(page.jeux().at(1).choisi);

    // Sans remise au démarrage, aucun jeu.
    page.definirEspaceAuDemarrage(false);
    // Turning the option off empties the list of sets, although the dispositions they came from
    // are still there.
    EXPECT_FALSE(banc.lus().espaceAuDemarrage);
    EXPECT_TRUE(page.jeux().isEmpty());
}

// The title follows the order saved in the disposition, 2 then 0, and not the order of the ranks.
// The test declares no connected screen: the sets come from the saved dispositions.
TEST_F(PageEspacesTest, UnEcranSansNomDansLeTitreDuJeu)
{
    ReglagesFenetres depart;
    const corvane::Setup seul = setupBanc(u"Seul"_s, {}, {dispositionBanc(u"Seul"_s, {2, 0}, {})});
    depart.setups = {seul};
    banc.creer(depart);
    const QList<ModeleReglagesEspaces::Jeu> jeux = modele().jeux();
    ASSERT_EQ(jeux.size(), 1);
    EXPECT_EQ(jeux.first().titre, u"Écran sans nom + Écran intégré"_s);
    // Taken from the end because the automatic choice holds the first place. A disposition without
    // windows is enough for its setup to be offered.
    EXPECT_EQ(jeux.first().choix.last(), (ModeleReglagesEspaces::ChoixJeu{u"Seul"_s, seul.id}));
}

// The note is expected when session opening is off and there is something to do at startup: either
// restoring an espace, or applying rules of which one at least is active. The fourth case asks for
// rules but has no active one, hence no note.
struct CasNote
{
    const char *nom;
    bool espaceAuDemarrage;
    bool reglesAuDemarrage;
    bool regleActive;
    bool ouvertureSession;
    bool note;
};

void PrintTo(const CasNote &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class NoteDemarrageTest : public PageEspacesTest, public testing::WithParamInterface<CasNote>
{};

TEST_P(NoteDemarrageTest, LaNoteDemandeLOuvertureDeSessionQuandIlLeFaut)
{
    const CasNote &cas = GetParam();
    ReglagesFenetres depart;
    depart.espaceAuDemarrage = cas.espaceAuDemarrage;
    depart.reglesAuDemarrage = cas.reglesAuDemarrage;
    RegleGrille regle;
    regle.id = QUuid::createUuid();
    regle.nom = u"Grille"_s;
    regle.active = cas.regleActive;
    depart.regles = {regle};
    banc.creer(depart);
    // Imposes the session permission of the case, so that the result does not depend on the
    // machine running the test.
    banc.etat().essaiAutorisations(cas.ouvertureSession, false, false);
    const ModeleReglagesEspaces page = modele();
    EXPECT_EQ(page.noteDemarrage().has_value(), cas.note);
    // Showing the rules depends on an active rule alone, whatever is asked for at startup.
    EXPECT_EQ(page.reglesVisibles(), cas.regleActive);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, NoteDemarrageTest,
    testing::Values(CasNote{"espace au démarrage, pas d'ouverture de session", true, false, false, false, true},
                    CasNote{"avec l'ouverture de session", true, true, true, true, false},
                    CasNote{"rien au démarrage", false, false, true, false, false},
                    CasNote{"règles au démarrage sans règle active", false, true, false, false, false},
                    CasNote{"règles actives au démarrage", false, true, true, false, true}));

TEST_F(PageEspacesTest, LeBureauEtSesTravaux)
{
    troisEspaces();
    ModeleReglagesEspaces page = modele();
    // No icon place has been saved yet, so there is nothing to put back.
    EXPECT_FALSE(page.remettrePossible());
    page.definirTriBureau(TriBureau::date);
    EXPECT_EQ(banc.lus().triBureau, TriBureau::date);
    page.definirReglesAuDemarrage(false);
    EXPECT_FALSE(banc.lus().reglesAuDemarrage);

    // Une place d'icônes pour ces écrans rend « Remettre » possible.
    banc.rangeur().modifier([](ReglagesFenetres &reglages) {
        PlaceIcones place;
        // These are the two screens that troisEspaces() connected; the place has to match the
        // current screens to be usable.
        place.ecrans = {ecranBanc(0), ecranBanc(1)};
        place.enregistreeLe = QDateTime(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc());
        reglages.iconesSeules = {place};
    });
    EXPECT_TRUE(page.remettrePossible());
    // Changing the simulated server is followed by an explicit call to the arranger. The icon
    // place still exists, but it is for screens 0 and 1 and no longer fits screen 2.
    banc.fenetres.serveur.definirEcrans({ecranServeurBanc(2)});
    banc.rangeur().ecransChanges();
    EXPECT_FALSE(page.remettrePossible());
}

TEST_F(PageEspacesTest, RangerMesFenetresNeFaitRienPendantUnRangement)
{
    troisEspaces();
    ModeleReglagesEspaces page = modele();
    // Marks an arrangement as running without starting one, which isolates the refusal from any
    // real work.
    banc.rangeur().definirEnCours(true);
    page.rangerMesFenetres();
    // Gives queued work a chance to run, so that a task started by mistake would show in the two
    // checks below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(banc.rangeur().enCours());
    EXPECT_FALSE(banc.rangeur().rapport());
    banc.rangeur().definirEnCours(false);
}

// The startup choice names the setup by id; if it stayed after the deletion, it would point to a
// setup that no longer exists.
TEST_F(PageEspacesTest, SupprimerApresConfirmationRetireAussiLesChoix)
{
    troisEspaces();
    ModeleReglagesEspaces page = modele();
    page.choisirDemarrage({ecranBanc(0)}, portable.id);
    page.demanderSuppression(portable);
    EXPECT_EQ(page.titreSuppression(), u"Supprimer l'espace « Portable » ?"_s);
    page.confirmerSuppression();
    EXPECT_FALSE(page.aSupprimer());
    const ReglagesFenetres lus = banc.lus();
    ASSERT_EQ(lus.setups.size(), 2);
    // Vide moves up from index 2 to index 1, which shows that portable is the one that left.
    EXPECT_EQ(lus.setups.at(1).id, vide.id);
    EXPECT_TRUE(lus.demarrage.isEmpty());
}

TEST_F(PageEspacesTest, SupprimerPendantUnTravailBipeEtGardeTout)
{
    troisEspaces();
    ModeleReglagesEspaces page = modele();
    banc.rangeur().enTache(
        [this]() -> QCoro::Task<> { co_await banc.fenetres.temps.attendre(std::chrono::seconds(5)); });
    page.demanderSuppression(portable);
    page.confirmerSuppression();
    EXPECT_EQ(banc.bips, 1);
    // The refused request is forgotten: the end of the task will not trigger the deletion, and the
    // user has to ask again.
    EXPECT_FALSE(page.aSupprimer());
    EXPECT_EQ(banc.rangeur().reglages().setups.size(), 3);
    // Frees the arranger before the second half; otherwise the three setups kept below could be
    // explained by the busy refusal rather than by the cancellation.
    banc.fenetres.temps.avancer(std::chrono::seconds(5));
    // Annuler ne supprime rien.
    page.demanderSuppression(portable);
    page.fermerSuppression();
    EXPECT_EQ(banc.rangeur().reglages().setups.size(), 3);
}

// --- La page, hors écran

struct VuePageEspacesTest : PageEspacesTest
{
    // The flag is static and shared by all pages; left on, it would unfold the rows in the tests
    // that follow.
    ~VuePageEspacesTest() override { VueReglagesEspaces::toutDeplier = false; }
};

TEST_F(VuePageEspacesTest, UnInterrupteurRefuseReprendSaPlaceEtLeRapportSAffiche)
{
    // Un fichier d'une version plus récente : le rangeur est en lecture seule.
    ReglagesFenetres futur;
    futur.setups = {bureau};
    // Only the version differs from a valid file, and the file is written before creer(), which
    // reads it.
    QJsonObject objet = futur.versJSON().toObject();
    objet[u"version"_s] = 4;
    QFile fichier(banc.fenetres.chemin());
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(QJsonDocument(objet).toJson());
    fichier.close();
    banc.fenetres.creer();
    VueReglagesEspaces vue(banc.rangeur(), banc.etat());
    QAbstractButton *bascule = nullptr;
    // The switch is found by the title of its row, which therefore has to match the French text
    // exactly.
    for (auto *ligne : vue.groupeDemarrage()->findChildren<LigneReglage *>()) {
        if (ligne->titre()->texte() == u"Remettre mes fenêtres au démarrage de Pimlet"_s)
            bascule = ligne->findChild<QAbstractButton *>();
    }
    ASSERT_NE(bascule, nullptr);
    EXPECT_TRUE(bascule->isChecked());
    bascule->click();
    // Frees the widgets that the rebuilt group left to deleteLater(), so that the search below
    // meets only the new row. The bascule pointer must not be used after this point, hence the
    // second search.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The cast gives null when there is no report or when the widget is of another type, so the
    // check covers both.
    auto *rapport = qobject_cast<VueRapport *>(vue.rapport());
    ASSERT_NE(rapport, nullptr);
    EXPECT_EQ(rapport->rapport().titre, u"Pimlet ne modifie pas ces réglages de fenêtres : ils viennent d'une version "
                                        u"plus récente ou sont illisibles."_s);
    // Le groupe a été refait sur la valeur gardée.
    for (auto *ligne : vue.groupeDemarrage()->findChildren<LigneReglage *>()) {
        if (ligne->titre()->texte() == u"Remettre mes fenêtres au démarrage de Pimlet"_s) {
            EXPECT_TRUE(ligne->findChild<QAbstractButton *>()->isChecked());
        }
    }
}

TEST_F(VuePageEspacesTest, LeChampGardeCeQuOnTapeQuandLaPagePublieEtSApplique)
{
    troisEspaces();
    // Held by pointer so that the test can destroy the page at a chosen moment, while the arranger
    // lives on.
    auto vue = std::make_unique<VueReglagesEspaces>(banc.rangeur(), banc.etat());
    LigneEspace *ligne = vue->ligne(bureau.id);
    ASSERT_NE(ligne, nullptr);
    EXPECT_EQ(ligne->champNom()->text(), u"Bureau"_s);
    EXPECT_TRUE(ligne->pastilleMontree());
    EXPECT_FALSE(vue->ligne(portable.id)->pastilleMontree());
    // The text goes in at the cursor, after « Bureau ». Return is not pressed, so the name is
    // still only typed and not applied.
    QTest::keyClicks(ligne->champNom(), u" 2"_s);
    // Une autre ligne change : la page publie, le champ garde la saisie.
    vue->ligne(portable.id)->modele().definirMasquerLesAutres(true);
    // The same object must come back: a row rebuilt on each publication would lose the text being
    // typed and the focus.
    EXPECT_EQ(vue->ligne(bureau.id), ligne);
    EXPECT_EQ(ligne->champNom()->text(), u"Bureau 2"_s);
    // La page s'en va : le nom s'applique comme sur Entrée.
    vue.reset();
    EXPECT_EQ(banc.lus().setups.first().nom, u"Bureau 2"_s);
}

TEST_F(VuePageEspacesTest, EntreeRenommeEtUnRefusRemetLeNom)
{
    troisEspaces();
    VueReglagesEspaces vue(banc.rangeur(), banc.etat());
    // The pointer is kept across both attempts, so the row has to survive the publication that a
    // rename causes.
    QLineEdit *champ = vue.ligne(bureau.id)->champNom();
    champ->selectAll();
    // Equals « Portable » apart from case, so Return refuses it and restores the old name in the
    // field.
    QTest::keyClicks(champ, u"portable"_s);
    QTest::keyClick(champ, Qt::Key_Return);
    EXPECT_EQ(champ->text(), u"Bureau"_s);
    EXPECT_EQ(banc.lus().setups.first().nom, u"Bureau"_s);
    // Selects the restored name so that the next keys replace it instead of adding to it.
    champ->selectAll();
    QTest::keyClicks(champ, u"Atelier"_s);
    QTest::keyClick(champ, Qt::Key_Return);
    EXPECT_EQ(banc.lus().setups.first().nom, u"Atelier"_s);
    EXPECT_EQ(vue.ligne(bureau.id)->resume()->texte(),
              u"Mail · Pages : 0 · Places pour Écran intégré + Moniteur (1 fenêtre) · Icônes : non"_s);
}

TEST_F(VuePageEspacesTest, OccupeLesCommandesSEteignent)
{
    troisEspaces();
    // Set before the page is built, so that the row is already unfolded and contenu() is not null.
    VueReglagesEspaces::toutDeplier = true;
    VueReglagesEspaces vue(banc.rangeur(), banc.etat());
    LigneEspace *ligne = vue.ligne(bureau.id);
    ASSERT_NE(ligne->contenu(), nullptr);
    EXPECT_TRUE(ligne->boutonPasser()->isEnabled());
    banc.rangeur().enTache(
        [this]() -> QCoro::Task<> { co_await banc.fenetres.temps.attendre(std::chrono::seconds(5)); });
    EXPECT_FALSE(ligne->champNom()->isEnabled());
    EXPECT_FALSE(ligne->boutonPasser()->isEnabled());
    EXPECT_FALSE(ligne->boutonSupprimer()->isEnabled());
    // Plier et déplier reste permis.
    for (QAbstractButton *bouton : ligne->contenu()->findChildren<QAbstractButton *>()) {
        // The fold controls change no setting, so they are left out of the check.
        if (qobject_cast<Depli *>(bouton))
            continue;
        // Fails only for a button both enabled and visible from the row; one that is hidden cannot
        // be clicked and is not judged.
        EXPECT_FALSE(bouton->isEnabled() && bouton->isVisibleTo(ligne)) << bouton->accessibleName().toStdString();
    }
    EXPECT_FALSE(vue.groupeBureau()->findChildren<LigneReglage *>().first()->isEnabled());
    banc.fenetres.temps.avancer(std::chrono::seconds(5));
    // The commands come back on the same row, without the page being built again.
    EXPECT_TRUE(ligne->boutonPasser()->isEnabled());
}

TEST_F(VuePageEspacesTest, SupprimerUneLigneDemandeConfirmation)
{
    troisEspaces();
    VueReglagesEspaces vue(banc.rangeur(), banc.etat());
    vue.ligne(portable.id)->boutonSupprimer()->click();
    // The click on the row deletes nothing by itself: it opens the confirmation sheet, whose title
    // names the setup.
    EXPECT_TRUE(vue.feuilleSuppression()->presentee());
    EXPECT_EQ(vue.feuilleSuppression()->titre, u"Supprimer l'espace « Portable » ?"_s);
    // Plays the confirmation by hand: the action first, then the closing of the sheet.
    vue.feuilleSuppression()->action.agir();
    vue.feuilleSuppression()->definirPresentee(false);
    // A row asked for by an id that is gone gives null; the page has already followed the change,
    // with no event loop run in between.
    EXPECT_EQ(vue.ligne(portable.id), nullptr);
    EXPECT_EQ(vue.lignes().size(), 2);
    EXPECT_EQ(banc.lus().setups.size(), 2);
}

} // namespace
