/*
 * Checks on a private bus that AvisLogind turns the D-Bus signals of the login manager into
 * AvisSysteme values. The fixture plays both sides: the connection named logind claims the service
 * name and emits, the one named client listens and its callback appends to avis. Delivery needs
 * the Qt event loop, so a test emits, calls attendre, then compares avis.
 */
#include "commun/BusPrive.h"
#include "commun/Patience.h"
#include <gtest/gtest.h>

#include "Plateforme/Linux/AvisLogind.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QStandardPaths>

using namespace plateforme;
using namespace Qt::StringLiterals;

namespace {

// Un bus à nous (dbus-daemon), où un faux gestionnaire de sessions émet ses signaux.
class AvisDeLogind : public testing::Test
{
protected:
    BusPrive bus;
    QList<AvisSysteme> avis;

    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running.
        if (QStandardPaths::findExecutable(u"dbus-daemon"_s).isEmpty())
            GTEST_SKIP() << "dbus-daemon n'est pas installé";
        ASSERT_TRUE(bus.demarrer());
    }
    QDBusConnection connexion(const QString &nom) { return bus.connecter(nom); }
    void emettre(const QString &chemin, const QString &interface, const QString &nom, const QVariantList &arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(chemin, interface, nom);
        signal.setArguments(arguments);
        ASSERT_TRUE(connexion(u"logind"_s).send(signal));
    }
    // Sert la boucle jusqu'à ce que tant d'avis soient arrivés, une minute au plus.
    void attendre(qsizetype nombre)
    {
        const QDeadlineTimer limite(borne::patience);
        // Reaching the deadline raises no failure here; the comparison of avis in the test reports
        // what is missing.
        while (avis.size() < nombre && !limite.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

} // namespace

TEST(CheminSession, EchappeCommeLeGestionnaireDeSessions)
{
    EXPECT_EQ(AvisLogind::cheminSession(u"c2"), u"/org/freedesktop/login1/session/c2"_s);
    // A leading digit is escaped: 1 is 0x31, giving _31, and the 2 that follows stays as it is,
    // hence _312.
    EXPECT_EQ(AvisLogind::cheminSession(u"12"), u"/org/freedesktop/login1/session/_312"_s);
    // The hyphen is 0x2d, hence _2d.
    EXPECT_EQ(AvisLogind::cheminSession(u"a-b"), u"/org/freedesktop/login1/session/a_2db"_s);
    EXPECT_EQ(AvisLogind::cheminSession(u""), u"/org/freedesktop/login1/session/_"_s);
}

TEST_F(AvisDeLogind, LeReveilEtLeVerrouillageDeNotreSession)
{
    ASSERT_TRUE(connexion(u"logind"_s).registerService(u"org.freedesktop.login1"_s));
    AvisLogind logind(connexion(u"client"_s), u"c2"_s, [this](AvisSysteme un) { avis.append(un); });

    // Avant la veille, rien ; au réveil, l'avis.
    emettre(u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s, {true});
    emettre(u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s, {false});
    // Le verrouillage d'une autre session ne nous concerne pas.
    emettre(u"/org/freedesktop/login1/session/c3"_s, u"org.freedesktop.login1.Session"_s, u"Lock"_s, {});
    emettre(u"/org/freedesktop/login1/session/c2"_s, u"org.freedesktop.login1.Session"_s, u"Lock"_s, {});
    attendre(2);
    // One more pass gives a surplus notice the chance to arrive, since attendre stops as soon as
    // two are there.
    QCoreApplication::processEvents();
    EXPECT_EQ(avis, (QList<AvisSysteme>{AvisSysteme::reveil, AvisSysteme::sessionInactive}));
}

TEST_F(AvisDeLogind, UnAutreQueLeGestionnaireNeFaitRien)
{
    // Nobody holds the service name yet, so the listener must also follow an owner that appears
    // later.
    AvisLogind logind(connexion(u"client"_s), u"c2"_s, [this](AvisSysteme un) { avis.append(un); });
    // Un autre client du bus, sans le nom du gestionnaire de sessions.
    emettre(u"/org/freedesktop/login1"_s, u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s, {false});
    ASSERT_TRUE(connexion(u"logind"_s).registerService(u"org.freedesktop.login1"_s));
    emettre(u"/org/freedesktop/login1/session/c2"_s, u"org.freedesktop.login1.Session"_s, u"Lock"_s, {});
    // The bus keeps the order of one sender's signals: once Lock has arrived, the earlier
    // PrepareForSleep has already been delivered or discarded.
    attendre(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(avis, QList<AvisSysteme>{AvisSysteme::sessionInactive});
}
