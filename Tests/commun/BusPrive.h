#pragma once

#include "commun/Patience.h"
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Un bus D-Bus à l'essai (dbus-daemon), jamais celui de l'utilisateur ni celui du système. Sa configuration est la
// sienne, sans dossier de services : il ne démarre aucun service du système (un trousseau installé sur la machine,
// un portail…), il ne connaît que ceux que l'essai y inscrit lui-même. Ses connexions se ferment, puis le démon
// s'arrête, avec l'objet.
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
        if (!dossier_.isValid())
            return false;
        const QString configuration = dossier_.filePath(QStringLiteral("bus.conf"));
        QFile fichier(configuration);
        if (!fichier.open(QIODevice::WriteOnly) || fichier.write(configurationBus(dossier_.path())) < 0)
            return false;
        fichier.close();
        demon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + configuration,
                                                     QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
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
    // Celle d'un bus de session (droits et limites), moins ses dossiers de services et ses inclusions.
    static QByteArray configurationBus(const QString &dossier)
    {
        return QByteArrayLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig>\n"
                                 "  <type>session</type>\n"
                                 "  <listen>unix:dir=") +
               QDir::toNativeSeparators(dossier).toUtf8() +
               QByteArrayLiteral("</listen>\n"
                                 "  <auth>EXTERNAL</auth>\n"
                                 "  <policy context=\"default\">\n"
                                 "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                 "    <allow eavesdrop=\"true\"/>\n"
                                 "    <allow own=\"*\"/>\n"
                                 "  </policy>\n"
                                 "  <limit name=\"max_incoming_bytes\">1000000000</limit>\n"
                                 "  <limit name=\"max_outgoing_bytes\">1000000000</limit>\n"
                                 "  <limit name=\"max_message_size\">1000000000</limit>\n"
                                 "  <limit name=\"max_completed_connections\">100000</limit>\n"
                                 "  <limit name=\"max_connections_per_user\">100000</limit>\n"
                                 "</busconfig>\n");
    }

    QTemporaryDir dossier_;
    QProcess demon_;
    QString adresse_;
    QStringList noms_;
};
