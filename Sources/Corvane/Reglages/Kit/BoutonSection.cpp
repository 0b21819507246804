/*
 * Draws a selectable sidebar row and tells assistive tools whether it is selected. A click only
 * runs the `choisir_` callback; the selected look changes when the owner calls `changerChoix`,
 * which repaints and announces the new state. The focus ring depends on `anneau_`, which
 * `focusInEvent` derives from the reason the focus arrived, and `prendreFocusDe` passes it from
 * one button to another by choosing that reason. An accessibility factory, installed by the first
 * button built, serves the later ones too.
 */
#include "Corvane/Reglages/Kit/BoutonSection.h"

#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/SymbolesReglages.h"

#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

constexpr int margeCote = 8;
constexpr int espaceTuile = 10;

// Un bouton qu'on presse, marqué choisi quand il l'est.
class AccessibleSection : public QAccessibleWidget
{
public:
    explicit AccessibleSection(BoutonSection *bouton)
        : QAccessibleWidget(bouton, QAccessible::Button)
    {}

    QString text(QAccessible::Text genre) const override
    {
        if (genre == QAccessible::Name)
            return bouton()->titre();
        return QAccessibleWidget::text(genre);
    }

    QAccessible::State state() const override
    {
        // Starts from the base state, so that focus, disabled and the other standard flags are
        // kept.
        QAccessible::State etat = QAccessibleWidget::state();
        etat.selectable = true;
        etat.selected = bouton()->choisie();
        return etat;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        // Goes through `click()`, so assistive tools follow the same path as the mouse and end up
        // in `choisir_`.
        if (action == pressAction() && bouton()->isEnabled())
            bouton()->click();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The cast holds because `fabriqueSection` builds this interface only for an object it has
    // checked to be a `BoutonSection`.
    BoutonSection *bouton() const { return static_cast<BoutonSection *>(widget()); }
};

// Qt asks installed factories by class name; a null result lets it go on to the others. The string
// must match the full class name, namespace included, so renaming the class means changing it
// here.
QAccessibleInterface *fabriqueSection(const QString &classe, QObject *objet)
{
    if (classe == u"corvane::BoutonSection"_s)
        if (auto *bouton = qobject_cast<BoutonSection *>(objet))
            return new AccessibleSection(bouton);
    return nullptr;
}

} // namespace

BoutonSection::Allure BoutonSection::allure(bool choisie)
{
    if (choisie)
        return {&CharteReglages::choisi, QColor(Qt::white), QFont::Medium};
    return {nullptr, CharteReglages::texte1.couleur(), QFont::Normal};
}

BoutonSection::BoutonSection(const QString &titre, const QString &symbole, const QColor &couleur, bool choisie,
                             std::function<void()> choisir, QWidget *parent)
    : QAbstractButton(parent)
    , titre_(titre)
    , symbole_(symbole)
    , couleur_(couleur)
    , choisie_(choisie)
    , choisir_(std::move(choisir))
{
    // A local static runs its initialiser once per process, so the factory is not installed again
    // for each button.
    static const bool installee = [] {
        QAccessible::installFactory(fabriqueSection);
        return true;
    }();
    Q_UNUSED(installee);
    setText(titre_);
    setAccessibleName(titre_);
    // Un clic prend aussi le clavier : la page qui le tenait s'en va, et l'anneau ne reste pas sur un autre.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(hauteur);
    StyleKit::suivreCharte(this);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (choisir_)
            choisir_();
    });
}

void BoutonSection::changerChoix(bool choisie)
{
    // Without this exit, setting the same value again would announce a change that did not happen.
    if (choisie == choisie_)
        return;
    // Stored before the event is sent, because a listener may read `state()` back at once.
    choisie_ = choisie;
    update();
    QAccessible::State change;
    // This marks which flag changed, not its new value, so it is true on deselection as well.
    change.selected = true;
    QAccessibleStateChangeEvent evenement(this, change);
    QAccessible::updateAccessibility(&evenement);
}

