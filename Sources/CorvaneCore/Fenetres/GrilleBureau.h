#pragma once

#include "CorvaneCore/Fenetres/Dispositions.h"
#include "CorvaneCore/Fenetres/PlaceIcones.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

// Le bureau vu comme une grille de cases sur la partie utile de l'écran principal, remplie colonne
// par colonne depuis le coin haut droit. Calculs purs : le rangeur parle au Finder.
namespace corvane {

// Le pas de la grille.
struct PasGrille
{
    // Entre les centres de deux colonnes voisines.
    double largeur = 0;
    // Entre les centres de deux lignes voisines.
    double hauteur = 0;
    // Ajoutés au centre d'une case pour obtenir la position donnée au Finder.
    double decalageX = 0;
    double decalageY = 0;

    enum class Axe
    {
        x,
        y,
    };

    // Le pas que montrent les éléments en place ; rien sans au moins trois colonnes et trois lignes
    // également espacées. Les points non finis ne comptent pas.
    static std::optional<PasGrille> mesure(const QList<QPointF> &points);
    // Le pas d'après les réglages d'affichage du bureau.
    static PasGrille calcule(double tailleIcone, double espacement, double tailleTexte);
    // Les points triés par `axe`, en chaînes dont chaque maillon dépasse le précédent d'au plus 2 points.
    static QList<QList<QPointF>> regrouper(const QList<QPointF> &points, Axe axe);
    // L'écart le plus fréquent une fois arrondi, parmi ceux d'au moins 32 points ; le plus petit à
    // égalité ; rien quand aucun ne revient deux fois. Les écarts non finis sont ignorés.
    static std::optional<double> plusFrequent(const QList<double> &ecarts);

    friend bool operator==(const PasGrille &, const PasGrille &) = default;
};

namespace GrilleBureau {

qint64 lignesParColonne(const QRectF &zone, const PasGrille &pas);
qint64 colonnes(const QRectF &zone, const PasGrille &pas);
qint64 cases(const QRectF &zone, const PasGrille &pas);
// Combien d'éléments n'ont pas de case et s'empilent sur la dernière.
qint64 empilees(qint64 nombre, const QRectF &zone, const PasGrille &pas);
// Le centre d'une case, décalages compris ; au-delà de la grille, la dernière case (en bas à gauche).
QPointF centre(qint64 rang, const QRectF &zone, const PasGrille &pas);
// La case d'un point, ou rien hors de la grille.
std::optional<qint64> rang(const QPointF &point, const QRectF &zone, const PasGrille &pas);
// Les disques d'abord, puis selon l'ordre choisi, puis par nom comme le Finder, puis l'ordre donné.
QList<IconeBureau> trier(const QList<IconeBureau> &icones, TriBureau tri);
// Les éléments triés, posés case après case.
QList<PlaceIcone> ranger(const QList<IconeBureau> &icones, TriBureau tri, const QRectF &zone, const PasGrille &pas);

} // namespace GrilleBureau

// Remettre les icônes à leurs places enregistrées, les autres dans les cases libres.
struct RestitutionIcones
{
    // Les remises d'abord, puis les autres.
    QList<PlaceIcone> positions;
    qint64 remises = 0;
    // Sans place enregistrée utilisable (absentes de l'enregistrement, ou nom répété).
    qint64 nouvelles = 0;
    // Noms enregistrés qu'aucun élément présent ne porte.
    qint64 disparues = 0;
    // Places tombant sur aucun écran présent.
    qint64 horsEcran = 0;
    // Sans case libre, empilées sur la dernière.
    qint64 empilees = 0;

    static RestitutionIcones planifier(const PlaceIcones &enregistrees, const QList<IconeBureau> &presentes,
                                       const QList<EcranDecrit> &ecrans, const QRectF &zone, const PasGrille &pas);
    // Un point enregistré porté sur les écrans présents, du coin de son écran d'alors au coin de
    // l'écran qui lui répond ; rien quand il ne tombe sur aucun écran présent.
    static std::optional<QPointF> replacer(const QPointF &point, const QList<EcranDecrit> &ecrans,
                                           const QHash<QString, EcranDecrit> &associes,
                                           const QList<EcranDecrit> &branches);

    friend bool operator==(const RestitutionIcones &, const RestitutionIcones &) = default;
};

} // namespace corvane
