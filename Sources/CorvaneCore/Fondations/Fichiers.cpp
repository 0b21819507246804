#include "CorvaneCore/Fondations/Fichiers.h"

#include "CorvaneCore/Fenetres/ReglagesFenetres.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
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

// Un nom encore libre à côté de la destination, réservé par O_EXCL. Les droits par défaut
// (0666 moins le masque) sont ceux d'un fichier créé normalement.
int creerTemporaire(const QString &chemin, QString &temporaire, mode_t droits)
{
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QString base = dossierDe(chemin) + u"/."_s + nomDe(chemin) + u'.';
    for (int essai = 0; essai < 100; ++essai) {
        QString candidat = base;
        for (int i = 0; i < 6; ++i)
            candidat += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))]);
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
    // Des droits imposés le sont dès la création : le contenu n'est jamais lisible d'autres.
    const int fd = creerTemporaire(chemin_, temporaire_, droits ? static_cast<mode_t>(*droits) : 0666);
    enAttente_ = true;
    try {
        // Remplacer un fichier ne change pas ses droits.
        struct stat existant;
        if (droits) {
            if (::fchmod(fd, static_cast<mode_t>(*droits)) != 0)
                echec(errno, temporaire_, u"réglage des droits de « %1 »"_s);
        } else if (::stat(natif(chemin_).constData(), &existant) == 0 && S_ISREG(existant.st_mode) &&
                   ::fchmod(fd, existant.st_mode & 07777) != 0)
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
    if (::rename(natif(temporaire_).constData(), natif(chemin_).constData()) != 0) {
        const int code = errno;
        abandonner();
        echec(code, chemin_, u"remplacement de « %1 »"_s);
    }
    enAttente_ = false;
    synchroniserDossier(dossierDe(chemin_));
}

void EcritureAtomique::validerSansRemplacer()
{
    if (!enAttente_)
        throw std::logic_error("EcritureAtomique::validerSansRemplacer sans preparer");
    if (const int code = deplacerNatif(temporaire_, chemin_)) {
        abandonner();
        echec(code, chemin_, u"création de « %1 »"_s);
    }
    enAttente_ = false;
    synchroniserDossier(dossierDe(chemin_));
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

std::optional<QString> mettreDeCote(const QString &chemin, const QDateTime &maintenant, const QTimeZone &fuseau,
                                    std::optional<ErreurFichier> *echec)
{
    // Deux mises de côté dans la même seconde (ou une horloge retardée) tombent sur le même nom.
    return poserSousNomLibre(
        ReglagesFenetres::copieDeCote(chemin, maintenant, fuseau),
        [&](const QString &aCote) { deplacerSansRemplacer(chemin, aCote); }, echec);
}

void creerDossiers(const QString &chemin)
{
    std::error_code erreur;
    std::filesystem::create_directories(std::filesystem::path(natif(chemin).toStdString()), erreur);
    if (erreur)
        echec(erreur.value(), chemin, u"création du dossier « %1 »"_s);
}

std::optional<QByteArray> lireSiPresent(const QString &chemin)
{
    const Descripteur fichier(::open(natif(chemin).constData(), O_RDONLY | O_CLOEXEC));
    if (fichier.fd() < 0) {
        // ENOTDIR : un parent est un fichier, il n'y a donc pas de fichier à cet endroit.
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        echec(errno, chemin, u"lecture de « %1 »"_s);
    }
    QByteArray octets;
    if (const int code = lireJusquAuBout(fichier.fd(), octets, std::numeric_limits<qint64>::max()))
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
} // namespace corvane
