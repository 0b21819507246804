#include "Plateforme/Linux/ServeurFenetresX11.h"

#include <QUuid>

using namespace plateforme;
using namespace Qt::StringLiterals;

namespace {

TEST(IdentifiantsEcrans, LEdidDonneUnIdentifiantStableQuiDistingueDeuxEcransPareils)
{
    const auto dell = ServeurFenetresX11::identifiantEdid(u"DEL"_s, u"DELL U2720Q"_s, u"CN0ABC"_s, u"DP-1"_s);
    ASSERT_TRUE(dell.has_value());
    EXPECT_FALSE(QUuid::fromString(*dell).isNull());
    EXPECT_EQ(*dell, dell->toUpper());
    // Le même écran sur une autre prise garde son identifiant ; un second exemplaire a le sien.
    EXPECT_EQ(ServeurFenetresX11::identifiantEdid(u"DEL"_s, u"DELL U2720Q"_s, u"CN0ABC"_s, u"HDMI-1"_s), dell);
    EXPECT_NE(ServeurFenetresX11::identifiantEdid(u"DEL"_s, u"DELL U2720Q"_s, u"CN0XYZ"_s, u"DP-1"_s), dell);
    // Sans numéro de série, deux écrans du même modèle se distinguent par leur prise.
    EXPECT_NE(ServeurFenetresX11::identifiantEdid(u"DEL"_s, u"DELL U2720Q"_s, QString(), u"DP-1"_s),
              ServeurFenetresX11::identifiantEdid(u"DEL"_s, u"DELL U2720Q"_s, QString(), u"DP-2"_s));
    // Sans fabricant ni modèle, rien : le numéro de l'écran prend le relais.
    EXPECT_EQ(ServeurFenetresX11::identifiantEdid(QString(), QString(), u"123"_s, u"DP-1"_s), std::nullopt);
}

TEST(IdentifiantsEcrans, LesCadresPartentDuCoinDeLEcranPrincipal)
{
    // Le principal à droite d'un écran posé plus haut que lui, dans l'espace de la racine X.
    const auto ecrans = ServeurFenetresX11::relatifsAuPrincipal(
        {{u"principal"_s, 1, std::nullopt, QRectF(1440, 300, 1920, 1080), QRectF(1440, 330, 1920, 1050)},
         {u"au-dessus"_s, 2, std::nullopt, QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 870)}});
    ASSERT_EQ(ecrans.size(), 2);
    EXPECT_EQ(ecrans[0].cadre, QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(ecrans[0].cadreUtile, QRectF(0, 30, 1920, 1050));
    EXPECT_EQ(ecrans[1].cadre, QRectF(-1440, -300, 1440, 900));
    EXPECT_EQ(ecrans[1].cadreUtile, QRectF(-1440, -300, 1440, 870));
    EXPECT_TRUE(ServeurFenetresX11::relatifsAuPrincipal({}).isEmpty());
}

} // namespace
