/*
 * Checks that JSON decoding is strict: bytes become a value or raise ErreurDecodage, and a value
 * of the wrong type is refused, not converted. A text first goes through lire, then through one
 * conversion per type; requis, optionnel and elements apply these conversions to the keys of an
 * object or the items of an array. The exception carries a path, chemin, which leads to the faulty
 * value and stays empty when the text itself isn't JSON. The tests share no state, so their order
 * doesn't matter.
 */
#include "CorvaneCore/Fondations/DecodageJSON.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <functional>
#include <limits>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// The length comes from the first zero byte, so a text that contains one can't go through here: it
// needs a QByteArray built with its size.
QJsonValue json(const char *texte)
{
    return DecodageJSON::lire(QByteArray(texte));
}

} // namespace

TEST(DecodageJSON, LitToutJSONValide)
{
    // A lone value is a whole document: the root needn't be an object or an array.
    EXPECT_EQ(json("1"), QJsonValue(1));
    EXPECT_EQ(json(" \"x\" \n"), QJsonValue(u"x"_s));
    EXPECT_EQ(json("null"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(json("true"), QJsonValue(true));
    EXPECT_EQ(json("-0.5e1"), QJsonValue(-5));
    EXPECT_EQ(json("\t[1, {\"a\" : []}]\r\n"), QJsonValue(QJsonArray{1, QJsonObject{{u"a"_s, QJsonArray{}}}}));
    EXPECT_EQ(json("{\"a\\/b\":\"\\u00e9\\ud83d\\ude00\"}"), QJsonValue(QJsonObject{{u"a/b"_s, u"é😀"_s}}));
}

TEST(DecodageJSON, RefuseLeJSONInvalide)
{
    // Among them: two values in a row, a trailing comma, a leading zero, and a 0xFF byte, which
    // can't occur in UTF-8.
    const char *invalides[] = {"",    " ",       "1 2",     "1,2", "[1,]",  "{",       "[1]]", "\"x\" \"y\"",
                               "NaN", "{'a':1}", "{\"a\"}", "01",  "[1] x", "\"\xff\""};
    for (const char *texte : invalides) {
        SCOPED_TRACE(texte);
        EXPECT_THROW(DecodageJSON::lire(QByteArray(texte)), ErreurDecodage);
    }
    try {
        DecodageJSON::lire("{\"a\": 1,}");
        // Reached only if nothing was thrown; FAIL then leaves the test.
        FAIL();
    } catch (const ErreurDecodage &erreur) {
        // No value exists yet when the text can't be read, so there is no place to name.
        EXPECT_TRUE(erreur.chemin.isEmpty());
        EXPECT_TRUE(erreur.probleme.startsWith(u"JSON invalide"_s)) << erreur.what();
    }
}

// Une marque d'ordre des octets en tête se saute ; un octet nul n'est jamais du JSON, même dans un texte.
TEST(DecodageJSON, MarqueDOrdreAdmiseOctetNulRefuse)
{
    EXPECT_EQ(json("\xEF\xBB\xBF{\"a\" : 1}"), QJsonValue(QJsonObject{{u"a"_s, 1}}));
    EXPECT_EQ(json("\xEF\xBB\xBF\"x\""), QJsonValue(u"x"_s));
    // The "1" stands in its own literal because a hex escape swallows all the hex digits that
    // follow: \xBF1 would be a single escape, too large for a char. A mark with nothing behind it,
    // a second mark, or one after a space is refused. The explicit sizes keep the zero bytes in
    // the text.
    const QByteArray invalides[] = {"\xEF\xBB\xBF",
                                    "\xEF\xBB\xBF\xEF\xBB\xBF"
                                    "1",
                                    " \xEF\xBB\xBF"
                                    "1",
                                    QByteArray("\"a\0b\"", 5),
                                    QByteArray("{\"a\0\" : 1}", 10),
                                    QByteArray("1\0", 2)};
    for (const QByteArray &texte : invalides) {
        // In hexadecimal, since these bytes include zeros and marks that wouldn't show in a
        // message.
        SCOPED_TRACE(texte.toHex().toStdString());
        EXPECT_THROW(DecodageJSON::lire(texte), ErreurDecodage);
    }
}

// Chaque conversion n'accepte que son propre type JSON, sans rien convertir.
TEST(DecodageJSON, RefuseLeMauvaisType)
{
    using Essai = std::function<void(const QJsonValue &)>;
    // Each conversion meets each value, and what its list doesn't name must throw: 8 conversions
    // by 9 values, 72 checks. A new value is thus refused by all of them until a list names it.
    struct Conversion
    {
        const char *nom;
        Essai essai;
        QString accepte; // les valeurs de `valeurs` qu'elle accepte, par leur nom
    };
    // Dates and identifiers are plain strings in JSON, hence three names in the list for texte.
    const std::pair<QString, QJsonValue> valeurs[] = {
        {u"null"_s, QJsonValue::Null},
        {u"vrai"_s, true},
        {u"un"_s, 1},
        {u"unEtDemi"_s, 1.5},
        {u"texte"_s, u"1"_s},
        {u"date"_s, u"2024-05-01T10:00:00Z"_s},
        {u"uuid"_s, u"3F2504E0-4F89-11D3-9A0C-0305E82C3301"_s},
        {u"tableau"_s, QJsonArray{1}},
        {u"objet"_s, QJsonObject{{u"a"_s, 1}}},
    };
    const Conversion conversions[] = {
        {"objet", [](const QJsonValue &v) { DecodageJSON::objet(v); }, u"objet"_s},
        {"tableau", [](const QJsonValue &v) { DecodageJSON::tableau(v); }, u"tableau"_s},
        {"texte", [](const QJsonValue &v) { DecodageJSON::texte(v); }, u"texte date uuid"_s},
        {"entier", [](const QJsonValue &v) { DecodageJSON::entier(v); }, u"un"_s},
        {"reel", [](const QJsonValue &v) { DecodageJSON::reel(v); }, u"un unEtDemi"_s},
        {"booleen", [](const QJsonValue &v) { DecodageJSON::booleen(v); }, u"vrai"_s},
        {"date", [](const QJsonValue &v) { DecodageJSON::date(v); }, u"date"_s},
        {"uuid", [](const QJsonValue &v) { DecodageJSON::uuid(v); }, u"uuid"_s},
    };
    for (const Conversion &conversion : conversions) {
        // Cut into whole names, because a search in the raw string would find "un" inside
        // "unEtDemi". The names therefore can't contain a space.
        const QStringList acceptees = conversion.accepte.split(u' ');
        for (const auto &[nom, valeur] : valeurs) {
            SCOPED_TRACE(std::string(conversion.nom) + " <- " + nom.toStdString());
            if (acceptees.contains(nom))
                EXPECT_NO_THROW(conversion.essai(valeur));
            else
                EXPECT_THROW(conversion.essai(valeur), ErreurDecodage);
        }
    }
}

TEST(DecodageJSON, Entiers)
{
    // The value counts, not the spelling: a decimal point or an exponent is fine as long as
    // nothing is left after the point.
    EXPECT_EQ(DecodageJSON::entier(json("1.0")), 1);
    EXPECT_EQ(DecodageJSON::entier(json("1e3")), 1000);
    EXPECT_EQ(DecodageJSON::entier(json("-3")), -3);
    // Both ends of qint64 must come out exact. A double has 53 significant bits and would round
    // this one up to 2^63, which is already out of range.
    EXPECT_EQ(DecodageJSON::entier(json("9223372036854775807")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(DecodageJSON::entier(json("-9223372036854775808")), std::numeric_limits<qint64>::min());
    // The first is the maximum plus one: refused, neither clamped nor wrapped around.
    const char *refuses[] = {"9223372036854775808", "1e19", "-1e19", "1.5", "-0.1", "1e300", "true", "\"1\""};
    for (const char *texte : refuses) {
        SCOPED_TRACE(texte);
        EXPECT_THROW(DecodageJSON::entier(json(texte)), ErreurDecodage);
    }
    EXPECT_EQ(DecodageJSON::reel(json("7")), 7.0);
}

TEST(DecodageJSON, Dates)
{
    // One instant written several ways: 12:00 at +02:00 and 05:30 at -04:30 are both 10:00 UTC.
    const QDateTime dix(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    struct Cas
    {
        const char *texte;
        QDateTime attendu;
    };
    const Cas lisibles[] = {
        {"2024-05-01T10:00:00Z", dix},
        {"2024-05-01T12:00:00+02:00", dix},
        {"2024-05-01T05:30:00-04:30", dix},
        {"2024-05-01T10:00:00-00:00", dix},
        {"2024-02-29T23:59:59Z", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59), Qt::UTC)},
    };
    for (const Cas &c : lisibles) {
        SCOPED_TRACE(c.texte);
        const QDateTime lue = DecodageJSON::date(QString::fromUtf8(c.texte));
        EXPECT_EQ(lue, c.attendu);
        // QDateTime's equality compares instants whatever their zone, so the conversion to UTC
        // needs its own check.
        EXPECT_EQ(lue.timeSpec(), Qt::UTC);
    }
    // A single form is admitted: no fraction, even zero, a mandatory zone with its colon, capital
    // T and Z. Values out of range are refused as well, such as 29 February 2023, hour 24 or
    // second 60, and so are digits that aren't ASCII.
    const char *illisibles[] = {
        "2024-05-01T10:00:00.500Z",  "2024-05-01T10:00:00.000Z",
        "2024-05-01T10:00:00",       "2024-05-01",
        "2024-05-01 10:00:00Z",      "2024-05-01t10:00:00z",
        "2024-5-01T10:00:00Z",       "2023-02-29T10:00:00Z",
        "2024-05-01T24:00:00Z",      "2024-05-01T10:00:60Z",
        "2024-05-01T10:00:00+0200",  "2024-05-01T10:00:00+24:00",
        "2024-05-01T10:00:00+02:60", "+2024-05-01T10:00:00Z",
        "0000-01-01T00:00:00Z",      "２０２４-05-01T10:00:00Z",
    };
    for (const char *texte : illisibles) {
        SCOPED_TRACE(texte);
        EXPECT_THROW(DecodageJSON::date(QString::fromUtf8(texte)), ErreurDecodage);
    }
}

TEST(DecodageJSON, Uuids)
{
    const QUuid id = QUuid::fromString(u"3f2504e0-4f89-11d3-9a0c-0305e82c3301"_s);
    EXPECT_EQ(DecodageJSON::uuid(u"3F2504E0-4F89-11D3-9A0C-0305E82C3301"_s), id);
    EXPECT_EQ(DecodageJSON::uuid(u"3f2504e0-4f89-11d3-9a0c-0305e82c3301"_s), id);
    // The null identifier is valid. QUuid::fromString also returns it for a text it can't read, so
    // a null result alone doesn't prove a failure.
    EXPECT_EQ(DecodageJSON::uuid(u"00000000-0000-0000-0000-000000000000"_s), QUuid());
    // In order: braces, no hyphens, one digit short, one too many, a letter that isn't
    // hexadecimal, an underscore for a hyphen, nothing at all.
    const QString illisibles[] = {
        u"{3F2504E0-4F89-11D3-9A0C-0305E82C3301}"_s,
        u"3F2504E04F8911D39A0C0305E82C3301"_s,
        u"3F2504E0-4F89-11D3-9A0C-0305E82C330"_s,
        u"3F2504E0-4F89-11D3-9A0C-0305E82C33011"_s,
        u"3F2504E0-4F89-11D3-9A0C-0305E82C330G"_s,
        u"3F2504E0_4F89-11D3-9A0C-0305E82C3301"_s,
        u""_s,
    };
    for (const QString &texte : illisibles) {
        SCOPED_TRACE(texte.toStdString());
        EXPECT_THROW(DecodageJSON::uuid(texte), ErreurDecodage);
    }
}

TEST(DecodageJSON, ObligatoireEtFacultatif)
{
    // One key for each situation: "nom" is good, "cle" is null, and "n" holds a digit as text,
    // which entier must refuse.
    const QJsonObject o = DecodageJSON::objet(json(R"({"nom": "Mac", "cle": null, "n": "3"})"));

    EXPECT_EQ(DecodageJSON::requis(o, u"nom", DecodageJSON::texte), u"Mac"_s);
    EXPECT_EQ(DecodageJSON::optionnel(o, u"nom", DecodageJSON::texte), std::optional<QString>(u"Mac"_s));

    // Absente ou null : une absence pour le facultatif, une erreur pour l'obligatoire.
    EXPECT_EQ(DecodageJSON::optionnel(o, u"cle", DecodageJSON::texte), std::nullopt);
    EXPECT_EQ(DecodageJSON::optionnel(o, u"absente", DecodageJSON::texte), std::nullopt);
    for (const QString &cle : {u"cle"_s, u"absente"_s}) {
        try {
            DecodageJSON::requis(o, cle, DecodageJSON::texte);
            // Doesn't leave the test, unlike FAIL, so the second key is still tried.
            ADD_FAILURE() << cle.toStdString();
        } catch (const ErreurDecodage &erreur) {
            EXPECT_EQ(erreur.chemin, cle);
            // The message begins with the path, so that it says where the fault is even when only
            // what() is shown.
            EXPECT_TRUE(QString::fromUtf8(erreur.what()).startsWith(cle + u" : "_s)) << erreur.what();
        }
    }

    // Présente mais du mauvais type : une erreur, même facultative.
    EXPECT_THROW(DecodageJSON::optionnel(o, u"n", DecodageJSON::entier), ErreurDecodage);
    EXPECT_THROW(DecodageJSON::requis(o, u"n", DecodageJSON::entier), ErreurDecodage);
}

TEST(DecodageJSON, CheminDeLErreur)
{
    // A small record like those a real caller would decode, with two mandatory fields and an
    // optional one.
    struct Marque
    {
        QUuid id;
        std::optional<QString> cle;
        QDateTime le;
    };
    const auto marque = [](const QJsonValue &v) {
        const QJsonObject o = DecodageJSON::objet(v);
        // Braces evaluate their items from left to right, so with several faulty fields the first
        // in this order is the one reported.
        return Marque{DecodageJSON::requis(o, u"id", DecodageJSON::uuid),
                      DecodageJSON::optionnel(o, u"cle", DecodageJSON::texte),
                      DecodageJSON::requis(o, u"le", DecodageJSON::date)};
    };
    // Three levels are nested here, and marque knows neither its index nor the key above it. The
    // full path has to be built from all of them: "le", then [1], then "supprimes" give
    // supprimes[1].le.
    const auto carnet = [&](const char *texte) {
        const QJsonObject o = DecodageJSON::objet(json(texte));
        return DecodageJSON::requis(o, u"supprimes",
                                    [&](const QJsonValue &v) { return DecodageJSON::elements(v, marque); });
    };

    const auto lues = carnet(R"({"supprimes": [
        {"id": "3F2504E0-4F89-11D3-9A0C-0305E82C3301", "le": "2024-05-01T10:00:00Z"},
        {"id": "3F2504E0-4F89-11D3-9A0C-0305E82C3302", "cle": "appli|x", "le": "2024-05-01T10:00:01Z"}]})");
    // Stops the test if the count is wrong, since the lines below index into the list.
    ASSERT_EQ(lues.size(), 2);
    EXPECT_EQ(lues[0].cle, std::nullopt);
    EXPECT_EQ(lues[1].cle, std::optional<QString>(u"appli|x"_s));
    EXPECT_EQ(lues[1].le, QDateTime(QDate(2024, 5, 1), QTime(10, 0, 1), Qt::UTC));

    struct Cas
    {
        const char *texte;
        QString chemin;
    };
    // Indexes start at zero: the first case has a good item before the faulty one, hence [1]. The
    // path stops at the level that fails: an item that isn't an object gives only its index, and
    // an object in place of the array gives only the key.
    const Cas fautifs[] = {
        {R"({"supprimes": [{"id": "3F2504E0-4F89-11D3-9A0C-0305E82C3301", "le": "2024-05-01T10:00:00Z"},
                           {"id": "3F2504E0-4F89-11D3-9A0C-0305E82C3302", "le": "2024-05-01T10:00:00.500Z"}]})",
         u"supprimes[1].le"_s},
        {R"({"supprimes": [{"le": "2024-05-01T10:00:00Z"}]})", u"supprimes[0].id"_s},
        {R"({"supprimes": [{"id": "3F2504E0-4F89-11D3-9A0C-0305E82C3302", "cle": 3, "le": "2024-05-01T10:00:00Z"}]})",
         u"supprimes[0].cle"_s},
        {R"({"supprimes": [[]]})", u"supprimes[0]"_s},
        {R"({"supprimes": {}})", u"supprimes"_s},
    };
    for (const Cas &c : fautifs) {
        SCOPED_TRACE(c.chemin.toStdString());
        try {
            carnet(c.texte);
            ADD_FAILURE();
        } catch (const ErreurDecodage &erreur) {
            EXPECT_EQ(erreur.chemin, c.chemin) << erreur.what();
        }
    }
}
