/*
 * Times the scoring of a search text against 10,000 prepared names, and on its own the preparation
 * of one name. The names are built once and stay outside the timed loops, so the first measure
 * covers scoring alone. The search text grows from one letter to twelve, to show how its length
 * weighs on the cost.
 */
#include <benchmark/benchmark.h>

#include "CorvaneCore/Fondations/Correspondance.h"

#include <random>
#include <vector>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// Des titres et des hôtes de pages plausibles, tirés toujours de la même façon.
std::vector<Correspondance::NomPrepare> nomsDePages(int nombre)
{
    const QStringList mots{u"Accueil"_s, u"Documentation"_s, u"Recherche"_s, u"Compte"_s,     u"Paramètres"_s,
                           u"Météo"_s,   u"Actualités"_s,    u"GitHub"_s,    u"Issues"_s,     u"Pull"_s,
                           u"Request"_s, u"Wikipédia"_s,     u"Paris"_s,     u"Lyon"_s,       u"Marché"_s,
                           u"Billets"_s, u"Train"_s,         u"Vidéo"_s,     u"Musique"_s,    u"Cuisine"_s,
                           u"Recette"_s, u"Tarte"_s,         u"Pommes"_s,    u"Banque"_s,     u"Relevé"_s,
                           u"Facture"_s, u"Électricité"_s,   u"Forum"_s,     u"Question"_s,   u"Réponse"_s,
                           u"Tableau"_s, u"Projet"_s,        u"Kanban"_s,    u"Calendrier"_s, u"Réunion"_s};
    const QStringList domaines{u"exemple.fr"_s, u"docs.dev"_s,  u"github.com"_s, u"wikipedia.org"_s,
                               u"meteo.fr"_s,   u"banque.fr"_s, u"forum.net"_s,  u"cuisine.com"_s};
    // The raw draws are reduced with % rather than through a standard distribution, whose
    // algorithm differs between libraries; the sequence mt19937 gives for seed 42 is set by the
    // C++ standard.
    std::mt19937 hasard(42);
    std::vector<Correspondance::NomPrepare> noms;
    noms.reserve(nombre);
    for (int i = 0; i < nombre; ++i) {
        if (i % 2 == 0) {
            QStringList titre;
            // hasard() % 6 gives 0 to 5, so a title has 2 to 7 words, possibly with repeats.
            const int longueur = 2 + static_cast<int>(hasard() % 6);
            for (int j = 0; j < longueur; ++j)
                titre.append(mots[hasard() % mots.size()]);
            noms.emplace_back(titre.join(u' '));
        } else {
            noms.emplace_back(u"www."_s + QString::number(hasard() % 500) + u"."_s +
                              domaines[hasard() % domaines.size()]);
        }
    }
    return noms;
}

const QString requeteComplete = u"documentation"_s;

void scoreSurDixMilleNoms(benchmark::State &etat)
{
    // Static because the library calls this function again for each length and while it settles
    // the number of iterations.
    static const auto noms = nomsDePages(10000);
    // The word has 13 letters and the range stops at 12: 3 gives "doc", 12 gives "documentatio".
    const QString requete = Correspondance::normaliser(requeteComplete.left(etat.range(0)));
    for (auto _ : etat) {
        qint64 total = 0;
        for (const auto &nom : noms)
            total += Correspondance::score(requete, nom).value_or(0);
        // Without a visible use of the sum, the optimiser could drop the scoring loop.
        benchmark::DoNotOptimize(total);
    }
}

void preparerUnNom(benchmark::State &etat)
{
    for (auto _ : etat)
        benchmark::DoNotOptimize(Correspondance::NomPrepare(u"Wikipédia — Électricité et Réunion de Projet"_s));
}

} // namespace

BENCHMARK(scoreSurDixMilleNoms)->DenseRange(1, 12)->Unit(benchmark::kMicrosecond);
BENCHMARK(preparerUnNom)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
