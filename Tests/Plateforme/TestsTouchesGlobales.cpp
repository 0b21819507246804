/*
 * Checks a simulated registry of global shortcuts: who may take a combination, and who is told
 * when it is pressed. A combination can be occupied by others through occuper, or by our own calls
 * to enregistrer, and either way decides the outcome of the next request. A press then goes from
 * appuyer to the installed handlers, carrying the number given at registration, so it takes both a
 * registration and a handler to be delivered.
 */
#include <gtest/gtest.h>

#include "Plateforme/Simule/TouchesGlobalesSimulees.h"

#include <QList>

using namespace plateforme;
using Occupation = TouchesGlobalesSimulees::Occupation;
using IssueTouches = TouchesGlobales::Issue;

namespace {

constexpr quint16 espace = 49;
constexpr quint32 option = TouchesGlobales::option;

} // namespace

TEST(TouchesGlobalesSimulees, JoueLesQuatreIssuesSelonCeQueFontLesAutres)
{
    struct Cas
    {
        const char *nom;
        Occupation occupation;
        IssueTouches exclusif;
        IssueTouches partage;
    };
    // The two outcomes are for an exclusive and a shared request, in that order. They differ in
    // one case: a combination others hold in shared mode refuses an exclusive request but accepts
    // a shared one.
    const Cas cas[] = {
        {"libre", Occupation::libre, IssueTouches::enregistree, IssueTouches::enregistree},
        {"tenue seule", Occupation::priseSeule, IssueTouches::dejaPrise, IssueTouches::dejaPrise},
        {"écoutée en partage", Occupation::partagee, IssueTouches::dejaPrise, IssueTouches::enregistree},
        {"refusée", Occupation::refusee, IssueTouches::refusee, IssueTouches::refusee},
    };
    for (const Cas &c : cas) {
        for (const bool exclusif : {true, false}) {
            // A new simulator for each request, so that a success in one pass does not occupy the
            // combination in the next.
            TouchesGlobalesSimulees touches;
            touches.occuper(espace, option, c.occupation, 7);
            const auto essai = touches.enregistrer(espace, option, 1, exclusif);
            EXPECT_EQ(essai.issue, exclusif ? c.exclusif : c.partage) << c.nom << " " << exclusif;
            // The 7 passed to occuper comes back for an outright refusal; a combination already
            // taken reports 0.
            EXPECT_EQ(essai.codeErreur, essai.issue == IssueTouches::refusee ? 7 : 0) << c.nom;
            // A reference exists exactly when the registration succeeded, so it must be tested
            // before being used to withdraw.
            EXPECT_EQ(essai.reference.has_value(), essai.enregistree()) << c.nom;
            EXPECT_EQ(touches.enregistrements().size(), essai.enregistree() ? 1 : 0) << c.nom;
            // The request is recorded with its outcome even when it fails.
            ASSERT_EQ(touches.demandes().size(), 1);
            EXPECT_EQ(touches.demandes().front(),
                      (TouchesGlobalesSimulees::Demande{espace, option, 1, exclusif, essai.issue}));
        }
    }
    // Une autre combinaison n'est pas concernée.
    TouchesGlobalesSimulees touches;
    // Same key, other modifier: occupation applies to the pair, not to the key alone.
    touches.occuper(espace, option, Occupation::priseSeule);
    EXPECT_TRUE(touches.enregistrer(espace, TouchesGlobales::commande, 1, true).enregistree());
}

TEST(TouchesGlobalesSimulees, NosPropresEnregistrementsOccupentLaCombinaison)
{
    TouchesGlobalesSimulees touches;
    const auto seul = touches.enregistrer(espace, option, 1, true);
    ASSERT_TRUE(seul.reference);
    // An exclusive registration blocks both modes, even for a second request from the same
    // program.
    EXPECT_EQ(touches.enregistrer(espace, option, 2, true).issue, IssueTouches::dejaPrise);
    EXPECT_EQ(touches.enregistrer(espace, option, 2, false).issue, IssueTouches::dejaPrise);
    // Withdrawing frees the combination, which the shared registration below depends on.
    touches.retirer(*seul.reference);
    EXPECT_TRUE(touches.enregistrements().isEmpty());

    const auto partage = touches.enregistrer(espace, option, 1, false);
    EXPECT_TRUE(partage.enregistree());
    // Shared registrations can coexist with each other, but they still shut out an exclusive one.
    EXPECT_EQ(touches.enregistrer(espace, option, 2, true).issue, IssueTouches::dejaPrise);
    EXPECT_TRUE(touches.enregistrer(espace, option, 2, false).enregistree());
}

TEST(TouchesGlobalesSimulees, RemetUnePressionAuNumeroDeSonEnregistrement)
{
    TouchesGlobalesSimulees touches;
    QList<quint32> recus;
    const auto jeton = touches.installer([&](quint32 numero) { recus.append(numero); });
    // A handler alone is not enough: with no registration, nothing is delivered.
    EXPECT_EQ(touches.appuyer(espace, option), 0);

    const auto essai = touches.enregistrer(espace, option, 7, true);
    // The handler receives 7, the number chosen at registration, and not the key or the modifier.
    EXPECT_EQ(touches.appuyer(espace, option), 1);
    EXPECT_EQ(touches.appuyer(espace, TouchesGlobales::commande), 0);
    EXPECT_EQ(recus, QList<quint32>{7});

    touches.retirer(*essai.reference);
    EXPECT_EQ(touches.appuyer(espace, option), 0);
    touches.enregistrer(espace, option, 1, true);
    touches.desinstaller(jeton);
    // Here the registration is still in place but the handler is gone, so the press again counts
    // for 0.
    EXPECT_EQ(touches.appuyer(espace, option), 0);
    EXPECT_EQ(recus, QList<quint32>{7});
}

TEST(TouchesGlobalesSimulees, UnGestionnaireQuiSeRetirePendantLaRemiseNEstPlusAppele)
{
    TouchesGlobalesSimulees touches;
    int seconds = 0;
    // Captured by reference and filled in below, because the first handler must know the token of
    // a handler installed after it.
    TouchesGlobales::Jeton second = 0;
    touches.installer([&](quint32) { touches.desinstaller(second); });
    second = touches.installer([&](quint32) { ++seconds; });
    touches.enregistrer(espace, option, 1, true);
    // The first handler removes the second in the middle of the delivery. The second must then be
    // skipped, and the press counts for 1, not 2.
    EXPECT_EQ(touches.appuyer(espace, option), 1);
    EXPECT_EQ(seconds, 0);
}
