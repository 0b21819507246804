#include "Corvane/Socle/InstanceUnique.h"

#include "CorvaneCore/Fondations/Journal.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QSharedPointer>
#include <QStringDecoder>
#include <QtEndian>

#include <cerrno>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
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
{
    connect(&serveur_, &QLocalServer::newConnection, this, &InstanceUnique::accueillir);
}

InstanceUnique::~InstanceUnique() = default;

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

InstanceUnique::Issue InstanceUnique::demarrer(const QStringList &arguments)
{
    if (!dossierPrive(dossier_, true)) {
        qCWarning(Journal::general(), "dossier de la prise peu sûr, pas d'instance unique : %s",
                  qUtf8Printable(dossier_));
        return Issue::seule;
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
    return ecouter() ? Issue::principale : Issue::seule;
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
    QLocalServer::removeServer(chemin_);
    serveur_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!serveur_.listen(chemin_)) {
        qCWarning(Journal::general(), "prise locale non ouverte : %s", qUtf8Printable(serveur_.errorString()));
        return false;
    }
    QFile::setPermissions(chemin_, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

void InstanceUnique::accueillir()
{
    while (QLocalSocket *entrant = serveur_.nextPendingConnection()) {
        if (!estDeNous(entrant->socketDescriptor())) {
            qCWarning(Journal::general(), "connexion d'un autre utilisateur refusée");
            entrant->abort();
            entrant->deleteLater();
            continue;
        }
        QPointer<QLocalSocket> prise(entrant);
        auto recu = QSharedPointer<QByteArray>::create();
        const auto minuterie = planificateur_.apres(delaiLecture, [prise] {
            if (prise) {
                prise->abort();
                prise->deleteLater();
            }
        });
        connect(entrant, &QLocalSocket::disconnected, entrant, &QObject::deleteLater);
        connect(entrant, &QObject::destroyed, this, [this, minuterie] { planificateur_.annuler(minuterie); });
        const auto lire = [this, prise, recu] {
            if (!prise)
                return;
            *recu += prise->read(4 + tailleMax + 1 - recu->size());
            const LectureMessage lu = lireMessage(*recu);
            if (lu.etat == LectureMessage::Etat::incomplet)
                return;
            if (lu.etat == LectureMessage::Etat::refuse) {
                qCWarning(Journal::general(), "message d'un autre lancement refusé : %s", lu.raison);
                prise->abort();
                prise->deleteLater();
                return;
            }
            prise->write(&accuse, 1);
            prise->flush();
            prise->disconnectFromServer();
            qCInfo(Journal::general(), "relancé avec %d lien(s)", static_cast<int>(lu.liens.size()));
            relance(lu.liens);
        };
        connect(entrant, &QLocalSocket::readyRead, this, lire);
        // Ce qui est arrivé avant qu'on l'écoute ne s'annoncera plus.
        if (entrant->bytesAvailable() > 0)
            lire();
    }
}

} // namespace corvane
