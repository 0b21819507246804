// Le panneau des mises à jour et ses cartes rendus hors écran, en temps virtuel : place, taille, boutons.
#include "Corvane/MisesAJour/EtatPilote.h"
#include "Corvane/MisesAJour/PanneauMiseAJour.h"
#include "Corvane/MisesAJour/VueAvisMiseAJour.h"
#include "Corvane/MisesAJour/VueMessageInstallation.h"
#include "Corvane/MisesAJour/VuePiloteMisesAJour.h"
#include "Corvane/MisesAJour/VueQuestionMiseAJour.h"
#include "Corvane/MisesAJour/VueVersionPrete.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/GestionnaireFenetresSimule.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using Etape = EtatPilote::Etape;

namespace {

// La partie visible du premier écran, où le panneau se place.
QRect ecranVisible()
{
    // availableGeometry() leaves out task bars and docks; first() needs at least one screen.
    return QGuiApplication::screens().first()->availableGeometry();
}

// Aucun texte n'est coupé : chaque étiquette a au moins la hauteur que demande son texte à sa largeur, et tient
// dans le panneau.
void verifierTextesEntiers(const PanneauMiseAJour &panneau, const char *nom)
{
    for (const QLabel *label : panneau.findChildren<QLabel *>()) {
        // isVisibleTo() asks whether the label would show if the panel did, so labels hidden
        // inside the card are skipped whatever the state of the window itself.
        if (!label->isVisibleTo(&panneau) || label->text().isEmpty())
            continue;
        // A wrapping label needs more height the narrower it gets, so it is asked for the height
        // at its actual width; the others have one fixed ideal height.
        const int voulue =
            label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        EXPECT_GE(label->height(), voulue) << nom << " : « " << label->text().toStdString() << " » coupé";
        // A label's own geometry is relative to its direct parent; mapTo() brings it into the
        // panel's coordinates, however deeply it is nested.
        const QRect dansPanneau(label->mapTo(&panneau, QPoint(0, 0)), label->size());
        EXPECT_TRUE(panneau.rect().contains(dansPanneau)) << nom << " : « " << label->text().toStdString() << " »";
    }
}

// Les six gestes des boutons, chacun noté sous son nom dans `faits`, qui doit leur survivre.
VuePiloteMisesAJour::Actions gestesNotes(QStringList &faits)
{
    // `nom` is copied because the parameter dies when noter() returns, while `faits` is held by
    // reference so that the test sees the clicks arrive.
    const auto noter = [&faits](QString nom) { return [&faits, nom] { faits.append(nom); }; };
    return {.installer = noter(u"installer"_s),
            .plusTard = noter(u"plusTard"_s),
            .ignorer = noter(u"ignorer"_s),
            .enSavoirPlus = noter(u"enSavoirPlus"_s),
            .annuler = noter(u"annuler"_s),
            .fermer = noter(u"fermer"_s)};
}

// Delivers the pending Qt events without moving the virtual clock. Tests call it between a change
// of state or language and reading the panel's geometry, so that a queued resize has been applied.
void attendreLeTourSuivant()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

// The clock and the window manager belong to the fixture, so they outlive the panels made inside a
// test, which hold references to them.
class PanneauMontre : public testing::Test
{
protected:
    // Builds a panel around `contenu` and shows it with no time limit. `changements` is the state
    // the content draws from, or null when there is none to follow; tests declare that state
    // before the panel so that it outlives it. The content is handed over as a raw pointer and the
    // tests don't delete it.
    std::unique_ptr<PanneauMiseAJour> panneau(QWidget *contenu, bool cliquable, SourceChangements *changements)
    {
        auto un = std::make_unique<PanneauMiseAJour>(contenu, cliquable, changements, temps, fenetres);
        un->montrer();
        // Lets the showing and the layout take effect before a test measures or clicks.
        QCoreApplication::processEvents();
        return un;
    }

