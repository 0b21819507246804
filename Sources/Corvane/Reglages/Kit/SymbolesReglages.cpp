#include "Corvane/Reglages/Kit/SymbolesReglages.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace corvane::SymbolesReglages {

namespace {

// Chaque tracé dans un carré de côté 1 ; le trait est posé par l'appelant.
using Trace = std::function<void(QPainter &, const QColor &)>;

void curseurs(QPainter &p, const QColor &c)
{
    const double hauteurs[] = {0.2, 0.5, 0.8};
    const double boutons[] = {0.68, 0.3, 0.55};
    for (int i = 0; i < 3; ++i) {
        p.drawLine(QPointF(0.05, hauteurs[i]), QPointF(0.95, hauteurs[i]));
        p.save();
        p.setBrush(c);
        p.drawEllipse(QPointF(boutons[i], hauteurs[i]), 0.1, 0.1);
        p.restore();
    }
}

void eclair(QPainter &p, const QColor &c)
{
    QPainterPath chemin;
    chemin.moveTo(0.6, 0.0);
    chemin.lineTo(0.15, 0.58);
    chemin.lineTo(0.48, 0.58);
    chemin.lineTo(0.38, 1.0);
    chemin.lineTo(0.85, 0.4);
    chemin.lineTo(0.52, 0.4);
    chemin.closeSubpath();
    p.fillPath(chemin, c);
}

void curseurTexte(QPainter &p, const QColor &)
{
    p.drawLine(QPointF(0.5, 0.08), QPointF(0.5, 0.92));
    p.drawLine(QPointF(0.32, 0.08), QPointF(0.68, 0.08));
    p.drawLine(QPointF(0.32, 0.92), QPointF(0.68, 0.92));
}

void deuxCarres(QPainter &p, const QColor &)
{
    p.drawRoundedRect(QRectF(0.3, 0.05, 0.65, 0.65), 0.12, 0.12);
    p.drawRoundedRect(QRectF(0.05, 0.3, 0.65, 0.65), 0.12, 0.12);
}

void fenetrePartagee(QPainter &p, const QColor &)
{
    p.drawRoundedRect(QRectF(0.02, 0.12, 0.96, 0.76), 0.1, 0.1);
    p.drawLine(QPointF(0.02, 0.3), QPointF(0.98, 0.3));
    p.drawLine(QPointF(0.5, 0.3), QPointF(0.5, 0.88));
}

void globe(QPainter &p, const QColor &)
{
    p.drawEllipse(QRectF(0.04, 0.04, 0.92, 0.92));
    p.drawEllipse(QRectF(0.3, 0.04, 0.4, 0.92));
    p.drawLine(QPointF(0.04, 0.5), QPointF(0.96, 0.5));
}

void personne(QPainter &p, const QColor &)
{
    p.drawEllipse(QRectF(0.04, 0.04, 0.92, 0.92));
    p.drawEllipse(QRectF(0.36, 0.22, 0.28, 0.28));
    QPainterPath epaules;
    epaules.moveTo(0.2, 0.82);
    epaules.cubicTo(0.3, 0.58, 0.7, 0.58, 0.8, 0.82);
    p.drawPath(epaules);
}

// Les symboles des puces de l'éditeur des textes rapides.
void calendrier(QPainter &p, const QColor &c)
{
    p.drawRoundedRect(QRectF(0.06, 0.14, 0.88, 0.8), 0.12, 0.12);
    p.drawLine(QPointF(0.06, 0.36), QPointF(0.94, 0.36));
    p.drawLine(QPointF(0.3, 0.04), QPointF(0.3, 0.2));
    p.drawLine(QPointF(0.7, 0.04), QPointF(0.7, 0.2));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (const double y : {0.54, 0.76}) {
        for (const double x : {0.3, 0.5, 0.7})
            p.drawEllipse(QPointF(x, y), 0.055, 0.055);
    }
    p.restore();
}

void horloge(QPainter &p, const QColor &)
{
    p.drawEllipse(QRectF(0.04, 0.04, 0.92, 0.92));
    p.drawPolyline(QPolygonF{QPointF(0.5, 0.22), QPointF(0.5, 0.5), QPointF(0.7, 0.62)});
}

void pressePapiers(QPainter &p, const QColor &)
{
    p.drawRoundedRect(QRectF(0.3, 0.04, 0.62, 0.72), 0.1, 0.1);
    // La feuille de derrière ne dépasse que par son coin bas et son bord gauche.
    p.drawPolyline(QPolygonF{QPointF(0.3, 0.24), QPointF(0.08, 0.24), QPointF(0.08, 0.96), QPointF(0.7, 0.96),
                             QPointF(0.7, 0.76)});
    p.drawLine(QPointF(0.44, 0.26), QPointF(0.78, 0.26));
    p.drawLine(QPointF(0.44, 0.42), QPointF(0.78, 0.42));
    p.drawLine(QPointF(0.44, 0.58), QPointF(0.66, 0.58));
}

void curseurEnI(QPainter &p, const QColor &)
{
    // Le « A » d'un caractère, puis la barre du curseur à sa droite.
    p.drawPolyline(QPolygonF{QPointF(0.04, 0.86), QPointF(0.3, 0.14), QPointF(0.56, 0.86)});
    p.drawLine(QPointF(0.13, 0.6), QPointF(0.47, 0.6));
    p.drawLine(QPointF(0.8, 0.06), QPointF(0.8, 0.94));
    p.drawLine(QPointF(0.68, 0.06), QPointF(0.92, 0.06));
    p.drawLine(QPointF(0.68, 0.94), QPointF(0.92, 0.94));
}

const std::map<QString, Trace> &traces()
{
    static const std::map<QString, Trace> tous{
        {u"slider.horizontal.3"_s, curseurs},
        {u"bolt.fill"_s, eclair},
        {u"text.cursor"_s, curseurTexte},
        {u"square.on.square"_s, deuxCarres},
        {u"uiwindow.split.2x1"_s, fenetrePartagee},
        {u"globe"_s, globe},
        {u"person.crop.circle"_s, personne},
        {u"calendar"_s, calendrier},
        {u"clock"_s, horloge},
        {u"doc.on.clipboard"_s, pressePapiers},
        {u"character.cursor.ibeam"_s, curseurEnI},
    };
    return tous;
}

} // namespace

