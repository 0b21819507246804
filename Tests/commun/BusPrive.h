#pragma once

#include "commun/Patience.h"
#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

// Un bus D-Bus à l'essai (dbus-daemon), jamais celui de l'utilisateur ni celui du système. Ses connexions se
// ferment, puis le démon s'arrête, avec l'objet.
class BusPrive
{
public:
    BusPrive() = default;
    BusPrive(const BusPrive &) = delete;
    BusPrive &operator=(const BusPrive &) = delete;
    ~BusPrive()
    {
        for (const auto &nom : noms_)
            QDBusConnection::disconnectFromBus(nom);
        if (demon_.state() != QProcess::NotRunning) {
            demon_.terminate();
            if (!demon_.waitForFinished(5000))
                demon_.kill();
            demon_.waitForFinished();
        }
    }

    // Faux quand dbus-daemon n'est pas installé ou ne donne pas son adresse.
    bool demarrer()
    {
        demon_.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!demon_.waitForStarted(borne::patienceMs))
            return false;
        while (!demon_.canReadLine()) {
            if (!demon_.waitForReadyRead(borne::patienceMs))
                return false;
        }
        adresse_ = QString::fromUtf8(demon_.readLine()).trimmed();
        return !adresse_.isEmpty();
    }

    const QString &adresse() const { return adresse_; }

    // Une connexion nommée au bus, fermée avec lui.
    QDBusConnection connecter(const QString &nom)
    {
        if (!noms_.contains(nom))
            noms_.append(nom);
        return QDBusConnection::connectToBus(adresse_, nom);
    }

private:
    QProcess demon_;
    QString adresse_;
    QStringList noms_;
};
