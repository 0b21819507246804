/*
 * Checks the alert card at three levels: the card alone, the modal window that asks a yes or no
 * question, and the sheet attached to a page. They share one rule, that buttons ignore clicks for
 * the first second, and virtual time lets the tests stand on either side of that limit without
 * waiting. Callbacks raise counters, so a test sees both what was answered and how many times. The
 * modal question blocks its caller, so its gestures have to be queued before it opens. The last
 * tests compare rendered images.
 */
#include "Corvane/Socle/AlerteMarque.h"
#include "Corvane/Socle/IconeProgramme.h"

#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/GestionnaireFenetresSimule.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace std::chrono_literals;
using Role = BoutonCarte::Role;
using Style = BoutonCarte::Style;

// L'action d'une carte et son annulation se donnent : une action sans geste ne se bâtit pas.
static_assert(!std::is_default_constructible_v<ActionAlerte>);
static_assert(!std::is_constructible_v<ActionAlerte, QString, bool>);

namespace {

// A destructive action comes first and leaves the main style to Cancel, while an ordinary action
// comes last and takes that style itself. Either way the main button ends the row. Without a title
// of its own, the cancel button takes the word of the current language.
TEST(BoutonsCarte, LOrdreEtLeStyleSuiventLeGenreDAction)
{
    const RemplacementLocalisation enAnglais(LangueInterface::en);
    EXPECT_EQ(boutonsCarte({u"Vider"_s, true, [] {}}, std::nullopt),
              (QList<BoutonCarte>{{Role::agir, Style::destructif, u"Vider"_s, false},
                                  {Role::annuler, Style::principal, u"Cancel"_s, false}}));
    EXPECT_EQ(boutonsCarte({u"Utiliser ⌃Space"_s, false, [] {}}, u"Garder ⌥Space"_s),
              (QList<BoutonCarte>{{Role::annuler, Style::standard, u"Garder ⌥Space"_s, false},
                                  {Role::agir, Style::principal, u"Utiliser ⌃Space"_s, true}}));
}

// attendu is optional because origineCentree returns nothing when it has no screen to centre on.
struct CasCentrage
{
    const char *nom;
    QPoint souris;
    std::optional<QPoint> attendu;
};

// GoogleTest finds this overload by argument type and prints the name of the case instead of its
// raw bytes.
void PrintTo(const CasCentrage &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class Centrage : public testing::TestWithParam<CasCentrage>
{};

TEST_P(Centrage, AuMilieuDeLaPartieVisibleDeLEcranSousLaSouris)
{
    // Deux écrans côte à côte ; le second a une barre de 27 points en haut et un dock de 49 en bas.
    const QList<EcranAlerte> ecrans{{QRect(0, 0, 1440, 900), QRect(0, 25, 1440, 875)},
                                    {QRect(1440, 0, 1921, 1080), QRect(1440, 27, 1921, 1004)}};
    // The third argument is the screen used when the mouse is on none of the listed ones, as in
    // the case at (-500, -500), which gets the same origin as the first screen.
    EXPECT_EQ(FenetreAlerte::origineCentree(GetParam().souris, ecrans, ecrans.front(), QSize(440, 177)),
              GetParam().attendu);
}

// First case: the visible part is 1440 by 875 from y = 25, so x = 720 − 220 = 500 and y = 25 +
// 437.5 − 88.5 = 374.
INSTANTIATE_TEST_SUITE_P(Cas, Centrage,
                         testing::Values(CasCentrage{"premier", QPoint(10, 10), QPoint(500, 374)},
                                         // 1440 + 960,5 − 220 = 2180,5 et 27 + 502 − 88,5 = 440,5 : loin de zéro.
                                         CasCentrage{"second", QPoint(2000, 500), QPoint(2181, 441)},
                                         CasCentrage{"horsEcranPrincipal", QPoint(-500, -500), QPoint(500, 374)}));

TEST(Centrage, SansEcranRienNeBouge)
{
    // With neither a screen in the list nor a fallback there is no position to give; the caller
    // gets an empty optional and not (0, 0).
    EXPECT_EQ(FenetreAlerte::origineCentree(QPoint(0, 0), {}, std::nullopt, QSize(440, 177)), std::nullopt);
}

// Une carte montrée hors écran, en temps virtuel.
class CarteMontree : public testing::Test
{
protected:
    // Shows a card whose two callbacks raise agi and annule. They capture the fixture and the card
    // uses its clock, so the card must go first, as it does when a test holds it in a local
    // variable.
    std::unique_ptr<CarteAlerte> carte(bool destructive, std::optional<QString> titreAnnuler = std::nullopt,
                                       QString titreAction = u"Vider la corbeille"_s)
    {
        auto une = std::make_unique<CarteAlerte>(
            u"Vider la corbeille ?"_s, u"Les éléments de la corbeille seront supprimés définitivement."_s,
            ActionAlerte{titreAction, destructive, [this] { ++agi; }}, [this] { ++annule; }, titreAnnuler, temps);
        une->show();
        return une;
    }

    // Fixes the language before a card is built; the expected labels and the width of the buttons
    // depend on it.
    RemplacementLocalisation enFrancais{LangueInterface::fr};
    plateforme::TempsVirtuel temps;
    int agi = 0;
    int annule = 0;
};

TEST_F(CarteMontree, LesBoutonsNeRepondentQuApresUneSeconde)
{
    auto une = carte(true);
    ASSERT_EQ(une->boutons().size(), 2);
    EXPECT_FALSE(une->boutonsActifs());
    QTest::mouseClick(une->boutonAgir(), Qt::LeftButton);
    QTest::mouseClick(une->boutonAnnuler(), Qt::LeftButton);
    // The limit is framed to the millisecond: still nothing at 999, active at 1000.
    temps.avancer(999ms);
    QTest::mouseClick(une->boutonAgir(), Qt::LeftButton);
    EXPECT_EQ(agi + annule, 0);
    temps.avancer(1ms);
    EXPECT_TRUE(une->boutonsActifs());
    QTest::mouseClick(une->boutonAgir(), Qt::LeftButton);
    QTest::mouseClick(une->boutonAnnuler(), Qt::LeftButton);
    // Exactly one for each button: the clicks made too early were dropped, not kept for later. The
    // second click still counts because the card leaves closing to its owner.
    EXPECT_EQ(agi, 1);
    EXPECT_EQ(annule, 1);
}

// Cancelling loses nothing, so these keys need no delay: virtual time does not move here and the
// three presses give three cancellations.
TEST_F(CarteMontree, EchapEtEntreeDUneCarteDestructiveAnnulentSansAttendre)
{
    auto une = carte(true);
    QTest::keyClick(une.get(), Qt::Key_Escape);
    QTest::keyClick(une.get(), Qt::Key_Return);
    QTest::keyClick(une.get(), Qt::Key_Enter);
    EXPECT_EQ(annule, 3);
    EXPECT_EQ(agi, 0);
}

TEST_F(CarteMontree, EntreeDUneCarteOrdinaireAgitUneFoisLesBoutonsActifs)
{
    auto une = carte(false);
    QTest::keyClick(une.get(), Qt::Key_Return);
    // The early press is lost. Only the one made after the delay acts, hence 1 and not 2 below.
    EXPECT_EQ(agi, 0);
    temps.avancer(1s);
    QTest::keyClick(une.get(), Qt::Key_Return);
    EXPECT_EQ(agi, 1);
    QTest::keyClick(une.get(), Qt::Key_Escape);
    EXPECT_EQ(annule, 1);
}

TEST_F(CarteMontree, LaDispositionDesDeuxGenresDeCarte)
{
    auto destructive = carte(true);
    temps.avancer(1s);
    // Rendue hors écran : le bouton rouge à gauche, Annuler à droite, au bord de fin, sur une ligne.
    const QImage image = destructive->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), CarteAlerte::largeur);
    EXPECT_FALSE(destructive->boutonsEmpiles());
    auto *rouge = destructive->boutonAgir();
    auto *annuler = destructive->boutonAnnuler();
    EXPECT_NE(qobject_cast<BoutonDestructif *>(rouge), nullptr);
    EXPECT_EQ(annuler->text(), u"Annuler"_s);
    // A button's own position is relative to its parent, so mapTo brings both frames into the
    // coordinates of the card, which are also those of the image.
    const QRect cadreRouge(rouge->mapTo(destructive.get(), QPoint()), rouge->size());
    const QRect cadreAnnuler(annuler->mapTo(destructive.get(), QPoint()), annuler->size());
    EXPECT_LT(cadreRouge.right(), cadreAnnuler.left());
    EXPECT_EQ(cadreRouge.center().y(), cadreAnnuler.center().y());
    // QRect::right() is the last column inside the rectangle, left + width − 1, hence the − 1.
    EXPECT_EQ(cadreAnnuler.right(), CarteAlerte::largeur - CarteAlerte::marge - 1);
    // Le libellé rouge se voit sur l'image.
    const QColor pixel = image.pixelColor(cadreRouge.center());
    // A margin and not an exact colour, because the centre of the button may fall on a letter or
    // on the background behind it.
    EXPECT_GT(pixel.red(), pixel.green() + 40) << pixel.name().toStdString();

