// Les règles des contrôles du kit des réglages, sans rien afficher.

#include <gtest/gtest.h>

#include "Corvane/Reglages/Kit/BoutonMenu.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/EtiquetteChamp.h"
#include "Corvane/Reglages/Kit/FocusPage.h"
#include "Corvane/Reglages/Kit/MotEnPuce.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/Kit/ToucheLin.h"

#include <QSignalSpy>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

using Genre = BoutonReglages::Genre;
using Taille = StyleBascule::Taille;

// Two absent colours are equal, and an absent one never equals a present one. When both exist, the
// light and dark values must both match, so a difference seen in just one appearance is still
// caught.
bool memeCouleur(const std::optional<CouleurCharte> &a, const std::optional<CouleurCharte> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    // The test on a comes first so that neither optional is dereferenced when both are empty.
    return !a || (a->clair() == b->clair() && a->sombre() == b->sombre());
}

} // namespace

TEST(ModeleBascule, MesuresDesDeuxTailles)
{
    const auto normale = StyleBascule::mesures(Taille::normale);
    const auto petite = StyleBascule::mesures(Taille::petite);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ((std::array{normale.largeur, normale.hauteur, normale.bouton}), (std::array{38.0, 22.0, 18.0}));
    EXPECT_EQ((std::array{petite.largeur, petite.hauteur, petite.bouton}), (std::array{30.0, 18.0, 14.0}));
    // Le bouton et ses 2 points de marge font la hauteur de la piste ; il va d'un bout à l'autre.
    for (const Taille taille : {Taille::normale, Taille::petite}) {
        const auto m = StyleBascule::mesures(taille);
        // 18 + 4 = 22 for the normal size, 14 + 4 = 18 for the small one.
        EXPECT_EQ(m.bouton + 4, m.hauteur);
        EXPECT_EQ(StyleBascule::Interrupteur::gaucheBouton(taille, 0), 2);
        // At position 1 the left edge is what remains after the knob and its margin: 38 - 18 - 2 =
        // 18 for the normal size, 30 - 14 - 2 = 14 for the small one.
        EXPECT_EQ(StyleBascule::Interrupteur::gaucheBouton(taille, 1) + m.bouton + 2, m.largeur);
    }
}

TEST(ModeleBascule, InactifNeBasculePasEtLaissePasserLAppui)
{
    // The first value is the on state, the second whether the switch is active.
    StyleBascule::Interrupteur actif{false, true};
    EXPECT_TRUE(actif.basculer());
    EXPECT_TRUE(actif.allume);
    EXPECT_TRUE(actif.basculer());
    EXPECT_FALSE(actif.allume);

    StyleBascule::Interrupteur inactif{true, false};
    // The result tells whether the press was used; false comes with an unchanged state, so a
    // caller can let the press through.
    EXPECT_FALSE(inactif.basculer());
    EXPECT_TRUE(inactif.allume);
}

