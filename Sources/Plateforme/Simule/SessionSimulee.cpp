/*
 * Logs each session-item request before it can fail; only a successful one changes the registered
 * state.
 */
#include "Plateforme/Simule/SessionSimulee.h"

#include <stdexcept>

namespace plateforme {

void SessionSimulee::reglerElementDeSession(bool inscrire)
{
    reglagesDemandes.append(inscrire);
    if (refusReglage)
        throw std::runtime_error(refusReglage->toStdString());
    inscrit = inscrire;
}

} // namespace plateforme
