#pragma once

// Ce que partagent les mesures qui dessinent des widgets : les centiles d'une série de durées, et le
// lancement sous une application Qt (hors écran quand rien d'autre n'est demandé).

#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <vector>

namespace mesures {

// La médiane et le 99e centile, en microsecondes, dans les compteurs de la mesure.
inline void noterCentiles(benchmark::State &etat, std::vector<double> durees)
{
    if (durees.empty())
        return;
    std::sort(durees.begin(), durees.end());
    etat.counters["p50_us"] = durees[durees.size() / 2];
    etat.counters["p99_us"] = durees[std::min(durees.size() - 1, durees.size() * 99 / 100)];
}

inline int lancerAvecWidgets(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace mesures
