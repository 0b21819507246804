/*
 * Reads Chrome and Safari side by side, merges their pages, sorts them by weight and keeps the
 * heaviest. Each browser ends with a state, written either before any reading, when it is switched
 * off or has no folder, or from the result of its task. The tasks only return values: the result
 * and the page list are filled on the calling thread, so they need no lock.
 */
#include "CorvaneCore/Pages/LecteurNavigateurs.h"

#include "CorvaneCore/Pages/LecteurChrome.h"
#include "CorvaneCore/Pages/LecteurSafari.h"
#include "CorvaneCore/Pages/PagesWeb.h"

#include <algorithm>
#include <future>
#include <optional>
#include <vector>

namespace corvane::LecteurNavigateurs {

namespace {

// Un fil à part ; sans fil disponible, la lecture se fait à la demande plutôt que d'échouer.
constexpr auto enParallele = std::launch::async | std::launch::deferred;

} // namespace

LecturePages lire(const QSet<SourcePages> &sources, const QString &dossierChrome, const QString &dossierSafari,
                  const Frecence &frecence, MemoireHistoriques *memoire)
{
    LecturePages lecture;
    QList<ElementPage> pages;
    // Starts a reading or settles the state at once. No future means that the state is already
    // written and that prendre must leave it alone.
    const auto lireNavigateur = [&](Navigateur navigateur, SourcePages favoris, SourcePages historique, auto lecteur,
                                    const QString &dossier) -> std::optional<std::future<PagesNavigateur>> {
        const bool avecFavoris = sources.contains(favoris), avecHistorique = sources.contains(historique);
        if (!avecFavoris && !avecHistorique) {
            lecture.etats[navigateur] = EtatNavigateur::de(EtatNavigateur::Cas::coupe);
            return std::nullopt;
        }
        // Un système sans dossier pour ce navigateur n'en a aucune donnée ; un chemin vide se lirait
        // comme le dossier courant.
        if (dossier.isEmpty()) {
            lecture.etats[navigateur] = EtatNavigateur::de(EtatNavigateur::Cas::absent);
            return std::nullopt;
        }
        // std::async copies the folder and the reader into the task, which therefore does not
        // depend on this lambda's references.
        return std::async(enParallele, lecteur, dossier, avecFavoris, avecHistorique);
    };
    const auto prendre = [&](Navigateur navigateur, std::optional<PagesNavigateur> &lu) {
        if (!lu)
            return;
        pages.append(std::move(lu->pages));
        lecture.etats[navigateur] = lu->etat;
    };
    // Les deux navigateurs se lisent en même temps ; leurs pages se rangent toujours dans le même ordre.
    std::optional<std::future<PagesNavigateur>> chrome = lireNavigateur(
        Navigateur::chrome, SourcePages::favorisChrome, SourcePages::historiqueChrome,
        [memoire](const QString &dossier, bool favoris, bool historique) {
            // Only the Chrome reader receives the memory of histories; the lambda gives it the
            // same three parameters as Safari::lire.
            return Chrome::lire(dossier, favoris, historique, memoire);
        },
        dossierChrome);
    std::optional<std::future<PagesNavigateur>> safari = lireNavigateur(
        Navigateur::safari, SourcePages::favorisSafari, SourcePages::historiqueSafari, Safari::lire, dossierSafari);
    // Both tasks are started before either is waited for; calling get right after the first launch
    // would read the browsers one after the other.
    std::optional<PagesNavigateur> luChrome, luSafari;
    if (chrome)
        luChrome = chrome->get();
    if (safari)
        luSafari = safari->get();
    pages.reserve((luChrome ? luChrome->pages.size() : 0) + (luSafari ? luSafari->pages.size() : 0));
    prendre(Navigateur::chrome, luChrome);
    prendre(Navigateur::safari, luSafari);

    // Merging comes before weighing, so that a page known to both browsers is weighed on its added
    // visits. Chrome's pages come first and win the ties between equal duplicates.
    const QList<ElementPage> fusionnees = ElementPage::fusionner(pages);
    struct Rang
    {
        double frecence;
        qsizetype indice;
    };
    // The weight is computed once per page rather than at each comparison, and the sort moves
    // small index pairs instead of whole pages.
    std::vector<Rang> rangs;
    rangs.reserve(static_cast<size_t>(fusionnees.size()));
    for (qsizetype i = 0; i < fusionnees.size(); ++i)
        rangs.push_back({frecence(fusionnees[i]), i});
    // Sans dernière visite, une page compte comme la plus ancienne.
    const auto plusRecente = [&](const ElementPage &a, const ElementPage &b) {
        // Two pages without a date are equal: answering true both ways would break the strict
        // order that the sort requires.
        if (!b.derniereVisite)
            return a.derniereVisite.has_value();
        return a.derniereVisite && *a.derniereVisite > *b.derniereVisite;
    };
    // Pages equal in weight and date keep their merge order, thanks to the stable sort. The weight
    // must be a real number: a NaN would make the comparison inconsistent.
    std::stable_sort(rangs.begin(), rangs.end(), [&](const Rang &a, const Rang &b) {
        if (a.frecence != b.frecence)
            return a.frecence > b.frecence;
        return plusRecente(fusionnees[a.indice], fusionnees[b.indice]);
    });
    // Cutting after the sort drops the lightest pages: of 12 000 merged pages, the first 10 000
    // remain.
    const size_t gardees = std::min(rangs.size(), static_cast<size_t>(pagesMax));
    lecture.pages.reserve(static_cast<qsizetype>(gardees));
    for (size_t i = 0; i < gardees; ++i)
        lecture.pages.append(fusionnees[rangs[i].indice]);
    return lecture;
}

} // namespace corvane::LecteurNavigateurs
