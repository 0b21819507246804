#include "Corvane/Application/IconeBarre.h"

#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>

using namespace corvane;
using Etat = EtatIconeBarre;

namespace {

constexpr double echelle = 8;

// L'opacité au point (x, y) de la toile, y vers le haut, comme les formes.
int opacite(const QImage &image, double x, double y)
{
    return qAlpha(image.pixel(int(std::floor(x * echelle)), int(std::floor((IconeBarre::cote - y) * echelle))));
}

bool opaque(const QImage &image, double x, double y)
{
    return opacite(image, x, y) > 200;
}

bool transparent(const QImage &image, double x, double y)
{
    return opacite(image, x, y) < 30;
}

// Le plus petit et le plus grand x couverts sur une ligne.
std::pair<double, double> etendue(const QImage &image, double y)
{
    double premier = -1, dernier = -1;
    const int ligne = int(std::floor((IconeBarre::cote - y) * echelle));
    for (int colonne = 0; colonne < image.width(); ++colonne) {
        if (qAlpha(image.pixel(colonne, ligne)) > 128) {
            if (premier < 0)
                premier = colonne / echelle;
            dernier = (colonne + 1) / echelle;
        }
    }
    return {premier, dernier};
}

TEST(IconeBarre, LaMascotteSansMarqueOccupeLaToile)
{
    const QImage rien = IconeBarre::dessiner(Etat::rien, echelle);
    ASSERT_EQ(rien.size(), QSize(144, 144));
    // Le contour du visage, de 3,8 à 14,2 en largeur : plein sur son épaisseur, vide juste au-dehors.
    EXPECT_TRUE(opaque(rien, 4.54, 12.9));
    EXPECT_TRUE(opaque(rien, 13.46, 12.9));
    EXPECT_TRUE(transparent(rien, 3.7, 12.9));
    EXPECT_TRUE(transparent(rien, 14.3, 12.9));
    EXPECT_TRUE(opaque(rien, 7.1, 14.3)) << "œil gauche";
    EXPECT_TRUE(opaque(rien, 10.9, 14.3)) << "œil droit";
    EXPECT_TRUE(transparent(rien, 9, 15.5)) << "entre les yeux";
    // Le nœud papillon entier, ailes comprises, sans rien d'effacé en bas à droite.
    EXPECT_TRUE(opaque(rien, 9, 2.6));
    EXPECT_TRUE(opaque(rien, 12.8, 2.6));
    EXPECT_TRUE(opaque(rien, 5.2, 2.6));
    // La boucle de la moustache déborde du visage.
    EXPECT_TRUE(opaque(rien, 17.0, 12.0));
    EXPECT_TRUE(opaque(rien, 1.0, 12.0));
    // Le jour autour de la moustache, là où elle passe sur le contour du visage : effacé au ras de son bord
    // bas, le contour reste plein un peu plus loin.
    EXPECT_TRUE(transparent(rien, 13.1, 8.55));
    EXPECT_TRUE(opaque(rien, 12.5, 7.6));
}

TEST(IconeBarre, LesPointsDAttenteDegagesDUnPoint)
{
    const QImage attente = IconeBarre::dessiner(Etat::attente, echelle);
    for (const double x : {11.1, 14.0, 16.9}) {
        EXPECT_TRUE(opaque(attente, x, 1.6)) << x;
        // Entre le point (rayon 1,05) et son dégagement (rayon 2,05).
        EXPECT_TRUE(transparent(attente, x, 1.6 + 1.6)) << x;
    }
    // Sur la ligne des points, rien que les points : de 10,05 à 17,95.
    const auto [gauche, droite] = etendue(attente, 1.6);
    EXPECT_NEAR(gauche, 10.05, 0.15);
    EXPECT_NEAR(droite, 17.95, 0.15);
    // La mascotte rapetissée vers le haut à gauche : p → 0,76 p + (0 ; 4,32).
    EXPECT_TRUE(opaque(attente, 0.76 * 4.54, 0.76 * 12.9 + 4.32));
    EXPECT_TRUE(transparent(attente, 0.76 * 3.7, 0.76 * 12.9 + 4.32));
    EXPECT_TRUE(opaque(attente, 0.76 * 7.1, 0.76 * 14.3 + 4.32)) << "œil gauche";
    EXPECT_TRUE(transparent(attente, 7.1, 14.3)) << "l'œil n'est plus à sa place d'origine";
}

TEST(IconeBarre, LaPastilleEtLePointDExclamation)
{
    const QImage pastille = IconeBarre::dessiner(Etat::reponseNonVue, echelle);
    EXPECT_TRUE(opaque(pastille, 14.2, 3.8));
    EXPECT_TRUE(opaque(pastille, 14.2 + 3.0, 3.8));
    // Entre le disque (rayon 3,2) et son dégagement (rayon 4,6).
    EXPECT_TRUE(transparent(pastille, 14.2 - 3.9, 3.8));
    EXPECT_TRUE(transparent(pastille, 14.2, 3.8 + 3.9));

    const QImage erreur = IconeBarre::dessiner(Etat::erreurNonVue, echelle);
    EXPECT_TRUE(opaque(erreur, 14.2 + 3.1, 3.8)) << "l'anneau";
    EXPECT_TRUE(transparent(erreur, 14.2 + 2.0, 3.8)) << "le creux de l'anneau";
    EXPECT_TRUE(opaque(erreur, 14.2, 4.6)) << "la barre du point d'exclamation";
    EXPECT_TRUE(opaque(erreur, 14.2, 2.45)) << "son point";
    EXPECT_TRUE(transparent(erreur, 14.2, 3.15)) << "entre la barre et le point";
    EXPECT_TRUE(transparent(erreur, 14.2 - 4.1, 3.8)) << "le dégagement";

    EXPECT_EQ(IconeBarre::dessiner(Etat::accessibiliteManquante, echelle), erreur);
    EXPECT_NE(pastille, erreur);
}

TEST(IconeBarre, UnMasqueDeDixHuitPointsATouteEchelle)
{
    for (const Etat etat :
         {Etat::rien, Etat::attente, Etat::reponseNonVue, Etat::erreurNonVue, Etat::accessibiliteManquante}) {
        const QIcon icone = IconeBarre::image(etat);
        EXPECT_TRUE(icone.isMask());
        const QPixmap double_ = icone.pixmap(QSize(18, 18), 2.0);
        EXPECT_EQ(double_.deviceIndependentSize(), QSizeF(18, 18));
        EXPECT_EQ(double_.size(), QSize(36, 36));
        // Seule la transparence porte la forme : tout pixel visible est noir.
        const QImage pixels = double_.toImage();
        bool visible = false;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const QRgb p = pixels.pixel(x, y);
                if (qAlpha(p) > 0) {
                    visible = true;
                    ASSERT_EQ(qRed(p) | qGreen(p) | qBlue(p), 0);
                }
            }
        }
        EXPECT_TRUE(visible);
    }
    EXPECT_EQ(IconeBarre::description(), QStringLiteral("Pimlet"));
    EXPECT_FALSE(IconeBarre::badge(Etat::rien).has_value());
    EXPECT_EQ(IconeBarre::badge(Etat::attente), IconeBarre::Badge::points);

    // Teintée, la forme garde sa transparence.
    const QImage blanche = IconeBarre::dessiner(Etat::rien, echelle, Qt::white);
    const QImage noire = IconeBarre::dessiner(Etat::rien, echelle);
    EXPECT_EQ(QColor(blanche.pixel(int(7.1 * echelle), int((18 - 14.3) * echelle))), QColor(Qt::white));
    EXPECT_EQ(blanche.convertToFormat(QImage::Format_Alpha8), noire.convertToFormat(QImage::Format_Alpha8));
}

} // namespace
