#include "Corvane/Reglages/Kit/FocusPage.h"

namespace corvane {

void FocusPage::definir(std::optional<int> valeur)
{
    if (valeur == valeur_)
        return;
    valeur_ = valeur;
    Q_EMIT change(valeur_);
}

} // namespace corvane
