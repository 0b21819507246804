// Les étapes des fenêtres : le rangeur et son plan sur le vrai serveur de fenêtres, l'accueil et les autorisations.

#include "Corvane/Essai/ModeEssai.h"

#include "Corvane/Essai/ProgrammeEssai.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace corvane {

bool ModeEssai::estEtapeFenetres(Commande::Genre genre)
{
    using Genre = Commande::Genre;
    switch (genre) {
    case Genre::fenetresCommandes:
    case Genre::fenetresReleve:
    case Genre::fenetresEnregistrer:
    case Genre::fenetresPlan:
    case Genre::fenetresRanger:
    case Genre::fenetresAccueil:
    case Genre::fenetresRefus:
        return true;
    default:
        return false;
    }
}

QCoro::Task<> ModeEssai::fenetres(ProgrammeEssai &) const
{
    throw std::runtime_error(
        (u"étape « "_s + Commande::nom(commande.genre()) + u" » non disponible dans cette version"_s).toStdString());
    co_return;
}

} // namespace corvane