TEST(ModeleBoutonReglages, AspectDesCinqGenres)
{
    using C = CharteReglages;
    const auto simple = BoutonReglages::aspect(Genre::simple);
    EXPECT_TRUE(memeCouleur(simple.texte, C::texte1));
    EXPECT_TRUE(memeCouleur(simple.fond, C::champ));
    EXPECT_TRUE(memeCouleur(simple.ombre, C::ombreBouton));
    EXPECT_EQ(simple.flouOmbre, 0.5);
    EXPECT_TRUE(memeCouleur(simple.bord, C::champTrait));

    const auto dore = BoutonReglages::aspect(Genre::or_);
    EXPECT_TRUE(memeCouleur(dore.texte, C::nuit));
    EXPECT_TRUE(memeCouleur(dore.fond, C::laitonClair));
    // The gold button carries a second background colour, checked apart from the first.
    EXPECT_TRUE(memeCouleur(dore.fondBas, C::laiton));
    EXPECT_TRUE(memeCouleur(dore.ombre, C::ombreBoutonOr));
    EXPECT_TRUE(memeCouleur(dore.bord, C::bordBoutonOr));
    EXPECT_EQ(dore.poids, QFont::DemiBold);

    const auto bleu = BoutonReglages::aspect(Genre::bleu);
    EXPECT_EQ(bleu.texte.clair().couleur(), QColor(Qt::white));
    EXPECT_TRUE(memeCouleur(bleu.fond, C::velours2));
    // An empty optional stands for a part that is not there, as opposed to a transparent colour.
    EXPECT_FALSE(bleu.ombre.has_value());
    EXPECT_TRUE(memeCouleur(bleu.bord, C::bordBoutonBleu));

    // Le rouge n'a ni fond ni bord, et 4 points de marge au lieu de 12.
    const auto rouge = BoutonReglages::aspect(Genre::rouge);
    EXPECT_TRUE(memeCouleur(rouge.texte, C::rouge));
    EXPECT_FALSE(rouge.fond.has_value());
    EXPECT_FALSE(rouge.bord.has_value());
    EXPECT_FALSE(rouge.ombre.has_value());
    EXPECT_EQ(rouge.margeHorizontale, 4);

    const auto surNuit = BoutonReglages::aspect(Genre::surNuit);
    EXPECT_TRUE(memeCouleur(surNuit.fond, C::fondSurNuit));
    EXPECT_TRUE(memeCouleur(surNuit.bord, C::bordSurNuit));

    // Red is left out because its margin is 4; gold skips the weight check below because it is
    // DemiBold.
    for (const Genre genre : {Genre::simple, Genre::or_, Genre::bleu, Genre::surNuit}) {
        EXPECT_EQ(BoutonReglages::aspect(genre).margeHorizontale, 12);
        if (genre != Genre::or_) {
            EXPECT_EQ(BoutonReglages::aspect(genre).poids, QFont::Medium);
        }
    }
}

TEST(ModeleBoutonMenu, LignesDuMenu)
{
    using Element = BoutonMenu::Element;
    // The titles alone matter here; the second member of each choice stays empty.
    const QList<BoutonMenu::Choix> deux{{u"Chrome"_s, {}}, {u"Chrome"_s, {}}, {u"Safari"_s, {}}};
    // Dans l'ordre donné ; deux titres égaux restent deux lignes, chacune son choix.
    EXPECT_EQ(BoutonMenu::elements(deux, u"Rien"_s),
              (QList<Element>{{u"Chrome"_s, true, 0}, {u"Chrome"_s, true, 1}, {u"Safari"_s, true, 2}}));
    // The placeholder line is disabled and has no index, so it cannot be taken for a choice; an
    // index of 0 would point into an empty list.
    EXPECT_EQ(BoutonMenu::elements({}, u"Aucune application"_s),
              (QList<Element>{{u"Aucune application"_s, false, std::nullopt}}));
    // With neither choices nor placeholder, the menu has no line at all.
    EXPECT_TRUE(BoutonMenu::elements({}, std::nullopt).isEmpty());
}

TEST(ModeleBoutonMenu, LeMenuSOuvreQuatrePointsSousLeBouton)
{
    // 20 + 26 + 4 = 50, aligned on the left edge. QRect::bottom() would give 45, one less than top
    // plus height, and the menu would sit a pixel too high.
    EXPECT_EQ(BoutonMenu::pointOuverture(QRect(10, 20, 80, 26)), QPoint(10, 50));
    EXPECT_EQ(BoutonMenu::pointOuverture(QRect(0, 0, 1, 1)), QPoint(0, 5));
}

TEST(ModeleEtiquetteChamp, UneLigneQuandToutTient)
{
    // 80 + 10 + 100 = 190, which fits in 200; one point under 190 is enough to split the line.
    EXPECT_TRUE(EtiquetteChamp::surUneLigne(200, 80, 100));
    // Juste : le nom, 10 points, la consigne.
    EXPECT_TRUE(EtiquetteChamp::surUneLigne(190, 80, 100));
    EXPECT_FALSE(EtiquetteChamp::surUneLigne(189, 80, 100));
    // Without a hint there is nothing to move below, so the answer stays true even when the name
    // is wider than the space.
    EXPECT_TRUE(EtiquetteChamp::surUneLigne(10, 80, std::nullopt));
}

