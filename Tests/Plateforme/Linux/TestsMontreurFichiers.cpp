#include "Corvane/Retenue.h"
#include "Plateforme/Linux/MontreurFichiersLinux.h"
#include "Plateforme/Simule/EspaceTravailSimule.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QProcess>
#include <QStringList>

#include <memory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using corvane::Adresse;

namespace {

// Un gestionnaire de fichiers de bureau réduit à ce que le programme lui demande.
class FauxGestionnaire : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> demandes;

public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &) { demandes.append(uris); }
};

// Un bus de session à l'essai, jamais celui de l'utilisateur ; arrêté à la fin.
class BusPrive : public testing::Test
{
protected:
    QProcess demon;
    QString adresse;

    void SetUp() override
    {
        demon.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        if (!demon.waitForStarted(5000))
            GTEST_SKIP() << "dbus-daemon absent";
        ASSERT_TRUE(demon.waitForReadyRead(5000));
        adresse = QString::fromUtf8(demon.readLine()).trimmed();
        ASSERT_FALSE(adresse.isEmpty());
        service = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(adresse, u"montreur-service"_s));
        ASSERT_TRUE(service->isConnected());
        client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(adresse, u"montreur-client"_s));
        ASSERT_TRUE(client->isConnected());
    }

    void TearDown() override
    {
        client.reset();
        QDBusConnection::disconnectFromBus(u"montreur-client"_s);
        if (service) {
            service->unregisterObject(u"/org/freedesktop/FileManager1"_s);
            service.reset();
        }
        QDBusConnection::disconnectFromBus(u"montreur-service"_s);
        if (demon.state() != QProcess::NotRunning) {
            demon.terminate();
            if (!demon.waitForFinished(5000))
                demon.kill();
            demon.waitForFinished();
        }
    }

    std::unique_ptr<QDBusConnection> service;
    std::unique_ptr<QDBusConnection> client;
    FauxGestionnaire gestionnaire;
};

TEST_F(BusPrive, LeGestionnaireDesigneLElement)
{
    FauxGestionnaire gestionnaire;
    QDBusConnection service = QDBusConnection::connectToBus(adresse, u"montreur-service"_s);
    ASSERT_TRUE(service.isConnected());
    ASSERT_TRUE(service.registerService(u"org.freedesktop.FileManager1"_s));
    ASSERT_TRUE(
        service.registerObject(u"/org/freedesktop/FileManager1"_s, &gestionnaire, QDBusConnection::ExportAllSlots));

    plateforme::EspaceTravailSimule espace;
    plateforme::MontreurFichiersLinux montreur(*client, espace);
    const Adresse fichier = Adresse::depuisChemin(u"/home/ana/Documents/rapport final.odt"_s);
    montreur.montrer(fichier);
    ASSERT_TRUE(essais::attendre([&] { return !gestionnaire.demandes.isEmpty(); }));
    EXPECT_EQ(gestionnaire.demandes, QList<QStringList>{QStringList{fichier.texte()}});
    EXPECT_TRUE(espace.ouvertures.isEmpty());
}

TEST_F(BusPrive, SansGestionnaireLeDossierSOuvre)
{
    plateforme::EspaceTravailSimule espace;
    plateforme::MontreurFichiersLinux montreur(*client, espace);
    montreur.montrer(Adresse::depuisChemin(u"/home/ana/Documents/rapport.odt"_s));
    ASSERT_TRUE(essais::attendre([&] { return !espace.ouvertures.isEmpty(); }));
    EXPECT_EQ(espace.ouvertures,
              QList<Adresse>{Adresse::depuisChemin(u"/home/ana/Documents"_s, Adresse::Dossier::oui)});
}

} // namespace

#include "TestsMontreurFichiers.moc"
