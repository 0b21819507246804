/*
 * Checks how session openings recorded by the system become an elapsed time, and how starting at
 * login is switched on and off. The first tests share a fixture where a simulated session supplies
 * the records and a virtual clock supplies the present, so ages are exact. The last one drives
 * OuvertureSession directly and follows a refusal from the simulated session up to the exception.
 */
#include <gtest/gtest.h>

#include "Corvane/Application/DemarrageSession.h"
#include "Corvane/Socle/OuvertureSession.h"
#include "Plateforme/Simule/SessionSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"

using namespace corvane;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Connexion = plateforme::Session::Connexion;

namespace {

class DemarrageSessionSimulee : public testing::Test
{
protected:
    plateforme::SessionSimulee session;
    plateforme::TempsVirtuel temps;
    DemarrageSession demarrage{session, temps};

    // Turns an age into the epoch seconds that a record holds. Fractions of a second are dropped,
    // so exact results rely on a clock standing at a whole second.
    qint64 ilYa(qint64 secondes) const { return temps.maintenant().toSecsSinceEpoch() - secondes; }
};

} // namespace

TEST_F(DemarrageSessionSimulee, SansOuvertureALaConsoleRien)
{
    session.utilisateur = u"alice"_s;
    EXPECT_EQ(demarrage.depuisOuvertureDeSession(), std::nullopt);
    // Each record misses one condition: another user, the flag at false, then a name that differs
    // only by its capital.
    session.enregistrees = {
        {u"bob"_s, true, ilYa(10), 0}, {u"alice"_s, false, ilYa(20), 0}, {u"Alice"_s, true, ilYa(30), 0}};
    EXPECT_EQ(demarrage.depuisOuvertureDeSession(), std::nullopt);
}

TEST_F(DemarrageSessionSimulee, LaDerniereOuvertureDeLUtilisateur)
{
    session.utilisateur = u"alice"_s;
    session.enregistrees = {
        {u"alice"_s, true, ilYa(3600), 0},
        // Les microsecondes ne comptent pas.
        {u"alice"_s, true, ilYa(100), 999999},
        {u"alice"_s, true, ilYa(2000), 0},
        {u"alice"_s, false, ilYa(5), 0},
        {u"bob"_s, true, ilYa(1), 0},
    };
    // The list is not in order: 100 s is the smallest age among alice's records flagged true. The
    // 5 s one has the flag at false and the 1 s one is bob's. Counting the 999999 microseconds
    // would give about 99 s instead.
    EXPECT_EQ(demarrage.depuisOuvertureDeSession(), 100.0);
    temps.avancer(250ms);
    // The present keeps its milliseconds even though the record is cut to whole seconds: 100 +
    // 0.25.
    EXPECT_EQ(demarrage.depuisOuvertureDeSession(), 100.25);
}

TEST_F(DemarrageSessionSimulee, LancementCommeElementDeSession)
{
    EXPECT_FALSE(demarrage.lanceCommeElementDeSession());
    session.lanceCommeElement = true;
    EXPECT_TRUE(demarrage.lanceCommeElementDeSession());
}

TEST(OuvertureSession, InscritRetireEtRendLErreurTelleQuelle)
{
    plateforme::SessionSimulee session;
    OuvertureSession ouverture(session);
    ouverture.regler(true);
    EXPECT_TRUE(session.inscrit);
    ouverture.regler(false);
    EXPECT_FALSE(session.inscrit);

    session.refusReglage = u"Operation not permitted"_s;
    try {
        ouverture.regler(true);
        // Reached only when regler returns normally, which would mean the refusal was swallowed.
        ADD_FAILURE() << "aucune erreur levée";
    } catch (const std::runtime_error &erreur) {
        EXPECT_STREQ(erreur.what(), "Operation not permitted");
    }
    // The refused request leaves the registration as it was, yet it does count among the requests:
    // it is the third entry below.
    EXPECT_FALSE(session.inscrit);
    EXPECT_EQ(session.reglagesDemandes, (QList<bool>{true, false, true}));
}
