/*
 * Runs AlimentationLinux against two fake services on a private bus and compares the calls they
 * record. A test sends requests through the client connection, the daemon carries them to the
 * service connection, and the fakes write down what arrives. Sending and refusal are two separate
 * moments: demander answers at once, a refusal comes later through the refusee signal, so the
 * tests wait with essais::attendre before they compare. The last test uses no bus at all and
 * expects its requests to fail on the spot.
 */
#include "commun/BusPrive.h"

#include "Corvane/Retenue.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/Linux/AlimentationLinux.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace plateforme;
using Demande = Alimentation::Demande;

namespace {

// Un gestionnaire de sessions réduit aux demandes du programme : il note chacune avec ses arguments.
class FauxLogind : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    QStringList appels;
    // Ces méthodes répondent « accès refusé », comme quand l'autorisation manque.
    QStringList refusees;

public Q_SLOTS:
    // The call is kept as one line of text, method then argument, so that order and arguments are
    // compared together.
    void LockSession(const QString &session) { noter(u"LockSession "_s + session); }
    void TerminateSession(const QString &session) { noter(u"TerminateSession "_s + session); }
    void Suspend(bool interactif) { noter(u"Suspend "_s + oui(interactif)); }
    void PowerOff(bool interactif) { noter(u"PowerOff "_s + oui(interactif)); }
    void Reboot(bool interactif) { noter(u"Reboot "_s + oui(interactif)); }

private:
    static QString oui(bool valeur) { return valeur ? u"true"_s : u"false"_s; }
    void noter(const QString &appel)
    {
        // Noted before the refusal, so a refused call counts in appels too.
        appels.append(appel);
        // The text before the first space is the method: PowerOff true gives PowerOff, which is
        // looked up in refusees. sendErrorReply takes the place of the slot's normal reply.
        if (refusees.contains(appel.section(u' ', 0, 0)))
            sendErrorReply(QDBusError::AccessDenied, u"Interactive authentication required."_s);
    }
};

class FauxEconomiseur : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QList<bool> demandes;

public Q_SLOTS:
    bool SetActive(bool actif)
    {
        demandes.append(actif);
        return true;
    }
};

// Un bus à l'essai (dbus-daemon), qui tient lieu à la fois de bus du système et de bus de session : jamais
// le vrai gestionnaire de sessions n'est appelé.
class AlimentationSurBus : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!bus.demarrer())
            GTEST_SKIP() << "dbus-daemon absent";
        service = bus.connecter(u"alim-service"_s);
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(service.registerService(u"org.freedesktop.login1"_s));
        // ExportAllSlots makes the public slots callable on the bus, under the interface named by
        // Q_CLASSINFO.
        ASSERT_TRUE(service.registerObject(u"/org/freedesktop/login1"_s, &logind, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(u"org.freedesktop.ScreenSaver"_s));
        ASSERT_TRUE(
            service.registerObject(u"/org/freedesktop/ScreenSaver"_s, &economiseur, QDBusConnection::ExportAllSlots));
        // A connection of its own, so that the calls go through the daemon and do not stay inside
        // the one that serves.
        client = bus.connecter(u"alim-client"_s);
        ASSERT_TRUE(client.isConnected());
    }

    std::unique_ptr<AlimentationLinux> alimentation(std::optional<QString> session)
    {
        // Un affichage qui n'existe pas : les écrans ne se touchent pas ici.
        return std::make_unique<AlimentationLinux>(client, client, std::move(session), ":9997", temps);
    }

    // Les objets servis avant le bus : il les quitte avant qu'ils ne partent.
    FauxLogind logind;
    FauxEconomiseur economiseur;
    TempsVirtuel temps;
    BusPrive bus;
    // QDBusConnection has no default constructor: a name that was not opened gives a disconnected
    // object until SetUp assigns the real one.
    QDBusConnection service{u"aucun"_s};
    QDBusConnection client{u"aucun"_s};
};

