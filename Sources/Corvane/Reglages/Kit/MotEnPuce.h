#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

namespace corvane {

// Le mot-clé d'un raccourci ou d'un texte rapide en puce : toutes les puces ont 76 de large, le mot trop long
// coupé au milieu.
namespace MotEnPuce {

inline constexpr double largeur = 76;
inline constexpr double margeHorizontale = 7;
inline constexpr double margeVerticale = 2;

// Le mot tel qu'il tient dans les 62 points de texte de la puce.
QString texteAffiche(const QString &mot);
QSize taille();
// La puce dans `forme` (sa place, de la taille de la puce), à l'opacité du peintre.
void dessiner(QPainter &peintre, const QRectF &forme, const QString &mot);

} // namespace MotEnPuce

} // namespace corvane
