#pragma once

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

// Un serveur HTTP sur 127.0.0.1, port libre : il note chaque requête reçue et écrit la réponse que son script
// choisit, octet pour octet, pour jouer aussi les serveurs qui dérapent.
class ServeurBoucle : public QAbstractHttpServer
{
public:
    struct Recue
    {
        QByteArray methode;
        QString chemin;
        QList<QPair<QByteArray, QByteArray>> entetes;
        QByteArray corps;
        // La requête de l'adresse, encodée comme elle est arrivée ; vide sans requête.
        QString requete;

        QByteArray entete(QByteArrayView nom) const
        {
            for (const auto &[cle, valeur] : entetes) {
                if (nom.compare(cle, Qt::CaseInsensitive) == 0)
                    return valeur;
            }
            return {};
        }
    };

    struct Reponse
    {
        Reponse(int statut = 200, QByteArray corps = {}, QList<QPair<QByteArray, QByteArray>> entetes = {})
            : statut(statut)
            , corps(std::move(corps))
            , entetes(std::move(entetes))
        {}

        int statut = 200;
        QByteArray corps;
        QList<QPair<QByteArray, QByteArray>> entetes;
        // Sans longueur annoncée : le corps finit à la fermeture.
        bool sansLongueur = false;
        // Ne répond jamais (la connexion reste ouverte).
        bool jamais = false;
        // Des octets qui ne sont pas du HTTP.
        std::optional<QByteArray> brut;
        // Un serveur lent : la réponse part après ce temps, la boucle d'événements tournant entre-temps.
        std::chrono::milliseconds apres{0};
        // Un serveur au compte-gouttes : les en-têtes, puis un octet du corps à chaque intervalle, jusqu'au
        // bout du corps ; avec `sansFin`, un corps annoncé d'un million d'octets qui ne finit jamais.
        std::chrono::milliseconds goutte{0};
        bool sansFin = false;
    };

    using Script = std::function<Reponse(const Recue &)>;

    explicit ServeurBoucle(Script script = {})
        : script(std::move(script))
    {
        port_ = listen(QHostAddress::LocalHost, 0);
    }

    // En TLS avec ce certificat ; la configuration doit précéder l'écoute.
    ServeurBoucle(Script script, const QSslCertificate &certificat, const QSslKey &cle)
        : script(std::move(script))
    {
        sslSetup(certificat, cle);
        port_ = listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return port_; }
    QUrl adresse(const QString &chemin = QStringLiteral("/")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(chemin));
    }

    Script script;
    QList<Recue> recues;

protected:
    bool handleRequest(const QHttpServerRequest &requete, QTcpSocket *socket) override
    {
        const Recue recue{nomMethode(requete.method()), requete.url().path(), requete.headers(), requete.body(),
                          requete.url().query(QUrl::FullyEncoded)};
        recues.append(recue);
        const Reponse reponse = script ? script(recue) : Reponse{};
        if (reponse.jamais) {
            enSuspens_.append(socket);
            return true;
        }
        if (reponse.apres.count() > 0) {
            Reponse differee = reponse;
            differee.apres = {};
            QTimer::singleShot(reponse.apres, this, [this, differee, socket = QPointer<QTcpSocket>(socket)] {
                if (socket)
                    ecrire(differee, socket);
            });
            return true;
        }
        if (reponse.goutte.count() > 0) {
            goutteAGoutte(reponse, socket);
            return true;
        }
        ecrire(reponse, socket);
        return true;
    }

public:
    // Les octets du corps partis goutte à goutte, toutes requêtes confondues.
    qint64 gouttes = 0;

protected:
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    void ecrire(const Reponse &reponse, QTcpSocket *socket)
    {
        if (reponse.brut) {
            socket->write(*reponse.brut);
            socket->disconnectFromHost();
            return;
        }
        QByteArray texte = "HTTP/1.1 " + QByteArray::number(reponse.statut) + " Statut\r\n";
        for (const auto &[nom, valeur] : reponse.entetes)
            texte += nom + ": " + valeur + "\r\n";
        if (!reponse.sansLongueur)
            texte += "Content-Length: " + QByteArray::number(reponse.corps.size()) + "\r\n";
        texte += "Connection: close\r\n\r\n" + reponse.corps;
        socket->write(texte);
        socket->disconnectFromHost();
    }

    void goutteAGoutte(const Reponse &reponse, QTcpSocket *socket)
    {
        const qint64 annonce = reponse.sansFin ? 1000 * 1000 : reponse.corps.size();
        socket->write("HTTP/1.1 " + QByteArray::number(reponse.statut) +
                      " Statut\r\nContent-Length: " + QByteArray::number(annonce) + "\r\nConnection: close\r\n\r\n");
        // La minuterie meurt avec la connexion.
        auto *minuterie = new QTimer(socket);
        QObject::connect(
            minuterie, &QTimer::timeout, socket,
            [this, socket, corps = reponse.corps, sansFin = reponse.sansFin, envoyes = qsizetype(0)]() mutable {
                if (!sansFin && envoyes >= corps.size()) {
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(sansFin ? QByteArray("x") : corps.sliced(envoyes, 1));
                ++envoyes;
                ++gouttes;
            });
        minuterie->start(reponse.goutte);
    }

    static QByteArray nomMethode(QHttpServerRequest::Method methode)
    {
        switch (methode) {
        case QHttpServerRequest::Method::Get:
            return "GET";
        case QHttpServerRequest::Method::Post:
            return "POST";
        case QHttpServerRequest::Method::Put:
            return "PUT";
        case QHttpServerRequest::Method::Delete:
            return "DELETE";
        default:
            return "AUTRE";
        }
    }

    quint16 port_ = 0;
    QList<QPointer<QTcpSocket>> enSuspens_;
};
