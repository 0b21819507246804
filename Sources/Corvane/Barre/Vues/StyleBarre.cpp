/*
 * Gives the bar its fonts, its colours drawn from the palette and its vector symbols, and keeps
 * what is costly to draw again. Tiles and strokes go through dessinerEnMemoire, which stores each
 * drawing as an image keyed by content, size, scale and sub-pixel position, then has recopier lay
 * it down. Single lines of text go through ecrireLigne, which keeps them shaped, font by font.
 * Both stores rest on MemoireRecente, which forgets what has not served lately. They are static
 * and take no lock, like the counter of drawings, so the drawing must stay on one thread.
 */
#include "Corvane/Barre/Vues/StyleBarre.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QWidget>

#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace corvane::vues::StyleBarre {

QFont police(double taille, QFont::Weight poids)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Sizes become whole pixels, at least 1 because Qt refuses a pixel size of zero or less. 11.5
    // rounds to 12, so those two sizes give the same font.
    f.setPixelSize(std::max(1, int(std::lround(taille))));
    f.setWeight(poids);
    return f;
}

QFont policeChasseFixe(double taille)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(std::max(1, int(std::lround(taille))));
    return f;
}

QColor primaire(const QPalette &palette, double opacite)
{
    QColor c = palette.color(QPalette::WindowText);
    // The opacity multiplies the alpha the palette colour already has: 0.72 on a text colour at
    // 0.5 gives 0.36.
    c.setAlphaF(float(c.alphaF() * opacite));
    return c;
}

// Assez appuyés pour se lire à 4,5 contre 1 au moins sur le fond de la barre, clair ou sombre.
QColor secondaire(const QPalette &palette)
{
    return primaire(palette, 0.72);
}

QColor tertiaire(const QPalette &palette)
{
    return primaire(palette, 0.64);
}

QColor reussite(const QPalette &palette)
{
    return CharteReglages::vert.pour(CharteReglages::apparenceDe(palette));
}

QColor erreur(const QPalette &palette)
{
    return CharteReglages::rouge.pour(CharteReglages::apparenceDe(palette));
}

void colorer(QWidget *vue, TeintePalette teinte)
{
    CharteReglages::teinter(vue, {QPalette::WindowText, QPalette::Text}, std::move(teinte));
}

namespace {

// Une étoile à quatre branches de centre c et de rayon r.
QPainterPath etoile(QPointF c, qreal r)
{
    QPainterPath p;
    // The control points sit very near the centre, which hollows the sides: for a radius of 10
    // they are 1.12 away from it on each axis.
    const qreal creux = r * 0.28;
    p.moveTo(c.x(), c.y() - r);
    p.quadTo(c.x() + creux * 0.4, c.y() - creux * 0.4, c.x() + r, c.y());
    p.quadTo(c.x() + creux * 0.4, c.y() + creux * 0.4, c.x(), c.y() + r);
    p.quadTo(c.x() - creux * 0.4, c.y() + creux * 0.4, c.x() - r, c.y());
    p.quadTo(c.x() - creux * 0.4, c.y() - creux * 0.4, c.x(), c.y() - r);
    p.closeSubpath();
    return p;
}

QPainterPath coche(const QRectF &r)
{
    // An open path, meant to be stroked. With a brush set, Qt would fill it as a triangle, so
    // callers clear the brush first.
    QPainterPath p;
    p.moveTo(r.left() + r.width() * 0.18, r.top() + r.height() * 0.52);
    p.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.76);
    p.lineTo(r.left() + r.width() * 0.84, r.top() + r.height() * 0.26);
    return p;
}

QPainterPath croix(const QRectF &r)
{
    QPainterPath p;
    // The arms keep to the middle 40% of the frame in each direction, which leaves room for a
    // circle around them.
    const QRectF d = r.adjusted(r.width() * 0.3, r.height() * 0.3, -r.width() * 0.3, -r.height() * 0.3);
    p.moveTo(d.topLeft());
    p.lineTo(d.bottomRight());
    p.moveTo(d.topRight());
    p.lineTo(d.bottomLeft());
    return p;
}

