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
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    QLinearGradient degrade(cadre.topLeft(), cadre.bottomRight());
    degrade.setColorAt(0, StyleBarre::indigo);
    degrade.setColorAt(0.5, StyleBarre::violet);
    degrade.setColorAt(1, StyleBarre::rose);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(degrade);
    peintre.drawEllipse(cadre);
    const qreal cote = cadre.width() * 0.5;
    const QRectF etoiles(cadre.center().x() - cote / 2, cadre.center().y() - cote / 2, cote, cote);
    StyleBarre::dessinerSymbole(peintre, etoiles, u"sparkles"_s, Qt::white);
    peintre.restore();
}

void PastilleAgent::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    dessiner(peintre, QRectF(rect()));
}

} // namespace corvane::vues
