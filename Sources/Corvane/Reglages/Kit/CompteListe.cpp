/*
 * Appends the active count to a list's title, with whole phrases for 0 and 1 and, for other
 * values, a number formatted by the interface locale.
 */
#include "Corvane/Reglages/Kit/CompteListe.h"

#include "CorvaneCore/Fondations/Localisation.h"

using namespace Qt::StringLiterals;

namespace corvane::CompteListe {

QString texte(const QString &titre, qint64 actifs)
{
    QString compte;
    if (actifs == 0)
        compte = Localisation::texte(u"aucun actif");
    else if (actifs == 1)
        compte = Localisation::texte(u"1 actif");
    else
        compte = Localisation::texte(u"%1 actifs").arg(Localisation::partagee().locale().toString(actifs));
    return titre + u", "_s + compte;
}

} // namespace corvane::CompteListe
