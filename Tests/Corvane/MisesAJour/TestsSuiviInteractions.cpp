/*
 * Sends Qt events and window changes to an interaction tracker whose clock and idle source are
 * simulated, then compares the usage snapshot it returns. Time moves only when a test advances it,
 * so elapsed seconds can be checked exactly. The fixture hands its windows and delegate flags to
 * the tracker through callbacks, starts the tracking before each test body and counts the change
 * notifications. The last three tests do without the fixture and check static helpers: the busy
 * snapshot, the open settings tab and the raw tab names.
 */
#include "Corvane/MisesAJour/PortMisesAJour.h"
#include "Corvane/MisesAJour/SuiviInteractions.h"

#include "Plateforme/Simule/InactiviteSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>

using namespace corvane;
using namespace std::chrono_literals;
using plateforme::InactiviteSimulee;
using plateforme::TempsVirtuel;

// Le suivi reçoit toutes ses sources : des sources laissées vides ne compilent pas.
static_assert(!std::is_default_constructible_v<SuiviInteractions::Sources>);
static_assert(!std::is_constructible_v<SuiviInteractions, const plateforme::Horloge &, const plateforme::Inactivite &>);

namespace {

// Ce que le délégué dit de ses objets : faux tant que l'essai ne le lève pas.
struct EtatDuDelegue
{
    // Has no snapshot flag of its own: it raises fenetreOuverte, as a titled window does, so it is
    // tested with the windows and not in the flag table.
    bool question = false;
    // Shares actionEnCours with nom: either one alone is enough to raise it.
    bool rangement = false;
    bool nom = false;
    bool collage = false;
    bool conversation = false;
    bool texteModifie = false;
    bool ecoute = false;
};

class SuiviInteractionsTest : public testing::Test
{
protected:
    // The callbacks read the members when they are called, not when they are built. This matters
    // because sources() runs while suivi is being initialised, before barre and reglages exist;
    // calling those two callbacks that early would read pointers not yet constructed.
    SuiviInteractions::Sources sources()
    {
        return {
            .panneauBarre = [this] { return barre.get(); },
            .fenetreReglages = [this] { return reglages.get(); },
            .questionVisible = [this] { return delegue.question; },
            .rangementEnCours = [this] { return delegue.rangement; },
            .nomEnPreparation = [this] { return delegue.nom; },
            .collageEnCours = [this] { return delegue.collage; },
            .conversationEnCours = [this] { return delegue.conversation; },
            .texteRapideModifie = [this] { return delegue.texteModifie; },
            .ecouteTextesRapides = [this] { return delegue.ecoute; },
        };
    }

    TempsVirtuel temps;
    InactiviteSimulee inactivite{temps};
    EtatDuDelegue delegue;
    // Must stay after temps, inactivite and delegue, which it uses, and before the windows.
    // Members are destroyed in reverse order, so the windows go first, while the tracker still
    // exists. The callback may only run once construction is over, since changements is set to 0
    // further down.
    SuiviInteractions suivi{temps, inactivite, sources(), [this] { ++changements; }};
    // Le panneau de la barre : sans bord, comme le vrai.
    std::unique_ptr<QWidget> barre = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    std::unique_ptr<QWidget> reglages = std::make_unique<QWidget>();
    // Belongs to none of the sources: it is the counterexample whose showing and hiding must not
    // notify anyone.
    std::unique_ptr<QWidget> accueil = std::make_unique<QWidget>();
    int changements = 0;

    void SetUp() override { suivi.suivreInteractions(); }

