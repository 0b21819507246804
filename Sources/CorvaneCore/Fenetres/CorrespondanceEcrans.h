#pragma once

#include "CorvaneCore/Fenetres/Dispositions.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <optional>

namespace corvane {

// Retrouver maintenant les écrans d'une disposition : ils reviennent parfois sous un autre
// identifiant, ailleurs ou dans une autre définition.
namespace CorrespondanceEcrans {

// Identifiant d'un écran enregistré → écran présent qui lui répond. D'abord par identifiant ;
// les restants par nom et taille égaux, appariés de gauche à droite puis de haut en bas. Un
// écran présent ne sert qu'une fois.
QHash<QString, EcranDecrit> associer(const QList<EcranDecrit> &enregistres, const QList<EcranDecrit> &presents);

// L'écran qu'un texte désigne : son identifiant exact, sinon le premier dont le nom plié contient
// le texte plié. Un texte vide (espaces de bord retirés) ne désigne rien.
std::optional<EcranDecrit> trouver(QStringView designation, const QList<EcranDecrit> &parmi);

} // namespace CorrespondanceEcrans

namespace ChoixDisposition {

// La disposition qui convient le mieux aux écrans présents : une complète d'abord, puis le plus
// d'écrans retrouvés, le moins d'écrans manquants, la plus récente, la première. Rien quand
// aucune n'a d'écran présent.
std::optional<Disposition> choisir(const QList<Disposition> &dispositions, const QList<EcranDecrit> &ecrans);

} // namespace ChoixDisposition

// Calcul sur les rectangles des écrans et des fenêtres.
namespace Coordonnees {

// Passe de l'espace du système (origine en bas à gauche, y vers le haut) à celui des fiches, et
// retour : deux fois avec la même hauteur rendent le rectangle.
QRectF basculer(const QRectF &rectangle, double hauteurEcranPrincipal);
// Le rectangle poussé dans la zone, réduit à sa taille là où il la dépasse.
QRectF ramener(const QRectF &rectangle, const QRectF &zone);
// Le cadre d'une fenêtre enregistrée sur `de`, porté sur l'écran présent `vers` : translaté, ou
// mis à l'échelle et arrondi aux points entiers quand les tailles diffèrent, puis gardé dans la
// partie utile quand elle n'est pas à la même place.
QRectF replacer(const QRectF &cadre, const EcranDecrit &de, const EcranDecrit &vers);

} // namespace Coordonnees

} // namespace corvane
