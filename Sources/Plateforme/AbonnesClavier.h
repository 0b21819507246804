/*
 * Keeps the keyboard's event watchers and notice observers in two maps and calls them back. Both
 * draw tokens from one counter, so a token names a single entry across the two maps, and rising
 * keys make callbacks run in the order they were registered. There is no lock, so calls must stay
 * on one thread.
 */
#pragma once

#include "Plateforme/Clavier.h"

#include <functional>
#include <map>
#include <utility>

namespace plateforme {

// Les surveillances et les observateurs d'un clavier, et leur appel. Un rappel peut retirer le sien ou
// un autre pendant l'appel : un retiré n'est plus appelé.
class AbonnesClavier
{
public:
    using Jeton = Clavier::Jeton;

    Jeton surveiller(std::function<void(const EvenementEntree &)> recevoir)
    {
        const Jeton jeton = prochain_++;
        surveillances_.emplace(jeton, std::move(recevoir));
        return jeton;
    }
    void retirerSurveillance(Jeton jeton) { surveillances_.erase(jeton); }
    Jeton observer(AvisSysteme avis, std::function<void()> action)
    {
        const Jeton jeton = prochain_++;
        observateurs_.emplace(jeton, std::pair{avis, std::move(action)});
        return jeton;
    }
    void retirerObservateur(Jeton jeton) { observateurs_.erase(jeton); }

    void diffuser(const EvenementEntree &evenement) const
    {
        // Looping over a copy lets a callback add or remove entries without invalidating the
        // iteration, and keeps a function that removes itself alive until it returns. One added
        // meanwhile waits for the next event.
        const auto copie = surveillances_;
        for (const auto &[jeton, recevoir] : copie) {
            // The live map is read again between callbacks, so a callback must not destroy this
            // object.
            if (surveillances_.contains(jeton))
                recevoir(evenement);
        }
    }
    void annoncer(AvisSysteme avis) const
    {
        const auto copie = observateurs_;
        for (const auto &[jeton, observateur] : copie) {
            if (observateur.first == avis && observateurs_.contains(jeton))
                observateur.second();
        }
    }

    int surveillances() const { return static_cast<int>(surveillances_.size()); }
    int observateurs() const { return static_cast<int>(observateurs_.size()); }
    int observateurs(AvisSysteme avis) const
    {
        int nombre = 0;
        for (const auto &[jeton, observateur] : observateurs_)
            nombre += observateur.first == avis ? 1 : 0;
        return nombre;
    }

private:
    std::map<Jeton, std::function<void(const EvenementEntree &)>> surveillances_;
    std::map<Jeton, std::pair<AvisSysteme, std::function<void()>>> observateurs_;
    Jeton prochain_ = 1;
};

} // namespace plateforme
