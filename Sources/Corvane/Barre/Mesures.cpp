/*
 * Computes the height of the bar from the state of its model: the list from its sections, the
 * naming form from its pages.
 */
#include "Corvane/Barre/Mesures.h"

#include "Corvane/Barre/ModeleBarre.h"

#include <algorithm>

namespace corvane::Mesures {

double hauteurListe(const QList<SectionResultats> &sections)
{
    double hauteur = 12;
    for (const SectionResultats &section : sections) {
        if (aUnTitre(section.genre))
            hauteur += enTeteSection;
        // Two titled sections with five results in all make 12 + 52 + 220 = 284; ten results under
        // one title make 478, cut to 404.
        hauteur += ligneResultat * double(section.resultats.size());
    }
    return std::min(hauteur, listeMax);
}

double hauteur(const ModeleBarre &modele)
{
    switch (modele.mode()) {
    case ModeleBarre::Mode::recherche:
        if (modele.sections().isEmpty())
            return rangeeSaisie;
        return hauteurListe(modele.sections()) + rangeeSaisie + separateur + separateur + pied;
    case ModeleBarre::Mode::conversation:
        return conversation;
    case ModeleBarre::Mode::nommer:
        if (!modele.ongletsLisibles())
            return nommerSansPages;
        if (!modele.pagesDepliees())
            return nommer;
        if (!modele.choixPages())
            return nommerDeplie;
        // Eight pages count as six: 142 + 180 = 322. The rest adds no height.
        return nommerDeplie +
               lignePage * double(std::min<qsizetype>(modele.choixPages()->pages.size(), pagesVisiblesMax));
    }
    return rangeeSaisie;
}

} // namespace corvane::Mesures
