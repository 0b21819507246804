/*
 * Builds the fonts, colours, focus ring and small line symbols that the controls use when they
 * paint themselves. The functions keep no state apart from the fixed list of symbol names. Those
 * that draw save and restore the painter, so a control can call them halfway through its own
 * painting without losing its pen or brush. Opacity stays with the caller: opacite only returns
 * the value to set.
 */
#include "Corvane/Reglages/Kit/OutilsControles.h"

#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/Socle/PoliceMarque.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane::OutilsControles {

QFont police(double taille, QFont::Weight poids, bool chasseFixe)
{
    if (!chasseFixe)
        return StyleKit::police(taille, poids);
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(PoliceMarque::tailleEnPixels(taille));
    f.setWeight(poids);
    return f;
}

QColor assombrir(const QColor &couleur, double delta)
{
    const QColor rvb = couleur.toRgb();
    // The clamp keeps each channel in range: with a delta of 0.1, a channel at 0.05 becomes 0 and
    // not -0.05. A negative delta would lighten the colour, up to 1.
    const auto canal = [delta](float valeur) { return std::clamp(double(valeur) - delta, 0.0, 1.0); };
    return QColor::fromRgbF(float(canal(rvb.redF())), float(canal(rvb.greenF())), float(canal(rvb.blueF())),
                            rvb.alphaF());
}

double opacite(const QWidget &controle)
{
    return controle.isEnabled() ? 1.0 : opaciteInactif;
}

void dessinerAnneauFocus(QPainter &peintre, const QRectF &forme, double rayon)
{
    QColor anneau = CharteReglages::velours2.couleur();
    anneau.setAlphaF(0.5f);
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setBrush(Qt::NoBrush);
    peintre.setPen(QPen(anneau, 2));
    // The pen is 2 wide and centred 1.5 outside the shape, so the ring covers from 0.5 to 2.5
    // beyond the edge and fits in the 3 of margeFocus. The radius grows by the same 1.5 to stay
    // concentric with the corners.
    peintre.drawRoundedRect(forme.adjusted(-1.5, -1.5, 1.5, 1.5), rayon + 1.5, rayon + 1.5);
    peintre.restore();
}

bool symboleConnu(const QString &nom)
{
    // Keep this list in step with the branches of dessinerSymbole: a name added only here would
    // return true with nothing drawn, and a branch whose name is absent here would never run.
    static const QStringList connus{u"plus"_s,  u"chevron.down"_s, u"chevron.up"_s, u"checkmark"_s, u"clock"_s,
                                    u"xmark"_s, u"trash"_s,        u"pencil"_s,     u"ellipsis"_s,  u"minus.circle"_s};
    return connus.contains(nom);
}

bool dessinerSymbole(QPainter &peintre, const QRectF &cadre, const QString &nom, const QColor &couleur,
                     double epaisseur)
{
    if (!symboleConnu(nom))
        return false;
    // Un carré centré dans le cadre : les symboles gardent leurs proportions.
    const double cote = std::min(cadre.width(), cadre.height());
    // In a frame 20 wide and 10 high, the square has a side of 10 and starts 5 from the left edge.
    // The lambda p then maps coordinates from 0 to 1 onto it.
    const QRectF c(cadre.center().x() - cote / 2, cadre.center().y() - cote / 2, cote, cote);
    const auto p = [&c](double x, double y) { return QPointF(c.left() + x * c.width(), c.top() + y * c.height()); };
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    QPen trait(couleur, epaisseur, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    peintre.setPen(trait);
    peintre.setBrush(Qt::NoBrush);
    if (nom == u"plus") {
        peintre.drawLine(p(0.5, 0.1), p(0.5, 0.9));
        peintre.drawLine(p(0.1, 0.5), p(0.9, 0.5));
    } else if (nom == u"chevron.down") {
        peintre.drawPolyline(QPolygonF{p(0.15, 0.35), p(0.5, 0.7), p(0.85, 0.35)});
    } else if (nom == u"chevron.up") {
        peintre.drawPolyline(QPolygonF{p(0.15, 0.65), p(0.5, 0.3), p(0.85, 0.65)});
    } else if (nom == u"minus.circle") {
        // The inset of half the pen width keeps the outer edge of the circle inside the square.
        peintre.drawEllipse(c.adjusted(epaisseur / 2, epaisseur / 2, -epaisseur / 2, -epaisseur / 2));
        peintre.drawLine(p(0.3, 0.5), p(0.7, 0.5));
    } else if (nom == u"checkmark") {
        peintre.drawPolyline(QPolygonF{p(0.12, 0.52), p(0.4, 0.8), p(0.88, 0.2)});
    } else if (nom == u"clock") {
        peintre.drawEllipse(c.adjusted(epaisseur / 2, epaisseur / 2, -epaisseur / 2, -epaisseur / 2));
        peintre.drawPolyline(QPolygonF{p(0.5, 0.24), p(0.5, 0.5), p(0.7, 0.62)});
    } else if (nom == u"xmark") {
        peintre.drawLine(p(0.2, 0.2), p(0.8, 0.8));
        peintre.drawLine(p(0.8, 0.2), p(0.2, 0.8));
    } else if (nom == u"trash") {
        peintre.drawLine(p(0.12, 0.22), p(0.88, 0.22));
        peintre.drawPolyline(QPolygonF{p(0.38, 0.22), p(0.38, 0.1), p(0.62, 0.1), p(0.62, 0.22)});
        peintre.drawPolyline(QPolygonF{p(0.22, 0.22), p(0.28, 0.9), p(0.72, 0.9), p(0.78, 0.22)});
    } else if (nom == u"pencil") {
        peintre.drawPolygon(QPolygonF{p(0.15, 0.85), p(0.2, 0.65), p(0.7, 0.15), p(0.85, 0.3), p(0.35, 0.8)});
    } else if (nom == u"ellipsis") {
        // The dots are filled discs, so the pen is removed; otherwise its stroke would enlarge
        // them.
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(couleur);
        const double r = cote * 0.08;
        for (const double x : {0.2, 0.5, 0.8})
            peintre.drawEllipse(p(x, 0.5), r, r);
    }
    peintre.restore();
    return true;
}

} // namespace corvane::OutilsControles