    auto ordinaire = carte(false);
    EXPECT_EQ(ordinaire->boutons().front(), ordinaire->boutonAnnuler());
    // The cast gives null for a button of another class, so this one line checks both the style
    // and the last place.
    EXPECT_EQ(qobject_cast<BoutonPrincipal *>(ordinaire->boutonAgir()), ordinaire->boutons().back());
}

// Two labels too wide to share a row are stacked in the order of the list, with the first on top.
// Their right edges are aligned, which is why x + width is compared and not x.
TEST_F(CarteMontree, DesLibellesTropLongsSEmpilentAuBordDeFin)
{
    auto une = carte(false, u"Garder l'ancien raccourci d'ouverture tel quel"_s,
                     u"Utiliser le raccourci de remplacement proposé"_s);
    EXPECT_TRUE(une->boutonsEmpiles());
    const auto *premier = une->boutons()[0];
    const auto *second = une->boutons()[1];
    EXPECT_LT(premier->mapTo(une.get(), QPoint()).y(), second->mapTo(une.get(), QPoint()).y());
    EXPECT_EQ(premier->mapTo(une.get(), QPoint()).x() + premier->width(),
              second->mapTo(une.get(), QPoint()).x() + second->width());
    // Le titre et le texte passent à la ligne au lieu d'être coupés.
    EXPECT_LE(une->findChild<QLabel *>(u"texte"_s)->width(), CarteAlerte::largeur);
}

