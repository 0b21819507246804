/*
 * Measures the file index on real trees of empty files: walking 100,000 files, searching the
 * finished index, a full request through the event loop, and the memory used when 250,000 files
 * are walked again beside an older index. The trees are made once in temporary folders that live
 * until the program ends, and the measures share them. The asynchronous measures start the work,
 * then run a local QEventLoop until the index signals that it is done. main() therefore needs a
 * QCoreApplication before any of them runs.
 */
#include <benchmark/benchmark.h>

#include "CorvaneCore/Fondations/Correspondance.h"
#include "Plateforme/Linux/IndexMaison.h"
#include "Plateforme/Linux/PlanificateurQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <random>
#include <thread>

#include <malloc.h>

#include <fcntl.h>
#include <unistd.h>

using namespace plateforme;
using namespace Qt::StringLiterals;

namespace {

constexpr int fichiersParDossier = 100;

// Une maison de `nombreDossiers` × 100 fichiers (sur deux niveaux), dans `dossier`.
QString remplir(const QTemporaryDir &dossier, int nombreDossiers)
{
    const QStringList mots{u"facture"_s, u"rapport"_s, u"photo"_s,     u"vacances"_s, u"été"_s,   u"réunion"_s,
                           u"budget"_s,  u"projet"_s,  u"brouillon"_s, u"contrat"_s,  u"devis"_s, u"Noël"_s,
                           u"plan"_s,    u"notes"_s,   u"liste"_s,     u"courses"_s,  u"école"_s, u"impôts"_s};
    const QStringList extensions{u".pdf"_s, u".odt"_s, u".jpg"_s, u".txt"_s, u".ods"_s, u".png"_s, u".md"_s};
    // The fixed seed makes the draws repeat, so two runs work on comparable names.
    std::mt19937 hasard(7);
    for (int d = 0; d < nombreDossiers; ++d) {
        // Folder 25 goes under "Documents5". The number at the end keeps folder names distinct
        // even when the same word is drawn twice.
        const QString sousDossier = dossier.filePath(u"Documents"_s + QString::number(d % 20) + u'/' +
                                                     mots[hasard() % mots.size()] + u' ' + QString::number(d));
        QDir().mkpath(sousDossier);
        const QByteArray prefixe = QFile::encodeName(sousDossier) + '/';
        for (int f = 0; f < fichiersParDossier; ++f) {
            // The same name can be drawn twice in one folder. Without O_EXCL, open() then just
            // reopens the existing file, so the total is at most 100 per folder, not a guaranteed
            // count.
            const QString nom = mots[hasard() % mots.size()] + u' ' + mots[hasard() % mots.size()] + u' ' +
                                QString::number(hasard() % 10000) + extensions[hasard() % extensions.size()];
            const int descripteur =
                ::open((prefixe + QFile::encodeName(nom)).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (descripteur >= 0)
                ::close(descripteur);
        }
    }
    return dossier.path();
}

// 100 000 fichiers, créés une fois au début des mesures.
const QString &maison()
{
    // Declared before the path because remplir() needs the folder to exist. Being static, it is
    // removed with its contents at program exit, not between measures.
    static QTemporaryDir dossier;
    static const QString chemin = remplir(dossier, 1000);
    return chemin;
}

// 250 000 fichiers, créés à la première mesure qui les demande.
const QString &grandeMaison()
{
    static QTemporaryDir dossier;
    static const QString chemin = remplir(dossier, 2500);
    return chemin;
}

// Les octets tenus par l'allocateur, grands blocs à part compris.
qint64 octetsAlloues()
{
    const struct mallinfo2 infos = mallinfo2();
    return static_cast<qint64>(infos.uordblks + infos.hblkhd);
}

qint64 residentKo()
{
    QFile etat(u"/proc/self/status"_s);
    if (!etat.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &ligne : etat.readAll().split('\n')) {
        // A line such as "VmRSS:   2048 kB" loses its six-character label, then its padding, and
        // the first field left is 2048. The function returns 0 if the file can't be opened or has
        // no such line.
        if (ligne.startsWith("VmRSS:"))
            return ligne.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Un nouveau parcours de 250 000 fichiers pendant que l'ancien index sert encore : la taille de
// l'index au repos, et le plus haut relevé pendant le parcours suivant, rapporté à elle. Le relevé
// se fait par échantillons espacés.
void memoireReparcours(benchmark::State &etat)
{
    double rapport = 0, reposMo = 0, residentMo = 0;
    // Creates the tree before the starting level is read, so its cost stays out of the first pass.
    grandeMaison();
    for (auto _ : etat) {
        // Whatever the process already holds is subtracted from both the resting size and the
        // peak.
        const qint64 depart = octetsAlloues();
        auto ancien = IndexMaison::Instantane::construire(grandeMaison(), 500'000);
        const qint64 repos = octetsAlloues() - depart;
        // Read while the first index is the only one of this pass, before the second walk adds its
        // own memory.
        residentMo = static_cast<double>(residentKo()) / 1024.0;
        std::atomic_bool fini = false;
        std::atomic<qint64> plusHaut = 0;
        std::thread releveur([&] {
            while (!fini.load()) {
                // Reading the maximum and then storing it is not one atomic step. It works because
                // this thread is the sole writer until join(); the main thread updates the value
                // only afterwards.
                plusHaut = std::max(plusHaut.load(), octetsAlloues());
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        // The variable ancien stays in scope to the end of the pass, so the old index still counts
        // while the new one is built.
        auto nouveau = IndexMaison::Instantane::construire(grandeMaison(), 500'000, nullptr, ancien);
        fini = true;
        releveur.join();
        // One last reading, with both indexes alive, covers growth that came after the final
        // sample.
        plusHaut = std::max(plusHaut.load(), octetsAlloues());
        // With 20 Mio at the start, 60 Mio at rest and a peak of 110 Mio, the resting size is 40
        // and the ratio is 90 / 40 = 2.25.
        rapport = static_cast<double>(plusHaut.load() - depart) / static_cast<double>(repos);
        reposMo = static_cast<double>(repos) / 1024.0 / 1024.0;
        etat.counters["entrees"] = static_cast<double>(nouveau->taille());
    }
    etat.counters["reposMo"] = reposMo;
    etat.counters["picSurRepos"] = rapport;
    etat.counters["residentMo"] = residentMo;
}

// Le parcours tel qu'il se fait en arrière-plan, compté du début à l'index rangé sur le fil principal.
void indexerCentMilleFichiers(benchmark::State &etat)
{
    PlanificateurQt planificateur;
    qsizetype entrees = 0;
    for (auto _ : etat) {
        // Index and event loop are created and destroyed inside the timed pass, so their cost is
        // counted too.
        IndexMaison index(planificateur, {maison(), 500'000, std::chrono::hours(1)});
        QEventLoop boucle;
        // Connected before the walk starts so the signal can't be missed. It must arrive once
        // boucle.exec() is running, because a quit() sent earlier has no effect and the wait would
        // not end.
        QObject::connect(&index, &IndexMaison::indexe, &boucle, [&](qsizetype n) {
            entrees = n;
            boucle.quit();
        });
        index.demarrerIndexation();
        boucle.exec();
    }
    etat.counters["entrees"] = static_cast<double>(entrees);
}

// Une requête : le filtrage des noms, puis les 200 premiers résultats tels que la barre les relève.
void requeteSurCentMilleFichiers(benchmark::State &etat)
{
    // Static, so the five requests, and repeated calls by the framework, share one index built
    // outside the timed loop.
    static const auto index = IndexMaison::Instantane::construire(maison(), 500'000);
    const QList<QStringList> requetes{
        {u"fa"_s}, {u"facture"_s}, {u"rapport"_s, u"ete"_s}, {u"noel"_s, u"12"_s}, {u"introuvable"_s}};
    // The argument is a position in the list above: DenseRange(0, 4) has to follow the number of
    // requests.
    const QStringList &mots = requetes[etat.range(0)];
    // Words are normalised before the loop; the timing starts at the search itself.
    QStringList plies;
    for (const QString &mot : mots)
        plies.append(corvane::Correspondance::normaliser(mot));
    std::size_t trouves = 0;
    for (auto _ : etat) {
        const std::vector<qint32> indices = index->chercher(plies);
        QList<ElementMetadonnees> premiers;
        for (std::size_t i = 0; i < std::min<std::size_t>(indices.size(), 200); ++i)
            premiers.append(index->element(indices[i]));
        trouves = indices.size();
        benchmark::DoNotOptimize(premiers);
    }
    etat.SetLabel(mots.join(u' ').toStdString());
    etat.counters["trouves"] = static_cast<double>(trouves);
}

// La même chose de bout en bout : requête lancée, réponse revenue sur le fil principal, 200 résultats relevés.
void requeteDeBoutEnBout(benchmark::State &etat)
{
    PlanificateurQt planificateur;
    IndexMaison index(planificateur, {maison(), 500'000, std::chrono::hours(1)});
    {
        // The first walk is finished here, before timing, so the requests below meet a filled
        // index.
        QEventLoop boucle;
        QObject::connect(&index, &IndexMaison::indexe, &boucle, &QEventLoop::quit);
        index.demarrerIndexation();
        boucle.exec();
    }
    for (auto _ : etat) {
        QEventLoop boucle;
        RechercheMetadonnees::Avis avis;
        // The callback holds this pass's event loop by reference, so it must not run after the
        // pass ends; exec() waits for it. As with the walk, it has to come after exec() has
        // started.
        avis.fin = [&] { boucle.quit(); };
        const auto requete = index.demarrer({u"facture"_s}, avis);
        boucle.exec();
        benchmark::DoNotOptimize(requete->resultats(200));
    }
}

} // namespace

// The number of passes is fixed because each one walks the whole tree.
BENCHMARK(indexerCentMilleFichiers)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(requeteSurCentMilleFichiers)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(requeteDeBoutEnBout)->Unit(benchmark::kMillisecond);
// The counters keep the values of the last pass, and a single pass is asked for.
BENCHMARK(memoireReparcours)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The 100,000 files are made here because indexerCentMilleFichiers calls maison() inside its
    // timed loop, and its first pass would otherwise pay for creating them.
    maison();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
