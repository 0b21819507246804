/*
 * Times the reading of browser pages, from the files on disk to the merged and ranked list. The
 * files are made up once, in a temporary folder: two Chrome profiles with JSON bookmarks and an
 * SQLite history, and one Safari history. Every measure then reads that same data, either the
 * whole chain or one step of it. The address ranges overlap between sources, so that the merge has
 * real duplicates to join. Dates are written and weighed against one fixed instant, which keeps
 * the ages equal from run to run.
 */
#include <benchmark/benchmark.h>

#include "CorvaneCore/Classement/ClassementPages.h"
#include "CorvaneCore/Pages/LecteurChrome.h"
#include "CorvaneCore/Pages/LecteurNavigateurs.h"
#include "CorvaneCore/Pages/LecteurSafari.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <random>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

const QDateTime maintenant = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
constexpr int lignesHistorique = 4000;
constexpr int favorisParProfil = 5000;

// Ends the process, so callers need no error path and no measure runs on half-written data.
void echouer(const char *message)
{
    std::fprintf(stderr, "Préparation des mesures impossible : %s\n", message);
    std::abort();
}

// A write cut short, on a full disk for example, counts as a failure just like a file that cannot
// be opened. The parent folders are created on the way.
void ecrire(const QString &chemin, const QByteArray &octets)
{
    QDir().mkpath(QFileInfo(chemin).path());
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(octets) != octets.size())
        echouer(qPrintable(chemin));
}

// Des titres et des adresses plausibles, tirés toujours de la même façon ; `decalage` fait partager
// une partie des adresses entre profils et navigateurs.
class Pages
{
public:
    explicit Pages(unsigned graine)
        : hasard_(graine)
    {}

    QString adresse(int i) const
    {
        static const QStringList domaines{u"exemple.fr"_s, u"docs.dev"_s,  u"github.com"_s, u"wikipedia.org"_s,
                                          u"meteo.fr"_s,   u"banque.fr"_s, u"forum.net"_s,  u"cuisine.com"_s};
        return u"https://www.site%1.%2/chemin/%3?page=%4"_s.arg(i % 700)
            .arg(domaines[i % domaines.size()])
            .arg(i % 37)
            .arg(i);
    }

    // Each call moves the generator forward, so a title depends on the seed and on all the calls
    // made before it. It has 2 to 6 words.
    QString titre()
    {
        static const QStringList mots{u"Accueil"_s, u"Documentation"_s, u"Recherche"_s, u"Compte"_s,    u"Paramètres"_s,
                                      u"Météo"_s,   u"Actualités"_s,    u"Issues"_s,    u"Wikipédia"_s, u"Marché"_s,
                                      u"Billets"_s, u"Train"_s,         u"Vidéo"_s,     u"Recette"_s,   u"Tarte"_s,
                                      u"Facture"_s, u"Forum"_s,         u"Projet"_s,    u"Kanban"_s,    u"Réunion"_s};
        QStringList titre;
        const int longueur = 2 + static_cast<int>(hasard_() % 5);
        for (int j = 0; j < longueur; ++j)
            titre.append(mots[static_cast<qsizetype>(hasard_() % mots.size())]);
        return titre.join(u' ');
    }

private:
    std::mt19937 hasard_;
};

// Owns an SQLite connection for the time it takes to fill one base. The functions below keep it as
// a local variable, so the file is closed before a reader opens it. Any SQL error ends the
// process.
class Base
{
public:
    explicit Base(const QString &chemin)
    {
        QDir().mkpath(QFileInfo(chemin).path());
        if (sqlite3_open(QFile::encodeName(chemin).constData(), &base_) != SQLITE_OK)
            echouer("ouverture d'une base");
    }
    ~Base() { sqlite3_close(base_); }

