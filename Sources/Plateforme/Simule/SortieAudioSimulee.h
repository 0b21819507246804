#pragma once

#include "Plateforme/SortieAudio.h"

#include <QList>

namespace plateforme {

// Une sortie son en mémoire, qui note ce qu'on y écrit.
class SortieAudioSimulee final : public SortieAudio
{
public:
    // Pas de sortie par défaut : tout échoue.
    bool absente = false;
    // Les réglages sont refusés (la lecture marche).
    bool figee = false;
    float niveau = 0.5f;
    bool coupee = false;

    QList<float> volumesEcrits;
    QList<bool> coupuresEcrites;

    std::optional<float> volume() override
    {
        if (absente)
            return std::nullopt;
        return niveau;
    }
    [[nodiscard]] bool reglerVolume(float nouveau) override
    {
        if (absente || figee)
            return false;
        volumesEcrits.append(nouveau);
        niveau = nouveau;
        return true;
    }
    std::optional<bool> muet() override
    {
        if (absente)
            return std::nullopt;
        return coupee;
    }
    [[nodiscard]] bool reglerMuet(bool nouveau) override
    {
        if (absente || figee)
            return false;
        coupuresEcrites.append(nouveau);
        coupee = nouveau;
        return true;
    }
};

} // namespace plateforme
