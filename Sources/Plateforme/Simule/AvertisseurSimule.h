#pragma once

#include "Plateforme/Avertisseur.h"

namespace plateforme {

// Compte les bips au lieu de les jouer.
class AvertisseurSimule final : public Avertisseur
{
public:
    void biper() override { ++bips; }

    int bips = 0;
};

} // namespace plateforme
