/*
 * Checks the geometry of the desktop icon grid, from its step to the final place of each icon. A
 * step is either computed from display settings or measured from icon positions; with a zone it
 * gives columns, rows, cell centres and ranks. Sorting and laying out use those cells from the
 * right-hand column, top to bottom, and pile the surplus on the last one. Restoring builds on the
 * same cells: saved positions are first carried over to the present screens, then the remaining
 * icons fill the free cells. Non-finite numbers are fed in at most stages, because converting them
 * to integers is undefined in C++.
 */
#include "CorvaneCore/Fenetres/GrilleBureau.h"

#include "AidesFenetres.h"
#include "CorvaneCore/Fenetres/CorrespondanceEcrans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace corvane;
using essais::ecran;
using essais::jour;

namespace {

constexpr double nonNombre = std::numeric_limits<double>::quiet_NaN();
constexpr double infini = std::numeric_limits<double>::infinity();

const QRectF zone(0, 25, 1000, 800);
// Column width, row height, then the horizontal and vertical shift of a cell centre; the worked
// positions below rely on these four values and on the zone above.
const PasGrille pas{124, 112, -4, -16};

IconeBureau icone(const QString &nom, const QString &genre = u"Document"_s,
                  std::optional<QDateTime> date = std::nullopt, bool disque = false)
{
    return IconeBureau{nom, QPointF(), genre, date, disque};
}

QStringList noms(const QList<IconeBureau> &icones)
{
    QStringList liste;
    for (const IconeBureau &i : icones)
        liste.append(i.nom);
    return liste;
}

} // namespace

TEST(PasGrille, calcule)
{
    EXPECT_EQ(PasGrille::calcule(64, 54, 12), (PasGrille{124, 112, -4, -16}));
    EXPECT_EQ(PasGrille::calcule(80, 60, 13).hauteur, 133);
    // Un réglage non fini reste un nombre : rien n'est converti en entier.
    EXPECT_TRUE(std::isnan(PasGrille::calcule(nonNombre, 54, 12).largeur));
}

TEST(PasGrille, regrouperFaitDesChaines)
{
    // Groups are chained from neighbour to neighbour, whatever the input order. Sorted, 10, 11.5,
    // 13 and 14.5 are 1.5 apart and form one group although its ends are 4.5 apart; 20 is 5.5 from
    // the nearest and starts another.
    const auto groupes = PasGrille::regrouper(
        {QPointF(14.5, 0), QPointF(10, 0), QPointF(13, 0), QPointF(11.5, 0), QPointF(20, 0)}, PasGrille::Axe::x);
    ASSERT_EQ(groupes.size(), 2);
    EXPECT_EQ(groupes[0].size(), 4);
    EXPECT_EQ(groupes[1], QList<QPointF>{QPointF(20, 0)});
}

