#pragma once

#include "Plateforme/DossiersNavigateurs.h"

#include <map>
#include <mutex>

namespace plateforme {

// Les dossiers que l'essai a donnés ; aucun au départ, si bien que rien n'est lu du disque. Les deux navigateurs y
// existent, sous leurs noms de toujours. Sûr entre les fils, car les pages se lisent en arrière-plan.
class DossiersNavigateursSimules final : public DossiersNavigateurs
{
public:
    void definir(corvane::Navigateur navigateur, QString dossier);

    QString dossier(corvane::Navigateur navigateur) const override;
    QString nom(corvane::Navigateur navigateur) const override;
    bool surCeSysteme(corvane::Navigateur navigateur) const override;

private:
    mutable std::mutex verrou_;
    std::map<corvane::Navigateur, QString> dossiers_;
};

} // namespace plateforme
