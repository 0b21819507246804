/*
 * Times Classement::composer on generated data, along with the preparation of that data and the
 * memory its pages take. A Monde prepares everything once from a fixed seed; monde() and
 * grandMonde() keep one each, with 10,000 and 100,000 pages, built on first use and before the
 * timed loops. For percentiles, each repetition times a single composition and a static counter
 * moves on to the next query, so the statistics see individual compositions. The other composition
 * benchmarks repeat one query, to show what that query costs.
 */
#include <benchmark/benchmark.h>

#include "CorvaneCore/Classement/Classement.h"

#include <QTimeZone>

#include <malloc.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <vector>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// Page preparation and composition both use this fixed instant, so ages do not depend on the day
// of the run.
const QDateTime maintenant = QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());

// The measured queries are largely beginnings of these words, so changing the list changes what
// they match as well as what is drawn.
const QStringList mots{
    u"Accueil"_s,  u"Documentation"_s, u"Recherche"_s, u"Compte"_s,  u"Paramètres"_s, u"Météo"_s,       u"Actualités"_s,
    u"GitHub"_s,   u"Issues"_s,        u"Pull"_s,      u"Request"_s, u"Wikipédia"_s,  u"Paris"_s,       u"Lyon"_s,
    u"Marché"_s,   u"Billets"_s,       u"Train"_s,     u"Vidéo"_s,   u"Musique"_s,    u"Cuisine"_s,     u"Recette"_s,
    u"Tarte"_s,    u"Pommes"_s,        u"Banque"_s,    u"Relevé"_s,  u"Facture"_s,    u"Électricité"_s, u"Forum"_s,
    u"Question"_s, u"Réponse"_s,       u"Tableau"_s,   u"Projet"_s,  u"Kanban"_s,     u"Calendrier"_s,  u"Réunion"_s,
    u"Photo"_s,    u"Studio"_s,        u"Terminal"_s,  u"Notes"_s,   u"Mail"_s};
// Monde picks from this list with a literal % 8, so the list and that number have to change
// together.
const QStringList domaines{u"exemple.fr"_s, u"docs.dev"_s,  u"github.com"_s, u"wikipedia.org"_s,
                           u"meteo.fr"_s,   u"banque.fr"_s, u"forum.net"_s,  u"cuisine.com"_s};

// Tout est tiré toujours de la même façon : les mesures se comparent d'un jour à l'autre.
struct Monde
{
    Agent agent = Agent::talvir();
    // The lists are kept in their prepared form, so composer() does not pay for preparation.
    QList<Classement::RaccourciPrepare> raccourcis;
    TrouveTextesRapides::Prepares textes;
    QList<Classement::CommandePreparee> commandes;
    QList<Classement::AppliPreparee> applis;
    QList<Classement::FichierPrepare> fichiers;
    Classement::PagesPreparees pages;
    Apprentissage apprentissage;

