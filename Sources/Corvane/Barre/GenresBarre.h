#pragma once

#include "Corvane/Socle/Icones.h"
#include "CorvaneCore/Classement/Resultats.h"
#include "CorvaneCore/Fondations/Adresse.h"

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace corvane {

class ModeleBarre;

// Ce que la barre dessine et exécute d'un genre de résultat, en un seul endroit : une spécialisation par cas de
// `Resultat::Cas`, toutes dans GenresBarre.cpp, et pas de modèle général. Un cas sans la sienne, ou dont la sienne
// oublie un membre, ne compile pas. Ce qui ne dépend d'aucune vue (identité, section, apprentissage, fiche d'un
// raccourci) est dans `GenreResultat` (CorvaneCore/Classement/GenresResultat.cpp). Chacune donne :
//  - `titre(cas)`, `sousTitre(cas, accessibilite, maison)` : les deux lignes de texte de sa ligne ;
//  - `pastille`, `tuile(cas)`, `image(cas, icones)`, `sansImage(cas)` : ce qui est dessiné à gauche, dans cet
//    ordre de préférence (la pastille de l'assistant, la tuile d'un symbole, l'icône du bureau, puis, quand le
//    bureau n'en a pas, la tuile de remplacement) ;
//  - `actionPrincipale(cas, accessibilite)` : ce que Retour fait, au pied de la barre ; `proposeLAssistant` : le
//    pied offre Ctrl+Retour, la demande à l'assistant ;
//  - `attendUnChoix(cas, texte)` : venue en tête sans être choisie, la ligne ne s'exécute pas à Retour ;
//  - `emplacement(cas)` : ce que la barre montre dans le gestionnaire de fichiers (Alt+Retour), et ce qui dit
//    qu'elle mène au programme lui-même ; `adresseOuverte(cas)` : ce qu'elle ouvre, que dit un refus du bureau ;
//  - `executer(barre, resultat, cas, retenir)` : Retour, `retenir` retenant le choix pour cette saisie ;
//  - `ligneEssai(cas, ligne)` : sa ligne dans les rapports du mode d'essai.
template <typename Cas>
struct GenreBarre;

// La tuile d'un symbole : le symbole, sa taille et la couleur de la tuile. Le symbole est l'un de ceux que
// `StyleBarre::dessinerSymbole` trace, sans quoi la tuile reste vide.
struct Tuile
{
    QString symbole;
    double taille;
    QColor couleur;

    bool operator==(const Tuile &) const = default;
};

// Ce que le mode d'essai écrit d'une ligne. Les noms de fichiers sont masqués hors de `dossierTemoins` ;
// `adresses` : un raccourci dit aussi l'adresse qu'il ouvre ; `identifiants` : une commande s'écrit avec son
// sous-titre et son identifiant.
struct LigneEssai
{
    QStringView dossierTemoins;
    bool adresses = false;
    bool identifiants = false;
};

namespace GenresBarre {

QString titre(const Resultat &resultat);
QString sousTitre(const Resultat &resultat, bool accessibilite, const QString &maison);
bool pastille(const Resultat &resultat);
std::optional<Tuile> tuile(const Resultat &resultat);
QIcon image(const Resultat &resultat, Icones &icones);
std::optional<Tuile> sansImage(const Resultat &resultat);
QString actionPrincipale(const Resultat &resultat, bool accessibilite);
bool proposeLAssistant(const Resultat &resultat);
bool attendUnChoix(const Resultat &resultat, const QString &texte);
std::optional<Adresse> emplacement(const Resultat &resultat);
std::optional<Adresse> adresseOuverte(const Resultat &resultat);
void executer(ModeleBarre &barre, const Resultat &resultat, const std::function<void()> &retenir);
QString ligneEssai(const Resultat &resultat, const LigneEssai &ligne);

} // namespace GenresBarre

} // namespace corvane
