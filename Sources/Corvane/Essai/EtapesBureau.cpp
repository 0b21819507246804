// Les étapes des icônes du bureau : ce que le bureau répond au rangeur.

#include "Corvane/Essai/ModeEssai.h"

#include "Corvane/Essai/ProgrammeEssai.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace corvane {

bool ModeEssai::estEtapeBureau(Commande::Genre genre)
{
    using Genre = Commande::Genre;
    switch (genre) {
    case Genre::bureauReleve:
    case Genre::bureauEnregistrer:
    case Genre::bureauRemettre:
    case Genre::bureauRanger:
        return true;
    default:
        return false;
    }
}

QCoro::Task<> ModeEssai::bureau(ProgrammeEssai &) const
{
    throw std::runtime_error(
        (u"étape « "_s + Commande::nom(commande.genre()) + u" » non disponible dans cette version"_s).toStdString());
    co_return;
}

} // namespace corvane
