/*
 * Checks how ApparencePortail turns the color-scheme value of the settings portal into a desktop
 * preference. The fakes answer reads on a private bus, and annoncer sends the change signal by
 * hand from the same connection, since the fakes emit none. A value thus reaches the client by two
 * paths, a read and a signal, and the tests tell them apart through portail.appels, lectureFinie
 * and the count of changee. A fake must have its schema before servir puts it on the bus, as the
 * read can come as soon as the name appears.
 */
#include "commun/BusPrive.h"

#include "Corvane/Retenue.h"
#include "Plateforme/Linux/ApparencePortail.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace plateforme;
using PreferenceBureau = ApparenceBureau::Preference;

namespace {

// Le portail des réglages réduit à la clé lue ; il note les méthodes appelées. Sans valeur, la clé est
// inconnue (l'erreur du portail).
class FauxPortailReglages : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    std::optional<uint> schema;
    QStringList appels;

public Q_SLOTS:
    QDBusVariant ReadOne(const QString &espace, const QString &cle)
    {
        appels.append(u"ReadOne"_s);
        return valeur(espace, cle);
    }
    // L'ancienne méthode : la valeur dans une seconde enveloppe.
    QDBusVariant Read(const QString &espace, const QString &cle)
    {
        appels.append(u"Read"_s);
        return QDBusVariant(QVariant::fromValue(valeur(espace, cle)));
    }

private:
    QDBusVariant valeur(const QString &espace, const QString &cle)
    {
        // A missing value and a foreign key end in the same error, so a client asking for the
        // wrong key cannot get a preference by accident.
        if (!schema || espace != u"org.freedesktop.appearance"_s || cle != u"color-scheme"_s) {
            // Once the error reply is sent, the empty variant returned below does not go out as an
            // answer.
            sendErrorReply(u"org.freedesktop.portal.Error.NotFound"_s, u"Requested setting not found"_s);
            return {};
        }
        return QDBusVariant(QVariant::fromValue(*schema));
    }
};

// Un portail d'avant ReadOne.
class FauxAncienPortail : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // This class has no ReadOne slot: a call to it fails on the bus, which is what pushes the
    // client to Read.
    uint schema = 0;

public Q_SLOTS:
    QDBusVariant Read(const QString &, const QString &)
    {
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(schema))));
    }
};

class ApparenceSurBus : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!bus.demarrer())
            GTEST_SKIP() << "dbus-daemon absent";
        client = bus.connecter(u"apparence-client"_s);
        service = bus.connecter(u"apparence-portail"_s);
        ASSERT_TRUE(client.isConnected() && service.isConnected());
    }

    void servir(QObject *portail)
    {
        // The object goes on before the name: a client that reacts to the arrival of the name
        // finds it ready to answer.
        ASSERT_TRUE(
            service.registerObject(u"/org/freedesktop/portal/desktop"_s, portail, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(u"org.freedesktop.portal.Desktop"_s));
    }

    void annoncer(const QString &espace, const QString &cle, const QVariant &valeur)
    {
        QDBusMessage signal = QDBusMessage::createSignal(u"/org/freedesktop/portal/desktop"_s,
                                                         u"org.freedesktop.portal.Settings"_s, u"SettingChanged"_s);
        // QDBusVariant makes the third argument a D-Bus variant; a bare QVariant holding a uint
        // would go out as a plain uint.
        signal << espace << cle << QVariant::fromValue(QDBusVariant(valeur));
        ASSERT_TRUE(service.send(signal));
    }

    // Les objets servis avant le bus : il les quitte avant qu'ils ne partent.
    FauxPortailReglages portail;
    FauxAncienPortail ancien;
    BusPrive bus;
    QDBusConnection client{u"aucun"_s};
    QDBusConnection service{u"aucun"_s};
};

} // namespace

TEST(ValeurSchema, UnSombreDeuxClairLeResteSansPreference)
{
    // Only an unsigned 1 or 2 says something here: 0, the unlisted 7, the text 1 and an invalid
    // QVariant give aucune. The text matters, because QVariant would readily convert it to a
    // number.
    const struct
    {
        QVariant valeur;
        PreferenceBureau attendue;
    } cas[] = {
        {QVariant::fromValue(1u), PreferenceBureau::sombre},
        {QVariant::fromValue(2u), PreferenceBureau::claire},
        {QVariant::fromValue(0u), PreferenceBureau::aucune},
        {QVariant::fromValue(7u), PreferenceBureau::aucune},
        {QVariant(u"1"_s), PreferenceBureau::aucune},
        {QVariant(), PreferenceBureau::aucune},
        // Enveloppée une ou deux fois, comme le portail la donne.
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(1u))), PreferenceBureau::sombre},
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(2u))))),
         PreferenceBureau::claire},
    };
    for (const auto &un : cas)
        EXPECT_EQ(ApparencePortail::depuisValeur(un.valeur), un.attendue) << un.valeur.typeName();
}

