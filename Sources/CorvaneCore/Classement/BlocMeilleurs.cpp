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

    auto cle() const { return std::tuple(candidat.niveau, !candidat.estRaccourci, rang, longueur); }
};

Ordonne ordonne(CandidatTete candidat, const Rangs &rangs)
{
    const int rang = rangs.isEmpty() ? std::numeric_limits<int>::max()
                                     : rangs.value(candidat.resultat.id(), std::numeric_limits<int>::max());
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
    if (valeurBrute < 0 || valeurBrute > static_cast<qint64>(Niveau::autrement))
        return std::nullopt;
    return static_cast<Niveau>(valeurBrute);
}

Niveau niveauDuScore(std::optional<qint64> score)
{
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
    std::vector<Ordonne> candidats;
    for (const TrouveRaccourcis::Approche &approche : raccourcis) {
        const Niveau niveau = niveauDuScore(approche.correspondance);
        if (niveau > Niveau::debutDeMot)
            continue;
        const RaccourciPerso &raccourci = approche.element.raccourci;
        candidats.push_back(ordonne({Resultat::raccourci(raccourci, QString()), niveau, approche.correspondance, true,
                                     raccourci.titreAffiche(u"")},
                                    rangs));
    }
    for (const AppliScoree *appli : applis) {
        // Le niveau vient du titre seul : un autre nom peut seulement relever le score.
        const Niveau niveau = niveauDuScore(appli->titre);
        if (niveau > Niveau::debutDeMot)
            continue;
        const qint64 correspondance = std::max(appli->titre.value_or(0), appli->noms.value_or(0));
        const ElementAppli &element = appli->appli->appli;
        candidats.push_back(ordonne({Resultat::appli(element), niveau, correspondance, false, element.titre}, rangs));
    }
    std::stable_sort(candidats.begin(), candidats.end(),
                     [&ordre](const Ordonne &a, const Ordonne &b) { return avant(a, b, ordre); });

    QList<CandidatTete> resultat;
    qsizetype nombreRaccourcis = 0;
    qsizetype nombreApplis = 0;
    for (Ordonne &o : candidats) {
        qsizetype &nombre = o.candidat.estRaccourci ? nombreRaccourcis : nombreApplis;
        if (nombre < (o.candidat.estRaccourci ? raccourcisTeteMax : applisTeteMax)) {
            ++nombre;
            resultat.append(std::move(o.candidat));
        }
    }
    return resultat;
}

QList<CandidatTete> blocDeTete(QStringView saisie, const QList<TrouveRaccourcis::Approche> &raccourcis,
                               const QList<ElementAppli> &applis, const Rangs &rangs)
{
    const QList<AppliPreparee> preparees = preparer(applis);
    const std::vector<AppliScoree> scorees = scorerApplis(Correspondance::normaliser(saisie), preparees);
    std::vector<const AppliScoree *> pointeurs;
    pointeurs.reserve(scorees.size());
    for (const AppliScoree &scoree : scorees)
        pointeurs.push_back(&scoree);
    const OrdreNoms ordre;
    return blocDeTete(raccourcis, pointeurs, rangs, ordre);
}

} // namespace corvane::Classement
