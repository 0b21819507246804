/*
 * Draws a fixed-size keyboard key as two stacked rounded rectangles, the lower one showing as an
 * edge under the face. The dimensions come from mesures, and both sizeHint and paintEvent go
 * through face, so the reserved room and the drawing agree.
 */
#include "Corvane/Reglages/Kit/ToucheLin.h"

#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Socle/CharteReglages.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace corvane {

ToucheLin::Mesures ToucheLin::mesures(Taille taille)
{
    if (taille == Taille::petite)
        return {12, 6, 22, 20, 5, 1.5};
    return {19, 14, 46, 44, 9, 3};
}

// A given largeurMin replaces the minimum of the size, even when smaller. With the large size, a
// text 10 wide gives 10 + 2 × 14 = 38, raised to 46, while a text 40 wide gives 68.
QSizeF ToucheLin::face(const QString &symbole, Taille taille, std::optional<double> largeurMin)
{
    const Mesures m = mesures(taille);
    const QFontMetricsF mesure(OutilsControles::police(m.police, QFont::DemiBold));
    const double largeur = mesure.horizontalAdvance(symbole) + 2 * m.margeHorizontale;
    return QSizeF(std::max(largeur, largeurMin.value_or(m.largeurMin)), std::max(mesure.height(), m.hauteurMin));
}

ToucheLin::ToucheLin(const QString &symbole, Taille taille, std::optional<double> largeurMin, QWidget *parent)
    : QWidget(parent)
    , symbole_(symbole)
    , taille_(taille)
    , largeurMin_(largeurMin)
{
    setAccessibleName(symbole);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    CharteReglages::repeindre(this);
    StyleKit::declarerAccessible(this, QAccessible::StaticText);
}

QSize ToucheLin::sizeHint() const
{
    const QSizeF f = face(symbole_, taille_, largeurMin_);
    // The edge is added to the height only: a small face 20 high needs 21.5, rounded up to 22.
    return QSize(int(std::ceil(f.width())), int(std::ceil(f.height() + mesures(taille_).tranche)));
}

void ToucheLin::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setOpacity(OutilsControles::opacite(*this));
    const Mesures m = mesures(taille_);
    const QSizeF f = face(symbole_, taille_, largeurMin_);
    // Centred across the widget but held at the top, which leaves the room below for the edge.
    const QRectF dessus(QPointF((width() - f.width()) / 2, 0), f);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(CharteReglages::ombreTouche.couleur());
    // Painted before the face, which then covers all of it except the strip at the bottom.
    peintre.drawRoundedRect(dessus.translated(0, m.tranche), m.rayon, m.rayon);
    peintre.setBrush(CharteReglages::lin.couleur());
    peintre.drawRoundedRect(dessus, m.rayon, m.rayon);
    peintre.setBrush(Qt::NoBrush);
    peintre.setPen(QPen(CharteReglages::bordTouche.couleur(), 1));
    // A pen 1 wide straddles its path, so half a unit inwards keeps the stroke inside the face;
    // the radius shrinks by as much to follow the same curve.
    peintre.drawRoundedRect(dessus.adjusted(0.5, 0.5, -0.5, -0.5), m.rayon - 0.5, m.rayon - 0.5);
    peintre.setFont(OutilsControles::police(m.police, QFont::DemiBold));
    peintre.setPen(CharteReglages::encre.couleur());
    peintre.drawText(dessus, Qt::AlignCenter | Qt::TextSingleLine, symbole_);
}

} // namespace corvane
