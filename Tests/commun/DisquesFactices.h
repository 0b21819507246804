/*
 * Builds a throwaway tree of mount, sysfs and label entries, and answers UDisks2 calls on a
 * private D-Bus daemon, so that disk code can meet known volumes. The tree is complete once its
 * object is constructed. A call sent on the fixture's client connection crosses the daemon and
 * reaches the fake service in its own thread, which records it, then replies. The test reads the
 * record back from its side, so a mutex guards the list of calls and the refusal switch. Both
 * connections are opened after the daemon starts and closed before it stops.
 */
#pragma once

#include "Plateforme/Linux/DisquesLinux.h"
#include "commun/BusPrive.h"
#include "commun/Patience.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

// Des volumes posés dans un dossier et un UDisks2 de remplacement sur un bus à nous : de quoi lire et
// éjecter des disques sans toucher à ceux de la machine.
namespace disquesFactices {

using namespace Qt::StringLiterals;

// Un système posé dans un dossier : table des montages, périphériques de /sys, étiquettes de /dev.
class RacineFactice
{
public:
    RacineFactice()
    {
        // The third field, major:minor, is what ties a mount to the links under sys/dev/block:
        // 8:17 leads to sdb1. 0:45 and 8:33 get no link below, so those mounts have no device
        // entry to find. In the mount point, \040 is the octal escape for a space, giving "CLE
        // USB".
        ecrire(u"proc/self/mountinfo"_s, "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                                         "25 22 8:17 / /media/bob/CLE\\040USB rw,nosuid shared:5 - vfat /dev/sdb1 rw\n"
                                         "26 22 7:0 / /media/bob/image rw shared:6 - iso9660 /dev/loop0 ro\n"
                                         "27 22 8:1 / /boot/efi rw - vfat /dev/sda1 rw\n"
                                         "28 22 8:3 / /mnt/donnees rw - ext4 /dev/sda3 rw\n"
                                         "29 22 0:45 / /media/bob/reseau rw - nfs serveur:/partage rw\n"
                                         "30 22 179:1 / /media/bob/carte rw master:3 - vfat /dev/mmcblk0p1 rw\n"
                                         "31 22 7:1 / /snap/core/1 ro - squashfs /dev/loop1 ro\n"
                                         "32 22 8:33 / /media/bob/perdu rw - vfat /dev/sdc1 rw\n"
                                         "ligne tronquée\n"
                                         "40 22 0:5 / /proc rw - proc proc rw\n");
        // As in the real sysfs, the partition directory sits inside its disk's directory:
        // "removable" belongs to sdb, the parent of sdb1, and the bus shows only in the path (usb1
        // here, ata1 for sda).
        const QString usb =
            u"sys/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb"_s;
        ecrire(usb + u"/removable"_s, "1\n");
        ecrire(usb + u"/sdb1/partition"_s, "1\n");
        const QString sata = u"sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda"_s;
        ecrire(sata + u"/removable"_s, "0\n");
        for (const auto &partition : {u"sda1"_s, u"sda2"_s, u"sda3"_s})
            ecrire(sata + u'/' + partition + u"/partition"_s, "1\n");
        ecrire(u"sys/devices/virtual/block/loop0/removable"_s, "0\n");
        ecrire(u"sys/devices/virtual/block/loop0/loop/backing_file"_s, "/home/bob/disque.iso\n");
        ecrire(u"sys/devices/virtual/block/loop1/loop/backing_file"_s, "/var/lib/snapd/snaps/core.snap\n");
        // The card reports 0 in "removable", just like the internal disk; only the mmc_host part
        // of the path sets it apart.
        const QString carte = u"sys/devices/platform/soc/mmc_host/mmc0/mmc0:0001/block/mmcblk0"_s;
        ecrire(carte + u"/removable"_s, "0\n");
        ecrire(carte + u"/mmcblk0p1/partition"_s, "1\n");

        // Targets are relative to the link's own directory: three steps up from sys/dev/block
        // reach the temporary root, and the path then restarts at sys/. The loop links climb two
        // steps only, to sys.
        lier(u"sys/dev/block/8:17"_s, u"../../../"_s + usb + u"/sdb1"_s);
        lier(u"sys/dev/block/8:1"_s, u"../../../"_s + sata + u"/sda1"_s);
        lier(u"sys/dev/block/8:2"_s, u"../../../"_s + sata + u"/sda2"_s);
        lier(u"sys/dev/block/8:3"_s, u"../../../"_s + sata + u"/sda3"_s);
        lier(u"sys/dev/block/7:0"_s, u"../../devices/virtual/block/loop0"_s);
        lier(u"sys/dev/block/7:1"_s, u"../../devices/virtual/block/loop1"_s);
        lier(u"sys/dev/block/179:1"_s, u"../../../"_s + carte + u"/mmcblk0p1"_s);
        // Label links write the space as \x20, unlike the \040 of the mount table. The target
        // dev/sdb1 is never created, so the link dangles and only its target text can be used.
        lier(u"dev/disk/by-label/CLE\\x20USB"_s, u"../../sdb1"_s);
        lier(u"dev/disk/by-label/SYSTEME"_s, u"../../sda2"_s);
    }

    QString chemin() const { return dossier.path(); }

private:
    // Returns void because ASSERT_TRUE needs it; a constructor could not hold these assertions
    // itself. A failure leaves this helper only, and the constructor goes on with the next entry.
    void ecrire(const QString &relatif, const QByteArray &contenu)
    {
        const QString complet = dossier.filePath(relatif);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(complet).absolutePath()));
        QFile fichier(complet);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(contenu);
    }
    void lier(const QString &relatif, const QString &cible)
    {
        const QString complet = dossier.filePath(relatif);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(complet).absolutePath()));
        ASSERT_TRUE(QFile::link(cible, complet)) << complet.toStdString();
    }

    QTemporaryDir dossier;
};