    // Montré à sa place : le coin haut droit à 12 points du bord droit et du haut de la partie visible, à la taille
    // de son contenu, rendu sans texte coupé.
    void verifierPlace(PanneauMiseAJour &un, const char *nom)
    {
        const QRect visible = ecranVisible();
        EXPECT_TRUE(un.isVisible()) << nom;
        // QRect::right() is left + width - 1, hence the + 1 on both sides. With a visible area
        // 1440 wide starting at 0, the panel's edge must fall at 1428, so its right() is 1427.
        EXPECT_EQ(un.geometry().right() + 1, visible.right() + 1 - 12) << nom;
        EXPECT_EQ(un.geometry().top(), visible.top() + 12) << nom;
        EXPECT_EQ(un.size(), un.mesurer()) << nom;
        EXPECT_GT(un.height(), 0) << nom;
        // grab() forces a real drawing of the content, even with no physical screen.
        EXPECT_FALSE(un.grab().isNull()) << nom;
        verifierTextesEntiers(un, nom);
    }

    // Texts, and with them the sizes measured from them, depend on the language, so it is fixed
    // here; two tests change it on purpose.
    RemplacementLocalisation enFrancais{LangueInterface::fr};
    plateforme::TempsVirtuel temps;
    plateforme::GestionnaireFenetresSimule fenetres;
    // Les gestes des cartes dont l'essai ne regarde pas les boutons.
    QStringList gestes;
};

TEST_F(PanneauMontre, ChaqueCarteEnHautADroiteDuPremierEcran)
{
    EtatPilote etat;
    etat.definirVersion(u"2.1"_s);
    // The second point is long enough to wrap, which gives the check for cut texts something to
    // catch.
    etat.definirNotes(QStringList{u"Recherche plus rapide dans les pages"_s, u"Un point bien plus long qui doit passer "
                                                                             u"à la ligne sans être coupé"_s});
    const std::pair<Etape, const char *> etapes[] = {
        {Etape::recherche(), "recherche"},
        {Etape::trouvee(false, false), "trouvee"},
        {Etape::telechargement(), "telechargement"},
        {Etape::preparation(), "preparation"},
        {Etape::installation(), "installation"},
        {Etape::information(EtatPilote::Information::verificationEchouee()), "information"},
    };
    for (const auto &[etape, nom] : etapes) {
        // The step is set before the view is built, so each card is tested as a first display and
        // not as a replacement. The panel dies at the end of each turn, before the next step is
        // set.
        etat.definirEtape(etape);
        auto un = panneau(new VuePiloteMisesAJour(etat, gestesNotes(gestes), temps), true, &etat);
        verifierPlace(*un, nom);
        // The large cards share one width whatever they say; their height alone follows the
        // content.
        EXPECT_EQ(un->width(), CarteMiseAJour::largeur) << nom;
    }

    auto question = panneau(new VueQuestionMiseAJour([](ChoixMiseAJour) {}, temps), true, nullptr);
    verifierPlace(*question, "question");
    EXPECT_EQ(question->width(), CarteMiseAJour::largeur);

    EtatVersionPrete prete(InstallationAutomatique::Attente::texteRapideModifie, std::nullopt);
    auto versionPrete = panneau(new VueVersionPrete(
                                    u"2.1"_s, prete, [] {}, [] {}, temps),
                                true, &prete);
    verifierPlace(*versionPrete, "version prete");

    EtatMessageInstallation message;
    // Not clickable, unlike the panels above, but it still follows its state through `message`.
    auto installation = panneau(new VueMessageInstallation(message), false, &message);
    verifierPlace(*installation, "message");
    auto avis = panneau(new VueAvisMiseAJour(VueAvisMiseAJour::Avis::rechercheEnCours()), false, nullptr);
    verifierPlace(*avis, "avis");
    // La petite carte prend la largeur de son plus long texte, sur une ligne.
    EXPECT_LT(avis->width(), CarteMiseAJour::largeur);
}

TEST_F(PanneauMontre, LesNouveautesDefilentAuDelaDe150Points)
{
    EtatPilote etat;
    etat.definirVersion(u"2.1"_s);
    QStringList points;
    // Twelve points are more than 150 points of height can hold, so the list has to scroll.
    for (int i = 0; i < 12; ++i)
        points.append(u"Point numéro %1 de la liste des nouveautés"_s.arg(i));
    etat.definirNotes(points);
    etat.definirEtape(Etape::trouvee(false, false));
    auto un = panneau(new VuePiloteMisesAJour(etat, gestesNotes(gestes), temps), true, &etat);
    // Found by object name: renaming the widget in the view breaks this lookup.
    auto *liste = un->findChild<QWidget *>(u"liste"_s);
    ASSERT_NE(liste, nullptr);
    EXPECT_LE(liste->height(), 150);
    // The lower bound rules out a list that meets the limit merely by collapsing.
    EXPECT_GT(liste->height(), 50);
    EXPECT_LT(un->height(), ecranVisible().height());
}

TEST_F(PanneauMontre, LesBoutonsIgnorentLesClicsDeLeurPremiereSeconde)
{
    EtatPilote etat;
    etat.definirEtape(Etape::trouvee(false, false));
    QStringList faits;
    // Kept as a raw pointer to reach the cards; use it just while the panel that received it is
    // alive.
    auto *vue = new VuePiloteMisesAJour(etat, gestesNotes(faits), temps);
    auto un = panneau(vue, true, &etat);
    CarteMiseAJour *carte = vue->carteMontree();
    ASSERT_NE(carte, nullptr);
    // Clicked in this order, the buttons must note "ignorer", "plusTard" and "installer", so the
    // final comparison also checks that each one is wired to its own gesture.
    const QList<QAbstractButton *> boutons{carte->boutonTertiaire(), carte->boutonSecondaire(),
                                           carte->boutonPrincipal()};
    for (auto *bouton : boutons) {
        ASSERT_NE(bouton, nullptr);
        QTest::mouseClick(bouton, Qt::LeftButton);
    }
    // Clicks at 0 ms and at 999 ms are ignored; the next millisecond completes the second and the
    // same clicks count. The list stays empty until then, which also shows that early clicks are
    // dropped and not replayed later.
    temps.avancer(999ms);
    for (auto *bouton : boutons)
        QTest::mouseClick(bouton, Qt::LeftButton);
    EXPECT_TRUE(faits.isEmpty());
    temps.avancer(1ms);
    EXPECT_TRUE(carte->boutonsActifs());
    for (auto *bouton : boutons)
        QTest::mouseClick(bouton, Qt::LeftButton);
    EXPECT_EQ(faits, (QStringList{u"ignorer"_s, u"plusTard"_s, u"installer"_s}));
}

// Une carte qui ne fait que dire prend le clavier, montrée d'emblée ou après la recherche : Entrée, Entrée du pavé
// et Échap la ferment tout de suite. Une carte qui propose une action n'y répond jamais, même sa seconde passée.
TEST_F(PanneauMontre, SeuleUneCarteQuiNeFaitQueDireSeFermeAuClavier)
{
    using Information = EtatPilote::Information;
    // Three keys by two ways of reaching the card make six cases, each with a fresh state and
    // panel.
    for (const Qt::Key touche : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        for (const bool apresRecherche : {false, true}) {
            EtatPilote etat;
            etat.definirEtape(apresRecherche ? Etape::recherche() : Etape::information(Information::sansMiseAJour()));
            QStringList faits;
            auto *vue = new VuePiloteMisesAJour(etat, gestesNotes(faits), temps);
            auto un = panneau(vue, true, &etat);
            // Here the panel is already on screen when the card is replaced, so the new card has
            // to claim the keyboard by itself.
            if (apresRecherche)
                etat.definirEtape(Etape::information(Information::erreur()));
            // Activation and focus changes pass through events; they must be handled before the
            // focus is read.
            QCoreApplication::processEvents();
            CarteMiseAJour *carte = vue->carteMontree();
            ASSERT_NE(carte, nullptr);
            EXPECT_TRUE(un->isActiveWindow()) << touche;
            ASSERT_EQ(QApplication::focusWidget(), carte) << touche;
            QTest::keyClick(QApplication::focusWidget(), touche);
            // The clock has not moved since the card appeared: the keyboard doesn't wait for the
            // second that buttons impose on clicks.
            EXPECT_EQ(faits, QStringList{u"fermer"_s}) << touche << ' ' << apresRecherche;
        }
    }

    EtatPilote etat;
    etat.definirEtape(Etape::trouvee(false, false));
    QStringList faits;
    auto *vue = new VuePiloteMisesAJour(etat, gestesNotes(faits), temps);
    auto un = panneau(vue, true, &etat);
    // With the second over the buttons are active, so the delay can't be what explains the lack of
    // response.
    temps.avancer(1s);
    for (const Qt::Key touche : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        // Keys go to the card and to the window itself, so a shortcut placed on either would be
        // noticed.
        QTest::keyClick(vue->carteMontree(), touche);
        QTest::keyClick(un.get(), touche);
    }
    EXPECT_TRUE(faits.isEmpty());
}

TEST_F(PanneauMontre, UneAutreEtapeDonneUneCarteNeuveQuiAttendSaSeconde)
{
    EtatPilote etat;
    etat.definirEtape(Etape::installationDemandee());
    auto *vue = new VuePiloteMisesAJour(etat, gestesNotes(gestes), temps);
    auto un = panneau(vue, true, &etat);
    temps.avancer(1s);
    // A QPointer, because the step change may destroy this card; a raw pointer would then dangle.
    const QPointer<CarteMiseAJour> premiere = vue->carteMontree();
    ASSERT_TRUE(premiere && premiere->boutonsActifs());

    // Les mêmes éléments, mais une autre étape : une autre carte.
    etat.definirEtape(Etape::telechargement());
    CarteMiseAJour *seconde = vue->carteMontree();
    // If the old card is already gone, data() is null and the check still demands that a new card
    // exists.
    ASSERT_NE(seconde, premiere.data());
    // The new card starts its own second: a click aimed at the old one must not trigger a button
    // that has just taken its place.
    EXPECT_FALSE(seconde->boutonsActifs());

    // La même étape : la carte reste et se redessine en place, ses boutons gardent leur état.
    temps.avancer(1s);
    // Kept to compare identity: a redraw that rebuilt the button could swallow a click in
    // progress.
    QAbstractButton *annuler = seconde->boutonSecondaire();
    etat.definirAttendu(2'000'000);
    etat.definirRecu(1'000'000);
    EXPECT_EQ(vue->carteMontree(), seconde);
    EXPECT_EQ(seconde->boutonSecondaire(), annuler);
    EXPECT_TRUE(seconde->boutonsActifs());
    // 1,000,000 received out of 2,000,000 expected gives a bar at 0.5.
    EXPECT_EQ(seconde->modele().supplement, CarteMiseAJour::Supplement::barre(0.5));

    // Sans étape, plus de carte.
    etat.definirEtape(std::nullopt);
    EXPECT_EQ(vue->carteMontree(), nullptr);
}

TEST_F(PanneauMontre, DeuxBoutonsTropLargesSEmpilentAuBordDroit)
{
    // Builds a bare card outside any panel at its ideal size, so the arrangement of the buttons
    // depends on the length of their labels alone.
    const auto carte = [&](QString secondaire, QString principal) {
        CarteMiseAJour::Modele m;
        m.titre = u"Titre"_s;
        m.texte = u"Texte"_s;
        m.secondaire = CarteMiseAJour::Bouton{secondaire, [] {}};
        m.principal = CarteMiseAJour::Bouton{principal, [] {}};
        auto une = std::make_unique<CarteMiseAJour>([m] { return m; }, temps);
        une->resize(une->sizeHint());
        une->show();
        QCoreApplication::processEvents();
        return une;
    };
    auto courts = carte(u"Plus tard"_s, u"Installer"_s);
    // Short labels fit next to each other, so they stay in one row.
    EXPECT_FALSE(courts->boutonsEmpiles());
    // Sur une ligne, centrés l'un sur l'autre, le principal à droite.
    EXPECT_NEAR(courts->boutonSecondaire()->geometry().center().y(), courts->boutonPrincipal()->geometry().center().y(),
                1);
    EXPECT_LT(courts->boutonSecondaire()->x(), courts->boutonPrincipal()->x());

    // Chacun tient dans la colonne, pas les deux côte à côte.
    auto longs = carte(u"Non, demandez-moi chaque fois"_s, u"Oui, installez-les toutes seules"_s);
    EXPECT_TRUE(longs->boutonsEmpiles());
    // Both rectangles are brought into the card's coordinates, since the buttons may sit in
    // different containers and their own positions would not compare.
    const QRect s(longs->boutonSecondaire()->mapTo(longs.get(), QPoint()), longs->boutonSecondaire()->size());
    const QRect p(longs->boutonPrincipal()->mapTo(longs.get(), QPoint()), longs->boutonPrincipal()->size());
    // Stacked, the secondary button is on top and the principal one below, with their right edges
    // aligned.
    EXPECT_LT(s.bottom(), p.top());
    EXPECT_EQ(s.right(), p.right());
    // Jamais coupés : chacun à sa taille idéale.
    EXPECT_GE(s.width(), longs->boutonSecondaire()->sizeHint().width());
    EXPECT_GE(p.width(), longs->boutonPrincipal()->sizeHint().width());
    EXPECT_LE(p.right(), longs->width() - CarteMiseAJour::marge);
}

// Les deux boutons de la question sont ceux des cartes : dessinés de la même famille, de même hauteur, chacun avec
// ses marges autour du libellé, et le secondaire se voit sur la carte.
TEST_F(PanneauMontre, LaQuestionADeuxBoutonsDesCartes)
{
    auto question = panneau(new VueQuestionMiseAJour([](ChoixMiseAJour) {}, temps), true, nullptr);
    const CarteMiseAJour &carte = question->findChild<VueQuestionMiseAJour *>()->carte();
    // The cast gives null for a button of another class, so the two assertions below check that
    // both come from the same family.
    auto *secondaire = qobject_cast<BoutonArrondi *>(carte.boutonSecondaire());
    auto *principal = qobject_cast<BoutonArrondi *>(carte.boutonPrincipal());
    ASSERT_NE(secondaire, nullptr);
    ASSERT_NE(principal, nullptr);
    EXPECT_EQ(secondaire->height(), principal->height());
    // The button must be at least 28 points wider than its text, measured in its own font.
    EXPECT_GE(secondaire->width(), QFontMetrics(secondaire->font()).horizontalAdvance(secondaire->text()) + 28);
    // Waits out the inactive second so that the picture shows the buttons in their active state.
    temps.avancer(1s);
    QCoreApplication::processEvents();
    const QImage image = question->grab().toImage();
    // In panel coordinates, because the picture is taken from the panel and not from the button.
    const QRect cadre(secondaire->mapTo(question.get(), QPoint()), secondaire->size());
    // Le voile du bouton, pris au bord gauche, loin du libellé, diffère du fond de la carte juste à côté.
    const QColor voile = image.pixelColor(cadre.left() + 4, cadre.center().y());
    const QColor fond = image.pixelColor(cadre.left() - 4, cadre.center().y());
    // Lightness runs from 0 to 255; a gap above 8 keeps the button's background distinguishable
    // from the card.
    EXPECT_GT(std::abs(voile.lightness() - fond.lightness()), 8);
    const QString dossier = QDir::temp().filePath(u"pimlet-images"_s);
    QDir().mkpath(dossier);
    // Leaves the picture in the temporary folder for a look by eye; no expectation depends on the
    // save succeeding.
    image.save(dossier + u"/question-mises-a-jour.png"_s);
}

TEST_F(PanneauMontre, UneCarteSansBoutonNAPasDeRangee)
{
    // Un texte plus haut que l'image : la hauteur suit la colonne.
    CarteMiseAJour::Modele m;
    m.titre = u"Un titre assez long pour passer à la ligne dans la colonne de la carte"_s;
    m.texte = u"Un texte de plusieurs lignes, lui aussi, qui remplit la colonne de la carte bien au-delà de la "
              u"hauteur de la mascotte, pour que la rangée des boutons en change la hauteur."_s;
    // The lambda copies the model as it is now, so the button added to `m` afterwards appears in
    // the second card and not in this one.
    CarteMiseAJour sans([m] { return m; }, temps);
    // A button missing from the model gives a null pointer, so callers must test it before use.
    EXPECT_EQ(sans.boutonSecondaire(), nullptr);
    EXPECT_EQ(sans.boutonPrincipal(), nullptr);
    m.principal = CarteMiseAJour::Bouton{u"OK"_s, [] {}};
    CarteMiseAJour avecUn([m] { return m; }, temps);
    EXPECT_EQ(avecUn.boutonSecondaire(), nullptr);
    ASSERT_NE(avecUn.boutonPrincipal(), nullptr);
    // La rangée et son espace au-dessus ne comptent que quand un bouton est là.
    EXPECT_GE(avecUn.sizeHint().height() - sans.sizeHint().height(), avecUn.boutonPrincipal()->sizeHint().height() + 4);
}

TEST_F(PanneauMontre, IlGranditVersLaGaucheEtLeBasCoinHautDroitFixe)
{
    EtatVersionPrete etat(std::nullopt, ChoixMiseAJour::demander);
    auto un = panneau(new VueVersionPrete(
                          u"2.1"_s, etat, [] {}, [] {}, temps),
                      true, &etat);
    // The reference for the rest of the test: later sizes are compared with it and the top right
    // corner must not leave it.
    const QRect avant = un->geometry();

    // This reason has a sentence to show, which adds a line and makes the panel taller.
    etat.definirRaison(InstallationAutomatique::Attente::saisieEnCours);
    attendreLeTourSuivant();
    const QRect apres = un->geometry();
    EXPECT_GT(apres.height(), avant.height());
    // A window keeps its top left corner when simply resized; holding the right edge means moving
    // and resizing together.
    EXPECT_EQ(apres.topRight(), avant.topRight());
    // One change of state gives one resize, with no intermediate size.
    EXPECT_EQ(un->redimensionnements(), 1);
    verifierTextesEntiers(*un, "attente ajoutée");

    // Une raison sans phrase : plus de ligne d'attente, la taille d'avant revient.
    etat.definirRaison(InstallationAutomatique::Attente::fenetreOuverte);
    attendreLeTourSuivant();
    EXPECT_EQ(un->geometry(), avant);

    // Même taille : rien ne bouge.
    etat.definirChoix(ChoixMiseAJour::automatique);
    attendreLeTourSuivant();
    EXPECT_EQ(un->geometry().topRight(), avant.topRight());
    // The two are the growth and the return; the change of choice, which leaves the size alone,
    // adds none.
    EXPECT_EQ(un->redimensionnements(), 2);
}

TEST_F(PanneauMontre, UneAutreLangueLeRemesureMemeSansSignal)
{
    auto *vue = new VueAvisMiseAJour(VueAvisMiseAJour::Avis::rechercheEnCours());
    // No source of changes is given, so the new measurement can't come from a state signal and
    // must come from the change of language itself.
    auto un = panneau(vue, false, nullptr);
    const QRect avant = un->geometry();
    enFrancais.localisation().appliquer(LangueInterface::de);
    attendreLeTourSuivant();
    EXPECT_EQ(vue->carte().modele().titre, u"Suche läuft…"_s);
    EXPECT_EQ(un->size(), un->mesurer());
    // This small card is as wide as its longest text, so the German title changes its width, while
    // the right edge stays in place.
    EXPECT_NE(un->width(), avant.width());
    EXPECT_EQ(un->geometry().topRight(), avant.topRight());
}

TEST_F(PanneauMontre, UnPanneauCliquableOuNon)
{
    auto cliquable = panneau(new VueQuestionMiseAJour([](ChoixMiseAJour) {}, temps), true, nullptr);
    auto avis = panneau(new VueAvisMiseAJour(VueAvisMiseAJour::Avis::aJour(u"1.0"_s)), false, nullptr);
    // Both kinds stay on top, have no frame and are shown without activating; they differ in how
    // they take input.
    for (auto *un : {cliquable.get(), avis.get()}) {
        EXPECT_TRUE(un->testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_TRUE(un->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(un->windowFlags().testFlag(Qt::FramelessWindowHint));
    }
    EXPECT_FALSE(cliquable->windowFlags().testFlag(Qt::WindowTransparentForInput));
    // Lets clicks pass through to whatever lies beneath, so a mere notice doesn't block the user's
    // work.
    EXPECT_TRUE(avis->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(avis->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
}

TEST_F(PanneauMontre, MontreParUnTempsPuisFermeEtApres)
{
    int apres = 0;
    PanneauMiseAJour un(new VueAvisMiseAJour(VueAvisMiseAJour::Avis::aJour(u"1.0"_s)), false, nullptr, temps, fenetres);
    // No frame given, so the panel takes its default place; the duration is in seconds and the
    // callback is due once the panel has closed.
    un.montrer(std::nullopt, 6.0, [&] { ++apres; });
    temps.avancer(6s);
    EXPECT_TRUE(un.isVisible());
    // After the 6 s come 350 ms during which the panel is still visible: at 6.349 s it is there
    // and the callback has not run, at 6.350 s both have changed.
    temps.avancer(349ms);
    EXPECT_TRUE(un.isVisible());
    EXPECT_EQ(apres, 0);
    temps.avancer(1ms);
    EXPECT_FALSE(un.isVisible());
    EXPECT_EQ(apres, 1);
    // An hour later the count is still one, so the closing is not repeated.
    temps.avancer(1h);
    EXPECT_EQ(apres, 1);
}

TEST_F(PanneauMontre, ApresVientMemeQuandLePanneauALache)
{
    int apres = 0;
    auto un = std::make_unique<PanneauMiseAJour>(new VueAvisMiseAJour(VueAvisMiseAJour::Avis::aJour(u"1.0"_s)), false,
                                                 nullptr, temps, fenetres);
    un->montrer(std::nullopt, 6.0, [&] { ++apres; });
    // Destroys the panel while its closing is still pending. The callback must come all the same,
    // at 6 s + 350 ms, so it must not rely on the panel; here it touches nothing but `apres`.
    un.reset();
    temps.avancer(6350ms);
    EXPECT_EQ(apres, 1);
}

TEST_F(PanneauMontre, SansDureeIlResteSansMinuterie)
{
    PanneauMiseAJour un(new VueAvisMiseAJour(VueAvisMiseAJour::Avis::aJour(u"1.0"_s)), false, nullptr, temps, fenetres);
    un.montrer();
    temps.avancer(24h);
    EXPECT_TRUE(un.isVisible());
    // With no duration, nothing at all is scheduled, rather than a very distant closing.
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
}

TEST_F(PanneauMontre, DansUnCadreDonne)
{
    PanneauMiseAJour un(new VueAvisMiseAJour(VueAvisMiseAJour::Avis::aJour(u"1.0"_s)), false, nullptr, temps, fenetres);
    // Takes the panel's own size and whole coordinates, so the position is the one thing imposed
    // and toRect() rounds nothing.
    const QRectF cadre(40, 50, un.width(), un.height());
    un.montrer(cadre);
    EXPECT_EQ(un.geometry(), cadre.toRect());
}

TEST(PlacePanneau, DouzePointsSousLeHautEtDuBordDroit)
{
    // x = 0 + 1440 - 12 - 470 = 958 and y = 25 + 12 = 37, so an area that starts below a bar at
    // the top pushes the panel down.
    EXPECT_EQ(PanneauMiseAJour::cadrePour(QRectF(0, 25, 1440, 875), QSizeF(470, 200)), QRectF(958, 37, 470, 200));
    // The left edge of a second screen counts as well: 1440 + 1920 - 12 - 300 = 3048.
    EXPECT_EQ(PanneauMiseAJour::cadrePour(QRectF(1440, 0, 1920, 1080), QSizeF(300, 80)), QRectF(3048, 12, 300, 80));
    // Sans écran, nulle part.
    EXPECT_EQ(PanneauMiseAJour::cadrePour(std::nullopt, QSizeF(470, 200)), std::nullopt);
}

TEST_F(PanneauMontre, UneAutreLangueRefaitLaGrandeCarteEtSesBoutonsAttendentDeNouveau)
{
    int reponses = 0;
    auto *vue = new VueQuestionMiseAJour([&](ChoixMiseAJour) { ++reponses; }, temps);
    auto un = panneau(vue, true, nullptr);
    temps.avancer(1s);
    // Confirms that the buttons were active before the change, without which their later
    // inactivity would prove nothing.
    ASSERT_TRUE(vue->carte().boutonsActifs());
    const QRect avant = un->geometry();

    enFrancais.localisation().appliquer(LangueInterface::en);
    attendreLeTourSuivant();
    // The card is read again through vue->carte() at each step: the language change remakes it, so
    // a reference kept from before must not be used.
    EXPECT_EQ(vue->carte().modele().titre, u"Update Pimlet automatically?"_s);
    EXPECT_EQ(vue->carte().boutonPrincipal()->text(), u"Yes, Automatically"_s);
    EXPECT_FALSE(vue->carte().boutonsActifs());
    // The first click falls inside the new second and is ignored; the same click a second later
    // gives the single answer.
    QTest::mouseClick(vue->carte().boutonPrincipal(), Qt::LeftButton);
    EXPECT_EQ(reponses, 0);
    temps.avancer(1s);
    QTest::mouseClick(vue->carte().boutonPrincipal(), Qt::LeftButton);
    EXPECT_EQ(reponses, 1);
    EXPECT_EQ(un->geometry().topRight(), avant.topRight());
    EXPECT_EQ(un->size(), un->mesurer());
}
