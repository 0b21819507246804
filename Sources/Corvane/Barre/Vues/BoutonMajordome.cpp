/*
 * Draws the icon at the left of the input row and the button around it, which opens the settings
 * and lights up under the pointer. The mouse passes through the icon to ZoneMain, which covers the
 * whole button and turns events into signals that the button hands to the model. Hovering does not
 * light the button directly: the model records it, and the next actualiser reads it back and
 * starts the animation, whose steps set eclairage_ and repaint.
 */
#include "Corvane/Barre/Vues/BoutonMajordome.h"

#include "Corvane/Barre/Vues/StyleBarre.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QEasingCurve>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Lightness runs from 0 to 255, so a window grey of 127 counts as dark and 128 as light.
bool sombre(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

// Deux étoiles à quatre branches, la grande en haut à gauche : l'assistant, partout dans la barre.
void dessinerEtoiles(QPainter &peintre, const QRectF &cadre, const QColor &couleur)
{
    // Each side is a curve pulled towards the centre by its control point. With radius 10, the
    // side from (0, -10) to (10, 0) has its control at (2.8, -2.8) and passes through (3.9, -3.9),
    // where a straight side would pass through (5, -5).
    const auto etoile = [](QPointF centre, double rayon) {
        QPainterPath p;
        const double creux = rayon * 0.28;
        p.moveTo(centre.x(), centre.y() - rayon);
        p.quadTo(centre.x() + creux, centre.y() - creux, centre.x() + rayon, centre.y());
        p.quadTo(centre.x() + creux, centre.y() + creux, centre.x(), centre.y() + rayon);
        p.quadTo(centre.x() - creux, centre.y() + creux, centre.x() - rayon, centre.y());
        p.quadTo(centre.x() - creux, centre.y() - creux, centre.x(), centre.y() - rayon);
        return p;
    };
    const double c = cadre.width();
    QPainterPath formes = etoile(cadre.topLeft() + QPointF(c * 0.42, c * 0.44), c * 0.36);
    formes.addPath(etoile(cadre.topLeft() + QPointF(c * 0.77, c * 0.76), c * 0.19));
    formes.addPath(etoile(cadre.topLeft() + QPointF(c * 0.8, c * 0.2), c * 0.12));
    // The path keeps the default odd-even rule, under which overlapping shapes would leave holes;
    // the fractions above keep the stars apart.
    peintre.fillPath(formes, couleur);
}

// Une loupe : un cercle et son manche.
void dessinerLoupe(QPainter &peintre, const QRectF &cadre, const QColor &couleur)
{
    const double c = cadre.width();
    QPen crayon(couleur, c * 0.095, Qt::SolidLine, Qt::RoundCap);
    peintre.setPen(crayon);
    peintre.setBrush(Qt::NoBrush);
    const QPointF centre = cadre.topLeft() + QPointF(c * 0.42, c * 0.42);
    peintre.drawEllipse(centre, c * 0.27, c * 0.27);
    crayon.setWidth(c * 0.12);
    peintre.setPen(crayon);
    // The handle starts about 0.283 c from the centre, inside the stroke of the circle of radius
    // 0.27 c, so the two join without a gap.
    peintre.drawLine(centre + QPointF(c * 0.2, c * 0.2), cadre.topLeft() + QPointF(c * 0.86, c * 0.86));
}

} // namespace

IconeChamp::IconeChamp(QWidget *parent)
    : QWidget(parent)
    , loupe_(QString::fromUtf16(cheminLoupe))
{
    setFixedSize(cote, cote);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconeChamp::definirVersLAgent(bool versLAgent)
{
    if (versLAgent == versLAgent_)
        return;
    versLAgent_ = versLAgent;
    update();
}

void IconeChamp::definirLoupe(QImage loupe)
{
    loupe_ = std::move(loupe);
    update();
}

void IconeChamp::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    // Repeinte avec la rangée à bien des frappes : tracée une fois par état, puis recopiée.
    const QColor couleur = palette().color(versLAgent_ ? QPalette::Highlight : QPalette::PlaceholderText);
    // The key must hold whatever changes the drawing: the colour for traced shapes, the image's
    // identity for the picture, which ignores the colour.
    const QString cle = versLAgent_        ? u"étoiles\n"_s + couleur.name(QColor::HexArgb)
                        : !loupe_.isNull() ? u"loupe\n"_s + QString::number(loupe_.cacheKey())
                                           : u"loupe tracée\n"_s + couleur.name(QColor::HexArgb);
    vues::StyleBarre::dessinerEnMemoire(peintre, QRectF(rect()), cle, [&](QPainter &p, const QRectF &cadre) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Les symboles, 21 points dans le cadre de 28.
        const QRectF symbole = QRectF(0, 0, 21, 21).translated(cadre.center() - QPointF(10.5, 10.5));
        // Same order of cases as for the key, or a drawing would be stored under another state's
        // key.
        if (versLAgent_)
            dessinerEtoiles(p, symbole, couleur);
        else if (!loupe_.isNull())
            p.drawImage(cadre, loupe_);
        else
            dessinerLoupe(p, symbole, couleur);
    });
}

