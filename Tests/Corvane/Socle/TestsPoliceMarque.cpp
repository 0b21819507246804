#include "Corvane/Socle/PoliceMarque.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

using namespace corvane;

// La police de la marque n'est pas installée ici : le gras du système, à la taille demandée.
TEST(PoliceMarque, SansLaPoliceDeLaMarqueLeGrasDuSysteme)
{
    if (QFontDatabase::families().contains(QStringLiteral("FrauncesPimlet-ExtraBold")))
        GTEST_SKIP() << "la police de la marque est installée";
    for (const double taille : {17.0, 19.0, 30.0}) {
        const QFont police = PoliceMarque::titre(taille);
        EXPECT_EQ(police.weight(), QFont::Bold);
        EXPECT_EQ(police.pixelSize(), PoliceMarque::tailleEnPixels(taille));
        EXPECT_EQ(police.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    }
}