TEST_F(CarteMontree, UneAutreLangueRefaitLaCarteEtRemetLAttente)
{
    auto une = carte(true);
    temps.avancer(1s);
    ASSERT_TRUE(une->boutonsActifs());
    // Applied while the card is on screen. The buttons are asked for again afterwards, because
    // pointers taken before the change might no longer be those of the card.
    enFrancais.localisation().appliquer(LangueInterface::de);
    EXPECT_EQ(une->boutonAnnuler()->text(), u"Abbrechen"_s);
    // The labels have just changed under the user's hand, so the delay starts over and takes one
    // more full second.
    EXPECT_FALSE(une->boutonsActifs());
    temps.avancer(1s);
    EXPECT_TRUE(une->boutonsActifs());
}

// With a fallback shortcut the action button offers it; without one, the same button leads to
// changing the shortcut. The counters outlive both cards, so the totals at the end cover the two
// together.
TEST_F(CarteMontree, LAvisDUneToucheDOuverturePartagee)
{
    const Raccourci optionEspace = Raccourci::parDefaut();
    Raccourci controleEspace = optionEspace;
    controleEspace.modificateurs = Raccourci::Modificateurs::controle;
    int repli = 0;
    int changer = 0;
    int garder = 0;
    // carte returns a bare pointer; the unique_ptr takes charge of deleting it.
    std::unique_ptr<CarteAlerte> avecRepli(FenetreAlerte::carte(
        AideRaccourciPartage{optionEspace, controleEspace}, [&] { ++repli; }, [&] { ++changer; }, [&] { ++garder; },
        temps));
    EXPECT_EQ(avecRepli->titre(), u"Alt+Espace est partagé avec une autre fonction de cet ordinateur"_s);
    EXPECT_EQ(avecRepli->boutonAgir()->text(), u"Utiliser Ctrl+Espace"_s);
    EXPECT_EQ(avecRepli->boutonAnnuler()->text(), u"Garder Alt+Espace"_s);
    EXPECT_EQ(avecRepli->boutons().back(), avecRepli->boutonAgir());
    avecRepli->show();
    temps.avancer(1s);
    QTest::mouseClick(avecRepli->boutonAgir(), Qt::LeftButton);
    QTest::mouseClick(avecRepli->boutonAnnuler(), Qt::LeftButton);
    EXPECT_EQ(repli, 1);
    EXPECT_EQ(garder, 1);

    std::unique_ptr<CarteAlerte> sansRepli(FenetreAlerte::carte(
        AideRaccourciPartage{optionEspace, std::nullopt}, [&] { ++repli; }, [&] { ++changer; }, [&] { ++garder; },
        temps));
    EXPECT_EQ(sansRepli->boutonAgir()->text(), u"Changer le raccourci"_s);
    sansRepli->show();
    temps.avancer(1s);
    QTest::mouseClick(sansRepli->boutonAgir(), Qt::LeftButton);
    // The total is 1 over both cards, so the first card did not call this one either.
    EXPECT_EQ(changer, 1);
    EXPECT_EQ(repli, 1);
}

