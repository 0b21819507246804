#include "Plateforme/Linux/GestionnaireFenetresX11.h"

#include "Plateforme/Linux/ClavierX11.h"
#include "Plateforme/Linux/FenetreAuxiliaireX11.h"

namespace plateforme {

void GestionnaireFenetresX11::horsDesListes(quint64 fenetre)
{
    FenetreAuxiliaireX11::horsDesListes(fenetre);
}

bool GestionnaireFenetresX11::compositionActive() const
{
    return FenetreAuxiliaireX11::compositionActive();
}

std::optional<quint16> GestionnaireFenetresX11::codeReference(quint32 codeNatif) const
{
    // Le code natif d'une touche reçue par Qt est, sous X11, le code de la touche du serveur : un octet.
    if (codeNatif == 0 || codeNatif > 0xFF)
        return std::nullopt;
    return ClavierX11::codeReference(static_cast<quint8>(codeNatif));
}

} // namespace plateforme
