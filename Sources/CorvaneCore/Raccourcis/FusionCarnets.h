#pragma once

#include "CorvaneCore/Raccourcis/CarnetPartage.h"
#include "CorvaneCore/Raccourcis/CarnetRaccourcis.h"
#include "CorvaneCore/Raccourcis/SynchroRaccourcis.h"

#include <QDateTime>
#include <QList>
#include <QString>

// La fusion du carnet de ce Mac avec ceux que les autres Macs ont publiés. Fonctions pures : le
// résultat ne dépend que des dates, des contenus et des identifiants, pas de l'ordre d'arrivée des
// carnets (hormis le paquet retenu quand deux carnets en donnent deux pour un même raccourci).
namespace corvane::SynchroRaccourcis {

// Retire de chaque carnet les copies intactes d'une recherche prête qu'un autre Mac a modifiée,
// éteinte ou supprimée. Mêmes carnets, même ordre ; seuls des raccourcis partent.
QList<CarnetPartage> sansPretsDepassees(const QList<CarnetPartage> &carnets);

// La version `a` l'emporte-t-elle sur `b` ? La plus récente ; à la même seconde, le plus petit
// contenu. Une date absente est le passé lointain.
bool passeAvant(const RaccourciPerso &a, const RaccourciPerso &b);

// Un mot à chacun : dans chaque groupe de mots pliés égaux, celui qui passe avant garde le sien,
// les autres reçoivent « mot 2 », « mot 3 »… (le premier libre). Rendus groupe par groupe, dans
// l'ordre des mots pliés.
QList<RaccourciPerso> departagerLesMots(const QList<RaccourciPerso> &raccourcis);

// Le carnet local après fusion avec `autres` : versions gagnantes, suppressions qui comptent
// encore, doublons réunis, mots départagés, chemins et recherches prêtes adaptés à ce Mac, ordre
// local gardé. La version du carnet reste celle du carnet local.
CarnetRaccourcis fusionner(const CarnetRaccourcis &local, const QList<CarnetPartage> &autres, const QString &nomMac,
                           const ContexteMac &contexte, const QDateTime &maintenant);

} // namespace corvane::SynchroRaccourcis
