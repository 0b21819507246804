/*
 * These tests build small home trees in a temporary directory and check what the file-name index
 * finds in them, in which order, and when it answers. Most go through an IndexMaison: chercher
 * starts a request, attendre turns the event loop until its end notice has been counted, and the
 * results are then read back as paths relative to the root. The others build an Instantane
 * directly, which needs no event loop. File access times are set ahead of the present so that the
 * order by last use is known, and rescans are driven by a virtual clock.
 */
#include "Plateforme/Linux/IndexMaison.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "commun/Patience.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using plateforme::ElementMetadonnees;
using plateforme::IndexMaison;
using plateforme::RechercheMetadonnees;
using plateforme::RequeteMetadonnees;
using plateforme::TempsVirtuel;

namespace {

// Le travail se fait sur d'autres fils : on laisse tourner la boucle jusqu'à ce qu'il soit revenu.
template <typename Condition>
bool attendre(Condition condition)
{
    // The limit turns an answer that never comes into a failed test instead of a hang.
    QDeadlineTimer limite(borne::patience);
    // The condition is tested before the clock, so one that already holds returns true without
    // running any event.
    while (!condition()) {
        if (limite.hasExpired())
            return false;
        // End notices are counted on this thread while its events are processed; a plain sleep
        // here would never let them through.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::yieldCurrentThread();
    }
    return true;
}

// googletest builds a new fixture for each test, so no test sees the files or the clock of
// another.
class Index : public testing::Test
{
protected:
    QTemporaryDir racine;
    TempsVirtuel temps;

    QString chemin(const QString &relatif) const { return racine.filePath(relatif); }

    // Un fichier dont le dernier accès est dans `jours` jours : plus tard que son changement, c'est son usage.
    void fichier(const QString &relatif, int jours = 1) const
    {
        const QString complet = chemin(relatif);
        // An ASSERT in a void helper leaves only the helper: the test that called it goes on,
        // already marked as failed.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(complet).path()));
        QFile f(complet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        // The time is set last, once the file exists and is closed. With the default of one day,
        // files made together can share the same second, so tests using it sort the paths or do
        // not look at their order.
        usage(relatif, jours);
    }

    void usage(const QString &relatif, int jours) const
    {
        // A day count becomes seconds: 3 gives now + 259200. The kernel sets the change time to
        // the present during this call, so the access time has to lie in the future to be the
        // later of the two. UTIME_OMIT leaves the modification time alone.
        const timespec instants[2] = {{time(nullptr) + jours * 86400, 0}, {0, UTIME_OMIT}};
        // AT_SYMLINK_NOFOLLOW would stamp a link itself and not its target.
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(chemin(relatif)).constData(), instants, AT_SYMLINK_NOFOLLOW),
                  0);
    }

    // It lives on the heap because the notices keep a raw pointer to it: the unique_ptr can move
    // from chercher to the test while the counters stay at the same address.
    struct Reponse
    {
        std::unique_ptr<RequeteMetadonnees> requete;
        int fins = 0;
        int progressions = 0;
    };

    std::unique_ptr<Reponse> chercher(IndexMaison &index, const QStringList &mots) const
    {
        auto reponse = std::make_unique<Reponse>();
        RechercheMetadonnees::Avis avis;
        avis.fin = [r = reponse.get()] { ++r->fins; };
        avis.progression = [r = reponse.get()] { ++r->progressions; };
        // A notice fired inside demarrer would run before requete is assigned. The pointer can
        // also come back null, when the home is already known to be unreadable, so callers that
        // may meet this case check it.
        reponse->requete = index.demarrer(mots, avis);
        return reponse;
    }

    QStringList relatifs(const QList<ElementMetadonnees> &elements) const
    {
        QStringList resultat;
        for (const auto &element : elements)
            resultat.append(QDir(racine.path()).relativeFilePath(element.chemin));
        return resultat;
    }

    // Runs one search to its end. The request dies on return, so the paths are copied out first; a
    // null request fails the test and gives an empty list instead of a crash.
    QStringList trouver(IndexMaison &index, const QStringList &mots, qsizetype premiers = 200) const
    {
        const auto reponse = chercher(index, mots);
        EXPECT_NE(reponse->requete, nullptr);
        if (!reponse->requete)
            return {};
        EXPECT_TRUE(attendre([&] { return reponse->fins > 0; }));
        // Not one progress notice is expected in these searches, only the end.
        EXPECT_EQ(reponse->progressions, 0);
        return relatifs(reponse->requete->resultats(premiers));
    }
};

