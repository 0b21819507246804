#pragma once

#include <QString>

#include <optional>

namespace plateforme {

// Pourquoi aucune interface graphique ne peut s'ouvrir ici, dans la langue de l'interface, ou rien quand un
// affichage X11 répond.
// Qt s'arrêterait net sans message utile : on le demande avant de créer l'application.
std::optional<QString> raisonSansAffichage();

} // namespace plateforme
