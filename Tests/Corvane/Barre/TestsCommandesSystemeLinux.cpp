/*
 * Reads ejectable disks from a fake mount table through the Linux implementation and checks what
 * CommandesSysteme makes of them. The second test also ejects, through a fake UDisks2 service
 * whose recorded calls show whether a request went out.
 */
#include "commun/DisquesFactices.h"

#include "Corvane/Barre/CommandesSysteme.h"
#include "Plateforme/Linux/DisquesLinux.h"
#include "Plateforme/Simule/ApplisOuvertesSimulees.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "commun/ActionsSimulees.h"

#include <gtest/gtest.h>

using namespace plateforme;
using namespace Qt::StringLiterals;
using disquesFactices::RacineFactice;

// Les disques de la barre lus sur une vraie table des montages, et leur éjection par UDisks2.
namespace {

using EjectionSurBus = disquesFactices::BusUDisks;

TEST(DisquesLinux, LesDisquesDeLaBarreSontCeuxQuOnPeutEjecter)
{
    const RacineFactice racine;
    // The listing must work from the mount table alone, so the bus connection is given a name that
    // nothing here registers.
    DisquesLinux disques(racine.chemin(), QDBusConnection(u"aucun"_s));
    ApplisOuvertesSimulees applis;
    TempsVirtuel temps;
    ActionsSimulees actions;
    corvane::CommandesSysteme commandes(applis, disques, temps, actions.pour(temps), ActionsSimulees::sansReponse);
    EXPECT_EQ(commandes.lireDisques(), (QList<corvane::CommandesSysteme::Disque>{
                                           {u"/media/bob/CLE USB"_s, u"CLE USB"_s},
                                           {u"/media/bob/image"_s, u"image"_s},
                                           {u"/media/bob/carte"_s, u"carte"_s},
                                       }));
}

TEST_F(EjectionSurBus, LaBarreNEjecteNiLaRacineNiUnDisqueInterneNiUnCheminInconnu)
{
    DisquesLinux disques(racine.chemin(), *client);
    ApplisOuvertesSimulees applis;
    TempsVirtuel temps;
    ActionsSimulees actions;
    corvane::CommandesSysteme commandes(applis, disques, temps, actions.pour(temps), ActionsSimulees::sansReponse);
    for (const auto &chemin : {u"/"_s, u"/mnt/donnees"_s, u"/boot/efi"_s, u"/media/bob"_s, u"/media/bob/reseau"_s})
        EXPECT_FALSE(commandes.ejecter(chemin)) << chemin.toStdString();
    // Each refusal must come before the bus: a rejected path leaves no trace of a call.
    EXPECT_TRUE(faux.appels().isEmpty());
    EXPECT_TRUE(commandes.ejecter(u"/media/bob/carte"_s));
    ASSERT_FALSE(faux.appels().isEmpty());
    // Unmounting must be the first call recorded, addressed to the block device behind the mount
    // path.
    EXPECT_EQ(faux.appels().front(),
              (Appel{bloc + u"mmcblk0p1"_s, u"org.freedesktop.UDisks2.Filesystem"_s, u"Unmount"_s}));
}

} // namespace