TEST_F(Index, TrouveLesNomsQuiContiennentChaqueMotSansCasseNiAccentsDuPlusRecentAuPlusAncien)
{
    fichier(u"Documents/Facture Électricité mars.pdf"_s, 3);
    fichier(u"Documents/facture eau.pdf"_s, 5);
    fichier(u"Bureau/FACTURE-electricite-avril.odt"_s, 4);
    fichier(u"Bureau/devis.odt"_s, 6);
    QDir().mkpath(chemin(u"Factures electricite 2023"_s));
    usage(u"Factures electricite 2023"_s, 2);

    IndexMaison index(temps, {racine.path(), 1000, 5min});
    // The offsets give the order: april is at 4 days, march at 3, the folder at 2. The water bill
    // lacks the second word and the quote lacks both.
    EXPECT_EQ(trouver(index, {u"facture"_s, u"électricité"_s}),
              (QStringList{u"Bureau/FACTURE-electricite-avril.odt"_s, u"Documents/Facture Électricité mars.pdf"_s,
                           u"Factures electricite 2023"_s}));
    // With a limit of 2, only the two latest of the four matches come back: day 5, then day 4.
    EXPECT_EQ(trouver(index, {u"FACT"_s}, 2),
              (QStringList{u"Documents/facture eau.pdf"_s, u"Bureau/FACTURE-electricite-avril.odt"_s}));
    EXPECT_TRUE(trouver(index, {u"introuvable"_s}).isEmpty());
}

TEST_F(Index, LesElementsPreparesEnArrierePlanSontCeuxQueLeFilPrincipalFeraitEnsuite)
{
    fichier(u"plan a.svg"_s, 4);
    fichier(u"Projets/plan b.txt"_s, 3);
    QDir().mkpath(chemin(u"Projets/plan c"_s));
    usage(u"Projets/plan c"_s, 2);
    fichier(u"plan d.pdf"_s, 1);

    // La requête de référence met tout en forme en arrière-plan ; les autres s'arrêtent avant, au milieu, ou à
    // rien, et le reste se fait à la demande.
    IndexMaison reference(temps, {racine.path(), 1000, 5min});
    const auto attendue = chercher(reference, {u"plan"_s});
    ASSERT_TRUE(attendre([&] { return attendue->fins == 1; }));
    const QList<ElementMetadonnees> tous = attendue->requete->resultats(10);
    // Fixes the reference first, days 4, 3, 2 and 1, so that the comparisons below cannot agree on
    // a wrong list.
    ASSERT_EQ(relatifs(tous),
              (QStringList{u"plan a.svg"_s, u"Projets/plan b.txt"_s, u"Projets/plan c"_s, u"plan d.pdf"_s}));
    // There are four matches: 0 leaves them all to be made on demand, 2 mixes two ready elements
    // with two made later, and 4 leaves nothing to do.
    for (const qsizetype prepares : {0, 2, 4}) {
        IndexMaison index(temps, {racine.path(), 1000, 5min, prepares});
        const auto reponse = chercher(index, {u"plan"_s});
        ASSERT_TRUE(attendre([&] { return reponse->fins == 1; }));
        // Whole elements are compared, not just their paths, so a type or a time that differs
        // between the two ways of making them can show up.
        EXPECT_EQ(reponse->requete->resultats(10), tous) << prepares;
        EXPECT_EQ(reponse->requete->resultats(3), tous.first(3)) << prepares;
        EXPECT_TRUE(reponse->requete->resultats(0).isEmpty()) << prepares;
    }
}

