/*
 * Keeps handlers in a map keyed by token and passes a key number to them. Tokens only grow, so
 * handlers run in order of installation.
 */
#include "Plateforme/GestionnairesTouches.h"

#include <vector>

namespace plateforme {

TouchesGlobales::Jeton GestionnairesTouches::installer(std::function<void(quint32)> recevoir)
{
    const TouchesGlobales::Jeton jeton = prochain_++;
    gestionnaires_[jeton] = std::move(recevoir);
    return jeton;
}

void GestionnairesTouches::desinstaller(TouchesGlobales::Jeton jeton)
{
    gestionnaires_.erase(jeton);
}

int GestionnairesTouches::remettre(quint32 numero)
{
    // Handlers may change the map while they run, which could invalidate a live iterator. Walking
    // a copy of the tokens avoids that; a handler installed during delivery waits for the next
    // press.
    std::vector<TouchesGlobales::Jeton> jetons;
    for (const auto &[jeton, recevoir] : gestionnaires_)
        jetons.push_back(jeton);
    int remises = 0;
    for (const TouchesGlobales::Jeton jeton : jetons) {
        const auto trouve = gestionnaires_.find(jeton);
        if (trouve == gestionnaires_.end())
            continue;
        // Copie : le gestionnaire peut se retirer pendant son appel.
        const auto recevoir = trouve->second;
        recevoir(numero);
        ++remises;
    }
    return remises;
}

} // namespace plateforme
