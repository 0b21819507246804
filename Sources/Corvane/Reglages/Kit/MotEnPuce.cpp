/*
 * Measures, shortens and paints a keyword chip. The three functions take their font from
 * policeMot, so a word shortened by texteAffiche is measured with the font that draws it. Nothing
 * is kept between calls, and dessiner restores the painter before it returns.
 */
#include "Corvane/Reglages/Kit/MotEnPuce.h"

#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "Corvane/Socle/CharteReglages.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace corvane::MotEnPuce {

namespace {

QFont policeMot()
{
    return OutilsControles::police(12, QFont::Bold, true);
}

constexpr double rayonPuce = 5;

} // namespace

QString texteAffiche(const QString &mot)
{
    return QFontMetricsF(policeMot()).elidedText(mot, Qt::ElideMiddle, largeur - 2 * margeHorizontale);
}

QSize taille()
{
    // The height comes from the font, so it is rounded up to keep a fractional line height from
    // losing its last pixel row.
    return QSize(int(largeur), int(std::ceil(QFontMetricsF(policeMot()).height() + 2 * margeVerticale)));
}

void dessiner(QPainter &peintre, const QRectF &forme, const QString &mot)
{
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(CharteReglages::motFond.couleur());
    peintre.drawRoundedRect(forme, rayonPuce, rayonPuce);
    peintre.setBrush(Qt::NoBrush);
    peintre.setPen(QPen(CharteReglages::motTrait.couleur(), 1));
    // A pen 1 wide straddles its path, so the rectangle and radius shrink by 0.5 to keep the
    // border inside the filled shape.
    peintre.drawRoundedRect(forme.adjusted(0.5, 0.5, -0.5, -0.5), rayonPuce - 0.5, rayonPuce - 0.5);
    peintre.setFont(policeMot());
    peintre.setPen(CharteReglages::motTexte.couleur());
    peintre.drawText(forme.adjusted(margeHorizontale, margeVerticale, -margeHorizontale, -margeVerticale),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texteAffiche(mot));
    peintre.restore();
}

} // namespace corvane::MotEnPuce
