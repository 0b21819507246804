/*
 * Runs a query on a temporary copy of a SQLite database and hands each row to a callback.
 * parcourir() wraps the real work and turns exceptions into an error result; inside, the source
 * files are opened and measured, copied under one shared size bound, then the copy is opened and
 * stepped through. Small owning classes release the statement, the connection and the folder, in
 * that order, on each exit. Empreinte::de() stands apart: lire() calls it before any copy, to
 * learn whether an earlier result still holds.
 */
#include "CorvaneCore/Lecture/BaseCopiee.h"

#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/Fondations/Journal.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace BaseCopiee {

// SQLite leaves reading a column out of range undefined, so the three readers all pass through
// this test.
bool Ligne::existe(int colonne) const
{
    return colonne >= 0 && colonne < sqlite3_column_count(requete_);
}

std::optional<QString> Ligne::texte(int colonne) const
{
    if (!existe(colonne))
        return std::nullopt;
    // This call must come before sqlite3_column_bytes(): it may convert the value to UTF-8, and
    // the length is then that of the converted text.
    const auto *octets = reinterpret_cast<const char *>(sqlite3_column_text(requete_, colonne));
    if (!octets)
        return std::nullopt;
    // fromUtf8() makes a copy, needed because SQLite's buffer is only good until the next step or
    // conversion. The explicit length keeps any embedded zero character.
    return QString::fromUtf8(octets, sqlite3_column_bytes(requete_, colonne));
}

// NULL, a missing column and a stored 0 all give 0; use texte() where the difference matters.
qint64 Ligne::entier(int colonne) const
{
    return existe(colonne) ? sqlite3_column_int64(requete_, colonne) : 0;
}

double Ligne::reel(int colonne) const
{
    return existe(colonne) ? sqlite3_column_double(requete_, colonne) : 0.0;
}

