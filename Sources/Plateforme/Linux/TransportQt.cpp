#include "Plateforme/Linux/TransportQt.h"

#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/Linux/LecteurReponseHttp.h"
#include "Plateforme/Linux/PlanificateurQt.h"

#include <QCoroFuture>
#include <QPromise>
#include <QScopeGuard>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

// Détruite par la boucle : jamais au milieu d'un de ses propres signaux.
struct DetruireAuRetour
{
    void operator()(QTcpSocket *prise) const
    {
        prise->abort();
        prise->deleteLater();
    }
};

ErreurHttp::Code codePour(QAbstractSocket::SocketError erreur)
{
    switch (erreur) {
    case QAbstractSocket::ConnectionRefusedError:
        return ErreurHttp::Code::connexionRefusee;
    case QAbstractSocket::HostNotFoundError:
        return ErreurHttp::Code::hoteIntrouvable;
    case QAbstractSocket::SocketTimeoutError:
        return ErreurHttp::Code::delaiDepasse;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return ErreurHttp::Code::securite;
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::TemporaryError:
        return ErreurHttp::Code::connexionPerdue;
    default:
        return ErreurHttp::Code::autre;
    }
}

// Les en-têtes qui cadrent la requête sont les nôtres : ceux de l'appelant ne les doublent pas.
bool estEnteteDeCadrage(QByteArrayView nom)
{
    for (const QByteArrayView cadrage : {"Host", "Content-Length", "Transfer-Encoding", "Connection"}) {
        if (nom.compare(cadrage, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// La requête telle qu'elle part ; `refus` a déjà écarté méthodes et en-têtes qui la couperaient.
QByteArray requeteBrute(const RequeteHttp &requete)
{
    const QUrl &adresse = requete.adresse;
    QByteArray cible = adresse.path(QUrl::FullyEncoded).toLatin1();
    if (cible.isEmpty())
        cible = "/";
    if (adresse.hasQuery())
        cible += '?' + adresse.query(QUrl::FullyEncoded).toLatin1();
    QByteArray texte = requete.methode + ' ' + cible + " HTTP/1.1\r\nHost: " +
                       adresse.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() + "\r\n";
    bool agent = false;
    for (const auto &[nom, valeur] : requete.entetes) {
        if (estEnteteDeCadrage(nom))
            continue;
        agent = agent || nom.compare("User-Agent", Qt::CaseInsensitive) == 0;
        texte += nom + ": " + valeur + "\r\n";
    }
    // Ce que les serveurs recevaient déjà de Qt.
    if (!agent)
        texte += "User-Agent: Mozilla/5.0\r\n";
    if (!requete.corps.isEmpty() || (requete.methode != "GET" && requete.methode != "HEAD"))
        texte += "Content-Length: " + QByteArray::number(requete.corps.size()) + "\r\n";
    texte += "Connection: close\r\n\r\n" + requete.corps;
    return texte;
}

// Pour les journaux : jamais la requête ni l'identité, qui peuvent porter un secret.
QString adresseJournal(const QUrl &adresse)
{
    return adresse.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

int millisecondes(Duree duree)
{
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(duree).count();
    return static_cast<int>(std::clamp<qint64>(ms, 1, std::numeric_limits<int>::max()));
}

} // namespace

TransportQt::TransportQt()
    : propre_(std::make_unique<PlanificateurQt>())
    , echeances_(*propre_)
{}

TransportQt::TransportQt(Planificateur &echeances)
    : echeances_(echeances)
{}

TransportQt::~TransportQt() = default;

QCoro::Task<ReponseHttp> TransportQt::envoyer(RequeteHttp requete, Annulation annulation)
{
    return echanger(std::move(requete), nullptr, {}, std::move(annulation));
}

QCoro::Task<ReponseHttp> TransportQt::telecharger(RequeteHttp requete, QIODevice &destination, Progression progression,
                                                  Annulation annulation)
{
    return echanger(std::move(requete), &destination, std::move(progression), std::move(annulation));
}

QCoro::Task<ReponseHttp> TransportQt::echanger(RequeteHttp requete, QIODevice *destination, Progression progression,
                                               Annulation annulation)
{
    if (annulation.estAnnulee())
        throw TacheAnnulee();
    if (const auto code = refus(requete))
        throw ErreurHttp(*code);

    const bool chiffree = requete.adresse.scheme() == u"https";
    std::unique_ptr<QTcpSocket, DetruireAuRetour> prise(chiffree ? new QSslSocket : new QTcpSocket);
    // La prise cesse de lire le réseau quand elle tient ceci sans qu'on l'ait lu : un serveur trop rapide attend.
    prise->setReadBufferSize(tailleLecture);
    // Tenue quand l'appel a son issue ; la tâche reprend alors par la boucle, hors des signaux de la prise.
    QPromise<void> fin;
    fin.start();

    LecteurReponseHttp lecteur(requete.methode == "HEAD");
    bool fini = false;
    bool annule = false;
    std::optional<ErreurHttp::Code> echec;
    QByteArray corps;
    qint64 recus = 0;
    qint64 annonces = -1;
    const auto terminer = [&](std::optional<ErreurHttp::Code> code) {
        if (fini)
            return;
        fini = true;
        echec = code;
        fin.finish();
    };
    QTimer inactivite;
    inactivite.setSingleShot(true);
    inactivite.setInterval(millisecondes(requete.delai));
    // Chaque morceau lu est compté, écrit ou gardé avant que la prise ne lise plus loin.
    const auto lire = [&] {
        while (!fini && prise->bytesAvailable() > 0) {
            const QByteArray octets = prise->read(tailleLecture);
            inactivite.start();
            const bool teteDejaLue = lecteur.teteLue();
            QByteArray morceau;
            const LecteurReponseHttp::Etat etat = lecteur.lire(octets, morceau);
            if (lecteur.teteLue() && !teteDejaLue) {
                annonces = lecteur.longueurAnnoncee().value_or(-1);
                if (annonces > requete.tailleMax)
                    return terminer(ErreurHttp::Code::reponseTropGrande);
                if (annonces > 0 && !destination)
                    corps.reserve(annonces);
            }
            if (!morceau.isEmpty()) {
                recus += morceau.size();
                if (recus > requete.tailleMax)
                    return terminer(ErreurHttp::Code::reponseTropGrande);
                if (!destination) {
                    // La place double à chaque fois, sans jamais dépasser la borne : pas de bloc deux fois trop
                    // grand pour le dernier morceau permis.
                    if (recus > corps.capacity())
                        corps.reserve(std::min(requete.tailleMax, std::max(recus, 2 * corps.capacity())));
                    corps += morceau;
                } else if (destination->write(morceau) != morceau.size()) {
                    return terminer(ErreurHttp::Code::autre);
                }
                if (progression)
                    progression(recus, annonces);
            }
            // Un autre service au bout de la connexion est un échec du réseau, qui passera ; du HTTP mal formé
            // est une réponse illisible.
            if (etat == LecteurReponseHttp::Etat::invalide)
                return terminer(lecteur.pasHttp() ? ErreurHttp::Code::connexionPerdue
                                                  : ErreurHttp::Code::reponseInvalide);
            if (etat == LecteurReponseHttp::Etat::finie)
                return terminer(std::nullopt);
        }
    };
    // Une fermeture avant la fin annoncée est une réponse coupée, aussitôt.
    const auto fermee = [&] {
        lire();
        if (fini)
            return;
        switch (lecteur.fermer()) {
        case LecteurReponseHttp::Etat::finie:
            return terminer(std::nullopt);
        case LecteurReponseHttp::Etat::invalide:
            return terminer(ErreurHttp::Code::reponseInvalide);
        default:
            return terminer(ErreurHttp::Code::connexionPerdue);
        }
    };
    const QByteArray envoi = requeteBrute(requete);
    const auto ecrire = [&] {
        inactivite.start();
        prise->write(envoi);
    };

    // Les connexions meurent avec ce gardien, à la fin de l'appel.
    const QObject gardien;
    QObject::connect(&inactivite, &QTimer::timeout, &gardien, [&] { terminer(ErreurHttp::Code::delaiDepasse); });
    QObject::connect(prise.get(), &QIODevice::readyRead, &gardien, lire);
    QObject::connect(prise.get(), &QIODevice::bytesWritten, &gardien, [&] { inactivite.start(); });
    QObject::connect(prise.get(), &QAbstractSocket::disconnected, &gardien, fermee);
    QObject::connect(prise.get(), &QAbstractSocket::errorOccurred, &gardien, [&](QAbstractSocket::SocketError erreur) {
        if (erreur == QAbstractSocket::RemoteHostClosedError)
            fermee();
        else
            terminer(codePour(erreur));
    });
    if (chiffree) {
        auto *tls = static_cast<QSslSocket *>(prise.get());
        // Rien ne part avant que le serveur ait prouvé qui il est.
        QObject::connect(tls, &QSslSocket::encrypted, &gardien, ecrire);
        QObject::connect(tls, &QSslSocket::sslErrors, &gardien, [&] { terminer(ErreurHttp::Code::securite); });
    } else {
        QObject::connect(prise.get(), &QAbstractSocket::connected, &gardien, ecrire);
    }
    // Le délai d'inactivité repart à chaque octet échangé : la durée totale se borne à part.
    const Planificateur::IdMinuterie echeance =
        requete.delaiTotal ? echeances_.apres(*requete.delaiTotal, [&] { terminer(ErreurHttp::Code::delaiDepasse); })
                           : Planificateur::IdMinuterie{0};
    const auto retraitEcheance = qScopeGuard([&] {
        if (echeance)
            echeances_.annuler(echeance);
    });
    const auto rappel = annulation.surAnnulation([&] {
        annule = true;
        terminer(std::nullopt);
    });
    const auto retrait = qScopeGuard([&] { annulation.retirerRappel(rappel); });

    const QString hote = requete.adresse.host(QUrl::FullyEncoded);
    const quint16 port = quint16(requete.adresse.port(chiffree ? 443 : 80));
    inactivite.start();
    if (chiffree)
        static_cast<QSslSocket *>(prise.get())->connectToHostEncrypted(hote, port);
    else
        prise->connectToHost(hote, port);

    co_await fin.future();

    if (annule)
        throw TacheAnnulee();
    if (echec) {
        // L'appelant dit l'échec à sa façon (la barre, la page du compte, les mises à jour) : ici, le détail, au
        // journal d'info seulement.
        qCInfo(corvane::Journal::general, "Appel HTTP %s %s en échec : %s", requete.methode.constData(),
               qUtf8Printable(adresseJournal(requete.adresse)), ErreurHttp::nom(*echec));
        throw ErreurHttp(*echec);
    }
    co_return ReponseHttp{lecteur.statut(), lecteur.entetes(), std::move(corps)};
}

} // namespace plateforme
