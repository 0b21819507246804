/*
 * Prints grouped results through ModeEssai::ecrire: a bracketed heading per section, then each
 * result as formatted by GenresBarre::ligneEssai with the shared folder setting, so an empty
 * section still leaves its heading.
 */
#include "Corvane/Essai/RapportBarre.h"

#include "Corvane/Barre/GenresBarre.h"
#include "Corvane/Essai/ModeEssai.h"

using namespace Qt::StringLiterals;

namespace corvane::RapportBarre {

void ecrireSections(const QList<SectionResultats> &sections, bool adresses, const QString &retrait)
{
    for (const SectionResultats &section : sections) {
        ModeEssai::ecrire(retrait + u'[' + nomDuCas(section.genre) + u']');
        for (const Resultat &resultat : section.resultats) {
            ModeEssai::ecrire(
                retrait + u"  "_s +
                GenresBarre::ligneEssai(resultat, {.dossierTemoins = ModeEssai::dossierTemoins, .adresses = adresses}));
        }
    }
}

} // namespace corvane::RapportBarre