    // Needs at least 8 pages, because the learned choices below read pages()[7]. The page count
    // also alters how many numbers are drawn, so the applications, drawn first, are the same in
    // both worlds, while what is drawn after the pages differs.
    explicit Monde(int nombrePages = 10000)
    {
        std::mt19937 hasard(42);
        const auto mot = [&] { return mots[static_cast<qsizetype>(hasard() % mots.size())]; };
        // Both bounds are included. For phrase(2, 7) the span is 6, so a draw of 13 gives 13 % 6 =
        // 1 and a phrase of 3 words.
        const auto phrase = [&](int minimum, int maximum) {
            QStringList morceaux;
            const int n = minimum + static_cast<int>(hasard() % static_cast<unsigned>(maximum - minimum + 1));
            for (int i = 0; i < n; ++i)
                morceaux.append(mot());
            return morceaux.join(u' ');
        };

        // 1 000 applications de trois noms : le titre, un nom traduit, un nom court.
        QList<ElementAppli> catalogue;
        for (int i = 0; i < 1000; ++i) {
            // The number keeps titles, and so paths, distinct even when the same words are drawn
            // twice.
            const QString titre = phrase(1, 3) + u' ' + QString::number(i);
            // The short name repeats across applications on purpose of volume: for i = 12 and the
            // word "Documentation" it is "Docu2", which other entries may share.
            catalogue.append({Adresse::depuisChemin(u"/Applications/"_s + titre + u".app"_s, Adresse::Dossier::oui),
                              titre,
                              {titre, phrase(1, 2), mot().left(4) + QString::number(i % 10)}});
        }
        applis = Classement::preparer(catalogue);

        // 10 000 pages, plafond des navigateurs.
        QList<ElementPage> listePages;
        for (int i = 0; i < nombrePages; ++i) {
            // At most 500 × 8 = 4,000 hosts, so many pages share one, as soon as there are 10,000
            // of them.
            const QString hote = u"www."_s + QString::number(hasard() % 500) + u'.' + domaines[hasard() % 8];
            // The index in the path makes each address distinct. The result is dereferenced
            // unchecked, so the text built here must parse.
            const Adresse url = *Adresse::analyser(u"https://"_s + hote + u"/page/"_s + QString::number(i));
            listePages.append(ElementPage(url, phrase(2, 7), hasard() % 50, hasard() % 5,
                                          maintenant.addSecs(-static_cast<qint64>(hasard() % 10'000'000)),
                                          hasard() % 10 == 0));
        }

        pages = Classement::PagesPreparees(listePages, maintenant);

        // 300 raccourcis, un tiers de recherches, dont « g ».
        QList<RaccourciPerso> carnet;
        // Added apart from the loop, which therefore starts at 1 to reach 300. The query "g paris"
        // relies on this keyword. Name-based identifiers stay the same from run to run, unlike
        // random ones.
        carnet.append({QUuid::createUuidV5(QUuid(), u"g"_s), u"g"_s, u"Google « {query} »"_s,
                       RaccourciPerso::Genre::adresse, u"https://www.google.com/search?q={query}"_s, true, std::nullopt,
                       std::nullopt});
        for (int i = 1; i < 300; ++i) {
            // One to four letters, then the index, which keeps keywords distinct: "Documentation"
            // cut to 2 letters at i = 12 gives "do12".
            const QString motCle = mot().left(1 + static_cast<int>(hasard() % 4)).toLower() + QString::number(i);
            // True for 99 values of i from 3 to 297; with "g" that makes 100 searches out of 300.
            const bool recherche = i % 3 == 0;
            carnet.append({QUuid::createUuidV5(QUuid(), motCle), motCle,
                           recherche ? phrase(1, 2) + u" « {query} »"_s : phrase(1, 3),
                           i % 5 == 0 ? RaccourciPerso::Genre::appli : RaccourciPerso::Genre::adresse,
                           recherche ? u"https://exemple.fr/?q={query}"_s : u"https://exemple.fr/"_s + motCle,
                           i % 17 != 0, std::nullopt, std::nullopt});
        }
        raccourcis = Classement::preparer(carnet);

        for (int i = 0; i < 60; ++i) {
            const QString titre = phrase(2, 4);
            commandes.append(Classement::CommandePreparee(
                {u"commande."_s + QString::number(i), titre, QString(), u"gear"_s, {titre, mot()}}));
        }

        for (int i = 0; i < 200; ++i) {
            const QString nom = phrase(1, 3) + u".pdf"_s;
            fichiers.append(Classement::FichierPrepare(
                {Adresse::depuisChemin(u"/home/moi/"_s + QString::number(i) + u".pdf"_s), nom, std::nullopt,
                 maintenant.addSecs(-static_cast<qint64>(hasard() % 5'000'000))}));
        }

        QList<TexteRapide> carnetTextes;
        for (int i = 0; i < 50; ++i)
            carnetTextes.append(
                {QUuid::createUuidV5(QUuid(), QString::number(i)), u"/"_s + mot().toLower(), phrase(3, 8), true});
        textes = TrouveTextesRapides::Prepares(carnetTextes);

        // 500 saisies apprises, quelques choix chacune.
        for (int i = 0; i < 500; ++i) {
            // The query always ends in a number, so it cannot equal the plain queries taught
            // further down. The same one can come back: i = 3 and i = 53 both end in 3.
            const QString saisie = mot().left(1 + static_cast<int>(hasard() % 6)) + QString::number(i % 50);
            for (int j = 0; j < 3; ++j) {
                // The literal 1000 is the number of applications prepared above and has to follow
                // it.
                const QString identite = Resultat::appli(applis[hasard() % 1000].appli).id();
                apprentissage.retenir(saisie, identite, maintenant.addSecs(-static_cast<qint64>(hasard() % 1'000'000)));
            }
        }
        // Et les saisies mesurées elles-mêmes, pour que la remontée apprise travaille aussi.
        for (const QString &saisie : {u"docu"_s, u"g paris"_s, u"pari"_s})
            apprentissage.retenir(saisie, Resultat::page(pages.pages()[7]).id(), maintenant);
    }

