/*
 * Keeps a clock that moves only on request and runs timers against it. avancer() steps from one
 * deadline to the next, setting the clock before each action, while mettreEnVeille() adds to a
 * separate sleep total that shows in the date but not in the deadlines. Actions run inside
 * avancer(), so they may program or cancel timers, or advance time again.
 */
#include "Plateforme/Simule/TempsVirtuel.h"

#include <algorithm>
#include <stdexcept>

namespace plateforme {

namespace {

// Une échéance « jamais » (Duree::max()) ne doit pas déborder.
Duree sommeBornee(Duree a, Duree b)
{
    // The test subtracts so that nothing overflows; it needs a ≥ 0, which the callers here ensure.
    // With a = 5 and b = max, b exceeds max - 5 and the result is max.
    return b > Duree::max() - a ? Duree::max() : a + b;
}

void refuserNegative(Duree duree, const char *message)
{
    if (duree < Duree::zero())
        throw std::invalid_argument(message);
}

} // namespace

TempsVirtuel::TempsVirtuel(QDateTime depart, QTimeZone fuseau)
    : depart_(depart.toUTC())
    , fuseau_(std::move(fuseau))
{
    if (!depart_.isValid())
        throw std::invalid_argument("date de départ invalide");
}

QDateTime TempsVirtuel::maintenant() const
{
    return depart_.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(depuisDemarrageAvecVeille()).count());
}

Duree TempsVirtuel::depuisDemarrage() const
{
    return depuisDemarrage_;
}

Duree TempsVirtuel::depuisDemarrageAvecVeille() const
{
    return sommeBornee(depuisDemarrage_, veille_);
}

QTimeZone TempsVirtuel::fuseau() const
{
    return fuseau_;
}

Planificateur::IdMinuterie TempsVirtuel::apres(Duree delai, std::function<void()> action)
{
    // A negative delay counts as zero: the action is due now, but it runs from avancer(), not from
    // here.
    return programmer(std::max(delai, Duree::zero()), Duree::zero(), false, std::move(action));
}

Planificateur::IdMinuterie TempsVirtuel::repeter(Duree intervalle, std::function<void()> action)
{
    // Un intervalle nul ferait tourner avancer() sans fin.
    if (intervalle <= Duree::zero())
        throw std::invalid_argument("intervalle de répétition nul ou négatif");
    return programmer(intervalle, intervalle, true, std::move(action));
}

void TempsVirtuel::annuler(IdMinuterie id)
{
    minuteries_.erase(id);
}

void TempsVirtuel::avancer(Duree duree)
{
    refuserNegative(duree, "durée négative");
    const Duree fin = sommeBornee(depuisDemarrage_, duree);
    for (;;) {
        // Searched again on each turn, since the last action may have added or cancelled timers.
        const auto prochaine =
            std::min_element(minuteries_.begin(), minuteries_.end(), [](const auto &a, const auto &b) {
                return std::pair(a.second.echeance, a.second.rang) < std::pair(b.second.echeance, b.second.rang);
            });
        if (prochaine == minuteries_.end() || prochaine->second.echeance > fin)
            break;
        allerA(prochaine->second.echeance);
        // L'action peut annuler sa propre minuterie : on la garde en vie le temps de l'appel.
        const auto action = prochaine->second.action;
        if (prochaine->second.repetee) {
            // Counted from the deadline, not from the current time, so the rhythm does not drift:
            // from zero, an interval of 10 with avancer(25) fires at 10 and 20, leaving 30
            // pending. Done before the call, because the action may erase this entry.
            prochaine->second.echeance = sommeBornee(prochaine->second.echeance, prochaine->second.intervalle);
            // The new rank puts it behind timers already waiting for the same instant.
            prochaine->second.rang = prochainRang_++;
        } else {
            minuteries_.erase(prochaine);
        }
        (*action)();
    }
    allerA(fin);
}

void TempsVirtuel::mettreEnVeille(Duree duree)
{
    refuserNegative(duree, "durée négative");
    veille_ = sommeBornee(veille_, duree);
}

void TempsVirtuel::fixerFuseau(QTimeZone fuseau)
{
    fuseau_ = std::move(fuseau);
}

std::size_t TempsVirtuel::minuteriesEnAttente() const
{
    return minuteries_.size();
}

Planificateur::IdMinuterie TempsVirtuel::programmer(Duree delai, Duree intervalle, bool repetee,
                                                    std::function<void()> action)
{
    const IdMinuterie id = prochainId_++;
    minuteries_.emplace(id, Minuterie{sommeBornee(depuisDemarrage_, delai), prochainRang_++, intervalle, repetee,
                                      std::make_shared<std::function<void()>>(std::move(action))});
    return id;
}

void TempsVirtuel::allerA(Duree instant)
{
    // Jamais en arrière, même si une action a elle-même fait avancer le temps.
    depuisDemarrage_ = std::max(depuisDemarrage_, instant);
}

} // namespace plateforme
