/*
 * Times the merge of a local shortcut book with the books of nine other Macs. Each book is
 * generated from plain numbers: the same number gives the same identifier on every Mac, while the
 * content may differ from one Mac to another. The books and the context are built before the timed
 * loop, which runs the merge alone on the same input and at a fixed instant.
 */
#include <benchmark/benchmark.h>

#include "CorvaneCore/Raccourcis/FusionCarnets.h"
#include "CorvaneCore/Raccourcis/RecherchesPretes.h"

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

const QDateTime maintenant = QDateTime::fromSecsSinceEpoch(1'714'564'800, Qt::UTC);

QUuid identifiant(int n)
{
    // The number is padded with zeros to 12 digits to fill the last group of the UUID: 42 ends it
    // with 000000000042.
    return QUuid::fromString(u"6F1C2B3A-0000-4000-8000-%1"_s.arg(n, 12, 10, QChar(u'0')));
}

// Le raccourci n tel qu'un Mac le tient : adresses, fichiers et applications, quelques-uns éteints.
RaccourciPerso raccourci(int n, int mac)
{
    const QString t = QString::number(n);
    RaccourciPerso r{identifiant(n),
                     u"Mot clé "_s + t,
                     u"Rechercher sur le site "_s + t + u" « {query} »"_s,
                     RaccourciPerso::Genre::adresse,
                     u"https://site"_s + t + u".exemple.fr/recherche?q={query}"_s,
                     n % 7 != 0,
                     std::nullopt,
                     maintenant.addSecs(-86400 - n)};
    // The file's path holds the Mac's number, so one identifier points to a different target on
    // each Mac; addresses and applications keep the same one.
    if (n % 4 == 1) {
        r.genre = RaccourciPerso::Genre::fichier;
        r.cible = u"/home/mac"_s + QString::number(mac) + u"/Documents/Dossier "_s + t + u"/rapport.pdf"_s;
    } else if (n % 4 == 2) {
        r.genre = RaccourciPerso::Genre::appli;
        r.cible = u"/usr/share/applications/org.exemple.Appli"_s + t + u".desktop"_s;
    }
    // Chaque Mac a modifié une part des raccourcis depuis la dernière fois.
    if ((n + mac) % 10 == 0) {
        // Among Macs 0 to 9 exactly one changes a given common shortcut: for n = 7 it is Mac 3.
        // Its date, 3 seconds before the fixed instant, is later than the unchanged copies', which
        // are over a day old.
        r.titre += u" (modifié)"_s;
        r.modifieLe = maintenant.addSecs(-mac);
    }
    return r;
}

// 2 000 raccourcis pour chaque Mac : 1 900 communs, 100 à lui ; les mêmes 1 000 marques partout.
QList<RaccourciPerso> raccourcisDuMac(int mac)
{
    QList<RaccourciPerso> liste;
    for (int n = 0; n < 1900; ++n)
        liste.append(raccourci(n, mac));
    // Each Mac gets its own block of 100 numbers: Mac 3 has 10,300 to 10,399. Mac 9 ends at
    // 10,999, below the marks, which start at 20,000 and so share no identifier with a shortcut.
    for (int n = 0; n < 100; ++n)
        liste.append(raccourci(10'000 + mac * 100 + n, mac));
    return liste;
}

QList<MarqueSuppression> marques()
{
    QList<MarqueSuppression> liste;
    for (int i = 0; i < 1000; ++i)
        liste.append(MarqueSuppression{identifiant(20'000 + i), u"adresse|mot "_s + QString::number(i),
                                       maintenant.addSecs(-3600 * i)});
    return liste;
}

ContexteMac contexte()
{
    // The callbacks answer from constants or from the path text alone, so no disk access enters
    // the measure. The last one keeps what follows the final slash: "/a/b.pdf" gives "b.pdf".
    return ContexteMac{u"/home/mac0"_s, LangueInterface::fr, [](const QString &) { return false; },
                       [](const QString &) -> std::optional<QString> { return std::nullopt; },
                       [](const QString &chemin) -> std::optional<QString> { return chemin.section(u'/', -1); }};
}

void fusionDeDixCarnets(benchmark::State &etat)
{
    CarnetRaccourcis local(raccourcisDuMac(0), {u"google"_s});
    local.supprimes = marques();
    QList<CarnetPartage> autres;
    for (int mac = 1; mac <= 9; ++mac)
        autres.append(
            CarnetPartage(u"Mac "_s + QString::number(mac), raccourcisDuMac(mac), {}, marques(), {u"google"_s}));
    const ContexteMac ici = contexte();
    for (auto _ : etat) {
        CarnetRaccourcis resultat = SynchroRaccourcis::fusionner(local, autres, u"Mac 0"_s, ici, maintenant);
        benchmark::DoNotOptimize(resultat);
    }
}

} // namespace

// Un carnet local de 2 000 raccourcis et 9 autres de 2 000, 1 000 marques chacun : sous 250 ms.
BENCHMARK(fusionDeDixCarnets)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
