#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <chrono>

namespace plateforme {

using Duree = std::chrono::nanoseconds;

// L'heure, lue en un seul endroit pour que les essais la fixent.
class Horloge
{
public:
    virtual ~Horloge() = default;

    // Date murale, en UTC.
    virtual QDateTime maintenant() const = 0;
    // Temps depuis le démarrage, arrêté pendant la veille : celui des délais.
    virtual Duree depuisDemarrage() const = 0;
    // Temps depuis le démarrage, veille comprise.
    virtual Duree depuisDemarrageAvecVeille() const = 0;
    // Le fuseau de l'utilisateur, pour écrire les dates locales.
    virtual QTimeZone fuseau() const = 0;
};

} // namespace plateforme
