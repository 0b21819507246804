#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <compare>

namespace corvane {

// Les numéros de version pointés du programme (« 1.4.2 »), lus nombre par nombre.
namespace VersionsPimlet {

// Un entier par morceau entre les points, vides compris ; chaque morceau vaut ses chiffres de tête, 0 quand il
// n'en a pas ou qu'ils ne se lisent pas (chiffres non ASCII, plus de 64 bits). Les espaces et tabulations des
// deux bouts sont ignorés, pas les sauts de ligne.
QList<qint64> nombres(QStringView version);

// Les positions absentes valent 0 : 1.2 et 1.2.0 sont la même version, 1.10 passe après 1.9.
std::strong_ordering comparer(QStringView a, QStringView b);

// Une référence illisible ou toute à zéro (« ? ») ne rend jamais rien plus ancien.
bool estPlusAncienne(QStringView candidate, QStringView reference);

// Au moins trois nombres, le dernier augmenté de 1 ; au plus grand entier, il y reste.
QString suivante(QStringView version);

} // namespace VersionsPimlet

} // namespace corvane
