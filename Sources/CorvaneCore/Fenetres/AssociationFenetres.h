#pragma once

#include <QMap>
#include <QStringList>

namespace corvane {

// Apparier les fenêtres enregistrées d'une application à ses fenêtres présentes, par titre, du
// plus strict au plus lâche.
namespace AssociationFenetres {

// Indice dans `attendus` → indice dans `presents` ; aucun indice n'y figure deux fois. Passes :
// titres identiques, identiques une fois normalisés, l'un contenant l'autre, puis, quand
// `seuleDeSonAppli` et une seule fenêtre de chaque côté, ces deux-là quels que soient leurs titres.
// Dans chaque passe, l'attendu le plus tôt prend le premier présent libre qui convient.
QMap<qsizetype, qsizetype> associer(const QStringList &attendus, const QStringList &presents, bool seuleDeSonAppli);

} // namespace AssociationFenetres

} // namespace corvane
