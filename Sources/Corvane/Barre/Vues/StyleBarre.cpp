#include "Corvane/Barre/Vues/StyleBarre.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane::vues::StyleBarre {

QFont police(double taille, QFont::Weight poids)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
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
    c.setAlphaF(float(c.alphaF() * opacite));
    return c;
}

QColor secondaire(const QPalette &palette)
{
    return primaire(palette, 0.55);
}

QColor tertiaire(const QPalette &palette)
{
    return primaire(palette, 0.3);
}

void colorer(QWidget *vue, const QColor &couleur)
{
    QPalette p = vue->palette();
    p.setColor(QPalette::WindowText, couleur);
    p.setColor(QPalette::Text, couleur);
    vue->setPalette(p);
}

namespace {

// Les symboles sans tracé à nous, pris au thème d'icônes du bureau sous leur nom freedesktop.
const QHash<QString, QString> &symbolesDuTheme()
{
    static const QHash<QString, QString> table{
        {u"lock"_s, u"system-lock-screen"_s},
        {u"moon"_s, u"system-suspend"_s},
        {u"display"_s, u"video-display"_s},
        {u"tv.and.sparkles"_s, u"preferences-desktop-screensaver"_s},
        {u"power"_s, u"system-shutdown"_s},
        {u"restart"_s, u"system-reboot"_s},
        {u"rectangle.portrait.and.arrow.right"_s, u"system-log-out"_s},
        {u"trash"_s, u"user-trash"_s},
        {u"trash.slash"_s, u"user-trash-full"_s},
        {u"speaker.wave.3"_s, u"audio-volume-high"_s},
        {u"speaker.wave.1"_s, u"audio-volume-low"_s},
        {u"speaker.slash"_s, u"audio-volume-muted"_s},
        {u"eject"_s, u"media-eject"_s},
        {u"plus.circle"_s, u"list-add"_s},
        {u"xmark.circle"_s, u"window-close"_s},
        {u"exclamationmark.octagon"_s, u"dialog-warning"_s},
        {u"square"_s, u"window-new"_s},
    };
    return table;
}

// Une icône du thème réduite à sa silhouette, dans la couleur voulue.
void dessinerSilhouette(QPainter &peintre, const QRectF &cadre, const QIcon &icone, const QColor &couleur)
{
    const qreal echelle = peintre.device() ? peintre.device()->devicePixelRatioF() : 1.0;
    const QSize taille = (cadre.size() * echelle).toSize();
    QPixmap image = icone.pixmap(taille);
    if (image.isNull())
        return;
    QPainter masque(&image);
    masque.setCompositionMode(QPainter::CompositionMode_SourceIn);
    masque.fillRect(image.rect(), couleur);
    masque.end();
    peintre.drawPixmap(cadre, image, QRectF(image.rect()));
}

// Une étoile à quatre branches de centre c et de rayon r.
QPainterPath etoile(QPointF c, qreal r)
{
    QPainterPath p;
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
    QPainterPath p;
    p.moveTo(r.left() + r.width() * 0.18, r.top() + r.height() * 0.52);
    p.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.76);
    p.lineTo(r.left() + r.width() * 0.84, r.top() + r.height() * 0.26);
    return p;
}

QPainterPath croix(const QRectF &r)
{
    QPainterPath p;
    const QRectF d = r.adjusted(r.width() * 0.3, r.height() * 0.3, -r.width() * 0.3, -r.height() * 0.3);
    p.moveTo(d.topLeft());
    p.lineTo(d.bottomRight());
    p.moveTo(d.topRight());
    p.lineTo(d.bottomLeft());
    return p;
}

} // namespace

void dessinerSymbole(QPainter &peintre, const QRectF &cadre, const QString &nom, const QColor &couleur)
{
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    const qreal c = std::min(cadre.width(), cadre.height());
    const QRectF r(cadre.center().x() - c / 2, cadre.center().y() - c / 2, c, c);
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
    } else if (const auto theme = symbolesDuTheme().constFind(nom); theme != symbolesDuTheme().constEnd()) {
        const QIcon icone = QIcon::fromTheme(theme.value() + u"-symbolic"_s, QIcon::fromTheme(theme.value()));
        if (!icone.isNull())
            dessinerSilhouette(peintre, r, icone, couleur);
    }
    peintre.restore();
}

void dessinerTuile(QPainter &peintre, const QRectF &cadre, const QColor &couleur, const QString &symbole, double taille)
{
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    QLinearGradient degrade(cadre.topLeft(), cadre.bottomLeft());
    degrade.setColorAt(0, couleur.lighter(118));
    degrade.setColorAt(1, couleur);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(degrade);
    peintre.drawRoundedRect(cadre, 7, 7);
    const QRectF symboleCadre(cadre.center().x() - taille / 2, cadre.center().y() - taille / 2, taille, taille);
    dessinerSymbole(peintre, symboleCadre, symbole, Qt::white);
    peintre.restore();
}

QString couperAuMilieu(const QString &texte, const QFont &police, double largeur)
{
    return QFontMetricsF(police).elidedText(texte, Qt::ElideMiddle, largeur);
}

} // namespace corvane::vues::StyleBarre