// Les symboles des commandes, tracés ici comme les autres : le thème d'icônes du bureau n'est pas toujours là
// (et jamais sous le même nom), la tuile ne resterait alors qu'un carré vide. Dans le carré r de côté c ;
// vrai quand le nom est connu.
bool dessinerCommande(QPainter &peintre, const QRectF &r, const QString &nom, const QColor &couleur, QPen trait)
{
    const qreal c = r.width();
    // P turns fractions of the square into painter coordinates: for a square at (10, 10) with side
    // 20, P(0.5, 0.25) is (20, 15). R does the same for a rectangle, its last two arguments being
    // a width and a height.
    const auto P = [&](qreal x, qreal y) { return QPointF(r.left() + x * c, r.top() + y * c); };
    const auto R = [&](qreal x, qreal y, qreal l, qreal h) { return QRectF(P(x, y), QSizeF(l * c, h * c)); };
    // plein and fin switch the painter between filling and stroking, and their effect lasts until
    // the next switch. A branch that fills and then strokes must call fin in between, or its lines
    // would be drawn without a pen.
    const auto plein = [&] {
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(couleur);
    };
    const auto fin = [&] {
        // The width never goes under 1: a symbol of side 14 gets 1.12, one of side 10 gets 1
        // rather than 0.8. The change stays in trait, this function's own copy of the pen.
        trait.setWidthF(std::max<qreal>(1, c * 0.08));
        peintre.setPen(trait);
        peintre.setBrush(Qt::NoBrush);
    };
    // The tip is the middle point of the path, so the order of the arguments matters, and the
    // brush must be empty for the head to stay open.
    const auto fleche = [&](QPointF pointe, QPointF gauche, QPointF droite) {
        QPainterPath p;
        p.moveTo(gauche);
        p.lineTo(pointe);
        p.lineTo(droite);
        peintre.drawPath(p);
    };
    const auto hautParleur = [&] {
        QPainterPath p;
        p.moveTo(P(0.08, 0.38));
        p.lineTo(P(0.24, 0.38));
        p.lineTo(P(0.44, 0.18));
        p.lineTo(P(0.44, 0.82));
        p.lineTo(P(0.24, 0.62));
        p.lineTo(P(0.08, 0.62));
        p.closeSubpath();
        // Saved and restored around the fill, so that the pen and brush in force before the call
        // come back.
        peintre.save();
        plein();
        peintre.drawPath(p);
        peintre.restore();
    };
    const auto onde = [&](qreal rayon) {
        const QRectF arc(P(0.44 - rayon, 0.5 - rayon), QSizeF(2 * rayon * c, 2 * rayon * c));
        // Qt counts angles in sixteenths of a degree, from three o'clock and counter-clockwise:
        // the arc goes from 50 degrees below the horizontal to 50 above. Its centre is the mouth
        // of the speaker, at (0.44, 0.5).
        peintre.drawArc(arc, -50 * 16, 100 * 16);
    };
    const auto corbeille = [&] {
        // The fine pen stays set on return; the branch that calls this relies on it for its last
        // line.
        fin();
        peintre.drawLine(P(0.14, 0.24), P(0.86, 0.24));
        peintre.drawLine(P(0.38, 0.24), P(0.4, 0.12));
        peintre.drawLine(P(0.4, 0.12), P(0.6, 0.12));
        peintre.drawLine(P(0.6, 0.12), P(0.62, 0.24));
        QPainterPath p;
        p.moveTo(P(0.22, 0.24));
        p.lineTo(P(0.28, 0.9));
        p.lineTo(P(0.72, 0.9));
        p.lineTo(P(0.78, 0.24));
        peintre.drawPath(p);
    };
    const auto fenetre = [&](const QRectF &f) {
        fin();
        peintre.drawRoundedRect(f, c * 0.08, c * 0.08);
        peintre.drawLine(QPointF(f.left(), f.top() + c * 0.16), QPointF(f.right(), f.top() + c * 0.16));
    };
    if (nom == u"lock") {
        plein();
        peintre.drawRoundedRect(R(0.18, 0.44, 0.64, 0.48), c * 0.08, c * 0.08);
        fin();
        // fin has just thinned the pen; the shackle needs it thicker again.
        trait.setWidthF(c * 0.11);
        peintre.setPen(trait);
        // The upper half of an ellipse whose centre is at height 0.35, so its ends fall where the
        // two straight legs begin.
        peintre.drawArc(R(0.3, 0.1, 0.4, 0.5), 0, 180 * 16);
        peintre.drawLine(P(0.3, 0.35), P(0.3, 0.46));
        peintre.drawLine(P(0.7, 0.35), P(0.7, 0.46));
    } else if (nom == u"moon") {
        QPainterPath lune;
        lune.addEllipse(R(0.1, 0.1, 0.8, 0.8));
        QPainterPath ombre;
        ombre.addEllipse(R(0.32, 0.0, 0.7, 0.7));
        plein();
        // The crescent is a disc minus a second one, shifted up and to the right.
        peintre.drawPath(lune.subtracted(ombre));
    } else if (nom == u"display" || nom == u"tv.and.sparkles") {
        fin();
        peintre.drawRoundedRect(R(0.06, 0.14, 0.88, 0.58), c * 0.06, c * 0.06);
        peintre.drawLine(P(0.5, 0.72), P(0.5, 0.86));
        peintre.drawLine(P(0.3, 0.88), P(0.7, 0.88));
        if (nom == u"tv.and.sparkles") {
            plein();
            peintre.drawPath(etoile(P(0.42, 0.45), c * 0.17));
            peintre.drawPath(etoile(P(0.68, 0.3), c * 0.09));
        }
    } else if (nom == u"power") {
        // No call to fin here: the stroke keeps the thicker pen set by dessinerSymbole. The arc
        // starts at 120 degrees and turns 300, ending at 60, which leaves a gap of 60 degrees at
        // the top for the vertical line.
        peintre.drawArc(R(0.14, 0.16, 0.72, 0.72), 120 * 16, 300 * 16);
        peintre.drawLine(P(0.5, 0.08), P(0.5, 0.48));
    } else if (nom == u"restart" || nom == u"arrow.uturn.backward") {
        if (nom == u"restart") {
            // From 100 degrees round to 40, leaving the gap at the upper right. The arrow's tip is
            // placed by the end at 100 degrees, near (0.44, 0.15).
            peintre.drawArc(R(0.14, 0.14, 0.72, 0.72), 100 * 16, 300 * 16);
            fleche(P(0.42, 0.14), P(0.3, 0.04), P(0.3, 0.26));
        } else {
            QPainterPath p;
            p.moveTo(P(0.18, 0.36));
            p.lineTo(P(0.62, 0.36));
            // Starts at the top of the circle and turns clockwise, hence the negative sweep, to
            // come out at the bottom at height 0.8, where the lower line takes over.
            p.arcTo(R(0.44, 0.36, 0.44, 0.44), 90, -180);
            p.lineTo(P(0.3, 0.8));
            peintre.drawPath(p);
            fleche(P(0.14, 0.36), P(0.3, 0.2), P(0.3, 0.52));
        }
    } else if (nom == u"rectangle.portrait.and.arrow.right") {
        fin();
        QPainterPath porte;
        porte.moveTo(P(0.52, 0.24));
        porte.lineTo(P(0.52, 0.1));
        porte.lineTo(P(0.1, 0.1));
        porte.lineTo(P(0.1, 0.9));
        porte.lineTo(P(0.52, 0.9));
        porte.lineTo(P(0.52, 0.76));
        peintre.drawPath(porte);
        peintre.drawLine(P(0.32, 0.5), P(0.9, 0.5));
        fleche(P(0.92, 0.5), P(0.76, 0.34), P(0.76, 0.66));
    } else if (nom == u"trash" || nom == u"trash.slash") {
        // Both bins share this outline, and the line that follows is drawn with the pen it leaves
        // behind.
        corbeille();
        if (nom == u"trash.slash")
            peintre.drawLine(P(0.08, 0.08), P(0.92, 0.94));
        else
            peintre.drawLine(P(0.5, 0.38), P(0.5, 0.78));
    } else if (nom == u"speaker.wave.3" || nom == u"speaker.wave.1" || nom == u"speaker.slash") {
        hautParleur();
        fin();
        if (nom == u"speaker.slash") {
            peintre.drawLine(P(0.6, 0.36), P(0.88, 0.64));
            peintre.drawLine(P(0.88, 0.36), P(0.6, 0.64));
        } else {
            // The waves share one centre, so the loud speaker only adds wider arcs to the quiet
            // one.
            onde(0.16);
            if (nom == u"speaker.wave.3") {
                onde(0.3);
                onde(0.44);
            }
        }
    } else if (nom == u"eject") {
        plein();
        QPainterPath p;
        p.moveTo(P(0.5, 0.12));
        p.lineTo(P(0.88, 0.58));
        p.lineTo(P(0.12, 0.58));
        p.closeSubpath();
        peintre.drawPath(p);
        peintre.drawRoundedRect(R(0.12, 0.7, 0.76, 0.14), c * 0.03, c * 0.03);
    } else if (nom == u"plus.circle" || nom == u"xmark.circle") {
        fin();
        peintre.drawEllipse(R(0.06, 0.06, 0.88, 0.88));
        if (nom == u"plus.circle") {
            peintre.drawLine(P(0.5, 0.28), P(0.5, 0.72));
            peintre.drawLine(P(0.28, 0.5), P(0.72, 0.5));
        } else {
            peintre.drawPath(croix(r.adjusted(c * 0.04, c * 0.04, -c * 0.04, -c * 0.04)));
        }
    } else if (nom == u"exclamationmark.octagon") {
        fin();
        QPolygonF octogone;
        for (int i = 0; i < 8; ++i) {
            // Starting at 22.5 degrees puts flat sides, not corners, at the top, bottom, left and
            // right.
            const qreal angle = (22.5 + 45 * i) * M_PI / 180;
            octogone << P(0.5 + 0.44 * std::cos(angle), 0.5 + 0.44 * std::sin(angle));
        }
        peintre.drawPolygon(octogone);
        trait.setWidthF(c * 0.11);
        peintre.setPen(trait);
        peintre.drawLine(P(0.5, 0.28), P(0.5, 0.54));
        // With a round-capped pen, a point comes out as a dot as wide as the stroke.
        peintre.drawPoint(P(0.5, 0.7));
    } else if (nom == u"square.on.square") {
        fin();
        peintre.drawRoundedRect(R(0.3, 0.08, 0.62, 0.62), c * 0.1, c * 0.1);
        peintre.drawRoundedRect(R(0.08, 0.3, 0.62, 0.62), c * 0.1, c * 0.1);
    } else if (nom == u"rectangle.3.group") {
        fin();
        peintre.drawRoundedRect(R(0.06, 0.14, 0.4, 0.72), c * 0.06, c * 0.06);
        peintre.drawRoundedRect(R(0.54, 0.14, 0.4, 0.32), c * 0.06, c * 0.06);
        peintre.drawRoundedRect(R(0.54, 0.54, 0.4, 0.32), c * 0.06, c * 0.06);
    } else if (nom == u"macwindow.badge.plus") {
        fenetre(R(0.04, 0.12, 0.7, 0.62));
        peintre.drawLine(P(0.8, 0.58), P(0.8, 0.94));
        peintre.drawLine(P(0.62, 0.76), P(0.98, 0.76));
    } else if (nom == u"square.grid.3x3") {
        plein();
        // Cells 0.24 wide every 0.3 run from 0.08 to 0.92, so the grid is centred in the square.
        for (int ligne = 0; ligne < 3; ++ligne) {
            for (int colonne = 0; colonne < 3; ++colonne)
                peintre.drawRoundedRect(R(0.08 + 0.3 * colonne, 0.08 + 0.3 * ligne, 0.24, 0.24), c * 0.04, c * 0.04);
        }
    } else if (nom == u"square.and.arrow.down") {
        fin();
        QPainterPath boite;
        boite.moveTo(P(0.3, 0.4));
        boite.lineTo(P(0.14, 0.4));
        boite.lineTo(P(0.14, 0.92));
        boite.lineTo(P(0.86, 0.92));
        boite.lineTo(P(0.86, 0.4));
        boite.lineTo(P(0.7, 0.4));
        peintre.drawPath(boite);
        peintre.drawLine(P(0.5, 0.06), P(0.5, 0.66));
        fleche(P(0.5, 0.68), P(0.34, 0.52), P(0.66, 0.52));
    } else if (nom == u"arrow.down.circle" || nom == u"arrow.down.circle.fill") {
        if (nom == u"arrow.down.circle.fill") {
            plein();
            peintre.drawEllipse(R(0.06, 0.06, 0.88, 0.88));
            // Must precede fin, which hands trait to the painter: the arrow then comes out white
            // on the filled disc.
            trait.setColor(Qt::white);
        }
        fin();
        if (nom == u"arrow.down.circle")
            peintre.drawEllipse(R(0.06, 0.06, 0.88, 0.88));
        peintre.drawLine(P(0.5, 0.24), P(0.5, 0.72));
        fleche(P(0.5, 0.74), P(0.32, 0.56), P(0.68, 0.56));
    } else {
        // Nothing has been drawn at this point: an unknown name leaves the square empty.
        return false;
    }
    return true;
}
} // namespace

