/*
 * Selects the shortcuts and applications whose names match the input well enough to head the bar,
 * and puts them in order. Each source is filtered by level into light records, cut to its own
 * limit by a partial sort, and then merged under the same comparison. Full results are built just
 * for the survivors. The pairwise `precede` applies the same criteria to finished candidates, so a
 * change to the order has to be made in both comparisons.
 */
#include "CorvaneCore/Classement/BlocMeilleurs.h"

#include "CorvaneCore/Fondations/Texte.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace corvane::Classement {

namespace {

// Ce qui ordonne un candidat, calculé une fois avant le tri ; le nom départage en dernier.
struct Ordonne
{
    CandidatTete candidat;
    int rang = 0;
    qsizetype longueur = 0;

    // Tuples compare left to right and false sorts before true, so negating `estRaccourci` puts a
    // shortcut ahead of an application of the same level.
    auto cle() const { return std::tuple(candidat.niveau, !candidat.estRaccourci, rang, longueur); }
};

Ordonne ordonne(CandidatTete candidat, const Rangs &rangs)
{
    // An identity with no learned rank gets the largest int, so it sorts after the learned ones;
    // with no ranks at all, everything ties here and length decides.
    const int rang = rangs.isEmpty() ? std::numeric_limits<int>::max()
                                     : rangs.value(candidat.resultat.id(), std::numeric_limits<int>::max());
    // Measured before the return, because the candidate is moved from there.
    const qsizetype longueur = Texte::longueur(candidat.nom);
    return {std::move(candidat), rang, longueur};
}

bool avant(const Ordonne &a, const Ordonne &b, const OrdreNoms &ordre)
{
    const auto cleA = a.cle();
    const auto cleB = b.cle();
    if (cleA != cleB)
        return cleA < cleB;
    return ordre.comparer(a.candidat.nom, b.candidat.nom) < 0;
}

} // namespace

std::optional<Niveau> niveauDepuis(qint64 valeurBrute)
{
    // Accepts 0 to 4; -1 or 5 gives nothing instead of an enum value outside the declared levels.
    if (valeurBrute < 0 || valeurBrute > static_cast<qint64>(Niveau::autrement))
        return std::nullopt;
    return static_cast<Niveau>(valeurBrute);
}

Niveau niveauDuScore(std::optional<qint64> score)
{
    // No score means no match, which is treated as the weakest level.
    if (!score)
        return Niveau::autrement;
    if (*score >= 1000)
        return Niveau::egal;
    if (*score >= 751)
        return Niveau::debut;
    if (*score >= 501)
        return Niveau::debutDeMot;
    if (*score >= 301)
        return Niveau::dansUnMot;
    return Niveau::autrement;
}

bool precede(const CandidatTete &a, const CandidatTete &b, const Rangs &rangs)
{
    const OrdreNoms ordre;
    return avant(ordonne(a, rangs), ordonne(b, rangs), ordre);
}

