/*
 * Checks the JSON text produced by two encoder settings: reglages() indents and escapes slashes,
 * depot() writes one compact line and leaves slashes alone. Values pass through encoder(), and the
 * bytes are compared with literal text or read back through DecodageJSON to show that nothing was
 * lost. The helpers rectangle(), date() and uuid() first turn Qt values into JSON values. A value
 * with no JSON form must end in ErreurEncodage.
 */
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Decodes as UTF-8 so that the encoder's bytes can be compared with UTF-16 literals, accents and
// emoji included.
QString enTexte(const QByteArray &octets)
{
    return QString::fromUtf8(octets);
}

// Imbrication utile : objets dans un tableau, tableau dans un objet, conteneurs vides.
QJsonObject exemple()
{
    // z goes in before a, yet the expected texts list a first; array elements, in contrast, must
    // keep their order.
    QJsonObject interne;
    interne.insert(u"z"_s, true);
    interne.insert(u"a"_s, QJsonValue::Null);
    QJsonObject racine;
    racine.insert(u"vide"_s, QJsonObject{});
    racine.insert(u"b"_s, QJsonArray{2, interne, 1});
    racine.insert(u"liste"_s, QJsonArray{});
    racine.insert(u"a"_s, u"x/y"_s);
    return racine;
}

} // namespace

TEST(JSONEncoder, ReglagesIndenteTrieEtEchappeLesBarres)
{
    // Whitespace is part of the contract: two spaces per level, a space on both sides of the
    // colon, empty containers on one line, no final newline.
    const QByteArray attendu = "{\n"
                               "  \"a\" : \"x\\/y\",\n"
                               "  \"b\" : [\n"
                               "    2,\n"
                               "    {\n"
                               "      \"a\" : null,\n"
                               "      \"z\" : true\n"
                               "    },\n"
                               "    1\n"
                               "  ],\n"
                               "  \"liste\" : [],\n"
                               "  \"vide\" : {}\n"
                               "}";
    EXPECT_EQ(enTexte(JSONEncoder::reglages().encoder(exemple())), enTexte(attendu));
}

TEST(JSONEncoder, DepotCompactSansEchapperLesBarres)
{
    EXPECT_EQ(enTexte(JSONEncoder::depot().encoder(exemple())),
              u"{\"a\":\"x/y\",\"b\":[2,{\"a\":null,\"z\":true},1],\"liste\":[],\"vide\":{}}"_s);

    const QJsonObject carnet{{u"cible"_s, u"~/Applications/Notes.app"_s}, {u"nom"_s, u"Mac"_s}};
    const QByteArray octets = JSONEncoder::depot().encoder(carnet);
    EXPECT_FALSE(octets.contains('\n'));
    EXPECT_TRUE(octets.contains("\"~/Applications/Notes.app\""));
    EXPECT_TRUE(JSONEncoder::reglages().encoder(carnet).contains("\"~\\/Applications\\/Notes.app\""));
}

TEST(JSONEncoder, ClesTrieesAToutesLesProfondeurs)
{
    // Mêmes membres insérés dans un autre ordre, à chaque niveau : mêmes octets.
    QJsonObject feuille1{{u"y"_s, 1}, {u"x"_s, 2}};
    // Same members as feuille1 with x and y swapped, so sorting is also tested inside arrays and
    // nested objects.
    QJsonObject feuille2;
    feuille2.insert(u"x"_s, 2);
    feuille2.insert(u"y"_s, 1);
    QJsonObject v1, v2;
    v1.insert(u"m"_s, QJsonArray{feuille1, QJsonObject{{u"c"_s, feuille1}}});
    v1.insert(u"B"_s, 0);
    v1.insert(u"é"_s, 0);
    v1.insert(u"a"_s, 0);
    v2.insert(u"a"_s, 0);
    v2.insert(u"é"_s, 0);
    v2.insert(u"B"_s, 0);
    v2.insert(u"m"_s, QJsonArray{feuille2, QJsonObject{{u"c"_s, feuille2}}});

    const JSONEncoder encodeur = JSONEncoder::depot();
    const QByteArray octets = encodeur.encoder(v1);
    EXPECT_EQ(octets, encodeur.encoder(v2));
    EXPECT_EQ(octets, encodeur.encoder(v1));
    // Keys follow character codes, not alphabetical or locale order: B (0x42) comes before a
    // (0x61), and é (0xE9) comes after m (0x6D).
    EXPECT_EQ(enTexte(octets), u"{\"B\":0,\"a\":0,\"m\":[{\"x\":2,\"y\":1},{\"c\":{\"x\":2,\"y\":1}}],\"é\":0}"_s);
}

