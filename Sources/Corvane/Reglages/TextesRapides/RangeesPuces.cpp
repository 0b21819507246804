/*
 * Places layout items left to right and wraps them into rows. The wrapping rule lives in disposer,
 * which knows nothing of widgets or margins; the size queries and setGeometry feed it the sizes
 * from tailles, so what is measured matches what is placed. Callers take the margins off before
 * disposer and add them back after.
 */
#include "Corvane/Reglages/TextesRapides/RangeesPuces.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace corvane {

RangeesPuces::Disposition RangeesPuces::disposer(double largeurMax, const QList<QSizeF> &tailles)
{
    Disposition disposition;
    double x = 0;
    double y = 0;
    double hauteurRangee = 0;
    for (const QSizeF &taille : tailles) {
        // With x at 0 the row is empty, so an item that is too wide stays there instead of leaving
        // a blank row. Example: width 100, sizes 60x25 and 50x25. The second would end at 66 + 50
        // = 116, so it goes to (0, 31); the result is 60 wide and 56 high.
        if (x > 0 && x + taille.width() > largeurMax) {
            y += hauteurRangee + ecart;
            x = 0;
            hauteurRangee = 0;
        }
        disposition.origines.append(QPointF(x, y));
        // Measured before the gap is added to x, so the gap after a row's last item is not
        // counted.
        disposition.largeur = std::max(disposition.largeur, x + taille.width());
        x += taille.width() + ecart;
        hauteurRangee = std::max(hauteurRangee, taille.height());
    }
    if (!tailles.isEmpty())
        disposition.hauteur = y + hauteurRangee;
    return disposition;
}

RangeesPuces::RangeesPuces(QWidget *parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

RangeesPuces::~RangeesPuces()
{
    // The layout owns its items; one removed with takeAt has left the list and belongs to the
    // caller.
    qDeleteAll(elements_);
}

void RangeesPuces::addItem(QLayoutItem *element)
{
    elements_.append(element);
}

QLayoutItem *RangeesPuces::itemAt(int index) const
{
    // Qt walks a layout by raising the index until it gets null, so an index out of range must be
    // answered, not asserted.
    return index >= 0 && index < elements_.size() ? elements_.at(index) : nullptr;
}

QLayoutItem *RangeesPuces::takeAt(int index)
{
    return index >= 0 && index < elements_.size() ? elements_.takeAt(index) : nullptr;
}

QList<QSizeF> RangeesPuces::tailles() const
{
    // Une puce cachée ne prend ni place ni écart.
    QList<QSizeF> tailles;
    tailles.reserve(elements_.size());
    for (const QLayoutItem *element : elements_) {
        if (!element->isEmpty())
            tailles.append(QSizeF(element->sizeHint()));
    }
    return tailles;
}

QSize RangeesPuces::marges() const
{
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize RangeesPuces::sizeHint() const
{
    const Disposition d = disposer(sansLimite, tailles());
    return QSize(int(std::ceil(d.largeur)), int(std::ceil(d.hauteur))) + marges();
}

QSize RangeesPuces::minimumSize() const
{
    double plusLarge = 0;
    for (const QSizeF &taille : tailles())
        plusLarge = std::max(plusLarge, taille.width());
    const int largeur = int(std::ceil(plusLarge));
    // heightForWidth expects a width that includes the margins and takes them off again.
    return QSize(largeur + marges().width(), heightForWidth(largeur + marges().width()));
}

int RangeesPuces::heightForWidth(int largeur) const
{
    // A width smaller than the margins counts as 0, not as a negative width.
    const Disposition d = disposer(std::max(0, largeur - marges().width()), tailles());
    return int(std::ceil(d.hauteur)) + marges().height();
}

void RangeesPuces::setGeometry(const QRect &cadre)
{
    QLayout::setGeometry(cadre);
    const QRect contenu = cadre.marginsRemoved(contentsMargins());
    const Disposition d = disposer(contenu.width(), tailles());
    qsizetype rang = 0;
    for (QLayoutItem *element : elements_) {
        if (element->isEmpty())
            continue;
        // rang advances for non-empty items only, the same filter as in tailles; any difference
        // between the two would shift the origins or run past their end.
        const QPointF origine = d.origines.at(rang++);
        element->setGeometry(
            QRect(QPoint(contenu.left() + int(std::round(origine.x())), contenu.top() + int(std::round(origine.y()))),
                  element->sizeHint()));
    }
}

} // namespace corvane
