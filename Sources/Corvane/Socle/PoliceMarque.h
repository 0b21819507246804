#pragma once

#include <QFont>

namespace corvane::PoliceMarque {

// La police des titres de la marque à cette taille (en points), fixe : « FrauncesPimlet-ExtraBold » quand le
// système la connaît, sinon la police du système en gras.
QFont titre(double taille);

} // namespace corvane::PoliceMarque
