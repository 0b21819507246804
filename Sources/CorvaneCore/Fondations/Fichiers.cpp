#include "CorvaneCore/Fondations/Fichiers.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace corvane {

ErreurFichier::ErreurFichier(int code, const QString &chemin, const QString &message)
    : std::runtime_error(message.toStdString())
    , code(code)
    , chemin(chemin)
{}

namespace Fichiers {

Descripteur::~Descripteur()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Descripteur &Descripteur::operator=(Descripteur &&autre) noexcept
{
    if (this != &autre) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(autre.fd_, -1);
    }
    return *this;
}

int lireJusquAuBout(int fd, QByteArray &octets, qint64 tailleMax)
{
    const qint64 depart = octets.size();
    char tampon[65536];
    for (;;) {
        const ssize_t lus = ::read(fd, tampon, sizeof tampon);
        if (lus < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (lus == 0)
            return 0;
        // Le fichier a pu grandir depuis qu'on a regardé sa taille.
        if (octets.size() - depart + lus > tailleMax)
            return EFBIG;
        octets.append(tampon, lus);
    }
}

namespace {

// Ce que l'utilisateur a tapé, ses raccourcis et ses réglages ne regardent que lui.
constexpr mode_t modeFichier = 0600;
constexpr mode_t modeDossier = 0700;

constexpr char alphabetTemporaire[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr qsizetype longueurSuffixe = 6;

// L'heure où ce programme a démarré : un temporaire plus ancien ne peut appartenir à aucune écriture en
// cours, c'est le reste d'une session tuée entre l'écriture et le renommage.
const timespec debutSession = [] {
    timespec maintenant{};
    ::clock_gettime(CLOCK_REALTIME, &maintenant);
    return maintenant;
}();

QByteArray natif(const QString &chemin)
{
    return QFile::encodeName(chemin);
}

// `action` contient %1 pour le chemin : « écriture de « %1 » ».
[[noreturn]] void echec(int code, const QString &chemin, const QString &action)
{
    const QString raison = QString::fromStdString(std::system_category().message(code));
    throw ErreurFichier(code, chemin, action.arg(chemin) + u" impossible : "_s + raison);
}

QString dossierDe(const QString &chemin)
{
    return QFileInfo(chemin).path();
}

QString nomDe(const QString &chemin)
{
    const QString nom = QFileInfo(chemin).fileName();
    if (nom.isEmpty())
        echec(EISDIR, chemin, u"écriture de « %1 »"_s);
    return nom;
}

// Un nom encore libre à côté de la destination, réservé par O_EXCL, lisible de son seul propriétaire
// dès sa création (ou portant dès lors les droits imposés).
int creerTemporaire(const QString &chemin, QString &temporaire, mode_t droits)
{
    const QString base = dossierDe(chemin) + u"/."_s + nomDe(chemin) + u'.';
    for (int essai = 0; essai < 100; ++essai) {
        QString candidat = base;
        for (qsizetype i = 0; i < longueurSuffixe; ++i)
            candidat += QLatin1Char(
                alphabetTemporaire[QRandomGenerator::global()->bounded(int(sizeof alphabetTemporaire - 1))]);
        const int fd = ::open(natif(candidat).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, droits);
        if (fd >= 0) {
            temporaire = candidat;
            return fd;
        }
        if (errno != EEXIST)
            echec(errno, candidat, u"création du fichier temporaire « %1 »"_s);
    }
    echec(EEXIST, chemin, u"création d'un fichier temporaire pour « %1 »"_s);
}

// « .nom.XXXXXX » : le nom que `creerTemporaire` donne aux temporaires de `nom`, et aucun autre.
bool estTemporaireDe(QByteArrayView entree, QByteArrayView nom)
{
    if (entree.size() != nom.size() + 2 + longueurSuffixe || !entree.startsWith('.') ||
        entree.sliced(1, nom.size()) != nom || entree[nom.size() + 1] != '.')
        return false;
    const QByteArrayView suffixe = entree.last(longueurSuffixe);
    return std::all_of(suffixe.begin(), suffixe.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

bool avantLaSession(const timespec &moment)
{
    return moment.tv_sec < debutSession.tv_sec ||
           (moment.tv_sec == debutSession.tv_sec && moment.tv_nsec < debutSession.tv_nsec);
}

// Retire les temporaires de `chemin` laissés par une session tuée avant le renommage : nos fichiers
// ordinaires seulement, plus anciens que cette session. Un échec n'empêche pas d'écrire.
void retirerTemporairesPerimes(const QString &chemin)
{
    DIR *flux = ::opendir(natif(dossierDe(chemin)).constData());
    if (!flux)
        return;
    const QByteArray nom = natif(nomDe(chemin));
    const int dossier = ::dirfd(flux);
    while (const dirent *entree = ::readdir(flux)) {
        if (!estTemporaireDe(QByteArrayView(entree->d_name), nom))
            continue;
        struct stat etat;
        if (::fstatat(dossier, entree->d_name, &etat, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(etat.st_mode) &&
            etat.st_uid == ::geteuid() && avantLaSession(etat.st_mtim))
            ::unlinkat(dossier, entree->d_name, 0);
    }
    ::closedir(flux);
}

// Le fichier que désigne `chemin` au bout de ses liens symboliques : on écrit à côté de lui, pour que
// le lien (un carnet rangé dans un dossier de configuration partagé) reste un lien. Un lien qui ne
// mène nulle part désigne le fichier à créer au bout.
QString cibleDesLiens(const QString &chemin)
{
    QString courant = chemin;
    // Au-delà, le système lui-même renonce (ELOOP).
    for (int saut = 0; saut < 40; ++saut) {
        struct stat etat;
        if (::lstat(natif(courant).constData(), &etat) != 0 || !S_ISLNK(etat.st_mode))
            return courant;
        std::error_code erreur;
        const std::filesystem::path cible = std::filesystem::read_symlink(natif(courant).toStdString(), erreur);
        if (erreur)
            echec(erreur.value(), courant, u"lecture du lien « %1 »"_s);
        const QString texte = QFile::decodeName(QByteArray::fromStdString(cible.native()));
        courant = cible.is_absolute() ? texte : dossierDe(courant) + u'/' + texte;
    }
    echec(ELOOP, chemin, u"écriture de « %1 »"_s);
}

void ecrireTout(int fd, const QByteArray &octets, const QString &chemin)
{
    const char *donnees = octets.constData();
    qsizetype reste = octets.size();
    while (reste > 0) {
        const ssize_t ecrits = ::write(fd, donnees, static_cast<size_t>(std::min<qsizetype>(reste, 1 << 30)));
        if (ecrits < 0) {
            if (errno == EINTR)
                continue;
            echec(errno, chemin, u"écriture de « %1 »"_s);
        }
        if (ecrits == 0)
            echec(EIO, chemin, u"écriture de « %1 »"_s);
        donnees += ecrits;
        reste -= ecrits;
    }
}

// Rend 0 ou le code errno de l'échec.
int synchroniser(int fd)
{
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// Le renommage n'est durable qu'une fois l'entrée du dossier sur le disque.
void synchroniserDossier(const QString &dossier)
{
    const int fd = ::open(natif(dossier).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        echec(errno, dossier, u"ouverture du dossier « %1 »"_s);
    const int code = synchroniser(fd);
    ::close(fd);
    // Certains systèmes de fichiers ne savent pas synchroniser un dossier : rien de plus à faire.
    if (code != 0 && code != EINVAL && code != ENOTSUP)
        echec(code, dossier, u"synchronisation du dossier « %1 »"_s);
}

// Rend 0 ou le code errno de l'échec ; en cas d'échec, les deux chemins sont comme avant.
int deplacerNatif(const QString &source, const QString &destination)
{
    const QByteArray de = natif(source), vers = natif(destination);
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, vers.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // Système de fichiers sans renommage exclusif : un lien échoue de lui-même sur une destination
    // existante, et l'on ne retire la source qu'une fois le lien fait.
    if (::link(de.constData(), vers.constData()) != 0)
        return errno;
    if (::unlink(de.constData()) != 0) {
        const int code = errno;
        ::unlink(vers.constData());
        return code;
    }
    return 0;
}

} // namespace

EcritureAtomique::EcritureAtomique(const QString &chemin)
    : chemin_(chemin)
{}

EcritureAtomique::~EcritureAtomique()
{
    abandonner();
}

void EcritureAtomique::abandonner()
{
    if (enAttente_)
        ::unlink(natif(temporaire_).constData());
    enAttente_ = false;
}

void EcritureAtomique::preparer(const QByteArray &octets)
{
    abandonner();
    destination_ = suivreLesLiens ? cibleDesLiens(chemin_) : chemin_;
    retirerTemporairesPerimes(destination_);
    // Des droits imposés le sont dès la création : le contenu n'est jamais lisible d'autres.
    const int fd = creerTemporaire(destination_, temporaire_, droits ? static_cast<mode_t>(*droits) : modeFichier);
    enAttente_ = true;
    try {
        // Nos fichiers redeviennent privés à chaque écriture, même si une version plus ancienne les a
        // laissés lisibles de tous ; un fichier au bout d'un lien que l'utilisateur a posé garde les siens.
        struct stat existant;
        if (droits) {
            if (::fchmod(fd, static_cast<mode_t>(*droits)) != 0)
                echec(errno, temporaire_, u"réglage des droits de « %1 »"_s);
        } else if (destination_ != chemin_ && ::stat(natif(destination_).constData(), &existant) == 0 &&
                   S_ISREG(existant.st_mode) && ::fchmod(fd, existant.st_mode & 07777) != 0)
            echec(errno, temporaire_, u"réglage des droits de « %1 »"_s);
        ecrireTout(fd, octets, temporaire_);
        if (const int code = synchroniser(fd))
            echec(code, temporaire_, u"écriture sur le disque de « %1 »"_s);
    } catch (...) {
        ::close(fd);
        abandonner();
        throw;
    }
    if (::close(fd) != 0 && errno != EINTR) {
        const int code = errno;
        abandonner();
        echec(code, temporaire_, u"écriture de « %1 »"_s);
    }
}

void EcritureAtomique::valider()
{
    if (!enAttente_)
        throw std::logic_error("EcritureAtomique::valider sans preparer");
    if (::rename(natif(temporaire_).constData(), natif(destination_).constData()) != 0) {
        const int code = errno;
        abandonner();
        echec(code, chemin_, u"remplacement de « %1 »"_s);
    }
    enAttente_ = false;
    synchroniserDossier(dossierDe(destination_));
}

void EcritureAtomique::validerSansRemplacer()
{
    if (!enAttente_)
        throw std::logic_error("EcritureAtomique::validerSansRemplacer sans preparer");
    if (const int code = deplacerNatif(temporaire_, destination_)) {
        abandonner();
        echec(code, chemin_, u"création de « %1 »"_s);
    }
    enAttente_ = false;
    synchroniserDossier(dossierDe(destination_));
}

void ecrireAtomique(const QString &chemin, const QByteArray &octets)
{
    EcritureAtomique ecriture(chemin);
    ecriture.preparer(octets);
    ecriture.valider();
}

void deplacerSansRemplacer(const QString &source, const QString &destination)
{
    if (const int code = deplacerNatif(source, destination))
        echec(code, destination, u"déplacement de « "_s + source + u" » vers « %1 »"_s);
    const QString dossierSource = dossierDe(source), dossierDestination = dossierDe(destination);
    synchroniserDossier(dossierDestination);
    if (dossierSource != dossierDestination)
        synchroniserDossier(dossierSource);
}

void copierSansRemplacer(const QString &source, const QString &destination)
{
    const std::optional<QByteArray> octets = lireSiPresent(source);
    if (!octets)
        echec(ENOENT, source, u"copie de « %1 »"_s);
    EcritureAtomique ecriture(destination);
    ecriture.preparer(*octets);
    ecriture.validerSansRemplacer();
}

std::optional<QString> poserSousNomLibre(const QString &base, const std::function<void(const QString &)> &poser,
                                         std::optional<ErreurFichier> *echec)
{
    for (int rang = 1; rang <= 100; ++rang) {
        const QString nom = rang == 1 ? base : base + u'-' + QString::number(rang);
        try {
            poser(nom);
            return nom;
        } catch (const ErreurFichier &erreur) {
            if (erreur.code != EEXIST) {
                if (echec)
                    *echec = erreur;
                return std::nullopt;
            }
        }
    }
    if (echec)
        *echec = ErreurFichier(EEXIST, base, u"trop de fichiers déjà nommés « "_s + base + u" »"_s);
    return std::nullopt;
}

std::optional<QString> mettreDeCote(const QString &chemin, const QString &copieDeCote,
                                    std::optional<ErreurFichier> *echec)
{
    // Deux mises de côté dans la même seconde (ou une horloge retardée) tombent sur le même nom.
    return poserSousNomLibre(
        copieDeCote, [&](const QString &aCote) { deplacerSansRemplacer(chemin, aCote); }, echec);
}

void creerDossiers(const QString &chemin)
{
    // Chaque dossier créé ici l'est pour son seul propriétaire ; ceux qui existent restent tels quels.
    const std::filesystem::path complet = std::filesystem::path(natif(chemin).toStdString()).lexically_normal();
    std::filesystem::path partiel;
    for (const std::filesystem::path &composant : complet) {
        partiel /= composant;
        if (composant.empty() || composant == "/" || composant == "." || composant == "..")
            continue;
        if (::mkdir(partiel.c_str(), modeDossier) == 0)
            continue;
        if (errno != EEXIST)
            echec(errno, chemin, u"création du dossier « %1 »"_s);
        struct stat etat;
        if (::stat(partiel.c_str(), &etat) == 0 && !S_ISDIR(etat.st_mode))
            echec(ENOTDIR, chemin, u"création du dossier « %1 »"_s);
    }
    struct stat etat;
    if (::stat(complet.c_str(), &etat) != 0)
        echec(errno, chemin, u"création du dossier « %1 »"_s);
    if (!S_ISDIR(etat.st_mode))
        echec(ENOTDIR, chemin, u"création du dossier « %1 »"_s);
}

void resserrerDossier(const QString &chemin)
{
    // Ouvert sans suivre de lien, puis jugé et changé par son descripteur : ce qui change est ce qui a été vu.
    const Descripteur dossier(::open(natif(chemin).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dossier.fd() < 0) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP)
            return;
        echec(errno, chemin, u"ouverture du dossier « %1 »"_s);
    }
    struct stat etat;
    if (::fstat(dossier.fd(), &etat) != 0)
        echec(errno, chemin, u"lecture des droits de « %1 »"_s);
    if (etat.st_uid != ::geteuid() || (etat.st_mode & 077) == 0)
        return;
    if (::fchmod(dossier.fd(), etat.st_mode & 07700) != 0)
        echec(errno, chemin, u"réglage des droits de « %1 »"_s);
}

std::optional<QByteArray> lireSiPresent(const QString &chemin, qint64 tailleMax)
{
    // Le lecteur borné des fichiers des autres : un tube nommé à la place du fichier ne bloque pas
    // le démarrage, un lien vers /dev/zero ne remplit pas la mémoire.
    const LecteurFichiers::Ouverture fichier = LecteurFichiers::ouvrir(chemin);
    if (fichier.code != 0) {
        // ENOTDIR : un parent est un fichier, il n'y a donc pas de fichier à cet endroit.
        if (fichier.code == ENOENT || fichier.code == ENOTDIR)
            return std::nullopt;
        echec(fichier.code, chemin, u"lecture de « %1 »"_s);
    }
    if (fichier.taille > tailleMax)
        echec(EFBIG, chemin, u"lecture de « %1 »"_s);
    QByteArray octets;
    if (const int code = lireJusquAuBout(fichier.descripteur.fd(), octets, tailleMax))
        echec(code, chemin, u"lecture de « %1 »"_s);
    return octets;
}

void ecrireDonnees(const QString &chemin, const QJsonValue &valeur, const JSONEncoder &encodeur)
{
    creerDossiers(dossierDe(chemin));
    const QByteArray octets = encodeur.encoder(valeur);
    ecrireAtomique(chemin, octets);
}

} // namespace Fichiers

namespace LecteurFichiers {

Ouverture ouvrir(const QString &chemin)
{
    Ouverture ouverture;
    // O_NONBLOCK : un tube nommé à la place du fichier ne doit pas bloquer l'ouverture. Sans effet
    // sur la lecture d'un fichier ordinaire.
    ouverture.descripteur =
        Fichiers::Descripteur(::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (ouverture.descripteur.fd() < 0) {
        ouverture.code = errno;
        return ouverture;
    }
    struct stat etat;
    if (::fstat(ouverture.descripteur.fd(), &etat) != 0)
        ouverture.code = errno;
    else if (!S_ISREG(etat.st_mode))
        ouverture.code = S_ISDIR(etat.st_mode) ? EISDIR : EINVAL;
    else
        ouverture.taille = etat.st_size;
    if (ouverture.code != 0)
        ouverture.descripteur = Fichiers::Descripteur();
    return ouverture;
}

} // namespace LecteurFichiers
} // namespace corvane