bool connu(const QString &nom)
{
    return traces().contains(nom);
}

QString nomDansLeTheme(const QString &nom)
{
    // Les icônes symboliques de freedesktop qui disent la même chose que nos symboles. Le globe n'y est pas :
    // « web-browser-symbolic » est l'icône d'une application, un pointeur sur un globe fouillé, illisible à la taille
    // d'une tuile ; notre tracé le dit mieux.
    static const std::map<QString, QString> noms{
        {u"slider.horizontal.3"_s, u"preferences-system-symbolic"_s},
        {u"bolt.fill"_s, u"preferences-desktop-keyboard-shortcuts-symbolic"_s},
        {u"text.cursor"_s, u"insert-text-symbolic"_s},
        {u"square.on.square"_s, u"window-restore-symbolic"_s},
        {u"uiwindow.split.2x1"_s, u"view-dual-symbolic"_s},
        {u"person.crop.circle"_s, u"avatar-default-symbolic"_s},
        {u"calendar"_s, u"x-office-calendar-symbolic"_s},
        {u"clock"_s, u"preferences-system-time-symbolic"_s},
        {u"doc.on.clipboard"_s, u"edit-paste-symbolic"_s},
        {u"character.cursor.ibeam"_s, u"insert-text-symbolic"_s},
    };
    const auto trouve = noms.find(nom);
    return trouve == noms.end() ? QString() : trouve->second;
}

namespace {

// Le dessin d'une icône n'en couvre que le milieu (le carré d'Adwaita pour « window-restore-symbolic », 6 pixels
// sur 16) : dans une tuile, il ne se lirait pas.
bool tropPetite(const QImage &image)
{
    int gauche = image.width(), haut = image.height(), droite = -1, bas = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *ligne = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(ligne[x]) > 64) {
                gauche = std::min(gauche, x);
                droite = std::max(droite, x);
                haut = std::min(haut, y);
                bas = std::max(bas, y);
            }
        }
    }
    if (droite < 0)
        return true;
    const int etendue = std::max(droite - gauche, bas - haut) + 1;
    return etendue < minimumCouvert * std::min(image.width(), image.height());
}

// L'icône du thème, teinte de `couleur` comme le serait le tracé ; faux quand le thème n'en a pas, ou que son
// dessin est trop petit pour se lire.
bool dessinerDuTheme(QPainter &peintre, const QRectF &cadre, const QString &nom, const QColor &couleur, double cote)
{
    const QString nomTheme = nomDansLeTheme(nom);
    if (nomTheme.isEmpty() || !QIcon::hasThemeIcon(nomTheme))
        return false;
    const double echelle = peintre.device() ? peintre.device()->devicePixelRatioF() : 1.0;
    const int pixels = std::max(1, qRound(cote * echelle));
    QImage image = QIcon::fromTheme(nomTheme)
                       .pixmap(QSize(pixels, pixels))
                       .toImage()
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || tropPetite(image))
        return false;
    {
        QPainter teinte(&image);
        teinte.setCompositionMode(QPainter::CompositionMode_SourceIn);
        teinte.fillRect(image.rect(), couleur);
    }
    const QRectF place(cadre.center().x() - cote / 2, cadre.center().y() - cote / 2, cote, cote);
    peintre.save();
    peintre.setRenderHint(QPainter::SmoothPixmapTransform);
    peintre.drawImage(place, image);
    peintre.restore();
    return true;
}

} // namespace

void dessiner(QPainter &peintre, const QRectF &cadre, const QString &nom, const QColor &couleur, double taille)
{
    const auto trace = traces().find(nom);
    if (trace == traces().end())
        return;
    // Le glyphe d'une police de `taille` points occupe à peu près sa hauteur de capitale et demie.
    const double cote = std::min({taille * 1.1, cadre.width(), cadre.height()});
    if (dessinerDuTheme(peintre, cadre, nom, couleur, cote))
        return;
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.translate(cadre.center().x() - cote / 2, cadre.center().y() - cote / 2);
    peintre.scale(cote, cote);
    QPen trait(couleur, 1.6 / cote);
    trait.setCapStyle(Qt::RoundCap);
    trait.setJoinStyle(Qt::RoundJoin);
    peintre.setPen(trait);
    peintre.setBrush(Qt::NoBrush);
    trace->second(peintre, couleur);
    peintre.restore();
}

} // namespace corvane::SymbolesReglages
