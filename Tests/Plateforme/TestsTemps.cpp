/*
 * Checks the clocks: the virtual one, whose date, uptime and uptime including sleep move on
 * command, and the system one, which can only be compared with other readings. Virtual results are
 * exact, so they are tested by equality. System readings are bracketed between an earlier and a
 * later one, so the order of the calls is part of each test.
 */
#include "Plateforme/Linux/HorlogeSysteme.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <stdexcept>

using namespace std::chrono_literals;
using plateforme::Duree;
using plateforme::TempsVirtuel;

namespace {

// The trailing Z makes the result UTC, and the milliseconds are optional in this format.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

} // namespace

TEST(TempsVirtuel, partDeSaDateEtAvanceLesTroisHorlogesEnsemble)
{
    TempsVirtuel temps;
    EXPECT_EQ(temps.maintenant(), utc("2024-05-01T08:30:00Z"));
    EXPECT_EQ(temps.depuisDemarrage(), Duree::zero());
    EXPECT_EQ(temps.depuisDemarrageAvecVeille(), Duree::zero());
    EXPECT_EQ(temps.fuseau(), QTimeZone::utc());

    temps.avancer(90s + 250ms);
    EXPECT_EQ(temps.maintenant(), utc("2024-05-01T08:31:30.250Z"));
    EXPECT_EQ(temps.depuisDemarrage(), 90250ms);
    EXPECT_EQ(temps.depuisDemarrageAvecVeille(), 90250ms);
}

TEST(TempsVirtuel, rendLaDateEnUtcEtLeFuseauDonne)
{
    const QTimeZone paris("Europe/Paris");
    ASSERT_TRUE(paris.isValid());
    // Paris is at UTC+2 on 1 May, so 10:30 there is 08:30 UTC.
    TempsVirtuel temps(QDateTime(QDate(2024, 5, 1), QTime(10, 30), paris), paris);
    EXPECT_EQ(temps.maintenant(), utc("2024-05-01T08:30:00Z"));
    EXPECT_EQ(temps.maintenant().timeSpec(), Qt::UTC);
    EXPECT_EQ(temps.fuseau(), paris);

    const QTimeZone tokyo("Asia/Tokyo");
    // Changing the zone leaves the instant alone: 08:30 UTC simply reads 17:30 at UTC+9.
    temps.fixerFuseau(tokyo);
    EXPECT_EQ(temps.fuseau(), tokyo);
    EXPECT_EQ(temps.maintenant().toTimeZone(temps.fuseau()).time(), QTime(17, 30));
}

TEST(TempsVirtuel, laVeilleAvanceLaDateEtLeTempsAvecVeilleSeulement)
{
    TempsVirtuel temps;
    int declenchements = 0;
    temps.apres(20s, [&] { ++declenchements; });
    temps.avancer(10s);
    // Sleep adds its hour to the date and to the uptime with sleep, giving 1h + 10s, while plain
    // uptime stays at 10 s.
    temps.mettreEnVeille(1h);

    EXPECT_EQ(temps.depuisDemarrage(), 10s);
    EXPECT_EQ(temps.depuisDemarrageAvecVeille(), 1h + 10s);
    EXPECT_EQ(temps.maintenant(), utc("2024-05-01T09:30:10Z"));
    // Comme QTimer, la minuterie compte sans la veille : elle est retardée d'autant.
    EXPECT_EQ(declenchements, 0);
    // The 20 s timer has 10 s left after the sleep; stopping 1 ns short and then adding it pins
    // the moment.
    temps.avancer(10s - 1ns);
    EXPECT_EQ(declenchements, 0);
    temps.avancer(1ns);
    EXPECT_EQ(declenchements, 1);
}

TEST(TempsVirtuel, refuseUneDureeNegativeSansToucherAuTemps)
{
    TempsVirtuel temps;
    temps.avancer(5s);
    // Both refusals must leave the clocks at 5 s, so the check has to precede any change.
    EXPECT_THROW(temps.avancer(-1ns), std::invalid_argument);
    EXPECT_THROW(temps.mettreEnVeille(-1s), std::invalid_argument);
    EXPECT_EQ(temps.depuisDemarrage(), 5s);
    EXPECT_EQ(temps.depuisDemarrageAvecVeille(), 5s);
    // An invalid date cannot serve as a starting point.
    EXPECT_THROW(TempsVirtuel{QDateTime()}, std::invalid_argument);
}

TEST(HorlogeSysteme, lesTempsDepuisLeDemarrageSontMonotonesEtCoherents)
{
    const plateforme::HorlogeSysteme horloge;
    // Read before the reference and again after it, so that the reference must fall between the
    // two.
    const Duree avant = horloge.depuisDemarrage();
    // QElapsedTimer lit la même horloge monotone, en millisecondes : l'unité et l'origine doivent concorder.
    ASSERT_EQ(QElapsedTimer::clockType(), QElapsedTimer::MonotonicClock);
    QElapsedTimer chrono;
    chrono.start();
    const qint64 reference = chrono.msecsSinceReference();
    const Duree apres = horloge.depuisDemarrage();
    const Duree avecVeille = horloge.depuisDemarrageAvecVeille();

    EXPECT_LE(avant, apres);
    EXPECT_GE(avecVeille, apres);
    // The reference is in whole milliseconds, so the lower bound is rounded down and the upper one
    // up. With avant at 5.7 ms and a reference of 5, an unrounded comparison would fail wrongly.
    EXPECT_LE(std::chrono::floor<std::chrono::milliseconds>(avant).count(), reference);
    EXPECT_GE(std::chrono::ceil<std::chrono::milliseconds>(apres).count(), reference);
}

TEST(HorlogeSysteme, rendLaDateEnUtc)
{
    const plateforme::HorlogeSysteme horloge;
    // The reading is framed by two calls to Qt's own clock, so the test needs no tolerance.
    const QDateTime avant = QDateTime::currentDateTimeUtc();
    const QDateTime lue = horloge.maintenant();
    EXPECT_EQ(lue.timeSpec(), Qt::UTC);
    EXPECT_LE(avant, lue);
    EXPECT_LE(lue, QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(horloge.fuseau().isValid());
}