// Un UDisks2 de remplacement : il note chaque appel et répond depuis son propre fil, comme un autre
// processus, pendant que l'appelant attend sa réponse.
class FauxUDisks final : public QDBusVirtualObject
{
public:
    // For a property access, interface holds the interface and property joined by a dot, and
    // methode holds the member called, such as Get.
    struct Appel
    {
        QString objet;
        QString interface;
        QString methode;
        bool operator==(const Appel &) const = default;
    };

    // Returns a copy taken under the lock, so the caller can go through it while the service
    // thread appends.
    QList<Appel> appels() const
    {
        const QMutexLocker verrou(&mutex_);
        return appels_;
    }
    // Lasts for the object's lifetime: every later Unmount gets the error.
    void refuserDemontage()
    {
        const QMutexLocker verrou(&mutex_);
        refuserDemontage_ = true;
    }

    QString introspect(const QString &) const override { return {}; }

    // Returning true tells Qt the message has been dealt with; on false, Qt would send its own
    // error reply.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connexion) override
    {
        const QMutexLocker verrou(&mutex_);
        if (message.interface() == u"org.freedesktop.DBus.Properties"_s) {
            const auto arguments = message.arguments();
            // Arguments 0 and 1 are the interface and the property:
            // "org.freedesktop.UDisks2.Block" and "Drive" give
            // "org.freedesktop.UDisks2.Block.Drive". Any property not listed below reads as false.
            const QString cle = arguments.value(0).toString() + u'.' + arguments.value(1).toString();
            appels_.append({message.path(), cle, message.member()});
            QVariant valeur;
            if (cle == u"org.freedesktop.UDisks2.Block.Drive"_s)
                valeur = QVariant::fromValue(QDBusObjectPath(u"/org/freedesktop/UDisks2/drives/Cle_USB"_s));
            else if (cle == u"org.freedesktop.UDisks2.Drive.Ejectable"_s)
                valeur = true;
            else
                valeur = false;
            // Get is declared to return a D-Bus variant, hence the QDBusVariant wrapping; a bare
            // value would change the reply's signature.
            connexion.send(message.createReply(QVariant::fromValue(QDBusVariant(valeur))));
            return true;
        }
        // Recorded before the outcome is chosen, so a refused Unmount appears in the list too.
        appels_.append({message.path(), message.interface(), message.member()});
        if (message.member() == u"Unmount"_s && refuserDemontage_)
            connexion.send(
                message.createErrorReply(u"org.freedesktop.UDisks2.Error.DeviceBusy"_s, u"Le volume est occupé"_s));
        else
            connexion.send(message.createReply());
        return true;
    }

private:
    mutable QMutex mutex_;
    QList<Appel> appels_;
    bool refuserDemontage_ = false;
};

// Un bus de session à nous (dbus-daemon), avec le faux UDisks2 dessus, et des volumes posés à côté.
class BusUDisks : public testing::Test
{
protected:
    // A skip or a failed assertion leaves here early, yet GoogleTest still runs TearDown, which
    // must therefore cope with a null service and a thread never started.
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(u"dbus-daemon"_s).isEmpty())
            GTEST_SKIP() << "dbus-daemon n'est pas installé";
        ASSERT_TRUE(bus.demarrer());

        service = std::make_unique<QDBusConnection>(bus.connecter(u"service-udisks"_s));
        ASSERT_TRUE(service->isConnected());
        ASSERT_TRUE(service->registerService(u"org.freedesktop.UDisks2"_s));
        // SubPath sends calls for every path below this one to the same object, so block devices
        // and drives need no registration of their own.
        ASSERT_TRUE(service->registerVirtualObject(u"/org/freedesktop/UDisks2"_s, &faux, QDBusConnection::SubPath));
        // Inscrit d'ici, il répond ensuite de son fil : l'appelant bloqué sur sa réponse ne le retient pas.
        fil.start();
        faux.moveToThread(&fil);
        client = std::make_unique<QDBusConnection>(bus.connecter(u"client-udisks"_s));
        ASSERT_TRUE(client->isConnected());
    }

    void TearDown() override
    {
        client.reset();
        QDBusConnection::disconnectFromBus(u"client-udisks"_s);
        if (service) {
            // Detaches the fake from the bus before its thread stops and before it is destroyed.
            service->unregisterObject(u"/org/freedesktop/UDisks2"_s, QDBusConnection::UnregisterTree);
            service.reset();
        }
        QDBusConnection::disconnectFromBus(u"service-udisks"_s);
        fil.quit();
        // Destroying a QThread that is still running aborts the program, so its end is awaited.
        fil.wait();
    }

    using Appel = FauxUDisks::Appel;
    const QString bloc = u"/org/freedesktop/UDisks2/block_devices/"_s;
    // Same path as the one given in reply to the Drive property.
    const QString lecteur = u"/org/freedesktop/UDisks2/drives/Cle_USB"_s;

    // Declared first, so destroyed last: the daemon outlives everything that uses it.
    BusPrive bus;
    QThread fil;
    FauxUDisks faux;
    std::unique_ptr<QDBusConnection> service;
    std::unique_ptr<QDBusConnection> client;
    RacineFactice racine;
};

} // namespace disquesFactices