// La confirmation modale, pilotée depuis sa propre boucle comme le ferait l'utilisateur.
class Confirmation : public testing::Test
{
protected:
    // Finds the open panel among the application's windows, since confirmer keeps it to itself.
    // Hidden panels are skipped, and null means that none is on screen.
    static FenetreAlerte *panneau()
    {
        for (auto *fenetre : QApplication::topLevelWidgets()) {
            if (auto *alerte = qobject_cast<FenetreAlerte *>(fenetre); alerte && alerte->isVisible())
                return alerte;
        }
        return nullptr;
    }
    // Les gestes se font une fois la boucle modale lancée.
    bool confirmer(std::function<void(FenetreAlerte &)> gestes)
    {
        // Queued before the blocking call: a timer of 0 ms fires once an event loop runs, and here
        // that is the loop of the modal window. Gestures called directly would come before the
        // panel exists.
        QTimer::singleShot(0, [gestes = std::move(gestes)] {
            auto *alerte = panneau();
            ASSERT_NE(alerte, nullptr);
            gestes(*alerte);
        });
        return FenetreAlerte::confirmer(question, temps, fenetres);
    }
    // Sends the key straight to the card, whatever widget has the focus, and can mark it as an
    // automatic repeat, which QTest::keyClick does not offer.
    static void touche(FenetreAlerte &alerte, int code, bool repetee = false)
    {
        QKeyEvent pression(QEvent::KeyPress, code, Qt::NoModifier, QString(), repetee);
        QApplication::sendEvent(alerte.carte(), &pression);
    }

    RemplacementLocalisation enFrancais{LangueInterface::fr};
    plateforme::TempsVirtuel temps;
    plateforme::GestionnaireFenetresSimule fenetres;
    // The namespace is needed: inside this fixture, plain Confirmation means the fixture itself.
    const corvane::Confirmation question{u"Éteindre l'ordinateur ?"_s, u"Les applications ouvertes vont se fermer."_s,
                                         u"Éteindre"_s};
};

