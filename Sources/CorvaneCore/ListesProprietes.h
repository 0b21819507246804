#pragma once

#include <QByteArray>

// Les listes de propriétés viennent d'autres applications : l'analyseur descend récursivement et
// recopie un objet à chaque fois qu'il est cité, si bien qu'un petit fichier peut épuiser la pile
// ou la mémoire. On vérifie donc la structure avant de le lui confier.
namespace corvane::ListesProprietes {

// Vrai quand la liste (binaire ou XML) peut être analysée sans danger.
bool sure(const QByteArray &contenu);

} // namespace corvane::ListesProprietes
