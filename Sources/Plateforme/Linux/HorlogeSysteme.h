#pragma once

#include "Plateforme/Horloge.h"

namespace plateforme {

// Les horloges du noyau : CLOCK_MONOTONIC s'arrête pendant la veille, CLOCK_BOOTTIME la compte.
class HorlogeSysteme final : public Horloge
{
public:
    QDateTime maintenant() const override;
    Duree depuisDemarrage() const override;
    Duree depuisDemarrageAvecVeille() const override;
    QTimeZone fuseau() const override;
};

} // namespace plateforme
