#pragma once

#include "Plateforme/TouchesGlobales.h"

#include <functional>
#include <map>

namespace plateforme {

// Les gestionnaires installés auprès d'un registre de touches globales, et la remise d'une pression à chacun.
class GestionnairesTouches
{
public:
    TouchesGlobales::Jeton installer(std::function<void(quint32 numero)> recevoir);
    void desinstaller(TouchesGlobales::Jeton jeton);
    // Un gestionnaire peut en retirer un autre, ou lui-même, pendant la remise : celui-là n'est plus appelé.
    // Rend le nombre de gestionnaires appelés.
    int remettre(quint32 numero);
    int nombre() const { return static_cast<int>(gestionnaires_.size()); }

private:
    std::map<TouchesGlobales::Jeton, std::function<void(quint32)>> gestionnaires_;
    TouchesGlobales::Jeton prochain_ = 1;
};

} // namespace plateforme
