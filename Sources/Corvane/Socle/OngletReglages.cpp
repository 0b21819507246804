#include "Corvane/Socle/OngletReglages.h"

#include "CorvaneCore/Fondations/Localisation.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

QString titre(OngletReglages onglet)
{
    switch (onglet) {
    case OngletReglages::general:
        return Localisation::texte(u"Général");
    case OngletReglages::raccourcis:
        return Localisation::texte(u"Raccourcis");
    case OngletReglages::textes:
        return Localisation::texte(u"Textes rapides");
    case OngletReglages::espaces:
        return Localisation::texte(u"Espaces de travail");
    case OngletReglages::fenetres:
        return Localisation::texte(u"Fenêtres");
    case OngletReglages::pages:
        return Localisation::texte(u"Pages web");
    case OngletReglages::compte:
        return Localisation::texte(u"Compte");
    }
    return {};
}

QString introduction(OngletReglages onglet)
{
    switch (onglet) {
    case OngletReglages::general:
        return Localisation::texte(u"Le raccourci, la langue et ce que macOS doit autoriser.");
    case OngletReglages::raccourcis:
        return Localisation::texte(
            u"Un mot à taper dans la barre ouvre une application, un fichier, un site ou une recherche.");
    case OngletReglages::textes:
        return Localisation::texte(
            u"Tapez /rdv dans n'importe quelle application : Pimlet le remplace aussitôt par votre texte.");
    case OngletReglages::espaces:
        return Localisation::texte(
            u"Vos fenêtres remises en place au démarrage, et des espaces de travail à rouvrir d'un coup.");
    case OngletReglages::fenetres:
        return Localisation::texte(u"Les grilles où Pimlet range vos fenêtres, écran par écran.");
    case OngletReglages::pages:
        return Localisation::texte(u"Vos favoris et votre historique, proposés dans la barre.");
    case OngletReglages::compte:
        return Localisation::texte(u"Vos raccourcis personnels, retrouvés sur chaque ordinateur de votre compte.");
    }
    return {};
}

QString symbole(OngletReglages onglet)
{
    switch (onglet) {
    case OngletReglages::general:
        return u"slider.horizontal.3"_s;
    case OngletReglages::raccourcis:
        return u"bolt.fill"_s;
    case OngletReglages::textes:
        return u"text.cursor"_s;
    case OngletReglages::espaces:
        return u"square.on.square"_s;
    case OngletReglages::fenetres:
        return u"uiwindow.split.2x1"_s;
    case OngletReglages::pages:
        return u"globe"_s;
    case OngletReglages::compte:
        return u"person.crop.circle"_s;
    }
    return {};
}

QString nomIconeTheme(OngletReglages onglet)
{
    // Les noms de la spécification freedesktop des icônes, au plus près du sens de chaque symbole.
    switch (onglet) {
    case OngletReglages::general:
        return u"preferences-system"_s;
    case OngletReglages::raccourcis:
        return u"system-run"_s;
    case OngletReglages::textes:
        return u"insert-text"_s;
    case OngletReglages::espaces:
        return u"user-desktop"_s;
    case OngletReglages::fenetres:
        return u"preferences-system-windows"_s;
    case OngletReglages::pages:
        return u"web-browser"_s;
    case OngletReglages::compte:
        return u"avatar-default"_s;
    }
    return {};
}

