/*
 * Checks timers and cancellable waits twice: on a virtual clock that the test moves by hand with
 * avancer, then on the real Qt event loop. Actions write a label into a shared journal, stamped
 * with virtual milliseconds where timing matters, so one comparison proves both order and moment.
 * The coroutine dormir does the same for waits and also reports how it ended. The Qt tests cannot
 * move time, so they spin the loop until a condition holds and use a later witness timer to show
 * that earlier timers have had their turn.
 */
#include "Plateforme/Linux/PlanificateurQt.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTask>

#include <stdexcept>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using plateforme::Annulation;
using plateforme::Duree;
using plateforme::Planificateur;
using plateforme::TacheAnnulee;
using plateforme::TempsVirtuel;

namespace {

using Journal = std::vector<std::string>;

// The cast drops anything below a millisecond: a firing at 1.5 s reads "p@1500". Boundaries of one
// nanosecond are therefore checked by what has or has not fired, not by the stamp.
std::string horodate(const TempsVirtuel &temps, const char *quoi)
{
    return std::string(quoi) + "@" +
           std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(temps.depuisDemarrage()).count());
}

enum class IssueSommeil
{
    enCours,
    terminee,
    annulee
};

// The task starts at once, so "avant" is logged before the call returns. The scheduler, journal
// and outcome are held by reference across the suspension and must outlive the task, which is why
// the tests declare them first. The token is copied into the frame, so a temporary {} is fine.
QCoro::Task<> dormir(Planificateur &planificateur, Duree duree, Annulation jeton, Journal &journal, IssueSommeil &issue)
{
    journal.push_back("avant");
    try {
        // Cancellation comes out of this co_await as TacheAnnulee, which skips "après"; a journal
        // holding just "avant" thus proves the wait did not end normally.
        co_await planificateur.attendre(duree, jeton);
        journal.push_back("après");
    } catch (const TacheAnnulee &) {
        issue = IssueSommeil::annulee;
        co_return;
    }
    issue = IssueSommeil::terminee;
}

// Une coroutine dont on détruit le cadre à volonté, ce que QCoro::Task ne fait pas pendant une attente.
struct CadreDestructible
{
    // The minimum promise for a coroutine that returns nothing; the handle it hands out lets a
    // test destroy the frame in mid-wait.
    struct promise_type
    {
        CadreDestructible get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // The body runs up to its first co_await during the call itself, so the wait is already
        // pending when the caller gets the handle.
        std::suspend_never initial_suspend() noexcept { return {}; }
        // Staying suspended at the end keeps the frame allocated, so destroying it through the
        // handle remains valid even after the body has finished.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // Nothing stores an exception here: one that escapes the body, TacheAnnulee included, ends
        // the test program.
        void unhandled_exception() { std::terminate(); }
    };
    // A plain handle with no destructor behind it: whoever holds it must call destroy once, and
    // copies of the struct share the same frame.
    std::coroutine_handle<promise_type> cadre;
};

// The flag is set after the wait, so it stays false unless the coroutine is really resumed. It is
// a reference and must outlive the frame.
CadreDestructible dormirSansFin(Planificateur &planificateur, Annulation jeton, bool &reveillee)
{
    co_await planificateur.attendre(2s, jeton);
    reveillee = true;
}

} // namespace

