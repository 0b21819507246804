/*
 * Lays out the title and the points of a new version, one row per point, in a tinted list that
 * scrolls when it grows too tall. The scroll area computes its height from the width it is given,
 * because the points wrap and a narrower view needs more lines. Only the title follows a change of
 * language.
 */
#include "Corvane/MisesAJour/VueNouveautes.h"

#include "Corvane/MisesAJour/CarteMiseAJour.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Le fond arrondi de la liste, à peine teinté.
class FondListe : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        QPainterPath forme;
        forme.addRoundedRect(QRectF(rect()), 8, 8);
        // Taken from the palette at 5% opacity, so the tint darkens a light theme and lightens a
        // dark one.
        QColor couleur = palette().color(QPalette::WindowText);
        couleur.setAlphaF(0.05f);
        peintre.fillPath(forme, couleur);
    }
};

// La zone qui défile prend la hauteur de sa liste, au plus `hauteurMax`.
class ZoneListe : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    bool hasHeightForWidth() const override { return widget() != nullptr; }
    // Adds the frame on both sides to the list's own height, then applies the limit. With no
    // frame, a list of 90 stays at 90 and one of 400 is cut to 150 and scrolls. A widget must be
    // set: hasHeightForWidth() and sizeHint() see to that.
    int heightForWidth(int largeur) const override
    {
        const int interieur = largeur - 2 * frameWidth();
        const int hauteur =
            widget()->hasHeightForWidth() ? widget()->heightForWidth(interieur) : widget()->sizeHint().height();
        return std::min(hauteur + 2 * frameWidth(), VueNouveautes::hauteurMax);
    }
    QSize sizeHint() const override
    {
        QSize taille = QScrollArea::sizeHint();
        // Before the first layout the width may still be 0, which would wrap the text absurdly;
        // the base class's width stands in for it.
        if (widget())
            taille.setHeight(heightForWidth(width() > 0 ? width() : taille.width()));
        return taille;
    }
    // The width may shrink freely, but the minimum height equals the preferred one, so a layout
    // does not squeeze the list below the height computed here.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
};

} // namespace

VueNouveautes::VueNouveautes(QStringList points, QWidget *parent)
    : QWidget(parent)
    , points_(std::move(points))
{
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 2, 0, 0);
    colonne->setSpacing(6);

    auto *titre = new QLabel(Localisation::texte(u"Nouveautés"), this);
    titre->setObjectName(u"titre"_s);
    QFont policeTitre = titre->font();
    policeTitre.setPointSizeF(12);
    policeTitre.setWeight(QFont::DemiBold);
    titre->setFont(policeTitre);
    colonne->addWidget(titre);
    // The label is the connection's context, so the connection disappears with it.
    connect(&Localisation::partagee(), &Localisation::langueChangee, titre,
            [titre] { titre->setText(Localisation::texte(u"Nouveautés")); });

    // Created without a parent: setWidget() hands it to the scroll area further down.
    auto *liste = new FondListe;
    auto *lignes = new QVBoxLayout(liste);
    lignes->setContentsMargins(10, 10, 10, 10);
    lignes->setSpacing(5);
    QFont police = font();
    police.setPointSizeF(12);
    for (const QString &point : std::as_const(points_)) {
        auto *rangee = new QHBoxLayout;
        rangee->setSpacing(6);
        auto *puce = new QLabel(u"•"_s, liste);
        puce->setFont(police);
        estomper(puce);
        rangee->addWidget(puce, 0, Qt::AlignTop);
        // Le point tel qu'il est venu : du texte seul, jamais traduit.
        auto *texte = new QLabel(point, liste);
        texte->setObjectName(u"point"_s);
        texte->setFont(police);
        texte->setTextFormat(Qt::PlainText);
        texte->setWordWrap(true);
        // The stretch gives the text all the width left by the bullet, and the wrapping depends on
        // it.
        rangee->addWidget(texte, 1);
        lignes->addLayout(rangee);
    }

    auto *zone = new ZoneListe(this);
    zone->setObjectName(u"liste"_s);
    zone->setFrameShape(QFrame::NoFrame);
    // The list takes the width of the visible area; without this the points would not wrap to it,
    // and the horizontal bar is switched off.
    zone->setWidgetResizable(true);
    zone->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zone->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Otherwise the viewport could paint its own background behind the translucent tint.
    zone->viewport()->setAutoFillBackground(false);
    zone->setWidget(liste);
    colonne->addWidget(zone);
}

} // namespace corvane
