// Les contrôles du kit dessinés hors écran, là où l'image ou la frappe montre la faute.

#include <gtest/gtest.h>

#include "Corvane/Reglages/Kit/BoutonMenu.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/ChampReglages.h"
#include "Corvane/Reglages/Kit/FocusPage.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Socle/CharteReglages.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <cmath>
#include <memory>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// mkpath also succeeds when the folder exists, so any test may be the first to call it.
QString dossierImagesKit()
{
    const QString dossier = QDir::temp().filePath(u"pimlet-images"_s);
    QDir().mkpath(dossier);
    return dossier;
}

// grab renders the widget even if it was not shown. The checks read the returned image; the saved
// file is only there to be looked at, and a later run overwrites it under the same name.
QImage imageDe(QWidget &vue, const QString &nom)
{
    QImage image = vue.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    image.save(dossierImagesKit() + u'/' + nom + u".png"_s);
    return image;
}

// Un parent qui compte les touches que ses enfants laissent passer.
class ParentTouches : public QWidget
{
public:
    int recues = 0;

protected:
    void keyPressEvent(QKeyEvent *evenement) override
    {
        // Only presses are counted, since key releases go to another handler: one Space that
        // reaches the parent adds 1, not 2.
        ++recues;
        evenement->accept();
    }
};

// Sends the events straight to the widget, so neither focus nor an active window is needed. Both
// halves matter, because a Qt button clicks on release, not on press.
void envoyerEspace(QWidget *cible)
{
    QKeyEvent appui(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_s);
    QApplication::sendEvent(cible, &appui);
    QKeyEvent relache(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, u" "_s);
    QApplication::sendEvent(cible, &relache);
}

// Le pixel au milieu de la piste, à gauche du bouton quand l'interrupteur est allumé.
QColor pisteAllumee(const QImage &image)
{
    return image.pixelColor(8, image.height() / 2);
}

// La couleur posée à 0,45 d'opacité sur le fond de l'image (son coin, hors du contrôle).
void attendreAttenuee(const QImage &image, QColor vue, QColor couleur)
{
    const QColor fond = image.pixelColor(0, 0);
    // Ordinary blending, channel by channel: a colour at 0.20 over a background at 0.94 gives 0.09
    // + 0.517 = 0.607. The 0.02 tolerance is about five levels out of 255.
    const auto canal = [](float c, float f) { return 0.45 * c + 0.55 * f; };
    EXPECT_NEAR(vue.redF(), canal(couleur.redF(), fond.redF()), 0.02);
    EXPECT_NEAR(vue.greenF(), canal(couleur.greenF(), fond.greenF()), 0.02);
    EXPECT_NEAR(vue.blueF(), canal(couleur.blueF(), fond.blueF()), 0.02);
    // Le fond n'est pas la couleur elle-même : l'écart se voit.
    EXPECT_GT(std::abs(fond.redF() - couleur.redF()) + std::abs(fond.blueF() - couleur.blueF()), 0.3);
}

} // namespace

TEST(BasculeKit, ActiveEspaceEtClicLInversent)
{
    ParentTouches parent;
    auto *bascule = new StyleBascule(u"Lancer à l'ouverture de session"_s, StyleBascule::Taille::normale, &parent);
    // No layout sizes the switch here, and the click positions below only make sense at its
    // natural size.
    bascule->resize(bascule->sizeHint());
    envoyerEspace(bascule);
    EXPECT_TRUE(bascule->isChecked());
    // Zero means the switch consumed the key instead of letting it rise to its parent.
    EXPECT_EQ(parent.recues, 0);
    QTest::mouseClick(bascule, Qt::LeftButton, {}, QPoint(20, 14));
    EXPECT_FALSE(bascule->isChecked());
    // Hors de la capsule, le coin ne clique pas.
    QTest::mouseClick(bascule, Qt::LeftButton, {}, QPoint(1, 1));
    // The switch was already off, so a corner that took the click would have turned it on.
    EXPECT_FALSE(bascule->isChecked());
}