TEST(PasGrille, plusFrequent)
{
    struct Cas
    {
        QList<double> ecarts;
        std::optional<double> attendu;
    };
    // Gaps are rounded before counting: 123.6 and 124.2 both become 124 and win with two. One
    // occurrence is not enough. A tie gives a result, 100 over 120, so it is not the tie alone
    // that rejects 30 and 31, whereas 31.5 is accepted as 32. Non-finite gaps are ignored even
    // when repeated, and 1e300 must survive without passing through an integer.
    const Cas cas[] = {
        {{123.6, 124.2, 200}, 124},
        {{30, 31, 30, 31}, std::nullopt},
        {{100, 100, 120, 120}, 100},
        {{124}, std::nullopt},
        {{}, std::nullopt},
        {{31.5, 31.5}, 32},
        {{nonNombre, nonNombre, infini, infini, -infini, 1e300, 1e300}, 1e300},
        {{nonNombre, infini, 50, 50}, 50},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(PasGrille::plusFrequent(c.ecarts), c.attendu) << c.ecarts.size();
}

TEST(PasGrille, mesure)
{
    QList<QPointF> trois;
    for (const double x : {100.0, 224.0, 348.0})
        for (const double y : {50.0, 162.0, 274.0})
            trois.append(QPointF(x, y));
    // Three columns give two gaps of 124 and three rows two gaps of 112, the minimum for a value
    // to be repeated. The shifts are not measured and stay at 0.
    EXPECT_EQ(PasGrille::mesure(trois), (PasGrille{124, 112, 0, 0}));

    // Deux colonnes : un seul écart de colonnes.
    QList<QPointF> deux;
    for (const double x : {100.0, 224.0})
        for (const double y : {50.0, 162.0, 274.0})
            deux.append(QPointF(x, y));
    EXPECT_FALSE(PasGrille::mesure(deux));

    // Des points non finis ne gênent pas la mesure.
    QList<QPointF> bruites = trois;
    bruites.append({QPointF(nonNombre, 3), QPointF(infini, infini), QPointF(5, nonNombre)});
    EXPECT_EQ(PasGrille::mesure(bruites), (PasGrille{124, 112, 0, 0}));
    EXPECT_FALSE(PasGrille::mesure({QPointF(nonNombre, nonNombre), QPointF(infini, 0)}));
}

TEST(GrilleBureau, geometrie)
{
    // 1000 / 124 is 8.06 and 800 / 112 is 7.14, both rounded down, which makes 8 x 7 = 56 cells.
    // Sixty icons therefore leave 4 stacked.
    EXPECT_EQ(GrilleBureau::colonnes(zone, pas), 8);
    EXPECT_EQ(GrilleBureau::lignesParColonne(zone, pas), 7);
    EXPECT_EQ(GrilleBureau::cases(zone, pas), 56);
    EXPECT_EQ(GrilleBureau::empilees(60, zone, pas), 4);
    EXPECT_EQ(GrilleBureau::empilees(3, zone, pas), 0);

    // Cell 0 is at the top right: x = 1000 - 62 - 4 = 934 and y = 25 + 56 - 16 = 65. Rank 1 is one
    // row lower, at 177, and rank 7 starts the next column to the left, at 810.
    EXPECT_EQ(GrilleBureau::centre(0, zone, pas), QPointF(934, 65));
    EXPECT_EQ(GrilleBureau::centre(1, zone, pas), QPointF(934, 177));
    EXPECT_EQ(GrilleBureau::centre(7, zone, pas), QPointF(810, 65));
    EXPECT_EQ(GrilleBureau::centre(55, zone, pas), QPointF(66, 737));
    // A rank past the end is brought back to the last cell, 55, which is what makes the surplus
    // pile up there.
    EXPECT_EQ(GrilleBureau::centre(100, zone, pas), QPointF(66, 737));

    EXPECT_EQ(GrilleBureau::rang(QPointF(934, 65), zone, pas), 0);
    // A centre must give back its own rank; 7 is the first cell of a column and 55 the last of the
    // grid.
    for (qint64 r : {1, 7, 30, 55})
        EXPECT_EQ(GrilleBureau::rang(GrilleBureau::centre(r, zone, pas), zone, pas), r);
    // One point lies left of the zone, the other above its top at 25. Neither is pulled to the
    // nearest cell.
    EXPECT_FALSE(GrilleBureau::rang(QPointF(-10, 65), zone, pas));
    EXPECT_FALSE(GrilleBureau::rang(QPointF(934, 0), zone, pas));

    // Un pas nul vaut un point.
    const PasGrille nul{0, 0, 0, 0};
    EXPECT_EQ(GrilleBureau::colonnes(zone, nul), 1000);
    EXPECT_EQ(GrilleBureau::lignesParColonne(zone, nul), 800);
}

TEST(GrilleBureau, nombresNonFinisSansConversion)
{
    // Position non finie : pas de case.
    for (const QPointF &p :
         {QPointF(nonNombre, 65), QPointF(934, nonNombre), QPointF(infini, 65), QPointF(-infini, -infini)})
        EXPECT_FALSE(GrilleBureau::rang(p, zone, pas));
    // Pas ou zone non finis : au moins une case, et des comptes bornés.
    const PasGrille pasNan{nonNombre, nonNombre, 0, 0};
    // A NaN step counts as one point, hence one column per point of width.
    EXPECT_EQ(GrilleBureau::colonnes(zone, pasNan), 1000);
    // The infinite width is capped at a million columns and the NaN height gives one row.
    EXPECT_EQ(GrilleBureau::cases(QRectF(0, 0, infini, nonNombre), pas), 1'000'000);
    // Both counts reach the cap, so the product needs 64 bits; the LL suffixes keep the expected
    // value from overflowing too.
    EXPECT_EQ(GrilleBureau::cases(QRectF(0, 0, 1e300, 1e300), pas), 1'000'000LL * 1'000'000LL);
    EXPECT_FALSE(GrilleBureau::rang(QPointF(0, 0), zone, PasGrille{124, 112, nonNombre, 0}));
}

TEST(GrilleBureau, trier)
{
    // The list mixes a disk, undated icons and numbered names so that each rule shows. The disk
    // comes first under every sort, and "fichier 2" precedes "fichier 10" because digits compare
    // as numbers. By type, names order the icons within a kind. By date, day 2 comes before day 1,
    // equal dates fall back on the name, and undated icons go last.
    const QList<IconeBureau> icones{icone(u"b"_s, u"Texte"_s, jour(1)),
                                    icone(u"fichier 10"_s, u"Image"_s),
                                    icone(u"Disque"_s, u"Volume"_s, std::nullopt, true),
                                    icone(u"fichier 2"_s, u"Image"_s),
                                    icone(u"a"_s, u"Texte"_s, jour(2)),
                                    icone(u"c"_s, u"Texte"_s, jour(1))};
    EXPECT_EQ(noms(GrilleBureau::trier(icones, TriBureau::nom)),
              (QStringList{u"Disque"_s, u"a"_s, u"b"_s, u"c"_s, u"fichier 2"_s, u"fichier 10"_s}));
    EXPECT_EQ(noms(GrilleBureau::trier(icones, TriBureau::type)),
              (QStringList{u"Disque"_s, u"fichier 2"_s, u"fichier 10"_s, u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(noms(GrilleBureau::trier(icones, TriBureau::date)),
              (QStringList{u"Disque"_s, u"a"_s, u"b"_s, u"c"_s, u"fichier 2"_s, u"fichier 10"_s}));
    // Deux noms identiques gardent leur ordre.
    const QList<IconeBureau> jumeaux{icone(u"x"_s, u"1"_s), icone(u"x"_s, u"2"_s)};
    EXPECT_EQ(GrilleBureau::trier(jumeaux, TriBureau::nom), jumeaux);
}

TEST(GrilleBureau, rangerPoseCaseApresCaseEtEmpileAuBout)
{
    // 248 x 224 holds exactly 2 x 2 cells. The icons arrive in reverse and are sorted first, so
    // "e" is the fifth and shares the last cell with "d".
    const QRectF petite(0, 0, 248, 224);
    const PasGrille p{124, 112, 0, 0};
    QList<IconeBureau> icones;
    for (const QString &nom : {u"e"_s, u"d"_s, u"c"_s, u"b"_s, u"a"_s})
        icones.append(icone(nom));
    const QList<PlaceIcone> places = GrilleBureau::ranger(icones, TriBureau::nom, petite, p);
    EXPECT_EQ(places, (QList<PlaceIcone>{{u"a"_s, QPointF(186, 56)},
                                         {u"b"_s, QPointF(186, 168)},
                                         {u"c"_s, QPointF(62, 56)},
                                         {u"d"_s, QPointF(62, 168)},
                                         {u"e"_s, QPointF(62, 168)}}));
}

TEST(RestitutionIcones, replacer)
{
    const EcranDecrit principal = ecran(u"P"_s, u"P"_s, QRectF(0, 0, 1000, 800));
    const EcranDecrit second = ecran(u"S"_s, u"S"_s, QRectF(1000, 0, 500, 500));
    const EcranDecrit principalNeuf = ecran(u"N"_s, u"N"_s, QRectF(0, 0, 1200, 900));
    const EcranDecrit secondAilleurs = ecran(u"S"_s, u"S"_s, QRectF(-500, 100, 500, 500));
    const QList<EcranDecrit> alors{principal, second};

    struct Cas
    {
        const char *nom;
        QPointF point;
        QList<EcranDecrit> maintenant;
        std::optional<QPointF> attendu;
    };
    // A point keeps its offset from the corner of its screen: (1010, 20) is 10, 20 inside the
    // second screen and becomes (-490, 120) once that screen starts at (-500, 100). A point that
    // was on no screen is kept as is if a present screen contains it. A screen with no counterpart
    // gives nothing, and x = 1500 is already outside a screen running from 1000 to 1500.
    const Cas cas[] = {
        {"même écran", QPointF(10, 20), {principal, second}, QPointF(10, 20)},
        {"second déplacé", QPointF(1010, 20), {principal, secondAilleurs}, QPointF(-490, 120)},
        {"principal remplacé", QPointF(10, 20), {principalNeuf}, QPointF(10, 20)},
        {"second débranché", QPointF(1010, 20), {principal}, std::nullopt},
        {"hors des écrans d'alors, sur un d'aujourd'hui", QPointF(1100, 600), {principalNeuf}, QPointF(1100, 600)},
        {"hors de tout écran", QPointF(1100, 950), {principalNeuf, secondAilleurs}, std::nullopt},
        {"bord droit exclu", QPointF(1500, 10), {principal, second}, std::nullopt},
        {"point non fini", QPointF(nonNombre, 10), {principal, second}, std::nullopt},
    };
    for (const Cas &c : cas) {
        // The pairing of old and new screens is computed first and passed in; replacer only
        // applies it.
        const auto associes = CorrespondanceEcrans::associer(alors, c.maintenant);
        EXPECT_EQ(RestitutionIcones::replacer(c.point, alors, associes, c.maintenant), c.attendu) << c.nom;
    }
}

TEST(RestitutionIcones, planifier)
{
    const EcranDecrit principal = ecran(u"P"_s, u"P"_s, QRectF(0, 0, 1000, 825), QRectF(0, 25, 1000, 800));
    const EcranDecrit second = ecran(u"S"_s, u"S"_s, QRectF(1000, 0, 500, 500));
    // "remis" is saved twice and "ailleurs" sits on the second screen, which is absent from the
    // plan below.
    const PlaceIcones enregistrees{{principal, second},
                                   jour(1),
                                   {{u"remis"_s, QPointF(934, 65)},
                                    {u"ailleurs"_s, QPointF(1100, 100)},
                                    {u"remis"_s, QPointF(1, 1)},
                                    {u"parti"_s, QPointF(500, 500)},
                                    {u"libre"_s, QPointF(500, 400)}}};
    const QList<IconeBureau> presentes{icone(u"zeta"_s),  icone(u"remis"_s), icone(u"ailleurs"_s),
                                       icone(u"remis"_s), icone(u"alpha"_s), icone(u"libre"_s)};

    const RestitutionIcones plan = RestitutionIcones::planifier(enregistrees, presentes, {principal}, zone, pas);
    // The first "remis" and "libre" go back to their saved points. The second saved "remis" is not
    // used, so the second icon of that name is treated as new.
    EXPECT_EQ(plan.remises, 2);
    EXPECT_EQ(plan.horsEcran, 1);
    // Le second « remis » et les deux absents de l'enregistrement.
    EXPECT_EQ(plan.nouvelles, 3);
    // Only "parti" counts here; the unused duplicate of "remis" does not, since that name is still
    // present.
    EXPECT_EQ(plan.disparues, 1);
    EXPECT_EQ(plan.empilees, 0);
    // Les remises, puis le hors écran, puis les nouvelles par nom, dans les cases libres (la case 0 est prise).
    EXPECT_EQ(plan.positions, (QList<PlaceIcone>{{u"remis"_s, QPointF(934, 65)},
                                                 {u"libre"_s, QPointF(500, 400)},
                                                 {u"ailleurs"_s, GrilleBureau::centre(1, zone, pas)},
                                                 {u"alpha"_s, GrilleBureau::centre(2, zone, pas)},
                                                 {u"remis"_s, GrilleBureau::centre(3, zone, pas)},
                                                 {u"zeta"_s, GrilleBureau::centre(4, zone, pas)}}));
}

TEST(RestitutionIcones, grillePleineEmpileSurLaDerniereCase)
{
    const EcranDecrit principal = ecran(u"P"_s, u"P"_s, QRectF(0, 0, 1000, 1000));
    // Room for two cells, both taken by the restored icons.
    const QRectF petite(0, 0, 248, 112);
    const PasGrille p{124, 112, 0, 0};
    const PlaceIcones enregistrees{
        {principal},
        jour(1),
        {{u"a"_s, GrilleBureau::centre(0, petite, p)}, {u"b"_s, GrilleBureau::centre(1, petite, p)}}};
    const RestitutionIcones plan = RestitutionIcones::planifier(
        enregistrees, {icone(u"a"_s), icone(u"b"_s), icone(u"c"_s), icone(u"d"_s)}, {principal}, petite, p);
    EXPECT_EQ(plan.remises, 2);
    EXPECT_EQ(plan.empilees, 2);
    // With no free cell left, both new icons land on cell 1, on top of "b", and are counted as
    // stacked.
    EXPECT_EQ(plan.positions[2].position, GrilleBureau::centre(1, petite, p));
    EXPECT_EQ(plan.positions[3].position, GrilleBureau::centre(1, petite, p));
}
