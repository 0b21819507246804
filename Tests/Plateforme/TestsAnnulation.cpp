/*
 * Checks the cancellation token: copies act on one shared state, callbacks run once in the order
 * they were registered, and a callback may alter the token while cancellation is under way.
 */
#include "Plateforme/Annulation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using plateforme::Annulation;

TEST(Annulation, lesCopiesPartagentLEtatEtUnJetonNeufEstIndependant)
{
    Annulation jeton;
    const Annulation copie = jeton;
    const Annulation autre;
    jeton.annuler();
    EXPECT_TRUE(copie.estAnnulee());
    EXPECT_FALSE(autre.estAnnulee());
}

TEST(Annulation, appelleChaqueRappelInscritUneSeuleFois)
{
    Annulation jeton;
    std::vector<std::string> journal;
    jeton.surAnnulation([&] { journal.push_back("a"); });
    const auto retire = jeton.surAnnulation([&] { journal.push_back("retiré"); });
    jeton.surAnnulation([&] { journal.push_back("b"); });
    jeton.retirerRappel(retire);

    // Cancels through a temporary copy, to show that callbacks belong to the shared state. The
    // second call must find nothing left to run.
    Annulation(jeton).annuler();
    jeton.annuler();
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));

    // Trop tard pour attendre : le rappel part aussitôt.
    EXPECT_EQ(jeton.surAnnulation([&] { journal.push_back("tardif"); }), 0u);
    EXPECT_EQ(journal.back(), "tardif");
}

TEST(Annulation, unRappelPeutEnRetirerUnAutreOuDetruireLeJeton)
{
    std::optional<Annulation> jeton{std::in_place};
    std::vector<std::string> journal;
    Annulation::IdRappel second = 0;
    jeton->surAnnulation([&] {
        journal.push_back("premier");
        // "second" is still waiting its turn here, so `annuler` must not work from a list fixed at
        // the start. The reset then destroys the token whose `annuler` is running.
        jeton->retirerRappel(second);
        jeton.reset();
    });
    second = jeton->surAnnulation([&] { journal.push_back("second"); });

    jeton->annuler();
    EXPECT_EQ(journal, (std::vector<std::string>{"premier"}));
}
