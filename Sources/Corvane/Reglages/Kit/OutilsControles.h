#pragma once

#include "Corvane/Reglages/Kit/StyleKit.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

// Ce que les contrôles du kit des réglages partagent pour se dessiner eux-mêmes.
namespace corvane::OutilsControles {

// Un contrôle désactivé se dessine à l'opacité des vues inactives du kit.
inline constexpr double opaciteInactif = StyleKit::opaciteInactive;
// La place laissée autour de chaque contrôle pour l'anneau du focus clavier.
inline constexpr int margeFocus = 3;

// La police du kit à cette taille en points ; `chasseFixe` : celle à chasse fixe du système.
QFont police(double taille, QFont::Weight poids = QFont::Normal, bool chasseFixe = false);
// La couleur assombrie de `delta` sur chaque canal (0 à 1), l'opacité gardée : un bouton enfoncé.
QColor assombrir(const QColor &couleur, double delta);
// 1 quand le contrôle est actif, 0,45 sinon.
double opacite(const QWidget &controle);
// L'anneau du focus clavier autour de `forme` (un rectangle arrondi de ce rayon).
void dessinerAnneauFocus(QPainter &peintre, const QRectF &forme, double rayon);

// Les quelques symboles que dessinent les contrôles : « plus », « chevron.down », « checkmark », « clock »,
// « xmark », « trash », « pencil », « ellipsis », « minus.circle ». Dit si le nom est connu (rien n'est dessiné sinon).
bool dessinerSymbole(QPainter &peintre, const QRectF &cadre, const QString &nom, const QColor &couleur,
                     double epaisseur = 1.6);
bool symboleConnu(const QString &nom);

} // namespace corvane::OutilsControles