TEST_F(AlimentationSurBus, ChaqueGesteEstLAppelExactAuGestionnaire)
{
    auto port = alimentation(u"c2"_s);
    for (const auto demande : {Demande::verrouiller, Demande::veille, Demande::eteindre, Demande::redemarrer,
                               Demande::fermerSession, Demande::economiseur})
        EXPECT_TRUE(port->demander(demande));
    ASSERT_TRUE(essais::attendre([&] { return logind.appels.size() == 5 && economiseur.demandes.size() == 1; }));
    // Messages from one connection to another keep their order, so the list follows the loop
    // above, without economiseur, which goes to the other object.
    EXPECT_EQ(logind.appels, (QStringList{u"LockSession c2"_s, u"Suspend true"_s, u"PowerOff true"_s, u"Reboot true"_s,
                                          u"TerminateSession c2"_s}));
    EXPECT_EQ(economiseur.demandes, QList<bool>{true});
}

TEST_F(AlimentationSurBus, SansSessionConnueLeGestionnairePrendCelleDeLAppelant)
{
    auto port = alimentation(std::nullopt);
    EXPECT_TRUE(port->demander(Demande::verrouiller));
    ASSERT_TRUE(essais::attendre([&] { return !logind.appels.isEmpty(); }));
    // Without a session the argument is an empty string, hence the final space.
    EXPECT_EQ(logind.appels, QStringList{u"LockSession "_s});
}

TEST_F(AlimentationSurBus, UnRefusArriveApresEtSeSignale)
{
    corvane::Journal::Capture journal;
    logind.refusees = {u"PowerOff"_s};
    auto port = alimentation(u"c2"_s);
    int refus = 0;
    QObject::connect(port.get(), &AlimentationLinux::refusee, [&refus] { ++refus; });
    // Partie, la demande est réussie pour l'appelant ; le refus vient ensuite.
    EXPECT_TRUE(port->demander(Demande::eteindre));
    EXPECT_TRUE(port->demander(Demande::redemarrer));
    // Both calls are awaited: otherwise the check on Reboot could pass just because it had not
    // arrived yet.
    ASSERT_TRUE(essais::attendre([&] { return refus == 1 && logind.appels.size() == 2; }));
    EXPECT_TRUE(journal.mentionne(u"PowerOff refusé : org.freedesktop.DBus.Error.AccessDenied"));
    EXPECT_FALSE(journal.mentionne(u"Reboot refusé"));
}

TEST_F(AlimentationSurBus, SansServiceLeRefusSeSignaleAussi)
{
    service.unregisterObject(u"/org/freedesktop/ScreenSaver"_s);
    // With the name released nobody can answer, yet demander still returns true, since the message
    // does leave.
    ASSERT_TRUE(service.unregisterService(u"org.freedesktop.ScreenSaver"_s));
    auto port = alimentation(u"c2"_s);
    int refus = 0;
    QObject::connect(port.get(), &AlimentationLinux::refusee, [&refus] { ++refus; });
    EXPECT_TRUE(port->demander(Demande::economiseur));
    ASSERT_TRUE(essais::attendre([&] { return refus == 1; }));
}

TEST(AlimentationLinux, SansBusNiAffichageRienNePart)
{
    corvane::Journal::Capture journal;
    TempsVirtuel temps;
    // Connections under a name that was not opened are disconnected, so nothing can be sent and
    // demander returns false. ecranEnVeille depends on the display instead, and its failure is
    // found in the journal under DPMS.
    AlimentationLinux port(QDBusConnection(u"aucun"_s), QDBusConnection(u"aucun"_s), u"c2"_s, ":9997", temps);
    for (const auto demande : {Demande::verrouiller, Demande::veille, Demande::eteindre, Demande::redemarrer,
                               Demande::fermerSession, Demande::economiseur, Demande::ecranEnVeille})
        EXPECT_FALSE(port.demander(demande));
    EXPECT_TRUE(journal.mentionne(u"DPMS"));
}

} // namespace

#include "TestsAlimentationLinux.moc"