TEST(TempsVirtuel, declencheLesMinuteriesDansLOrdreQuelQueSoitLeDecoupage)
{
    struct Cas
    {
        const char *nom;
        std::vector<Duree> pas;
    };
    // Each split adds up to 7 s, for example (2s - 1ns) + 1ns + (4s - 1ns) + 1ns + 1s, so the
    // journal must come out identical whatever the steps.
    const Cas cas[] = {
        {"d'un coup", {7s}},
        {"seconde par seconde", {1s, 1s, 1s, 1s, 1s, 1s, 1s}},
        {"bornes exactes", {0s, 2s, 0s, 1s, 1s, 2s, 1s}},
        {"juste avant et juste après", {2s - 1ns, 1ns, 4s - 1ns, 1ns, 1s}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        TempsVirtuel temps;
        Journal journal;
        temps.apres(3s, [&] { journal.push_back(horodate(temps, "a")); });
        // Fires at 2, 4 and 6 s. The next one, at 8 s, lies past the 7 s covered and is the single
        // timer still pending at the end.
        temps.repeter(2s, [&] { journal.push_back(horodate(temps, "r")); });
        // Même échéance que la première répétition, programmée après elle : elle passe après.
        temps.apres(2s, [&] { journal.push_back(horodate(temps, "b")); });
        temps.apres(0s, [&] { journal.push_back(horodate(temps, "z")); });
        const auto annulee = temps.apres(1s, [&] { journal.push_back(horodate(temps, "x")); });
        // A negative delay counts as already due: it fires at 0, after "z", which was scheduled
        // earlier for the same moment.
        temps.apres(-5s, [&] { journal.push_back(horodate(temps, "négatif")); });
        temps.annuler(annulee);

        // The first step may be 0s, which must still fire the timers due now without moving the
        // clock.
        for (const Duree pas : c.pas)
            temps.avancer(pas);
        EXPECT_EQ(journal, (Journal{"z@0", "négatif@0", "r@2000", "b@2000", "a@3000", "r@4000", "r@6000"}));
        EXPECT_EQ(temps.depuisDemarrage(), 7s);
        EXPECT_EQ(temps.minuteriesEnAttente(), 1u);
    }
}

TEST(TempsVirtuel, uneActionPeutAnnulerOuProgrammerPendantQuElleSExecute)
{
    TempsVirtuel temps;
    Journal journal;
    // The ids are declared ahead and captured by reference because the repeating action needs its
    // own id, known once repeter has returned.
    Planificateur::IdMinuterie repetee = 0;
    Planificateur::IdMinuterie voisine = 0;
    repetee = temps.repeter(1s, [&] {
        journal.push_back(horodate(temps, "r"));
        // Programmée après le réarmement de la répétition : à échéance égale, elle passe après elle.
        if (temps.depuisDemarrage() == 2s)
            voisine = temps.apres(1s, [&] { journal.push_back(horodate(temps, "voisine")); });
        // At 3 s both cancellations happen inside the running action: one stops the repetition
        // that was just re-armed for 4 s, the other removes a neighbour due at this very instant,
        // which must then not fire.
        if (temps.depuisDemarrage() == 3s) {
            temps.annuler(repetee);
            temps.annuler(voisine);
        }
    });
    // Timers created while avancer is running join the same pass if they fall within it: 1.5 s + 1
    // s = 2.5 s is inside the 5 s window, 1.5 s + 9 s = 10.5 s is not.
    temps.apres(1500ms, [&] {
        journal.push_back(horodate(temps, "p"));
        temps.apres(1s, [&] { journal.push_back(horodate(temps, "dans la fenêtre")); });
        temps.apres(9s, [&] { journal.push_back(horodate(temps, "hors fenêtre")); });
    });

    temps.avancer(5s);
    EXPECT_EQ(journal, (Journal{"r@1000", "p@1500", "r@2000", "dans la fenêtre@2500", "r@3000"}));
    EXPECT_EQ(temps.minuteriesEnAttente(), 1u);

    // Cancelling an id twice, or one that was never given out, must do nothing: "hors fenêtre"
    // still fires on time below.
    temps.annuler(repetee);
    temps.annuler(4242);
    // The clock stands at 5 s, so this stops 1 ns before the 10.5 s deadline and the next step
    // lands exactly on it.
    temps.avancer(5500ms - 1ns);
    EXPECT_EQ(journal.size(), 5u);
    temps.avancer(1ns);
    EXPECT_EQ(journal.back(), "hors fenêtre@10500");
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
}

TEST(TempsVirtuel, refuseUnIntervalleDeRepetitionNul)
{
    TempsVirtuel temps;
    EXPECT_THROW(temps.repeter(0s, [] {}), std::invalid_argument);
    EXPECT_THROW(temps.repeter(-1s, [] {}), std::invalid_argument);
    // The refusal must come before anything is registered, otherwise a rejected repetition would
    // linger in the count.
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
}

TEST(Attente, reprendLaCoroutineAuBoutDeDeuxSecondesVirtuelles)
{
    TempsVirtuel temps;
    Journal journal;
    IssueSommeil issue = IssueSommeil::enCours;
    const QCoro::Task<> tache = dormir(temps, 2s, {}, journal, issue);
    EXPECT_EQ(journal, Journal{"avant"});

    // Stops 1 ms short of the 2 s deadline; the next millisecond must resume the coroutine from
    // inside avancer.
    temps.avancer(1999ms);
    EXPECT_EQ(journal, Journal{"avant"});
    EXPECT_FALSE(tache.isReady());

    temps.avancer(1ms);
    EXPECT_EQ(journal, (Journal{"avant", "après"}));
    EXPECT_EQ(issue, IssueSommeil::terminee);
    EXPECT_TRUE(tache.isReady());
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
}

TEST(Attente, annuleePendantLAttenteElleNeReprendPlusQueParTacheAnnulee)
{
    TempsVirtuel temps;
    Annulation jeton;
    Journal journal;
    IssueSommeil issue = IssueSommeil::enCours;
    const QCoro::Task<> tache = dormir(temps, 2s, jeton, journal, issue);

    temps.avancer(1s);
    jeton.annuler();
    // Le réveil attend le tour suivant.
    EXPECT_EQ(issue, IssueSommeil::enCours);
    // The count is still one after the cancellation: something remains scheduled to wake the
    // coroutine.
    EXPECT_EQ(temps.minuteriesEnAttente(), 1u);

    // A zero step serves what is due without moving the clock, which is enough to deliver the
    // cancellation at 1 s.
    temps.avancer(0s);
    EXPECT_EQ(issue, IssueSommeil::annulee);
    EXPECT_TRUE(tache.isReady());
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);

    // Goes to 6 s, past the original 2 s deadline, to show that the old wait cannot resume the
    // coroutine a second time.
    temps.avancer(5s);
    EXPECT_EQ(journal, Journal{"avant"});
}

