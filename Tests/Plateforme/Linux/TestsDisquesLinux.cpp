/*
 * Checks how DisquesLinux lists mounted volumes and ejects them. The listing tests pass a folder
 * to read as the system root and a bus name that is not opened here, so their results rest on
 * files. The ejection tests talk to a fake UDisks service that records each call, and they compare
 * the whole record, so a missing, extra or misplaced call fails them.
 */
#include "commun/DisquesFactices.h"

#include "Plateforme/Linux/DisquesLinux.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QTemporaryDir>

using namespace plateforme;
using namespace Qt::StringLiterals;
using disquesFactices::RacineFactice;

namespace {

using EjectionSurBus = disquesFactices::BusUDisks;

TEST(DisquesLinux, LitLesMontagesVisiblesEtCeQuiLesRendEjectables)
{
    const RacineFactice racine;
    const DisquesLinux disques(racine.chemin(), QDBusConnection(u"aucun"_s));
    const auto volumes = disques.lister();
    ASSERT_TRUE(volumes.has_value());
    // The list is compared in order. The last flag holds for "/" alone.
    EXPECT_EQ(*volumes, (QList<VolumeMonte>{
                            {u"/"_s, {}, false, false, true},
                            {u"/media/bob/CLE USB"_s, u"CLE USB"_s, true, true, false},
                            {u"/media/bob/image"_s, {}, true, false, false},
                            {u"/mnt/donnees"_s, {}, false, false, false},
                            {u"/media/bob/carte"_s, {}, false, true, false},
                        }));
}

TEST(DisquesLinux, SansTableDesMontagesRienNeSeLit)
{
    // An empty root has no mount table, and that must give nullopt, not an empty list, which would
    // read as "nothing mounted".
    const QTemporaryDir vide;
    EXPECT_EQ(DisquesLinux(vide.path(), QDBusConnection(u"aucun"_s)).lister(), std::nullopt);
    // La vraie table de cette machine se lit, racine comprise.
    const auto reels = DisquesLinux(u"/"_s, QDBusConnection(u"aucun"_s)).lister();
    ASSERT_TRUE(reels.has_value());
    EXPECT_TRUE(std::any_of(reels->cbegin(), reels->cend(), [](const VolumeMonte &volume) { return volume.racine; }));
}

TEST(DisquesLinux, LesLignesDeLaTableSeDechiffrent)
{
    // The optional fields (master:1 shared:2) vary in number, so the source is found from the lone
    // "-", not from a fixed column. A line without that dash, or cut before its source, is
    // dropped. \011 becomes a tab and \134 a backslash, while \09 and \04 stay as text.
    const auto montages = DisquesLinux::lireMontages(
        "36 35 98:0 /mnt1 /mnt/a\\011b\\134c rw,noatime master:1 shared:2 - ext3 /dev/root rw,errors=continue\n"
        "37 35 98:0 / /mnt/sans-tiret rw ext3 /dev/root rw\n"
        "38 35 98:0 / /mnt/coupe rw - ext3\n"
        "\n"
        "39 35 8:1 / /mnt/x\\09y\\04 rw - vfat /dev/sdb1 rw\n");
    // Un échappement incomplet ou qui n'est pas octal reste tel quel.
    EXPECT_EQ(montages, (QList<DisquesLinux::Montage>{{u"98:0"_s, u"/mnt/a\tb\\c"_s, u"/dev/root"_s},
                                                      {u"8:1"_s, u"/mnt/x\\09y\\04"_s, u"/dev/sdb1"_s}}));
    EXPECT_EQ(DisquesLinux::objetBloc(u"sdb1"_s), u"/org/freedesktop/UDisks2/block_devices/sdb1"_s);
    // A character not allowed in a D-Bus object path is written as "_" and its hex code: "-" is
    // 0x2d, so dm-0 gives dm_2d0.
    EXPECT_EQ(DisquesLinux::objetBloc(u"dm-0"_s), u"/org/freedesktop/UDisks2/block_devices/dm_2d0"_s);
}

TEST_F(EjectionSurBus, DemonteLeVolumePuisEjecteSonSupport)
{
    DisquesLinux disques(racine.chemin(), *client);
    ASSERT_TRUE(disques.ejecter(u"/media/bob/CLE USB"_s));
    // The order matters: the file system is unmounted before its drive is looked up, and Eject
    // comes after Ejectable has been read.
    EXPECT_EQ(faux.appels(), (QList<Appel>{
                                 {bloc + u"sdb1"_s, u"org.freedesktop.UDisks2.Filesystem"_s, u"Unmount"_s},
                                 {bloc + u"sdb1"_s, u"org.freedesktop.UDisks2.Block.Drive"_s, u"Get"_s},
                                 {lecteur, u"org.freedesktop.UDisks2.Drive.Ejectable"_s, u"Get"_s},
                                 {lecteur, u"org.freedesktop.UDisks2.Drive"_s, u"Eject"_s},
                             }));
}

TEST_F(EjectionSurBus, UneImageDisqueSeDetacheDeSonFichier)
{
    DisquesLinux disques(racine.chemin(), *client);
    ASSERT_TRUE(disques.ejecter(u"/media/bob/image"_s));
    // A loop device takes a shorter path: after Unmount comes Delete on the loop itself, with no
    // question about a drive.
    EXPECT_EQ(faux.appels(), (QList<Appel>{
                                 {bloc + u"loop0"_s, u"org.freedesktop.UDisks2.Filesystem"_s, u"Unmount"_s},
                                 {bloc + u"loop0"_s, u"org.freedesktop.UDisks2.Loop"_s, u"Delete"_s},
                             }));
}

TEST_F(EjectionSurBus, UnDemontageRefuseEstUnEchecEtRienNEstEjecte)
{
    faux.refuserDemontage();
    DisquesLinux disques(racine.chemin(), *client);
    EXPECT_FALSE(disques.ejecter(u"/media/bob/CLE USB"_s));
    EXPECT_EQ(faux.appels(), (QList<Appel>{
                                 {bloc + u"sdb1"_s, u"org.freedesktop.UDisks2.Filesystem"_s, u"Unmount"_s},
                             }));
}

} // namespace
