#pragma once

#include <QByteArray>
#include <QString>

#include <plist/plist.h>

#include <memory>
#include <optional>

// Les listes de propriétés viennent d'autres applications : l'analyseur descend récursivement et
// recopie un objet à chaque fois qu'il est cité, si bien qu'un petit fichier peut épuiser la pile
// ou la mémoire. On vérifie donc la structure avant de le lui confier.
namespace corvane::ListesProprietes {

// Vrai quand la liste (binaire ou XML) peut être analysée sans danger.
bool sure(const QByteArray &contenu);

// Un arbre analysé, libéré avec son propriétaire.
struct Liberation
{
    void operator()(void *noeud) const { plist_free(static_cast<plist_t>(noeud)); }
};
using Arbre = std::unique_ptr<void, Liberation>;

// Le texte sous cette clé du dictionnaire, ou rien quand ce n'en est pas un.
std::optional<QString> texte(plist_t dictionnaire, const char *cle);

} // namespace corvane::ListesProprietes
