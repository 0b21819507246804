// Les deux colonnes de la page des textes rapides : la mesure et la place sans widget, puis la disposition Qt
// qui les applique.

#include "Corvane/Reglages/TextesRapides/DeuxColonnes.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace corvane;

namespace {

// Une seconde colonne qui répond toujours la même chose et retient la largeur demandée.
struct SecondeFixe
{
    int largeurIdeale = 0;
    int hauteur = 0;
    int largeurDemandee = -1;

    DeuxColonnes::Seconde seconde()
    {
        return {[this] { return largeurIdeale; },
                [this](int largeur) {
                    largeurDemandee = largeur;
                    return hauteur;
                }};
    }
};

// Un enfant dont la hauteur suit la largeur, comme un texte à la ligne : 100 000 / largeur.
class EnfantSouple : public QWidget
{
public:
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override { return largeur > 0 ? 100000 / largeur : 0; }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }
};

} // namespace

TEST(DeuxColonnes, AutreChoseQueDeuxEnfantsMesureZeroParZeroEtNePlaceRien)
{
    SecondeFixe seconde{300, 900};
    for (const qsizetype enfants : {0, 1, 3}) {
        EXPECT_EQ(DeuxColonnes::mesurer(enfants, 800, seconde.seconde(), 262, 420), QSize(0, 0)) << enfants;
        EXPECT_EQ(DeuxColonnes::mesurer(enfants, std::nullopt, seconde.seconde(), 262, 420), QSize(0, 0)) << enfants;
        EXPECT_TRUE(DeuxColonnes::placer(enfants, QRect(0, 0, 800, 500), 262).isEmpty()) << enfants;
    }
    EXPECT_EQ(seconde.largeurDemandee, -1);
}

TEST(DeuxColonnes, LaSecondeColonneDonneLaHauteurJamaisMoinsQueLeMinimum)
{
    SecondeFixe basse{300, 200};
    EXPECT_EQ(DeuxColonnes::mesurer(2, 800, basse.seconde(), 262, 420), QSize(800, 420));
    EXPECT_EQ(basse.largeurDemandee, 800 - 262);
    SecondeFixe haute{300, 650};
    EXPECT_EQ(DeuxColonnes::mesurer(2, 800, haute.seconde(), 262, 420), QSize(800, 650));
    // Sans largeur proposée : la largeur idéale de la seconde plus la colonne de gauche.
    EXPECT_EQ(DeuxColonnes::mesurer(2, std::nullopt, haute.seconde(), 262, 420), QSize(562, 650));
    EXPECT_EQ(haute.largeurDemandee, 300);
}

TEST(DeuxColonnes, LaGaucheAToujoursSaLargeurEtToutLaHauteurLaDroiteLeReste)
{
    const QList<QRect> places = DeuxColonnes::placer(2, QRect(10, 20, 800, 500), 262);
    ASSERT_EQ(places.size(), 2);
    EXPECT_EQ(places.at(0), QRect(10, 20, 262, 500));
    EXPECT_EQ(places.at(1), QRect(272, 20, 538, 500));
}

TEST(DeuxColonnes, LaDispositionQtSuitLaSecondeEtIgnoreLaPremiere)
{
    QWidget paire;
    auto *colonnes = new DeuxColonnes(262, 420, &paire);
    auto *gauche = new QWidget;
    // La colonne de gauche ne fait jamais grandir la paire.
    gauche->setMinimumHeight(5000);
    auto *droite = new EnfantSouple;
    colonnes->addWidget(gauche);
    EXPECT_EQ(colonnes->heightForWidth(800), 0);
    colonnes->addWidget(droite);
    ASSERT_EQ(colonnes->count(), 2);
    // 100 000 / 200 = 500 ; 100 000 / 538 = 185, sous le minimum.
    EXPECT_EQ(colonnes->heightForWidth(462), 500);
    EXPECT_EQ(colonnes->heightForWidth(800), 420);
    // Qt pose un enfant à sa taille minimale au moins : la gauche n'en a plus pour la pose.
    gauche->setMinimumHeight(0);
    colonnes->setGeometry(QRect(0, 0, 800, 420));
    EXPECT_EQ(gauche->geometry(), QRect(0, 0, 262, 420));
    EXPECT_EQ(droite->geometry(), QRect(262, 0, 538, 420));
}
