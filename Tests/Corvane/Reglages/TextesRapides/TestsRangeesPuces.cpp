// Les puces en rangées : la règle seule sur une table de cas, puis la disposition Qt qui la suit sur de
// vrais widgets.

#include "Corvane/Reglages/TextesRapides/RangeesPuces.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace corvane;

namespace {

using DispositionPuces = RangeesPuces::Disposition;

// Un widget d'une taille idéale donnée, comme une puce.
class PuceFixe : public QWidget
{
public:
    explicit PuceFixe(QSize taille)
        : taille_(taille)
    {
        // Fixed in both directions, so sizeHint is the one size a layout should give the widget,
        // which lets the tests below expect exact geometries.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return taille_; }

private:
    QSize taille_;
};

} // namespace

// The expected values rest on a gap of 6 points, between chips and between rows alike. Two chips
// of 100 give x = 106 and a width of 206, and a row 25 high puts the next one at y = 31. The
// tallest chip of a row sets where the next row starts: 30 + 6 = 36, for a total of 36 + 25 = 61.
TEST(RangeesPuces, LaRegleSurUneTableDeCas)
{
    struct Cas
    {
        const char *nom;
        double largeurMax;
        QList<QSizeF> tailles;
        DispositionPuces attendue;
    };
    const QList<Cas> cas{
        {"rien", 250, {}, {{}, 0, 0}},
        {"la troisième passe dessous", 250, {{100, 25}, {100, 25}, {60, 25}}, {{{0, 0}, {106, 0}, {0, 31}}, 206, 56}},
        {"la rangée prend la plus haute",
         250,
         {{100, 20}, {100, 30}, {60, 25}},
         {{{0, 0}, {106, 0}, {0, 36}}, 206, 61}},
        {"juste à la largeur, sans écart de fin", 206, {{100, 25}, {100, 25}}, {{{0, 0}, {106, 0}}, 206, 25}},
        {"un point de trop", 205, {{100, 25}, {100, 25}}, {{{0, 0}, {0, 31}}, 100, 56}},
        {"plus large que la colonne : seule à x = 0, toute sa largeur comptée",
         250,
         {{40, 25}, {300, 25}, {40, 25}},
         {{{0, 0}, {0, 31}, {0, 62}}, 300, 87}},
        {"sans limite : une seule rangée",
         RangeesPuces::sansLimite,
         {{100, 25}, {100, 25}, {60, 25}},
         {{{0, 0}, {106, 0}, {212, 0}}, 272, 25}},
        {"largeur nulle : une par rangée", 0, {{10, 25}, {10, 25}}, {{{0, 0}, {0, 31}}, 10, 56}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(RangeesPuces::disposer(c.largeurMax, c.tailles), c.attendue) << c.nom;
}

TEST(RangeesPuces, LaDispositionPlaceLesWidgetsSelonLaRegle)
{
    QWidget colonne;
    auto *rangees = new RangeesPuces(&colonne);
    const QList<QSize> tailles{{100, 25}, {100, 25}, {60, 25}};
    QList<PuceFixe *> puces;
    for (const QSize &taille : tailles) {
        // Built without a parent: addWidget hands it to the column, which deletes it at the end.
        puces.append(new PuceFixe(taille));
        rangees->addWidget(puces.last());
    }
    colonne.resize(250, 100);
    colonne.show();
    EXPECT_EQ(rangees->count(), 3);
    // With no width limit the three chips stay in one row: 100 + 6 + 100 + 6 + 60 = 272. At 250
    // the third one wraps, hence the height 25 + 6 + 25 = 56.
    EXPECT_EQ(rangees->sizeHint(), QSize(272, 25));
    EXPECT_TRUE(rangees->hasHeightForWidth());
    EXPECT_EQ(rangees->heightForWidth(250), 56);
    // La plus large des puces, jamais moins : rien n'est rogné.
    EXPECT_EQ(rangees->minimumSize().width(), 100);

    // The origin of the rectangle is added to the positions of the rule: 10 + 106 = 116 for the
    // second chip, 20 + 31 = 51 for the third.
    rangees->setGeometry(QRect(10, 20, 250, 56));
    EXPECT_EQ(puces.at(0)->geometry(), QRect(10, 20, 100, 25));
    EXPECT_EQ(puces.at(1)->geometry(), QRect(116, 20, 100, 25));
    EXPECT_EQ(puces.at(2)->geometry(), QRect(10, 51, 60, 25));

    // Retirée, une puce ne compte plus.
    QLayoutItem *retire = rangees->takeAt(0);
    ASSERT_NE(retire, nullptr);
    EXPECT_EQ(retire->widget(), puces.at(0));
    // takeAt leaves the item to the caller. Deleting it does not delete the widget, which still
    // belongs to the column.
    delete retire;
    EXPECT_EQ(rangees->count(), 2);
    EXPECT_EQ(rangees->sizeHint(), QSize(166, 25));
    EXPECT_EQ(rangees->takeAt(5), nullptr);

    // Cachée, une puce ne prend ni place ni écart.
    puces.at(1)->hide();
    EXPECT_EQ(rangees->sizeHint(), QSize(60, 25));
}