    // Changes nothing in the world, so any number of calls start from the same state and learning
    // does not build up between passes. Designated initialisers have to keep the order in which
    // the fields are declared.
    QList<SectionResultats> composer(const QString &saisie) const
    {
        return Classement::composer({.saisie = saisie,
                                     .agent = agent,
                                     .raccourcis = raccourcis,
                                     .textesRapides = textes,
                                     .commandes = commandes,
                                     .applis = applis,
                                     .fichiers = fichiers,
                                     .pages = pages,
                                     .adressesTapees = true,
                                     .apprentissage = &apprentissage,
                                     .separateurDecimal = u",",
                                     .maintenant = maintenant});
    }
};

// Built on the first call and then shared by the benchmarks. Callers fetch it before their timed
// loop, so that construction is not counted.
const Monde &monde()
{
    static const Monde m;
    return m;
}

// Dix fois plus de pages que les navigateurs n'en livrent : la frappe doit tenir quand même.
const Monde &grandMonde()
{
    static const Monde m(100000);
    return m;
}

// Takes its values by copy, since sorting would otherwise reorder the caller's samples. The rank
// is rounded to the nearest one: for 200 values and p = 0.99, 0.99 × 199 + 0.5 = 197.51 gives
// index 197, the third largest.
double centile(std::vector<double> valeurs, double p)
{
    // Without this, size() - 1 would wrap around to a huge number.
    if (valeurs.empty())
        return 0;
    std::sort(valeurs.begin(), valeurs.end());
    const auto rang = static_cast<std::size_t>(p * static_cast<double>(valeurs.size() - 1) + 0.5);
    return valeurs[std::min(rang, valeurs.size() - 1)];
}

// Has the signature ComputeStatistics expects; the library hands it one value per repetition.
double p99(const std::vector<double> &valeurs)
{
    return centile(valeurs, 0.99);
}

// Thirteen letters, so even the longest prefix measured, 12, is still an unfinished word.
const QString requeteLongue = u"documentation"_s;

// Une composition par longueur de saisie, de 1 à 12 caractères.
void composerParLongueur(benchmark::State &etat)
{
    const Monde &m = monde();
    const QString saisie = requeteLongue.left(etat.range(0));
    for (auto _ : etat)
        benchmark::DoNotOptimize(m.composer(saisie));
}

// Des saisies de quatre caractères variées ; chaque répétition est une seule composition, d'où
// la médiane et le 99e centile par composition.
const QStringList saisiesDeQuatre{u"docu"_s, u"pari"_s, u"g pa"_s, u"phot"_s, u"term"_s, u"note"_s, u"rech"_s,
                                  u"proj"_s, u"2+3*"_s, u"banq"_s, u"zqxw"_s, u"ma c"_s, u"méto"_s, u"wiki"_s,
                                  u"gith"_s, u"mail"_s, u"tart"_s, u"/rec"_s, u"calc"_s, u"pull"_s};

void composerQuatreCaracteres(benchmark::State &etat)
{
    // Static, because the function is called anew for each repetition. With 20 queries and 4,000
    // repetitions, each query is timed 200 times; the 21st call comes back to index 0.
    static qsizetype suivante = 0;
    const Monde &m = monde();
    const QString saisie = saisiesDeQuatre[suivante++ % saisiesDeQuatre.size()];
    for (auto _ : etat)
        benchmark::DoNotOptimize(m.composer(saisie));
}

void composerSaisie(benchmark::State &etat, const QString &saisie)
{
    const Monde &m = monde();
    for (auto _ : etat)
        benchmark::DoNotOptimize(m.composer(saisie));
}

// Chacune de ces saisies à part, pour voir laquelle coûte.
void composerChaqueQuatre(benchmark::State &etat)
{
    const Monde &m = monde();
    // The argument is an index into the list, so the DenseRange(0, 19) at registration has to
    // follow its size.
    const QString saisie = saisiesDeQuatre[etat.range(0)];
    etat.SetLabel(saisie.toStdString());
    for (auto _ : etat)
        benchmark::DoNotOptimize(m.composer(saisie));
}

