#pragma once

#include <QIcon>
#include <QImage>

namespace corvane {

// L'icône du programme, celle de son entrée de bureau (Ressources/Bureau/fr.pimlet.Pimlet.svg) : une barre de
// recherche blanche et sa loupe sur un carré arrondi bleu. Tracée ici en vecteurs, à toute taille : aucune
// bibliothèque d'images vectorielles n'est demandée au bureau. Fil principal.
namespace IconeProgramme {

// Les pixels d'un carré de ce côté.
QImage dessiner(int cote);
// L'icône aux tailles courantes des barres des tâches, des fenêtres et des cartes.
QIcon icone();
// Pose l'icône sur chaque fenêtre du programme, celles déjà là et les suivantes, une seule fois.
void poserSurLesFenetres();

} // namespace IconeProgramme
} // namespace corvane