TEST_F(Confirmation, SeulUnClicSurLeBoutonQuiAgitRepondOui)
{
    // Proves that the gestures ran; the expectations inside the lambda would count for nothing if
    // it were not called.
    bool vu = false;
    EXPECT_TRUE(confirmer([&](FenetreAlerte &alerte) {
        vu = true;
        EXPECT_TRUE(FenetreAlerte::ouverte());
        EXPECT_EQ(alerte.windowTitle(), u"Éteindre l'ordinateur ?"_s);
        EXPECT_EQ(alerte.carte()->boutonAgir()->text(), u"Éteindre"_s);
        // Pendant la première seconde, le clic ne fait rien ; les autres touches sont avalées.
        QTest::mouseClick(alerte.carte()->boutonAgir(), Qt::LeftButton);
        touche(alerte, Qt::Key_A);
        touche(alerte, Qt::Key_Space);
        // A repeated Return, as when the key is still held from an earlier window. If it
        // cancelled, the loop would end there and the answer would be no instead of the yes
        // expected.
        touche(alerte, Qt::Key_Return, true);
        temps.avancer(1s);
        QTest::mouseClick(alerte.carte()->boutonAgir(), Qt::LeftButton);
    }));
    EXPECT_TRUE(vu);
    EXPECT_FALSE(FenetreAlerte::ouverte());
    EXPECT_EQ(panneau(), nullptr);
}

// WithParamInterface adds the parameter to a fixture that is already a test class; TestWithParam
// would bring in testing::Test a second time.
class ToucheQuiAnnule : public Confirmation, public testing::WithParamInterface<int>
{};

TEST_P(ToucheQuiAnnule, LeClavierNeConfirmeJamais)
{
    EXPECT_FALSE(confirmer([&](FenetreAlerte &alerte) {
        // The delay is over before the key is sent, so the refusal is due to the key and not to
        // buttons still asleep.
        temps.avancer(1s);
        touche(alerte, GetParam());
    }));
}

INSTANTIATE_TEST_SUITE_P(Cas, ToucheQuiAnnule, testing::Values(Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape));

TEST_F(Confirmation, AnnulerRepondNonEtUneSecondeQuestionEstRefusee)
{
    // Starts at true so that the false expected at the end can only come from the second call.
    // That call has to return at once: the gestures that close the first panel come after it.
    bool seconde = true;
    EXPECT_FALSE(confirmer([&](FenetreAlerte &alerte) {
        // Une autre confirmation pendant que celle-ci est ouverte : non, sans second panneau.
        seconde = FenetreAlerte::confirmer(question, temps, fenetres);
        temps.avancer(1s);
        QTest::mouseClick(alerte.carte()->boutonAnnuler(), Qt::LeftButton);
    }));
    EXPECT_FALSE(seconde);
}

TEST_F(Confirmation, LePanneauEstCentreSurLEcran)
{
    confirmer([&](FenetreAlerte &alerte) {
        const QRect visible = alerte.screen()->availableGeometry();
        // One point of tolerance, because halves are rounded when the sizes of the screen and the
        // panel do not have the same parity.
        EXPECT_LE(std::abs(alerte.geometry().center().x() - visible.center().x()), 1);
        EXPECT_LE(std::abs(alerte.geometry().center().y() - visible.center().y()), 1);
        // Ends the modal loop; without an answer confirmer would not return.
        touche(alerte, Qt::Key_Escape);
    });
}

// Une page qui demande une confirmation en feuille.
class Feuille : public testing::Test
{
protected:
    // The members are built first, so the sheet is attached to a page that is still hidden, and
    // the page is shown afterwards.
    Feuille() { page.show(); }

    RemplacementLocalisation enFrancais{LangueInterface::fr};
    plateforme::TempsVirtuel temps;
    plateforme::GestionnaireFenetresSimule fenetres;
    QWidget page;
    int supprimes = 0;
    // Has to stay below page, temps and fenetres: members are built in the order of declaration,
    // and this one receives all three.
    FeuilleAlerte *feuille = confirmationMarque(&page, u"Supprimer l'espace « Travail » ?"_s,
                                                ActionAlerte{u"Supprimer"_s, true, [this] { ++supprimes; }},
                                                u"Cette action est définitive."_s, temps, fenetres);
};

