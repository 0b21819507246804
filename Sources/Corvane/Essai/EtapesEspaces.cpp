// Les étapes des espaces : enregistrer, lancer, nommer dans la barre, le menu d'état, la page des espaces occupée.

#include "Corvane/Essai/ModeEssai.h"

#include "Corvane/Essai/ProgrammeEssai.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace corvane {

bool ModeEssai::estEtapeEspaces(Commande::Genre genre)
{
    using Genre = Commande::Genre;
    switch (genre) {
    case Genre::espacesEnregistrer:
    case Genre::espacesLancer:
    case Genre::espacesNommer:
    case Genre::espacesMenu:
    case Genre::espacesOccupe:
        return true;
    default:
        return false;
    }
}

QCoro::Task<> ModeEssai::espaces(ProgrammeEssai &) const
{
    throw std::runtime_error(
        (u"étape « "_s + Commande::nom(commande.genre()) + u" » non disponible dans cette version"_s).toStdString());
    co_return;
}

} // namespace corvane
