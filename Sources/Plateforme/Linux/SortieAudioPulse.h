#pragma once

#include "Plateforme/SortieAudio.h"

#include <QByteArray>

#include <chrono>

namespace plateforme {

// La sortie son par défaut du serveur PulseAudio de la session (que PipeWire sert aussi) : le volume de la
// sortie par défaut, 1 au volume nominal, et sa coupure. Chaque appel ouvre sa connexion et attend la réponse,
// `limite` au plus ; un serveur absent ou muet donne rien ou faux.
class SortieAudioPulse final : public SortieAudio
{
public:
    // `serveur` : l'adresse du serveur (« unix:/chemin »), vide pour celui de la session.
    explicit SortieAudioPulse(QByteArray serveur = {}, std::chrono::milliseconds limite = std::chrono::seconds(2));

    std::optional<float> volume() override;
    [[nodiscard]] bool reglerVolume(float niveau) override;
    std::optional<bool> muet() override;
    [[nodiscard]] bool reglerMuet(bool muet) override;

private:
    QByteArray serveur_;
    std::chrono::milliseconds limite_;
};

} // namespace plateforme
