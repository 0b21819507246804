/*
 * Covers the small decisions taken around the arranging of windows: user activity, screens
 * settling, applications to reopen, registration with the session, and the reading and ordering of
 * version texts. Elapsed times are passed in as plain values, so the tests never have to wait.
 */
#include "CorvaneCore/Fenetres/AutourDuRangement.h"

#include <gtest/gtest.h>

#include <QString>

#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;

TEST(ActiviteUtilisateur, depuisLeDebutLaissantUnBattement)
{
    // First the age of the last input, then the age of the arranging. An input counts when it came
    // more than 1 s after the start: 1200 - 500 = 700 ms is too early, 2000 - 500 = 1500 ms
    // counts.
    EXPECT_FALSE(ActiviteUtilisateur::depuisLeDebut(500ms, 1200ms));
    EXPECT_TRUE(ActiviteUtilisateur::depuisLeDebut(500ms, 2s));
    // Tout juste un battement : la saisie qui a lancé le rangement.
    EXPECT_FALSE(ActiviteUtilisateur::depuisLeDebut(1s, 2s));
    EXPECT_FALSE(ActiviteUtilisateur::depuisLeDebut(30s, 10s));
}

TEST(CalmeEcrans, resteAAttendre)
{
    struct Cas
    {
        std::chrono::nanoseconds depuisChangement;
        std::chrono::nanoseconds depuisDebut;
        std::optional<std::chrono::nanoseconds> attendu;
    };
    // The wait is the shorter of what is missing from 2 s of calm and from 15 s in all: 500 ms and
    // 14 s leave min(1.5, 1) = 1 s. Once either is reached the result is empty, not zero.
    const Cas cas[] = {
        {500ms, 3s, 1500ms}, {500ms, 14s, 1s}, {2s, 3s, std::nullopt}, {0s, 15s, std::nullopt}, {0s, 0s, 2s},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(CalmeEcrans::resteAAttendre(c.depuisChangement, c.depuisDebut), c.attendu)
            << c.depuisChangement.count() << " / " << c.depuisDebut.count();
    }
}

TEST(OuvertureDeSession, rouvrirApplis)
{
    struct Cas
    {
        bool elementDeSession;
        std::optional<double> depuis;
        bool attendu;
    };
    // Without the session flag the age must lie in [0, 180). NaN compares false with both bounds
    // and must end up refused.
    const Cas cas[] = {
        {false, 179.9, true},         {false, 0.0, true},
        {true, std::nullopt, true},   {true, 5000.0, true},
        {false, 180.0, false},        {false, -1.0, false},
        {false, std::nullopt, false}, {false, std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(OuvertureDeSession::rouvrirApplis(c.elementDeSession, c.depuis), c.attendu)
            << c.elementDeSession << " " << c.depuis.value_or(-999);
    }
}

TEST(Accueil, inscrireALaSession)
{
    EXPECT_TRUE(Accueil::inscrireALaSession(true, false, false));
    EXPECT_FALSE(Accueil::inscrireALaSession(true, false, true));
    EXPECT_FALSE(Accueil::inscrireALaSession(true, true, false));
    EXPECT_FALSE(Accueil::inscrireALaSession(false, false, false));
}

TEST(VersionAppli, lectureEtComparaisonNumerique)
{
    struct Lecture
    {
        QString texte;
        std::optional<QList<qint64>> morceaux;
    };
    // Each non-empty piece between dots must start with a digit, and what follows its digits is
    // dropped: "3 (1234)" gives 3, "beta" makes the whole text unreadable.
    const Lecture lectures[] = {
        {u"7.3"_s, QList<qint64>{7, 3}},
        {u"7.3b"_s, QList<qint64>{7, 3}},
        {u"5.12.3 (1234)"_s, QList<qint64>{5, 12, 3}},
        {u"..7..3."_s, QList<qint64>{7, 3}},
        {u"010.2"_s, QList<qint64>{10, 2}},
        {u"v7.3"_s, std::nullopt},
        {u"7.beta"_s, std::nullopt},
        {u"7.-3"_s, std::nullopt},
        {QString(), std::nullopt},
        {u"..."_s, std::nullopt},
        // Un nombre qui ne tient pas, ou écrit en chiffres d'une autre écriture, n'est pas lisible.
        {u"99999999999999999999.1"_s, std::nullopt},
        {u"٧.٣"_s, std::nullopt},
    };
    for (const Lecture &l : lectures) {
        SCOPED_TRACE(l.texte.toStdString());
        const auto version = VersionAppli::lire(l.texte);
        EXPECT_EQ(version ? std::optional(version->morceaux) : std::nullopt, l.morceaux);
    }

    const auto v = [](const char16_t *texte) { return *VersionAppli::lire(QString::fromUtf16(texte)); };
    const VersionAppli seuil = VersionAppli::telegramRestaureFenetres();
    EXPECT_EQ(seuil.morceaux, (QList<qint64>{7, 3}));
    EXPECT_LT(v(u"7.2.9"), seuil);
    // Missing pieces count as zero, so 7.3.0 equals 7.3, and < has to agree with that in both
    // directions.
    EXPECT_EQ(v(u"7.3.0"), seuil);
    EXPECT_FALSE(v(u"7.3.0") < seuil);
    EXPECT_FALSE(seuil < v(u"7.3.0"));
    EXPECT_GT(v(u"10.0"), seuil);
    EXPECT_LT(v(u"7"), v(u"7.0.1"));
    EXPECT_NE(v(u"7.3.1"), seuil);
}
