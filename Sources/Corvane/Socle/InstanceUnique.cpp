#include "Corvane/Socle/InstanceUnique.h"

#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/Fondations/Journal.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

constexpr int attenteConnexionMs = 1000;
constexpr int attenteReponseMs = 3000;
constexpr char accuse = '\x01';
constexpr QLatin1StringView schema = "pimlet"_L1;

// L'utilisateur à l'autre bout d'une prise locale, rien quand le noyau ne le dit pas.
std::optional<uid_t> utilisateurDistant(qintptr descripteur)
{
    ucred identite{};
    socklen_t taille = sizeof identite;
    if (descripteur < 0 ||
        getsockopt(static_cast<int>(descripteur), SOL_SOCKET, SO_PEERCRED, &identite, &taille) != 0 ||
        taille != sizeof identite)
        return std::nullopt;
    return identite.uid;
}

bool estDeNous(qintptr descripteur)
{
    return utilisateurDistant(descripteur) == getuid();
}

bool estLien(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(schema, Qt::CaseInsensitive) == 0;
}

} // namespace

InstanceUnique::InstanceUnique(QString dossier, plateforme::Planificateur &planificateur, QObject *parent)
    : QObject(parent)
    , dossier_(std::move(dossier))
    , chemin_(dossier_ + u"/pimlet.prise"_s)
    , planificateur_(planificateur)
{}

InstanceUnique::~InstanceUnique()
{
    planificateur_.annuler(pause_);
    while (!connexions_.empty())
        fermer(connexions_.front().get());
    fermerEcoute();
    if (verrou_ >= 0)
        ::close(verrou_);
}

QString InstanceUnique::cheminVerrou(const QString &dossierDonnees)
{
    return dossierDonnees + u"/pimlet.instance"_s;
}

