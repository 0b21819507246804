#include "Plateforme/Simule/DossiersNavigateursSimules.h"

namespace plateforme {

void DossiersNavigateursSimules::definir(corvane::Navigateur navigateur, QString dossier, QString nom)
{
    const std::lock_guard garde(verrou_);
    dossiers_[navigateur] = std::move(dossier);
    noms_[navigateur] = std::move(nom);
}

QString DossiersNavigateursSimules::dossier(corvane::Navigateur navigateur) const
{
    const std::lock_guard garde(verrou_);
    const auto trouve = dossiers_.find(navigateur);
    return trouve == dossiers_.end() ? QString() : trouve->second;
}

QString DossiersNavigateursSimules::nom(corvane::Navigateur navigateur) const
{
    const std::lock_guard garde(verrou_);
    const auto trouve = noms_.find(navigateur);
    return trouve == noms_.end() || trouve->second.isEmpty() ? corvane::Navigateurs::nom(navigateur) : trouve->second;
}

bool DossiersNavigateursSimules::surCeSysteme(corvane::Navigateur) const
{
    return true;
}

} // namespace plateforme
