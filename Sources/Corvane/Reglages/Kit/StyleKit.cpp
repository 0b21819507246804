/*
 * Supplies fonts, rounded paths, repainting on appearance changes, accessibility roles and the
 * Enter key to the settings views. The accessibility part works through two dynamic properties:
 * declarerAccessible writes them on the widget, fabriqueKit recognises the widget by the first,
 * and AccessibleKit reads both back. The other functions are independent of each other.
 */
#include "Corvane/Reglages/Kit/StyleKit.h"

#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/Socle/PoliceMarque.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>

namespace corvane::StyleKit {

namespace {

const char *const proprieteRole = "pimletRoleAccessible";
const char *const proprieteCachee = "pimletCacheeAccessible";

// Le rôle et la visibilité posés par `declarerAccessible`, lus à chaque demande : ils peuvent changer après la
// création de l'interface.
class AccessibleKit : public QAccessibleWidget
{
public:
    explicit AccessibleKit(QWidget *vue)
        : QAccessibleWidget(vue)
    {}

    QAccessible::Role role() const override { return QAccessible::Role(widget()->property(proprieteRole).toInt()); }

    QAccessible::State state() const override
    {
        QAccessible::State etat = QAccessibleWidget::state();
        if (widget()->property(proprieteCachee).toBool())
            etat.invisible = true;
        return etat;
    }
};

QAccessibleInterface *fabriqueKit(const QString &, QObject *objet)
{
    auto *vue = qobject_cast<QWidget *>(objet);
    if (!vue)
        return nullptr;
    // Only widgets marked by declarerAccessible get this interface; the null result leaves the
    // others to their own.
    if (!vue->property(proprieteRole).isValid())
        return nullptr;
    return new AccessibleKit(vue);
}

} // namespace

QFont police(double taille, QFont::Weight graisse, double espacement)
{
    QFont resultat = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    resultat.setPixelSize(PoliceMarque::tailleEnPixels(taille));
    resultat.setWeight(graisse);
    if (espacement != 0)
        resultat.setLetterSpacing(QFont::AbsoluteSpacing, espacement);
    return resultat;
}

QPainterPath arrondi(const QRectF &cadre, double rayon)
{
    QPainterPath chemin;
    // The radius is capped at half the shorter side: in a frame of 100 by 20, a radius of 15
    // becomes 10 and gives a capsule.
    const double r = std::min({rayon, cadre.width() / 2, cadre.height() / 2});
    chemin.addRoundedRect(cadre, r, r);
    return chemin;
}

void suivreCharte(QWidget *vue)
{
    // Passing vue as the context ends the connection when the view is destroyed, so the lambda
    // cannot run on a dead pointer.
    QObject::connect(&CharteReglages::avis(), &AvisApparence::changee, vue, [vue] { vue->update(); });
}

void declarerAccessible(QWidget *vue, QAccessible::Role role, bool cachee)
{
    static const bool installee = [] {
        QAccessible::installFactory(fabriqueKit);
        return true;
    }();
    Q_UNUSED(installee);
    // Qt keeps an accessible interface once created, so the role must be set before the first
    // request for it; later calls can still change its value.
    vue->setProperty(proprieteRole, int(role));
    vue->setProperty(proprieteCachee, cachee);
}

bool entreePresse(QAbstractButton &bouton, QKeyEvent &evenement)
{
    if ((evenement.key() != Qt::Key_Return && evenement.key() != Qt::Key_Enter) ||
        evenement.modifiers() != Qt::NoModifier)
        return false;
    // Repeats are taken without a click, so holding Enter presses the button once and the event
    // goes no further.
    if (!evenement.isAutoRepeat())
        bouton.click();
    evenement.accept();
    return true;
}

} // namespace corvane::StyleKit
