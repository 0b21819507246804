#pragma once

#include "Plateforme/PressePapiersSysteme.h"

#include <QList>
#include <QString>

#include <optional>

namespace corvane {

// Le contenu gardé d'un presse-papiers : un élément par élément, dans l'ordre, chacun avec les données
// de ses types qui se lisaient ; un élément sans donnée lisible reste, vide.
using ContenuPressePapiers = QList<plateforme::ElementPresse>;

// Garder et rendre tout le contenu d'un presse-papiers, et en tirer le texte d'une marque.
namespace PressePapiers {

// Chaque type de chaque élément, sa première donnée seulement ; les types qui ne se lisent pas sont sautés.
ContenuPressePapiers sauvegarder(const plateforme::PressePapiersSysteme &presse);
// Vide le presse-papiers et y remet les éléments qui ont des données, tels quels ; sans eux il reste vide.
void rendre(const ContenuPressePapiers &contenu, plateforme::PressePapiersSysteme &presse);
// Le texte brut du premier élément qui en a, s'il est de l'UTF-8 valable ; rien quand un élément porte
// une marque passagère ou secrète.
std::optional<QString> texteInserable(const ContenuPressePapiers &contenu);
// De même, sur le presse-papiers tel qu'il est.
std::optional<QString> texteInserable(const plateforme::PressePapiersSysteme &presse);

} // namespace PressePapiers
} // namespace corvane