TEST(ModeleFocusPage, UnSeulRepereEtRienQuandRienNEstPose)
{
    FocusPage focus;
    QSignalSpy annonces(&focus, &FocusPage::change);
    // Nothing is set yet, and this must not be confused with the field at index 0.
    EXPECT_FALSE(focus.enFocus(0));
    focus.definir(2);
    EXPECT_TRUE(focus.enFocus(2));
    EXPECT_FALSE(focus.enFocus(1));
    focus.definir(2);
    // Setting the same field again announces nothing: two calls, one signal.
    EXPECT_EQ(annonces.size(), 1);
    focus.definir(std::nullopt);
    EXPECT_FALSE(focus.enFocus(2));
    // Clearing counts as a change, so it brings the second signal.
    EXPECT_EQ(annonces.size(), 2);
}

TEST(ModeleToucheLin, TaillesEtLargeurMinimale)
{
    const auto grande = ToucheLin::mesures(ToucheLin::Taille::grande);
    const auto petite = ToucheLin::mesures(ToucheLin::Taille::petite);
    // The last value is the edge under the key: it is not part of the face, 44 high, but brings
    // the size hint to 44 + 3 = 47.
    EXPECT_EQ((std::array{grande.police, grande.margeHorizontale, grande.largeurMin, grande.hauteurMin, grande.rayon,
                          grande.tranche}),
              (std::array{19.0, 14.0, 46.0, 44.0, 9.0, 3.0}));
    EXPECT_EQ((std::array{petite.police, petite.margeHorizontale, petite.largeurMin, petite.hauteurMin, petite.rayon,
                          petite.tranche}),
              (std::array{12.0, 6.0, 22.0, 20.0, 5.0, 1.5}));
    // Un glyphe étroit prend la largeur minimale de la taille.
    EXPECT_EQ(ToucheLin::face(u"."_s, ToucheLin::Taille::grande), QSizeF(46, 44));
    EXPECT_EQ(ToucheLin::face(u"."_s, ToucheLin::Taille::petite), QSizeF(22, 20));
    // The third argument raises the minimum width from 46 to 60 and leaves the height alone.
    EXPECT_EQ(ToucheLin::face(u"K"_s, ToucheLin::Taille::grande, 60), QSizeF(60, 44));
    // Un nom long élargit la touche au-delà du minimum.
    EXPECT_GT(ToucheLin::face(u"Retour arrière"_s, ToucheLin::Taille::grande).width(), 60);
    // La tranche s'ajoute sous la face.
    EXPECT_EQ(ToucheLin(u"."_s).sizeHint(), QSize(46, 47));
}

TEST(ModeleMotEnPuce, LeMotTropLongEstCoupeAuMilieu)
{
    EXPECT_EQ(MotEnPuce::texteAffiche(u"/rdv"_s), u"/rdv"_s);
    const QString long_ = u"/signature-professionnelle-complete"_s;
    const QString affiche = MotEnPuce::texteAffiche(long_);
    // Stops here if the word came back whole, since the checks below need a cut.
    ASSERT_NE(affiche, long_);
    const qsizetype points = affiche.indexOf(u'…');
    // Rejects both a missing ellipsis (-1) and a leading one (0), whose empty left part would pass
    // the prefix check for nothing.
    ASSERT_GT(points, 0);
    EXPECT_TRUE(long_.startsWith(affiche.left(points)));
    EXPECT_TRUE(long_.endsWith(affiche.mid(points + 1)));
    // Every string ends with the empty string, so the suffix check means something only if text
    // remains after the ellipsis.
    EXPECT_FALSE(affiche.mid(points + 1).isEmpty());
}
