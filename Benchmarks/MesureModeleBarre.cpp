#include <benchmark/benchmark.h>

#include "BarreMesuree.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Une frappe dans la barre : `modifierSaisie`, la composition sur 1 000 applications, 5 000 pages, 200
// raccourcis et les lignes de commandes, système compris, lues dans la table qui les garde. Le 99e centile
// de chaque frappe est rendu en microsecondes.
void UneFrappeDansLaBarre(benchmark::State &etat)
{
    mesures::BarreMesuree barre;
    auto &modele = barre.modele;
    auto &disques = barre.disques;
    const QStringList &frappes = barre.frappes;
    // 50 frappes par seconde sur l'horloge du programme : la liste des disques n'est relue qu'une fois en 5 s.
    auto &temps = barre.temps();
    const int lecturesAvant = disques.lectures;
    const int fournituresAvant = barre.table.fournitures();
    const int compositionsAvant = barre.table.compositions();
    std::vector<double> durees;
    qsizetype i = 0;
    for (auto _ : etat) {
        temps.avancer(std::chrono::milliseconds(20));
        const auto debut = std::chrono::steady_clock::now();
        modele.modifierSaisie(frappes[i++ % frappes.size()]);
        durees.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - debut).count());
        benchmark::DoNotOptimize(modele.sections());
    }
    std::sort(durees.begin(), durees.end());
    if (!durees.empty()) {
        etat.counters["p50_us"] = durees[durees.size() / 2];
        etat.counters["p99_us"] = durees[std::min(durees.size() - 1, durees.size() * 99 / 100)];
    }
    etat.counters["disques_lus"] = disques.lectures - lecturesAvant;
    // Combien de fois les lignes ont été demandées à leurs propriétaires, et la liste recomposée.
    etat.counters["lignes_fournies"] = barre.table.fournitures() - fournituresAvant;
    etat.counters["listes_composees"] = barre.table.compositions() - compositionsAvant;
    etat.counters["secondes"] = double(durees.size()) * 0.02;
}
BENCHMARK(UneFrappeDansLaBarre)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
