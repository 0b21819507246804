#pragma once

#include "Plateforme/IdentiteMachine.h"

#include <QStringList>

namespace plateforme {

// L'identifiant de machine de systemd (« /etc/machine-id », sinon celui de D-Bus) et le nom d'hôte.
class IdentiteMachineLinux final : public IdentiteMachine
{
public:
    // Les fichiers d'identifiant, lus dans l'ordre : le premier qui en tient un l'emporte.
    explicit IdentiteMachineLinux(QStringList fichiers = fichiersParDefaut());
    static QStringList fichiersParDefaut();

    std::optional<QString> materiel() const override;
    std::optional<QString> nom() const override;

private:
    QStringList fichiers_;
};

} // namespace plateforme
