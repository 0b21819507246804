/*
 * Runs and paints an on/off switch whose value is the checked state of the Qt button. A click,
 * Space or an accessibility action changes that state; toggled then calls suivreValeur, which
 * brings avancee_ to 0 or 1, by animation when the widget is visible. paintEvent draws the
 * position from avancee_ and not from the checked state. Drawing and hit testing both take the
 * track from piste, so the area that reacts is the one that is seen.
 */
#include "Corvane/Reglages/Kit/StyleBascule.h"

#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "Corvane/Socle/CharteReglages.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Le bouton laisse 2 points de piste de chaque côté.
constexpr double retraitBouton = 2;

// L'interrupteur : une case à cocher que l'action « basculer » inverse, comme un clic.
class InterfaceBascule : public QAccessibleWidget
{
public:
    explicit InterfaceBascule(QWidget *bascule)
        : QAccessibleWidget(bascule, QAccessible::CheckBox)
    {}

    // The cast is unchecked: it relies on fabriqueBascule creating this interface only for a
    // StyleBascule.
    QAbstractButton *bouton() const { return static_cast<QAbstractButton *>(widget()); }

    QAccessible::State state() const override
    {
        QAccessible::State etat = QAccessibleWidget::state();
        etat.checkable = true;
        etat.checked = bouton()->isChecked();
        return etat;
    }

    QStringList actionNames() const override
    {
        QStringList noms = QAccessibleWidget::actionNames();
        // A disabled switch does not offer the toggle action. When offered, it comes first in the
        // list.
        if (bouton()->isEnabled())
            noms.prepend(toggleAction());
        return noms;
    }