    void executer(const char *sql) const
    {
        if (sqlite3_exec(base_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            echouer(sqlite3_errmsg(base_));
    }

    // Insère une ligne par appel de `lier`, dans une transaction.
    template <typename Lier>
    void inserer(const char *sql, int nombre, Lier lier) const
    {
        // One transaction for all the rows: otherwise each INSERT would be committed to disk by
        // itself, thousands of times over.
        executer("BEGIN");
        sqlite3_stmt *requete = nullptr;
        if (sqlite3_prepare_v2(base_, sql, -1, &requete, nullptr) != SQLITE_OK)
            echouer(sqlite3_errmsg(base_));
        for (int i = 0; i < nombre; ++i) {
            // lier must fill every parameter, counted from 1, because a reset keeps the values
            // bound for the previous row.
            lier(requete, i);
            if (sqlite3_step(requete) != SQLITE_DONE)
                echouer(sqlite3_errmsg(base_));
            // SQLite refuses new values on a statement that has been stepped and not reset.
            sqlite3_reset(requete);
        }
        // An unfinished statement would make sqlite3_close in the destructor fail and leave the
        // connection open.
        sqlite3_finalize(requete);
        executer("COMMIT");
    }

private:
    sqlite3 *base_ = nullptr;
};

void lierTexte(sqlite3_stmt *requete, int indice, const QString &texte)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the UTF-8 array is a temporary that is
    // gone at the end of this line. The -1 lets SQLite measure the text up to its final zero.
    sqlite3_bind_text(requete, indice, texte.toUtf8().constData(), -1, SQLITE_TRANSIENT);
}

// The offset is in milliseconds, so it is added before the change to microseconds: a date at the
// Unix epoch gives 11,644,473,600,000,000.
qint64 tempsChrome(const QDateTime &date)
{
    return (date.toMSecsSinceEpoch() + 11'644'473'600'000) * 1000;
}

// Les 2 000 plus récentes et les 2 000 plus visitées sont distinctes : la requête rend les 4 000.
void profilChrome(const QString &dossier, int decalage, unsigned graine)
{
    Pages pages(graine);
    QJsonArray barre, autres;
    // Bookmarks are numbered from 10,000 up, clear of every history. With offsets 0 and 2,000 the
    // two profiles cover 10,000 to 14,999 and 12,000 to 16,999, so 3,000 are common. One in three
    // goes to the "other" folder: 1,667 against 3,333 in the bar.
    for (int i = 0; i < favorisParProfil; ++i) {
        const QJsonObject favori{{u"type"_s, u"url"_s},
                                 {u"url"_s, pages.adresse(decalage + 10'000 + i)},
                                 {u"name"_s, pages.titre()},
                                 {u"date_last_used"_s, QString::number(tempsChrome(maintenant.addSecs(-97 * i)))}};
        (i % 3 == 0 ? autres : barre).append(favori);
    }
    const auto dossierFavoris = [](const QJsonArray &enfants) {
        return QJsonObject{{u"type"_s, u"folder"_s}, {u"children"_s, enfants}};
    };
    ecrire(dossier + u"/Bookmarks"_s,
           QJsonDocument(QJsonObject{{u"roots"_s, QJsonObject{{u"bookmark_bar"_s, dossierFavoris(barre)},
                                                              {u"other"_s, dossierFavoris(autres)}}}})
               .toJson(QJsonDocument::Compact));

    const Base base(dossier + u"/History"_s);
    base.executer("CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT, url LONGVARCHAR, title LONGVARCHAR, "
                  "visit_count INTEGER DEFAULT 0 NOT NULL, typed_count INTEGER DEFAULT 0 NOT NULL, "
                  "last_visit_time INTEGER NOT NULL, hidden INTEGER DEFAULT 0 NOT NULL)");
    base.executer("CREATE INDEX urls_url_index ON urls (url)");
    base.inserer("INSERT INTO urls(url, title, visit_count, typed_count, last_visit_time) VALUES(?, ?, ?, ?, ?)",
                 lignesHistorique, [&](sqlite3_stmt *requete, int i) {
                     lierTexte(requete, 1, pages.adresse(decalage + i));
                     lierTexte(requete, 2, pages.titre());
                     // Visits fall as i grows while the last visit gets closer: row 0 has 4,000
                     // visits and is 4,000 hours old, row 3,999 has one visit and is one hour old.
                     // This is what keeps the most visited and the most recent rows apart.
                     sqlite3_bind_int64(requete, 3, lignesHistorique - i);
                     sqlite3_bind_int64(requete, 4, i % 7 == 0 ? 1 : 0);
                     sqlite3_bind_int64(requete, 5, tempsChrome(maintenant.addSecs(-3600LL * (lignesHistorique - i))));
                 });
}

void historiqueSafari(const QString &chemin, int decalage)
{
    Pages pages(7);
    const Base base(chemin);
    base.executer("CREATE TABLE history_items(id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT NOT NULL UNIQUE, "
                  "visit_count INTEGER NOT NULL DEFAULT 0)");
    base.executer("CREATE TABLE history_visits(id INTEGER PRIMARY KEY AUTOINCREMENT, history_item INTEGER NOT NULL, "
                  "visit_time REAL NOT NULL, title TEXT)");
    base.executer("CREATE INDEX history_visits__last_visit ON history_visits (history_item)");
    base.inserer("INSERT INTO history_items(id, url, visit_count) VALUES(?, ?, ?)", lignesHistorique,
                 [&](sqlite3_stmt *requete, int i) {
                     // The identifier is set by hand, from 1, so that the visits inserted next can
                     // point to their page without looking it up.
                     sqlite3_bind_int64(requete, 1, i + 1);
                     lierTexte(requete, 2, pages.adresse(decalage + i));
                     sqlite3_bind_int64(requete, 3, lignesHistorique - i);
                 });
    // Deux visites par page : la plus récente donne le titre.
    base.inserer("INSERT INTO history_visits(history_item, visit_time, title) VALUES(?, ?, ?)", 2 * lignesHistorique,
                 [&](sqlite3_stmt *requete, int i) {
                     // The rows go through the pages twice: i = 0 and i = 4000 both fall on page
                     // 0.
                     const int page = i % lignesHistorique;
                     sqlite3_bind_int64(requete, 1, page + 1);
                     // In seconds, unlike Chrome's dates. The first pass is set one day earlier,
                     // so the visit of the second pass is the most recent of each page.
                     const double temps = static_cast<double>(maintenant.toSecsSinceEpoch()) - 978'307'200.0 -
                                          3600.0 * (lignesHistorique - page) - (i < lignesHistorique ? 86400.0 : 0.0);
                     sqlite3_bind_double(requete, 2, temps);
                     lierTexte(requete, 3, pages.titre());
                 });
}

// Writes all the browser files when constructed, and removes them with its temporary folder when
// destroyed. dossier must stay the first field, since both paths are computed from it.
struct Donnees
{
    QTemporaryDir dossier;
    QString chrome = dossier.filePath(u"chrome"_s);
    QString safari = dossier.filePath(u"safari"_s);

    Donnees()
    {
        if (!dossier.isValid())
            echouer("dossier temporaire");
        // The keys "Default" and "Profile 1" must match the names of the folders filled just
        // below.
        ecrire(chrome + u"/Local State"_s,
               R"({"profile": {"info_cache": {"Default": {"name": "Moi"}, "Profile 1": {"name": "Travail"}}}})");
        // Le second profil partage la moitié de l'historique du premier, Safari le quart.
        profilChrome(chrome + u"/Default"_s, 0, 1);
        profilChrome(chrome + u"/Profile 1"_s, lignesHistorique / 2, 2);
        // Safari starts at address 3,000, so the histories cover 0 to 3,999, 2,000 to 5,999 and
        // 3,000 to 6,999. With the bookmarks, 22,000 entries stand for 14,000 distinct addresses,
        // more than the 10,000 pages kept.
        historiqueSafari(safari + u"/History.db"_s, 3 * lignesHistorique / 4);
    }
};

// Built on the first call and shared by all the measures until the process ends. Each measure
// calls it before its loop, so the time spent writing the files is not counted.
const Donnees &donnees()
{
    static const Donnees d;
    return d;
}

const QSet<SourcePages> toutesLesSources(SourcesPages::toutes.begin(), SourcesPages::toutes.end());
// Le poids que donne la source des pages au lecteur.
const LecteurNavigateurs::Frecence frecenceAMaintenant = [](const ElementPage &page) {
    return Classement::frecence(page, maintenant);
};

// Deux profils de Chrome (4 000 lignes d'historique et 5 000 favoris chacun) et 4 000 lignes de
// Safari : lus, fusionnés, rangés et coupés à 10 000 pages.
void lireEtFusionner(benchmark::State &etat)
{
    const Donnees &d = donnees();
    qsizetype pages = 0;
    for (auto _ : etat) {
        // Reads the files again on each pass: nothing is carried over here from one iteration to
        // the next.
        const LecturePages lecture =
            LecteurNavigateurs::lire(toutesLesSources, d.chrome, d.safari, frecenceAMaintenant);
        pages = lecture.pages.size();
        benchmark::DoNotOptimize(lecture);
    }
    // The count of the last pass stands for all of them, since the files do not change.
    etat.counters["pages"] = static_cast<double>(pages);
}

// La même lecture, puis le classement des pages pour un texte tapé, comme à la première frappe.
void lireFusionnerEtClasser(benchmark::State &etat)
{
    const Donnees &d = donnees();
    for (auto _ : etat) {
        const LecturePages lecture =
            LecteurNavigateurs::lire(toutesLesSources, d.chrome, d.safari, frecenceAMaintenant);
        // The gap between this measure and lireEtFusionner gives the cost of the ranking.
        benchmark::DoNotOptimize(Classement::classerPages(u"doc", lecture.pages, true, maintenant));
    }
}

// Chaque étape à part, pour savoir où va le temps : les favoris d'un profil (JSON), son historique
// (copie de la base puis requête), l'historique de Safari.
void lireFavorisProfil(benchmark::State &etat)
{
    const QString fichier = donnees().chrome + u"/Default/Bookmarks"_s;
    for (auto _ : etat)
        benchmark::DoNotOptimize(LecteurNavigateurs::Chrome::lireFavoris(fichier));
}

void lireHistoriqueProfil(benchmark::State &etat)
{
    const QString base = donnees().chrome + u"/Default/History"_s;
    for (auto _ : etat)
        benchmark::DoNotOptimize(LecteurNavigateurs::Chrome::lireHistorique(base));
}

void lireHistoriqueSafari(benchmark::State &etat)
{
    const QString base = donnees().safari + u"/History.db"_s;
    for (auto _ : etat)
        benchmark::DoNotOptimize(LecteurNavigateurs::Safari::lireHistorique(base));
}

// Les pages lues des trois sources, fusionnées une fois.
void fusionner(benchmark::State &etat)
{
    const Donnees &d = donnees();
    // Read once before the loop, so that the merge is timed without any disk access.
    QList<ElementPage> pages = LecteurNavigateurs::Chrome::lire(d.chrome, true, true).pages;
    pages.append(LecteurNavigateurs::Safari::lire(d.safari, true, true).pages);
    for (auto _ : etat)
        benchmark::DoNotOptimize(ElementPage::fusionner(pages));
}

} // namespace

BENCHMARK(lireFavorisProfil)->Unit(benchmark::kMillisecond);
BENCHMARK(lireHistoriqueProfil)->Unit(benchmark::kMillisecond);
BENCHMARK(lireHistoriqueSafari)->Unit(benchmark::kMillisecond);
BENCHMARK(fusionner)->Unit(benchmark::kMillisecond);
// At least two seconds of passes for the two full chains, so that their slow iterations are
// averaged over a longer run.
BENCHMARK(lireEtFusionner)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(lireFusionnerEtClasser)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
