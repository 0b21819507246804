/*
 * Serves and edits a list of volumes held in memory, logging each request before deciding its
 * outcome.
 */
#include "Plateforme/Simule/DisquesSimules.h"

namespace plateforme {

std::optional<QList<VolumeMonte>> DisquesSimules::lister() const
{
    ++lectures;
    if (illisible)
        return std::nullopt;
    return volumes;
}

bool DisquesSimules::ejecter(const QString &chemin)
{
    ejections.append(chemin);
    if (refuser || cheminsRefuses.contains(chemin))
        return false;
    // Removes every volume with this path; an unknown path still succeeds.
    volumes.removeIf([&](const VolumeMonte &volume) { return volume.chemin == chemin; });
    return true;
}

} // namespace plateforme
