/*
 * Paints a round gradient badge with a symbol at its centre, either as a fixed-size widget or
 * straight into a caller's painter. Both ways go through the static dessiner, so they look alike.
 */
#include "Corvane/Barre/Vues/PastilleAgent.h"

#include "Corvane/Barre/Vues/StyleBarre.h"

#include <QLinearGradient>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace corvane::vues {

PastilleAgent::PastilleAgent(int taille, QWidget *parent)
    : QWidget(parent)
    , taille_(taille)
{
    setFixedSize(taille, taille);
}

void PastilleAgent::dessiner(QPainter &peintre, const QRectF &cadre)
{
    // Toujours la même : tracée une fois par taille.
    StyleBarre::dessinerEnMemoire(peintre, cadre, u"pastille"_s, [](QPainter &p, const QRectF &c) {
        // Pen, brush and antialiasing are restored at the end, so the painter comes back as it was
        // received.
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient degrade(c.topLeft(), c.bottomRight());
        degrade.setColorAt(0, StyleBarre::indigo);
        degrade.setColorAt(0.5, StyleBarre::violet);
        degrade.setColorAt(1, StyleBarre::rose);
        p.setPen(Qt::NoPen);
        p.setBrush(degrade);
        p.drawEllipse(c);
        // The symbol is a centred square half as wide as the badge: for a 20 by 20 frame at the
        // origin, cote is 10 and the square starts at (5, 5).
        const qreal cote = c.width() * 0.5;
        const QRectF etoiles(c.center().x() - cote / 2, c.center().y() - cote / 2, cote, cote);
        StyleBarre::dessinerSymbole(p, etoiles, u"sparkles"_s, Qt::white);
        p.restore();
    });
}

void PastilleAgent::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    dessiner(peintre, QRectF(rect()));
}

} // namespace corvane::vues