TEST(JSONEncoder, EchappementDesTextes)
{
    struct Cas
    {
        QString texte;
        QString reglages;
        QString depot;
    };
    const Cas cas[] = {
        {u"simple"_s, u"\"simple\""_s, u"\"simple\""_s},
        {u"a\"b\\c"_s, u"\"a\\\"b\\\\c\""_s, u"\"a\\\"b\\\\c\""_s},
        {u"/chemin/"_s, u"\"\\/chemin\\/\""_s, u"\"/chemin/\""_s},
        {u"\b\f\n\r\t"_s, u"\"\\b\\f\\n\\r\\t\""_s, u"\"\\b\\f\\n\\r\\t\""_s},
        {QString(QChar(0)) + QChar(0x1F) + QChar(0x0B), u"\"\\u0000\\u001f\\u000b\""_s, u"\"\\u0000\\u001f\\u000b\""_s},
        {u"é€😀\u007f"_s, u"\"é€😀\u007f\""_s, u"\"é€😀\u007f\""_s},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.texte.toStdString());
        EXPECT_EQ(enTexte(JSONEncoder::reglages().encoder(c.texte)), c.reglages);
        EXPECT_EQ(enTexte(JSONEncoder::depot().encoder(c.texte)), c.depot);
        // Relu à l'identique.
        EXPECT_EQ(DecodageJSON::lire(JSONEncoder::reglages().encoder(c.texte)).toString(), c.texte);
    }
}

