#pragma once

#include <QString>

namespace corvane::CompteListe {

// L'en-tête des listes de raccourcis et de textes rapides : `titre` (qui dit déjà combien la liste en
// tient), « , » puis le nombre d'éléments actifs dans la langue de l'interface (« aucun actif », « 1 actif »,
// « 3 actifs »). Un texte sans traduction reste en français.
QString texte(const QString &titre, qint64 actifs);

} // namespace corvane::CompteListe
