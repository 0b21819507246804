#pragma once

#include "Plateforme/Activation.h"

#include <QList>

namespace plateforme {

// Un bureau joué : la fenêtre active est celle que l'essai pose ; chaque activation demandée est notée et
// devient la fenêtre active.
class ActivationSimulee final : public Activation
{
public:
    std::optional<quint64> fenetreActive() const override { return active; }
    std::optional<FenetreDevant> fenetreDevant() const override { return devant; }
    bool activer(quint64 fenetre) override
    {
        activations.append(fenetre);
        active = fenetre;
        return true;
    }

    std::optional<quint64> active;
    std::optional<FenetreDevant> devant;
    QList<quint64> activations;
};

} // namespace plateforme
