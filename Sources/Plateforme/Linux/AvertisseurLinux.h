#pragma once

#include "Plateforme/Avertisseur.h"

namespace plateforme {

// Le bip du serveur d'affichage.
class AvertisseurLinux final : public Avertisseur
{
public:
    void biper() override;
};

} // namespace plateforme