namespace {

// Le symbole, blanc, dans un carré de 16 unités.
void dessinerSymbole(QPainter &peintre, OngletReglages onglet)
{
    QPen trait(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    peintre.setPen(trait);
    peintre.setBrush(Qt::NoBrush);
    switch (onglet) {
    case OngletReglages::general:
        // Trois glissières, chacune son bouton à une autre place.
        for (const auto &[y, x] : {std::pair{4.0, 10.5}, std::pair{8.0, 5.5}, std::pair{12.0, 9.0}}) {
            peintre.drawLine(QPointF(2, y), QPointF(14, y));
            peintre.setBrush(Qt::white);
            peintre.drawEllipse(QPointF(x, y), 1.7, 1.7);
            peintre.setBrush(Qt::NoBrush);
        }
        break;
    case OngletReglages::raccourcis: {
        QPainterPath eclair;
        eclair.moveTo(9.5, 1.5);
        eclair.lineTo(3.5, 9.2);
        eclair.lineTo(7.6, 9.2);
        eclair.lineTo(6.5, 14.5);
        eclair.lineTo(12.5, 6.8);
        eclair.lineTo(8.4, 6.8);
        eclair.closeSubpath();
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(Qt::white);
        peintre.drawPath(eclair);
        break;
    }
    case OngletReglages::textes:
        // Un curseur de texte : la barre et ses deux empattements.
        peintre.drawLine(QPointF(8, 3), QPointF(8, 13));
        peintre.drawLine(QPointF(5.5, 2.5), QPointF(10.5, 2.5));
        peintre.drawLine(QPointF(5.5, 13.5), QPointF(10.5, 13.5));
        break;
    case OngletReglages::espaces:
        peintre.drawRoundedRect(QRectF(2, 2, 8.5, 8.5), 1.5, 1.5);
        peintre.drawRoundedRect(QRectF(5.5, 5.5, 8.5, 8.5), 1.5, 1.5);
        break;
    case OngletReglages::fenetres:
        peintre.drawRoundedRect(QRectF(2, 3, 12, 10), 1.8, 1.8);
        peintre.drawLine(QPointF(8, 3), QPointF(8, 13));
        peintre.drawLine(QPointF(2, 5.5), QPointF(14, 5.5));
        break;
    case OngletReglages::pages:
        peintre.drawEllipse(QPointF(8, 8), 6, 6);
        peintre.drawEllipse(QPointF(8, 8), 2.6, 6);
        peintre.drawLine(QPointF(2, 8), QPointF(14, 8));
        break;
    case OngletReglages::compte:
        peintre.drawEllipse(QPointF(8, 8), 6.2, 6.2);
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(Qt::white);
        peintre.drawEllipse(QPointF(8, 6.4), 2.3, 2.3);
        {
            QPainterPath buste;
            buste.moveTo(3.9, 12.4);
            buste.cubicTo(5, 9.6, 11, 9.6, 12.1, 12.4);
            buste.cubicTo(10.6, 13.8, 5.4, 13.8, 3.9, 12.4);
            peintre.drawPath(buste);
        }
        break;
    }
}

} // namespace

QPixmap symboleDessine(OngletReglages onglet, int cote, qreal echelle)
{
    QPixmap image(QSize(cote, cote) * echelle);
    image.setDevicePixelRatio(echelle);
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.scale(cote / 16.0, cote / 16.0);
    dessinerSymbole(peintre, onglet);
    return image;
}

QIcon icone(OngletReglages onglet)
{
    const QString nom = nomIconeTheme(onglet);
    if (QIcon::hasThemeIcon(nom))
        return QIcon::fromTheme(nom);
    QIcon dessinee;
    for (const int cote : {16, 32, 64})
        dessinee.addPixmap(symboleDessine(onglet, cote));
    return dessinee;
}

QColor couleur(OngletReglages onglet)
{
    switch (onglet) {
    case OngletReglages::general:
        return QColor::fromRgb(0x7A, 0x7F, 0x99);
    case OngletReglages::raccourcis:
        return QColor::fromRgb(0xF0, 0x8A, 0x24);
    case OngletReglages::textes:
        return QColor::fromRgb(0xD9, 0xA4, 0x41);
    case OngletReglages::espaces:
        return QColor::fromRgb(0x2F, 0xAE, 0x66);
    case OngletReglages::fenetres:
        return QColor::fromRgb(0x2A, 0x6D, 0xF4);
    case OngletReglages::pages:
        return QColor::fromRgb(0x1A, 0xA3, 0xB8);
    case OngletReglages::compte:
        return QColor::fromRgb(0x8E, 0x5B, 0xD9);
    }
    return {};
}

} // namespace corvane
