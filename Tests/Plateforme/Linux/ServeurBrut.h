#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <optional>

// Un serveur TCP sur 127.0.0.1 qui joue les réponses HTTP qu'un serveur poli n'écrit pas : des octets tels quels
// puis la fermeture (une réponse coupée), ou un corps sans fin débité aussi vite que le client le lit.
class ServeurBrut
{
public:
    // Un corps de `taille` octets, en morceaux de 64 Kio ou brut, derrière `tete` (ligne de statut et en-têtes).
    struct Flot
    {
        QByteArray tete;
        qint64 taille = 0;
        bool morceaux = true;
    };

    ServeurBrut()
    {
        serveur_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&serveur_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *prise = serveur_.nextPendingConnection()) {
                QObject::connect(prise, &QTcpSocket::disconnected, prise, &QObject::deleteLater);
                QObject::connect(prise, &QTcpSocket::readyRead, prise, [this, prise] { lire(prise); });
            }
        });
    }

    QUrl adresse(const QString &chemin = QStringLiteral("/")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serveur_.serverPort()).arg(chemin));
    }

    // Écrite d'un coup à chaque requête, puis la connexion est fermée.
    QByteArray reponse;
    // À la place de `reponse`, sauf pour une requête dont la cible porte « ?repos ».
    std::optional<Flot> flot;
    // Les octets du corps confiés au réseau, toutes connexions confondues.
    qint64 envoyes = 0;

private:
    static constexpr qint64 morceau = 64 * 1024;

    void lire(QTcpSocket *prise)
    {
        QByteArray recu = prise->property("recu").toByteArray() + prise->readAll();
        prise->setProperty("recu", recu);
        // Les requêtes des essais n'ont pas de corps : la tête lue, on répond.
        if (!recu.contains("\r\n\r\n") || prise->property("repondu").toBool())
            return;
        prise->setProperty("repondu", true);
        if (!flot || recu.left(recu.indexOf("\r\n")).contains("?repos")) {
            prise->write(reponse);
            prise->disconnectFromHost();
            return;
        }
        prise->write(flot->tete);
        QObject::connect(prise, &QTcpSocket::bytesWritten, prise, [this, prise] { debiter(prise); });
        debiter(prise);
    }

    // Garde un peu d'avance sur le client, jamais tout le corps en mémoire.
    void debiter(QTcpSocket *prise)
    {
        qint64 fait = prise->property("fait").toLongLong();
        while (prise->bytesToWrite() < 16 * morceau && fait < flot->taille) {
            const qint64 taille = std::min(morceau, flot->taille - fait);
            const QByteArray donnees(taille, 'x');
            prise->write(flot->morceaux ? QByteArray::number(taille, 16) + "\r\n" + donnees + "\r\n" : donnees);
            fait += taille;
            envoyes += taille;
        }
        prise->setProperty("fait", fait);
        if (fait == flot->taille && prise->state() == QAbstractSocket::ConnectedState &&
            !prise->property("clos").toBool()) {
            prise->setProperty("clos", true);
            if (flot->morceaux)
                prise->write("0\r\n\r\n");
            prise->disconnectFromHost();
        }
    }

    QTcpServer serveur_;
};
