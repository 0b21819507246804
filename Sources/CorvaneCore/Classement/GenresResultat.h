#pragma once

#include "CorvaneCore/Classement/Resultats.h"
#include "CorvaneCore/Raccourcis/RaccourciPerso.h"

#include <QString>

#include <functional>
#include <optional>

namespace corvane {

// Ce qu'un genre de résultat dit de lui-même sans vue, en un seul endroit : une spécialisation par cas de
// `Resultat::Cas`, toutes dans GenresResultat.cpp, et pas de modèle général. Un cas sans la sienne, ou dont la
// sienne oublie un membre, ne compile pas. Ce que la barre en dessine et en exécute est dans `GenreBarre`
// (Corvane/Barre/GenresBarre.cpp), sur le même patron. Chacune donne :
//  - `section` : la sorte de la section où ses lignes se montrent hors du bloc de tête ;
//  - `id(cas)` : son identité, ce que `Resultat::id` rend ;
//  - `retenuALaValidation` : la barre retient le choix dès qu'il est validé (une commande se retient, elle, une
//    fois prise en charge : la barre s'en charge en l'exécutant) ;
//  - `retenu(cas, commandeRetenable)` : le fichier d'apprentissage garde ce choix ;
//  - `devientRaccourci` : la ligne peut devenir un raccourci (Ctrl+S), et `brouillon(cas, vide)` la fiche qu'elle
//    donne alors, partie de `vide` (rien pour les autres).
template <typename Cas>
struct GenreResultat;

namespace GenresResultat {

using CommandeRetenable = std::function<bool(const QString &)>;

GenreSection section(const Resultat &resultat);
bool retenuALaValidation(const Resultat &resultat);
bool retenu(const Resultat &resultat, const CommandeRetenable &commandeRetenable);
bool devientRaccourci(const Resultat &resultat);
std::optional<RaccourciPerso> brouillon(const Resultat &resultat, RaccourciPerso vide);

} // namespace GenresResultat

} // namespace corvane
