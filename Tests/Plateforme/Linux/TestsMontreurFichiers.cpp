/*
 * These tests check how a file is shown to the user over D-Bus, on a private session bus. When a
 * service holds the file manager's name, the request must reach it with the file's address and
 * nothing else may open. When none does, the parent folder is opened through the simulated
 * workspace.
 */
#include "commun/BusPrive.h"

#include "Corvane/Retenue.h"
#include "Plateforme/Linux/MontreurFichiersLinux.h"
#include "Plateforme/Simule/EspaceTravailSimule.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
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
    // Qt finds this slot by its D-Bus name and argument types, so both must stay as they are.
    void ShowItems(const QStringList &uris, const QString &) { demandes.append(uris); }
};

// Un bus de session à l'essai, jamais celui de l'utilisateur ; arrêté à la fin.
class BusDuMontreur : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!bus.demarrer())
            GTEST_SKIP() << "dbus-daemon absent";
        client = bus.connecter(u"montreur-client"_s);
        ASSERT_TRUE(client.isConnected());
    }

    FauxGestionnaire gestionnaire;
    BusPrive bus;
    // QDBusConnection has no default constructor: this name gives an unconnected placeholder until
    // SetUp replaces it.
    QDBusConnection client{u"aucun"_s};
};

TEST_F(BusDuMontreur, LeGestionnaireDesigneLElement)
{
    // A second connection, so that the call crosses the bus as it would between two programs.
    QDBusConnection service = bus.connecter(u"montreur-service"_s);
    ASSERT_TRUE(service.isConnected());
    ASSERT_TRUE(service.registerService(u"org.freedesktop.FileManager1"_s));
    ASSERT_TRUE(
        service.registerObject(u"/org/freedesktop/FileManager1"_s, &gestionnaire, QDBusConnection::ExportAllSlots));

    plateforme::EspaceTravailSimule espace;
    plateforme::MontreurFichiersLinux montreur(client, espace);
    const Adresse fichier = Adresse::depuisChemin(u"/home/ana/Documents/rapport final.odt"_s);
    montreur.montrer(fichier);
    // The fake lives on this thread, so the call reaches it only while the wait runs the event
    // loop.
    ASSERT_TRUE(essais::attendre([&] { return !gestionnaire.demandes.isEmpty(); }));
    EXPECT_EQ(gestionnaire.demandes, QList<QStringList>{QStringList{fichier.texte()}});
    EXPECT_TRUE(espace.ouvertures.isEmpty());
}

TEST_F(BusDuMontreur, SansGestionnaireLeDossierSOuvre)
{
    plateforme::EspaceTravailSimule espace;
    plateforme::MontreurFichiersLinux montreur(client, espace);
    montreur.montrer(Adresse::depuisChemin(u"/home/ana/Documents/rapport.odt"_s));
    ASSERT_TRUE(essais::attendre([&] { return !espace.ouvertures.isEmpty(); }));
    // The expected address is marked as a folder, and the file name is gone from it.
    EXPECT_EQ(espace.ouvertures,
              QList<Adresse>{Adresse::depuisChemin(u"/home/ana/Documents"_s, Adresse::Dossier::oui)});
}

} // namespace

#include "TestsMontreurFichiers.moc"