// Par longueur de 1 à 12, des débuts de noms et des lettres éparses dans l'ordre (« dcmnttn »), qui
// obligent à examiner toutes les pages : médiane et 99e centile par composition.
QStringList saisiesDeLongueur(qsizetype longueur)
{
    // Five sources give ten queries: even indexes hold the prefixes, odd ones the scattered
    // letters.
    static const QStringList sources{u"documentation"_s, u"calendrier réunion"_s, u"électricité facture"_s,
                                     u"wikipédia paris"_s, u"paramètres compte"_s};
    QStringList saisies;
    for (const QString &source : sources) {
        saisies.append(source.left(longueur));
        QString compacte = source;
        compacte.remove(u' ');
        QString eparse;
        // Spreads the letters evenly over the word. For "documentation" and a length of 4, i * 13
        // / 4 gives 0, 3, 6 and 9, hence "dunt". A length of 0 skips the loop, so the division is
        // never by zero.
        for (qsizetype i = 0; i < longueur && i < compacte.size(); ++i)
            eparse.append(compacte[i * compacte.size() / longueur]);
        saisies.append(eparse);
    }
    return saisies;
}

// Receives the function rather than the world: registration happens at start-up, and a world
// should be built only if one of its benchmarks runs.
void composerCentileParLongueur(benchmark::State &etat, const Monde &(*leMonde)())
{
    const Monde &m = leMonde();
    // One counter per length, starting at zero when first looked up, so each length goes through
    // its own ten queries in turn. Both registered variants share it.
    static std::map<std::int64_t, qsizetype> suivantes;
    const QStringList saisies = saisiesDeLongueur(etat.range(0));
    const QString saisie = saisies[suivantes[etat.range(0)]++ % saisies.size()];
    for (auto _ : etat)
        benchmark::DoNotOptimize(m.composer(saisie));
}

// Chaque saisie de chaque longueur, pour voir laquelle coûte.
void composerChaqueSaisieDe(benchmark::State &etat, const Monde &m)
{
    // The first argument is the length, the second the index among the ten queries of that length.
    const QString saisie = saisiesDeLongueur(etat.range(0))[etat.range(1)];
    etat.SetLabel(saisie.toStdString());
    for (auto _ : etat)
        benchmark::DoNotOptimize(m.composer(saisie));
}

void composerChaqueSaisieCentMille(benchmark::State &etat)
{
    composerChaqueSaisieDe(etat, grandMonde());
}

void composerChaqueSaisieDixMille(benchmark::State &etat)
{
    composerChaqueSaisieDe(etat, monde());
}

// Chacune des saisies de quatre caractères sur 100 000 pages.
void composerChaqueQuatreCentMille(benchmark::State &etat)
{
    const Monde &m = grandMonde();
    const QString saisie = saisiesDeQuatre[etat.range(0)];
    etat.SetLabel(saisie.toStdString());
    for (auto _ : etat)
        benchmark::DoNotOptimize(m.composer(saisie));
}

// Les saisies de quatre caractères sur 100 000 pages.
void composerQuatreCaracteresCentMille(benchmark::State &etat)
{
    // Separate from the counter used for 10,000 pages, so the cycle here starts at the first query
    // whatever ran before.
    static qsizetype suivante = 0;
    const Monde &m = grandMonde();
    const QString saisie = saisiesDeQuatre[suivante++ % saisiesDeQuatre.size()];
    for (auto _ : etat)
        benchmark::DoNotOptimize(m.composer(saisie));
}

// Hors de la frappe : une fois par catalogue reçu.
void preparerCatalogue(benchmark::State &etat)
{
    // Recovers the plain applications from the prepared ones outside the timer, leaving
    // preparation alone to be measured.
    QList<ElementAppli> catalogue;
    for (const auto &appli : monde().applis)
        catalogue.append(appli.appli);
    for (auto _ : etat)
        benchmark::DoNotOptimize(Classement::preparer(catalogue));
}

// Hors de la frappe : une fois par lecture des navigateurs, dans sa tâche de fond.
void preparerPages(benchmark::State &etat)
{
    const QList<ElementPage> &pages = monde().pages.pages();
    // The temporary is destroyed within the pass, so the time includes releasing the prepared
    // pages.
    for (auto _ : etat)
        benchmark::DoNotOptimize(Classement::PagesPreparees(pages, maintenant));
}

// La mémoire tenue par les pages, hors adresse et titre : les pages elles-mêmes, puis ce que la
// préparation y ajoute. Mesurée par l'allocateur, une fois, grands blocs à part compris.
qint64 octetsAlloues()
{
    // In glibc, uordblks leaves out blocks obtained directly by mmap, which hblkhd counts. Large
    // lists can land there and would be missed without the second term.
    const struct mallinfo2 infos = mallinfo2();
    return static_cast<qint64>(infos.uordblks + infos.hblkhd);
}

