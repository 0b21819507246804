#include "Corvane/Reglages/Kit/StyleKit.h"

#include <QAccessibleWidget>
#include <QFontDatabase>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>

namespace corvane::StyleKit {

namespace {

const char *const proprieteRole = "pimletRoleAccessible";
const char *const proprieteCachee = "pimletCacheeAccessible";

// Le rôle et la visibilité posés par `declarerAccessible`, le nom de la vue pour texte.
class AccessibleKit : public QAccessibleWidget
{
public:
    AccessibleKit(QWidget *vue, QAccessible::Role role, bool cachee)
        : QAccessibleWidget(vue, role)
        , cachee_(cachee)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State etat = QAccessibleWidget::state();
        if (cachee_)
            etat.invisible = true;
        return etat;
    }

private:
    bool cachee_;
};

QAccessibleInterface *fabriqueKit(const QString &, QObject *objet)
{
    auto *vue = qobject_cast<QWidget *>(objet);
    if (!vue)
        return nullptr;
    const QVariant role = vue->property(proprieteRole);
    if (!role.isValid())
        return nullptr;
    return new AccessibleKit(vue, QAccessible::Role(role.toInt()), vue->property(proprieteCachee).toBool());
}

} // namespace

QFont police(double taille, QFont::Weight graisse, double espacement)
{
    QFont resultat = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    resultat.setPointSizeF(taille);
    resultat.setWeight(graisse);
    if (espacement != 0)
        resultat.setLetterSpacing(QFont::AbsoluteSpacing, espacement);
    return resultat;
}

QPainterPath arrondi(const QRectF &cadre, double rayon)
{
    QPainterPath chemin;
    const double r = std::min({rayon, cadre.width() / 2, cadre.height() / 2});
    chemin.addRoundedRect(cadre, r, r);
    return chemin;
}

void declarerAccessible(QWidget *vue, QAccessible::Role role, bool cachee)
{
    static const bool installee = [] {
        QAccessible::installFactory(fabriqueKit);
        return true;
    }();
    Q_UNUSED(installee);
    vue->setProperty(proprieteRole, int(role));
    vue->setProperty(proprieteCachee, cachee);
}

} // namespace corvane::StyleKit