ZoneMain::ZoneMain(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void ZoneMain::enterEvent(QEnterEvent *)
{
    Q_EMIT survolee(true);
}

void ZoneMain::leaveEvent(QEvent *)
{
    Q_EMIT survolee(false);
}

// Accepting the press keeps it from the parent button, whose own clicked would otherwise open the
// settings too, and brings the release here even if the pointer has left.
void ZoneMain::mousePressEvent(QMouseEvent *evenement)
{
    // Avalé : seul le relâchement compte.
    evenement->accept();
}

void ZoneMain::mouseReleaseEvent(QMouseEvent *evenement)
{
    evenement->accept();
    if (evenement->button() == Qt::LeftButton && rect().contains(evenement->position().toPoint()))
        Q_EMIT cliquee();
}

BoutonMajordome::Opacites BoutonMajordome::opacites(bool survole, bool sombre)
{
    if (!survole)
        return {0, 0};
    return sombre ? Opacites{0.32, 0.7} : Opacites{0.18, 0.45};
}

BoutonMajordome::BoutonMajordome(ModeleBarre &modele, QWidget *parent)
    : QAbstractButton(parent)
    , modele_(modele)
    , icone_(new IconeChamp(this))
    , zone_(new ZoneMain(this))
{
    // Must precede the use of rect() below: 28 + 2 × 5 gives 38 a side.
    setFixedSize(cote, cote);
    setFocusPolicy(Qt::NoFocus);
    icone_->move(debord, debord);
    zone_->setGeometry(rect());
    // The signals may outlive the model, and then do nothing; actualiser reads modele_ directly
    // and needs it alive.
    QPointer<ModeleBarre> m(&modele);
    // Activé autrement qu'à la souris (accessibilité), le bouton fait comme la zone.
    connect(this, &QAbstractButton::clicked, this, [m] {
        if (m)
            m->ouvrirReglagesDepuisLaBarre();
    });
    connect(zone_, &ZoneMain::cliquee, this, [m] {
        if (m)
            m->ouvrirReglagesDepuisLaBarre();
    });
    connect(zone_, &ZoneMain::survolee, this, [m](bool survole) {
        if (m)
            m->survolerMajordome(survole);
    });
    animation_.setDuration(120);
    animation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &valeur) {
        eclairage_ = valeur.toDouble();
        update();
    });
    actualiser(false);
}

void BoutonMajordome::actualiser(bool versLAgent)
{
    icone_->definirVersLAgent(versLAgent);
    const QString reglages = Localisation::texte(u"Réglages");
    if (zone_->toolTip() != reglages) {
        zone_->setToolTip(reglages);
        setAccessibleName(reglages);
    }
    const bool survole = modele_.majordomeSurvole();
    // Refreshes that leave the hover unchanged stop here, so they do not restart a running fade.
    if (survole == survole_)
        return;
    survole_ = survole;
    animation_.stop();
    if (!isVisible()) {
        eclairage_ = survole ? 1 : 0;
        update();
        return;
    }
    // Starts from the light now shown: a pointer leaving at 0.6 fades from 0.6 to 0 without a
    // jump.
    animation_.setStartValue(eclairage_);
    animation_.setEndValue(survole ? 1.0 : 0.0);
    animation_.start();
}

void BoutonMajordome::paintEvent(QPaintEvent *)
{
    // Asks for the hovered opacities even while fading out, since the unhovered ones are zero and
    // would end the fade at once. Half lit on a dark theme, the fill is 0.32 × 0.5 = 0.16 and the
    // edge 0.35.
    const Opacites cible = opacites(true, sombre(palette()));
    if (eclairage_ <= 0)
        return;
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    QColor accent = palette().color(QPalette::Highlight);
    QColor fond = accent, lisere = accent;
    fond.setAlphaF(float(cible.fond * eclairage_));
    lisere.setAlphaF(float(cible.lisere * eclairage_));
    // Le liseré d'un point se trace à l'intérieur du rectangle arrondi.
    const QRectF cadre = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    peintre.setPen(QPen(lisere, 1));
    peintre.setBrush(fond);
    peintre.drawRoundedRect(cadre, 9, 9);
}

} // namespace corvane
