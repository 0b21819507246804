#pragma once

#include <functional>

namespace plateforme {

// Ce que le bureau préfère, clair ou sombre, et quand il change d'avis. Fil principal.
class ApparenceBureau
{
public:
    enum class Preference
    {
        // Le bureau ne dit rien : c'est à la palette d'en décider.
        aucune,
        claire,
        sombre,
    };

    virtual ~ApparenceBureau() = default;

    // La dernière préférence connue ; aucune tant que le bureau n'a pas répondu.
    virtual Preference preference() const = 0;

    // Appelé sur le fil principal quand la préférence change.
    std::function<void()> changee = [] {};
};

} // namespace plateforme
