/*
 * Paints a text button from a table of looks and sizes it from the same measurements. `aspect`
 * turns a look into colours, margin and weight; `dessinerSurface` paints the surface and hands
 * back the text colour, which `paintEvent` then uses for the title and its symbols. The size hint
 * and the painting both rely on `largeurContenu`, so a change to the spacing has to be made in
 * both. The widget is larger than the drawn shape by a margin left for the focus ring, and that
 * margin does not react to clicks.
 */
#include "Corvane/Reglages/Kit/BoutonReglages.h"

#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "Corvane/Reglages/Kit/StyleKit.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

constexpr CouleurCharte blanc = couleurFixe(0xFFFFFF);
// Les symboles du libellé : « plus » en 11 gras, espacé de 6 ; « chevron.down » en 9 gras, espacé de 5.
constexpr double coteAvant = 9;
constexpr double espaceAvant = 6;
constexpr double coteApres = 7;
constexpr double espaceApres = 5;

} // namespace

BoutonReglages::Aspect BoutonReglages::aspect(Genre genre)
{
    using C = CharteReglages;
    switch (genre) {
    case Genre::simple:
        return {C::texte1, C::champ, std::nullopt, C::ombreBouton, 0.5, C::champTrait, 12, QFont::Medium};
    case Genre::or_:
        return {C::nuit, C::laitonClair, C::laiton, C::ombreBoutonOr, 0, C::bordBoutonOr, 12, QFont::DemiBold};
    case Genre::bleu:
        return {blanc, C::velours2, std::nullopt, std::nullopt, 0, C::bordBoutonBleu, 12, QFont::Medium};
    case Genre::rouge:
        return {C::rouge, std::nullopt, std::nullopt, std::nullopt, 0, std::nullopt, 4, QFont::Medium};
    case Genre::surNuit:
        return {blanc, C::fondSurNuit, std::nullopt, std::nullopt, 0, C::bordSurNuit, 12, QFont::Medium};
    }
    // Reached only by a value outside the enumeration, since each case above returns; it falls
    // back to the simple look.
    return aspect(Genre::simple);
}

BoutonReglages::BoutonReglages(const QString &titre, Genre genre, QWidget *parent)
    : QAbstractButton(parent)
    , genre_(genre)
{
    setText(titre);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    CharteReglages::repeindre(this);
}

BoutonReglages::BoutonReglages(const LibelleAjout &libelle, Genre genre, QWidget *parent)
    : BoutonReglages(libelle.titre, genre, parent)
{
    // Set directly, without `definirSymboles`: during construction there is no earlier size or
    // drawing to refresh.
    symboleAvant_ = u"plus"_s;
}

void BoutonReglages::definirGenre(Genre genre)
{
    if (genre == genre_)
        return;
    genre_ = genre;
    // Looks differ in margin and weight, so the size hint can change: going from `simple` to
    // `rouge` takes the side margins from 12 to 4, 16 less in all.
    updateGeometry();
    update();
}

void BoutonReglages::definirSymboles(const QString &avant, const QString &apres)
{
    symboleAvant_ = avant;
    symboleApres_ = apres;
    updateGeometry();
    update();
}

QFont BoutonReglages::police() const
{
    return OutilsControles::police(13, aspect(genre_).poids);
}

// Must add up the same advances as `paintEvent`, or the content is no longer centred. A title 50
// wide gives 65 with the leading symbol (9 + 6) and 62 with the trailing one (5 + 7).
double BoutonReglages::largeurContenu() const
{
    double largeur = QFontMetricsF(police()).horizontalAdvance(text());
    if (!symboleAvant_.isEmpty())
        largeur += coteAvant + espaceAvant;
    if (!symboleApres_.isEmpty())
        largeur += espaceApres + coteApres;
    return largeur;
}

QSize BoutonReglages::sizeHint() const
{
    const double largeur = largeurContenu() + 2 * aspect(genre_).margeHorizontale;
    // Rounded up so that a fractional text width is not cut: content of 64.3 with margins of 12
    // makes 88.3, hence 89, before the focus margin is added on both sides.
    return QSize(int(std::ceil(largeur)) + 2 * OutilsControles::margeFocus,
                 int(hauteur) + 2 * OutilsControles::margeFocus);
}