QList<CandidatTete> blocDeTete(const QList<TrouveRaccourcis::Approche> &raccourcis,
                               const std::vector<const AppliScoree *> &applis, const Rangs &rangs,
                               const OrdreNoms &ordre)
{
    // Ce qui ordonne un candidat sans construire son résultat : seuls les premiers de chaque sorte
    // deviennent des candidats. La position départage en dernier, comme le ferait un tri stable de
    // tous, raccourcis d'abord.
    struct Place
    {
        // The order of these fields matters: the records are filled by positional aggregate
        // initialisation.
        Niveau niveau = Niveau::autrement;
        int rang = 0;
        qsizetype longueur = 0;
        // -1 pour un raccourci.
        qsizetype rangNom = -1;
        qint64 correspondance = 0;
        // Borrowed text: the string it views must outlive the record.
        QStringView nom;
        std::size_t position = 0;
        const RaccourciPerso *raccourci = nullptr;
        const AppliScoree *appli = nullptr;
    };
    const auto rangDe = [&rangs](const auto &identite) {
        // The identity arrives as a callable so that it is not built when there are no learned
        // ranks to look up.
        return rangs.isEmpty() ? std::numeric_limits<int>::max()
                               : rangs.value(identite(), std::numeric_limits<int>::max());
    };
    std::vector<Place> placesRaccourcis;
    // Owns the displayed titles that the shortcut records view, so it must live until the results
    // are built.
    std::vector<QString> nomsRaccourcis;
    nomsRaccourcis.reserve(static_cast<std::size_t>(raccourcis.size()));
    for (const TrouveRaccourcis::Approche &approche : raccourcis) {
        const Niveau niveau = niveauDuScore(approche.correspondance);
        // A higher value is a weaker match: a score of 501 is kept, 500 is dropped.
        if (niveau > Niveau::debutDeMot)
            continue;
        const RaccourciPerso &raccourci = approche.element.raccourci;
        const QString &nom = nomsRaccourcis.emplace_back(raccourci.titreAffiche(u""));
        placesRaccourcis.push_back({niveau, rangDe([&] { return Resultat::raccourci(raccourci, QString()).id(); }),
                                    Texte::longueur(nom), -1, approche.correspondance, nom, placesRaccourcis.size(),
                                    &raccourci, nullptr});
    }
    std::vector<Place> placesApplis;
    for (const AppliScoree *appli : applis) {
        // Le niveau vient du titre seul : un autre nom peut seulement relever le score.
        const Niveau niveau = niveauDuScore(appli->titre);
        if (niveau > Niveau::debutDeMot)
            continue;
        const AppliPreparee &preparee = *appli->appli;
        // Positions start after the full shortcut count, so they follow every shortcut's: with
        // three shortcuts of which two are kept, those take 0 and 1 and the first application
        // takes 3.
        placesApplis.push_back({niveau, rangDe([&] { return preparee.identite; }), preparee.longueurTitre,
                                preparee.rangNom, std::max(appli->titre.value_or(0), appli->noms.value_or(0)),
                                preparee.appli.titre, static_cast<std::size_t>(raccourcis.size()) + placesApplis.size(),
                                nullptr, appli});
    }
    const auto precedePlace = [&ordre](const Place &a, const Place &b) {
        const bool aAppli = a.appli != nullptr;
        const bool bAppli = b.appli != nullptr;
        // The kind is part of the key, so a tie beyond this point is between two shortcuts or two
        // applications.
        const auto cleA = std::tuple(a.niveau, aAppli, a.rang, a.longueur);
        const auto cleB = std::tuple(b.niveau, bAppli, b.rang, b.longueur);
        if (cleA != cleB)
            return cleA < cleB;
        // Deux applications d'une même liste préparée : leur rang de nom tient lieu de collation.
        if (a.rangNom >= 0 && b.rangNom >= 0) {
            if (a.rangNom != b.rangNom)
                return a.rangNom < b.rangNom;
        } else if (const int comparaison = ordre.comparer(a.nom, b.nom); comparaison != 0) {
            return comparaison < 0;
        }
        // `std::partial_sort` is not stable; the position makes the order total and the outcome
        // repeatable.
        return a.position < b.position;
    };
    const auto premiers = [&precedePlace](std::vector<Place> &places, qsizetype nombre) {
        const auto fin = places.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(places.size()), nombre);
        // Sorts just the head of the list, since the tail is erased next; a list shorter than the
        // limit is sorted whole.
        std::partial_sort(places.begin(), fin, places.end(), precedePlace);
        places.erase(fin, places.end());
    };
    premiers(placesRaccourcis, raccourcisTeteMax);
    premiers(placesApplis, applisTeteMax);
    std::vector<Place> places;
    // The merge needs both lists sorted by this same comparison. Kinds can interleave: an
    // application at `egal` comes before a shortcut at `debut`.
    std::merge(placesRaccourcis.begin(), placesRaccourcis.end(), placesApplis.begin(), placesApplis.end(),
               std::back_inserter(places), precedePlace);

    QList<CandidatTete> resultat;
    for (const Place &place : places) {
        if (place.raccourci) {
            resultat.append({Resultat::raccourci(*place.raccourci, QString()), place.niveau, place.correspondance, true,
                             place.nom.toString()});
        } else {
            resultat.append({Resultat::appli(place.appli->appli->appli), place.niveau, place.correspondance, false,
                             place.nom.toString()});
        }
    }
    return resultat;
}

QList<CandidatTete> blocDeTete(QStringView saisie, const QList<TrouveRaccourcis::Approche> &raccourcis,
                               const QList<ElementAppli> &applis, const Rangs &rangs)
{
    const QList<AppliPreparee> preparees = preparer(applis);
    const std::vector<AppliScoree> scorees = scorerApplis(Correspondance::normaliser(saisie), preparees);
    // These pointers refer to elements of `scorees`, which must not be resized before the call
    // below returns.
    std::vector<const AppliScoree *> pointeurs;
    pointeurs.reserve(scorees.size());
    for (const AppliScoree &scoree : scorees)
        pointeurs.push_back(&scoree);
    const OrdreNoms ordre;
    return blocDeTete(raccourcis, pointeurs, rangs, ordre);
}

} // namespace corvane::Classement