Empreinte Empreinte::de(const QString &base)
{
    const QByteArray source = QFile::encodeName(base);
    Empreinte empreinte;
    for (std::size_t i = 0; i < empreinte.fichiers.size(); ++i) {
        // Slot 0 is the base itself and slot i uses suffix i - 1, so slot 2 is the "-wal" file.
        const QByteArray chemin = i == 0 ? source : source + suffixesJournal[i - 1];
        struct stat etat;
        // A file that cannot be examined keeps size -1, so a journal appearing or vanishing
        // changes the fingerprint. The time is one count of nanoseconds: 2 s and 5 ns give
        // 2000000005.
        if (::stat(chemin.constData(), &etat) == 0)
            empreinte.fichiers[i] = {etat.st_size, qint64(etat.st_mtim.tv_sec) * 1'000'000'000 + etat.st_mtim.tv_nsec};
    }
    return empreinte;
}

namespace detail {

namespace {

// Le dossier temporaire et tout ce qu'il contient disparaissent avec l'objet, sur tous les chemins.
class DossierTemporaire
{
public:
    explicit DossierTemporaire(const QString &racine)
    {
        // mkdtemp() replaces the final X characters in place, so it needs a writable buffer, and
        // creates a folder open to its owner alone. On failure chemin_ stays empty, which cree()
        // reports.
        QByteArray modele = QFile::encodeName(racine.isEmpty() ? QDir::tempPath() : racine) + "/pimlet-base-XXXXXX";
        if (::mkdtemp(modele.data()))
            chemin_ = modele;
    }
    ~DossierTemporaire()
    {
        if (chemin_.isEmpty())
            return;
        // With an error code, remove_all() does not throw on a file system error, which would end
        // the program from a destructor.
        std::error_code ignoree;
        std::filesystem::remove_all(std::filesystem::path(chemin_.toStdString()), ignoree);
    }
    DossierTemporaire(const DossierTemporaire &) = delete;
    DossierTemporaire &operator=(const DossierTemporaire &) = delete;

    bool cree() const { return !chemin_.isEmpty(); }
    const QByteArray &chemin() const { return chemin_; }

private:
    QByteArray chemin_;
};

// sqlite3_open_v2() usually supplies a handle even when it fails, and that handle must be closed
// too; closing a null one does nothing.
class Connexion
{
public:
    Connexion() = default;
    ~Connexion() { sqlite3_close(base_); }
    Connexion(const Connexion &) = delete;
    Connexion &operator=(const Connexion &) = delete;

    sqlite3 **adresse() { return &base_; }
    sqlite3 *base() const { return base_; }

private:
    sqlite3 *base_ = nullptr;
};

// Must be destroyed before its Connexion, because sqlite3_close() refuses to close while a
// statement is still alive. Declare it after the connection.
class Requete
{
public:
    Requete() = default;
    ~Requete() { sqlite3_finalize(requete_); }
    Requete(const Requete &) = delete;
    Requete &operator=(const Requete &) = delete;

    sqlite3_stmt **adresse() { return &requete_; }
    sqlite3_stmt *requete() const { return requete_; }

private:
    sqlite3_stmt *requete_ = nullptr;
};

// Une erreur de la source se classe ; une erreur du côté de la copie (disque plein, dossier
// temporaire refusé) ne dit rien du fichier du navigateur : il est seulement illisible.
struct EchecCopie
{
    int code = 0;
    // True when reading the source failed; only then does the caller classify `code`, an errno
    // value.
    bool cotSource = false;
    // La source a dépassé ce qu'il restait à copier.
    bool tropGrosse = false;
};

// Copie au plus `reste` octets ; `reste` diminue de ce qui a été copié.
std::optional<EchecCopie> copier(const LecteurFichiers::Ouverture &entree, const QByteArray &destination, qint64 &reste)
{
    // O_EXCL makes the open fail rather than overwrite an existing file.
    const Fichiers::Descripteur sortie(::open(destination.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (sortie.fd() < 0)
        return EchecCopie{errno, false};
    // Removes the partial copy. The errno value is already stored in `e`, so unlink() cannot alter
    // what is reported.
    const auto echec = [&](EchecCopie e) {
        ::unlink(destination.constData());
        return e;
    };
    static constexpr size_t taille = 1 << 20;
    const std::unique_ptr<char[]> tampon(new char[taille]);
    for (;;) {
        const ssize_t lus = ::read(entree.descripteur.fd(), tampon.get(), taille);
        if (lus < 0) {
            if (errno == EINTR)
                continue;
            return echec({errno, true});
        }
        if (lus == 0)
            return std::nullopt;
        // Une base qui grandit pendant la copie n'échappe pas à la borne.
        if (lus > reste)
            return echec({EFBIG, true, true});
        // The caller passes the same counter for base and journals: a 200 MiB base leaves them 56
        // of the 256 MiB.
        reste -= lus;
        // write() may accept less than asked: if 600 of 1000 bytes go through, the next turn sends
        // the other 400 from offset 600.
        for (ssize_t ecrits = 0; ecrits < lus;) {
            const ssize_t n = ::write(sortie.fd(), tampon.get() + ecrits, static_cast<size_t>(lus - ecrits));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return echec({errno, false});
            }
            ecrits += n;
        }
    }
}

bool existe(const QByteArray &chemin)
{
    struct stat etat;
    return ::stat(chemin.constData(), &etat) == 0;
}

// `base` is null when SQLite could not even allocate a handle. Call this while the connection is
// still open, since the message belongs to it.
ErreurLecture echecSQLite(sqlite3 *base, const QString &chemin)
{
    qCInfo(Journal::barre, "Base illisible « %s » : %s", qUtf8Printable(chemin),
           base ? sqlite3_errmsg(base) : "mémoire insuffisante");
    return ErreurLecture::illisible;
}

Parcours tropGrosse(const QString &base)
{
    qCWarning(Journal::barre, "Base laissée de côté, plus de %lld Mo : « %s »", qlonglong(tailleMax / (1024 * 1024)),
              qUtf8Printable(base));
    // The true flag lets lire() remember this refusal, unlike other errors, until the fingerprint
    // changes.
    return {ErreurLecture::illisible, true};
}

Parcours parcourirSansExceptions(const QString &base, const char *requete, qint64 limite,
                                 const std::function<void(const Ligne &)> &pourChaqueLigne,
                                 const QString &racineTemporaire)
{
    const QByteArray source = QFile::encodeName(base);
    // Le dossier est déclaré le premier : il disparaît après la requête et la connexion.
    const DossierTemporaire dossier(racineTemporaire);
    // Without a folder nothing can be copied, but a missing source is still reported as absent.
    if (!dossier.cree())
        return {existe(source) ? ErreurLecture::illisible : ErreurLecture::absent};

    const LecteurFichiers::Ouverture entree = LecteurFichiers::ouvrir(base);
    if (entree.code != 0)
        return {ErreursLecture::depuisCode(entree.code)};
    // La borne compte la base et ses journaux : c'est tout cela qui serait copié.
    std::vector<LecteurFichiers::Ouverture> annexes;
    qint64 total = entree.taille;
    for (const char *suffixe : suffixesJournal) {
        LecteurFichiers::Ouverture annexe = LecteurFichiers::ouvrir(QFile::decodeName(source + suffixe));
        if (annexe.code == 0)
            total += annexe.taille;
        // Failed openings are stored too, so that annexes[i] keeps matching suffixesJournal[i] in
        // the copy loop.
        annexes.push_back(std::move(annexe));
    }
    if (total > tailleMax)
        return tropGrosse(base);

    const qsizetype barre = source.lastIndexOf('/');
    // The copy keeps the file name because SQLite finds a journal by adding its suffix to the
    // database's name.
    const QByteArray copie = dossier.chemin() + '/' + (barre >= 0 ? source.mid(barre + 1) : source);
    // Starts from the full bound, not the measured total, as the files may have grown since they
    // were opened.
    qint64 reste = tailleMax;
    if (const std::optional<EchecCopie> echec = copier(entree, copie, reste)) {
        if (echec->tropGrosse)
            return tropGrosse(base);
        return {echec->cotSource ? ErreursLecture::depuisCode(echec->code) : ErreurLecture::illisible};
    }
    // Un journal qui ne se copie pas est laissé : la copie se lit sans lui.
    for (std::size_t i = 0; i < suffixesJournal.size(); ++i) {
        // A failed copy removes its partial file, so SQLite never meets a truncated journal.
        if (annexes[i].code == 0)
            copier(annexes[i], copie + suffixesJournal[i], reste);
    }

    Connexion connexion;
    // Write access lets SQLite replay the copied journal into the copy. Without the create flag, a
    // missing file is an error rather than a new empty base.
    if (sqlite3_open_v2(copie.constData(), connexion.adresse(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
        return {echecSQLite(connexion.base(), base)};
    Requete preparee;
    // Blank SQL prepares successfully but yields no statement, hence the second test.
    if (sqlite3_prepare_v2(connexion.base(), requete, -1, preparee.adresse(), nullptr) != SQLITE_OK ||
        !preparee.requete())
        return {echecSQLite(connexion.base(), base)};
    sqlite3_bind_int64(preparee.requete(), 1, limite);

    int resultat;
    while ((resultat = sqlite3_step(preparee.requete())) == SQLITE_ROW)
        pourChaqueLigne(Ligne(preparee.requete()));
    // Any other code means the rows stopped midway; lire() then drops those already collected.
    if (resultat != SQLITE_DONE)
        return {echecSQLite(connexion.base(), base)};
    return {};
}

} // namespace

// Exceptions from the callback end here as well. tropGrosse stays false in that case, so lire()
// does not keep the failure and the next call tries again.
Parcours parcourir(const QString &base, const char *requete, qint64 limite,
                   const std::function<void(const Ligne &)> &pourChaqueLigne, const QString &racineTemporaire)
{
    try {
        return parcourirSansExceptions(base, requete, limite, pourChaqueLigne, racineTemporaire);
    } catch (...) {
        // Un lecteur de lignes qui lève, ou la mémoire qui manque : le dossier est déjà supprimé.
        return {ErreurLecture::illisible};
    }
}

} // namespace detail
} // namespace BaseCopiee
} // namespace corvane