TEST_F(ApparenceSurBus, LueAuDepartPuisSuivie)
{
    portail.schema = 1;
    servir(&portail);
    ApparencePortail apparence(client, std::nullopt);
    int changements = 0;
    QObject::connect(&apparence, &ApparenceBureau::changee, [&] { ++changements; });
    ASSERT_TRUE(essais::attendre([&] { return apparence.preference() == PreferenceBureau::sombre; }));
    EXPECT_EQ(portail.appels, QStringList{u"ReadOne"_s});

    // L'abonnement au signal peut prendre effet après la première lecture : la nouvelle valeur est redite
    // jusqu'à être suivie.
    QElapsedTimer depuis;
    // The timer is invalid on the first pass, so the first signal leaves at once, then another
    // after at least 50 ms.
    ASSERT_TRUE(essais::attendre([&] {
        if (!depuis.isValid() || depuis.elapsed() >= 50) {
            annoncer(u"org.freedesktop.appearance"_s, u"color-scheme"_s, QVariant::fromValue(2u));
            depuis.start();
        }
        return apparence.preference() == PreferenceBureau::claire;
    }));
    // One change for the read that gave sombre, one for claire; the repeated signals carrying the
    // same 2 do not count.
    EXPECT_EQ(changements, 2);

    // Une autre clé du portail ne change rien ; la nôtre, si.
    annoncer(u"org.gnome.desktop.interface"_s, u"color-scheme"_s, QVariant::fromValue(1u));
    // The three signals leave on one connection and arrive in order: once the last is seen, the
    // first two have been handled, and a count of 3 proves they changed nothing.
    annoncer(u"org.freedesktop.appearance"_s, u"accent-color"_s, QVariant::fromValue(1u));
    annoncer(u"org.freedesktop.appearance"_s, u"color-scheme"_s, QVariant::fromValue(0u));
    ASSERT_TRUE(essais::attendre([&] { return apparence.preference() == PreferenceBureau::aucune; }));
    EXPECT_EQ(changements, 3);
}

TEST_F(ApparenceSurBus, LAncienPortailEstLuParRead)
{
    ancien.schema = 1;
    servir(&ancien);
    ApparencePortail apparence(client, std::nullopt);
    ASSERT_TRUE(essais::attendre([&] { return apparence.preference() == PreferenceBureau::sombre; }));
}

TEST_F(ApparenceSurBus, CleAbsenteSansPreference)
{
    servir(&portail);
    ApparencePortail apparence(client, std::nullopt);
    int lectures = 0;
    QObject::connect(&apparence, &ApparencePortail::lectureFinie, [&] { ++lectures; });
    ASSERT_TRUE(essais::attendre([&] { return lectures == 1; }));
    EXPECT_EQ(apparence.preference(), PreferenceBureau::aucune);
    // Le portail connaît ReadOne : pas de seconde lecture.
    EXPECT_EQ(portail.appels, QStringList{u"ReadOne"_s});
}

TEST_F(ApparenceSurBus, SansPortailAucunePuisLuAQuIlArrive)
{
    ApparencePortail apparence(client, std::nullopt);
    int lectures = 0;
    QObject::connect(&apparence, &ApparencePortail::lectureFinie, [&] { ++lectures; });
    // lectureFinie comes even when nobody answers the read, so aucune is checked after the attempt
    // and not before it.
    ASSERT_TRUE(essais::attendre([&] { return lectures == 1; }));
    EXPECT_EQ(apparence.preference(), PreferenceBureau::aucune);

    portail.schema = 2;
    // No signal is sent here: claire can come only from a new read made once the portal is there.
    servir(&portail);
    ASSERT_TRUE(essais::attendre([&] { return apparence.preference() == PreferenceBureau::claire; }));
}

// Le repli (les réglages de GTK) parle tant que le portail ne dit rien : sans portail, ou sans préférence. Une
// préférence du portail l'emporte, et ses changements sont suivis.
TEST_F(ApparenceSurBus, SansPreferenceDuPortailLeRepliParle)
{
    PreferenceBureau gtk = PreferenceBureau::sombre;
    // The lambda holds gtk by reference, so a later change of the variable is what the fallback
    // gives at its next call.
    ApparencePortail apparence(client, [&] { return gtk; });
    int lectures = 0;
    int changements = 0;
    QObject::connect(&apparence, &ApparenceBureau::changee, [&] { ++changements; });
    QObject::connect(&apparence, &ApparencePortail::lectureFinie, [&] { ++lectures; });
    // D'emblée, avant la réponse.
    EXPECT_EQ(apparence.preference(), PreferenceBureau::sombre);
    ASSERT_TRUE(essais::attendre([&] { return lectures == 1; }));
    EXPECT_EQ(apparence.preference(), PreferenceBureau::sombre);
    // The failed read leaves sombre in place, the value the fallback already gave, so there is no
    // change to report.
    EXPECT_EQ(changements, 0);

    portail.schema = 2;
    servir(&portail);
    ASSERT_TRUE(essais::attendre([&] { return apparence.preference() == PreferenceBureau::claire; }));
    EXPECT_EQ(changements, 1);

    // Le portail n'a plus de préférence : le repli est relu.
    gtk = PreferenceBureau::aucune;
    QElapsedTimer depuis;
    ASSERT_TRUE(essais::attendre([&] {
        if (!depuis.isValid() || depuis.elapsed() >= 50) {
            annoncer(u"org.freedesktop.appearance"_s, u"color-scheme"_s, QVariant::fromValue(0u));
            depuis.start();
        }
        return apparence.preference() == PreferenceBureau::aucune;
    }));
    // The portal repeats 0, yet the preference goes from aucune to sombre: the fallback is asked
    // again rather than remembered. One signal is enough, as the loop above proved the
    // subscription active.
    gtk = PreferenceBureau::sombre;
    annoncer(u"org.freedesktop.appearance"_s, u"color-scheme"_s, QVariant::fromValue(0u));
    ASSERT_TRUE(essais::attendre([&] { return apparence.preference() == PreferenceBureau::sombre; }));
    // Fallback and portal now disagree, sombre against claire, and the portal wins.
    annoncer(u"org.freedesktop.appearance"_s, u"color-scheme"_s, QVariant::fromValue(2u));
    ASSERT_TRUE(essais::attendre([&] { return apparence.preference() == PreferenceBureau::claire; }));
}

#include "TestsApparencePortail.moc"
