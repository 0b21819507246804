#pragma once

#include "Corvane/Socle/CharteReglages.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPalette>
#include <QRectF>
#include <QString>

#include <functional>

class QImage;
class QPainter;
class QWidget;

// Les polices, les couleurs et les symboles dessinés des vues de la barre. Les tailles sont en points de
// l'écran (un point, un pixel logique), comme toutes les mesures de la barre.
namespace corvane::vues::StyleBarre {

// La police du système à cette taille ; les tailles d'un demi-point s'arrondissent au pixel.
QFont police(double taille, QFont::Weight poids = QFont::Normal);
QFont policeChasseFixe(double taille);

// Le texte principal, et ses deux degrés plus discrets.
QColor primaire(const QPalette &palette, double opacite = 1);
QColor secondaire(const QPalette &palette);
QColor tertiaire(const QPalette &palette);

// Le vert d'une réussite et le rouge d'une erreur écrits sur cette palette : ceux de la charte dans son apparence.
QColor reussite(const QPalette &palette);
QColor erreur(const QPalette &palette);

// Le texte de cette vue dans la couleur que `teinte` tire de la palette où elle se montre, relue là où elle est
// placée : une vue faite sans parent ne garde pas une couleur de la palette par défaut.
void colorer(QWidget *vue, TeintePalette teinte);

// Les couleurs nommées des tuiles et des états.
inline const QColor indigo{0x58, 0x56, 0xD6};
inline const QColor violet{0xAF, 0x52, 0xDE};
inline const QColor rose{0xFF, 0x2D, 0x55};
inline const QColor orange{0xFF, 0x95, 0x00};
inline const QColor sarcelle{0x30, 0xB0, 0xC7};
inline const QColor bleu{0x00, 0x7A, 0xFF};
inline const QColor vert{0x34, 0xC7, 0x59};
inline const QColor rouge{0xFF, 0x3B, 0x30};
inline const QColor accent{0x0A, 0x84, 0xFF};

// Un symbole par son nom dans le cadre donné, dans cette couleur, tous tracés ici ; un nom inconnu ne dessine
// rien.
void dessinerSymbole(QPainter &peintre, const QRectF &cadre, const QString &nom, const QColor &couleur);
// Le symbole en blanc sur une tuile arrondie (rayon 7) au dégradé de la couleur. `taille` : celle de la police
// du symbole.
void dessinerTuile(QPainter &peintre, const QRectF &cadre, const QColor &couleur, const QString &symbole,
                   double taille);

// L'image recopiée telle quelle, son coin en haut à gauche ici, sans que le moteur de dessin n'en partage la
// recopie entre les fils de son pool (ce qu'il fait d'une image haute dans une découpe irrégulière).
void recopier(QPainter &peintre, const QPointF &coin, const QImage &image);

// Un dessin qui revient tel quel (une tuile, une touche, un pied) : tracé une fois dans une image gardée sous `cle`,
// puis recopié. `cle` doit dire tout ce qui change le dessin hors du cadre : couleurs, symbole, police. Le dessin
// ne sort pas du cadre de plus d'un pixel et pose lui-même ses réglages (anticrénelage, police, crayon). Sous une
// transformation autre qu'un déplacement ou à une échelle fractionnaire, tracé directement.
// Fil principal seulement.
void dessinerEnMemoire(QPainter &peintre, const QRectF &cadre, const QString &cle,
                       const std::function<void(QPainter &, const QRectF &)> &dessin);
// Combien de dessins ont été tracés dans une image gardée depuis le départ : ce qu'une recopie épargne.
int tracesEnMemoire();

// Un trait arrondi en haut et en bas (rayon : la moitié de sa largeur), plein de la couleur, sur un cadre aux
// pixels entiers : ses bouts viennent de la mémoire et son milieu est un aplat, si bien qu'une longueur nouvelle
// ne retrace rien. Fil principal seulement.
void dessinerTrait(QPainter &peintre, const QRectF &cadre, const QColor &couleur);

// Les glyphes courants de ces polices tirés d'avance, à chaque place d'un pixel que Qt distingue : le premier
// texte écrit dans une police ne les tire plus un à un.
void prechaufferGlyphes(const QList<QFont> &polices);
// Dessine la vue, à sa taille et à la densité de son écran, dans une image jetée : ce que son dessin garde en
// mémoire l'est d'avance.
void dessinerDansUneImage(QWidget &vue);

// Le texte coupé au milieu quand il ne tient pas.
QString couperAuMilieu(const QString &texte, const QFont &police, double largeur);

// Une ligne de texte à gauche du cadre, centrée en hauteur, dans la police et la couleur du peintre, coupée
// selon `coupe` quand elle ne tient pas : ce que dessine drawText du texte coupé par elidedText, mais mis en
// forme une seule fois au lieu de deux, et gardé tel quel pour les lignes qui reviennent. Fil principal seulement.
void ecrireLigne(QPainter &peintre, const QRectF &cadre, const QString &texte, Qt::TextElideMode coupe);

} // namespace corvane::vues::StyleBarre
