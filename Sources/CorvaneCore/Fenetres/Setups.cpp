#include "CorvaneCore/Fenetres/Setups.h"

#include <algorithm>

namespace corvane {

QList<PageSetup> PageSetup::depuisOnglets(const QString &navigateur, const QList<FenetreOnglets> &fenetres, bool modeLu)
{
    QList<PageSetup> pages;
    for (const FenetreOnglets &fenetre : fenetres) {
        if (modeLu && (!fenetre.mode || *fenetre.mode == modePrive))
            continue;
        const qsizetype paires = std::min(fenetre.adresses.size(), fenetre.titres.size());
        for (qsizetype i = 0; i < paires; ++i) {
            std::optional<Adresse> adresse = Adresse::analyser(fenetre.adresses.at(i));
            if (!adresse)
                continue;
            pages.append(PageSetup{std::move(*adresse), fenetre.titres.at(i), navigateur});
        }
    }
    return pages;
}

} // namespace corvane
