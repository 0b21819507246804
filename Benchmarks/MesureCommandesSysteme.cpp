#include <benchmark/benchmark.h>

#include "Corvane/Barre/CommandesSysteme.h"
#include "Plateforme/Simule/AlimentationSimulee.h"
#include "Plateforme/Simule/ApplisOuvertesSimulees.h"
#include "Plateforme/Simule/AvertisseurSimule.h"
#include "Plateforme/Simule/CorbeilleSimulee.h"
#include "Plateforme/Simule/DisquesSimules.h"
#include "Plateforme/Simule/SortieAudioSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <algorithm>
#include <chrono>
#include <vector>

using namespace corvane;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Un bureau chargé : 40 applications ouvertes, 3 disques à éjecter parmi 8 volumes.
struct Bureau
{
    Bureau()
    {
        for (int i = 0; i < 40; ++i)
            applis.applis.append({1000 + i, u"Application "_s + QString::number(i), {}, {}, i % 5 != 0});
        disques.volumes.append({u"/"_s, {}, false, false, true});
        for (int i = 0; i < 7; ++i)
            disques.volumes.append(
                {u"/media/bob/volume"_s + QString::number(i), u"Volume "_s + QString::number(i), i < 3, false, false});
    }

    plateforme::ApplisOuvertesSimulees applis;
    plateforme::DisquesSimules disques;
    plateforme::TempsVirtuel temps;
    plateforme::AlimentationSimulee alimentation;
    plateforme::CorbeilleSimulee corbeille;
    plateforme::SortieAudioSimulee audio;
    plateforme::AvertisseurSimule avertisseur;
    // Aucune ligne n'est lancée : aucune question ne se pose.
    CommandesSysteme commandes{applis,
                               disques,
                               temps,
                               {alimentation, corbeille, audio, avertisseur, temps},
                               [](const CommandesSysteme::Confirmation &) { return false; }};
};

// Chaque préfixe de quelques saisies, comme on les tape : des gestes, quitter une application, éjecter.
QStringList frappes()
{
    QStringList saisies;
    for (const auto &phrase :
         {u"verrouiller"_s, u"quitter application 12"_s, u"eject volume 1"_s, u"safari"_s, u"force application 3"_s}) {
        for (qsizetype n = 1; n <= phrase.size(); ++n)
            saisies.append(phrase.left(n));
    }
    return saisies;
}

// Une frappe : les lignes de commandes système pour la saisie, à 50 frappes par seconde. Le compteur
// « p99_us » donne le 99e centile d'une frappe, en microsecondes.
void ElementsParFrappe(benchmark::State &etat)
{
    Bureau bureau;
    const QStringList saisies = frappes();
    std::vector<double> durees;
    qsizetype i = 0;
    for (auto _ : etat) {
        const auto debut = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bureau.commandes.elements(saisies.at(i)));
        durees.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - debut).count());
        etat.PauseTiming();
        i = (i + 1) % saisies.size();
        bureau.temps.avancer(20ms);
        etat.ResumeTiming();
    }
    if (!durees.empty()) {
        const auto rang = static_cast<std::ptrdiff_t>(0.99 * static_cast<double>(durees.size() - 1));
        std::nth_element(durees.begin(), durees.begin() + rang, durees.end());
        etat.counters["p99_us"] = durees[static_cast<size_t>(rang)];
    }
}
BENCHMARK(ElementsParFrappe);

// Une minute de frappe à 50 frappes par seconde : le compteur dit combien de fois les volumes sont lus par
// tranche de 5 s (au plus une).
void LecturesDesVolumesEnFrappeContinue(benchmark::State &etat)
{
    const QStringList saisies = frappes();
    constexpr int frappesParMinute = 50 * 60;
    int lectures = 0;
    for (auto _ : etat) {
        Bureau bureau;
        for (int n = 0; n < frappesParMinute; ++n) {
            benchmark::DoNotOptimize(bureau.commandes.elements(saisies.at(n % saisies.size())));
            bureau.temps.avancer(20ms);
        }
        lectures = bureau.disques.lectures;
    }
    etat.counters["lectures_par_minute"] = lectures;
    etat.counters["lectures_par_5s"] = lectures / 12.0;
}
BENCHMARK(LecturesDesVolumesEnFrappeContinue)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