TEST(BasculeKit, InactiveIgnoreClicEtEspaceEtSeDessineAttenuee)
{
    const CouleurCharte bascule = CharteReglages::bascule;
    ParentTouches parent;
    auto *active = new StyleBascule(u"Active"_s, StyleBascule::Taille::normale, &parent);
    auto *inactive = new StyleBascule(u"Inactive"_s, StyleBascule::Taille::normale, &parent);
    // Both are switched on at the same size, which leaves the enabled state as the only difference
    // between the two images.
    for (StyleBascule *b : {active, inactive}) {
        b->setChecked(true);
        b->resize(b->sizeHint());
    }
    inactive->setEnabled(false);

    envoyerEspace(inactive);
    QTest::mouseClick(inactive, Qt::LeftButton, {}, QPoint(20, 14));
    // Two ignored actions are needed to prove anything here only if neither works, since two
    // toggles would cancel out; the parent's count below confirms that the key was refused.
    EXPECT_TRUE(inactive->isChecked());
    // L'appui n'est pas traité : il passe au parent.
    EXPECT_EQ(parent.recues, 1);

    const QImage pleine = imageDe(*active, u"bascule-active"_s);
    const QImage attenuee = imageDe(*inactive, u"bascule-inactive"_s);
    const QColor attendue = bascule.pour(CharteReglages::apparence());
    EXPECT_EQ(pisteAllumee(pleine).rgb(), attendue.rgb());
    // Même couleur, à 0,45 d'opacité sur le fond.
    attendreAttenuee(attenuee, pisteAllumee(attenuee), attendue);
}

TEST(BasculeKit, SeLitCommeUneCaseACocherNommee)
{
    StyleBascule bascule(u"Lancer à l'ouverture de session"_s);
    bascule.setChecked(true);
    // Qt keeps ownership of this interface, so the test must not delete it.
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(&bascule);
    ASSERT_NE(interface, nullptr);
    EXPECT_EQ(interface->role(), QAccessible::CheckBox);
    EXPECT_EQ(interface->text(QAccessible::Name), u"Lancer à l'ouverture de session"_s);
    EXPECT_TRUE(interface->state().checked);
}

TEST(BoutonKit, InactifSeDessineAttenueEtNeCliquePas)
{
    BoutonReglages actif(u"Importer…"_s, BoutonReglages::Genre::bleu);
    BoutonReglages inactif(u"Importer…"_s, BoutonReglages::Genre::bleu);
    int clics = 0;
    // Counts the clicked signal rather than a state, because this button has nothing to toggle.
    QObject::connect(&inactif, &QAbstractButton::clicked, [&] { ++clics; });
    for (BoutonReglages *b : {&actif, &inactif})
        b->resize(b->sizeHint());
    inactif.setEnabled(false);
    QTest::mouseClick(&inactif, Qt::LeftButton);
    envoyerEspace(&inactif);
    EXPECT_EQ(clics, 0);
    const QImage pleine = imageDe(actif, u"bouton-bleu"_s);
    const QImage attenuee = imageDe(inactif, u"bouton-bleu-inactif"_s);
    // Le fond bleu à gauche du texte.
    const QPoint fond(8, pleine.height() / 2);
    // rgb() leaves opacity out, so only the three colour channels are compared.
    EXPECT_EQ(pleine.pixelColor(fond).rgb(), CharteReglages::velours2.couleur().rgb());
    attendreAttenuee(attenuee, attenuee.pixelColor(fond), CharteReglages::velours2.couleur());
}

TEST(BoutonKit, EntreeEtEspacePressentLeBouton)
{
    BoutonReglages bouton(u"Enregistrer"_s);
    int clics = 0;
    QObject::connect(&bouton, &QAbstractButton::clicked, [&] { ++clics; });
    QTest::keyClick(&bouton, Qt::Key_Return);
    envoyerEspace(&bouton);
    // One click is expected from each key, Return first and then Space.
    EXPECT_EQ(clics, 2);
}

