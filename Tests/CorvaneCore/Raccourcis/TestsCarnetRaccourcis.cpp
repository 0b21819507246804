/*
 * Checks how a shortcut book behaves when read, validated, edited, imported into and written as
 * JSON. The file tests share a fixture that gives them a temporary folder and raw access to the
 * bytes, so they can plant a file, let the book read it and compare what is written back. The
 * other tests build books in memory, sometimes filling the list directly to skip validation.
 * Results of validation pass through two small helpers, one giving the error if there is one, the
 * other the accepted shortcut. Dates go in with milliseconds and are expected back in whole
 * seconds.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Raccourcis/CarnetRaccourcis.h"
#include "CorvaneCore/Raccourcis/RecherchesPretes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace corvane;
using namespace Qt::StringLiterals;
using Genre = RaccourciPerso::Genre;
using Cas = ErreurRaccourci::Cas;

namespace {

// The 999 milliseconds tell truncation from rounding: a stored date must equal midiPile, 12:00:00,
// where rounding would give 12:00:01.
const QDateTime midi = QDateTime::fromMSecsSinceEpoch(1'714'564'800'999, Qt::UTC); // 2024-05-01 12:00:00.999
const QDateTime midiPile = QDateTime::fromSecsSinceEpoch(1'714'564'800, Qt::UTC);

// Draws a new identifier at each call, so two calls with the same arguments give different
// shortcuts. A test that needs the same shortcut twice must copy the object, as an edit keeps its
// identity through its id.
RaccourciPerso raccourci(const QString &mot, const QString &cible, Genre genre = Genre::adresse,
                         const QString &titre = u"Titre"_s)
{
    // The fields are positional: true is the active flag, then come the ready-made search name and
    // the modification date, both left empty.
    return RaccourciPerso{QUuid::createUuid(), mot, titre, genre, cible, true, std::nullopt, std::nullopt};
}

// Turns the variant into an optional, so that an accepted shortcut reads as false in an assertion
// and two errors can be compared directly.
std::optional<ErreurRaccourci> erreurDe(const ValidationRaccourci &resultat)
{
    // get_if yields a null pointer when the variant holds a shortcut, so this test does not throw.
    if (const auto *erreur = std::get_if<ErreurRaccourci>(&resultat))
        return *erreur;
    return std::nullopt;
}

// Expects an accepted result: std::get throws if the variant holds an error, so callers look at
// erreurDe first. The reference points inside the argument, which must therefore outlive it; do
// not pass a temporary and keep the result.
const RaccourciPerso &propre(const ValidationRaccourci &resultat)
{
    return std::get<RaccourciPerso>(resultat);
}

// GoogleTest builds a new fixture for each test, so each one starts with its own empty folder,
// removed when the fixture is destroyed.
class CarnetFichierTest : public testing::Test
{
protected:
    QTemporaryDir dossier;
    QString chemin(const QString &nom = u"raccourcis.json"_s) const { return dossier.filePath(nom); }
    // WriteOnly truncates, so a second call replaces the earlier content. The assertion needs a
    // function returning void, and on failure it leaves only this helper: the calling test carries
    // on with the failure recorded.
    void poser(const QByteArray &octets, const QString &nom = u"raccourcis.json"_s) const
    {
        QFile f(chemin(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }
    // The marker returned when the file cannot be opened keeps a missing file distinct from an
    // empty one in comparisons.
    QByteArray contenu(const QString &nom = u"raccourcis.json"_s) const
    {
        QFile f(chemin(nom));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }
};

} // namespace

TEST_F(CarnetFichierTest, SansFichierLeCarnetEstVideEtSEcritAvecSesQuatreCles)
{
    // Nothing has been planted yet: a missing file must give the default book rather than an
    // exception.
    const CarnetRaccourcis carnet = CarnetRaccourcis::lire(chemin());
    EXPECT_EQ(carnet, CarnetRaccourcis());
    EXPECT_EQ(carnet.version, 1);

    // Neither sous nor sous/dossier exists yet, so writing has to create the whole path. The exact
    // text then fixes the format: keys in alphabetical order, empty lists written out, no final
    // line break.
    carnet.ecrire(dossier.filePath(u"sous/dossier/raccourcis.json"_s));
    EXPECT_EQ(contenu(u"sous/dossier/raccourcis.json"_s),
              "{\n  \"pretsProposes\" : [],\n  \"raccourcis\" : [],\n  \"supprimes\" : [],\n  \"version\" : 1\n}");
}

TEST_F(CarnetFichierTest, AllerRetour)
{
    // The book gets something in each of its lists before it is written: an address and a file,
    // the ready-made searches with their offered names, and a deletion mark.
    CarnetRaccourcis carnet;
    ASSERT_FALSE(erreurDe(carnet.enregistrer(raccourci(u"g"_s, u"https://exemple.fr/?q={query}"_s), midi)));
    ASSERT_FALSE(erreurDe(carnet.enregistrer(raccourci(u"doc"_s, u"/srv/doc.pdf"_s, Genre::fichier), midi)));
    carnet.proposerPrets(RecherchesPretes::toutes(LangueInterface::fr));
    // Deleting the last entry is what fills the list of marks, so the round trip covers them too.
    carnet.supprimer(carnet.raccourcis.last().id, midi);
    carnet.ecrire(chemin());

    // Comparing whole books also covers identifiers and dates. The next check looks at the bytes,
    // since escaped slashes would read back the same as plain ones and equality alone would not
    // notice a change of format.
    EXPECT_EQ(CarnetRaccourcis::lire(chemin()), carnet);
    EXPECT_TRUE(contenu().contains("\"cible\" : \"https:\\/\\/exemple.fr\\/?q={query}\""));
}

TEST_F(CarnetFichierTest, ClesAbsentesOuEnTrop)
{
    // Both texts must equal the default book, whose version is 1: a missing version thus counts as
    // 1 and missing lists as empty.
    for (const QByteArray &octets : {QByteArray("{\"version\":1}"), QByteArray("{}")}) {
        poser(octets);
        EXPECT_EQ(CarnetRaccourcis::lire(chemin()), CarnetRaccourcis()) << octets.constData();
    }
    // Une clé inconnue se lit sans peine et se perd à la prochaine écriture.
    poser("{\"pretsProposes\":[\"google\"],\"autre\":{\"x\":1}}");
    const CarnetRaccourcis carnet = CarnetRaccourcis::lire(chemin());
    EXPECT_EQ(carnet.pretsProposes, QStringList{u"google"_s});
    carnet.ecrire(chemin());
    EXPECT_FALSE(contenu().contains("autre"));
}

TEST_F(CarnetFichierTest, UnFichierDouteuxFaitEchouerLaLecture)
{
    // One fault per text: broken syntax, a list at the root, a version given as a string, an
    // object where a list is due, a number among strings, a mark with nothing but its id, an
    // unknown genre. The last one fails because a book without a version counts as version 1; the
    // same genre is tolerated in a book of version 2, as the next test shows.
    const QByteArray fautifs[] = {
        "{ pas du json",
        "[]",
        "{\"version\":\"1\"}",
        "{\"raccourcis\":{}}",
        "{\"pretsProposes\":[\"google\", 3]}",
        "{\"supprimes\":[{\"id\":\"6F1C2B3A-0000-4000-8000-00000000000A\"}]}",
        "{\"raccourcis\":[{\"id\":\"6F1C2B3A-0000-4000-8000-00000000000A\",\"mot\":\"m\",\"titre\":\"t\","
        "\"genre\":\"fusee\",\"cible\":\"c\",\"actif\":true}]}",
    };
    for (const QByteArray &octets : fautifs) {
        // The same file is overwritten at each turn, so a failure message carries the text that
        // was being read.
        poser(octets);
        EXPECT_THROW(CarnetRaccourcis::lire(chemin()), ErreurDecodage) << octets.constData();
    }
    // Un dossier à la place du fichier : une erreur de fichier, pas un carnet vide.
    ASSERT_TRUE(QDir(dossier.path()).mkdir(u"dossier.json"_s));
    EXPECT_THROW(CarnetRaccourcis::lire(chemin(u"dossier.json"_s)), ErreurFichier);
}

TEST_F(CarnetFichierTest, UnCarnetPlusRecentSeLitAuMieuxEtNEstJamaisReecrit)
{
    // Un genre que cette version ne connaît pas, une marque d'une forme nouvelle : ce carnet n'est pas
    // illisible pour autant, il vient d'ailleurs.
    const QByteArray octets =
        "{\"version\":2,\"pretsProposes\":[\"google\"],\"raccourcis\":["
        "{\"id\":\"6F1C2B3A-0000-4000-8000-00000000000A\",\"mot\":\"m\",\"titre\":\"t\",\"genre\":\"fusee\","
        "\"cible\":\"c\",\"actif\":true},"
        "{\"id\":\"6F1C2B3A-0000-4000-8000-00000000000B\",\"mot\":\"g\",\"titre\":\"Google\",\"genre\":\"adresse\","
        "\"cible\":\"https://google.com\",\"actif\":true}],\"supprimes\":{\"nouvelle\":\"forme\"}}";
    poser(octets);
    // Of the two entries, the one with the unknown genre is dropped and the other kept. The marks,
    // an object instead of a list, read as empty, where a version 1 book would make the reading
    // fail.
    const CarnetRaccourcis carnet = CarnetRaccourcis::lire(chemin());
    EXPECT_EQ(carnet.version, 2);
    EXPECT_TRUE(carnet.ecritParUneVersionPlusRecente());
    // An assertion rather than an expectation, because the next line indexes the list.
    ASSERT_EQ(carnet.raccourcis.size(), 1);
    EXPECT_EQ(carnet.raccourcis[0].mot, u"g");
    EXPECT_EQ(carnet.pretsProposes, QStringList{u"google"_s});
    EXPECT_TRUE(carnet.supprimes.isEmpty());

    // The value of the exception matters here, not just its type: it must carry the version found,
    // 2. FAIL returns from the test instead of throwing, so the catch below does not swallow it.
    try {
        carnet.ecrire(chemin());
        FAIL() << "un carnet plus récent a été réécrit";
    } catch (const CarnetRaccourcis::Erreur &erreur) {
        EXPECT_EQ(erreur, CarnetRaccourcis::Erreur(2));
    }
    // Compared byte for byte: the entry dropped on reading is still in the file, which a rewrite
    // would have lost.
    EXPECT_EQ(contenu(), octets);
    // The refusal depends on the book and not on the target path. The folder neuf must not appear
    // either, so the version has to be checked before folders are created.
    const QString ailleurs = dossier.filePath(u"neuf/raccourcis.json"_s);
    EXPECT_THROW(carnet.ecrire(ailleurs), CarnetRaccourcis::Erreur);
    EXPECT_FALSE(QFileInfo::exists(dossier.filePath(u"neuf"_s)));
}

TEST_F(CarnetFichierTest, UneEcritureRateeLaisseLAncienFichierEntier)
{
    CarnetRaccourcis carnet;
    ASSERT_FALSE(erreurDe(carnet.enregistrer(raccourci(u"a"_s, u"exemple.fr"_s), midi)));
    carnet.ecrire(chemin());
    const QByteArray avant = contenu();

    // Une date que le JSON ne sait pas dire fait échouer l'encodage, avant tout accès au fichier.
    CarnetRaccourcis fautif = carnet;
    // The invalid date is appended straight to the list of a copy, so the original book stays
    // encodable for the second half of the test.
    fautif.supprimes.append(MarqueSuppression{QUuid::createUuid(), std::nullopt, QDateTime()});
    EXPECT_THROW(fautif.ecrire(chemin()), ErreurEncodage);
    EXPECT_EQ(contenu(), avant);

    // Un fichier à la place du dossier : l'erreur remonte.
    poser("fichier", u"pas-un-dossier"_s);
    EXPECT_THROW(carnet.ecrire(dossier.filePath(u"pas-un-dossier/raccourcis.json"_s)), ErreurFichier);
    // The two files are raccourcis.json and pas-un-dossier. Hidden files are listed as well, so a
    // temporary file left behind by a failed write would make the count wrong.
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// One row of the validation table. An empty error means the entry must be accepted, and then the
// last three fields are compared; for a refused entry they stay empty and are not read.
struct CasValidation
{
    const char *nom;
    RaccourciPerso entree;
    std::optional<ErreurRaccourci> erreur;
    QString mot = {};
    QString titre = {};
    QString cible = {};
};

TEST(CarnetRaccourcis, ValidationDansLOrdre)
{
    CarnetRaccourcis carnet;
    RaccourciPerso meteo = raccourci(u"Météo Paris"_s, u"https://meteo.fr"_s);
    RaccourciPerso recherche =
        raccourci(u"g"_s, u"https://google.com/?q={query}"_s, Genre::adresse, u"Search Google for '{query}'"_s);
    RaccourciPerso eteint = raccourci(u"off"_s, u"https://off.fr"_s, Genre::adresse, u"Éteint"_s);
    eteint.actif = false;
    // Assigned directly, without validation, so the book holds these values exactly as given.
    carnet.raccourcis = {meteo, recherche, eteint};

    // Two faults in one entry, a blank word and an empty target, to show which is reported first.
    RaccourciPerso vide = raccourci(u"  "_s, u""_s);
    // A copy keeps the identifier of meteo, so its own word must not count as taken. The padded
    // title must come back as “Le temps”.
    RaccourciPerso lui = meteo;
    lui.titre = u" Le temps "_s;

    // The error for a taken word carries the title of the holder, without the query part: “G”
    // meets “g” and reports “Search Google for”. “  meteo   PARIS ” is trimmed, its inner spaces
    // reduced to one, and case and accents ignored, so it meets “Météo Paris”; its empty target is
    // not what gets reported, so the word is checked before the target. When accepted, an empty
    // title becomes the word, an address without a scheme gets https, and an application path need
    // not exist.
    const CasValidation cas[] = {
        {"mot et cible vides : le mot d'abord", vide, ErreurRaccourci{Cas::motVide, {}}},
        {"mot réservé", raccourci(u"@agent"_s, u"x.fr"_s), ErreurRaccourci{Cas::motReserve, {}}},
        {"@ plus loin", raccourci(u"a@b"_s, u"x.fr"_s), std::nullopt, u"a@b"_s, u"Titre"_s, u"https://x.fr"_s},
        {"même mot plié", raccourci(u"  meteo   PARIS "_s, u""_s), ErreurRaccourci::motDejaPris(u"Titre"_s)},
        {"titre sans la marque", raccourci(u"G"_s, u"x.fr"_s), ErreurRaccourci::motDejaPris(u"Search Google for"_s)},
        {"mot d'un raccourci éteint", raccourci(u"off"_s, u"x.fr"_s), ErreurRaccourci::motDejaPris(u"Éteint"_s)},
        {"lui-même", lui, std::nullopt, u"Météo Paris"_s, u"Le temps"_s, u"https://meteo.fr"_s},
        {"cible vide", raccourci(u"v"_s, u" \n"_s), ErreurRaccourci{Cas::cibleVide, {}}},
        {"adresse refusée", raccourci(u"j"_s, u"javascript:alert(1)"_s), ErreurRaccourci{Cas::adresseInvalide, {}}},
        {"adresse complétée", raccourci(u"w"_s, u" exemple.fr/a "_s, Genre::adresse, u""_s), std::nullopt, u"w"_s,
         u"w"_s, u"https://exemple.fr/a"_s},
        {"appli absente acceptée", raccourci(u" n  a "_s, u" /nulle/part.desktop "_s, Genre::appli, u""_s),
         std::nullopt, u"n a"_s, u"n a"_s, u"/nulle/part.desktop"_s},
        {"fichier tel quel", raccourci(u"f"_s, u"pas une adresse"_s, Genre::fichier), std::nullopt, u"f"_s, u"Titre"_s,
         u"pas une adresse"_s},
    };
    for (const CasValidation &c : cas) {
        const ValidationRaccourci resultat = carnet.valider(c.entree);
        EXPECT_EQ(erreurDe(resultat), c.erreur) << c.nom;
        // Reading the shortcut from an unexpected refusal would throw and cut the table short. The
        // line above has already recorded the mismatch, so the row is simply skipped.
        if (!c.erreur && !erreurDe(resultat)) {
            const RaccourciPerso &r = propre(resultat);
            EXPECT_EQ(r.mot, c.mot) << c.nom;
            EXPECT_EQ(r.titre, c.titre) << c.nom;
            EXPECT_EQ(r.cible, c.cible) << c.nom;
            EXPECT_EQ(r.id, c.entree.id) << c.nom;
            EXPECT_EQ(r.genre, c.entree.genre) << c.nom;
        }
    }
    // Validating only answers: after the whole table the book must hold the same three shortcuts
    // in the same order.
    EXPECT_EQ(carnet.raccourcis, (QList<RaccourciPerso>{meteo, recherche, eteint}));
}

TEST(CarnetRaccourcis, EnregistrerALaSecondeEnPlaceOuALaFin)
{
    CarnetRaccourcis carnet;
    const RaccourciPerso a = raccourci(u"  Météo   Paris "_s, u"meteo.fr"_s);
    const RaccourciPerso b = raccourci(u"b"_s, u"b.fr"_s);
    ASSERT_FALSE(erreurDe(carnet.enregistrer(a, midi)));
    ASSERT_FALSE(erreurDe(carnet.enregistrer(b, midi)));
    // Saving tidies the spaces, yet the accents and capitals the user typed are kept; folding
    // serves for comparison.
    EXPECT_EQ(carnet.raccourcis[0].mot, u"Météo Paris");
    EXPECT_EQ(carnet.raccourcis[0].modifieLe, midiPile);

    // The copy carries the stored identifier, and this is what makes the next call replace the
    // first entry in place instead of appending a third.
    RaccourciPerso modifie = carnet.raccourcis[0];
    modifie.titre = u"Nouveau"_s;
    ASSERT_FALSE(erreurDe(carnet.enregistrer(modifie, midi.addSecs(60))));
    ASSERT_EQ(carnet.raccourcis.size(), 2);
    EXPECT_EQ(carnet.raccourcis[0].titre, u"Nouveau");
    EXPECT_EQ(carnet.raccourcis[0].modifieLe, midiPile.addSecs(60));
    EXPECT_EQ(carnet.raccourcis[1].id, b.id);

    // Snapshot for a refused save: the word folds to “Météo Paris”, and the error must name the
    // current title, “Nouveau”. The book must be left exactly as it was.
    const CarnetRaccourcis avant = carnet;
    EXPECT_EQ(erreurDe(carnet.enregistrer(raccourci(u"meteo paris"_s, u"x.fr"_s), midi)),
              ErreurRaccourci::motDejaPris(u"Nouveau"_s));
    EXPECT_EQ(carnet, avant);
}

TEST(CarnetRaccourcis, SupprimerLaisseUneMarque)
{
    const QList<RaccourciPerso> prets = RecherchesPretes::toutes(LangueInterface::fr);
    CarnetRaccourcis carnet;
    carnet.proposerPrets(prets);
    RaccourciPerso fichier = raccourci(u"Rapport  Mensuel"_s, u"/Users/mac1/Documents/rapport.pdf/"_s, Genre::fichier);
    // Appended without validation, so the double space and the trailing slash stay in the entry
    // and it is the key of the mark that has to fold them.
    carnet.raccourcis.append(fichier);
    // Un youtube dont l'utilisateur a changé le mot n'est plus intact.
    carnet.raccourcis[1].mot = u"tube"_s;
    const CarnetRaccourcis avant = carnet;

    // An identifier the book does not hold must leave no mark, otherwise the comparison with the
    // snapshot would fail.
    carnet.supprimer(QUuid::createUuid(), midi);
    EXPECT_EQ(carnet, avant);

    carnet.supprimer(prets[0].id, midi);
    carnet.supprimer(prets[1].id, midi);
    carnet.supprimer(fichier.id, midi);
    ASSERT_EQ(carnet.supprimes.size(), 3);
    // An untouched ready-made search is marked by its name, which does not vary with the language.
    EXPECT_EQ(carnet.supprimes[0], (MarqueSuppression{prets[0].id, u"pret|google"_s, midiPile}));
    // Once its word has changed, the entry gets an ordinary key: genre, folded word, normalised
    // target. The braces of {query} appear percent-encoded there.
    EXPECT_EQ(carnet.supprimes[1].cle, u"adresse|tube|https://www.youtube.com/results?search_query=%7Bquery%7D"_s);
    // The key replaces the personal folder with a tilde and drops the final slash, so
    // /Users/mac1/Documents/rapport.pdf/ gives ~/Documents/rapport.pdf and can match the same file
    // under another account.
    EXPECT_EQ(carnet.supprimes[2].cle, u"fichier|rapport mensuel|~/Documents/rapport.pdf"_s);
    // Five ready-made searches plus one file, less the three deletions.
    EXPECT_EQ(carnet.raccourcis.size(), 3);

    // Le même identifiant supprimé de nouveau (revenu par la synchronisation) ne garde qu'une marque.
    carnet.raccourcis.append(fichier);
    // The existing mark must take the later date, 12:00:05, rather than gain a twin.
    carnet.supprimer(fichier.id, midi.addSecs(5));
    ASSERT_EQ(carnet.supprimes.size(), 3);
    EXPECT_EQ(carnet.supprimes[2].id, fichier.id);
    EXPECT_EQ(carnet.supprimes[2].le, midiPile.addSecs(5));
}

TEST(CarnetRaccourcis, LesRecherchesPretesSOffrentUneFois)
{
    CarnetRaccourcis carnet;
    const QList<RaccourciPerso> fr = RecherchesPretes::toutes(LangueInterface::fr);
    // The return value says whether the book changed, which here means that searches were added
    // and their names recorded as offered.
    EXPECT_TRUE(carnet.proposerPrets(fr));
    EXPECT_EQ(carnet.raccourcis, fr);
    EXPECT_EQ(carnet.pretsProposes, (QStringList{u"google"_s, u"youtube"_s, u"maps"_s, u"wikipedia"_s, u"amazon"_s}));

    const CarnetRaccourcis avant = carnet;
    // The German texts differ but the names are the same five, already recorded, so nothing is
    // added and nothing is translated in place.
    EXPECT_FALSE(carnet.proposerPrets(RecherchesPretes::toutes(LangueInterface::de)));
    EXPECT_EQ(carnet, avant);

    // Le mot de l'utilisateur gagne, et la recherche prête ne revient jamais.
    CarnetRaccourcis perso;
    const RaccourciPerso wiki = raccourci(u"Wiki"_s, u"https://wiki.exemple.fr"_s);
    perso.raccourcis = {wiki};
    EXPECT_TRUE(perso.proposerPrets(fr));
    // One shortcut of the user plus four of the five searches: the Wikipedia one is held back
    // because its word is taken.
    EXPECT_EQ(perso.raccourcis.size(), 5);
    // Recorded as offered although it was not added. Without this, freeing the word below by
    // deleting wiki would let the search come in at the next offer.
    EXPECT_TRUE(perso.pretsProposes.contains(u"wikipedia"_s));
    for (const RaccourciPerso &r : perso.raccourcis)
        EXPECT_NE(r.pret, std::optional<QString>(u"wikipedia"_s));
    perso.supprimer(wiki.id, midi);
    EXPECT_FALSE(perso.proposerPrets(RecherchesPretes::toutes(LangueInterface::fr)));
    EXPECT_EQ(perso.raccourcis.size(), 4);

    // Un candidat sans identifiant de recherche prête n'est pas offert.
    EXPECT_FALSE(perso.proposerPrets({raccourci(u"z"_s, u"z.fr"_s)}));
}

TEST(CarnetRaccourcis, ImportEtSonBilan)
{
    CarnetRaccourcis carnet;
    carnet.proposerPrets(RecherchesPretes::toutes(LangueInterface::fr));
    // Copied, not referenced, because the import removes this entry and its identifier is needed
    // afterwards.
    const RaccourciPerso google = carnet.raccourcis[0];
    // Le « yt » prêt a été retouché : il garde son mot.
    carnet.raccourcis[1].titre = u"Vidéos"_s;

    // An incoming shortcut that is switched off does not push out the untouched ready-made search
    // holding its word, unlike the active “google” one.
    RaccourciPerso amazonEteint = raccourci(u"amazon"_s, u"https://amazon.example/?q={query}"_s);
    amazonEteint.actif = false;
    RaccourciPerso secretEteint = raccourci(u"s2"_s, u"https://exemple.com/?token={query}"_s);
    secretEteint.actif = false;
    const QList<RaccourciPerso> entrants = {
        raccourci(u"google"_s, u"https://duck.example/?q={query}"_s, Genre::adresse, u"Duck"_s),
        raccourci(u"yt"_s, u"https://video.example/?q={query}"_s),
        amazonEteint,
        raccourci(u"s1"_s, u"https://exemple.com/?token={query}"_s),
        secretEteint,
        raccourci(u"vide"_s, u"  "_s),
        raccourci(u"d"_s, u"https://d1.example"_s),
        raccourci(u"D"_s, u"https://d2.example"_s),
    };
    // Four added: Duck, s1, s2 and d1. Three found their word taken: yt, amazon, and D, which
    // folds to the d accepted just before it. One refused for its blank target. One switched off
    // on arrival, s1; s2 was already off and is not counted there.
    const CarnetRaccourcis::BilanImport bilan = carnet.importer(entrants, midi);
    EXPECT_EQ(bilan, (CarnetRaccourcis::BilanImport{4, 3, 1, 1}));

    // Google prêt intact a cédé sa place, avec sa marque « pret| ».
    ASSERT_EQ(carnet.supprimes.size(), 1);
    EXPECT_EQ(carnet.supprimes[0], (MarqueSuppression{google.id, u"pret|google"_s, midiPile}));
    // Five searches, less Google, plus four arrivals. These go to the end in order of arrival,
    // hence the indexes 4 to 7 below.
    ASSERT_EQ(carnet.raccourcis.size(), 8);
    const RaccourciPerso &duck = carnet.raccourcis[4];
    EXPECT_EQ(duck.mot, u"google");
    EXPECT_EQ(duck.titre, u"Duck");
    // An imported shortcut gets an identifier of its own instead of the one it came with, and its
    // date is that of the import.
    EXPECT_NE(duck.id, entrants[0].id);
    EXPECT_EQ(duck.pret, std::nullopt);
    EXPECT_EQ(duck.modifieLe, midiPile);
    EXPECT_TRUE(duck.actif);
    EXPECT_EQ(carnet.raccourcis[5].mot, u"s1");
    EXPECT_FALSE(carnet.raccourcis[5].actif);
    EXPECT_EQ(carnet.raccourcis[6].mot, u"s2");
    EXPECT_FALSE(carnet.raccourcis[6].actif);
    EXPECT_EQ(carnet.raccourcis[7].cible, u"https://d1.example");
}

TEST(CarnetRaccourcis, UnImportRefuseNeLaissePasDeTrace)
{
    CarnetRaccourcis carnet;
    carnet.proposerPrets(RecherchesPretes::toutes(LangueInterface::fr));
    const CarnetRaccourcis avant = carnet;
    // Le mot est libéré par la recherche prête, mais l'entrant est refusé ensuite : elle reste.
    const CarnetRaccourcis::BilanImport bilan =
        carnet.importer({raccourci(u"google"_s, u""_s), raccourci(u"@x"_s, u"x.fr"_s)}, midi);
    // Both entries count as refused, one for its empty target and the other for its reserved word.
    // Google must still be there, with no deletion mark.
    EXPECT_EQ(bilan, (CarnetRaccourcis::BilanImport{0, 0, 2, 0}));
    EXPECT_EQ(carnet, avant);
}

TEST(CarnetRaccourcis, TextesDesErreurs)
{
    // The underscore keeps this type from hiding the alias Cas, which the table below needs for
    // its error cases.
    struct Cas_
    {
        // The genre changes the text for an empty target: the same case appears three times below,
        // for an address, an application and a file.
        ErreurRaccourci erreur;
        Genre genre;
        QString texte;
    };
    const Cas_ cas[] = {
        {{Cas::motVide, {}}, Genre::adresse, u"Choisissez le mot à taper dans la barre."_s},
        {{Cas::motReserve, {}}, Genre::adresse, u"Un mot qui commence par @ est réservé à l'assistant."_s},
        {ErreurRaccourci::motDejaPris(u"Météo"_s), Genre::adresse, u"Ce mot ouvre déjà « Météo »."_s},
        {{Cas::cibleVide, {}}, Genre::adresse, u"Indiquez l'adresse à ouvrir."_s},
        {{Cas::cibleVide, {}}, Genre::appli, u"Choisissez l'application."_s},
        {{Cas::cibleVide, {}}, Genre::fichier, u"Choisissez le fichier ou le dossier."_s},
        {{Cas::adresseInvalide, {}}, Genre::adresse, u"Cette adresse ne peut pas s'ouvrir : vérifiez-la."_s},
        {{Cas::carnetEnLectureSeule, {}},
         Genre::adresse,
         u"Vos raccourcis sont en lecture seule : rien n'a été enregistré."_s},
    };
    for (const Cas_ &c : cas)
        EXPECT_EQ(c.erreur.texte(c.genre), c.texte);

    // Created after the loop, because the texts expected there are French. The quotation marks
    // change with the language as well as the words.
    const RemplacementLocalisation anglais(LangueInterface::en);
    EXPECT_EQ(ErreurRaccourci::motDejaPris(u"Maps"_s).texte(), u"This word already opens “Maps”."_s);
}
