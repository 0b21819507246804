/*
 * Keeps preferences in an ordered map that can be searched by string view, and counts each write
 * or deletion request.
 */
#include "Plateforme/Simule/DefautsMemoire.h"

namespace plateforme {

std::optional<ValeurDefaut> DefautsMemoire::valeur(QStringView cle) const
{
    const auto trouvee = valeurs_.find(cle);
    if (trouvee == valeurs_.end())
        return std::nullopt;
    return trouvee->second;
}

void DefautsMemoire::ecrire(QStringView cle, const ValeurDefaut &valeur)
{
    valeurs_.insert_or_assign(cle.toString(), valeur);
    ++modifications_;
}

void DefautsMemoire::supprimer(QStringView cle)
{
    const auto trouvee = valeurs_.find(cle);
    if (trouvee != valeurs_.end())
        valeurs_.erase(trouvee);
    // Counted even when the key was absent, just as `ecrire()` counts rewriting an identical
    // value.
    ++modifications_;
}

} // namespace plateforme
