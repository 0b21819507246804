#include <benchmark/benchmark.h>

#include "CorvaneCore/MisesAJour/NotesDeVersion.h"

#include <QString>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// 1 Mio de page : un long texte sans élément de liste, puis les paragraphes, pour que tout soit parcouru.
QString pageDUnMio()
{
    const QString motif = u"<div class=\"bloc\"><span>Texte &amp; <b>gras</b> &#233;t&#xE9;</span>&nbsp;"
                          u"<a href=\"https://exemple.fr/x?a=1&amp;b=2\">lien</a></div>\n"_s;
    QString page;
    while (page.size() < 1024 * 1024 - 200)
        page += motif;
    page += u"<p>Premier paragraphe</p><p>Second &laquo;paragraphe&raquo;</p>"_s;
    return page;
}

void reduireUnePageDUnMio(benchmark::State &etat)
{
    const QString page = pageDUnMio();
    for (auto _ : etat)
        benchmark::DoNotOptimize(NotesDeVersion::points(page));
    etat.SetBytesProcessed(etat.iterations() * page.size() * 2);
}
BENCHMARK(reduireUnePageDUnMio)->Unit(benchmark::kMillisecond);

// 1 Mio dans un seul élément de liste : tout passe par la réduction en texte seul.
void reduireUnElementDUnMio(benchmark::State &etat)
{
    const QString motif = u"Un <b>mot</b> &lt;entre&gt; &#x2014; &amp;amp; "_s;
    QString page = u"<ul><li>"_s;
    while (page.size() < 1024 * 1024 - 20)
        page += motif;
    page += u"</li></ul>"_s;
    for (auto _ : etat)
        benchmark::DoNotOptimize(NotesDeVersion::points(page));
    etat.SetBytesProcessed(etat.iterations() * page.size() * 2);
}
BENCHMARK(reduireUnElementDUnMio)->Unit(benchmark::kMillisecond);

// n ouvrantes « <li » jamais fermées : le temps doit croître comme n, pas comme n².
void ouvrantesJamaisFermees(benchmark::State &etat)
{
    const QString page = u"<li"_s.repeated(etat.range(0));
    for (auto _ : etat)
        benchmark::DoNotOptimize(NotesDeVersion::points(page));
    etat.SetComplexityN(etat.range(0));
}
BENCHMARK(ouvrantesJamaisFermees)
    ->RangeMultiplier(10)
    ->Range(1000, 100'000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

// n ouvrantes « <li> » puis une seule fermante à la fin : chacune ne se ferme qu'au bout.
void ouvrantesFermeesAuBout(benchmark::State &etat)
{
    const QString page = u"<li>"_s.repeated(etat.range(0)) + u"</li>"_s;
    for (auto _ : etat)
        benchmark::DoNotOptimize(NotesDeVersion::points(page));
    etat.SetComplexityN(etat.range(0));
}
BENCHMARK(ouvrantesFermeesAuBout)
    ->RangeMultiplier(10)
    ->Range(1000, 100'000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
