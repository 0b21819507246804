#include "Corvane/Application/IconeBarre.h"

#include <QIconEngine>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane::IconeBarre {

namespace {

// Les formes, en points, sur une toile de 18 × 18 dont l'origine est en bas à gauche, y vers le haut.
// Tout est rempli (règle non nulle) ; rien n'est tracé directement.
namespace Dessin {

using Chemins = QList<QPainterPath>;

QPainterPath chemin()
{
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);
    return p;
}

// Le contour plein d'un tracé de cette largeur, bouts et jointures ronds.
QPainterPath contour(const QPainterPath &trace, double largeur)
{
    QPainterPathStroker crayon;
    crayon.setWidth(largeur);
    crayon.setCapStyle(Qt::RoundCap);
    crayon.setJoinStyle(Qt::RoundJoin);
    crayon.setMiterLimit(10);
    QPainterPath p = crayon.createStroke(trace);
    p.setFillRule(Qt::WindingFill);
    return p;
}

QPainterPath ellipse(const QRectF &cadre)
{
    QPainterPath p = chemin();
    p.addEllipse(cadre);
    return p;
}

QPainterPath disque(QPointF centre, double rayon)
{
    return ellipse(QRectF(centre.x() - rayon, centre.y() - rayon, 2 * rayon, 2 * rayon));
}

QPainterPath rectangleArrondi(const QRectF &cadre, double rayon)
{
    QPainterPath p = chemin();
    p.addRoundedRect(cadre, rayon, rayon);
    return p;
}

// Les chemins donnés suivis de leurs reflets autour de la verticale x = 9.
Chemins symetrie(const Chemins &chemins)
{
    const QTransform miroir(-1, 0, 0, 1, cote, 0);
    Chemins resultat = chemins;
    for (const QPainterPath &p : chemins)
        resultat.append(miroir.map(p));
    return resultat;
}

Chemins visage()
{
    return {contour(ellipse(QRectF(4.4, 5.5, 9.2, 11.9)), 1.2), ellipse(QRectF(6.3, 13.5, 1.6, 1.6)),
            ellipse(QRectF(10.1, 13.5, 1.6, 1.6))};
}

Chemins moustache()
{
    QPainterPath moitie = chemin();
    moitie.moveTo(8.8, 11.95);
    moitie.cubicTo(9.6, 12.6, 10.3, 12.7, 11.0, 12.5);
    moitie.cubicTo(12.6, 12.2, 13.8, 11.0, 15.0, 10.6);
    moitie.cubicTo(15.3, 10.5, 15.5, 10.3, 15.5, 10.1);
    moitie.cubicTo(14.2, 9.1, 12.7, 8.7, 11.2, 9.0);
    moitie.cubicTo(10.0, 9.2, 9.3, 9.8, 8.8, 10.45);
    moitie.closeSubpath();

    QPainterPath boucle = chemin();
    boucle.moveTo(15.1, 10.35);
    boucle.cubicTo(16.4, 10.0, 17.1, 10.9, 17.0, 12.2);
    boucle.cubicTo(16.9, 13.2, 16.1, 13.7, 15.5, 13.5);
    boucle.cubicTo(15.1, 13.3, 15.1, 12.8, 15.4, 12.5);
    return symetrie({moitie, contour(boucle, 1.1)});
}

Chemins noeud()
{
    QPainterPath aile = chemin();
    aile.moveTo(10.8, 3.25);
    aile.lineTo(13.5, 4.5);
    aile.lineTo(13.5, 0.9);
    aile.lineTo(10.8, 2.0);
    aile.closeSubpath();
    // Le contour adoucit les coins de l'aile et l'élargit un peu.
    Chemins chemins = symetrie({aile, contour(aile, 0.9)});
    chemins.append(rectangleArrondi(QRectF(7.95, 1.6, 2.1, 2.1), 0.6));
    return chemins;
}

Chemins pointsAttente(double rayon)
{
    return {disque({11.1, 1.6}, rayon), disque({14.0, 1.6}, rayon), disque({16.9, 1.6}, rayon)};
}

Chemins formes(Badge badge)
{
    switch (badge) {
    case Badge::points:
        return pointsAttente(1.05);
    case Badge::pastille:
        return {ellipse(QRectF(11.0, 0.6, 6.4, 6.4))};
    case Badge::exclamation: {
        // Le cercle intérieur à rebours : il troue le disque, d'où un anneau d'un point de large.
        QPainterPath anneau = ellipse(QRectF(10.6, 0.2, 7.2, 7.2));
        anneau.addPath(ellipse(QRectF(11.6, 1.2, 5.2, 5.2)).toReversed());
        return {anneau, rectangleArrondi(QRectF(13.65, 3.45, 1.1, 2.25), 0.55), ellipse(QRectF(13.6, 1.85, 1.2, 1.2))};
    }
    }
    return {};
}

// Ce que la marque dégage autour d'elle.
Chemins degagement(Badge badge)
{
    if (badge == Badge::points)
        return pointsAttente(2.05);
    return {ellipse(QRectF(9.6, -0.8, 9.2, 9.2))};
}

void remplir(QPainter &peintre, const Chemins &chemins)
{
    for (const QPainterPath &p : chemins)
        peintre.fillPath(p, Qt::black);
}

// Rend transparent ce que couvrent les chemins.
void effacer(const Chemins &chemins, QPainter &peintre)
{
    peintre.save();
    peintre.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    remplir(peintre, chemins);
    peintre.restore();
}

void dessiner(QPainter &peintre, std::optional<Badge> badge)
{
    // Avec une marque, la mascotte rapetisse vers le carré du haut à gauche et laisse le coin libre.
    const QTransform place = badge ? QTransform(0.76, 0, 0, 0.76, 0, 4.32) : QTransform();
    const auto placer = [&place](const Chemins &chemins) {
        Chemins places;
        for (const QPainterPath &p : chemins)
            places.append(place.map(p));
        return places;
    };
    remplir(peintre, placer(visage()));
    const Chemins devant = placer(moustache() + noeud());
    // Un jour de 0,75 point autour de la moustache et du nœud, là où ils passent sur le contour du visage ;
    // pris après le placement, il garde la même largeur avec ou sans marque.
    Chemins jours;
    for (const QPainterPath &p : devant)
        jours.append(contour(p, 1.5));
    effacer(jours, peintre);
    remplir(peintre, devant);
    if (!badge)
        return;
    effacer(degagement(*badge), peintre);
    remplir(peintre, formes(*badge));
}

} // namespace Dessin

