#pragma once

#include <array>
#include <csignal>
#include <memory>

class QSocketNotifier;

namespace corvane {

// Tant qu'il vit, une interruption (SIGINT, SIGTERM que la session envoie en partant, SIGHUP) quitte la boucle
// d'événements comme une fin ordinaire, de code 128 plus le numéro du signal : ce que la fin fait encore (le
// presse-papiers confié au gestionnaire de la session, les fichiers enregistrés) a lieu. Un seul à la fois.
class ArretParSignal
{
public:
    ArretParSignal();
    ~ArretParSignal();
    ArretParSignal(const ArretParSignal &) = delete;
    ArretParSignal &operator=(const ArretParSignal &) = delete;

private:
    static constexpr std::array<int, 3> signaux{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> anciens_{};
    std::unique_ptr<QSocketNotifier> notificateur_;
};

} // namespace corvane
