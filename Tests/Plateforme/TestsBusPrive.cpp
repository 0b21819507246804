#include "commun/BusPrive.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusReply>

using namespace Qt::StringLiterals;

// Un trousseau ou un portail installé sur la machine ne doit pas répondre aux essais à la place de leurs faux : le
// bus à l'essai ne sait démarrer aucun service, et ne connaît que ceux que l'essai inscrit.
TEST(BusPrive, NeConnaitQueLesServicesDeLEssai)
{
    BusPrive bus;
    ASSERT_TRUE(bus.demarrer()) << "dbus-daemon manque (scripts/install-deps)";
    QDBusConnection client = bus.connecter(u"bus-client"_s);
    ASSERT_TRUE(client.isConnected());

    const QDBusReply<QStringList> activables = client.interface()->call(u"ListActivatableNames"_s);
    ASSERT_TRUE(activables.isValid()) << qPrintable(activables.error().message());
    EXPECT_EQ(activables.value(), QStringList{u"org.freedesktop.DBus"_s});

    // Un nom qu'aucun essai ne sert ne démarre rien : le démon le dit sans attendre.
    const QDBusReply<void> demarrage = client.interface()->startService(u"org.freedesktop.secrets"_s);
    EXPECT_EQ(demarrage.error().type(), QDBusError::ServiceUnknown);

    QDBusConnection service = bus.connecter(u"bus-service"_s);
    ASSERT_TRUE(service.registerService(u"fr.pimlet.Essai"_s));
    EXPECT_TRUE(client.interface()->isServiceRegistered(u"fr.pimlet.Essai"_s).value());
}
