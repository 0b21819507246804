/*
 * Exercises BaseCopiee::lire on real SQLite files and checks what comes back, whether the source
 * keeps its bytes, and whether the folder for temporary copies ends up empty. Base builds the
 * databases, BaseCopieeTest gives each test its own folders and a lire shortcut, and lireRangee
 * turns a row into a Rangee that gtest can compare and print. Most databases are closed, by ending
 * a scope, before they are read or damaged. The write-ahead test keeps its connection open
 * instead, since closing it would fold the journal into the main file.
 */
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Lecture/BaseCopiee.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace corvane {
// gtest finds this printer by argument-dependent lookup, so it has to sit in the namespace of the
// enum and not in the anonymous one below.
static void PrintTo(ErreurLecture erreur, std::ostream *flux)
{
    // The name is picked by the enumerator's numeric value, so this order must follow the
    // declaration of ErreurLecture.
    static const char *noms[] = {"absent", "accesRefuse", "illisible"};
    *flux << noms[static_cast<int>(erreur)];
}
} // namespace corvane

namespace {

// One row of the test table. The optional text keeps an SQL NULL distinct from an empty string.
struct Rangee
{
    qint64 n;
    std::optional<QString> texte;
    double reel;

    // Doubles are compared exactly here, which holds because the tests use values that binary
    // represents exactly, such as 3.25 or n + 0.5.
    bool operator==(const Rangee &) const = default;
};

void PrintTo(const Rangee &rangee, std::ostream *flux)
{
    *flux << rangee.n << " " << (rangee.texte ? qPrintable(*rangee.texte) : "NULL") << " " << rangee.reel;
}

// ?1 paraît deux fois, comme dans les requêtes des navigateurs.
constexpr const char *requete = "SELECT n, texte, r FROM t WHERE n <= ?1 OR n = ?1 + 100 ORDER BY n";

// The indexes 0, 1 and 2 follow the column order of the SELECT above. It never returns nullopt, so
// it drops no row.
std::optional<Rangee> lireRangee(const BaseCopiee::Ligne &ligne)
{
    return Rangee{ligne.entier(0), ligne.texte(1), ligne.reel(2)};
}

// Une connexion de fabrication des bases d'essai.
class Base
{
public:
    // sqlite3_open creates the file when it is missing. The check is an EXPECT because gtest's
    // ASSERT macros return from the function, which a constructor does not allow.
    explicit Base(const QString &chemin)
    {
        EXPECT_EQ(sqlite3_open(QFile::encodeName(chemin).constData(), &base_), SQLITE_OK);
    }
    ~Base() { sqlite3_close(base_); }
    // Copying is forbidden because two objects would close the same connection twice.
    Base(const Base &) = delete;
    Base &operator=(const Base &) = delete;

    // sqlite3_exec runs several statements separated by semicolons in one call. A failed ASSERT
    // leaves only this method: the calling test goes on.
    void executer(const char *sql) const
    {
        char *message = nullptr;
        ASSERT_EQ(sqlite3_exec(base_, sql, nullptr, nullptr, &message), SQLITE_OK) << message;
    }
    // The temporary UTF-8 array lives until the end of the full expression, hence for the whole
    // inner call.
    void executer(const QString &sql) const { executer(sql.toUtf8().constData()); }

private:
    sqlite3 *base_ = nullptr;
};

// gtest builds a new object for each test, so no test sees the files of another, and the folder
// disappears with the object.
class BaseCopieeTest : public testing::Test
{
protected:
    // Must stay declared before racine, whose initialiser calls dossier.filePath.
    QTemporaryDir dossier;
    // Où naissent les dossiers temporaires : il doit être vide après chaque lecture.
    QString racine = dossier.filePath(u"temporaires"_s);

    // A fatal failure here makes gtest skip the test body.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(racine)); }

    QString chemin(const QString &nom) const { return dossier.filePath(nom); }

