#pragma once

#include "Plateforme/Activation.h"

namespace plateforme {

// La fenêtre active selon le gestionnaire de fenêtres (_NET_ACTIVE_WINDOW sur la racine), par la
// connexion X de Qt. Sans gestionnaire qui tienne cette propriété, le clavier est donné directement.
class ActivationX11 final : public Activation
{
public:
    std::optional<quint64> fenetreActive() const override;
    std::optional<FenetreDevant> fenetreDevant() const override;
    bool activer(quint64 fenetre) override;
};

} // namespace plateforme
