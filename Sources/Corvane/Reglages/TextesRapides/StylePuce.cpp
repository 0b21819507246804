/*
 * Draws and measures a capsule-shaped button with a symbol followed by a label. sizeHint and
 * paintEvent use the same constants, font and symbol side, so a change to the horizontal layout
 * must be made in both. The capsule helper shapes the background, the border and the clickable
 * area alike.
 */
#include "Corvane/Reglages/TextesRapides/StylePuce.h"

#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/SymbolesReglages.h"
#include "Corvane/Socle/CharteReglages.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace corvane {

namespace {

// One font for measuring and painting: with two, the label could overrun the width that sizeHint
// reserved.
QFont policePuce()
{
    return StyleKit::police(12, QFont::Medium);
}

QPainterPath capsule(const QRectF &cadre)
{
    // A radius of half the height makes the ends semicircles: 12.5 for a frame 25 high.
    return StyleKit::arrondi(cadre, cadre.height() / 2);
}

} // namespace

StylePuce::StylePuce(const QString &symbole, const QString &libelle, QWidget *parent)
    : QAbstractButton(parent)
    , symbole_(symbole)
{
    setText(libelle);
    setAccessibleName(libelle);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    StyleKit::suivreCharte(this);
}

double StylePuce::coteSymbole() const
{
    // Le symbole tient dans le carré d'un glyphe de sa taille de police.
    return std::ceil(QFontMetricsF(StyleKit::police(tailleSymbole, QFont::DemiBold)).height());
}

QSize StylePuce::sizeHint() const
{
    const double texte = QFontMetricsF(policePuce()).horizontalAdvance(text());
    // Margins on both sides, symbol, gap, label. With a symbol side of 13 and a label of 40.2: 16
    // + 13 + 5 + 40.2 = 74.2, rounded up to 75 so the label is not cut.
    const double largeur = 2 * margeHorizontale + coteSymbole() + ecartSymbole + texte;
    return QSize(int(std::ceil(largeur)), int(hauteur));
}

void StylePuce::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setOpacity(OutilsControles::opacite(*this));
    const double delta = isDown() ? assombrissement : 0;
    const auto teinte = [delta](const CouleurCharte &couleur) {
        return OutilsControles::assombrir(couleur.couleur(), delta);
    };
    const QRectF cadre(0, 0, width(), hauteur);
    peintre.fillPath(capsule(cadre), teinte(CharteReglages::motFond));
    // Le bord se trace dedans : rentré de sa demi-largeur. Au clavier, il prend le trait du focus des champs.
    const double epaisseur = hasFocus() ? 2 : 1;
    // A stroke is centred on its path, so without this inset its outer half would fall outside the
    // widget. With focus the pen is 2 wide and the inset 1; otherwise 1 and 0.5.
    const double e = epaisseur / 2;
    peintre.setBrush(Qt::NoBrush);
    // The focus colour skips teinte, so it does not darken while the button is pressed.
    peintre.setPen(QPen(hasFocus() ? CharteReglages::velours2.couleur() : teinte(CharteReglages::motTrait), epaisseur));
    peintre.drawPath(capsule(cadre.adjusted(e, e, -e, -e)));

    const QColor couleur = teinte(CharteReglages::motTexte);
    const double cote = coteSymbole();
    double x = margeHorizontale;
    // Centred vertically: a side of 13 leaves (25 - 13) / 2 = 6 above and below.
    SymbolesReglages::dessiner(peintre, QRectF(x, (hauteur - cote) / 2, cote, cote), symbole_, couleur, tailleSymbole);
    x += cote + ecartSymbole;
    peintre.setFont(policePuce());
    peintre.setPen(couleur);
    peintre.drawText(QRectF(x, 0, width() - x, hauteur), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

void StylePuce::keyPressEvent(QKeyEvent *evenement)
{
    // The base class sees only the keys that entreePresse did not take.
    if (!StyleKit::entreePresse(*this, *evenement))
        QAbstractButton::keyPressEvent(evenement);
}

bool StylePuce::hitButton(const QPoint &position) const
{
    // The corners of the rectangle, outside the round ends, do not react to clicks.
    return capsule(QRectF(0, 0, width(), hauteur)).contains(QPointF(position));
}

} // namespace corvane
