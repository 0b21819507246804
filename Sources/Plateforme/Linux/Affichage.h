#pragma once

#include <QString>

#include <optional>

namespace plateforme {

// Vrai quand QT_QPA_PLATFORM impose une plateforme que Qt sert seul (hors écran, xcb…). Wayland n'en est pas une :
// les raccourcis, la frappe et les fenêtres ne se font que par X11, que le programme demande alors à Qt.
bool plateformeQtImposee();

// Pourquoi aucune interface graphique ne peut s'ouvrir ici, dans la langue de l'interface, ou rien quand un
// affichage X11 répond.
// Qt s'arrêterait net sans message utile : on le demande avant de créer l'application.
std::optional<QString> raisonSansAffichage();

} // namespace plateforme
