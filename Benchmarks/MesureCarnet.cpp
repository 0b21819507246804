/*
 * Times two operations on a book of 1,000 shortcuts: a write to disk followed by a read, and an
 * import of 500 entries. Both start from carnet(), which mixes the ready-made searches with
 * numbered entries and deletion marks. The data is built before the timed loop, so only the
 * operation itself and, for the import, the copy of the book are counted.
 */
#include <benchmark/benchmark.h>

#include "CorvaneCore/Raccourcis/CarnetRaccourcis.h"
#include "CorvaneCore/Raccourcis/RecherchesPretes.h"

#include <QTemporaryDir>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// A fixed instant rather than the current time, so the stored dates are the same in each run.
const QDateTime date = QDateTime::fromSecsSinceEpoch(1'714'564'800, Qt::UTC);

// Un carnet plausible : recherches, adresses, applications et fichiers, quelques marques.
CarnetRaccourcis carnet(int nombre)
{
    CarnetRaccourcis carnet;
    carnet.proposerPrets(RecherchesPretes::toutes(LangueInterface::fr));
    // The bound is the size of the list, not i, so entries already present count towards the
    // total. With 10 there beforehand and 1,000 wanted, i runs from 0 to 989.
    for (int i = 0; carnet.raccourcis.size() < nombre; ++i) {
        const QString n = QString::number(i);
        RaccourciPerso r{QUuid::createUuid(),
                         u"Mot clé "_s + n,
                         u"Rechercher sur le site "_s + n + u" « {query} »"_s,
                         RaccourciPerso::Genre::adresse,
                         u"https://site"_s + n + u".exemple.fr/recherche?q={query}"_s,
                         i % 7 != 0,
                         std::nullopt,
                         date};
        // Remainders 0 and 3 keep the web address set above, so half of the numbered entries are
        // addresses, a quarter files and a quarter applications. For i = 5, 5 % 4 = 1 gives a
        // file.
        if (i % 4 == 1) {
            r.genre = RaccourciPerso::Genre::fichier;
            r.cible = u"/home/moi/Documents/Dossier "_s + n + u"/rapport.pdf"_s;
        } else if (i % 4 == 2) {
            r.genre = RaccourciPerso::Genre::appli;
            r.cible = u"/usr/share/applications/org.exemple.Appli"_s + n + u".desktop"_s;
        }
        carnet.raccourcis.append(r);
    }
    for (int i = 0; i < 50; ++i)
        carnet.supprimes.append(MarqueSuppression{QUuid::createUuid(), u"adresse|mot "_s + QString::number(i), date});
    return carnet;
}

// Écrire puis relire le carnet de 1 000 raccourcis, comme le magasin après chaque changement.
void EcrireEtRelire(benchmark::State &etat)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"raccourcis.json"_s);
    const CarnetRaccourcis source = carnet(1000);
    for (auto _ : etat) {
        source.ecrire(chemin);
        benchmark::DoNotOptimize(CarnetRaccourcis::lire(chemin));
    }
}
BENCHMARK(EcrireEtRelire)->Unit(benchmark::kMillisecond);

// Importer 500 recherches (dont des mots déjà pris) dans un carnet de 1 000 raccourcis.
void Importer(benchmark::State &etat)
{
    const CarnetRaccourcis depart = carnet(1000);
    QList<RaccourciPerso> entrants;
    for (int i = 0; i < 500; ++i) {
        const QString n = QString::number(i);
        // One word in ten repeats a numbered entry of the book, differing only in case: i = 20
        // gives "mot clé 20" where the book has "Mot clé 20".
        const QString mot = i % 10 == 0 ? u"mot clé "_s + n : u"alfred "_s + n;
        entrants.append(RaccourciPerso{QUuid::createUuid(), mot, u"Recherche "_s + n, RaccourciPerso::Genre::adresse,
                                       u"https://recherche"_s + n + u".exemple.com/?q={query}"_s, true, std::nullopt,
                                       std::nullopt});
    }
    for (auto _ : etat) {
        // A fresh copy per pass, otherwise the second pass would import into a book that already
        // holds the entries.
        CarnetRaccourcis copie = depart;
        benchmark::DoNotOptimize(copie.importer(entrants, date));
    }
}
BENCHMARK(Importer)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
