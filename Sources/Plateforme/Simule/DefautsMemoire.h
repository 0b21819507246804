#pragma once

#include "Plateforme/Defauts.h"

#include <map>

namespace plateforme {

// Des préférences qui ne vivent qu'en mémoire, pour les essais.
class DefautsMemoire final : public Defauts
{
public:
    std::optional<ValeurDefaut> valeur(QStringView cle) const override;
    void ecrire(QStringView cle, const ValeurDefaut &valeur) override;
    void supprimer(QStringView cle) override;

    // Écritures et suppressions reçues depuis la création, pour vérifier qu'une écriture n'a pas eu lieu.
    int modifications() const { return modifications_; }

private:
    std::map<QString, ValeurDefaut, std::less<>> valeurs_;
    int modifications_ = 0;
};

} // namespace plateforme
