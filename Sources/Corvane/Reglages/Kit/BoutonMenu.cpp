/*
 * Builds a menu from choices supplied by a callback each time the button is clicked. The choices
 * first become plain `Element` rows, then each row becomes a `QAction` whose handler runs its
 * choice. The opening point comes from the button's drawn rectangle, without its focus margin.
 */
#include "Corvane/Reglages/Kit/BoutonMenu.h"

#include "Corvane/Reglages/Kit/OutilsControles.h"

#include <QMenu>

using namespace Qt::StringLiterals;

namespace corvane {

QList<BoutonMenu::Element> BoutonMenu::elements(const QList<Choix> &choix, const std::optional<QString> &vide)
{
    QList<Element> lignes;
    for (qsizetype i = 0; i < choix.size(); ++i)
        lignes.append({choix[i].titre, true, i});
    if (choix.isEmpty() && vide)
        lignes.append({*vide, false, std::nullopt});
    return lignes;
}

QPoint BoutonMenu::pointOuverture(const QRect &bouton)
{
    // `QRect::bottom()` is one less than top + height, so the edge is summed by hand: top 3 and
    // height 26 give y = 33.
    return QPoint(bouton.left(), bouton.top() + bouton.height() + 4);
}

BoutonMenu::BoutonMenu(const QString &titre, Genre genre, Icone icone, std::optional<QString> vide,
                       std::function<QList<Choix>()> choix, QWidget *parent)
    : BoutonReglages(titre, genre, parent)
    , icone_(icone)
    , vide_(std::move(vide))
    , choix_(std::move(choix))
{
    if (icone_ == Icone::ajout)
        definirSymboles(u"plus"_s, QString());
    else
        definirSymboles(QString(), u"chevron.down"_s);
    connect(this, &QAbstractButton::clicked, this, &BoutonMenu::ouvrir);
}

QMenu *BoutonMenu::menu() const
{
    return menu_;
}

void BoutonMenu::ouvrir()
{
    if (!isVisible())
        return;
    const QList<Choix> choix = choix_ ? choix_() : QList<Choix>();
    auto *menu = new QMenu(this);
    // A closed menu stays alive, so `menu()` still returns it until the next opening replaces it.
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    for (const Element &element : elements(choix, vide_)) {
        QAction *action = menu->addAction(element.titre);
        action->setEnabled(element.actif);
        if (element.choix) {
            // Chaque ligne garde sa propre action, même quand deux titres sont égaux.
            const std::function<void()> agir = choix[*element.choix].agir;
            // The action is copied into the handler, because the local list `choix` is gone by the
            // time a row is chosen.
            connect(action, &QAction::triggered, this, [agir] {
                if (agir)
                    agir();
            });
        }
    }
    // Deferred deletion lets an old menu that is still handling an event finish first.
    if (menu_)
        menu_->deleteLater();
    menu_ = menu;
    const int m = OutilsControles::margeFocus;
    const QRect bouton(m, m, width() - 2 * m, static_cast<int>(hauteur));
    menu->popup(mapToGlobal(pointOuverture(bouton)));
}

} // namespace corvane
