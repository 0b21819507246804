#pragma once

#include "Plateforme/PanneauxSysteme.h"

namespace plateforme {

// Les bureaux Linux n'ont pas ces panneaux : toute adresse est refusée, et l'appelant suit son
// chemin d'échec.
class PanneauxSystemeLinux final : public PanneauxSysteme
{
public:
    [[nodiscard]] bool ouvrir(const QUrl &) override { return false; }
};

} // namespace plateforme