class MoteurIcone final : public QIconEngine
{
public:
    MoteurIcone(EtatIconeBarre etat, QColor teinte)
        : etat_(etat)
        , teinte_(teinte)
    {}

    void paint(QPainter *peintre, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        const double echelle = peintre->device() ? peintre->device()->devicePixelRatioF() : 1.0;
        const double cotePixels = std::min(rect.width(), rect.height()) * echelle;
        QImage pixels = IconeBarre::dessiner(etat_, cotePixels / cote, teinte_);
        pixels.setDevicePixelRatio(echelle);
        peintre->drawImage(rect.topLeft(), pixels);
    }

    QPixmap pixmap(const QSize &taille, QIcon::Mode mode, QIcon::State etat) override
    {
        return scaledPixmap(taille, mode, etat, 1.0);
    }

    // QIcon demande déjà la taille en pixels de l'écran ; l'échelle ne sert qu'à dire la densité.
    QPixmap scaledPixmap(const QSize &taille, QIcon::Mode, QIcon::State, qreal echelle) override
    {
        const double cotePixels = std::min(taille.width(), taille.height());
        QPixmap pixels = QPixmap::fromImage(IconeBarre::dessiner(etat_, cotePixels / cote, teinte_));
        pixels.setDevicePixelRatio(echelle);
        return pixels;
    }

    QSize actualSize(const QSize &taille, QIcon::Mode, QIcon::State) override
    {
        const int c = std::min(taille.width(), taille.height());
        return {c, c};
    }

    QIconEngine *clone() const override { return new MoteurIcone(etat_, teinte_); }
    QString key() const override { return u"pimlet-barre"_s; }

private:
    EtatIconeBarre etat_;
    QColor teinte_;
};

} // namespace

std::optional<Badge> badge(EtatIconeBarre etat)
{
    switch (etat) {
    case EtatIconeBarre::rien:
        return std::nullopt;
    case EtatIconeBarre::attente:
        return Badge::points;
    case EtatIconeBarre::reponseNonVue:
        return Badge::pastille;
    case EtatIconeBarre::erreurNonVue:
    case EtatIconeBarre::accessibiliteManquante:
        return Badge::exclamation;
    }
    return std::nullopt;
}

QString description()
{
    return u"Pimlet"_s;
}

QImage dessiner(EtatIconeBarre etat, double echelle, QColor teinte)
{
    const int cotePixels = std::max(1, int(std::lround(cote * echelle)));
    QImage pixels(cotePixels, cotePixels, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::transparent);
    {
        QPainter peintre(&pixels);
        peintre.setRenderHint(QPainter::Antialiasing);
        // L'origine en bas à gauche, y vers le haut, comme les coordonnées des formes.
        peintre.translate(0, cotePixels);
        peintre.scale(double(cotePixels) / cote, -double(cotePixels) / cote);
        Dessin::dessiner(peintre, badge(etat));
        if (teinte != QColor(Qt::black)) {
            // La forme garde sa transparence et prend la teinte.
            peintre.resetTransform();
            peintre.setCompositionMode(QPainter::CompositionMode_SourceIn);
            peintre.fillRect(pixels.rect(), teinte);
        }
    }
    return pixels;
}

QIcon image(EtatIconeBarre etat, QColor teinte)
{
    QIcon icone(new MoteurIcone(etat, teinte));
    icone.setIsMask(true);
    return icone;
}

} // namespace corvane::IconeBarre