    void doAction(const QString &action) override
    {
        // Toggle and press both go through click, so they emit the same signals as the mouse. On a
        // disabled switch the action is taken but changes nothing.
        if (action == toggleAction() || action == pressAction()) {
            if (bouton()->isEnabled())
                bouton()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *fabriqueBascule(const QString &classe, QObject *objet)
{
    auto *widget = qobject_cast<QWidget *>(objet);
    // A null result leaves the object to the other accessibility factories.
    if (!widget || classe != u"corvane::StyleBascule")
        return nullptr;
    return new InterfaceBascule(widget);
}

// Les lecteurs d'écran (le pont AT-SPI de Qt) y lisent une case à cocher nommée, avec son état.
void installerAccessibilite()
{
    static const bool installee = [] {
        QAccessible::installFactory(fabriqueBascule);
        return true;
    }();
    Q_UNUSED(installee);
}

// La piste d'une place commençant à `origine` : l'anneau du focus l'entoure.
QRectF piste(const QPointF &origine, StyleBascule::Taille taille)
{
    const StyleBascule::Mesures m = StyleBascule::mesures(taille);
    return QRectF(origine.x() + OutilsControles::margeFocus, origine.y() + OutilsControles::margeFocus, m.largeur,
                  m.hauteur);
}

QColor melange(const QColor &de, const QColor &vers, double t)
{
    // Alpha is blended like the colours. A channel going from 0.2 to 0.8 is at 0.5 when t is 0.5.
    const auto m = [t](float a, float b) { return float(a + (b - a) * t); };
    return QColor::fromRgbF(m(de.redF(), vers.redF()), m(de.greenF(), vers.greenF()), m(de.blueF(), vers.blueF()),
                            m(de.alphaF(), vers.alphaF()));
}

} // namespace

StyleBascule::Mesures StyleBascule::mesures(Taille taille)
{
    // The values are the track width, the track height and the knob diameter. The diameter must
    // stay equal to the height less twice retraitBouton (18 - 4 = 14, 22 - 4 = 18), or the knob is
    // no longer centred vertically.
    if (taille == Taille::petite)
        return {30, 18, 14};
    return {38, 22, 18};
}

bool StyleBascule::Interrupteur::basculer()
{
    if (!actif)
        return false;
    allume = !allume;
    return true;
}

double StyleBascule::Interrupteur::gaucheBouton(Taille taille, double avancee)
{
    const Mesures m = mesures(taille);
    // At the normal size the travel is 38 - 18 - 4 = 16, so the left edge goes from 2 when off to
    // 18 when on, with 10 at halfway. The small size travels 12, from 2 to 14.
    const double course = m.largeur - m.bouton - 2 * retraitBouton;
    return retraitBouton + course * avancee;
}

StyleBascule::StyleBascule(const QString &libelle, Taille taille, QWidget *parent)
    : QAbstractButton(parent)
    , taille_(taille)
{
    setCheckable(true);
    setText(libelle);
    setAccessibleName(libelle);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    glissement_.setDuration(dureeAnimation);
    glissement_.setEasingCurve(animation());
    connect(&glissement_, &QVariantAnimation::valueChanged, this, [this](const QVariant &valeur) {
        avancee_ = valeur.toDouble();
        update();
    });
    // Listening to toggled makes mouse, keyboard and programmatic changes share one path.
    connect(this, &QAbstractButton::toggled, this, &StyleBascule::suivreValeur);
    CharteReglages::repeindre(this);
    installerAccessibilite();
}

QSize StyleBascule::encombrement(Taille taille)
{
    const Mesures m = mesures(taille);
    // The focus margin counts on both sides: 38 by 22 becomes 44 by 28, and 30 by 18 becomes 36 by
    // 24.
    return QSize(int(std::ceil(m.largeur)) + 2 * OutilsControles::margeFocus,
                 int(std::ceil(m.hauteur)) + 2 * OutilsControles::margeFocus);
}

QSize StyleBascule::sizeHint() const
{
    return encombrement(taille_);
}

void StyleBascule::suivreValeur(bool allume)
{
    const double cible = allume ? 1 : 0;
    // Stopping first prevents a running slide from overwriting the position set below.
    glissement_.stop();
    // Hors de l'écran, rien à voir glisser : la valeur se pose.
    if (!isVisible()) {
        avancee_ = cible;
        update();
        return;
    }
    // The slide starts from the current position, so a change of mind halfway does not make the
    // knob jump: at 0.4 on the way to 1, it returns from 0.4 to 0.
    glissement_.setStartValue(avancee_);
    glissement_.setEndValue(cible);
    glissement_.start();
}

void StyleBascule::dessiner(QPainter &peintre, const QPointF &origine, Taille taille, double avancee, bool focus)
{
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    const Mesures m = mesures(taille);
    const QRectF cadre = piste(origine, taille);
    if (focus)
        OutilsControles::dessinerAnneauFocus(peintre, cadre, m.hauteur / 2);

    peintre.setPen(Qt::NoPen);
    peintre.setBrush(melange(CharteReglages::basculeEteinte.couleur(), CharteReglages::bascule.couleur(), avancee));
    peintre.drawRoundedRect(cadre, m.hauteur / 2, m.hauteur / 2);

    const QRectF bouton(cadre.left() + Interrupteur::gaucheBouton(taille, avancee), cadre.top() + retraitBouton,
                        m.bouton, m.bouton);
    // L'ombre du bouton : 1 point plus bas, un flou de 1,5 rendu par deux anneaux qui s'estompent.
    QColor ombre = CharteReglages::ombreBoutonBascule.couleur();
    // The original alpha is read before the loop because each pass rewrites the alpha of ombre;
    // reading it inside would multiply the two factors together.
    const float alpha = ombre.alphaF();
    for (const double etalement : {1.5, 0.75}) {
        ombre.setAlphaF(alpha * float(etalement == 1.5 ? 0.35 : 0.5));
        peintre.setBrush(ombre);
        peintre.drawEllipse(
            bouton.translated(0, 1).adjusted(-etalement / 2, -etalement / 2, etalement / 2, etalement / 2));
    }
    peintre.setBrush(Qt::white);
    peintre.drawEllipse(bouton);
    peintre.restore();
}

bool StyleBascule::touche(Taille taille, const QPointF &position)
{
    const double rayon = mesures(taille).hauteur / 2;
    QPainterPath capsule;
    // The focus margin and the corners outside the capsule do not react. At the normal size, the
    // point (4, 4) is in the bounding rectangle of the track but outside its rounded end.
    capsule.addRoundedRect(piste(QPointF(), taille), rayon, rayon);
    return capsule.contains(position);
}

void StyleBascule::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setOpacity(OutilsControles::opacite(*this));
    dessiner(peintre, QPointF(), taille_, avancee_, hasFocus());
}

void StyleBascule::keyPressEvent(QKeyEvent *evenement)
{
    if (evenement->key() != Qt::Key_Space || evenement->modifiers() != Qt::NoModifier) {
        QAbstractButton::keyPressEvent(evenement);
        return;
    }
    // Holding Space down flips the switch once; the repeats are accepted so that they do not reach
    // the parent.
    if (evenement->isAutoRepeat()) {
        evenement->accept();
        return;
    }
    Interrupteur interrupteur{isChecked(), isEnabled()};
    if (!interrupteur.basculer()) {
        // An ignored event goes on to the parent widget, so a disabled switch does not swallow
        // Space.
        evenement->ignore();
        return;
    }
    // setChecked emits toggled but not clicked, so code that must also follow the keyboard should
    // listen to toggled.
    setChecked(interrupteur.allume);
    evenement->accept();
}

void StyleBascule::keyReleaseEvent(QKeyEvent *evenement)
{
    // Espace a déjà basculé à l'appui : le relâcher ne clique pas une seconde fois.
    if (evenement->key() == Qt::Key_Space && evenement->modifiers() == Qt::NoModifier) {
        evenement->setAccepted(isEnabled());
        return;
    }
    QAbstractButton::keyReleaseEvent(evenement);
}

bool StyleBascule::hitButton(const QPoint &position) const
{
    return touche(taille_, QPointF(position));
}

} // namespace corvane