// Gives each test a shown window with one menu button. The choices come from titres when the
// button asks for them, so a test changes the next menu by editing that list, and choisis records
// which actions ran.
class MenuKit : public testing::Test
{
protected:
    QWidget fenetre;
    QStringList titres{u"Chrome"_s, u"Safari"_s};
    QStringList choisis;
    BoutonMenu *bouton = new BoutonMenu(
        u"Ajouter"_s, BoutonReglages::Genre::simple, BoutonMenu::Icone::ajout, u"Aucune source"_s,
        [this] {
            // titre is captured by copy because the action runs after this loop has ended; titres
            // and choisis are reached through this.
            QList<BoutonMenu::Choix> choix;
            for (const QString &titre : titres)
                choix.append({titre, [this, titre] { choisis.append(titre); }});
            return choix;
        },
        &fenetre);

    void SetUp() override
    {
        auto *rangee = new QHBoxLayout(&fenetre);
        rangee->addWidget(bouton);
        // The window must be visible, since ouvrir opens nothing while it is hidden.
        fenetre.show();
    }

    // Marks disabled rows in the text, so one list comparison covers order, titles and enabled
    // state.
    QStringList lignes(QMenu *menu)
    {
        QStringList liste;
        for (const QAction *action : menu->actions())
            liste.append(action->text() + (action->isEnabled() ? u""_s : u" (inactive)"_s));
        return liste;
    }
};

TEST_F(MenuKit, ChaqueOuvertureRefaitLesChoix)
{
    // The test goes on while the menu is still open, so opening must not block: a menu run with
    // exec would hold the click here.
    QTest::mouseClick(bouton, Qt::LeftButton);
    QMenu *premier = bouton->menu();
    ASSERT_NE(premier, nullptr);
    EXPECT_TRUE(premier->isVisible());
    EXPECT_EQ(lignes(premier), (QStringList{u"Chrome"_s, u"Safari"_s}));
    imageDe(*premier, u"menu-premiere-ouverture"_s);
    // 4 points sous le bas du bouton, aligné sur son bord gauche.
    const QPoint coin = premier->pos();
    // The rectangle is the button inset by 3 points left, right and above, and 26 high, so its
    // lower edge is at y = 29. The result is mapped to the screen because the position of a menu
    // is in global coordinates.
    EXPECT_EQ(coin, bouton->mapToGlobal(BoutonMenu::pointOuverture(QRect(3, 3, bouton->width() - 6, 26))));
    premier->close();

    titres = {u"Firefox"_s, u"Chrome"_s, u"Chrome"_s};
    QTest::mouseClick(bouton, Qt::LeftButton);
    QMenu *second = bouton->menu();
    ASSERT_NE(second, nullptr);
    // A different object shows that the menu was rebuilt, not refilled.
    EXPECT_NE(second, premier);
    EXPECT_EQ(lignes(second), (QStringList{u"Firefox"_s, u"Chrome"_s, u"Chrome"_s}));
    imageDe(*second, u"menu-seconde-ouverture"_s);
    // Deux titres égaux, deux actions : chacune lance la sienne.
    second->actions().at(2)->trigger();
    second->actions().at(0)->trigger();
    // The order is that of the triggers, not of the menu: row 2 is the second Chrome, row 0 is
    // Firefox. Had both Chrome actions run, there would be three entries.
    EXPECT_EQ(choisis, (QStringList{u"Chrome"_s, u"Firefox"_s}));
    second->close();
}

TEST_F(MenuKit, SansChoixLaLigneVideEstInerte)
{
    titres.clear();
    bouton->ouvrir();
    ASSERT_NE(bouton->menu(), nullptr);
    // With no choices, the text given to the constructor becomes a single disabled row.
    EXPECT_EQ(lignes(bouton->menu()), QStringList{u"Aucune source (inactive)"_s});
    bouton->menu()->close();
}

TEST_F(MenuKit, HorsDeLEcranRienNeSOuvre)
{
    fenetre.hide();
    bouton->ouvrir();
    EXPECT_EQ(bouton->menu(), nullptr);
}

