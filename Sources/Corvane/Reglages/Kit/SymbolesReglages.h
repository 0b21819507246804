#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// Les symboles des réglages, tracés ici par leur nom (ceux des onglets) ; un nom inconnu ne dessine rien.
namespace corvane::SymbolesReglages {

// Le symbole centré dans le cadre, à la taille d'une police de `taille` points, dans cette couleur.
void dessiner(QPainter &peintre, const QRectF &cadre, const QString &nom, const QColor &couleur, double taille);
// Le symbole est connu.
bool connu(const QString &nom);

} // namespace corvane::SymbolesReglages