TEST_F(Index, LesElementsPortentNomTypeEtDernierUsage)
{
    fichier(u"Notes/liste.txt"_s, 2);
    IndexMaison index(temps, {racine.path(), 1000, 5min});
    const auto reponse = chercher(index, {u"liste"_s});
    ASSERT_TRUE(attendre([&] { return reponse->fins == 1; }));
    const auto elements = reponse->requete->resultats(10);
    // Has to stop the test on failure, since elements[0] is read just below.
    ASSERT_EQ(elements.size(), 1);
    EXPECT_EQ(elements[0].nom, u"liste.txt"_s);
    EXPECT_EQ(elements[0].typeContenu, u"text/plain"_s);
    struct stat etat
    {};
    // The expected time is read back from the disk: the present used by usage has moved on since,
    // and computing it again could be one second off.
    ASSERT_EQ(::stat(QFile::encodeName(chemin(u"Notes/liste.txt"_s)).constData(), &etat), 0);
    EXPECT_EQ(elements[0].dernierUsage->toSecsSinceEpoch(), etat.st_atim.tv_sec);

    // Words are matched against the name of an entry and not its path: "Notes" finds the folder
    // alone, not the liste.txt inside it.
    const auto dossier = chercher(index, {u"Notes"_s});
    ASSERT_TRUE(attendre([&] { return dossier->fins == 1; }));
    ASSERT_EQ(dossier->requete->resultats(10).size(), 1);
    EXPECT_EQ(dossier->requete->resultats(10)[0].typeContenu, u"inode/directory"_s);
}

TEST_F(Index, NeParcourtNiLesCachesNiLesDossiersCachesNiLesDependancesEtEcarteLesEntreesDeBureau)
{
    // Every file here has a matching name, except the tag that marks the cache folder, so a branch
    // walked by mistake adds a visible result.
    fichier(u"projet/rapport.txt"_s);
    fichier(u".config/rapport.txt"_s);
    fichier(u"projet/.rapport-cache.txt"_s);
    fichier(u"projet/node_modules/rapport.js"_s);
    fichier(u"projet/__pycache__/rapport.pyc"_s);
    fichier(u"cache-navigateur/CACHEDIR.TAG"_s);
    fichier(u"cache-navigateur/rapport.bin"_s);
    fichier(u"Applications/rapport.desktop"_s);
    // Un dossier nommé comme un paquet d'application d'un autre système n'est ici qu'un dossier.
    QDir().mkpath(chemin(u"Applications/Rapport.app"_s));
    // Un lien vers un dossier est indexé sans être suivi.
    ASSERT_TRUE(QFile::link(chemin(u"projet"_s), chemin(u"lien-rapport"_s)));

    IndexMaison index(temps, {racine.path(), 1000, 5min});
    QStringList trouves = trouver(index, {u"rapport"_s});
    // The files share the same day, so the order by last use says nothing here; sorting makes the
    // comparison stable.
    trouves.sort();
    // The file of the linked folder appears once, under projet; following the link would add
    // lien-rapport/rapport.txt.
    EXPECT_EQ(trouves, (QStringList{u"Applications/Rapport.app"_s, u"lien-rapport"_s, u"projet/rapport.txt"_s}));
}

TEST_F(Index, LeNombreDEntreesEstBorneEnCommencantParLesMoinsProfondes)
{
    fichier(u"a.txt"_s);
    fichier(u"b.txt"_s);
    fichier(u"profond/c.txt"_s);
    fichier(u"profond/d.txt"_s);
    // The tree holds five entries: two files and one folder at the top, two files below. A limit
    // of 3 is used up by the top level, and the folder counts as an entry like the files.
    const auto instantane = IndexMaison::Instantane::construire(racine.path(), 3);
    EXPECT_TRUE(instantane->tronque());
    EXPECT_EQ(instantane->taille(), 3);
    QStringList chemins;
    for (qint32 i = 0; i < 3; ++i)
        chemins.append(QDir(racine.path()).relativeFilePath(instantane->chemin(i)));
    chemins.sort();
    EXPECT_EQ(chemins, (QStringList{u"a.txt"_s, u"b.txt"_s, u"profond"_s}));
    // The same five entries fit under 10, so nothing is cut.
    EXPECT_FALSE(IndexMaison::Instantane::construire(racine.path(), 10)->tronque());
}

TEST_F(Index, UneRequeteLanceeAvantLePremierIndexRepondQuandIlEstPret)
{
    fichier(u"plan.svg"_s);
    IndexMaison index(temps, {racine.path(), 1000, 5min});
    EXPECT_EQ(index.instantane(), nullptr);
    // La requête lance elle-même le parcours, et ne répond jamais pendant `demarrer`.
    const auto reponse = chercher(index, {u"plan"_s});
    ASSERT_NE(reponse->requete, nullptr);
    // Still zero because the event loop has not turned since demarrer.
    EXPECT_EQ(reponse->fins, 0);
    ASSERT_TRUE(attendre([&] { return reponse->fins == 1; }));
    EXPECT_NE(index.instantane(), nullptr);
    EXPECT_EQ(relatifs(reponse->requete->resultats(10)), QStringList{u"plan.svg"_s});
}