TEST(Attente, annuleeParUneMinuterieElleSeReveilleDansLeMemeAvancer)
{
    TempsVirtuel temps;
    Annulation jeton;
    Journal journal;
    IssueSommeil issue = IssueSommeil::enCours;
    const QCoro::Task<> tache = dormir(temps, 2s, jeton, journal, issue);
    // The lambda cancels its own copy of the token, yet the coroutine holding another copy wakes
    // up: copies share one state. It is mutable because captured copies are const otherwise.
    temps.apres(1s, [jeton]() mutable { jeton.annuler(); });

    // The cancellation is raised at 1 s, the very end of this step, and its wake-up must still be
    // served before avancer returns.
    temps.avancer(1s);
    EXPECT_EQ(issue, IssueSommeil::annulee);
    EXPECT_EQ(journal, Journal{"avant"});
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
}

TEST(Attente, unJetonDejaAnnuleLanceAussitotSansAttendre)
{
    TempsVirtuel temps;
    Annulation jeton;
    jeton.annuler();
    Journal journal;
    IssueSommeil issue = IssueSommeil::enCours;
    // With the token cancelled beforehand, the exception is thrown during the call, so the outcome
    // is set with no avancer and no timer is armed.
    const QCoro::Task<> tache = dormir(temps, 2s, jeton, journal, issue);
    EXPECT_EQ(issue, IssueSommeil::annulee);
    EXPECT_TRUE(tache.isReady());
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
}

