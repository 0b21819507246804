/*
 * Unpacks a ustar archive into an existing folder, reading it once from start to end. Each turn of
 * the main loop reads one header block, checks its checksum, limits and path, creates the folder,
 * link or file it describes, then moves to the next block boundary. Entries are created relative
 * to descriptors of folders already opened, not by full paths, so a link planted by an earlier
 * entry is not followed. The first failure ends the extraction, and what was already written stays
 * in place. Failures carry a flag that separates unreadable archives or input/output errors from
 * refused contents.
 */
#include "Plateforme/Linux/ArchiveTar.h"

#include "CorvaneCore/Fondations/Fichiers.h"

#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace plateforme::ArchiveTar {

namespace {

// Tar headers take one block of this size, and file contents are padded to a multiple of it.
constexpr qint64 tailleBloc = 512;

// Sole owner of a file descriptor: it can be moved but not copied, so each descriptor is closed
// once. -1 means that it holds nothing.
class Descripteur
{
public:
    explicit Descripteur(int fd = -1)
        : fd_(fd)
    {}
    Descripteur(const Descripteur &) = delete;
    Descripteur &operator=(const Descripteur &) = delete;
    Descripteur(Descripteur &&autre) noexcept
        : fd_(std::exchange(autre.fd_, -1))
    {}
    Descripteur &operator=(Descripteur &&autre) noexcept
    {
        if (this != &autre) {
            // The descriptor held so far is closed before the new one is taken, otherwise walking
            // down a deep path would leak one per level.
            fermer();
            fd_ = std::exchange(autre.fd_, -1);
        }
        return *this;
    }
    ~Descripteur() { fermer(); }
    int fd() const { return fd_; }
    bool valide() const { return fd_ >= 0; }

private:
    void fermer()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int fd_;
};

Echec illisible(const QString &detail)
{
    return Echec{false, detail};
}

Echec dangereuse(const QString &detail)
{
    return Echec{true, detail};
}

QByteArray champ(const char *entete, int debut, int longueur)
{
    const char *p = entete + debut;
    int n = 0;
    // A field that fills its whole width has no final nul, so the length bounds the search as
    // well.
    while (n < longueur && p[n] != '\0')
        ++n;
    return QByteArray(p, n);
}

// Un nombre octal, espaces et nuls autour ; rien pour autre chose (dont le codage base 256 des grandes tailles).
std::optional<qint64> octal(const char *entete, int debut, int longueur)
{
    const char *p = entete + debut;
    int i = 0;
    while (i < longueur && p[i] == ' ')
        ++i;
    qint64 valeur = 0;
    int chiffres = 0;
    for (; i < longueur && p[i] >= '0' && p[i] <= '7'; ++i, ++chiffres) {
        // Stops before the multiplication by 8 could overflow 64 bits.
        if (valeur > (qint64(1) << 58))
            return std::nullopt;
        // For example, "0000644" gives 6 × 64 + 4 × 8 + 4 = 420.
        valeur = valeur * 8 + (p[i] - '0');
    }
    for (; i < longueur; ++i) {
        if (p[i] != ' ' && p[i] != '\0')
            return std::nullopt;
    }
    // A blank field is an error, not zero.
    if (chiffres == 0)
        return std::nullopt;
    return valeur;
}

bool sommeJuste(const char *entete)
{
    const auto attendue = octal(entete, 148, 8);
    if (!attendue)
        return false;
    qint64 somme = 0;
    // The checksum is computed as if its own eight bytes were spaces, and the other bytes count as
    // unsigned; plain char could give a different sum for bytes above 127.
    for (int i = 0; i < tailleBloc; ++i)
        somme += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(entete[i]);
    return somme == *attendue;
}

// Les morceaux d'un chemin d'entrée, « . » et vides ôtés ; rien pour un chemin absolu ou qui remonte.
std::optional<QStringList> morceaux(const QByteArray &chemin)
{
    if (chemin.startsWith('/'))
        return std::nullopt;
    QStringList liste;
    for (const QByteArray &morceau : chemin.split('/')) {
        if (morceau.isEmpty() || morceau == ".")
            continue;
        if (morceau == "..")
            return std::nullopt;
        liste.append(QString::fromUtf8(morceau));
    }
    return liste;
}

// Le dossier parent d'une entrée, créé au besoin, sans jamais suivre de lien.
std::optional<Descripteur> ouvrirParent(int racine, const QStringList &chemin)
{
    // A duplicate, because this object closes what it holds while the caller goes on using the
    // root for the next entries.
    Descripteur courant(::fcntl(racine, F_DUPFD_CLOEXEC, 0));
    // Stops before the last piece: for "a/b/c" it opens "a", then "b" inside it, and leaves "c" to
    // the caller. A single piece gives the root itself.
    for (qsizetype i = 0; i + 1 < chemin.size(); ++i) {
        const QByteArray nom = QFile::encodeName(chemin[i]);
        // An existing name is accepted here only provisionally; the open that follows fails if it
        // is a link or anything other than a folder.
        if (::mkdirat(courant.fd(), nom.constData(), 0755) != 0 && errno != EEXIST)
            return std::nullopt;
        Descripteur suivant(::openat(courant.fd(), nom.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!suivant.valide())
            return std::nullopt;
        courant = std::move(suivant);
    }
    return courant;
}

bool ecrireTout(int fd, const char *donnees, qint64 taille)
{
    while (taille > 0) {
        const ssize_t ecrits = ::write(fd, donnees, static_cast<size_t>(taille));
        // A signal may interrupt the write before any byte is written, so it is retried. A partial
        // write just advances the pointer and goes on.
        if (ecrits < 0 && errno == EINTR)
            continue;
        if (ecrits <= 0)
            return false;
        donnees += ecrits;
        taille -= ecrits;
    }
    return true;
}

} // namespace

std::optional<Echec> extraire(const QString &archive, const QString &dossier, const Limites &limites,
                              const std::function<void(double)> &progression, const std::atomic_bool *arret)
{
    // Un fichier ordinaire seulement : un tube à la place de l'archive ne fige pas l'extraction.
    const corvane::LecteurFichiers::Ouverture ouverture = corvane::LecteurFichiers::ouvrir(archive);
    QFile fichier;
    // The descriptor belongs to the opening result, so QFile must not close it. That result is
    // declared first and thus outlives the file.
    if (ouverture.code != 0 ||
        !fichier.open(ouverture.descripteur.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return illisible(u"archive introuvable"_s);
    const qint64 tailleArchive = fichier.size();
    const Descripteur racine(
        ::open(QFile::encodeName(dossier).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!racine.valide())
        return illisible(u"dossier d'extraction inaccessible"_s);

    std::array<char, tailleBloc> entete{};
    std::array<char, 64 * 1024> tampon{};
    qint64 total = 0;
    int entrees = 0;
    bool fin = false;
    while (!fin) {
        // Checked once per entry, so a file being written is finished before a stop takes effect.
        if (arret && arret->load())
            return illisible(u"extraction interrompue"_s);
        if (fichier.read(entete.data(), tailleBloc) != tailleBloc)
            return illisible(u"archive tronquée"_s);
        // The first all-zero block ends the reading; whatever follows is ignored.
        if (std::all_of(entete.begin(), entete.end(), [](char c) { return c == '\0'; })) {
            fin = true;
            break;
        }
        if (!sommeJuste(entete.data()) || champ(entete.data(), 257, 5) != "ustar")
            return illisible(u"en-tête tar illisible"_s);
        if (++entrees > limites.entreesMax)
            return dangereuse(u"trop d'entrées"_s);
        const auto taille = octal(entete.data(), 124, 12);
        const auto mode = octal(entete.data(), 100, 8);
        if (!taille || !mode)
            return illisible(u"taille ou droits illisibles"_s);
        QByteArray nom = champ(entete.data(), 0, 100);
        const QByteArray prefixe = champ(entete.data(), 345, 155);
        // ustar splits long paths in two: prefix "usr/share" and name "doc/x" give
        // "usr/share/doc/x". The check on the path must come after this joining.
        if (!prefixe.isEmpty())
            nom = prefixe + '/' + nom;
        const char genre = entete[156];
        const auto chemin = morceaux(nom);
        if (!chemin)
            return dangereuse(u"chemin hors du dossier : %1"_s.arg(QString::fromUtf8(nom)));

        qint64 aLire = 0;
        if (genre == '5') {
            // An entry such as "./" has no pieces left: it names the extraction folder itself, so
            // there is nothing to create.
            if (!chemin->isEmpty()) {
                const auto parent = ouvrirParent(racine.fd(), *chemin);
                const QByteArray dernier = QFile::encodeName(chemin->last());
                if (!parent || (::mkdirat(parent->fd(), dernier.constData(), 0755) != 0 && errno != EEXIST))
                    return dangereuse(u"dossier impossible : %1"_s.arg(QString::fromUtf8(nom)));
                // Un nom déjà pris par autre chose qu'un dossier (un lien, un fichier) ne s'ouvre pas ainsi.
                const Descripteur verifie(
                    ::openat(parent->fd(), dernier.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (!verifie.valide())
                    return dangereuse(u"dossier impossible : %1"_s.arg(QString::fromUtf8(nom)));
            }
        } else if (genre == '2') {
            const QByteArray cible = champ(entete.data(), 157, 100);
            const auto morceauxCible = morceaux(cible);
            // Sans « .. » ni chemin absolu, un lien ne mène que plus bas que lui : toujours dans le dossier.
            if (chemin->isEmpty() || cible.isEmpty() || !morceauxCible || morceauxCible->isEmpty())
                return dangereuse(u"lien hors du dossier : %1"_s.arg(QString::fromUtf8(nom)));
            const auto parent = ouvrirParent(racine.fd(), *chemin);
            if (!parent ||
                ::symlinkat(cible.constData(), parent->fd(), QFile::encodeName(chemin->last()).constData()) != 0)
                return dangereuse(u"lien impossible : %1"_s.arg(QString::fromUtf8(nom)));
        } else if (genre == '0' || genre == '\0' || genre == '7') {
            if (chemin->isEmpty())
                return dangereuse(u"fichier sans nom"_s);
            // Adds the size announced by the header before the file is created, so the limit
            // applies before any of its content reaches the disk.
            total += *taille;
            if (total > limites.tailleMax)
                return dangereuse(u"contenu trop grand"_s);
            const auto parent = ouvrirParent(racine.fd(), *chemin);
            // Only the execute bits of the archive matter: 0700 becomes 0755, 0600 becomes 0644,
            // and setuid or setgid bits are dropped.
            const mode_t droits = (*mode & 0111) ? 0755 : 0644;
            // O_EXCL refuses a name that already exists, so a second entry with the same path
            // stops the extraction instead of overwriting the first.
            const Descripteur sortie(parent ? ::openat(parent->fd(), QFile::encodeName(chemin->last()).constData(),
                                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, droits)
                                            : -1);
            if (!sortie.valide())
                return dangereuse(u"fichier impossible : %1"_s.arg(QString::fromUtf8(nom)));
            // Le masque de création ne retire rien des droits voulus.
            ::fchmod(sortie.fd(), droits);
            qint64 reste = *taille;
            while (reste > 0) {
                const qint64 morceau = std::min<qint64>(reste, tampon.size());
                if (fichier.read(tampon.data(), morceau) != morceau)
                    return illisible(u"archive tronquée"_s);
                if (!ecrireTout(sortie.fd(), tampon.data(), morceau))
                    return illisible(u"écriture impossible : %1"_s.arg(QString::fromUtf8(nom)));
                reste -= morceau;
            }
            if (::fsync(sortie.fd()) != 0)
                return illisible(u"écriture impossible : %1"_s.arg(QString::fromUtf8(nom)));
            // The content has been read, so only the padding remains: 1000 bytes leave 24 to skip,
            // and 1024 leave 0 thanks to the outer modulo.
            aLire = (tailleBloc - *taille % tailleBloc) % tailleBloc;
        } else {
            return dangereuse(
                u"type d'entrée refusé (%1) : %2"_s.arg(QString(QLatin1Char(genre)), QString::fromUtf8(nom)));
        }
        // Folders and links had no content read, so any announced size is skipped whole, rounded
        // up to full blocks: 0 stays 0, 1 becomes 512.
        if (genre != '0' && genre != '\0' && genre != '7')
            aLire = (*taille + tailleBloc - 1) / tailleBloc * tailleBloc;
        if (aLire > 0 && !fichier.seek(fichier.pos() + aLire))
            return illisible(u"archive tronquée"_s);
        // Seeking past the end of a file can succeed, so the position itself is compared with the
        // archive size.
        if (fichier.pos() > tailleArchive)
            return illisible(u"archive tronquée"_s);
        if (progression && tailleArchive > 0)
            progression(double(fichier.pos()) / double(tailleArchive));
    }
    // Reading stops at the end marker, often before the last byte, so completion is reported
    // explicitly.
    if (progression)
        progression(1.0);
    return std::nullopt;
}

} // namespace plateforme::ArchiveTar
