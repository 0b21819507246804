#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// Les symboles des réglages par leur nom (ceux des onglets et des puces des textes rapides) : l'icône symbolique du
// thème de bureau qui dit la même chose quand son dessin se lit à sa taille, sinon notre tracé ; un nom inconnu ne
// dessine rien.
namespace corvane::SymbolesReglages {

// La part du côté que le dessin d'une icône du thème doit couvrir, en largeur ou en hauteur, pour se lire ;
// en deçà, notre tracé la remplace.
inline constexpr double minimumCouvert = 0.6;

// Le symbole centré dans le cadre, à la taille d'une police de `taille` points, dans cette couleur.
void dessiner(QPainter &peintre, const QRectF &cadre, const QString &nom, const QColor &couleur, double taille);
// Le symbole est connu.
bool connu(const QString &nom);
// Le nom freedesktop de l'icône qui lui répond ; vide pour un nom inconnu.
QString nomDansLeTheme(const QString &nom);

} // namespace corvane::SymbolesReglages
