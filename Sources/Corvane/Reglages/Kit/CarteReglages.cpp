/*
 * Paints a rounded card behind a vertical stack of widgets, then paints its border a second time
 * over them. The stack lives in an inner widget whose mask is rebuilt to the rounded shape at each
 * resize. A sibling overlay, kept above that inner widget, redraws the one-pixel stroke over the
 * hard edge left by the mask.
 */
#include "Corvane/Reglages/Kit/CarteReglages.h"

#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Socle/CharteReglages.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

namespace corvane {

namespace {

// Le trait d'un pixel, tracé dedans : décalé d'un demi-pixel du bord.
void tracerBord(QPainter &peintre, const QRectF &cadre)
{
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(QPen(CharteReglages::trait.couleur(), 1));
    peintre.setBrush(Qt::NoBrush);
    // On a 100 by 40 frame the path runs from 0.5 to 99.5 with radius 11.5, so the pen fills
    // exactly the outermost pixel and its outer curve keeps radius 12.
    peintre.drawPath(StyleKit::arrondi(cadre.adjusted(0.5, 0.5, -0.5, -0.5), CarteReglages::rayon - 0.5));
}

// Redessine le bord par-dessus le contenu : ses coins, coupés au pixel, restent sous un trait lissé.
class BordCarte : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        tracerBord(peintre, rect());
    }
};

} // namespace

CarteReglages::CarteReglages(const QList<QWidget *> &contenu, QWidget *parent)
    : QWidget(parent)
    , interieur_(new QWidget(this))
    , pile_(new QVBoxLayout(interieur_))
    , bord_(new BordCarte(this))
{
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(0);
    auto *cadre = new QVBoxLayout(this);
    // Zero margins put interieur_ at the card's own origin, so the mask built from the card's rect
    // fits it without an offset.
    cadre->setContentsMargins(0, 0, 0, 0);
    cadre->addWidget(interieur_);
    // The overlay covers the whole card and would otherwise take the clicks meant for the rows
    // beneath.
    bord_->setAttribute(Qt::WA_TransparentForMouseEvents);
    StyleKit::declarerAccessible(bord_, QAccessible::Graphic, true);
    StyleKit::suivreCharte(this);
    StyleKit::suivreCharte(bord_);
    for (QWidget *vue : contenu)
        ajouter(vue);
}

void CarteReglages::ajouter(QWidget *vue)
{
    pile_->addWidget(vue);
    bord_->raise();
}

void CarteReglages::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.fillPath(StyleKit::arrondi(rect(), rayon), CharteReglages::carte.couleur());
    tracerBord(peintre, rect());
}

void CarteReglages::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    // Le contenu ne déborde pas des coins : ni fond de ligne ni survol.
    interieur_->setMask(QRegion(StyleKit::arrondi(rect(), rayon).toFillPolygon().toPolygon()));
    // The overlay belongs to no layout, so its geometry has to be set by hand.
    bord_->setGeometry(rect());
    bord_->raise();
}

FiletCarte::FiletCarte(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    StyleKit::declarerAccessible(this, QAccessible::Separator, true);
    StyleKit::suivreCharte(this);
}

void FiletCarte::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.fillRect(rect(), CharteReglages::trait.couleur());
}

} // namespace corvane
