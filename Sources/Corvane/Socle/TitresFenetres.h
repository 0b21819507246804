#pragma once

#include <QString>

class QCoreApplication;
class QObject;

namespace corvane::TitresFenetres {

// Chaque fenêtre que l'application montre sans titre prend celui-ci avant de paraître, hors des menus, des bulles
// et de l'icône de notification, que le gestionnaire ne titre pas : sans lui, Qt donne au
// gestionnaire de fenêtres l'identifiant de l'application (« fr.pimlet.Pimlet »). Une fenêtre titrée garde le sien.
// Fil principal.
// Rend le filtre, que l'application garde ; le détruire le retire.
QObject *installer(QCoreApplication &application, const QString &titre);

} // namespace corvane::TitresFenetres