TEST(Attente, unCadreDetruitPendantLAttenteNeLaisseNiMinuterieNiRappel)
{
    TempsVirtuel temps;
    Annulation jeton;
    bool reveillee = false;
    const CadreDestructible coroutine = dormirSansFin(temps, jeton, reveillee);
    ASSERT_EQ(temps.minuteriesEnAttente(), 1u);

    // Destroying a suspended frame runs the destructors of what lives in it, the pending wait
    // included, and that must withdraw the timer.
    coroutine.cadre.destroy();
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
    // Un rappel resté inscrit toucherait le cadre détruit.
    jeton.annuler();
    // Passes the 2 s deadline as well, so neither the cancellation nor the elapsed delay may reach
    // the flag.
    temps.avancer(3s);
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
    EXPECT_FALSE(reveillee);
}

namespace {

// Fait tourner la boucle sans jamais bloquer, au plus un nombre fixe de tours.
bool tournerJusqua(const std::function<bool()> &condition)
{
    // The bound turns a timer that never fires into a failed assertion instead of a hang.
    for (int tour = 0; tour < 1000 && !condition(); ++tour)
        QCoreApplication::processEvents();
    // Tested again so that a condition met during the last turn still counts.
    return condition();
}

} // namespace

TEST(PlanificateurQt, uneMinuterieNullePartAuTourDeBoucleSuivant)
{
    plateforme::PlanificateurQt planificateur;
    int declenchements = 0;
    const auto id = planificateur.apres(0s, [&] { ++declenchements; });
    // Even a zero delay must not run the action inside apres; callers can finish their own setup
    // first.
    EXPECT_EQ(declenchements, 0);

    ASSERT_TRUE(tournerJusqua([&] { return declenchements > 0; }));
    bool temoin = false;
    // The witness is scheduled after the first firing: by the time it runs, a timer wrongly left
    // repeating would have had a chance to fire again.
    planificateur.apres(0s, [&] { temoin = true; });
    ASSERT_TRUE(tournerJusqua([&] { return temoin; }));
    EXPECT_EQ(declenchements, 1);
    // The id has already fired; cancelling it must be harmless.
    planificateur.annuler(id);
}

TEST(PlanificateurQt, annuleeAvantSonTourElleNePartPas)
{
    plateforme::PlanificateurQt planificateur;
    Journal journal;
    planificateur.apres(0s, [&] {
        journal.push_back("première");
        const auto victime = planificateur.apres(0s, [&] { journal.push_back("victime"); });
        planificateur.apres(0s, [&] { journal.push_back("programmée"); });
        // Cancels a sibling that is due but has not run, from inside an action, while
        // "programmée", created after it, must still fire.
        planificateur.annuler(victime);
    });
    const auto annulee = planificateur.apres(0s, [&] { journal.push_back("annulée"); });
    planificateur.annuler(annulee);

    ASSERT_TRUE(tournerJusqua([&] { return journal.size() == 2; }));
    bool temoin = false;
    // Two entries alone do not prove the cancelled timers are gone, since they could arrive late;
    // this extra round gives them the time to show up.
    planificateur.apres(0s, [&] { temoin = true; });
    ASSERT_TRUE(tournerJusqua([&] { return temoin; }));
    EXPECT_EQ(journal, (Journal{"première", "programmée"}));
    EXPECT_THROW(planificateur.repeter(0s, [] {}), std::invalid_argument);
}

TEST(PlanificateurQt, reprendUneCoroutineQuiAttend)
{
    plateforme::PlanificateurQt planificateur;
    Journal journal;
    IssueSommeil issue = IssueSommeil::enCours;
    const QCoro::Task<> tache = dormir(planificateur, 0s, {}, journal, issue);
    // A wait of zero still suspends: the outcome is unchanged until the loop turns.
    EXPECT_EQ(issue, IssueSommeil::enCours);
    ASSERT_TRUE(tournerJusqua([&] { return issue != IssueSommeil::enCours; }));
    EXPECT_EQ(journal, (Journal{"avant", "après"}));
    EXPECT_EQ(issue, IssueSommeil::terminee);
}