TEST(ChampKit, LeFocusDeLaPageChoisitLeChamp)
{
    QWidget fenetre;
    FocusPage focus;
    // The last argument is the field's own mark in the page's focus: 1 here, 2 for the next field.
    // The two must differ for definir to pick one.
    auto *nom = new ChampReglages(u"Nom"_s, QString(), u"Nom du raccourci"_s, false, Qt::ImhNone, focus, 1);
    auto *mot = new ChampReglages(u"Mot-clé"_s, u"rdv"_s, u"mot"_s, true, Qt::ImhNone, focus, 2);
    auto *rangee = new QHBoxLayout(&fenetre);
    rangee->addWidget(nom);
    rangee->addWidget(mot);
    fenetre.show();
    QApplication::setActiveWindow(&fenetre);
    // hasFocus stays false in an inactive window, so the test stops if activation fails. The
    // minute is an upper limit; the wait ends as soon as the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenetre, 60000));

    // Taken before definir, as the reference for the unfocused border.
    const QImage sansFocus = imageDe(*mot, u"champ-sans-focus"_s);
    focus.definir(2);
    EXPECT_TRUE(mot->ligne()->hasFocus());
    EXPECT_FALSE(nom->ligne()->hasFocus());
    const QImage avecFocus = imageDe(*mot, u"champ-focus"_s);
    // Le bord : 2 points velours2 au focus, 1 point de trait fin sinon.
    const QColor velours2 = CharteReglages::velours2.couleur();
    // Row y = 1 is the second from the top: a 2-point border reaches it, a 1-point border stops at
    // y = 0.
    EXPECT_EQ(avecFocus.pixelColor(mot->width() / 2, 1).rgb(), velours2.rgb());
    EXPECT_NE(sansFocus.pixelColor(mot->width() / 2, 1).rgb(), velours2.rgb());

    // Un clic dans l'autre champ y pose le repère de la page.
    QTest::mouseClick(nom->ligne(), Qt::LeftButton);
    // This is the reverse path: the widget gaining focus updates the page, where definir moved the
    // focus from the page to the widget.
    EXPECT_EQ(focus.valeur(), 1);
    EXPECT_TRUE(nom->ligne()->hasFocus());

    // La frappe passe par le champ ; Entrée annonce la validation.
    QStringList textes;
    int validations = 0;
    QObject::connect(nom, &ChampReglages::texteModifie, [&](const QString &t) { textes.append(t); });
    QObject::connect(nom, &ChampReglages::valide, [&] { ++validations; });
    QTest::keyClicks(nom->ligne(), u"ab"_s);
    QTest::keyClick(nom->ligne(), Qt::Key_Return);
    // Each key gives one signal with the full text so far, and Return adds none.
    EXPECT_EQ(textes, (QStringList{u"a"_s, u"ab"_s}));
    EXPECT_EQ(validations, 1);
    EXPECT_EQ(nom->ligne()->accessibleName(), u"Nom"_s);
}

// La page qui porte le focus disparaît avant ses champs (l'ordre où une fenêtre défait ses enfants) : le focus
// qui part ensuite ne la touche plus, et le champ se dessine sans elle.
TEST(ChampKit, UnePageDisparueAvantSesChampsNeSertPlus)
{
    QWidget fenetre;
    // Held by pointer so that the page can be destroyed in mid-test while its field is still
    // alive.
    auto focus = std::make_unique<FocusPage>();
    auto *champ = new ChampReglages(u"Nom"_s, QString(), u"Nom"_s, false, Qt::ImhNone, *focus, 1);
    // A plain field unknown to the page, only there to take the focus away.
    auto *autre = new QLineEdit;
    auto *rangee = new QHBoxLayout(&fenetre);
    rangee->addWidget(champ);
    rangee->addWidget(autre);
    fenetre.show();
    QApplication::setActiveWindow(&fenetre);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenetre, 60000));
    focus->definir(1);
    ASSERT_TRUE(champ->ligne()->hasFocus());

    // The field still has the focus at this point, so the next line makes it lose focus with no
    // page left to tell.
    focus.reset();
    autre->setFocus(Qt::OtherFocusReason);
    // Coming back also exercises gaining the focus without a page.
    champ->ligne()->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(champ->ligne()->hasFocus());
    const QImage image = champ->grab().toImage();
    // The line has the real focus, yet the border is not velours2: the highlight depends on the
    // page's mark, and that is gone.
    EXPECT_NE(image.pixelColor(champ->width() / 2, 1).rgb(), CharteReglages::velours2.couleur().rgb());
    fenetre.close();
}
