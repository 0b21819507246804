#pragma once

#include "CorvaneCore/Classement/Resultats.h"
#include "CorvaneCore/Fenetres/EditionsSetups.h"

#include <QList>

#include <optional>

namespace corvane {

class ModeleBarre;

// Toutes les hauteurs de la barre, en un seul endroit : le panneau et ce qu'il contient ne se contredisent
// jamais. En points.
namespace Mesures {

inline constexpr double rangeeSaisie = 60;
inline constexpr double separateur = 1;
inline constexpr double enTeteSection = 26;
inline constexpr double ligneResultat = 44;
inline constexpr double pied = 34;
inline constexpr double listeMax = 404;
inline constexpr double conversation = 453;
inline constexpr double nommer = 130;
inline constexpr double nommerDeplie = 142;
// Sur un système qui ne lit aucun onglet : la saisie et le pied, sans le récapitulatif des pages.
inline constexpr double nommerSansPages = rangeeSaisie + separateur + pied;
inline constexpr double lignePage = 30;
inline constexpr int pagesVisiblesMax = 6;
// La plus haute des barres : la liste pleine avec sa saisie et son pied.
inline constexpr double hauteurMax = rangeeSaisie + separateur + listeMax + separateur + pied;
static_assert(conversation <= hauteurMax && nommerDeplie + lignePage * pagesVisiblesMax <= hauteurMax);

// 6 au-dessus et au-dessous, un en-tête par section titrée, une ligne par résultat ; au plus 404.
double hauteurListe(const QList<SectionResultats> &sections);
double hauteur(const ModeleBarre &modele);

} // namespace Mesures
} // namespace corvane
