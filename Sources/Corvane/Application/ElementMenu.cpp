#include "Corvane/Application/ElementMenu.h"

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

} // namespace

void garnir(QMenu &menu, const QList<ElementMenu> &elements)
{
    menu.clear();
    for (const ElementMenu &element : elements) {
        if (element.estSeparateur()) {
            menu.addSeparator();
            continue;
        }
        if (!element.sousMenu.isEmpty()) {
            QMenu *sousMenu = menu.addMenu(element.titre);
            sousMenu->setEnabled(element.actif);
            garnir(*sousMenu, element.sousMenu);
            continue;
        }
        QAction *action = menu.addAction(element.titre);
        action->setEnabled(element.actif);
        action->setShortcut(element.touches);
        // Le raccourci se montre dans le menu ; la touche d'ouverture est saisie par tout le bureau, pas ici.
        action->setShortcutContext(Qt::WidgetShortcut);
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
