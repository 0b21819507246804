// Le clavier se voit : dans la fenêtre d'accueil, dans celle des réglages (chaque onglet, sur les échantillons du
// mode de vérification) et dans la fiche d'une règle, chaque contrôle que Tab atteint change l'image de la fenêtre
// quand il prend le focus.

#include <gtest/gtest.h>

#include "Corvane/Compte/Compte.h"
#include "Corvane/Essai/BancEssai.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Fenetres/RangeurFenetres.h"
#include "Corvane/MisesAJour/MisesAJour.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/ChoixAppli.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/Fenetres/ModeleFenetres.h"
#include "Corvane/Reglages/Fenetres/VueEditeurRegle.h"
#include "Corvane/Reglages/VueAccueil.h"
#include "Corvane/Reglages/VueReglages.h"
#include "Corvane/Socle/DossierEssai.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Assistant/Agent.h"
#include "commun/AccueilInerte.h"

#include <QApplication>
#include <QScrollArea>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Les contrôles de la fenêtre que le clavier atteint et dont la prise du focus ne change rien à l'image.
QStringList focusInvisibles(QWidget &fenetre)
{
    // The window must be active before anything is measured: in an inactive one hasFocus() stays
    // false, and every control would be reported.
    fenetre.show();
    fenetre.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&fenetre));
    QList<QWidget *> controles;
    for (QWidget *vue : fenetre.findChildren<QWidget *>()) {
        // The test is on the TabFocus bit, which StrongFocus also contains. A widget with a focus
        // proxy is passed over because its focus goes to the proxy, which is judged by itself if
        // it qualifies. isVisibleTo still accepts controls that are merely scrolled out of sight.
        if ((vue->focusPolicy() & Qt::TabFocus) && !vue->focusProxy() && vue->isEnabled() && vue->isVisibleTo(&fenetre))
            controles.append(vue);
    }
    // An empty list would make the loop below succeed without having checked a single control.
    EXPECT_FALSE(controles.isEmpty());
    QStringList fautifs;
    for (QWidget *controle : std::as_const(controles)) {
        // Whatever holds the focus lets go first. Otherwise a control that already had it would
        // look the same in both images and be reported wrongly.
        if (QWidget *avant = QApplication::focusWidget())
            avant->clearFocus();
        // Walks up through all the ancestors, so nested scroll areas each bring the control into
        // view. This happens before the first image, because a control outside the visible part
        // would show no difference.
        for (QWidget *parent = controle->parentWidget(); parent; parent = parent->parentWidget()) {
            if (auto *defilement = qobject_cast<QScrollArea *>(parent))
                defilement->ensureWidgetVisible(controle);
        }
        // Lets the scrolling and the loss of focus take effect before the reference image is
        // taken.
        QApplication::processEvents();
        const QImage sans = fenetre.grab().toImage();
        // Ni Tab ni clic : le clavier posé là à l'ouverture de la fenêtre doit se voir aussi.
        controle->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        const QImage avec = fenetre.grab().toImage();
        // A control is at fault in two cases: it did not keep the focus it was given, or the two
        // images are equal pixel for pixel.
        if (!controle->hasFocus() || avec == sans)
            fautifs.append(QString::fromLatin1(controle->metaObject()->className()) + u" « "_s +
                           controle->accessibleName() + u" »"_s);
    }
    return fautifs;
}

struct FocusVisible : testing::Test, essais::BancEssai
{
    // This body runs before the BancEssai base is destroyed, so objects waiting on deleteLater go
    // away while the simulated system they may use still exists.
    ~FocusVisible() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

} // namespace

TEST_F(FocusVisible, DansLAccueil)
{
    // The state is declared before the view that takes it by reference, so it is destroyed after
    // it. The same order holds in the tests below.
    const std::unique_ptr<EtatReglages> etat = ModeEssai::etatReglagesEssai(systeme);
    etat->essaiAutorisations(false, false, false);
    VueAccueil vue(*etat, Localisation::partagee(), Agent{}, actionsAccueilInertes());
    EXPECT_EQ(focusInvisibles(vue), QStringList{});
}

TEST_F(FocusVisible, DansChaqueOngletDesReglages)
{
    const std::unique_ptr<EtatReglages> etat = ModeEssai::etatReglagesEssai(systeme);
    etat->essaiAutorisations(true, false, false);
    MisesAJour misesAJour(systeme, preferences, PortMisesAJour::sansUtilisateur(),
                          MisesAJour::alentoursDuSysteme(systeme));
    // The folder object comes before the store that works in its path, so the store is destroyed
    // first.
    DossierEssai dossierFenetres(DossierEssai::prefixeFenetres);
    const std::unique_ptr<RangeurFenetres> rangeur =
        ModeEssai::rangeurEssai(systeme, std::nullopt, dossierFenetres.chemin());
    DossierEssai dossierTextes(DossierEssai::prefixeTextes);
    const std::unique_ptr<TextesRapides> textes = ModeEssai::textesRapidesEssai(systeme, dossierTextes.chemin());
    const std::unique_ptr<Raccourcis> raccourcis =
        Raccourcis::essai(std::nullopt, Localisation::partagee().langue(), *systeme.horloge);
    // The stores are lent as raw pointers; the unique_ptr objects above keep ownership and must
    // stay alive as long as the view.
    VueReglages::Magasins magasins = VueReglages::Magasins::sansDelegue(*etat);
    magasins.rangeur = rangeur.get();
    magasins.raccourcis = raccourcis.get();
    magasins.textesRapides = textes.get();
    magasins.misesAJour = &misesAJour;
    VueReglages vue(magasins, false, Localisation::partagee());
    for (const OngletReglages onglet : ongletsReglages) {
        etat->setOnglet(onglet);
        // processEvents does not by itself carry out deferred deletions asked for at this level.
        // Sending them here keeps widgets discarded with the previous tab from being found again
        // among the children of the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The same view serves for each tab in turn, so the message names the tab at fault.
        EXPECT_EQ(focusInvisibles(vue), QStringList{}) << brut(onglet).toStdString();
    }
}

TEST_F(FocusVisible, DansLaFicheDUneRegle)
{
    DossierEssai dossierFenetres(DossierEssai::prefixeFenetres);
    const std::unique_ptr<RangeurFenetres> rangeur =
        ModeEssai::rangeurEssai(systeme, std::nullopt, dossierFenetres.chemin());
    // constFirst() below requires a non-empty list, so the test stops here if the sample has no
    // rule.
    ASSERT_FALSE(rangeur->reglages().regles.isEmpty());
    RangeurFenetres *source = rangeur.get();
    // The callback that proposes applications keeps a plain pointer to the store, which was
    // declared earlier and so outlives the form. The callback that receives a rule does nothing.
    VueEditeurRegle fiche(
        EditeurRegle(rangeur->reglages().regles.constFirst(), rangeur->ecrans()),
        [source](const QStringList &enPlus) { return ChoixAppli::proposees(*source, enPlus); },
        [](const RegleGrille &) {}, *systeme.fenetres);
    EXPECT_EQ(focusInvisibles(fiche), QStringList{});
}