TEST_F(Index, UneRequeteArreteeOuDetruiteNePrevientPlus)
{
    fichier(u"plan.svg"_s);
    IndexMaison index(temps, {racine.path(), 1000, 5min});
    const auto arretee = chercher(index, {u"plan"_s});
    // The stopped request stays alive in its Reponse, unlike the next one, so that stopping and
    // destroying are tested apart.
    arretee->requete->arreter();
    auto detruite = chercher(index, {u"plan"_s});
    detruite->requete.reset();
    // Une troisième requête sert de témoin : quand elle a répondu, les autres l'auraient fait aussi.
    const auto temoin = chercher(index, {u"plan"_s});
    ASSERT_TRUE(attendre([&] { return temoin->fins == 1; }));
    EXPECT_EQ(arretee->fins, 0);
    EXPECT_EQ(detruite->fins, 0);
}

TEST_F(Index, UneRequeteArreteePendantQuElleCherchePerdSaReponse)
{
    fichier(u"plan.svg"_s);
    IndexMaison index(temps, {racine.path(), 1000, 5min});
    // Waits for a full answer, which guarantees that an index exists before the request that will
    // be stopped.
    ASSERT_FALSE(trouver(index, {u"plan"_s}).isEmpty());
    // L'index est prêt : la requête cherche aussitôt en arrière-plan, et s'arrête avant de répondre.
    const auto arretee = chercher(index, {u"plan"_s});
    arretee->requete->arreter();
    const auto temoin = chercher(index, {u"plan"_s});
    ASSERT_TRUE(attendre([&] { return temoin->fins == 1; }));
    // One more turn of the loop, so that a notice still queued for the stopped request would be
    // counted before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(arretee->fins, 0);
}

TEST_F(Index, LIndexEstRefaitApresLIntervalle)
{
    fichier(u"ancien.txt"_s);
    IndexMaison index(temps, {racine.path(), 1000, 5min});
    int parcours = 0;
    // Connected before indexing starts, so the first scan is counted too.
    QObject::connect(&index, &IndexMaison::indexe, [&] { ++parcours; });
    index.demarrerIndexation();
    ASSERT_TRUE(attendre([&] { return parcours == 1; }));

    fichier(u"nouveau.txt"_s);
    // The search is answered from the index already built, which does not know the new file; it
    // does not start a scan of its own.
    EXPECT_TRUE(trouver(index, {u"nouveau"_s}).isEmpty());
    temps.avancer(4min);
    // Gives a scan started too early a chance to show itself before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(parcours, 1);
    // 4 + 1 minutes reach the interval of 5, without any real waiting.
    temps.avancer(1min);
    ASSERT_TRUE(attendre([&] { return parcours == 2; }));
    EXPECT_EQ(trouver(index, {u"nouveau"_s}), QStringList{u"nouveau.txt"_s});
}

TEST_F(Index, UneMaisonIllisibleNeDemarrePlusDeRequete)
{
    IndexMaison index(temps, {racine.filePath(u"absente"_s), 1000, 5min});
    // Avant le premier parcours, on ne sait pas encore : la requête attend, puis finit sans rien.
    const auto premiere = chercher(index, {u"plan"_s});
    ASSERT_NE(premiere->requete, nullptr);
    ASSERT_TRUE(attendre([&] { return premiere->fins == 1; }));
    EXPECT_TRUE(premiere->requete->resultats(10).isEmpty());
    // The finished request has left an index behind, so the pointer is not null: an unreadable
    // home gives an index that says so, not a missing one.
    EXPECT_FALSE(index.instantane()->lisible());
    EXPECT_EQ(chercher(index, {u"plan"_s})->requete, nullptr);
}

