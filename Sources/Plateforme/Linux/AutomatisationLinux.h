#pragma once

#include "Plateforme/Automatisation.h"

namespace plateforme {

// Linux n'a pas d'événements Apple : aucune application n'y porte d'identifiant de paquet ni ne
// se laisse piloter par script. Un script se compile, mais son gestionnaire ne trouve rien à lire
// chez sa cible et rend une liste vide, comme une cible qu'on ne peut pas scripter ; l'autorisation
// répond qu'aucun processus ne correspond.
class AutomatisationLinux final : public Automatisation
{
public:
    // procNotFound : aucune application à piloter sous cet identifiant.
    static constexpr int statutSansProcessus = -600;

    std::unique_ptr<Script> creerScript(const QString &source) override;
    bool pilotable() const override { return false; }
    QStringList applicationsOuvertes() override;
    [[nodiscard]] int autorisationAutomatiser(const QString &identifiant) override;
};

} // namespace plateforme
