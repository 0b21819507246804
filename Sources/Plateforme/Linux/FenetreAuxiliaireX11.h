#pragma once

#include <QtGlobal>

namespace plateforme {

// Une fenêtre de passage (la barre, une alerte) se tient hors de la barre des tâches et du sélecteur de
// bureaux : _NET_WM_STATE_SKIP_TASKBAR et _NET_WM_STATE_SKIP_PAGER sur la fenêtre pas encore montrée, par la
// connexion X de Qt, qui y ajoute ses propres états en la montrant. Le gestionnaire efface cette propriété
// quand la fenêtre se retire : à refaire avant chaque affichage. Rien hors de X11.
namespace FenetreAuxiliaireX11 {

void horsDesListes(quint64 fenetre);

} // namespace FenetreAuxiliaireX11
} // namespace plateforme