bool InstanceUnique::dossierPrive(const QString &chemin, bool creer)
{
    const QByteArray natif = QFile::encodeName(chemin);
    if (natif.isEmpty())
        return false;
    if (creer && ::mkdir(natif.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat infos
    {};
    if (::lstat(natif.constData(), &infos) != 0)
        return false;
    return S_ISDIR(infos.st_mode) && infos.st_uid == getuid() && (infos.st_mode & 077) == 0;
}

QString InstanceUnique::dossierParDefaut()
{
    const QString execution = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!execution.isEmpty() && QDir::isAbsolutePath(execution) && dossierPrive(execution, false))
        return execution;
    return QDir::tempPath() + u"/pimlet-"_s + QString::number(getuid());
}

QStringList InstanceUnique::liensDesArguments(const QStringList &arguments)
{
    QStringList liens;
    qsizetype taille = 0;
    for (QString argument : arguments.mid(1)) {
        if (!argument.startsWith(schema + u':', Qt::CaseInsensitive))
            continue;
        // Un lien qui ne se lit pas passe quand même, réduit au schéma : le programme lancé dira qu'il n'est pas
        // valide.
        if (!estLien(QUrl(argument, QUrl::StrictMode)))
            argument = schema + u':';
        taille += argument.toUtf8().size() + 1;
        if (liens.size() == liensMax || taille > tailleMax)
            break;
        liens.append(argument);
    }
    return liens;
}

QByteArray InstanceUnique::message(const QStringList &liens)
{
    const QByteArray charge = liens.join(u'\n').toUtf8();
    QByteArray octets(4, Qt::Uninitialized);
    qToBigEndian(static_cast<quint32>(charge.size()), octets.data());
    return octets + charge;
}

std::optional<QList<QUrl>> InstanceUnique::lireLiens(QByteArrayView charge)
{
    if (charge.size() > tailleMax)
        return std::nullopt;
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texte = decodeur.decode(charge);
    if (decodeur.hasError())
        return std::nullopt;
    QList<QUrl> liens;
    if (texte.isEmpty())
        return liens;
    const QStringList lignes = texte.split(u'\n');
    if (lignes.size() > liensMax)
        return std::nullopt;
    for (const QString &ligne : lignes) {
        const QUrl url(ligne, QUrl::StrictMode);
        if (!estLien(url))
            return std::nullopt;
        liens.append(url);
    }
    return liens;
}

InstanceUnique::LectureMessage InstanceUnique::lireMessage(QByteArrayView recu)
{
    using Etat = LectureMessage::Etat;
    if (recu.size() < 4)
        return {};
    const quint32 longueur = qFromBigEndian<quint32>(recu.data());
    if (longueur > tailleMax)
        return {Etat::refuse, "trop long", {}};
    if (recu.size() < 4 + static_cast<qsizetype>(longueur))
        return {};
    if (recu.size() > 4 + static_cast<qsizetype>(longueur))
        return {Etat::refuse, "octets en trop", {}};
    std::optional<QList<QUrl>> liens = lireLiens(recu.sliced(4));
    if (!liens)
        return {Etat::refuse, "liens illisibles", {}};
    return {Etat::complet, nullptr, std::move(*liens)};
}

InstanceUnique::Issue InstanceUnique::demarrer(const QStringList &arguments, const QString &dossierDonnees)
{
    if (!dossierPrive(dossier_, true)) {
        qCWarning(Journal::general(), "dossier de la prise peu sûr, pas d'instance unique : %s",
                  qUtf8Printable(dossier_));
        switch (verrouillerDonnees(dossierDonnees)) {
        case Verrou::pris:
            return Issue::seule;
        case Verrou::tenu:
            return Issue::injoignable;
        case Verrou::impossible:
            return Issue::sansVerrou;
        }
    }
    // Deux lancements simultanés ne prennent pas la prise chacun de leur côté.
    QLockFile verrou(dossier_ + u"/pimlet.verrou"_s);
    if (!verrou.tryLock(attenteReponseMs))
        qCWarning(Journal::general(), "verrou de la prise non pris, on continue");

    switch (transmettre(liensDesArguments(arguments))) {
    case Envoi::recu:
        return Issue::transmise;
    case Envoi::sansReponse:
        return Issue::injoignable;
    case Envoi::personne:
        break;
    }
    // Personne à la prise, mais un programme qui tourne encore sur les données : on ne la lui prend pas.
    switch (verrouillerDonnees(dossierDonnees)) {
    case Verrou::pris:
        break;
    case Verrou::tenu:
        return Issue::injoignable;
    case Verrou::impossible:
        return Issue::sansVerrou;
    }
    return ecouter() ? Issue::principale : Issue::seule;
}

InstanceUnique::Verrou InstanceUnique::verrouillerDonnees(const QString &dossierDonnees)
{
    if (dossierDonnees.isEmpty() || verrou_ >= 0)
        return Verrou::pris;
    // Un verrou qui ne se prend pas ne laisse pas démarrer : deux programmes écriraient les mêmes données.
    try {
        Fichiers::creerDossiers(dossierDonnees);
    } catch (const ErreurFichier &erreur) {
        qCInfo(Journal::general(), "dossier des données non créé : %s", erreur.what());
        return Verrou::impossible;
    }
    const QByteArray chemin = QFile::encodeName(cheminVerrou(dossierDonnees));
    // Ni lien suivi, ni tube qui bloquerait l'ouverture.
    const int fichier = ::open(chemin.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fichier < 0) {
        qCInfo(Journal::general(), "verrou des données non ouvert : %s", std::strerror(errno));
        return Verrou::impossible;
    }
    struct stat infos
    {};
    if (::fstat(fichier, &infos) != 0 || !S_ISREG(infos.st_mode) || infos.st_uid != getuid()) {
        qCInfo(Journal::general(), "verrou des données sur un fichier qui n'est pas un fichier ordinaire à nous");
        ::close(fichier);
        return Verrou::impossible;
    }
    // Le noyau le rend à la mort du programme, quelle qu'elle soit.
    if (::flock(fichier, LOCK_EX | LOCK_NB) != 0) {
        const int erreur = errno;
        ::close(fichier);
        if (erreur == EWOULDBLOCK) {
            qCWarning(Journal::general(), "les données sont tenues par un autre programme qui ne répond pas");
            return Verrou::tenu;
        }
        qCInfo(Journal::general(), "verrou des données non pris : %s", std::strerror(erreur));
        return Verrou::impossible;
    }
    verrou_ = fichier;
    return Verrou::pris;
}

InstanceUnique::Envoi InstanceUnique::transmettre(const QStringList &liens) const
{
    QLocalSocket prise;
    prise.connectToServer(chemin_);
    if (!prise.waitForConnected(attenteConnexionMs)) {
        const auto erreur = prise.error();
        return erreur == QLocalSocket::ServerNotFoundError || erreur == QLocalSocket::ConnectionRefusedError
                   ? Envoi::personne
                   : Envoi::sansReponse;
    }
    // Dans un dossier à nous seuls, personne d'autre ne peut écouter ; vérifié quand même avant d'envoyer.
    if (!estDeNous(prise.socketDescriptor()))
        return Envoi::sansReponse;
    prise.write(message(liens));
    if (!prise.waitForBytesWritten(attenteReponseMs))
        return Envoi::sansReponse;
    while (prise.bytesAvailable() < 1) {
        if (!prise.waitForReadyRead(attenteReponseMs))
            return Envoi::sansReponse;
    }
    char reponse = 0;
    return prise.getChar(&reponse) && reponse == accuse ? Envoi::recu : Envoi::sansReponse;
}

bool InstanceUnique::ecouter()
{
    // La prise d'un programme mort : personne n'y répond, on la remplace.
    const QByteArray chemin = QFile::encodeName(chemin_);
    ::unlink(chemin.constData());
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(chemin.size()) >= sizeof adresse.sun_path) {
        qCWarning(Journal::general(), "prise locale non ouverte : chemin trop long");
        return false;
    }
    std::memcpy(adresse.sun_path, chemin.constData(), static_cast<std::size_t>(chemin.size()));
    const int prise = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (prise < 0 || ::bind(prise, reinterpret_cast<const sockaddr *>(&adresse), sizeof adresse) != 0) {
        // Le chemin n'est pas à nous : rien à retirer.
        qCWarning(Journal::general(), "prise locale non ouverte : %s", std::strerror(errno));
        if (prise >= 0)
            ::close(prise);
        return false;
    }
    ecoute_ = prise;
    if (::chmod(chemin.constData(), 0600) != 0 || ::listen(ecoute_, SOMAXCONN) != 0) {
        qCWarning(Journal::general(), "prise locale non ouverte : %s", std::strerror(errno));
        fermerEcoute();
        return false;
    }
    avis_ = std::make_unique<QSocketNotifier>(ecoute_, QSocketNotifier::Read);
    connect(avis_.get(), &QSocketNotifier::activated, this, &InstanceUnique::accepter);
    return true;
}

