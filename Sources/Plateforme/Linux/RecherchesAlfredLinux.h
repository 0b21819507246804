#pragma once

#include "Plateforme/RecherchesAlfred.h"

namespace plateforme {

// Alfred n'existe pas sous Linux : aucun fichier de recherches, et rien n'est lu du disque pour le dire.
class RecherchesAlfredLinux final : public RecherchesAlfred
{
public:
    std::optional<QString> fichier() const override { return std::nullopt; }
};

} // namespace plateforme
