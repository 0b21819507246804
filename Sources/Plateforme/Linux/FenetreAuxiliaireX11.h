#pragma once

#include <QtGlobal>

namespace plateforme {

// Une fenêtre de passage (la barre, une alerte) se tient hors de la barre des tâches et du sélecteur de
// bureaux : _NET_WM_STATE_SKIP_TASKBAR et _NET_WM_STATE_SKIP_PAGER sur la fenêtre pas encore montrée, par la
// connexion X de Qt, qui y ajoute ses propres états en la montrant. Le gestionnaire efface cette propriété
// quand la fenêtre se retire : à refaire avant chaque affichage. Rien hors de X11.
namespace FenetreAuxiliaireX11 {

void horsDesListes(quint64 fenetre);

// Un gestionnaire de composition tient la sélection _NET_WM_CM_S<écran>. Sans lui, le serveur montre les pixels
// transparents d'une fenêtre translucide en noir : ses coins arrondis doivent alors être découpés par sa forme.
// Vrai hors de X11, où le bureau compose lui-même.
bool compositionActive();

} // namespace FenetreAuxiliaireX11
} // namespace plateforme
