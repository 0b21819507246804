/*
 * Greedy matching of two title lists: normalised copies are built once, then four tests run in
 * turn over one shared pair map and one set of taken flags. A pair made by an earlier test is
 * never undone, so a looser one sees only what is left on both sides. Indices of either list may
 * stay unpaired.
 */
#include "CorvaneCore/Fenetres/AssociationFenetres.h"

#include "CorvaneCore/Fenetres/ReglesGrille.h"

#include <functional>
#include <vector>

namespace corvane::AssociationFenetres {

QMap<qsizetype, qsizetype> associer(const QStringList &attendus, const QStringList &presents, bool seuleDeSonAppli)
{
    QStringList attendusNormalises;
    attendusNormalises.reserve(attendus.size());
    for (const QString &titre : attendus)
        attendusNormalises.append(normaliserTitre(titre));
    QStringList presentsNormalises;
    presentsNormalises.reserve(presents.size());
    for (const QString &titre : presents)
        presentsNormalises.append(normaliserTitre(titre));

    using Test = std::function<bool(qsizetype, qsizetype)>;
    const Test passes[] = {
        [&](qsizetype j, qsizetype k) { return attendus[j] == presents[k]; },
        [&](qsizetype j, qsizetype k) { return attendusNormalises[j] == presentsNormalises[k]; },
        [&](qsizetype j, qsizetype k) {
            const QString &a = attendusNormalises[j];
            const QString &p = presentsNormalises[k];
            // Any string contains the empty one, so without both isEmpty checks a title normalised
            // to nothing would pair with any free window.
            return !a.isEmpty() && !p.isEmpty() && (a.contains(p) || p.contains(a));
        },
        [&](qsizetype, qsizetype) { return seuleDeSonAppli && attendus.size() == 1 && presents.size() == 1; },
    };

    QMap<qsizetype, qsizetype> paires;
    std::vector<bool> pris(static_cast<std::size_t>(presents.size()), false);
    // Tests form the outer loop so exact matches go first: expected "A", "AB" against present "AB"
    // gives 1→0, where containment would otherwise have given it to "A".
    for (const Test &test : passes) {
        for (qsizetype j = 0; j < attendus.size(); ++j) {
            if (paires.contains(j))
                continue;
            for (qsizetype k = 0; k < presents.size(); ++k) {
                if (!pris[static_cast<std::size_t>(k)] && test(j, k)) {
                    paires.insert(j, k);
                    pris[static_cast<std::size_t>(k)] = true;
                    break;
                }
            }
        }
    }
    return paires;
}

} // namespace corvane::AssociationFenetres