TEST_F(Feuille, LaCarteGardeLesTextesDuMomentOuElleAEteDemandee)
{
    QList<bool> annonces;
    // Connected before the first presentation so that the list starts with it. Setting presentee
    // and then acting must give exactly true and then false.
    QObject::connect(feuille, &FeuilleAlerte::presenteeChangee, [&](bool oui) { annonces.append(oui); });
    feuille->definirPresentee(true);
    ASSERT_TRUE(feuille->montree().has_value());
    const auto id = feuille->montree()->id;
    EXPECT_FALSE(id.isNull());
    // Changed while the card is up. The card and montree keep the copy made when it was asked for,
    // so the question cannot change between reading and clicking; the new title appears on the
    // next presentation.
    feuille->titre = u"Autre titre"_s;
    ASSERT_NE(feuille->carte(), nullptr);
    EXPECT_EQ(feuille->carte()->titre(), u"Supprimer l'espace « Travail » ?"_s);
    EXPECT_EQ(feuille->montree()->titre, u"Supprimer l'espace « Travail » ?"_s);

    temps.avancer(1s);
    QTest::mouseClick(feuille->carte()->boutonAgir(), Qt::LeftButton);
    EXPECT_EQ(supprimes, 1);
    EXPECT_FALSE(feuille->montree().has_value());
    EXPECT_FALSE(feuille->presentee());
    EXPECT_EQ(annonces, (QList<bool>{true, false}));

    // Redemandée : une nouvelle carte, avec les textes de maintenant.
    feuille->definirPresentee(true);
    // A new id tells this presentation from the previous one, even on the same sheet.
    EXPECT_NE(feuille->montree()->id, id);
    EXPECT_EQ(feuille->montree()->titre, u"Autre titre"_s);
}

// Three ways out without acting: the cancel button, closing the dialog, and the page withdrawing
// the card itself. Each one leaves presentee at false, and the deletion counter stays at 0 to the
// end.
TEST_F(Feuille, AnnulerOuFermerRemetPresenteeAFaux)
{
    feuille->definirPresentee(true);
    temps.avancer(1s);
    QTest::mouseClick(feuille->carte()->boutonAnnuler(), Qt::LeftButton);
    EXPECT_FALSE(feuille->presentee());
    EXPECT_EQ(supprimes, 0);

    feuille->definirPresentee(true);
    ASSERT_NE(feuille->carte(), nullptr);
    // The card is a widget inside the dialog; window() goes up to the dialog, so close() acts as
    // closing it from its frame would.
    auto *dialogue = feuille->carte()->window();
    dialogue->close();
    EXPECT_FALSE(feuille->presentee());
    EXPECT_FALSE(feuille->montree().has_value());

    // La page retire elle-même la carte.
    feuille->definirPresentee(true);
    feuille->definirPresentee(false);
    EXPECT_EQ(feuille->carte(), nullptr);
    EXPECT_EQ(supprimes, 0);
}

} // namespace

