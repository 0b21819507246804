/*
 * Serves a preset application list and records quit and force requests, which return false while
 * the refusal flag is set.
 */
#include "Plateforme/Simule/ApplisOuvertesSimulees.h"

namespace plateforme {

QList<AppliOuverte> ApplisOuvertesSimulees::lister() const
{
    ++lectures;
    return applis;
}

bool ApplisOuvertesSimulees::quitter(qint64 cible)
{
    quittees.append(cible);
    return !refuser;
}

bool ApplisOuvertesSimulees::forcer(qint64 cible)
{
    forcees.append(cible);
    return !refuser;
}

} // namespace plateforme