// Works by differences between readings of the allocator: each stage is read while its data is
// still alive, then the earlier level is subtracted. The world is fetched first, so its own memory
// belongs to the starting level.
void memoirePages(benchmark::State &etat)
{
    const QList<ElementPage> &modeles = monde().pages.pages();
    double parPage = 0, prepareesParPage = 0;
    for (auto _ : etat) {
        const qint64 depart = octetsAlloues();
        // Held by pointer so that the list can be dropped midway, while the addresses and titles
        // live on in the pages.
        auto brutes = std::make_unique<QList<std::pair<Adresse, QString>>>();
        for (const ElementPage &page : modeles) {
            // Des copies profondes, comme une lecture qui les refait.
            brutes->append({*Adresse::analyser(QString(page.url.texte().data(), page.url.texte().size())),
                            QString(page.titre.data(), page.titre.size())});
        }
        const qint64 adressesEtTitres = octetsAlloues() - depart;
        // Réservée d'un coup, comme la liste fusionnée que le programme garde.
        QList<ElementPage> pages;
        pages.reserve(brutes->size());
        for (const auto &[url, titre] : std::as_const(*brutes))
            pages.append(ElementPage(url, titre, 3, 1, maintenant, false));
        // Released before the next reading, so that the temporary list does not count as page
        // memory.
        brutes.reset();
        const qint64 avecPages = octetsAlloues() - depart;
        parPage = static_cast<double>(avecPages - adressesEtTitres) / static_cast<double>(modeles.size());
        // Must still exist at the next reading. Going from 100 at the start to 105 with pages and
        // 107 here would give 107 - 100 - 5 = 2 for the preparation.
        const Classement::PagesPreparees preparees(pages, maintenant);
        prepareesParPage =
            static_cast<double>(octetsAlloues() - depart - avecPages) / static_cast<double>(modeles.size());
    }
    etat.counters["octetsParPage"] = parPage;
    etat.counters["octetsPreparesParPage"] = prepareesParPage;
    // The size the prepared pages report for themselves, placed beside the allocator's figure for
    // comparison.
    etat.counters["octetsPreparesComptes"] =
        static_cast<double>(monde().pages.octets()) / static_cast<double>(modeles.size());
}

} // namespace

BENCHMARK(composerParLongueur)->DenseRange(1, 12)->Unit(benchmark::kMicrosecond);
// With more than one iteration the library would average the compositions of a repetition and hide
// the slow ones that the 99th percentile is after.
BENCHMARK(composerQuatreCaracteres)
    ->Iterations(1)
    ->Repetitions(4000)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p99", p99)
    ->Unit(benchmark::kMicrosecond);
// The second name only labels the variant; monde is passed on without being called here.
BENCHMARK_CAPTURE(composerCentileParLongueur, pages10000, monde)
    ->DenseRange(1, 12)
    ->Iterations(1)
    ->Repetitions(1000)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p99", p99)
    ->Unit(benchmark::kMicrosecond);
// With 200 repetitions, each of the ten queries of a length is timed 20 times, and only two
// samples lie above the 99th percentile.
BENCHMARK_CAPTURE(composerCentileParLongueur, pages100000, grandMonde)
    ->DenseRange(1, 12)
    ->Iterations(1)
    ->Repetitions(200)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p99", p99)
    ->Unit(benchmark::kMicrosecond);
// Twelve lengths by ten indexes, 120 measurements; the upper index 9 matches the ten queries built
// per length.
BENCHMARK(composerChaqueSaisieCentMille)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 12, 1), benchmark::CreateDenseRange(0, 9, 1)})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(composerChaqueSaisieDixMille)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 12, 1), benchmark::CreateDenseRange(0, 9, 1)})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(composerChaqueQuatreCentMille)->DenseRange(0, 19)->Unit(benchmark::kMicrosecond);
// 1,000 repetitions over 20 queries time each one 50 times.
BENCHMARK(composerQuatreCaracteresCentMille)
    ->Iterations(1)
    ->Repetitions(1000)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p99", p99)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(composerChaqueQuatre)->DenseRange(0, 19)->Unit(benchmark::kMicrosecond);
// Meets both the "g" keyword and a choice taught to the world for this exact query.
BENCHMARK_CAPTURE(composerSaisie, rechercheAvecRequete, u"g paris"_s)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(composerSaisie, calcul, u"12*(3+4)/2"_s)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(composerSaisie, question, u"comment ça marche ?"_s)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(composerSaisie, adresseTapee, u"docs.dev/page"_s)->Unit(benchmark::kMicrosecond);
BENCHMARK(preparerCatalogue)->Unit(benchmark::kMillisecond);
BENCHMARK(preparerPages)->Unit(benchmark::kMillisecond);
BENCHMARK(memoirePages)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