TEST(JSONEncoder, Nombres)
{
    struct Cas
    {
        QJsonValue valeur;
        QByteArray attendu;
    };
    // Integers must not pass through double: the largest qint64 would round up to
    // 9223372036854775808. Whole doubles lose their decimal point (3.0 gives 3), negative zero
    // loses its sign, and 1e20, too large for qint64, keeps an exponent.
    const Cas cas[] = {
        {0, "0"},
        {-5, "-5"},
        {std::numeric_limits<qint64>::max(), "9223372036854775807"},
        {std::numeric_limits<qint64>::min(), "-9223372036854775808"},
        {3.0, "3"},
        {-0.0, "0"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {-123456.789, "-123456.789"},
        {9007199254740992.0, "9007199254740992"},
        {1e20, "1e+20"},
        {1e-7, "1e-07"},
        {true, "true"},
        {false, "false"},
        {QJsonValue::Null, "null"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.attendu.toStdString());
        EXPECT_EQ(JSONEncoder::reglages().encoder(c.valeur), c.attendu);
    }
}

TEST(JSONEncoder, ReelsRelusExactement)
{
    // The comparison is exact, with no tolerance, so enough digits must be written to recover the
    // same double. 5e-324 is the smallest positive double, and 9007199254740994 is 2^53 + 2, where
    // doubles are two apart.
    const double valeurs[] = {0.1, 1.0 / 3.0, 1e300, -2.5e-308, 5e-324, 9007199254740994.0, 123456789.123456789};
    for (const double d : valeurs) {
        SCOPED_TRACE(d);
        const QByteArray octets = JSONEncoder::reglages().encoder(QJsonArray{d});
        EXPECT_EQ(DecodageJSON::lire(octets).toArray().at(0).toDouble(), d);
    }
}

TEST(JSONEncoder, NombreNonFiniFaitEchouer)
{
    const double nonFinis[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()};
    for (const double d : nonFinis) {
        SCOPED_TRACE(d);
        EXPECT_THROW(JSONEncoder::reglages().encoder(d), ErreurEncodage);
        // The bad number sits inside an object, in an array, in an object: the error must come up
        // from any such depth instead of leaving partial output.
        const QJsonObject profond{{u"a"_s, QJsonArray{1, QJsonObject{{u"b"_s, d}}}}};
        EXPECT_THROW(JSONEncoder::reglages().encoder(profond), ErreurEncodage);
        EXPECT_THROW(JSONEncoder::depot().encoder(profond), ErreurEncodage);
    }
    // Undefined is refused, unlike Null, which is written as null.
    EXPECT_THROW(JSONEncoder::reglages().encoder(QJsonValue(QJsonValue::Undefined)), ErreurEncodage);
}

TEST(JSONEncoder, Rectangle)
{
    // The second pair is width and height, not the opposite corner: with x = 10 and width 300, the
    // right edge would be 310.
    EXPECT_EQ(JSONEncoder::depot().encoder(JSONEncoder::rectangle(QRectF(10, -20.5, 300, 400))),
              "[[10,-20.5],[300,400]]");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(JSONEncoder::reglages().encoder(JSONEncoder::rectangle(QRectF(0, 0, nan, 10))), ErreurEncodage);
    EXPECT_THROW(JSONEncoder::reglages().encoder(
                     JSONEncoder::rectangle(QRectF(std::numeric_limits<double>::infinity(), 0, 10, 10))),
                 ErreurEncodage);
}

TEST(JSONEncoder, DateEnUTCALaSecondeEntiere)
{
    // With 999 ms, rounding would give 08:30:01; the fraction must be dropped.
    const QDateTime avecFraction(QDate(2024, 5, 1), QTime(8, 30, 0, 999), Qt::UTC);
    EXPECT_EQ(JSONEncoder::date(avecFraction).toString(), u"2024-05-01T08:30:00Z"_s);

    // The offset is two hours ahead of UTC, so 00:15:07 on 1 May becomes 22:15:07 on 30 April: day
    // and month change too.
    const QDateTime paris(QDate(2024, 5, 1), QTime(0, 15, 7), QTimeZone(2 * 3600));
    EXPECT_EQ(JSONEncoder::date(paris).toString(), u"2024-04-30T22:15:07Z"_s);

    // Relue, la date vaut la seconde entière, pas le moment exact écrit.
    const QDateTime relue = DecodageJSON::date(JSONEncoder::date(avecFraction));
    EXPECT_EQ(relue, QDateTime(QDate(2024, 5, 1), QTime(8, 30, 0), Qt::UTC));
    EXPECT_NE(relue, avecFraction);

    // Avant 1970 aussi, la fraction est abandonnée et non arrondie.
    EXPECT_EQ(JSONEncoder::date(QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 500), Qt::UTC)).toString(),
              u"1969-12-31T23:59:59Z"_s);

    // These two fail in date() itself, before any encoding: an invalid date, and a year that needs
    // five digits.
    EXPECT_THROW(JSONEncoder::date(QDateTime()), ErreurEncodage);
    EXPECT_THROW(JSONEncoder::date(QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC)), ErreurEncodage);
}

TEST(JSONEncoder, UuidEnMajuscules)
{
    // The source has braces and lowercase digits; the output has neither, yet reads back as the
    // same identifier.
    const QUuid id = QUuid::fromString(u"{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"_s);
    EXPECT_EQ(JSONEncoder::uuid(id).toString(), u"3F2504E0-4F89-11D3-9A0C-0305E82C3301"_s);
    EXPECT_EQ(DecodageJSON::uuid(JSONEncoder::uuid(id)), id);
}

TEST(JSONEncoder, RelectureDonneLaMemeValeur)
{
    // The date has whole seconds because a fraction would not survive the round trip. The largest
    // qint64 checks that reading also keeps integers exact.
    const QJsonObject valeur{{u"nom"_s, u"Fenêtres / écran"_s},
                             {u"cadre"_s, JSONEncoder::rectangle(QRectF(0, 25, 1440, 875))},
                             {u"le"_s, JSONEncoder::date(QDateTime(QDate(2024, 5, 1), QTime(8, 30), Qt::UTC))},
                             {u"n"_s, std::numeric_limits<qint64>::max()},
                             {u"liste"_s, QJsonArray{QJsonObject{}, QJsonArray{}, QJsonValue::Null, 0.25}}};
    for (const JSONEncoder &encodeur : {JSONEncoder::reglages(), JSONEncoder::depot()})
        EXPECT_EQ(DecodageJSON::lire(encodeur.encoder(valeur)), QJsonValue(valeur));
}