    // Hidden and System widen the listing to dot files and special files, so that a leftover of an
    // unusual kind is still seen.
    QStringList temporairesRestants() const
    {
        return QDir(racine).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // WriteOnly truncates an existing file, and the destructor of QFile flushes and closes it on
    // return.
    void poser(const QString &nom, const QByteArray &octets) const
    {
        QFile fichier(chemin(nom));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        ASSERT_EQ(fichier.write(octets), octets.size());
    }

    // A missing file gives a marker text, so that it cannot be mistaken for an empty one.
    QByteArray contenu(const QString &nom) const
    {
        QFile fichier(chemin(nom));
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray("<absent>");
    }

    // Une table t(n, texte, r) de `nombre` lignes, n de 1 à `nombre`.
    void creerTable(const QString &nom, int nombre, int longueurTexte = 8) const
    {
        // The connection closes at the end of the method, so callers find a finished file. The
        // letter of the text is 'a' + n % 26: row 1 holds b's, row 2 c's, and row 26 a's.
        const Base base(chemin(nom));
        base.executer("CREATE TABLE t(n INTEGER PRIMARY KEY, texte TEXT, r REAL)");
        // A single transaction groups the inserts; otherwise each one would be committed and
        // synced separately, which is slow for 2000 rows.
        base.executer("BEGIN");
        for (int n = 1; n <= nombre; ++n) {
            base.executer(u"INSERT INTO t VALUES(%1, '%2', %3)"_s.arg(n)
                              .arg(QString(longueurTexte, QChar(u'a' + n % 26)))
                              .arg(n + 0.5));
        }
        base.executer("COMMIT");
    }

    Lecture<QList<Rangee>> lire(const QString &nom, qint64 limite) const
    {
        return BaseCopiee::lire(chemin(nom), requete, limite, lireRangee, racine);
    }
};

// With the limit 3, the first condition keeps 1, 2 and 3, the second keeps 103, and 4 is left out.
// Were the second ?1 unbound, it would be NULL and row 103 would be missing.
TEST_F(BaseCopieeTest, LitLesLignesDansLOrdreAvecLeParametreLieAuxDeuxPlaces)
{
    {
        const Base base(chemin(u"base.db"_s));
        // Here n is not a primary key and the rows go in as 3, 1, 2, 103, 4, so the expected order
        // can only come from the ORDER BY.
        base.executer("CREATE TABLE t(n INTEGER, texte TEXT, r REAL)");
        base.executer("INSERT INTO t VALUES(3, 'trois', 3.25), (1, 'un é', 1.5), (2, NULL, -2.0), (103, 'cent trois', "
                      "0), (4, 'quatre', 4)");
    }
    const Lecture<QList<Rangee>> lues = lire(u"base.db"_s, 3);
    ASSERT_TRUE(std::holds_alternative<QList<Rangee>>(lues));
    const QList<Rangee> attendues{
        {1, u"un é"_s, 1.5}, {2, std::nullopt, -2.0}, {3, u"trois"_s, 3.25}, {103, u"cent trois"_s, 0}};
    EXPECT_EQ(std::get<QList<Rangee>>(lues), attendues);
    EXPECT_TRUE(temporairesRestants().isEmpty());
}

// The query returns columns 0 to 2. The indexes tried lie below them (-1), just past them (3) and
// well past them (7).
TEST_F(BaseCopieeTest, UneColonneHorsDeLaRequeteSeLitCommeNull)
{
    creerTable(u"base.db"_s, 1);
    const auto lues = BaseCopiee::lire(
        chemin(u"base.db"_s), requete, 10,
        [](const BaseCopiee::Ligne &ligne) {
            // Becomes true as soon as one accessor gives something other than null or zero. The
            // table's only row therefore yields a single false.
            return std::optional(ligne.texte(7).has_value() || ligne.entier(-1) != 0 || ligne.reel(3) != 0.0);
        },
        racine);
    ASSERT_TRUE(std::holds_alternative<QList<bool>>(lues));
    EXPECT_EQ(std::get<QList<bool>>(lues), QList<bool>{false});
}

// Ten of the twenty rows satisfy the query, so the empty list comes from the reader's nullopt and
// not from an empty result.
TEST_F(BaseCopieeTest, UnLecteurQuiEcarteToutDonneUneListeVideEtNonUneErreur)
{
    creerTable(u"base.db"_s, 20);
    const auto lues = BaseCopiee::lire(
        chemin(u"base.db"_s), requete, 10, [](const BaseCopiee::Ligne &) { return std::optional<int>(); }, racine);
    ASSERT_TRUE(std::holds_alternative<QList<int>>(lues));
    EXPECT_TRUE(std::get<QList<int>>(lues).isEmpty());
}

TEST_F(BaseCopieeTest, LaBaseDOrigineNEstNiModifieeNiOuverte)
{
    creerTable(u"base.db"_s, 50);
    // An empty rollback journal holds nothing to replay, yet it puts a companion file beside the
    // base during the read.
    poser(u"base.db-journal"_s, QByteArray());
    const QByteArray avant = contenu(u"base.db"_s);
    ASSERT_TRUE(std::holds_alternative<QList<Rangee>>(lire(u"base.db"_s, 100)));
    EXPECT_EQ(contenu(u"base.db"_s), avant);
    EXPECT_FALSE(QFile::exists(chemin(u"base.db-wal"_s)));
    EXPECT_FALSE(QFile::exists(chemin(u"base.db-shm"_s)));
}

// Une base en journal d'écriture anticipée dont les dernières lignes ne sont encore que dans le
// « -wal » : la copie de ce fichier les fait lire.
TEST_F(BaseCopieeTest, UneBaseEnJournalAnticipeLitLesLignesPasEncoreReportees)
{
    // Stays open until the end of the test: when the last connection closes, SQLite checkpoints
    // the journal and deletes it.
    const Base vivante(chemin(u"historique.db"_s));
    vivante.executer("PRAGMA journal_mode=WAL");
    // Turns off automatic checkpoints, so that pages move to the main file only at the explicit
    // request below.
    vivante.executer("PRAGMA wal_autocheckpoint=0");
    vivante.executer("CREATE TABLE t(n INTEGER PRIMARY KEY, texte TEXT, r REAL)");
    vivante.executer("INSERT INTO t VALUES(1, 'ancienne', 1)");
    // Moves row 1 into the main file and empties the journal. Rows 2 and 3, inserted afterwards,
    // exist only in the « -wal », so a copy of the main file alone would give just 'ancienne'.
    vivante.executer("PRAGMA wal_checkpoint(TRUNCATE)");
    vivante.executer("INSERT INTO t VALUES(2, 'récente', 2), (3, 'plus récente', 3)");
    // Checks the premise of the test: without a filled journal, the rest would prove nothing.
    ASSERT_GT(QFileInfo(chemin(u"historique.db-wal"_s)).size(), 0);
    const QByteArray principal = contenu(u"historique.db"_s), journal = contenu(u"historique.db-wal"_s);

    const Lecture<QList<Rangee>> lues = lire(u"historique.db"_s, 10);
    ASSERT_TRUE(std::holds_alternative<QList<Rangee>>(lues));
    const QList<Rangee> attendues{{1, u"ancienne"_s, 1}, {2, u"récente"_s, 2}, {3, u"plus récente"_s, 3}};
    EXPECT_EQ(std::get<QList<Rangee>>(lues), attendues);
    // La lecture a reconstruit son index et reporté le journal sur la copie seulement.
    EXPECT_EQ(contenu(u"historique.db"_s), principal);
    EXPECT_EQ(contenu(u"historique.db-wal"_s), journal);
    EXPECT_TRUE(temporairesRestants().isEmpty());
}

// La date de modification d'un fichier, pour la remettre après l'avoir changé.
timespec dateModification(const QString &chemin)
{
    struct stat etat
    {};
    // EXPECT and not ASSERT, because the function returns a value. If stat fails, the zeroed
    // structure gives a zero date.
    EXPECT_EQ(::stat(QFile::encodeName(chemin).constData(), &etat), 0);
    return etat.st_mtim;
}

bool remettreDate(const QString &chemin, timespec date)
{
    // The first entry is the access time, left as it is by UTIME_OMIT; the second is the
    // modification time, restored with its nanoseconds.
    const timespec dates[2] = {{0, UTIME_OMIT}, date};
    return ::utimensat(AT_FDCWD, QFile::encodeName(chemin).constData(), dates, 0) == 0;
}

// Avec une mémoire, une base dont la taille et la date n'ont pas bougé n'est pas recopiée : ce qu'elle a donné se
// reprend, même si son contenu a changé en douce. Tout autre changement la fait relire ; sans mémoire, elle l'est
// toujours.
TEST_F(BaseCopieeTest, UneBaseInchangeeNEstPasRecopieeAvecUneMemoire)
{
    BaseCopiee::Memoire<Rangee> memoire;
    const QString base = chemin(u"base.db"_s);
    const auto lireAvec = [&](BaseCopiee::Memoire<Rangee> *avec) {
        return BaseCopiee::lire(base, requete, 10, lireRangee, racine, avec);
    };
    // An error gives an empty list, which can never equal the two texts expected below.
    const auto textes = [](const Lecture<QList<Rangee>> &lues) {
        QStringList vus;
        if (const auto *rangees = std::get_if<QList<Rangee>>(&lues)) {
            for (const Rangee &rangee : *rangees)
                vus.append(rangee.texte.value_or(u"NULL"_s));
        }
        return vus;
    };
    // Absente, elle n'est pas gardée telle.
    EXPECT_EQ(lireAvec(&memoire), (Lecture<QList<Rangee>>(ErreurLecture::absent)));
    // Three-letter texts, 'bbb' and 'ccc', let the later updates put in others of the same length
    // without changing the file size.
    creerTable(u"base.db"_s, 2, 3);
    EXPECT_EQ(textes(lireAvec(&memoire)), (QStringList{u"bbb"_s, u"ccc"_s}));

    // Le contenu changé, la date remise ; la taille aussi, sauf quand la base doit grandir.
    const auto changerEnDouce = [&](const QString &texte, bool grandir = false) {
        // Size and date are taken before the change. Each statement commits by itself, so the data
        // is in the file by the time its size is compared and its date restored, even though the
        // connection is still open.
        const qint64 taille = QFileInfo(base).size();
        const timespec date = dateModification(base);
        const Base changee(base);
        changee.executer(u"UPDATE t SET texte = '%1' WHERE n = 1"_s.arg(texte));
        // A blob of 20000 bytes does not fit in the few pages of this base, which forces the file
        // to grow.
        if (grandir)
            changee.executer("CREATE TABLE remplissage(x); INSERT INTO remplissage VALUES(zeroblob(20000))");
        // One comparison covers both modes: the size must be equal when grandir is false and
        // different when it is true.
        ASSERT_EQ(QFileInfo(base).size() == taille, !grandir);
        ASSERT_TRUE(remettreDate(base, date));
    };
    changerEnDouce(u"xyz"_s);
    EXPECT_EQ(textes(lireAvec(&memoire)), (QStringList{u"bbb"_s, u"ccc"_s}));
    // Reading without memory shows that 'xyz' really reached the file, so the 'bbb' above did come
    // from the memory.
    EXPECT_EQ(textes(lireAvec(nullptr)), (QStringList{u"xyz"_s, u"ccc"_s}));
    EXPECT_TRUE(temporairesRestants().isEmpty());

    // The cases run in order on the same base and the same memory, each starting from the state
    // left by the one before. Their texts all differ, so a stale answer shows up at once.
    struct Cas
    {
        const char *nom;
        std::function<void()> changer;
        QString attendu;
    };
    const Cas cas[] = {
        {"la date seule",
         [&] {
             changerEnDouce(u"d01"_s);
             // changerEnDouce has just put the old date back; adding one second leaves the date as
             // the only visible difference.
             timespec date = dateModification(base);
             ++date.tv_sec;
             ASSERT_TRUE(remettreDate(base, date));
         },
         u"d01"_s},
        {"la taille", [&] { changerEnDouce(u"d02"_s, true); }, u"d02"_s},
        {"un journal qui paraît",
         [&] {
             // Size and date are back to their previous values, so only the new, empty journal can
             // reveal the change.
             changerEnDouce(u"d03"_s);
             ASSERT_TRUE(QFile(base + u"-journal"_s).open(QIODevice::WriteOnly));
         },
         u"d03"_s},
    };
    for (const Cas &un : cas) {
        SCOPED_TRACE(un.nom);
        un.changer();
        EXPECT_EQ(textes(lireAvec(&memoire)), (QStringList{un.attendu, u"ccc"_s}));
        EXPECT_TRUE(temporairesRestants().isEmpty());
    }
}

// Une base plus grosse que la borne, ou dont le journal l'est : ni copiée ni lue, illisible, une ligne au journal,
// une seule tant qu'elle ne change pas. Les fichiers d'essai sont creux : rien n'est écrit pour de vrai.
TEST_F(BaseCopieeTest, UneBaseTropGrosseEstLaisseeDeCoteSansCopie)
{
    // The first pass enlarges the base itself, the second the « -wal » beside an ordinary base.
    for (const QString &suffixe : {u""_s, u"-wal"_s}) {
        SCOPED_TRACE(suffixe.toStdString());
        const QString nom = suffixe.isEmpty() ? u"grosse.db"_s : u"annexe-grosse.db"_s;
        creerTable(nom, 3);
        // ReadWrite creates the file when it is missing, as for the « -wal », and keeps the
        // content of an existing one.
        QFile grossie(chemin(nom) + suffixe);
        ASSERT_TRUE(grossie.open(QIODevice::ReadWrite));
        // The total exceeds the limit by exactly one byte in both cases. With a base of 8192
        // bytes, the journal gets tailleMax - 8191: below the limit alone, above it once the base
        // is added.
        ASSERT_TRUE(
            grossie.resize(BaseCopiee::tailleMax + 1 - (suffixe.isEmpty() ? 0 : QFileInfo(chemin(nom)).size())));
        grossie.close();

        Journal::Capture journal;
        BaseCopiee::Memoire<Rangee> memoire;
        // The second pass uses the same memory: it must give the error again without logging a
        // second line.
        for (int fois = 0; fois < 2; ++fois) {
            EXPECT_EQ(BaseCopiee::lire(chemin(nom), requete, 10, lireRangee, racine, &memoire),
                      (Lecture<QList<Rangee>>(ErreurLecture::illisible)));
            EXPECT_TRUE(temporairesRestants().isEmpty());
        }
        const QList<Journal::Ligne> lignes = journal.lignes();
        EXPECT_EQ(std::count_if(lignes.cbegin(), lignes.cend(),
                                [&](const Journal::Ligne &ligne) {
                                    return ligne.message.contains(u"laissée de côté"_s) &&
                                           ligne.message.contains(chemin(nom));
                                }),
                  1);
    }
}

// Les échecs, et le dossier temporaire supprimé sur chacun.
TEST_F(BaseCopieeTest, ChaqueEchecRendSonErreurEtNeLaisseAucuneCopie)
{
    creerTable(u"sans-table.db"_s, 1);
    {
        const Base base(chemin(u"sans-table.db"_s));
        base.executer("DROP TABLE t");
        base.executer("CREATE TABLE u(x)");
    }
    // The text is 10,400 bytes long, far more than the 100-byte SQLite header, so it is refused
    // for its content and not for being too short.
    poser(u"texte.db"_s, QByteArray("ceci n'est pas une base SQLite, seulement du texte.\n").repeated(200));
    ASSERT_TRUE(QDir().mkpath(chemin(u"dossier.db"_s)));
    // Nobody ever writes to this pipe, so a blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(chemin(u"tube.db"_s)).constData(), 0600), 0);
    creerTable(u"bonne.db"_s, 5);

    struct Cas
    {
        const char *nom;
        QString base;
        ErreurLecture attendue;
    };
    const Cas cas[] = {
        {"absente", u"nulle-part.db"_s, ErreurLecture::absent},
        {"parent qui est un fichier", u"texte.db/base.db"_s, ErreurLecture::absent},
        {"pas une base", u"texte.db"_s, ErreurLecture::illisible},
        {"sans la table", u"sans-table.db"_s, ErreurLecture::illisible},
        {"un dossier", u"dossier.db"_s, ErreurLecture::illisible},
        {"un tube nommé", u"tube.db"_s, ErreurLecture::illisible},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const Lecture<QList<Rangee>> lues = lire(c.base, 10);
        // Has to precede std::get, which throws when the variant holds the other type.
        ASSERT_TRUE(std::holds_alternative<ErreurLecture>(lues));
        EXPECT_EQ(std::get<ErreurLecture>(lues), c.attendue);
        EXPECT_TRUE(temporairesRestants().isEmpty()) << qPrintable(temporairesRestants().join(u' '));
    }

    // Un lecteur de lignes qui lève ne fait pas lever la lecture.
    const auto levee = BaseCopiee::lire(
        chemin(u"bonne.db"_s), requete, 10,
        [](const BaseCopiee::Ligne &) -> std::optional<int> { throw std::runtime_error("lecteur fautif"); }, racine);
    ASSERT_TRUE(std::holds_alternative<ErreurLecture>(levee));
    EXPECT_EQ(std::get<ErreurLecture>(levee), ErreurLecture::illisible);
    EXPECT_TRUE(temporairesRestants().isEmpty());
}

// Une page abîmée au milieu de la lecture : pas de liste partielle.
TEST_F(BaseCopieeTest, UneErreurApresQuelquesLignesRendIllisible)
{
    // 2000 rows of 100 characters fill many pages, so plenty of rows can be read before the
    // damaged one is reached.
    creerTable(u"abimee.db"_s, 2000, 100);
    {
        // La dernière page est la feuille la plus à droite de la table : son type devient invalide.
        QFile fichier(chemin(u"abimee.db"_s));
        ASSERT_TRUE(fichier.open(QIODevice::ReadWrite));
        const qint64 taillePage = 4096;
        // Guards the assumed page size: if it did not divide the file size, the write below would
        // miss the start of a page.
        ASSERT_EQ(fichier.size() % taillePage, 0);
        ASSERT_TRUE(fichier.seek(fichier.size() - taillePage));
        ASSERT_EQ(fichier.write(QByteArray(16, '\xff')), 16);
    }
    // Counts the rows delivered before the failure. More than 100 shows that the read was already
    // under way, and not refused at opening.
    int vues = 0;
    const auto lues = BaseCopiee::lire(
        chemin(u"abimee.db"_s), requete, 5000,
        [&](const BaseCopiee::Ligne &ligne) {
            ++vues;
            return std::optional(ligne.entier(0));
        },
        racine);
    EXPECT_GT(vues, 100);
    ASSERT_TRUE(std::holds_alternative<ErreurLecture>(lues));
    EXPECT_EQ(std::get<ErreurLecture>(lues), ErreurLecture::illisible);
    EXPECT_TRUE(temporairesRestants().isEmpty());
}

// The folder given for the copies does not exist. A missing base must still be reported as absent,
// not hidden behind the failure to create a copy.
TEST_F(BaseCopieeTest, SansDossierTemporaireLaBaseEstIllisibleOuAbsente)
{
    creerTable(u"base.db"_s, 1);
    const QString introuvable = chemin(u"pas-de-racine"_s);
    const auto lireSansRacine = [&](const QString &nom) {
        return BaseCopiee::lire(chemin(nom), requete, 10, lireRangee, introuvable);
    };
    EXPECT_EQ(std::get<ErreurLecture>(lireSansRacine(u"base.db"_s)), ErreurLecture::illisible);
    EXPECT_EQ(std::get<ErreurLecture>(lireSansRacine(u"nulle-part.db"_s)), ErreurLecture::absent);
}

// Une base que l'utilisateur n'a pas le droit de lire. Sous root, le droit est toujours accordé :
// la lecture se fait alors dans un fils qui a renoncé à ses privilèges.
TEST_F(BaseCopieeTest, UneBaseInterditeRendAccesRefuse)
{
    creerTable(u"interdite.db"_s, 3);
    ASSERT_EQ(::chmod(QFile::encodeName(chemin(u"interdite.db"_s)).constData(), 0), 0);
    // QTemporaryDir creates its folder for its owner alone. The child, under another identity,
    // must be able to cross it and write in racine, so that the base is the only obstacle left.
    ASSERT_EQ(::chmod(QFile::encodeName(dossier.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(racine).constData(), 0777), 0);

    // The child hands its result back through its exit code: the enumerator's value, 100 if it
    // could not drop its privileges, 101 if the read succeeded. It leaves by _exit, which runs no
    // destructor, so the folder is left for the parent to remove.
    const pid_t fils = ::fork();
    if (fils == 0) {
        // The group is changed first: once the user identity is given up, the process may no
        // longer change its group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        const auto lues = lire(u"interdite.db"_s, 10);
        ::_exit(std::holds_alternative<ErreurLecture>(lues) ? static_cast<int>(std::get<ErreurLecture>(lues)) : 101);
    }
    int statut = 0;
    ASSERT_EQ(::waitpid(fils, &statut, 0), fils);
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), static_cast<int>(ErreurLecture::accesRefuse));
    EXPECT_TRUE(temporairesRestants().isEmpty());
}

} // namespace
