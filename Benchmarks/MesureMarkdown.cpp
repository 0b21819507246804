/*
 * Times the splitting of Markdown text into blocks, first on a long answer of mixed content, then
 * on a single line made of one repeated character. The second measure runs at growing lengths and
 * fits the times to a straight line, to show whether the cost stays proportional to the length.
 */
#include <benchmark/benchmark.h>

#include "CorvaneCore/Assistant/MarkdownSimple.h"

#include <QString>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// Une réponse d'environ 100 Ko : titres, paragraphes, listes, code et citations qui alternent.
QString reponseType()
{
    const QString motif = u"## Étape suivante\n"
                          u"Voici **ce qu'il faut** faire, avec un `exemple` et un [lien](https://exemple.fr).\n"
                          u"La suite du paragraphe tient sur une deuxième ligne.\n\n"
                          u"- premier point\n- deuxième point\n* troisième point\n\n"
                          u"1. un\n2. deux\n3) trois\n\n"
                          u"```cpp\nint main() {\n    return 0;\n}\n```\n"
                          u"> Une citation\n> sur deux lignes\n\n---\n"_s;
    QString texte;
    // Whole copies of the pattern are added until 102,400 characters are reached, so the text
    // never stops inside a code block.
    while (texte.size() < 100 * 1024)
        texte += motif;
    return texte;
}

void blocsDUneReponseDeCentKo(benchmark::State &etat)
{
    const QString texte = reponseType();
    for (auto _ : etat)
        benchmark::DoNotOptimize(MarkdownSimple::blocs(texte));
    // A QString holds two bytes per character: 102,400 characters count as 204,800 bytes.
    etat.SetBytesProcessed(etat.iterations() * texte.size() * 2);
}
BENCHMARK(blocsDUneReponseDeCentKo)->Unit(benchmark::kMillisecond);

// Une seule ligne de n fois le même caractère : le temps doit croître comme n, pas comme n².
void ligneDUnSeulCaractere(benchmark::State &etat, QChar caractere)
{
    const QString texte(etat.range(0), caractere);
    for (auto _ : etat)
        benchmark::DoNotOptimize(MarkdownSimple::blocs(texte));
    etat.SetComplexityN(etat.range(0));
}
// The lengths are 12,500 and 100,000 with the powers of two between them: 16,384, 32,768 and
// 65,536. The fit only reports its error; a poor one does not fail the run.
BENCHMARK_CAPTURE(ligneDUnSeulCaractere, etoiles, QChar(u'*'))
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ligneDUnSeulCaractere, accentsGraves, QChar(u'`'))
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
