#pragma once

#include "Corvane/Barre/ModeleBarre.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

// Ce que le panneau de la barre décide sans rien afficher : que faire d'une touche, où se placer, quand
// changer de hauteur. Les coordonnées sont celles de l'écran, l'axe des y vers le bas.
namespace corvane::ReglesPanneau {

inline constexpr double largeur = 680;

// Une touche enfoncée dans le panneau, en codes de touche virtuels (ceux de `ToucheSpeciale`).
struct Touche
{
    quint16 code = 0;
    bool repetee = false;
    bool majuscule = false;
    bool controle = false;
    bool option = false;
    bool commande = false;
    // Les caractères produits, et ceux de la touche sans modificateur.
    QString caracteres;
    QString caracteresSansModificateurs;
    // Une méthode de saisie compose un texte dans le champ.
    bool composition = false;
};

enum class Action
{
    // La touche continue vers le champ ou le contrôle qui a le clavier.
    laisser,
    // Vers le champ de saisie, qui prend le clavier s'il ne l'a pas.
    versLeChamp,
    // Mangée sans effet (Entrée répétée).
    ignorer,
    montrerDansLeFinder,
    valider,
    validerCommande,
    basculerAuClavier,
    quitterNommage,
    masquer,
    selectionBas,
    selectionHaut,
    pagesBas,
    pagesHaut,
    ouvrirReglages,
    creerRaccourci,
};

// Vrai quand la touche écrit quelque chose : ni caractère de contrôle, ni touche de fonction.
bool estImprimable(const QString &caracteres);
Action traiter(const Touche &touche, ModeleBarre::Mode mode);
// Fait l'action sur le modèle ; `masquer` et `ouvrirReglages` sont ceux du contrôleur. Vrai quand la touche
// est consommée.
bool appliquer(Action action, ModeleBarre &modele, const std::function<void()> &masquer,
               const std::function<void(std::optional<OngletReglages>)> &ouvrirReglages);

struct Ecran
{
    QRectF cadre;
    // Sans les barres du bureau.
    QRectF visible;
};

// Le cadre de la barre : centrée, son haut à 24 % de la hauteur visible de l'écran sous la souris (sinon de
// l'écran principal) ; rien quand il n'y a aucun écran.
std::optional<QRectF> cadre(const QList<Ecran> &ecrans, QPointF souris, std::optional<qsizetype> principal,
                            double hauteur);
// Le nouveau cadre quand la hauteur voulue diffère de plus d'un demi-point : le haut reste en place.
std::optional<QRectF> cadreAjuste(const QRectF &actuel, double hauteur);

} // namespace corvane::ReglesPanneau
