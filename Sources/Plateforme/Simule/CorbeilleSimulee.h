#pragma once

#include "Plateforme/Corbeille.h"

namespace plateforme {

// Compte les vidages et les affichages ; rien n'est supprimé.
class CorbeilleSimulee final : public Corbeille
{
public:
    bool refuser = false;
    int vidages = 0;
    int affichages = 0;

    [[nodiscard]] bool vider() override
    {
        ++vidages;
        return !refuser;
    }
    [[nodiscard]] bool afficher() override
    {
        ++affichages;
        return !refuser;
    }
};

} // namespace plateforme
