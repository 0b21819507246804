/*
 * Orders whole sections by how well their best entry matches, and lets one known identity override
 * an order already made. ordonner turns each best score into a tier through palier, sorts on it
 * and drops the scores; remonter takes the kind of plain list that this yields. Nothing is kept
 * between calls.
 */
#include "CorvaneCore/Classement/OrdreSections.h"

#include "CorvaneCore/Fondations/Correspondance.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <algorithm>
#include <vector>

namespace corvane::Classement {

int palier(std::optional<qint64> meilleur)
{
    // A missing score shares the last tier with the weak ones: 300 gives 2, 301 and 999 give 1,
    // 1000 gives 0.
    if (!meilleur || *meilleur <= 300)
        return 2;
    return *meilleur >= 1000 ? 0 : 1;
}

bool estDebutDeCommande(QStringView saisie, std::optional<qint64> meilleur)
{
    if (!meilleur || *meilleur < 801)
        return false;
    // Après le pliage, les seuls blancs qui restent sont des espaces simples.
    QString plie = Correspondance::normaliser(saisie);
    // Spaces go before the count, so « a b c » counts 3 and fails while « ab cd » counts 4 and
    // passes.
    plie.remove(u' ');
    return Texte::longueur(plie) >= 4;
}

QList<SectionResultats> ordonner(const QList<SectionNotee> &sections)
{
    struct Rangee
    {
        int palier;
        qsizetype position;
    };
    std::vector<Rangee> rangees;
    rangees.reserve(size_t(sections.size()));
    for (qsizetype i = 0; i < sections.size(); ++i)
        rangees.push_back({palier(sections[i].meilleur), i});
    // La position départage explicitement : l'ordre est total.
    std::stable_sort(rangees.begin(), rangees.end(), [](const Rangee &a, const Rangee &b) {
        // Scores 200, 1000, 500 and 1200 give tiers 2, 0, 1, 0, hence positions 1, 3, 2, 0: 1200
        // does not pass 1000.
        return a.palier != b.palier ? a.palier < b.palier : a.position < b.position;
    });
    QList<SectionResultats> ordonnees;
    ordonnees.reserve(sections.size());
    for (const Rangee &rangee : rangees)
        ordonnees.append(sections[rangee.position].section);
    return ordonnees;
}

QList<SectionResultats> remonter(const QString &identite, QList<SectionResultats> dans)
{
    for (qsizetype s = 0; s < dans.size(); ++s) {
        const QList<Resultat> &resultats = std::as_const(dans)[s].resultats;
        const auto trouve = std::find_if(resultats.cbegin(), resultats.cend(),
                                         [&](const Resultat &resultat) { return resultat.id() == identite; });
        if (trouve == resultats.cend())
            continue;
        // takeAt invalidates both resultats and trouve; neither may be read from here on.
        SectionResultats section = dans.takeAt(s);
        std::stable_partition(section.resultats.begin(), section.resultats.end(),
                              [&](const Resultat &resultat) { return resultat.id() == identite; });
        dans.prepend(std::move(section));
        return dans;
    }
    return dans;
}

} // namespace corvane::Classement
