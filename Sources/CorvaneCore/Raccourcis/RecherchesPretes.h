#pragma once

#include "CorvaneCore/Fondations/Langues.h"
#include "CorvaneCore/Raccourcis/RaccourciPerso.h"

#include <QList>

// Les recherches web qu'un nouvel utilisateur trouve déjà dans son carnet.
namespace corvane::RecherchesPretes {

// Google, YouTube, Google Maps, Wikipédia et Amazon, dans cet ordre, pour cette langue : adresses
// actives, jamais enregistrées, chacune avec un `id` neuf à chaque appel ; seul `pret` est stable.
QList<RaccourciPerso> toutes(LangueInterface langue);

// Le raccourci est-il encore la recherche prête telle qu'offerte, dans l'une des sept langues ?
// Seuls `mot`, `titre` et `cible` comptent, comparés tels quels : éteint, il l'est encore.
bool estIntacte(const RaccourciPerso &raccourci);

} // namespace corvane::RecherchesPretes