QFont BoutonSection::policeTitre() const
{
    return StyleKit::police(13.5, allure(choisie_).graisse);
}

QSize BoutonSection::sizeHint() const
{
    const double titre = QFontMetricsF(policeTitre()).horizontalAdvance(titre_);
    // Margins 8 + 8, tile 22 and gap 10 add 48 to the title: a title 80.4 wide is rounded to 81
    // and gives 129.
    return {int(std::ceil(titre)) + 2 * margeCote + coteTuile + espaceTuile, hauteur};
}

QSize BoutonSection::minimumSizeHint() const
{
    // Room for the tile alone, 38 wide: the title may be elided down to nothing.
    return {2 * margeCote + coteTuile, hauteur};
}

bool BoutonSection::hitButton(const QPoint &point) const
{
    // Tout le rectangle, marges et vide à droite compris, pas seulement la forme arrondie.
    return rect().contains(point);
}

void BoutonSection::keyPressEvent(QKeyEvent *evenement)
{
    if (!StyleKit::entreePresse(*this, *evenement))
        QAbstractButton::keyPressEvent(evenement);
}

void BoutonSection::focusInEvent(QFocusEvent *evenement)
{
    const Qt::FocusReason raison = evenement->reason();
    // A return from another window or from a popup leaves `anneau_` alone, so a button focused by
    // a click does not gain a ring when a menu closes.
    if (raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason)
        anneau_ = raison != Qt::MouseFocusReason;
    QAbstractButton::focusInEvent(evenement);
}

void BoutonSection::prendreFocusDe(const BoutonSection &autre)
{
    // The reason carries the ring: `focusInEvent` reads a mouse reason as no ring, and
    // `OtherFocusReason` as a ring.
    setFocus(autre.anneau_ ? Qt::OtherFocusReason : Qt::MouseFocusReason);
}

void BoutonSection::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        peintre.setOpacity(StyleKit::opaciteInactive);
    const Allure style = allure(choisie_);
    if (style.fond)
        peintre.fillPath(StyleKit::arrondi(rect(), 7), style.fond->couleur());

    // La tuile : la couleur de l'onglet, un trait fin dedans, le symbole en blanc.
    const QRectF tuile(margeCote, (height() - coteTuile) / 2.0, coteTuile, coteTuile);
    peintre.fillPath(StyleKit::arrondi(tuile, 6), couleur_);
    peintre.setPen(QPen(CharteReglages::bordIcone.couleur(), 0.5));
    // Inset by half the 0.5 pen, so the stroke stays inside the tile.
    peintre.drawPath(StyleKit::arrondi(tuile.adjusted(0.25, 0.25, -0.25, -0.25), 6));
    SymbolesReglages::dessiner(peintre, tuile, symbole_, Qt::white, 11.5);

    // Le titre, sur une ligne, coupé d'une ellipse s'il ne tient pas.
    const QFont police = policeTitre();
    // Text starts at 8 + 22 + 10 = 40; in a row 200 wide it has 200 - 8 - 40 = 152 left before the
    // ellipsis.
    const double gauche = tuile.right() + espaceTuile;
    const QRectF zone(gauche, 0, std::max(0.0, width() - margeCote - gauche), height());
    peintre.setFont(police);
    peintre.setPen(style.titre);
    const QString coupe = QFontMetricsF(police).elidedText(titre_, Qt::ElideRight, zone.width());
    peintre.drawText(zone, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, coupe);

    if (anneauVisible()) {
        // L'anneau du clavier : la seule marque du focus, le bouton n'a pas de survol.
        peintre.setOpacity(1);
        // The 2-wide pen is centred on a path inset by 1, so the ring touches the widget's edge
        // without being clipped.
        peintre.setPen(QPen(CharteReglages::velours2.couleur(), 2));
        peintre.setBrush(Qt::NoBrush);
        peintre.drawPath(StyleKit::arrondi(QRectF(rect()).adjusted(1, 1, -1, -1), 6));
    }
}

} // namespace corvane