TEST_F(Index, UnMotQuiEnjambeDeuxNomsNeTrouveRien)
{
    fichier(u"ab"_s, 2);
    fichier(u"cd"_s, 1);
    const auto instantane = IndexMaison::Instantane::construire(racine.path(), 10);
    // No Linux file name can contain a slash, so "b/c" could match only across ab and cd joined by
    // one. "d/a" covers the opposite order, and the single "b" checks that the search does find
    // something.
    EXPECT_TRUE(instantane->chercher({u"b/c"_s}).empty());
    EXPECT_TRUE(instantane->chercher({u"d/a"_s}).empty());
    EXPECT_EQ(instantane->chercher({u"b"_s}).size(), 1u);
}

// Un nouveau parcours reprend les noms des dossiers inchangés de l'index précédent : il doit donner exactement
// l'index d'un parcours sans précédent, dossiers changés, ajoutés ou disparus compris.
TEST_F(Index, UnParcoursQuiReprendLePrecedentDonneLeMemeIndexQuUnParcoursNeuf)
{
    fichier(u"stable/a.txt"_s, 3);
    fichier(u"stable/b.txt"_s, 1);
    fichier(u"change/c.txt"_s, 2);
    fichier(u"change/devient-dossier"_s, 4);
    fichier(u"disparu/e.txt"_s, 5);
    fichier(u"haut.txt"_s, 6);
    const auto precedent = IndexMaison::Instantane::construire(racine.path(), 100);

    fichier(u"change/d.txt"_s, 7);
    ASSERT_TRUE(QFile::remove(chemin(u"change/c.txt"_s)));
    // The same name goes from file to folder: an entry kept from the previous index would carry
    // the wrong type and hide f.txt.
    ASSERT_TRUE(QFile::remove(chemin(u"change/devient-dossier"_s)));
    fichier(u"change/devient-dossier/f.txt"_s, 8);
    ASSERT_TRUE(QDir(chemin(u"disparu"_s)).removeRecursively());
    fichier(u"nouveau/g.txt"_s, 9);
    // Changing the access time of a file does not modify its folder, so the folder's names can be
    // reused while this time must still be read again.
    usage(u"stable/a.txt"_s, 10);
    // Lire un dossier peut avancer son dernier accès, une fois : un premier parcours le fait pour les deux suivants.
    IndexMaison::Instantane::construire(racine.path(), 100);

    // Puts path, type and last use in one string per result, so that comparing two lists compares
    // order and content at once. The paths here have no spaces, so the part before the first one
    // is the path.
    const auto tout = [this](const std::shared_ptr<const IndexMaison::Instantane> &index, const QStringList &mots) {
        QStringList chemins;
        for (const qint32 i : index->chercher(mots)) {
            const ElementMetadonnees element = index->element(i);
            chemins.append(QDir(racine.path()).relativeFilePath(element.chemin) + u' ' +
                           element.typeContenu.value_or(QString()) + u' ' +
                           element.dernierUsage->toString(Qt::ISODate));
        }
        return chemins;
    };
    const auto repris = IndexMaison::Instantane::construire(racine.path(), 100, nullptr, precedent);
    const auto neuf = IndexMaison::Instantane::construire(racine.path(), 100);
    ASSERT_EQ(repris->taille(), neuf->taille());
    // The empty list of words matches every entry, so the first pass compares the two indexes
    // whole.
    for (const QStringList &mots : {QStringList{}, QStringList{u"txt"_s}, QStringList{u"devient"_s}}) {
        EXPECT_EQ(tout(repris, mots), tout(neuf, mots));
        // Two empty lists would be equal as well; this rules that out.
        EXPECT_FALSE(tout(repris, mots).isEmpty());
    }
    EXPECT_EQ(tout(repris, {u"e.txt"_s}), QStringList{});
    EXPECT_EQ(tout(repris, {u"c.txt"_s}), QStringList{});
    EXPECT_EQ(tout(repris, {u"a.txt"_s}).value(0).section(u' ', 0, 0), u"stable/a.txt"_s);
    // a.txt went from day 3 to day 10, ahead of g.txt at 9, so it leads only if its new time was
    // read.
    EXPECT_EQ(tout(repris, {}).value(0).section(u' ', 0, 0), u"stable/a.txt"_s);
    // L'ancien index, lui, n'a pas bougé.
    EXPECT_EQ(tout(precedent, {u"c.txt"_s}).size(), 1);
}

} // namespace