QRectF BoutonReglages::forme() const
{
    // The width follows the widget but the height stays `hauteur`, counted from the top margin, so
    // a taller widget leaves empty space below the shape.
    const double m = OutilsControles::margeFocus;
    return QRectF(m, m, width() - 2 * m, hauteur);
}

QColor BoutonReglages::dessinerSurface(QPainter &peintre, const Aspect &a, const QRectF &cadre, bool focus,
                                       double delta)
{
    // Applied to the background, border and text, but not to the shadow, which keeps its colour
    // while the button is pressed.
    const auto teinte = [delta](const CouleurCharte &couleur) {
        return OutilsControles::assombrir(couleur.couleur(), delta);
    };
    // Drawn first, so that the shadow, background and border are laid over the ring.
    if (focus)
        OutilsControles::dessinerAnneauFocus(peintre, cadre, rayon);

    peintre.setPen(Qt::NoPen);
    if (a.ombre) {
        // L'ombre tombe d'un point ; un flou d'un demi-point l'étale d'autant.
        peintre.setBrush(a.ombre->couleur());
        // For `simple`, a blur of 0.5 gives e = 0.25: the shadow moves down by 1, then grows by
        // 0.25 on each side.
        const double e = a.flouOmbre / 2;
        peintre.drawRoundedRect(cadre.translated(0, 1).adjusted(-e, -e, e, e), rayon, rayon);
    }
    if (a.fond) {
        if (a.fondBas) {
            QLinearGradient degrade(cadre.topLeft(), cadre.bottomLeft());
            degrade.setColorAt(0, teinte(*a.fond));
            degrade.setColorAt(1, teinte(*a.fondBas));
            peintre.setBrush(degrade);
        } else {
            peintre.setBrush(teinte(*a.fond));
        }
        peintre.drawRoundedRect(cadre, rayon, rayon);
    }
    if (a.bord) {
        // Le bord se trace dedans : le trait est rentré de sa demi-largeur.
        peintre.setBrush(Qt::NoBrush);
        peintre.setPen(QPen(teinte(*a.bord), 1));
        peintre.drawRoundedRect(cadre.adjusted(0.5, 0.5, -0.5, -0.5), rayon - 0.5, rayon - 0.5);
    }
    return teinte(a.texte);
}

void BoutonReglages::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setOpacity(OutilsControles::opacite(*this));
    const Aspect a = aspect(genre_);
    const QRectF cadre = forme();
    const QColor couleurTexte = dessinerSurface(peintre, a, cadre, hasFocus(), isDown() ? assombrissement : 0);
    const QFont f = police();
    const QFontMetricsF mesure(f);
    // Left edge of the whole group, symbols included: content 65 wide in a frame of 100 starts
    // 17.5 from the frame's left edge.
    double x = cadre.center().x() - largeurContenu() / 2;
    const double milieu = cadre.center().y();
    if (!symboleAvant_.isEmpty()) {
        OutilsControles::dessinerSymbole(peintre, QRectF(x, milieu - coteAvant / 2, coteAvant, coteAvant),
                                         symboleAvant_, couleurTexte, 1.8);
        x += coteAvant + espaceAvant;
    }
    const double largeurTexte = mesure.horizontalAdvance(text());
    peintre.setFont(f);
    peintre.setPen(couleurTexte);
    // Room between the current x and the right margin, held at zero because a narrow frame could
    // make it negative.
    const double disponible = std::max(0.0, cadre.right() - a.margeHorizontale - x);
    // The extra unit absorbs rounding, so a title that fits exactly does not end in an ellipsis.
    peintre.drawText(QRectF(x, cadre.top(), std::min(largeurTexte, disponible) + 1, cadre.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     mesure.elidedText(text(), Qt::ElideRight, disponible + 1));
    x += largeurTexte;
    if (!symboleApres_.isEmpty()) {
        x += espaceApres;
        OutilsControles::dessinerSymbole(peintre, QRectF(x, milieu - coteApres / 2, coteApres, coteApres),
                                         symboleApres_, couleurTexte, 1.6);
    }
}

void BoutonReglages::keyPressEvent(QKeyEvent *evenement)
{
    // `StyleKit` looks at the key first; what it does not take goes to the base class, which
    // handles Space.
    if (!StyleKit::entreePresse(*this, *evenement))
        QAbstractButton::keyPressEvent(evenement);
}

bool BoutonReglages::hitButton(const QPoint &position) const
{
    return forme().contains(QPointF(position));
}

} // namespace corvane
