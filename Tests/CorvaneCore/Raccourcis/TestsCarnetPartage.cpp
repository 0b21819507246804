/*
 * Checks the JSON form of the shared notebook and of the deletion marks it contains: what is
 * written, what is accepted back, and which error each bad input raises. Most tests start from the
 * same sample notebook, turn it into bytes, alter one key of the JSON and read it again with
 * CarnetPartage::lire. Two failures are kept apart: ErreurDecodage for malformed content, and
 * CarnetPartage::Erreur for a well-formed notebook whose version is too recent. The last tests
 * read and write the marks on their own, without a notebook around them.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"
#include "CorvaneCore/Raccourcis/CarnetPartage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

const QUuid idA = QUuid::fromString(u"6F1C2B3A-0000-4000-8000-00000000000A"_s);
const QUuid idB = QUuid::fromString(u"6F1C2B3A-0000-4000-8000-00000000000B"_s);

// Text that does not match the ISO format gives an invalid date without any error, so the literals
// must be well formed. The final Z makes the moment UTC.
QDateTime moment(const char *texte)
{
    return QDateTime::fromString(QString::fromUtf8(texte), Qt::ISODate);
}

// Everything except the identifier and the target is fixed, so two shortcuts built here differ in
// those two fields alone.
RaccourciPerso appli(const QUuid &id, const QString &cible)
{
    return RaccourciPerso{id,    u"notes"_s, u"Notes"_s,   RaccourciPerso::Genre::appli,
                          cible, true,       std::nullopt, moment("2024-05-01T08:30:00Z")};
}

// Each call builds a new but equal notebook, which lets the tests compare a result with a second
// call. One mark has a key and the other has none, so both forms go through every round trip.
CarnetPartage exemple()
{
    return CarnetPartage(u"Mac de Léa"_s, {appli(idA, u"~/Applications/Notes.app"_s)},
                         {{idA.toString(QUuid::WithoutBraces).toUpper(), u"com.apple.Notes"_s}},
                         {MarqueSuppression{idB, u"fichier|plan|~/plan.pdf"_s, moment("2024-05-02T10:00:00Z")},
                          MarqueSuppression{idA, std::nullopt, moment("2024-05-03T10:00:00Z")}},
                         {u"google"_s, u"wikipedia"_s});
}

// Parses, removes one key and writes the JSON again. The layout may differ from the original
// bytes, which does not matter for reading.
QByteArray sans(const QByteArray &json, QStringView cle)
{
    QJsonObject objet = QJsonDocument::fromJson(json).object();
    objet.remove(cle);
    return QJsonDocument(objet).toJson();
}

// An existing key has its value replaced; a new one is added.
QByteArray avec(const QByteArray &json, const QString &cle, const QJsonValue &valeur)
{
    QJsonObject objet = QJsonDocument::fromJson(json).object();
    objet.insert(cle, valeur);
    return QJsonDocument(objet).toJson();
}

TEST(CarnetPartage, UnCarnetNeufEstEnVersionUneEtSeRelitALIdentique)
{
    const CarnetPartage carnet = exemple();
    EXPECT_EQ(carnet.version, 1);
    const QByteArray octets = carnet.donnees();
    EXPECT_EQ(CarnetPartage::lire(octets), carnet);
    EXPECT_EQ(qHash(CarnetPartage::lire(octets)), qHash(carnet));
}

TEST(CarnetPartage, DonneesEnEncodageDesFichiers)
{
    const QByteArray octets = exemple().donnees();
    // Files are written on several lines with slashes escaped as "\/", unlike the deposit form
    // tested further down.
    EXPECT_EQ(octets, JSONEncoder::reglages().encoder(exemple().versJSON()));
    EXPECT_TRUE(octets.contains('\n'));
    EXPECT_TRUE(octets.contains(R"(~\/Applications\/Notes.app)"));
    // Les six clés, triées.
    const QList<QByteArray> cles{"\"nomMac\"",     "\"paquets\"",   "\"pretsProposes\"",
                                 "\"raccourcis\"", "\"supprimes\"", "\"version\""};
    // Starting at -1 allows the first key to stand at any position, even 0. Each later key must
    // then be found strictly after the previous one.
    qsizetype precedente = -1;
    for (const QByteArray &cle : cles) {
        const qsizetype position = octets.indexOf(cle);
        // Aucune clé imbriquée ne porte ces noms : la première occurrence est celle du carnet.
        ASSERT_GE(position, 0) << cle.constData();
        EXPECT_GT(position, precedente) << cle.constData();
        precedente = position;
    }
}

TEST(CarnetPartage, UnCarnetVideEcritSesSixCles)
{
    // QJsonObject returns its keys sorted, so this proves that the six keys are present, not the
    // order in which they were written.
    const QJsonObject objet = QJsonDocument::fromJson(CarnetPartage(u"M"_s, {}, {}, {}, {}).donnees()).object();
    EXPECT_EQ(objet.keys(), (QStringList{u"nomMac"_s, u"paquets"_s, u"pretsProposes"_s, u"raccourcis"_s, u"supprimes"_s,
                                         u"version"_s}));
    EXPECT_TRUE(objet.value(u"paquets").isObject());
    // A missing key would also read as an empty array; the key list checked above is what proves
    // that it was written.
    EXPECT_TRUE(objet.value(u"supprimes").toArray().isEmpty());
}

TEST(CarnetPartage, DepotEcritLesBarresTellesQuellesSansSautDeLigne)
{
    // The deposit encoder changes the layout and leaves slashes bare, but the content must decode
    // to the same notebook.
    const QByteArray octets = JSONEncoder::depot().encoder(exemple().versJSON());
    EXPECT_FALSE(octets.contains('\n'));
    EXPECT_TRUE(octets.contains("~/Applications/Notes.app"));
    EXPECT_FALSE(octets.contains("\\/"));
    EXPECT_EQ(CarnetPartage::depuisJSON(DecodageJSON::lire(octets)), exemple());
}

TEST(CarnetPartage, VersionPlusRecenteRefusee)
{
    for (const qint64 version : {2, 3, 1000}) {
        // A try block is used instead of EXPECT_THROW because the value of the error matters too:
        // it must carry the refused version. Reaching ADD_FAILURE means that the notebook was
        // accepted.
        try {
            CarnetPartage::lire(avec(exemple().donnees(), u"version"_s, version));
            ADD_FAILURE() << version;
        } catch (const CarnetPartage::Erreur &erreur) {
            EXPECT_EQ(erreur, CarnetPartage::Erreur(version));
        }
    }
}

TEST(CarnetPartage, VersionsAnciennesAccepteesTellesQuelles)
{
    // Versions of 1 or less are accepted, zero and negative ones included, and the number is kept
    // as read rather than brought up to 1.
    for (const qint64 version : {1, 0, -3})
        EXPECT_EQ(CarnetPartage::lire(avec(exemple().donnees(), u"version"_s, version)).version, version);
}

TEST(CarnetPartage, ChaqueCleEstRequiseLesAutresIgnorees)
{
    const QByteArray octets = exemple().donnees();
    for (const QString &cle :
         {u"version"_s, u"nomMac"_s, u"raccourcis"_s, u"paquets"_s, u"supprimes"_s, u"pretsProposes"_s}) {
        // Each key is tested twice: removed, then replaced by true, which is a valid type for none
        // of the six.
        EXPECT_THROW(CarnetPartage::lire(sans(octets, cle)), ErreurDecodage) << qPrintable(cle);
        EXPECT_THROW(CarnetPartage::lire(avec(octets, cle, true)), ErreurDecodage) << qPrintable(cle);
    }
    EXPECT_EQ(CarnetPartage::lire(avec(octets, u"autre"_s, 42)), exemple());
}

TEST(CarnetPartage, DecodageManqueAvantLaVersion)
{
    // Un carnet plus récent mais mal formé échoue au décodage, comme tout carnet illisible.
    const QByteArray octets = avec(sans(exemple().donnees(), u"supprimes"), u"version"_s, 2);
    EXPECT_THROW(CarnetPartage::lire(octets), ErreurDecodage);
    EXPECT_THROW(CarnetPartage::lire("{"), ErreurDecodage);
    // Valid JSON, but the top level has to be an object.
    EXPECT_THROW(CarnetPartage::lire("[]"), ErreurDecodage);
}

TEST(CarnetPartage, UnPaquetNonTexteRefuse)
{
    // The whole table is replaced by one whose single value is a number.
    const QByteArray octets = avec(exemple().donnees(), u"paquets"_s, QJsonObject{{u"X"_s, 3}});
    EXPECT_THROW(CarnetPartage::lire(octets), ErreurDecodage);
}

TEST(CarnetPartage, DatesALaSecondeSeulement)
{
    // Replaces the marks with a single one that has no key, so the date is the one thing that
    // varies. Its identifier is in lower case, which must be accepted as well.
    const auto carnetAvecDate = [](const char *date) {
        QJsonObject objet = QJsonDocument::fromJson(exemple().donnees()).object();
        objet.insert(u"supprimes"_s, QJsonArray{QJsonObject{{u"id"_s, idA.toString(QUuid::WithoutBraces)},
                                                            {u"le"_s, QString::fromUtf8(date)}}});
        return QJsonDocument(objet).toJson();
    };
    // A fraction of a second is refused outright rather than rounded or cut.
    EXPECT_THROW(CarnetPartage::lire(carnetAvecDate("2024-05-01T10:00:00.500Z")), ErreurDecodage);
    EXPECT_EQ(CarnetPartage::lire(carnetAvecDate("2024-05-01T10:00:00Z")).supprimes.at(0).le,
              moment("2024-05-01T10:00:00Z"));
}

TEST(CarnetPartage, LOrdreDesRaccourcisCompte)
{
    // Both notebooks hold the same two shortcuts; swapping them is enough to make the notebooks
    // different.
    CarnetPartage un = exemple();
    un.raccourcis.append(appli(idB, u"/Applications/Plans.app"_s));
    CarnetPartage autre = un;
    std::swap(autre.raccourcis[0], autre.raccourcis[1]);
    EXPECT_NE(un, autre);
}

// An absent `cle` and an empty one are different expectations, hence the optional.
struct CasMarque
{
    const char *nom;
    QByteArray json;
    std::optional<QString> cle;
};

TEST(MarqueSuppression, CleAbsenteOuNulleSeLitAbsenteEtNeSEcritPas)
{
    // The first identifier is in lower case and the others in upper case: reading accepts both,
    // while writing must always give upper case.
    const std::vector<CasMarque> cas{
        {"sans cle", R"({"id":"6f1c2b3a-0000-4000-8000-00000000000a","le":"2024-05-01T10:00:00Z"})", std::nullopt},
        {"cle nulle", R"({"id":"6F1C2B3A-0000-4000-8000-00000000000A","cle":null,"le":"2024-05-01T10:00:00Z"})",
         std::nullopt},
        {"cle vide", R"({"id":"6F1C2B3A-0000-4000-8000-00000000000A","cle":"","le":"2024-05-01T10:00:00Z"})", u""_s},
        {"cle", R"({"id":"6F1C2B3A-0000-4000-8000-00000000000A","cle":"pret|google","le":"2024-05-01T10:00:00Z"})",
         u"pret|google"_s},
    };
    for (const CasMarque &c : cas) {
        SCOPED_TRACE(c.nom);
        const MarqueSuppression marque = MarqueSuppression::depuisJSON(DecodageJSON::lire(c.json));
        EXPECT_EQ(marque.id, idA);
        EXPECT_EQ(marque.cle, c.cle);
        EXPECT_EQ(marque.le, moment("2024-05-01T10:00:00Z"));
        // A null key is read as absent and then left out, so the JSON written may be shorter than
        // the JSON read; an empty key is written. Reading the result again must still give the
        // same mark.
        const QJsonObject ecrit = marque.versJSON().toObject();
        EXPECT_EQ(ecrit.contains(u"cle"), c.cle.has_value());
        EXPECT_EQ(ecrit.value(u"id").toString(), u"6F1C2B3A-0000-4000-8000-00000000000A"_s);
        EXPECT_EQ(MarqueSuppression::depuisJSON(ecrit), marque);
    }
}

TEST(MarqueSuppression, IdEtDateRequis)
{
    // Identifier and date have no default value. The key may be missing or null, but a number in
    // its place is an error, not an absence.
    EXPECT_THROW(MarqueSuppression::depuisJSON(DecodageJSON::lire(R"({"le":"2024-05-01T10:00:00Z"})")), ErreurDecodage);
    EXPECT_THROW(MarqueSuppression::depuisJSON(DecodageJSON::lire(R"({"id":"6F1C2B3A-0000-4000-8000-00000000000A"})")),
                 ErreurDecodage);
    EXPECT_THROW(MarqueSuppression::depuisJSON(DecodageJSON::lire(
                     R"({"id":"6F1C2B3A-0000-4000-8000-00000000000A","cle":7,"le":"2024-05-01T10:00:00Z"})")),
                 ErreurDecodage);
}

TEST(MarqueSuppression, CleAbsenteDifferenteDeCleVide)
{
    const QDateTime le = moment("2024-05-01T10:00:00Z");
    const MarqueSuppression absente{idA, std::nullopt, le};
    const MarqueSuppression vide{idA, u""_s, le};
    EXPECT_NE(absente, vide);
    // Equality rules do not require different hashes here; the test asks for more, so the hash
    // must keep telling an absent key from an empty one.
    EXPECT_NE(qHash(absente), qHash(vide));
    EXPECT_EQ(absente, (MarqueSuppression{idA, std::nullopt, le}));
    EXPECT_EQ(qHash(absente), qHash(MarqueSuppression{idA, std::nullopt, le}));
    // One second, the smallest step the JSON dates accept, is enough to make two marks differ.
    EXPECT_NE(absente, (MarqueSuppression{idA, std::nullopt, le.addSecs(1)}));
}

} // namespace