// La carte d'une confirmation montre l'icône du programme, jamais l'image d'une question du style des widgets.
TEST(CarteAlerte, LImageEstLIconeDuProgramme)
{
    RemplacementLocalisation francais(LangueInterface::fr);
    plateforme::TempsVirtuel temps;
    plateforme::GestionnaireFenetresSimule fenetres;
    FenetreAlerte fenetre(FenetreAlerte::carte(
                              corvane::Confirmation{u"Éteindre le Mac ?"_s,
                                                    u"Les applications ouvertes vont se fermer."_s, u"Éteindre"_s},
                              [](bool) {}, temps),
                          fenetres);
    fenetre.show();
    QApplication::processEvents();
    const QImage image = fenetre.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The image is left in the temporary directory to be looked at by eye; nothing below reads it
    // back.
    const QString dossier = QDir::temp().filePath(u"pimlet-images"_s);
    QDir().mkpath(dossier);
    image.save(dossier + u"/carte-alerte.png"_s);

    // Le coin de l'image sur la carte : le bleu du fond de l'icône, la barre blanche en son milieu.
    const auto *etiquette = [&]() -> const QLabel * {
        // Takes the first label that has an image; the labels that hold text have a null pixmap
        // and are passed over.
        for (const QLabel *l : fenetre.findChildren<QLabel *>()) {
            if (!l->pixmap().isNull())
                return l;
        }
        return nullptr;
    }();
    ASSERT_NE(etiquette, nullptr);
    const QImage attendue = IconeProgramme::dessiner(CarteAlerte::hauteurImage);
    // Brought to the size of the expected drawing, since a screen with a scale factor gives a
    // larger pixmap and the points below would then fall elsewhere.
    const QImage montree = etiquette->pixmap()
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32)
                               .scaled(attendue.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (const QPoint point : {QPoint(42, 14), QPoint(42, 70), QPoint(60, 42), QPoint(14, 42)}) {
        const QColor a = attendue.pixelColor(point);
        const QColor m = montree.pixelColor(point);
        // The differences of the three channels are added up and may reach 24, which leaves room
        // for the smoothing done by the resize.
        EXPECT_LE(std::abs(a.red() - m.red()) + std::abs(a.green() - m.green()) + std::abs(a.blue() - m.blue()), 24)
            << point.x() << "," << point.y();
    }
    // Et à l'écran, dans la carte : du bleu de l'icône en haut à gauche.
    const QPoint dansLaCarte = etiquette->mapTo(&fenetre, QPoint(42, 14));
    const QColor vue = image.pixelColor(dansLaCarte);
    EXPECT_GT(vue.blue(), vue.red() + 80) << vue.name().toStdString();
}

// Un avis ouvert (« Impossible d'ouvrir… ») quand la langue change : il reste à l'écran, traduit, de la taille et de
// l'image d'un avis ouvert dans cette langue. Refait alors qu'il est montré, son contenu neuf n'est pas encore
// visible : mesuré tel quel, l'avis prendrait une hauteur nulle, et Qt cache une fenêtre sans hauteur.
TEST(AvisOuvert, UneAutreLangueLeTraduitSansLeFermer)
{
    RemplacementLocalisation enFrancais(LangueInterface::fr);
    plateforme::TempsVirtuel temps;
    plateforme::GestionnaireFenetresSimule fenetres;
    // A function and not two ready strings: calling it again after a change of language gives the
    // title and the text in the new one.
    const auto rediger = [] {
        return std::pair(Localisation::texte(u"Impossible d'ouvrir « %1 »").arg(u"Zorglub"_s),
                         Localisation::texte(u"Le bureau n'a pas pu l'ouvrir ; la raison est au journal."));
    };
    FenetreAlerte ouverte(FenetreAlerte::avis(
                              rediger, [] {}, temps),
                          fenetres);
    ouverte.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&ouverte));
    ASSERT_GT(ouverte.height(), 0);
    // The same window goes through two changes in a row, so a refresh that worked only the first
    // time would be caught.
    for (const LangueInterface langue : {LangueInterface::de, LangueInterface::en}) {
        SCOPED_TRACE(code(langue).toStdString());
        enFrancais.localisation().appliquer(langue);
        QCoreApplication::processEvents();
        ASSERT_NE(ouverte.windowHandle(), nullptr);
        EXPECT_TRUE(ouverte.windowHandle()->isVisible());
        // A notice opened directly in the new language serves as the reference, which avoids
        // writing sizes or translations into the test.
        FenetreAlerte neuve(FenetreAlerte::avis(
                                rediger, [] {}, temps),
                            fenetres);
        neuve.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&neuve));
        EXPECT_EQ(ouverte.carte()->titre(), neuve.carte()->titre());
        EXPECT_EQ(ouverte.windowTitle(), neuve.carte()->titre());
        EXPECT_EQ(ouverte.size(), neuve.size());
        // Compared pixel for pixel, so a leftover of the old text or a layout that was not redone
        // shows even when the sizes agree.
        EXPECT_EQ(ouverte.grab().toImage(), neuve.grab().toImage());
    }
}
