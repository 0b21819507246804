#pragma once

#include <QFont>

#include <algorithm>
#include <cmath>

namespace corvane::PoliceMarque {

// Les tailles du dessin sont des points d'écran, soit des pixels logiques comme pour la barre : en points de
// Qt, tout texte serait d'un tiers plus grand que les cadres qui le portent.
inline int tailleEnPixels(double taille)
{
    return std::max(1, static_cast<int>(std::lround(taille)));
}

// La police des titres de la marque à cette taille, fixe : « FrauncesPimlet-ExtraBold » quand le
// système la connaît, sinon la police du système en gras.
QFont titre(double taille);

} // namespace corvane::PoliceMarque