void dessinerSymbole(QPainter &peintre, const QRectF &cadre, const QString &nom, const QColor &couleur)
{
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    // Symbols are drawn in a centred square on the shorter side: a frame of 20 by 14 gives a
    // square of 14, starting 3 from the left.
    const qreal c = std::min(cadre.width(), cadre.height());
    const QRectF r(cadre.center().x() - c / 2, cadre.center().y() - c / 2, c, c);
    // The pen is never thinner than 1.2, and its round caps and joins apply in each branch below.
    // The branches alter trait, then set it again, because the painter keeps its own copy.
    QPen trait(couleur, std::max<qreal>(1.2, c * 0.11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    peintre.setPen(trait);
    peintre.setBrush(Qt::NoBrush);
    if (nom == u"text.cursor") {
        const qreal x = r.center().x();
        peintre.drawLine(QPointF(x, r.top() + c * 0.12), QPointF(x, r.bottom() - c * 0.12));
        peintre.drawLine(QPointF(x - c * 0.2, r.top() + c * 0.12), QPointF(x + c * 0.2, r.top() + c * 0.12));
        peintre.drawLine(QPointF(x - c * 0.2, r.bottom() - c * 0.12), QPointF(x + c * 0.2, r.bottom() - c * 0.12));
    } else if (nom == u"equal") {
        trait.setWidthF(c * 0.16);
        peintre.setPen(trait);
        peintre.drawLine(QPointF(r.left() + c * 0.15, r.top() + c * 0.35),
                         QPointF(r.right() - c * 0.15, r.top() + c * 0.35));
        peintre.drawLine(QPointF(r.left() + c * 0.15, r.top() + c * 0.65),
                         QPointF(r.right() - c * 0.15, r.top() + c * 0.65));
    } else if (nom == u"globe") {
        const QRectF g = r.adjusted(c * 0.06, c * 0.06, -c * 0.06, -c * 0.06);
        trait.setWidthF(std::max<qreal>(1, c * 0.08));
        peintre.setPen(trait);
        peintre.drawEllipse(g);
        // The inner ellipse, 44% as wide as the globe, stands for two meridians at once.
        peintre.drawEllipse(g.adjusted(g.width() * 0.28, 0, -g.width() * 0.28, 0));
        peintre.drawLine(QPointF(g.left(), g.center().y()), QPointF(g.right(), g.center().y()));
        peintre.drawLine(QPointF(g.center().x(), g.top()), QPointF(g.center().x(), g.bottom()));
    } else if (nom == u"sparkles") {
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(couleur);
        peintre.drawPath(etoile(QPointF(r.left() + c * 0.42, r.top() + c * 0.58), c * 0.4));
        peintre.drawPath(etoile(QPointF(r.left() + c * 0.8, r.top() + c * 0.2), c * 0.2));
        peintre.drawPath(etoile(QPointF(r.left() + c * 0.82, r.top() + c * 0.82), c * 0.14));
    } else if (nom == u"checkmark") {
        peintre.drawPath(coche(r));
    } else if (nom == u"checkmark.circle.fill" || nom == u"xmark.circle.fill") {
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(couleur);
        peintre.drawEllipse(r);
        // The disc took the requested colour; the mark over it is white. The brush is then
        // emptied, or the open check mark would be filled.
        trait.setColor(Qt::white);
        peintre.setPen(trait);
        peintre.setBrush(Qt::NoBrush);
        peintre.drawPath(nom.startsWith(u"checkmark") ? coche(r.adjusted(c * 0.1, c * 0.1, -c * 0.1, -c * 0.1))
                                                      : croix(r));
    } else if (nom == u"checkmark.square.fill" || nom == u"square") {
        const QRectF carre = r.adjusted(c * 0.08, c * 0.08, -c * 0.08, -c * 0.08);
        if (nom == u"square") {
            trait.setWidthF(std::max<qreal>(1, c * 0.08));
            peintre.setPen(trait);
            peintre.drawRoundedRect(carre, c * 0.2, c * 0.2);
        } else {
            peintre.setPen(Qt::NoPen);
            peintre.setBrush(couleur);
            peintre.drawRoundedRect(carre, c * 0.2, c * 0.2);
            trait.setColor(Qt::white);
            peintre.setPen(trait);
            peintre.setBrush(Qt::NoBrush);
            peintre.drawPath(coche(carre.adjusted(c * 0.1, c * 0.1, -c * 0.1, -c * 0.1)));
        }
    } else if (nom == u"exclamationmark.triangle.fill") {
        // En ses couleurs à lui : un triangle jaune au point d'exclamation noir.
        QPainterPath triangle;
        triangle.moveTo(r.center().x(), r.top() + c * 0.06);
        triangle.lineTo(r.right() - c * 0.02, r.bottom() - c * 0.08);
        triangle.lineTo(r.left() + c * 0.02, r.bottom() - c * 0.08);
        triangle.closeSubpath();
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(QColor(0xFF, 0xCC, 0x00));
        peintre.drawPath(triangle);
        // Again with the round pen: the bar of the exclamation mark is a line, its dot a point.
        // The colour passed by the caller is not used in this branch.
        trait.setColor(Qt::black);
        peintre.setPen(trait);
        peintre.drawLine(QPointF(r.center().x(), r.top() + c * 0.38), QPointF(r.center().x(), r.top() + c * 0.62));
        peintre.drawPoint(QPointF(r.center().x(), r.top() + c * 0.76));
    } else if (nom == u"chevron.right" || nom == u"chevron.down") {
        QPainterPath p;
        if (nom == u"chevron.right") {
            p.moveTo(r.left() + c * 0.35, r.top() + c * 0.2);
            p.lineTo(r.left() + c * 0.65, r.center().y());
            p.lineTo(r.left() + c * 0.35, r.bottom() - c * 0.2);
        } else {
            p.moveTo(r.left() + c * 0.2, r.top() + c * 0.35);
            p.lineTo(r.center().x(), r.top() + c * 0.65);
            p.lineTo(r.right() - c * 0.2, r.top() + c * 0.35);
        }
        peintre.drawPath(p);
    } else if (nom == u"doc.on.doc") {
        trait.setWidthF(std::max<qreal>(1, c * 0.08));
        peintre.setPen(trait);
        peintre.drawRoundedRect(QRectF(r.left() + c * 0.3, r.top() + c * 0.08, c * 0.55, c * 0.65), c * 0.1, c * 0.1);
        peintre.drawRoundedRect(QRectF(r.left() + c * 0.12, r.top() + c * 0.27, c * 0.55, c * 0.65), c * 0.1, c * 0.1);
    } else {
        // The last resort for a name not handled above. The result is ignored, so an unknown name
        // draws nothing and raises no error.
        dessinerCommande(peintre, r, nom, couleur, trait);
    }
    peintre.restore();
}

namespace {

void tracerTuile(QPainter &peintre, const QRectF &cadre, const QColor &couleur, const QString &symbole, double taille)
{
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    QLinearGradient degrade(cadre.topLeft(), cadre.bottomLeft());
    degrade.setColorAt(0, couleur.lighter(118));
    degrade.setColorAt(1, couleur);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(degrade);
    peintre.drawRoundedRect(cadre, 7, 7);
    // The symbol's size is given by the caller and does not follow the tile's; only its centre
    // does.
    const QRectF symboleCadre(cadre.center().x() - taille / 2, cadre.center().y() - taille / 2, taille, taille);
    dessinerSymbole(peintre, symboleCadre, symbole, Qt::white);
    peintre.restore();
}

// Le trait arrondi tel quel, d'un seul tracé.
void tracerTrait(QPainter &peintre, const QRectF &cadre, const QColor &couleur)
{
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(couleur);
    // A radius of half the width makes each end a half circle, provided the frame is at least as
    // tall as it is wide.
    peintre.drawRoundedRect(cadre, cadre.width() / 2, cadre.width() / 2);
    peintre.restore();
}

// Les dessins tracés dans une image gardée.
int traces = 0;

// Ce qui a servi depuis peu, par clé, en deux générations qui bornent la mémoire : une valeur lue passe dans
// la récente, et l'ancienne part quand la récente est pleine.
template <typename Valeur>
class MemoireRecente
{
public:
    explicit MemoireRecente(qsizetype parGeneration)
        : parGeneration_(parGeneration)
    {}
    // Nul quand la clé n'a pas servi depuis deux générations ; valide jusqu'au prochain appel.
    Valeur *trouver(const QString &cle)
    {
        if (const auto trouvee = recente_.find(cle); trouvee != recente_.end())
            return &*trouvee;
        // take removes the value from the old generation before garder runs. If garder then has to
        // turn the generations over, the old one is overwritten, and a value still inside it would
        // be lost.
        if (const auto trouvee = ancienne_.find(cle); trouvee != ancienne_.end())
            return &garder(cle, ancienne_.take(cle));
        return nullptr;
    }
    Valeur &garder(const QString &cle, Valeur valeur)
    {
        // With 3 per generation, writing a, b, c then d leaves a, b, c in the old one and d in the
        // recent one. Reading a moves it next to d; after e fills the recent one, f turns them
        // over again, and b and c are gone. The total thus stays within twice parGeneration_.
        if (recente_.size() >= parGeneration_) {
            ancienne_ = std::move(recente_);
            recente_.clear();
        }
        return *recente_.insert(cle, std::move(valeur));
    }

private:
    qsizetype parGeneration_;
    QHash<QString, Valeur> recente_;
    QHash<QString, Valeur> ancienne_;
};

} // namespace

void recopier(QPainter &peintre, const QPointF &coin, const QImage &image)
{
    // Le moteur de dessin de Qt partage entre les fils de son pool tout remplissage de plus d'une centaine de
    // tronçons de ligne, et attend qu'ils aient fini : une image haute, recopiée dans une découpe qui n'est pas
    // un rectangle, en ferait autant. Par bandes de 64 lignes, chaque recopie reste au fil qui dessine.
    constexpr int bande = 64;
    if (image.height() <= bande) {
        peintre.drawImage(coin, image);
        return;
    }
    const qreal ratio = image.devicePixelRatio();
    // y counts image pixels, the position logical units, hence the division: an image 150 high at
    // ratio 2 is laid in three bands, at 0, 32 and 64. The last asks for 64 lines where 22 remain,
    // and Qt trims it to the image.
    for (int y = 0; y < image.height(); y += bande)
        peintre.drawImage(coin + QPointF(0, y / ratio), image, QRect(0, y, image.width(), bande));
}

// The key must name whatever the drawing depends on besides its size, such as colour or symbol:
// when an image is found, dessin is not called at all. Scale and sub-pixel position are added to
// the key here.
void dessinerEnMemoire(QPainter &peintre, const QRectF &cadre, const QString &cle,
                       const std::function<void(QPainter &, const QRectF &)> &dessin)
{
    // À une échelle fractionnaire, la place d'une vue dans la fenêtre ne tombe plus sur un pixel entier : la
    // fraction du cadre ne suffit plus à dire où tombe l'image.
    const QPaintDevice *appareil = peintre.device();
    const qreal ratio = appareil ? appareil->devicePixelRatioF() : 1;
    // Drawn directly when an image could not be laid pixel for pixel: no device, a fractional
    // scale, a painter that scales or rotates. An empty frame has no image to keep.
    if (!appareil || ratio != std::floor(ratio) || peintre.transform().type() > QTransform::TxTranslate ||
        cadre.isEmpty()) {
        dessin(peintre, cadre);
        return;
    }
    // L'image commence au pixel de l'appareil qui contient le coin du cadre, moins une marge pour
    // l'anticrénelage : la même fraction de pixel donne les mêmes pixels.
    const QPointF coin = peintre.transform().map(cadre.topLeft()) * ratio;
    const QPointF entier(std::floor(coin.x()), std::floor(coin.y()));
    const QPointF fraction = coin - entier;
    constexpr int marge = 1;
    // Numbers are written with six significant digits, so fractions that differ by less than that
    // share an image.
    const QString complete = cle + u'\n' + QString::number(cadre.width()) + u'x' + QString::number(cadre.height()) +
                             u'@' + QString::number(ratio) + u'+' + QString::number(fraction.x()) + u',' +
                             QString::number(fraction.y());
    // Les dessins d'une liste sont peu nombreux et reviennent vite : au plus 256 images, presque toutes petites
    // (les pieds, larges d'une barre, n'ont que quelques variantes).
    static MemoireRecente<QImage> memoire(128);
    const QImage *image = memoire.trouver(complete);
    if (!image) {
        // The fraction is counted in the size, or the far edge would be cut. A frame of 12 by 12
        // at ratio 2, with fraction (0.5, 0), takes an image of 27 by 26 pixels.
        const QSize taille(int(std::ceil(fraction.x() + cadre.width() * ratio)) + 2 * marge,
                           int(std::ceil(fraction.y() + cadre.height() * ratio)) + 2 * marge);
        QImage trace(taille, QImage::Format_ARGB32_Premultiplied);
        trace.fill(Qt::transparent);
        trace.setDevicePixelRatio(ratio);
        {
            // The block ends this painter before the image is moved into the store; a painter must
            // not outlive its hold on the image.
            QPainter surImage(&trace);
            // Divided by the ratio because the image carries it: the painter works in logical
            // units here too.
            const QPointF origine = (fraction + QPointF(marge, marge)) / ratio;
            // Tracée d'un coup, une forme haute ferait partager son remplissage au pool de Qt, que le fil qui
            // dessine attendrait : par bandes, chaque remplissage reste sous le seuil (une centaine de tronçons,
            // jusqu'à cinq par ligne sur les bords lissés).
            constexpr int bandeTrace = 16;
            if (taille.height() <= bandeTrace) {
                dessin(surImage, QRectF(origine, cadre.size()));
            } else {
                // dessin runs once per band, whole each time, and the clip keeps the band's part:
                // 26 lines mean two calls. It must therefore draw the same thing at each call and
                // leave no effect outside the painter.
                for (int y = 0; y < taille.height(); y += bandeTrace) {
                    surImage.save();
                    surImage.setClipRect(QRectF(0, y / ratio, taille.width() / ratio, bandeTrace / ratio));
                    dessin(surImage, QRectF(origine, cadre.size()));
                    surImage.restore();
                }
            }
        }
        ++traces;
        image = &memoire.garder(complete, std::move(trace));
    }
    // Steps back by the fraction and the margin, so that the image lands on whole pixels. In the
    // example above, 10.25 - 0.75 gives 9.5, which is pixel 19 at ratio 2.
    recopier(peintre, cadre.topLeft() - (fraction + QPointF(marge, marge)) / ratio, *image);
}

int tracesEnMemoire()
{
    // Grows each time an image is made, including one made again after being forgotten; direct
    // drawings do not count.
    return traces;
}

void dessinerTuile(QPainter &peintre, const QRectF &cadre, const QColor &couleur, const QString &symbole, double taille)
{
    // Colour, symbol and symbol size are all in the key, since tracerTuile depends on each of
    // them. The colour is written with its alpha, or two opacities would share one image.
    dessinerEnMemoire(peintre, cadre,
                      u"tuile\n"_s + couleur.name(QColor::HexArgb) + u'\n' + symbole + u'\n' + QString::number(taille),
                      [&](QPainter &p, const QRectF &c) { tracerTuile(p, c, couleur, symbole, taille); });
}

void dessinerTrait(QPainter &peintre, const QRectF &cadre, const QColor &couleur)
{
    const qreal bout = cadre.width();
    // Too short for two separate ends, the stroke is kept whole, one image per height. From twice
    // the width on, only the ends are kept and the middle is a plain fill, so strokes of different
    // heights share their images.
    if (cadre.height() < 2 * bout) {
        dessinerEnMemoire(peintre, cadre, u"trait\n"_s + couleur.name(QColor::HexArgb),
                          [&](QPainter &p, const QRectF &c) { tracerTrait(p, c, couleur); });
        return;
    }
    // Chaque bout : la moitié d'un trait deux fois plus long que large, le reste coupé.
    const auto dessinerBout = [&](const QRectF &place, bool enHaut) {
        dessinerEnMemoire(
            peintre, place, (enHaut ? u"trait haut\n"_s : u"trait bas\n"_s) + couleur.name(QColor::HexArgb),
            [&](QPainter &p, const QRectF &c) {
                p.save();
                p.setClipRect(c, Qt::IntersectClip);
                // For an end of 3 by 3, a stroke of 3 by 6 is drawn, reaching down for the top end
                // and up for the bottom one. The clip keeps the rounded half.
                tracerTrait(p, c.adjusted(0, enHaut ? 0 : -c.height(), 0, enHaut ? c.height() : 0), couleur);
                p.restore();
            });
    };
    dessinerBout(QRectF(cadre.topLeft(), QSizeF(bout, bout)), true);
    // Par bandes, comme une recopie : un aplat haut passerait au pool de Qt.
    constexpr qreal bande = 64;
    // For a stroke 4 wide and 150 high, the middle is 142 high and takes bands of 64, 64 and 14.
    // At exactly twice the width it is empty, and the loop does not run.
    for (qreal y = cadre.top() + bout; y < cadre.bottom() - bout; y += bande)
        peintre.fillRect(QRectF(cadre.left(), y, bout, std::min(bande, cadre.bottom() - bout - y)), couleur);
    dessinerBout(QRectF(cadre.left(), cadre.bottom() - bout, bout, bout), false);
}

void prechaufferGlyphes(const QList<QFont> &polices)
{
    const QString echantillon =
        u"abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 éèêàâçùôîœ .,:;!?-_/()'’…·→"_s;
    // Qt garde un glyphe par quart de pixel où il tombe, et un cinquième pour celui qui tombe au dernier
    // soixante-quatrième avant le pixel suivant : chaque lettre est posée seule à ces cinq places.
    constexpr std::array phases{0.0, 0.25, 0.5, 0.75, 0.995};
    constexpr int pas = 24;
    // The image is thrown away on return; what remains is the glyph cache Qt fills while drawing.
    // Letters may therefore pile up in the same five cells.
    QImage image(pas * int(phases.size()), 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    for (const QFont &police : polices) {
        peintre.setFont(police);
        for (const QChar lettre : echantillon) {
            for (std::size_t i = 0; i < phases.size(); ++i)
                peintre.drawText(QPointF(pas * qreal(i) + phases[i], 18), QString(lettre));
        }
    }
}

void dessinerDansUneImage(QWidget &vue)
{
    // Rendered at the view's own scale: the ratio is part of the keys in dessinerEnMemoire, so
    // another one would prepare images that the real drawing would not find.
    const qreal ratio = vue.devicePixelRatioF();
    QImage image((QSizeF(vue.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    vue.render(&image);
}

QString couperAuMilieu(const QString &texte, const QFont &police, double largeur)
{
    return QFontMetricsF(police).elidedText(texte, Qt::ElideMiddle, largeur);
}

namespace {

// Une ligne de texte mise en forme une fois pour toutes, avec sa version coupée la plus récente.
struct LigneMiseEnForme
{
    std::unique_ptr<QTextLayout> mise;
    qreal largeur = 0;
    qreal hauteur = 0;
    // Le texte coupé pour cette largeur et ce mode, mis en forme à son tour.
    qreal largeurCoupe = -1;
    Qt::TextElideMode modeCoupe = Qt::ElideNone;
    // Only one cut version is kept, so a line shown in turn at two widths is cut again each time.
    std::shared_ptr<LigneMiseEnForme> coupee;
};

std::shared_ptr<LigneMiseEnForme> mettreEnForme(const QString &texte, const QFont &police, QPaintDevice *appareil)
{
    auto ligne = std::make_shared<LigneMiseEnForme>();
    ligne->mise = std::make_unique<QTextLayout>(texte, police, appareil);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // Trailing spaces count in the width, which ecrireLigne compares with the frame to decide
    // whether to cut.
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    ligne->mise->setTextOption(option);
    // Keeps the shaping once the layout is finished, so that later draws reuse it instead of
    // shaping the text again.
    ligne->mise->setCacheEnabled(true);
    ligne->mise->beginLayout();
    QTextLine l = ligne->mise->createLine();
    // A very large width, with wrapping off, keeps the text on a single line; naturalTextWidth
    // then gives what it really takes up.
    l.setLineWidth(0x01000000);
    ligne->mise->endLayout();
    ligne->largeur = l.naturalTextWidth();
    // La hauteur sans l'arrondi de QTextLine::height, comme drawText la compte.
    ligne->hauteur = l.ascent() + l.descent();
    return ligne;
}

// Les lignes écrites depuis peu, par police : d'une frappe à l'autre, les mêmes titres reviennent, souvent à
// d'autres places.
class MemoireLignes
{
public:
    std::shared_ptr<LigneMiseEnForme> ligne(const QString &texte, const QFont &police, QPaintDevice *appareil)
    {
        // Each font has its own store, so the text alone is enough as a key inside it, and a font
        // in heavy use does not push out the lines of another.
        auto parPolice =
            std::find_if(polices_.begin(), polices_.end(), [&](const ParPolice &p) { return p.police == police; });
        if (parPolice == polices_.end()) {
            polices_.push_back({police, MemoireRecente<std::shared_ptr<LigneMiseEnForme>>(parGeneration)});
            parPolice = std::prev(polices_.end());
        }
        // Returned as a shared pointer: the caller's line stays alive even if a later write drops
        // it from the store.
        if (const auto *trouvee = parPolice->lignes.trouver(texte))
            return *trouvee;
        return parPolice->lignes.garder(texte, mettreEnForme(texte, police, appareil));
    }

private:
    static constexpr qsizetype parGeneration = 100;
    struct ParPolice
    {
        QFont police;
        MemoireRecente<std::shared_ptr<LigneMiseEnForme>> lignes;
    };
    std::vector<ParPolice> polices_;
};

} // namespace

// The font comes from the painter and must be set before the call, since it selects the store. The
// colour is the painter's pen at the time of drawing, so one shaped line serves in several
// colours.
void ecrireLigne(QPainter &peintre, const QRectF &cadre, const QString &texte, Qt::TextElideMode coupe)
{
    // Une fin de ligne ferait plusieurs lignes : drawText sait les poser.
    if (texte.isEmpty() || texte.contains(u'\n') || texte.contains(QChar::LineSeparator)) {
        peintre.drawText(cadre, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(peintre.font()).elidedText(texte, coupe, cadre.width()));
        return;
    }
    static MemoireLignes memoire;
    std::shared_ptr<LigneMiseEnForme> ligne = memoire.ligne(texte, peintre.font(), peintre.device());
    if (ligne->largeur > cadre.width()) {
        // Cut again only if the width or the mode has changed. The result is written into the
        // stored line, where the next drawing finds it.
        if (!ligne->coupee || ligne->largeurCoupe != cadre.width() || ligne->modeCoupe != coupe) {
            const QString coupee = QFontMetricsF(peintre.font()).elidedText(texte, coupe, cadre.width());
            ligne->coupee = mettreEnForme(coupee, peintre.font(), peintre.device());
            ligne->largeurCoupe = cadre.width();
            ligne->modeCoupe = coupe;
        }
        // Only the local pointer changes; the full line stays in the store for a wider frame.
        ligne = ligne->coupee;
    }
    // Posée comme drawText la pose : à gauche, centrée en hauteur, rognée au cadre quand elle en déborde.
    const QRectF bornes(cadre.left(), cadre.top() + (cadre.height() - ligne->hauteur) / 2, ligne->largeur,
                        ligne->hauteur);
    const bool rogner = !cadre.contains(bornes);
    if (rogner) {
        peintre.save();
        peintre.setClipRect(cadre, Qt::IntersectClip);
    }
    ligne->mise->draw(&peintre, bornes.topLeft());
    if (rogner)
        peintre.restore();
}

} // namespace corvane::vues::StyleBarre