void InstanceUnique::fermerEcoute()
{
    avis_.reset();
    if (ecoute_ < 0)
        return;
    ::close(ecoute_);
    ecoute_ = -1;
    ::unlink(QFile::encodeName(chemin_).constData());
}

// Une connexion d'un autre lancement et ce qu'il a dit jusque-là.
struct InstanceUnique::Connexion
{
    int descripteur = -1;
    std::unique_ptr<QSocketNotifier> avis;
    QByteArray recu;
    plateforme::Planificateur::IdMinuterie minuterie = 0;
};

// Qt fermerait sa prise d'écoute au premier accueil raté : nous gardons la nôtre, quoi qu'il arrive. Un flot ne
// retient pas la boucle : au-delà d'un tour d'accueils, la suite attend le tour suivant.
void InstanceUnique::accepter()
{
    for (int accueils = 0; accueils < accueilsParTour; ++accueils) {
        const int entrant = ::accept4(ecoute_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (entrant >= 0) {
            accueillir(entrant);
            continue;
        }
        const int erreur = errno;
        if (erreur == EINTR || erreur == ECONNABORTED)
            continue;
        if (erreur == EAGAIN || erreur == EWOULDBLOCK)
            return;
        if (!echecSignale_) {
            echecSignale_ = true;
            qCWarning(Journal::general(),
                      "connexion d'un autre lancement non accueillie, la prise écoute toujours : %s",
                      std::strerror(erreur));
        }
        // Plus de descripteur libre : une connexion laisse sa place.
        if ((erreur == EMFILE || erreur == ENFILE) && !connexions_.empty()) {
            libererUnePlace();
            continue;
        }
        // Rien à couper : l'écoute reprend un peu plus tard, sans tourner à vide sur la connexion en attente.
        avis_->setEnabled(false);
        pause_ = planificateur_.apres(pauseEcoute, [this] {
            pause_ = 0;
            if (avis_)
                avis_->setEnabled(true);
        });
        return;
    }
}

void InstanceUnique::accueillir(int descripteur)
{
    if (!estDeNous(descripteur)) {
        qCWarning(Journal::general(), "connexion d'un autre utilisateur refusée");
        ::close(descripteur);
        return;
    }
    auto nouvelle = std::make_unique<Connexion>();
    Connexion *connexion = nouvelle.get();
    connexion->descripteur = descripteur;
    connexion->avis = std::make_unique<QSocketNotifier>(descripteur, QSocketNotifier::Read);
    connect(connexion->avis.get(), &QSocketNotifier::activated, this, [this, connexion] { lire(connexion); });
    connexion->minuterie = planificateur_.apres(delaiLecture, [this, connexion] {
        connexion->minuterie = 0;
        fermer(connexion);
    });
    connexions_.push_back(std::move(nouvelle));
    // Ce qui est déjà arrivé se lit tout de suite : un lancement a souvent écrit avant d'être accueilli.
    if (!lire(connexion))
        return;
    // Un flot de connexions n'en garde ouvertes qu'un nombre borné.
    while (static_cast<qsizetype>(connexions_.size()) > connexionsMax)
        libererUnePlace();
}

// Avant de couper, ce qui attend sur chaque connexion se lit : un lancement dont le message est arrivé est servi
// et libère sa place. Sinon, la plus ancienne qui n'a encore rien dit est coupée, et une qui a commencé à parler ne
// l'est qu'à défaut.
void InstanceUnique::libererUnePlace()
{
    const std::size_t avant = connexions_.size();
    std::vector<Connexion *> ouvertes;
    for (const auto &connexion : connexions_)
        ouvertes.push_back(connexion.get());
    for (Connexion *connexion : ouvertes)
        lire(connexion);
    if (connexions_.size() < avant || connexions_.empty())
        return;
    const auto muette = std::find_if(connexions_.cbegin(), connexions_.cend(),
                                     [](const auto &connexion) { return connexion->recu.isEmpty(); });
    fermer(muette != connexions_.cend() ? muette->get() : connexions_.front().get());
}

bool InstanceUnique::lire(Connexion *connexion)
{
    bool fin = false;
    // Un octet de plus que le plus long message : assez pour le refuser.
    const qsizetype plafond = 4 + tailleMax + 1;
    while (connexion->recu.size() < plafond) {
        char tampon[16 * 1024];
        const auto voulus =
            static_cast<std::size_t>(std::min<qsizetype>(sizeof tampon, plafond - connexion->recu.size()));
        const ssize_t lus = ::recv(connexion->descripteur, tampon, voulus, MSG_DONTWAIT);
        if (lus > 0) {
            connexion->recu.append(tampon, lus);
            continue;
        }
        if (lus < 0 && errno == EINTR)
            continue;
        // Fin du flux ou connexion rompue ; sinon, rien de plus pour l'instant.
        fin = lus == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    const LectureMessage lu = lireMessage(connexion->recu);
    switch (lu.etat) {
    case LectureMessage::Etat::incomplet:
        if (!fin)
            return true;
        // Parti sans finir : rien à dire.
        fermer(connexion);
        return false;
    case LectureMessage::Etat::refuse:
        qCWarning(Journal::general(), "message d'un autre lancement refusé : %s", lu.raison);
        fermer(connexion);
        return false;
    case LectureMessage::Etat::complet:
        break;
    }
    // Un octet sur une prise neuve tient toujours dans son tampon.
    if (::send(connexion->descripteur, &accuse, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1)
        qCInfo(Journal::general(), "accusé de réception non envoyé : %s", std::strerror(errno));
    fermer(connexion);
    qCInfo(Journal::general(), "relancé avec %d lien(s)", static_cast<int>(lu.liens.size()));
    // Au tour suivant de la boucle : ce qui suit la relance ne reprend pas l'accueil en cours.
    QMetaObject::invokeMethod(
        this, [this, liens = lu.liens] { Q_EMIT relance(liens); }, Qt::QueuedConnection);
    return false;
}

void InstanceUnique::fermer(Connexion *connexion)
{
    const auto trouvee = std::find_if(connexions_.begin(), connexions_.end(),
                                      [connexion](const auto &une) { return une.get() == connexion; });
    if (trouvee == connexions_.end())
        return;
    std::unique_ptr<Connexion> fermee = std::move(*trouvee);
    connexions_.erase(trouvee);
    planificateur_.annuler(std::exchange(fermee->minuterie, 0));
    // L'avis peut être celui qui nous appelle : il part au tour suivant.
    fermee->avis->setEnabled(false);
    fermee->avis.release()->deleteLater();
    ::close(fermee->descripteur);
}

} // namespace corvane
