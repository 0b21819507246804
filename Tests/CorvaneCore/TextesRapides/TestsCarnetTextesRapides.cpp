/*
 * Checks how a CarnetTextesRapides is read, validated, changed and written back. Reading tests put
 * raw JSON bytes into a temporary folder and look at the version and identifiers that come out;
 * writing tests compare the file byte for byte. The version decides how strict reading is and
 * whether writing is allowed: a file newer than version 1 is read leniently and must never be
 * overwritten. The remaining tests work in memory, on word ownership, refusals, unsaved drafts and
 * words that hide one another.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/TextesRapides/CarnetTextesRapides.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace corvane;
using namespace Qt::StringLiterals;
using Cas = ErreurTexteRapide::Cas;

namespace {

// Fixed identifiers let the JSON literals and the expected values name the same texts.
const QUuid idA = QUuid(u"6E1B0C3A-2F4D-4E5A-9B8C-7D6E5F4A3B2C"_s);
const QUuid idB = QUuid(u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"_s);

// The identifier is new each time, so such a text never counts as an entry already in the carnet.
// Cases about replacing a text spell out idA or idB instead.
TexteRapide texteRapide(const QString &mot, const QString &texte = u"Texte"_s, bool actif = true)
{
    return TexteRapide{QUuid::createUuid(), mot, texte, actif};
}

// An empty result means the text was accepted, which lets a test write ASSERT_FALSE(erreurDe(...))
// or compare directly with an optional expected error.
std::optional<ErreurTexteRapide> erreurDe(const ValidationTexteRapide &resultat)
{
    if (const auto *erreur = std::get_if<ErreurTexteRapide>(&resultat))
        return *erreur;
    return std::nullopt;
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder that is
// removed along with it.
class CarnetFichier : public testing::Test
{
protected:
    QTemporaryDir dossier;
    QString chemin(const QString &nom = u"textes-rapides.json"_s) const { return dossier.filePath(nom); }
    // A failed ASSERT leaves this helper but not the test that called it. The file is closed, and
    // so flushed, when f goes out of scope, before the test reads the path.
    void poser(const QByteArray &octets) const
    {
        QFile f(chemin());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }
    QByteArray contenu(const QString &nom = u"textes-rapides.json"_s) const
    {
        QFile f(chemin(nom));
        // The marker tells a file that cannot be opened from one that exists but is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }
};

// The identifier is in lowercase here and in uppercase in elementB; both spellings must decode to
// idA and idB.
constexpr const char *elementA =
    R"({"id":"6e1b0c3a-2f4d-4e5a-9b8c-7d6e5f4a3b2c","mot":"/rdv","texte":"Rendez-vous","actif":true})";
constexpr const char *elementB =
    R"({"id":"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D","mot":"/adr","texte":"1 rue","actif":false})";

struct CasLecture
{
    const char *nom;
    QByteArray octets;
    // Rien : le fichier est illisible.
    std::optional<qint64> version;
    // Compared in file order, and ignored when version is empty because the read is then expected
    // to throw.
    QList<QUuid> ids;
};

void PrintTo(const CasLecture &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

} // namespace

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// beside the one CarnetFichier already has.
class LectureCarnet : public CarnetFichier, public testing::WithParamInterface<CasLecture>
{};

TEST_P(LectureCarnet, VersionDAbordPuisTextes)
{
    poser(GetParam().octets);
    if (!GetParam().version) {
        EXPECT_THROW(CarnetTextesRapides::lire(chemin()), ErreurDecodage);
        return;
    }
    const CarnetTextesRapides carnet = CarnetTextesRapides::lire(chemin());
    // The version is kept as found in the file, 0 or 3 included; it is not brought to 1 on
    // reading.
    EXPECT_EQ(carnet.version, *GetParam().version);
    QList<QUuid> ids;
    for (const TexteRapide &t : carnet.textes)
        ids.append(t.id);
    EXPECT_EQ(ids, GetParam().ids);
}

// A missing version counts as 1. Up to that version a single bad element rejects the whole file,
// as with the element lacking "actif". From version 2 the same kind of fault is skipped: elementA,
// {"mot":"x"}, elementB gives idA and idB, and a "textes" that is not a list gives no texts. A
// version that is not a number throws in any case, since nothing then says which rule applies.
INSTANTIATE_TEST_SUITE_P(
    Cas, LectureCarnet,
    testing::Values(
        CasLecture{"objet vide", "{}", 1, {}}, CasLecture{"version seule", R"({"version":1})", 1, {}},
        CasLecture{"deux textes, clés inconnues ignorées",
                   QByteArray(R"({"autre":3,"textes":[)") + elementA + "," + elementB + "]}",
                   1,
                   {idA, idB}},
        CasLecture{"version 0 gardée", QByteArray(R"({"version":0,"textes":[)") + elementA + "]}", 0, {idA}},
        CasLecture{"version 2 de forme connue", QByteArray(R"({"version":2,"textes":[)") + elementA + "]}", 2, {idA}},
        // Ce qui se décode d'un carnet plus récent est gardé, le reste laissé de côté.
        CasLecture{"version 2, un élément d'une autre forme",
                   QByteArray(R"({"version":2,"textes":[)") + elementA + R"(,{"mot":"x"},)" + elementB + "]}",
                   2,
                   {idA, idB}},
        CasLecture{"version 3, textes qui ne sont pas une liste", R"({"version":3,"textes":"non"})", 3, {}},
        CasLecture{"version en texte", R"({"version":"2","textes":[]})", std::nullopt, {}},
        CasLecture{"élément sans actif",
                   R"({"textes":[{"id":"6e1b0c3a-2f4d-4e5a-9b8c-7d6e5f4a3b2c","mot":"/rdv","texte":"x"}]})",
                   std::nullopt,
                   {}},
        CasLecture{"textes qui ne sont pas une liste", R"({"textes":{}})", std::nullopt, {}},
        CasLecture{"pas du JSON", "{\"textes\":[", std::nullopt, {}},
        CasLecture{"un tableau", "[]", std::nullopt, {}}));

TEST_F(CarnetFichier, SansFichierUnCarnetVideEtAucunFichierCree)
{
    // A missing file is a normal start and gives the default carnet, unlike a file that exists but
    // cannot be decoded, which throws.
    const CarnetTextesRapides carnet = CarnetTextesRapides::lire(chemin());
    EXPECT_EQ(carnet, CarnetTextesRapides());
    EXPECT_EQ(carnet.version, 1);
    EXPECT_FALSE(QFile::exists(chemin()));
}

TEST_F(CarnetFichier, EcritLaFormeAttendueEtSeRelit)
{
    // The first text holds an accent, a newline and a slash so that the written form shows how
    // each one is encoded.
    const CarnetTextesRapides carnet({TexteRapide{idA, u"/rdv"_s, u"Rendez-vous à {heure}\n/ici"_s, true},
                                      TexteRapide{idB, u"/adr"_s, u"1 rue"_s, false}});
    // Le dossier manquant est créé.
    const QString cheminProfond = dossier.filePath(u"a/b/textes-rapides.json"_s);
    carnet.ecrire(cheminProfond);
    // The exact bytes matter: keys in alphabetical order, a space on both sides of the colon,
    // slashes escaped, accents left as UTF-8, identifiers in uppercase and no newline at the end.
    EXPECT_EQ(contenu(u"a/b/textes-rapides.json"_s),
              "{\n  \"textes\" : [\n    {\n      \"actif\" : true,\n      \"id\" : "
              "\"6E1B0C3A-2F4D-4E5A-9B8C-7D6E5F4A3B2C\",\n      \"mot\" : \"\\/rdv\",\n      \"texte\" : "
              "\"Rendez-vous à {heure}\\n\\/ici\"\n    },\n    {\n      \"actif\" : false,\n      \"id\" : "
              "\"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\",\n      \"mot\" : \"\\/adr\",\n      \"texte\" : \"1 "
              "rue\"\n    }\n  ],\n  \"version\" : 1\n}");
    EXPECT_EQ(CarnetTextesRapides::lire(cheminProfond), carnet);

    // An empty carnet still writes its "textes" key, with an empty list.
    CarnetTextesRapides().ecrire(chemin());
    EXPECT_EQ(contenu(), "{\n  \"textes\" : [],\n  \"version\" : 1\n}");
}

TEST_F(CarnetFichier, UneVersionAncienneSeReecritEnVersion1)
{
    poser(QByteArray(R"({"version":0,"textes":[)") + elementA + "]}");
    const CarnetTextesRapides carnet = CarnetTextesRapides::lire(chemin());
    // Must hold before writing, because ecrire throws for a carnet of a newer version.
    ASSERT_FALSE(carnet.ecritParUneVersionPlusRecente());
    carnet.ecrire(chemin());
    const CarnetTextesRapides relu = CarnetTextesRapides::lire(chemin());
    // The version in memory was 0, so ecrire puts the current version in the file rather than the
    // one it read.
    EXPECT_EQ(relu.version, 1);
    EXPECT_EQ(relu.textes, carnet.textes);
}

TEST_F(CarnetFichier, UnCarnetPlusRecentNEstJamaisReecrit)
{
    // "nouveau" is a key that reading ignores, so any rewrite would lose it. Comparing the bytes
    // at the end shows that it survived.
    const QByteArray plusRecent = QByteArray(R"({"version":2,"nouveau":true,"textes":[)") + elementA + "]}";
    poser(plusRecent);
    CarnetTextesRapides carnet = CarnetTextesRapides::lire(chemin());
    ASSERT_TRUE(carnet.ecritParUneVersionPlusRecente());

    // Changes in memory are still accepted; the refusal comes at writing.
    ASSERT_FALSE(erreurDe(carnet.enregistrer(texteRapide(u"/neuf"_s))));
    // A try block rather than EXPECT_THROW, because the version carried by the exception is
    // checked too.
    try {
        carnet.ecrire(chemin());
        FAIL() << "un carnet de version 2 a été écrit";
    } catch (const CarnetTextesRapides::Erreur &erreur) {
        EXPECT_EQ(erreur.versionPlusRecente, 2);
    }
    EXPECT_EQ(contenu(), plusRecent);
    // Hidden files are listed as well, so a temporary file left behind by the refused write would
    // show up.
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"textes-rapides.json"_s});
}

namespace {

struct CasValidation
{
    const char *nom;
    TexteRapide texte;
    // Empty when the text is expected to be accepted.
    std::optional<ErreurTexteRapide> attendu;
};

void PrintTo(const CasValidation &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

// Le carnet contre lequel chaque cas est validé.
CarnetTextesRapides carnetDeValidation()
{
    // Built anew on each call with fixed identifiers, so two calls give equal carnets and the test
    // can compare against an untouched copy.
    return CarnetTextesRapides(
        {TexteRapide{idA, u"/RDV"_s, u"Rendez-vous"_s, true}, TexteRapide{idB, u"/ferme"_s, u"Fermé"_s, false}});
}

} // namespace

class ValidationCarnet : public testing::TestWithParam<CasValidation>
{};

TEST_P(ValidationCarnet, OrdreDesFautes)
{
    const CarnetTextesRapides carnet = carnetDeValidation();
    const ValidationTexteRapide resultat = carnet.valider(GetParam().texte);
    EXPECT_EQ(erreurDe(resultat), GetParam().attendu);
    EXPECT_EQ(carnet, carnetDeValidation());
}

// When several faults apply, one is reported: an empty word wins over an empty text, and so does a
// word already taken. The word is trimmed first, so " r " is too short rather than containing a
// space, while the space inside "/r dv" remains. A taken word is reported in its stored spelling,
// "/RDV" for a typed "/rdv", and a text never conflicts with its own identifier.
INSTANTIATE_TEST_SUITE_P(
    Cas, ValidationCarnet,
    testing::Values(
        CasValidation{"mot libre", texteRapide(u"/tel"_s), std::nullopt},
        CasValidation{"mot pris, en minuscules", texteRapide(u"/rdv"_s), ErreurTexteRapide::dejaPris(u"/RDV"_s)},
        CasValidation{"mot pris après rognage", texteRapide(u" \n/Rdv\t"_s), ErreurTexteRapide::dejaPris(u"/RDV"_s)},
        // Un texte inactif garde son mot.
        CasValidation{"mot d'un texte inactif", texteRapide(u"/FERME"_s), ErreurTexteRapide::dejaPris(u"/ferme"_s)},
        CasValidation{"même texte, même mot", TexteRapide{idA, u"/rdv"_s, u"Autre"_s, false}, std::nullopt},
        CasValidation{"mot pris et texte vide", texteRapide(u"/rdv"_s, u" \n"_s),
                      ErreurTexteRapide::dejaPris(u"/RDV"_s)},
        CasValidation{"texte vide", texteRapide(u"/tel"_s, u"\n \t"_s), ErreurTexteRapide{Cas::texteVide, {}}},
        CasValidation{"mot et texte vides", texteRapide(u""_s, u""_s), ErreurTexteRapide{Cas::motVide, {}}},
        CasValidation{"mot d'espaces", texteRapide(u"   "_s), ErreurTexteRapide{Cas::motVide, {}}},
        CasValidation{"espace dans le mot", texteRapide(u"/r dv"_s), ErreurTexteRapide{Cas::motAvecEspace, {}}},
        CasValidation{"mot trop court", texteRapide(u" r "_s), ErreurTexteRapide{Cas::motTropCourt, {}}},
        CasValidation{"mot réservé, même pris", texteRapide(u"@rdv"_s), ErreurTexteRapide{Cas::motReserve, {}}}));

TEST(CarnetTextesRapides, EnregistrerRogneRemplaceASaPlaceOuAjouteALaFin)
{
    CarnetTextesRapides carnet;
    const ValidationTexteRapide premier =
        carnet.enregistrer(TexteRapide{idA, u"  /rdv \n"_s, u" Rendez-vous "_s, true});
    // Fatal, because std::get below would throw if the result held an error.
    ASSERT_FALSE(erreurDe(premier));
    // Seul le mot est rogné.
    EXPECT_EQ(std::get<TexteRapide>(premier), (TexteRapide{idA, u"/rdv"_s, u" Rendez-vous "_s, true}));
    ASSERT_FALSE(erreurDe(carnet.enregistrer(TexteRapide{idB, u"/adr"_s, u"1 rue"_s, true})));

    // Même identifiant, même mot : remplacé sans changer de place.
    ASSERT_FALSE(erreurDe(carnet.enregistrer(TexteRapide{idA, u"/rdv"_s, u"Autre"_s, false})));
    // Still two after three saves: the third found idA and took its place at index 0, leaving idB
    // at index 1.
    ASSERT_EQ(carnet.textes.size(), 2);
    EXPECT_EQ(carnet.textes[0], (TexteRapide{idA, u"/rdv"_s, u"Autre"_s, false}));
    EXPECT_EQ(carnet.textes[1].id, idB);

    // Un refus ne change rien.
    const CarnetTextesRapides avant = carnet;
    // The helper gives this text a new identifier, so "/ADR" collides with the "/adr" of idB
    // instead of replacing it.
    EXPECT_EQ(erreurDe(carnet.enregistrer(texteRapide(u"/ADR"_s))), ErreurTexteRapide::dejaPris(u"/adr"_s));
    EXPECT_EQ(carnet, avant);
}

TEST(CarnetTextesRapides, SupprimerRetireChaqueTexteDeCetIdentifiant)
{
    // Un fichier écrit à la main peut répéter un identifiant.
    CarnetTextesRapides carnet({TexteRapide{idA, u"/un"_s, u"1"_s, true}, TexteRapide{idB, u"/deux"_s, u"2"_s, true},
                                TexteRapide{idA, u"/trois"_s, u"3"_s, true}});
    // An unknown identifier removes nothing and is not an error.
    carnet.supprimer(QUuid::createUuid());
    EXPECT_EQ(carnet.textes.size(), 3);
    // The identifier is read from an element of the list being changed, and the third element
    // shares it. Both must go, leaving idB alone.
    carnet.supprimer(carnet.textes.first().id);
    ASSERT_EQ(carnet.textes.size(), 1);
    EXPECT_EQ(carnet.textes.first().id, idB);
}

TEST(CarnetTextesRapides, ProprietaireEtActifs)
{
    // The two words differ by case and accents, and would be one and the same if accents were
    // folded.
    const CarnetTextesRapides carnet(
        {TexteRapide{idA, u"/Été"_s, u"1"_s, false}, TexteRapide{idB, u"/ete"_s, u"2"_s, true}});
    // Minuscules seulement, à l'équivalence canonique près : les accents ne sont pas pliés.
    ASSERT_NE(carnet.proprietaire(u"/E\u0301TÉ"_s), nullptr);
    // The first É is typed as E plus a combining accent and the second as a single character; in
    // lowercase both match the stored "/Été". The owner is found although it is inactive.
    EXPECT_EQ(carnet.proprietaire(u"/E\u0301TÉ"_s)->id, idA);
    // The second argument leaves one identifier out of the search. With idA excluded nobody owns
    // "/été", because "/ete" is a different word.
    EXPECT_EQ(carnet.proprietaire(u"/été"_s, idA), nullptr);
    EXPECT_EQ(carnet.proprietaire(u"/ETE"_s)->id, idB);
    EXPECT_EQ(carnet.actifs(), QList<TexteRapide>{carnet.textes[1]});
}

namespace {

struct CasBrouillon
{
    const char *nom;
    TexteRapide brouillon;
    bool modifie;
};

void PrintTo(const CasBrouillon &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

} // namespace

class BrouillonCarnet : public testing::TestWithParam<CasBrouillon>
{};

TEST_P(BrouillonCarnet, ModifieOuNon)
{
    // One stored text, so a draft with idA is compared with it and a draft with idB counts as new.
    const CarnetTextesRapides carnet({TexteRapide{idA, u"/rdv"_s, u"Rendez-vous"_s, true}});
    EXPECT_EQ(carnet.brouillonModifie(GetParam().brouillon), GetParam().modifie);
}

// Two rules apply. A stored text is modified when its word or text differs by even one space,
// while switching it off does not count. A new one is modified as soon as either field holds
// something other than blanks: " \t" with "\n " is not, " a" is.
INSTANTIATE_TEST_SUITE_P(
    Cas, BrouillonCarnet,
    testing::Values(
        CasBrouillon{"rangé, inchangé", TexteRapide{idA, u"/rdv"_s, u"Rendez-vous"_s, true}, false},
        CasBrouillon{"rangé, seulement éteint", TexteRapide{idA, u"/rdv"_s, u"Rendez-vous"_s, false}, false},
        // La comparaison est exacte, sans rognage.
        CasBrouillon{"rangé, mot suivi d'un espace", TexteRapide{idA, u"/rdv "_s, u"Rendez-vous"_s, true}, true},
        CasBrouillon{"rangé, texte changé", TexteRapide{idA, u"/rdv"_s, u"Rendez-vous !"_s, true}, true},
        CasBrouillon{"nouveau, vide", TexteRapide{idB, u""_s, u""_s, true}, false},
        CasBrouillon{"nouveau, blancs", TexteRapide{idB, u" \t"_s, u"\n "_s, true}, false},
        CasBrouillon{"nouveau, un mot", TexteRapide{idB, u"/x"_s, u""_s, true}, true},
        CasBrouillon{"nouveau, un texte", TexteRapide{idB, u""_s, u" a"_s, true}, true}));

TEST(CarnetTextesRapides, MasquagesParmiLesActifsDuCarnet)
{
    // "/adresse" begins with both other words but is inactive, so it must not appear in any pair.
    const TexteRapide ad = texteRapide(u"/ad"_s), adr = texteRapide(u"/adr"_s),
                      adresse = texteRapide(u"/adresse"_s, u"x"_s, false);
    const CarnetTextesRapides carnet({ad, adr, adresse});
    // The pair gives the hidden word, then the one hiding it: "/ad" is complete after three
    // characters, so "/adr" is never reached. Asking from either side gives the same pair. The
    // inner parentheses keep the comma from splitting the macro's arguments.
    EXPECT_EQ(carnet.masquages(adr), QList<Masquage>{(Masquage{u"/adr"_s, u"/ad"_s})});
    EXPECT_EQ(carnet.masquages(ad), QList<Masquage>{(Masquage{u"/adr"_s, u"/ad"_s})});
    EXPECT_TRUE(carnet.masquages(adresse).isEmpty());
}
