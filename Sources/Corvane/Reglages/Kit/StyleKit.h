#pragma once

#include <QAccessible>
#include <QFont>
#include <QPainterPath>
#include <QRectF>

class QAbstractButton;
class QKeyEvent;
class QWidget;

// Ce que les vues des réglages partagent : polices, opacité d'une vue inactive, formes. Les mesures sont en
// pixels logiques ; les polices en points, comme celles des cartes d'alerte.
namespace corvane::StyleKit {

// Une vue inactive, ou une ligne dont l'objet est coupé, se dessine à cette opacité.
inline constexpr double opaciteInactive = 0.45;

// La police du système à cette taille et cette graisse ; `espacement` : l'approche des lettres, en pixels.
QFont police(double taille, QFont::Weight graisse = QFont::Normal, double espacement = 0);

// Un rectangle arrondi au rayon donné.
QPainterPath arrondi(const QRectF &cadre, double rayon);

// La vue se redessine à chaque changement d'apparence, tant qu'elle vit : ses couleurs se résolvent au dessin.
void suivreCharte(QWidget *vue);

// Le rôle que l'accessibilité donne à cette vue ; `cachee` : elle n'y paraît pas (filets, décors).
void declarerAccessible(QWidget *vue, QAccessible::Role role, bool cachee = false);

// Entrée seule presse le bouton (une fois, pas en répétition) : vrai quand la touche est prise.
bool entreePresse(QAbstractButton &bouton, QKeyEvent &evenement);

} // namespace corvane::StyleKit
