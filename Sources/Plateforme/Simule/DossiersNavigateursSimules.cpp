/*
 * Maps each browser to a folder chosen by the test, with a mutex guarding the map; names come from
 * the shared browser table instead.
 */
#include "Plateforme/Simule/DossiersNavigateursSimules.h"

namespace plateforme {

void DossiersNavigateursSimules::definir(corvane::Navigateur navigateur, QString dossier)
{
    const std::lock_guard garde(verrou_);
    dossiers_[navigateur] = std::move(dossier);
}

QString DossiersNavigateursSimules::dossier(corvane::Navigateur navigateur) const
{
    const std::lock_guard garde(verrou_);
    const auto trouve = dossiers_.find(navigateur);
    // An empty string means no folder was given; `find` avoids adding an entry.
    return trouve == dossiers_.end() ? QString() : trouve->second;
}

QString DossiersNavigateursSimules::nom(corvane::Navigateur navigateur) const
{
    return corvane::Navigateurs::nom(navigateur);
}

bool DossiersNavigateursSimules::surCeSysteme(corvane::Navigateur) const
{
    return true;
}

} // namespace plateforme
