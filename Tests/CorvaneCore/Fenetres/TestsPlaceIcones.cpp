/*
 * Checks the saved icon layout and the values around it: comparing screen sets, building icons
 * from parallel lists, reading the sort names, and the JSON form. Reading goes through
 * DecodageJSON and then PlaceIcones::depuisJSON, which fills in absent top-level keys but throws
 * on a wrong type. The round trip ties writing and reading together, so a change to one side must
 * be made on the other.
 */
#include "CorvaneCore/Fenetres/PlaceIcones.h"

#include "AidesFenetres.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace corvane;
using essais::ecran;

namespace {

EcranDecrit e(const QString &id)
{
    return ecran(id, id, QRectF(0, 0, 100, 100));
}

PlaceIcones lire(const QByteArray &json)
{
    return PlaceIcones::depuisJSON(DecodageJSON::lire(json));
}

} // namespace

TEST(PlaceIcones, memesEcransCompareLesEnsemblesDIdentifiants)
{
    // Order and repeats are ignored, since only the set of identifiers counts, but a subset is not
    // a match. Two empty sets are equal.
    const PlaceIcones ab{{e(u"A"_s), e(u"B"_s)}, passeLointain(), {}};
    EXPECT_TRUE(ab.memesEcrans({e(u"B"_s), e(u"A"_s)}));
    EXPECT_TRUE(ab.memesEcrans({e(u"A"_s), e(u"A"_s), e(u"B"_s)}));
    EXPECT_FALSE(ab.memesEcrans({e(u"A"_s)}));
    // Les noms et les cadres ne comptent pas.
    EXPECT_TRUE(ab.memesEcrans({ecran(u"A"_s, u"autre"_s, QRectF(5, 5, 9, 9)), e(u"B"_s)}));
    EXPECT_TRUE((PlaceIcones{{}, passeLointain(), {}}).memesEcrans({}));
}

TEST(IconeBureau, assemblerVeutCinqListesDeMemeLongueur)
{
    const QDateTime d(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone::utc());
    // The lists are joined by index: the second entry of each describes "b", whose missing date is
    // allowed.
    const auto icones = IconeBureau::assembler({u"a"_s, u"b"_s}, {QPointF(1, 2), QPointF(3, 4)},
                                               {u"Dossier"_s, u"Disque"_s}, {d, std::nullopt}, {false, true});
    ASSERT_TRUE(icones);
    EXPECT_EQ(*icones, (QList<IconeBureau>{{u"a"_s, QPointF(1, 2), u"Dossier"_s, d, false},
                                           {u"b"_s, QPointF(3, 4), u"Disque"_s, std::nullopt, true}}));

    // Four names but three points: the whole assembly is refused, not cut to the shortest list.
    EXPECT_FALSE(IconeBureau::assembler({u"a"_s, u"b"_s, u"c"_s, u"d"_s}, {{}, {}, {}}, {{}, {}, {}, {}},
                                        {{}, {}, {}, {}}, {false, false, false, false}));
    const auto vides = IconeBureau::assembler({}, {}, {}, {}, {});
    // An empty desktop is a valid result, distinct from a refusal.
    ASSERT_TRUE(vides);
    EXPECT_TRUE(vides->isEmpty());
}

TEST(TriBureau, lectureExacteDuTexte)
{
    EXPECT_EQ(TrisBureau::depuis(u"type"), TriBureau::type);
    EXPECT_EQ(TrisBureau::depuis(u"nom"), TriBureau::nom);
    EXPECT_EQ(TrisBureau::depuis(u"date"), TriBureau::date);
    EXPECT_FALSE(TrisBureau::depuis(u"Type"));
    EXPECT_FALSE(TrisBureau::depuis(u""));
    // Each sort must read back from its own raw value, which covers a sort added to the list
    // later.
    for (const TriBureau tri : TrisBureau::tous)
        EXPECT_EQ(TrisBureau::depuis(TrisBureau::valeurBrute(tri)), tri);
}

TEST(PlaceIcones, allerRetourJSON)
{
    // The fractional and negative coordinates must survive the trip unchanged.
    const PlaceIcones place{{ecran(u"E1"_s, u"Moniteur"_s, QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875))},
                            QDateTime(QDate(2024, 5, 1), QTime(8, 30, 5), QTimeZone::utc()),
                            {{u"Disque"_s, QPointF(1380.5, 60)}, {u"notes.txt"_s, QPointF(-20, 300)}}};
    const QJsonObject objet = place.versJSON().toObject();
    // QJsonObject returns its keys sorted, so this checks their names and number, not the writing
    // order.
    EXPECT_EQ(objet.keys(), (QStringList{u"ecrans"_s, u"enregistreeLe"_s, u"icones"_s}));
    EXPECT_EQ(objet.value(u"icones"_s).toArray().at(0).toObject().value(u"position"_s).toArray(),
              (QJsonArray{1380.5, 60}));
    EXPECT_EQ(PlaceIcones::depuisJSON(objet), place);
}

TEST(PlaceIcones, lectureTolerantePourLaListeMaisStricteSurLesTypes)
{
    // Absent screens become an empty list and an absent date becomes passeLointain().
    const PlaceIcones seules = lire(R"({"icones": [{"nom": "a", "position": [1, 2]}]})");
    EXPECT_TRUE(seules.ecrans.isEmpty());
    EXPECT_EQ(seules.enregistreeLe, passeLointain());
    EXPECT_EQ(seules.icones, (QList<PlaceIcone>{{u"a"_s, QPointF(1, 2)}}));
    EXPECT_TRUE(lire("{}").icones.isEmpty());

    // A position must be an array of two numbers, and both name and position are required. One bad
    // icon makes the whole reading fail; it is not skipped.
    const char *illisibles[] = {
        R"({"icones": [{"nom": "a", "position": {"x": 1, "y": 2}}]})",
        R"({"icones": [{"nom": "a", "position": [1]}]})",
        R"({"icones": [{"position": [1, 2]}]})",
        R"({"icones": [{"nom": "a"}]})",
        R"({"icones": {}})",
        R"({"ecrans": "E1"})",
        R"({"enregistreeLe": 12})",
    };
    for (const char *json : illisibles)
        EXPECT_THROW(lire(json), ErreurDecodage) << json;
}
