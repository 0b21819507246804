#include "Plateforme/Linux/HorlogeSysteme.h"

#include <ctime>

namespace plateforme {

namespace {

Duree lire(clockid_t horloge)
{
    timespec valeur{};
    // Ces deux horloges existent sur tout noyau Linux depuis 2.6.39 : l'appel ne peut pas échouer ici.
    clock_gettime(horloge, &valeur);
    return std::chrono::seconds(valeur.tv_sec) + std::chrono::nanoseconds(valeur.tv_nsec);
}

} // namespace

QDateTime HorlogeSysteme::maintenant() const
{
    return QDateTime::currentDateTimeUtc();
}

Duree HorlogeSysteme::depuisDemarrage() const
{
    return lire(CLOCK_MONOTONIC);
}

Duree HorlogeSysteme::depuisDemarrageAvecVeille() const
{
    return lire(CLOCK_BOOTTIME);
}

QTimeZone HorlogeSysteme::fuseau() const
{
    return QTimeZone::systemTimeZone();
}

} // namespace plateforme
