#include "Corvane/Barre/Vues/Touche.h"

#include "Corvane/Barre/Vues/StyleBarre.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <cmath>

namespace corvane::vues {

namespace {

QFont policeTouche()
{
    return StyleBarre::police(11, QFont::Medium);
}

} // namespace

Touche::Touche(QString symbole, QWidget *parent)
    : QWidget(parent)
    , symbole_(std::move(symbole))
{
    setAccessibleName(symbole_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSizeF Touche::taille(const QString &symbole)
{
    // Un symbole absent de la police (« ↩ ») se mesure en cherchant une police de repli : à chaque ligne
    // choisie repeinte, c'était trop. La mesure est retenue pour la police du moment.
    static QHash<QString, QSizeF> tailles;
    const QFont police = policeTouche();
    const QString cle = police.key() + u'\n' + symbole;
    if (const auto retenue = tailles.constFind(cle); retenue != tailles.cend())
        return *retenue;
    const qreal largeur = std::ceil(QFontMetricsF(police).horizontalAdvance(symbole)) + 10;
    return *tailles.insert(cle, {std::max<qreal>(20, largeur), 18});
}

QSize Touche::sizeHint() const
{
    return taille(symbole_).toSize();
}

void Touche::dessiner(QPainter &peintre, const QRectF &cadre, const QString &symbole, const QPalette &palette)
{
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(StyleBarre::primaire(palette, 0.08));
    peintre.drawRoundedRect(cadre, 4, 4);
    peintre.setFont(policeTouche());
    peintre.setPen(StyleBarre::secondaire(palette));
    peintre.drawText(cadre, Qt::AlignCenter, symbole);
    peintre.restore();
}

void Touche::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    dessiner(peintre, QRectF(rect()), symbole_, palette());
}

} // namespace corvane::vues