    // Runs before the members are destroyed, so the tracker and the windows are still alive when
    // the hiding reaches them. It covers every top-level window because the tracker also counts
    // windows the fixture does not own.
    void TearDown() override
    {
        for (QWidget *fenetre : QApplication::topLevelWidgets())
            fenetre->hide();
    }
};

TEST_F(SuiviInteractionsTest, ClicsTouchesEtMoletteSurNosFenetresSontDesInteractions)
{
    // Both calls happen at time 0. The window has to be hidden again before the cases run: an open
    // titled window holds depuisInteraction at 0, and the 40 s precondition below would fail.
    reglages->show();
    reglages->hide();
    struct Cas
    {
        const char *nom;
        std::function<void(QWidget &)> geste;
        // True when the gesture must bring the elapsed time back to 0, false when it must leave it
        // exactly as it was.
        bool interaction;
    };
    const Cas cas[] = {
        {"clic gauche", [](QWidget &f) { QTest::mouseClick(&f, Qt::LeftButton); }, true},
        {"clic droit", [](QWidget &f) { QTest::mousePress(&f, Qt::RightButton); }, true},
        {"double clic", [](QWidget &f) { QTest::mouseDClick(&f, Qt::LeftButton); }, true},
        {"touche", [](QWidget &f) { QTest::keyClick(&f, Qt::Key_A); }, true},
        {"molette",
         [](QWidget &f) {
             // Built by hand with an angle delta of 120 eighths of a degree, which is 15 degrees
             // or one notch of a common wheel. sendEvent delivers it before returning, so the
             // event can live on the stack.
             QWheelEvent molette(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                 Qt::NoScrollPhase, false);
             QApplication::sendEvent(&f, &molette);
         },
         true},
        {"souris qui passe", [](QWidget &f) { QTest::mouseMove(&f, QPoint(3, 3)); }, false},
        {"touche relâchée", [](QWidget &f) { QTest::keyRelease(&f, Qt::Key_A); }, false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // Never shown, so a return to 0 can only come from the gesture and not from an open
        // window.
        QWidget fenetre;
        fenetre.resize(50, 50);
        // A gesture that counts resets the time, so the next case reads 40 again. The passing
        // mouse does not, so the released key starts from 80; hence the check for at least 40
        // rather than exactly 40.
        temps.avancer(40s);
        const double avant = suivi.utilisation().depuisInteraction;
        ASSERT_GE(avant, 40);
        c.geste(fenetre);
        EXPECT_EQ(suivi.utilisation().depuisInteraction, c.interaction ? 0 : avant);
    }
}

TEST_F(SuiviInteractionsTest, UneToucheAilleursNeRemetQueLaFrappeAZero)
{
    // The keystroke falls at 30 s and the reading at 32 s: 2 s since typing, but 32 s since an
    // interaction, because there has been none since the start.
    temps.avancer(30s);
    inactivite.frapper();
    temps.avancer(2s);
    auto u = suivi.utilisation();
    EXPECT_EQ(u.depuisFrappe, 2);
    EXPECT_EQ(u.depuisInteraction, 32);

    // Un clic dans la fenêtre des réglages : l'inverse.
    QTest::mouseClick(reglages.get(), Qt::LeftButton);
    temps.avancer(1s);
    u = suivi.utilisation();
    EXPECT_EQ(u.depuisFrappe, 3);
    EXPECT_EQ(u.depuisInteraction, 1);

    // Le bureau ne dit pas quand on a tapé : la frappe ne retient rien.
    inactivite.derniereFrappe.reset();
    EXPECT_TRUE(std::isinf(suivi.utilisation().depuisFrappe));
}

// The elapsed time is held at 0 as long as the bar is visible and counts from its hiding, not its
// showing. Shown at 100 s, hidden at 170 s and read at 177 s, it gives 7 and not 77.
TEST_F(SuiviInteractionsTest, UneBarreOuverteEstUneInteractionQuiDure)
{
    temps.avancer(100s);
    barre->show();
    EXPECT_EQ(changements, 1);
    temps.avancer(50s);
    auto u = suivi.utilisation();
    EXPECT_TRUE(u.barreOuverte);
    EXPECT_FALSE(u.fenetreOuverte);
    EXPECT_EQ(u.depuisInteraction, 0);

    temps.avancer(20s);
    barre->hide();
    EXPECT_EQ(changements, 2);
    temps.avancer(7s);
    u = suivi.utilisation();
    EXPECT_FALSE(u.barreOuverte);
    EXPECT_EQ(u.depuisInteraction, 7);
}

TEST_F(SuiviInteractionsTest, SeulesLesFenetresQuiComptentReveillentLeGestionnaire)
{
    temps.avancer(30s);
    accueil->show();
    accueil->hide();
    EXPECT_EQ(changements, 0);
    EXPECT_EQ(suivi.derniereInteraction(), 0s);
    EXPECT_FALSE(suivi.compteDansLaMinute(accueil.get()));
    EXPECT_FALSE(suivi.compteDansLaMinute(nullptr));

    reglages->show();
    EXPECT_EQ(changements, 1);
    EXPECT_EQ(suivi.derniereInteraction(), 30s);
    temps.avancer(5s);
    reglages->showMinimized();
    EXPECT_GE(changements, 2);
    // The number of notifications caused by minimising is left open, so the closing is measured
    // from a saved count.
    const int avantFermeture = changements;
    temps.avancer(5s);
    reglages->close();
    // La fermeture, puis la fenêtre qui disparaît.
    EXPECT_EQ(changements, avantFermeture + 2);
    EXPECT_EQ(suivi.derniereInteraction(), 40s);

    // Installé deux fois, le suivi ne voit chaque changement qu'une fois.
    suivi.suivreInteractions();
    const int avant = changements;
    barre->show();
    EXPECT_EQ(changements, avant + 1);
}

TEST_F(SuiviInteractionsTest, SeuleUneFenetreATitreOuLaQuestionCompteCommeFenetreOuverte)
{
    struct Cas
    {
        const char *nom;
        Qt::WindowFlags drapeaux;
        bool ouverte;
    };
    const Cas cas[] = {
        {"fenêtre", Qt::Window, true},
        {"dialogue", Qt::Dialog, true},
        {"sans bord", Qt::Window | Qt::FramelessWindowHint, false},
        {"outil", Qt::Tool, false},
        {"menu", Qt::Popup, false},
        {"bulle", Qt::ToolTip, false},
        {"hors du gestionnaire de fenêtres", Qt::Window | Qt::X11BypassWindowManagerHint, false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QWidget fenetre(nullptr, c.drapeaux);
        // The previous window is destroyed at the end of its turn, so each case must start with
        // none open.
        EXPECT_FALSE(suivi.utilisation().fenetreOuverte);
        fenetre.show();
        // Without this delay the elapsed time could be 0 for a window that does not count, and the
        // last check could not tell the two apart.
        temps.avancer(10s);
        const auto u = suivi.utilisation();
        EXPECT_EQ(u.fenetreOuverte, c.ouverte);
        EXPECT_EQ(u.depuisInteraction == 0, c.ouverte);
    }

    EXPECT_FALSE(suivi.utilisation().fenetreOuverte);
    delegue.question = true;
    EXPECT_TRUE(suivi.utilisation().fenetreOuverte);
}

TEST_F(SuiviInteractionsTest, UneFenetreModaleOuUneFeuilleEstUneSaisieEnCours)
{
    reglages->show();
    EXPECT_FALSE(suivi.utilisation().saisieEnCours);

    // Having a parent is not enough: a dialog must also be modal, for its window or for the
    // application, to count as input in progress.
    QDialog libre(reglages.get());
    libre.show();
    EXPECT_FALSE(suivi.utilisation().saisieEnCours);
    libre.hide();

    QDialog feuille(reglages.get());
    feuille.setWindowModality(Qt::WindowModal);
    feuille.show();
    EXPECT_TRUE(suivi.utilisation().saisieEnCours);
    feuille.hide();
    EXPECT_FALSE(suivi.utilisation().saisieEnCours);

    QDialog modale;
    modale.setWindowModality(Qt::ApplicationModal);
    modale.show();
    EXPECT_TRUE(suivi.utilisation().saisieEnCours);
}

TEST_F(SuiviInteractionsTest, LEditionSuitLeDernierChampQuiAPrisLaMain)
{
    // The fields belong to reglages, their parent. Deleting one by hand further down is allowed,
    // since a QObject removes itself from its parent.
    auto *premier = new QLineEdit(reglages.get());
    auto *second = new QTextEdit(reglages.get());
    auto *troisieme = new QPlainTextEdit(reglages.get());
    auto *lecture = new QLineEdit(reglages.get());
    lecture->setReadOnly(true);
    reglages->show();
    // The event goes straight to the field without moving the real focus, so the result does not
    // depend on the window being active.
    const auto prendre = [](QWidget *champ) {
        QFocusEvent evenement(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(champ, &evenement);
    };
    const auto rendre = [](QWidget *champ, Qt::FocusReason raison = Qt::TabFocusReason) {
        QFocusEvent evenement(QEvent::FocusOut, raison);
        QApplication::sendEvent(champ, &evenement);
    };

    EXPECT_FALSE(suivi.utilisation().editionEnCours);
    prendre(premier);
    EXPECT_EQ(suivi.texteEnSaisie(), premier);
    prendre(second);
    // La fin de l'édition dans l'autre champ laisse le dernier en place.
    rendre(premier);
    EXPECT_EQ(suivi.texteEnSaisie(), second);
    EXPECT_TRUE(suivi.utilisation().editionEnCours);
    // Un texte en lecture seule ne s'édite pas.
    prendre(lecture);
    EXPECT_EQ(suivi.texteEnSaisie(), second);
    // La fenêtre qui passe derrière une autre application garde son champ.
    rendre(second, Qt::ActiveWindowFocusReason);
    rendre(second, Qt::PopupFocusReason);
    EXPECT_EQ(suivi.texteEnSaisie(), second);
    rendre(second);
    EXPECT_EQ(suivi.texteEnSaisie(), nullptr);
    EXPECT_FALSE(suivi.utilisation().editionEnCours);

    prendre(troisieme);
    EXPECT_TRUE(suivi.utilisation().editionEnCours);
    // Fenêtre cachée : plus d'édition, même si le champ n'a pas rendu la main.
    reglages->hide();
    EXPECT_FALSE(suivi.utilisation().editionEnCours);
    // The hidden window only suspended the editing: the field was still remembered, and it counts
    // again without a new focus event.
    reglages->show();
    EXPECT_TRUE(suivi.utilisation().editionEnCours);
    // A destroyed field must be forgotten, or the tracker would keep a dangling pointer.
    delete troisieme;
    EXPECT_FALSE(suivi.utilisation().editionEnCours);
}

TEST_F(SuiviInteractionsTest, LeChampQuiPrendVraimentLeClavierEstEnEdition)
{
    auto *champ = new QLineEdit(reglages.get());
    auto *autre = new QLineEdit(reglages.get());
    reglages->show();
    reglages->activateWindow();
    // Qt gives a field the keyboard only in the active window, and activation is asynchronous, so
    // setFocus has to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(reglages.get()));
    champ->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(suivi.texteEnSaisie(), champ);
    autre->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(suivi.texteEnSaisie(), autre);
}

TEST_F(SuiviInteractionsTest, LesDrapeauxViennentDesSourcesDuDelegue)
{
    struct Cas
    {
        const char *nom;
        // Pointers to members pair each source with its flag, so one loop can raise the first and
        // read the second.
        bool EtatDuDelegue::*source;
        bool InstallationAutomatique::Utilisation::*drapeau;
    };
    using E = EtatDuDelegue;
    using U = InstallationAutomatique::Utilisation;
    const Cas cas[] = {
        {"rangement", &E::rangement, &U::actionEnCours},
        {"nom en préparation", &E::nom, &U::actionEnCours},
        {"collage", &E::collage, &U::collageEnCours},
        {"conversation", &E::conversation, &U::conversationEnCours},
        {"texte rapide modifié", &E::texteModifie, &U::texteRapideModifie},
        {"écoute", &E::ecoute, &U::ecouteTextesRapides},
    };
    // Time stands still in this test, so the elapsed values stay equal and whole snapshots can be
    // compared: a source that raised a second flag would fail.
    const U neutre = suivi.utilisation();
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_FALSE(neutre.*c.drapeau);
        delegue.*c.source = true;
        U attendue = neutre;
        attendue.*c.drapeau = true;
        EXPECT_EQ(suivi.utilisation(), attendue);
        delegue.*c.source = false;
    }
}

TEST(SuiviInteractionsSansDelegue, LeReleveSeLitOccupe)
{
    const auto u = PortMisesAJour::utilisationOccupee();
    EXPECT_TRUE(u.barreOuverte);
    EXPECT_FALSE(u.fenetreOuverte || u.actionEnCours || u.collageEnCours || u.conversationEnCours || u.saisieEnCours ||
                 u.texteRapideModifie || u.editionEnCours || u.ecouteTextesRapides);
    // The sign is checked too, because isinf also accepts negative infinity.
    EXPECT_TRUE(std::isinf(u.depuisInteraction) && u.depuisInteraction > 0);
    EXPECT_TRUE(std::isinf(u.depuisFrappe) && u.depuisFrappe > 0);
}

TEST(ReglagesOuverts, LOngletMontreEtSiLaFenetreALeClavier)
{
    EXPECT_EQ(SuiviInteractions::reglagesOuverts(nullptr, OngletReglages::espaces), std::nullopt);
    // The widget exists but has not been shown, which must give the same answer as no window at
    // all.
    QWidget reglages;
    EXPECT_EQ(SuiviInteractions::reglagesOuverts(&reglages, OngletReglages::espaces), std::nullopt);

    // Une autre fenêtre a le clavier : les réglages sont à l'arrière-plan.
    QWidget autre;
    reglages.show();
    autre.show();
    autre.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&autre));
    EXPECT_EQ(SuiviInteractions::reglagesOuverts(&reglages, OngletReglages::espaces),
              (InstallationAutomatique::ReglagesOuverts{QStringLiteral("espaces"), false}));
    // Sans état des réglages, pas d'onglet.
    EXPECT_EQ(SuiviInteractions::reglagesOuverts(&reglages, std::nullopt), std::nullopt);

    reglages.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&reglages));
    EXPECT_EQ(SuiviInteractions::reglagesOuverts(&reglages, OngletReglages::compte),
              (InstallationAutomatique::ReglagesOuverts{QStringLiteral("compte"), true}));
}

TEST(OngletsReglages, LesNomsBrutsAllerEtRetour)
{
    // The loop relies on the tabs being numbered from 0 to 6 without a gap.
    for (int i = 0; i < 7; ++i) {
        const auto onglet = static_cast<OngletReglages>(i);
        EXPECT_EQ(ongletDepuisBrut(brut(onglet)), onglet);
    }
    EXPECT_EQ(brut(OngletReglages::textes), QStringLiteral("textes"));
    // The raw names are case-sensitive: "compte" is a tab, "Compte" is not.
    EXPECT_EQ(ongletDepuisBrut(u"Compte"), std::nullopt);
    EXPECT_EQ(ongletDepuisBrut(u""), std::nullopt);
}

} // namespace
