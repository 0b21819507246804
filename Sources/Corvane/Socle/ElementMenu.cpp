#include "Corvane/Socle/ElementMenu.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Les images de symbole des entrées, prises au thème d'icônes du bureau sous leur nom freedesktop.
QIcon iconeDuTheme(const QString &symbole)
{
    if (symbole == u"exclamationmark.triangle"_s)
        return QIcon::fromTheme(u"dialog-warning"_s);
    return QIcon::fromTheme(symbole);
}

void montrerSousTitre(QMenu &menu, QAction &action, const QString &sousTitre)
{
    if (sousTitre.isEmpty())
        return;
    action.setToolTip(sousTitre);
    action.setStatusTip(sousTitre);
    menu.setToolTipsVisible(true);
}

} // namespace

void garnir(QMenu &menu, const QList<ElementMenu> &elements)
{
    // Les sous-menus d'avant partent avec leurs entrées : `clear` ne les détruit pas, et le menu d'état, refait à
    // chaque ouverture, les amasserait.
    for (QAction *entree : menu.actions()) {
        QMenu *sousMenu = QMenu::menuInAction(entree);
        if (sousMenu && sousMenu->parent() == &menu)
            sousMenu->deleteLater();
    }
    menu.clear();
    menu.setToolTipsVisible(false);
    for (const ElementMenu &element : elements) {
        if (element.estSeparateur()) {
            menu.addSeparator();
            continue;
        }
        if (element.sorte == ElementMenu::Sorte::section) {
            // Une entrée grisée plutôt qu'une section de Qt : le texte d'une section se perd avec certains styles
            // et dans le menu que la zone de notification reçoit par D-Bus.
            QAction *titre = menu.addAction(element.titre);
            titre->setEnabled(false);
            titre->setProperty(ElementMenu::proprieteSection, true);
            continue;
        }
        if (!element.sousMenu.isEmpty()) {
            QMenu *sousMenu = menu.addMenu(element.titre);
            sousMenu->setEnabled(element.actif);
            montrerSousTitre(menu, *sousMenu->menuAction(), element.sousTitre);
            garnir(*sousMenu, element.sousMenu);
            continue;
        }
        // Après une tabulation, le menu montre les touches dans sa colonne de droite, telles quelles : les
        // touches du menu sont saisies ailleurs (par tout le bureau, ou dans la barre), jamais ici.
        QAction *action =
            menu.addAction(element.touches.isEmpty() ? element.titre : element.titre + u'\t' + element.touches);
        montrerSousTitre(menu, *action, element.sousTitre);
        action->setEnabled(element.actif);
        if (element.coche) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (!element.symbole.isEmpty())
            action->setIcon(iconeDuTheme(element.symbole));
        if (element.action)
            QObject::connect(action, &QAction::triggered, action, [faire = element.action] { faire(); });
    }
}

} // namespace corvane
