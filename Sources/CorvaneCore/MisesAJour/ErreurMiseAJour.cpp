#include "CorvaneCore/MisesAJour/ErreurMiseAJour.h"

namespace corvane::ErreurMiseAJour {

const QSet<qint64> &codesVerification()
{
    static const QSet<qint64> codes{3001, 3002};
    return codes;
}

bool estEchecDeVerification(const ErreurDomaine &erreur, QStringView domaineMiseAJour)
{
    // Huit au plus : une chaîne qui se reboucle ne fait pas tourner sans fin.
    const ErreurDomaine *courante = &erreur;
    for (int examinees = 0; courante && examinees < 8; ++examinees) {
        if (courante->domaine == domaineMiseAJour && codesVerification().contains(courante->code))
            return true;
        courante = courante->sousJacente.get();
    }
    return false;
}

} // namespace corvane::ErreurMiseAJour
