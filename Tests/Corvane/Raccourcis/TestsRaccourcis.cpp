/*
 * Exercises the shortcut store against real files in a temporary folder, with a virtual clock and
 * a fixed time zone. Each test puts the folder in a chosen state, builds a Raccourcis on it, then
 * compares four things: the carnet in memory, the file on disk, the message for the user and the
 * signals counted by Annonces. The store reads and writes its files while being built but
 * announces that first write on the next turn of the event loop, so the moment a test connects its
 * counters matters. Two separate files are involved, one for shortcuts and one for learned
 * choices, and a problem with one leaves the other usable.
 */
#include "Corvane/Raccourcis/Raccourcis.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using Genre = RaccourciPerso::Genre;
using Cas = ErreurRaccourci::Cas;

// Les noms des applications se donnent à la construction : un magasin sans eux ne se bâtit pas.
static_assert(!std::is_constructible_v<Raccourcis, QString, LangueInterface, const plateforme::Horloge &>);

namespace {

// 08:30:05 UTC, 10:30:05 à Paris.
const QString tampon = u"20240501-103005"_s;
// The name of a copy ends with the local time to the second, so two copies made within one second
// would collide; a number is then added. The clock of these tests stands still, which makes both
// the name and the collision predictable.
const QString deCote = u"raccourcis.json.illisible-"_s + tampon;
// What a store in read-only mode answers to enregistrer, whatever the shortcut.
const ErreurRaccourci enLectureSeule{Cas::carnetEnLectureSeule, {}};

// Each call draws a new identifier, so two shortcuts with the same word remain distinct. Fields
// not set here keep their defaults, and the shortcut is therefore enabled.
RaccourciPerso raccourci(const QString &mot, const QString &cible, Genre genre = Genre::adresse)
{
    RaccourciPerso r;
    r.id = QUuid::createUuid();
    r.mot = mot;
    r.titre = mot;
    r.genre = genre;
    r.cible = cible;
    return r;
}

// The pointer leads into the list of the given carnet: it must not be kept after a call that
// changes or replaces that carnet. Returns null when the identifier is absent.
const RaccourciPerso *trouver(const CarnetRaccourcis &carnet, const QUuid &id)
{
    for (const RaccourciPerso &r : carnet.raccourcis) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

// Un fichier de recherches d'Alfred : mot et adresse de chaque recherche.
QByteArray reglagesAlfred(const QList<std::pair<QString, QString>> &sites)
{
    // Words and addresses go into the XML unescaped, so the cases must not contain "&" or "<". The
    // three values are given to a single arg call, which replaces them in one pass: a "%1" inside
    // an address would stay as it is.
    QString corps;
    for (qsizetype i = 0; i < sites.size(); ++i)
        corps +=
            u"<key>ID-%1</key><dict><key>keyword</key><string>%2</string><key>url</key><string>%3</string></dict>"_s
                .arg(QString::number(i), sites[i].first, sites[i].second);
    return (uR"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>customSites</key><dict>)"_s +
            corps + u"</dict></dict></plist>"_s)
        .toUtf8();
}

// Ce que le magasin a annoncé depuis le branchement.
struct Annonces
{
    int carnet = 0;
    int message = 0;
    int fiche = 0;
    int apprentissage = 0;
    int synchronise = 0;
    int modifieLocalement = 0;
    // Les branchements meurent avec les annonces : le magasin leur survit.
    QObject contexte;

    // Signals sent before this construction are not counted. A test that wants to start from zero
    // therefore creates its counters after its preparation. The connections hold the address of
    // this object, which must stay where it is.
    explicit Annonces(Raccourcis &magasin)
    {
        QObject::connect(&magasin, &Raccourcis::carnetChange, &contexte, [this] { ++carnet; });
        QObject::connect(&magasin, &Raccourcis::messageChange, &contexte, [this] { ++message; });
        QObject::connect(&magasin, &Raccourcis::ficheChangee, &contexte, [this] { ++fiche; });
        QObject::connect(&magasin, &Raccourcis::apprentissageChange, &contexte, [this] { ++apprentissage; });
        QObject::connect(&magasin, &Raccourcis::synchroniseChange, &contexte, [this] { ++synchronise; });
        QObject::connect(&magasin, &Raccourcis::modifieLocalement, &contexte, [this] { ++modifieLocalement; });
    }
};

class MagasinRaccourcis : public testing::Test
{
protected:
    QTemporaryDir temporaire;
    // Time moves only when a test advances it, so a modification date can be compared for equality
    // with the current time.
    plateforme::TempsVirtuel temps{QDateTime(QDate(2024, 5, 1), QTime(8, 30, 5), QTimeZone::utc()),
                                   QTimeZone(QByteArrayLiteral("Europe/Paris"))};
    // Messages are compared word for word, so the language is fixed for the life of the fixture.
    RemplacementLocalisation enFrancais{LangueInterface::fr};

    // Pas encore créé : le magasin le crée à sa première écriture.
    QString dossier() const { return temporaire.filePath(u"Pimlet"_s); }
    QString chemin(const QString &nom = u"raccourcis.json"_s) const { return dossier() + u'/' + nom; }

    // For tests that start from a settled store. Those that need to see the announcement of the
    // creation build the store themselves and connect before letting the event loop turn.
    std::unique_ptr<Raccourcis> creer(Raccourcis::NomsApplis noms = Raccourcis::sansCatalogue()) const
    {
        auto magasin = std::make_unique<Raccourcis>(dossier(), LangueInterface::fr, temps, std::move(noms));
        // L'annonce de la création part au tour suivant : on la laisse passer.
        QCoreApplication::processEvents();
        return magasin;
    }

    void poser(const QString &nom, const QByteArray &octets) const
    {
        // Creates the folder if needed, so a file can be laid down before any store exists.
        // Opening for writing empties a file already there, so a second call replaces its
        // contents.
        ASSERT_TRUE(QDir().mkpath(dossier()));
        QFile fichier(chemin(nom));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        ASSERT_EQ(fichier.write(octets), octets.size());
    }

    QByteArray contenu(const QString &nom = u"raccourcis.json"_s) const
    {
        QFile fichier(chemin(nom));
        // A marker instead of an empty array, so that a missing file is not mistaken for an empty
        // one.
        if (!fichier.open(QIODevice::ReadOnly))
            return "<absent>";
        return fichier.readAll();
    }

    QStringList entrees() const
    {
        // Hidden entries are listed too, so a leftover temporary file would be noticed. A missing
        // folder gives an empty list.
        return QDir(dossier()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Le dossier devient un simple fichier : toute écriture échoue (ENOTDIR), même pour root.
    void empecherLesEcritures() const
    {
        ASSERT_TRUE(QDir(dossier()).removeRecursively());
        QFile bouchon(dossier());
        // Removing this plain file is enough to let the store write again: it then recreates the
        // folder.
        ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    }

    // Les cent noms de côté sont pris : plus rien ne peut être mis de côté.
    void prendreLesNomsDeCote() const
    {
        // The first copy has no number and the others run from 2 to 100, which makes one hundred
        // names in all.
        poser(deCote, "copie");
        for (int rang = 2; rang <= 100; ++rang)
            poser(deCote + u'-' + QString::number(rang), "copie");
    }
};

TEST_F(MagasinRaccourcis, premierDemarrageSurUnDossierVide)
{
    // Built without creer, which would let the announcement go by before the counters are
    // connected.
    auto magasin = std::make_unique<Raccourcis>(dossier(), LangueInterface::fr, temps, Raccourcis::sansCatalogue());
    Annonces annonces(*magasin);
    QCoreApplication::processEvents();

    EXPECT_EQ(annonces.modifieLocalement, 1);
    // A second turn of the loop shows that the creation is announced only once.
    QCoreApplication::processEvents();
    EXPECT_EQ(annonces.modifieLocalement, 1);
    EXPECT_FALSE(magasin->lectureSeule());
    EXPECT_EQ(magasin->message(), std::nullopt);
    EXPECT_EQ(magasin->fiche(), std::nullopt);
    EXPECT_FALSE(magasin->synchronise());
    ASSERT_EQ(magasin->carnet().raccourcis.size(), 5);
    // The ready-made searches already offered are remembered by name in the carnet itself. That
    // list is what keeps them from being offered again at the next start.
    EXPECT_EQ(magasin->carnet().pretsProposes,
              QStringList({u"google"_s, u"youtube"_s, u"maps"_s, u"wikipedia"_s, u"amazon"_s}));
    EXPECT_EQ(CarnetRaccourcis::lire(chemin()), magasin->carnet());
    EXPECT_TRUE(magasin->apprentissage().estVide());
    // No file of learned choices is created as long as nothing has been learned.
    EXPECT_EQ(entrees(), QStringList{u"raccourcis.json"_s});

    // Au démarrage suivant, rien n'est plus offert : rien n'est écrit ni annoncé.
    const QByteArray avant = contenu();
    magasin.reset();
    // Opened in English on purpose: a change of language does not bring a second set of ready-made
    // searches.
    auto relu = std::make_unique<Raccourcis>(dossier(), LangueInterface::en, temps, Raccourcis::sansCatalogue());
    Annonces autres(*relu);
    QCoreApplication::processEvents();
    EXPECT_EQ(autres.modifieLocalement, 0);
    EXPECT_EQ(contenu(), avant);
    EXPECT_EQ(relu->carnet(), CarnetRaccourcis::lire(chemin()));
}

TEST_F(MagasinRaccourcis, unCarnetIllisibleEstMisDeCoteSansRemplacerUneCopie)
{
    // Hides, inside this test, the alias of the same name declared at the top. Other tests below
    // do the same.
    struct Cas
    {
        const char *nom;
        bool copieDejaLa;
        QString attendu;
    };
    const Cas cas[] = {
        {"nom libre", false, deCote},
        {"nom pris", true, deCote + u"-2"_s},
    };
    for (const Cas &c : cas) {
        // Both cases share one fixture, so the folder is emptied before each of them.
        QDir(dossier()).removeRecursively();
        if (c.copieDejaLa)
            poser(deCote, "copie précédente");
        poser(u"raccourcis.json"_s, "{pas du JSON");
        // Must come before the store, which reads the carnet and logs the failure while it is
        // being built.
        Journal::Capture capture;
        auto magasin = creer();

        EXPECT_FALSE(magasin->lectureSeule()) << c.nom;
        // The message names the copy really written: with the first name taken, it ends in "-2"
        // and not in the plain stamp.
        EXPECT_EQ(magasin->message(),
                  u"Vos raccourcis étaient illisibles : ils ont été gardés à côté, dans « %1 »."_s.arg(c.attendu))
            << c.nom;
        EXPECT_EQ(contenu(c.attendu), "{pas du JSON") << c.nom;
        if (c.copieDejaLa) {
            EXPECT_EQ(contenu(deCote), "copie précédente") << c.nom;
        }
        EXPECT_TRUE(capture.mentionne(u"raccourcis illisibles : "_s)) << c.nom;
        // Un carnet neuf, avec les recherches prêtes.
        EXPECT_EQ(magasin->carnet().raccourcis.size(), 5) << c.nom;
        EXPECT_EQ(CarnetRaccourcis::lire(chemin()), magasin->carnet()) << c.nom;
    }
}

// An unreadable carnet may only be replaced once a copy of it has been kept. When no copy can be
// made, the store turns read-only and the file stays as it is.
TEST_F(MagasinRaccourcis, unCarnetIllisibleQuOnNePeutPasMettreDeCoteNEstJamaisReecrit)
{
    prendreLesNomsDeCote();
    poser(u"raccourcis.json"_s, "{pas du JSON");
    Journal::Capture capture;
    auto magasin = std::make_unique<Raccourcis>(dossier(), LangueInterface::fr, temps, Raccourcis::sansCatalogue());
    Annonces annonces(*magasin);
    QCoreApplication::processEvents();

    EXPECT_TRUE(magasin->lectureSeule());
    EXPECT_EQ(magasin->message(), u"Vos raccourcis sont illisibles : Pimlet ne les modifiera pas."_s);
    // Empty, without even the ready-made searches, since nothing could be saved.
    EXPECT_EQ(magasin->carnet(), CarnetRaccourcis());
    EXPECT_TRUE(capture.mentionne(u"fichier illisible non mis de côté : "_s));

    // The shortcut is valid, so the refusal can only come from the read-only mode. The import just
    // below gives up as well.
    EXPECT_EQ(magasin->enregistrer(raccourci(u"meteo"_s, u"https://meteo.fr"_s)), enLectureSeule);
    EXPECT_EQ(magasin->importerAlfred(chemin(deCote)), std::nullopt);
    EXPECT_EQ(contenu(), "{pas du JSON");
    EXPECT_EQ(contenu(deCote), "copie");
    // The hundred copies and the carnet itself: nothing was added and nothing removed.
    EXPECT_EQ(entrees().size(), 101);
    EXPECT_EQ(annonces.modifieLocalement, 0);
    EXPECT_EQ(annonces.carnet, 0);
}

// A carnet with a higher version is not treated as damaged: it is not set aside, and the entries
// that can be understood are shown. Since writing it back would lose the others, every change is
// refused.
TEST_F(MagasinRaccourcis, unCarnetPlusRecentEstMontreEnLectureSeuleEtLaisseEnPlace)
{
    // Un genre que ce programme ne connaît pas : illisible pour le format actuel.
    const QByteArray plusRecent = R"({
  "version" : 2,
  "pretsProposes" : ["google"],
  "raccourcis" : [
    {"id" : "5C5C5C5C-0000-4000-8000-000000000001", "mot" : "meteo", "titre" : "Météo", "genre" : "adresse",
     "cible" : "https://meteo.fr/{query}", "actif" : true},
    {"id" : "5C5C5C5C-0000-4000-8000-000000000002", "mot" : "tp", "titre" : "Ailleurs", "genre" : "teleporteur",
     "cible" : "lune", "actif" : true}
  ],
  "supprimes" : []
})";
    poser(u"raccourcis.json"_s, plusRecent);
    // Checks the premise of the test: normal decoding fails on this content because of the unknown
    // kind. What is shown afterwards can then only come from a more tolerant reading for newer
    // files.
    ASSERT_THROW(CarnetRaccourcis::depuisJSON(QJsonDocument::fromJson(plusRecent).object()), ErreurDecodage);
    auto magasin = std::make_unique<Raccourcis>(dossier(), LangueInterface::fr, temps, Raccourcis::sansCatalogue());
    Annonces annonces(*magasin);
    QCoreApplication::processEvents();

    EXPECT_TRUE(magasin->lectureSeule());
    EXPECT_EQ(magasin->message(),
              u"Vos raccourcis viennent d'une version plus récente de Pimlet : mettez-le à jour pour les modifier."_s);
    // The version of the file is kept as read, not brought back to the current one.
    EXPECT_EQ(magasin->carnet().version, 2);
    // One of the two shortcuts remains: the one of kind "teleporteur" is left out without dragging
    // the other with it.
    ASSERT_EQ(magasin->carnet().raccourcis.size(), 1);
    const RaccourciPerso meteo = magasin->carnet().raccourcis.first();
    EXPECT_EQ(meteo.mot, u"meteo"_s);
    EXPECT_EQ(entrees(), QStringList{u"raccourcis.json"_s});

    // Taken before a run of operations that would normally change, delete, draft or synchronise.
    // Afterwards the carnet, the open form and the bytes on disk must all be as before.
    const CarnetRaccourcis montre = magasin->carnet();
    EXPECT_EQ(magasin->enregistrer(raccourci(u"neuf"_s, u"https://neuf.fr"_s)), enLectureSeule);
    magasin->supprimer(meteo.id);
    magasin->activer(meteo.id, false);
    magasin->nouveauPour(std::nullopt);
    magasin->nouveauGlisse(u"/Applications/Mail.app"_s);
    // Nothing is offered to synchronisation, so this partial view cannot spread and erase entries
    // elsewhere.
    EXPECT_EQ(magasin->carnetPourSynchro(), std::nullopt);
    EXPECT_FALSE(magasin->remplacerParSynchro(CarnetRaccourcis()));

    EXPECT_EQ(magasin->carnet(), montre);
    EXPECT_EQ(magasin->fiche(), std::nullopt);
    EXPECT_EQ(contenu(), plusRecent);
    EXPECT_EQ(entrees(), QStringList{u"raccourcis.json"_s});
    EXPECT_EQ(annonces.modifieLocalement, 0);
    EXPECT_EQ(annonces.carnet, 0);

    // Les choix appris marchent encore.
    magasin->retenir(u"met"_s, u"raccourci.x"_s);
    EXPECT_EQ(annonces.apprentissage, 1);
    EXPECT_EQ(Apprentissage::lire(chemin(u"apprentissage.json"_s)), magasin->apprentissage());
    EXPECT_FALSE(magasin->apprentissage().estVide());
}

// Learned choices are less precious than shortcuts: unreadable or too recent, they are set aside
// and learning starts again from nothing, without a message to the user and without making the
// store read-only.
TEST_F(MagasinRaccourcis, desChoixApprisIllisiblesOuPlusRecentsSontMisDeCote)
{
    struct Cas
    {
        const char *nom;
        QByteArray octets;
    };
    // The second case is well-formed JSON: only its version number makes it go the same way as the
    // damaged one.
    const Cas cas[] = {
        {"illisible", "{pas du JSON"},
        {"plus récent",
         R"({"version": 2, "choix": {"x": [{"resultat": "r", "fois": 7, "dernier": "2024-05-01T08:00:00Z"}]}})"},
    };
    const QString copie = u"apprentissage.json.illisible-"_s + tampon;
    for (const Cas &c : cas) {
        QDir(dossier()).removeRecursively();
        poser(u"apprentissage.json"_s, c.octets);
        auto magasin = creer();
        Annonces annonces(*magasin);

        EXPECT_TRUE(magasin->apprentissage().estVide()) << c.nom;
        EXPECT_EQ(magasin->message(), std::nullopt) << c.nom;
        EXPECT_FALSE(magasin->lectureSeule()) << c.nom;
        EXPECT_EQ(contenu(copie), c.octets) << c.nom;
        // Setting aside moves the file; no empty one is written in its place until a choice is
        // made.
        EXPECT_EQ(contenu(u"apprentissage.json"_s), "<absent>") << c.nom;

        // Le choix suivant écrit un fichier neuf ; la copie reste intacte.
        magasin->retenir(u"x"_s, u"r"_s);
        EXPECT_EQ(annonces.apprentissage, 1) << c.nom;
        EXPECT_EQ(Apprentissage::lire(chemin(u"apprentissage.json"_s)), magasin->apprentissage()) << c.nom;
        EXPECT_EQ(contenu(copie), c.octets) << c.nom;
    }
}

TEST_F(MagasinRaccourcis, enregistrerEffaceLeMessageMaisPasUnRefus)
{
    // Valid JSON but not an object, so the carnet counts as unreadable. This is how the test
    // obtains a store that starts with a message.
    poser(u"raccourcis.json"_s, "[]");
    auto magasin = creer();
    ASSERT_TRUE(magasin->message().has_value());
    Annonces annonces(*magasin);
    const QByteArray avant = contenu();

    // Un refus de la validation ne change rien, message compris.
    EXPECT_EQ(magasin->enregistrer(raccourci(u"  "_s, u""_s)), (ErreurRaccourci{Cas::motVide, {}}));
    // The word "wiki" belongs to the ready-made search offered at creation, and the error carries
    // the title of the shortcut that holds it.
    EXPECT_EQ(magasin->enregistrer(raccourci(u"wiki"_s, u"https://w.org"_s)),
              ErreurRaccourci::motDejaPris(u"Wikipédia"_s));
    EXPECT_TRUE(magasin->message().has_value());
    EXPECT_EQ(contenu(), avant);
    // The counters only go up, so a sum of zero means that none of the three signals was sent.
    EXPECT_EQ(annonces.carnet + annonces.message + annonces.modifieLocalement, 0);

    Journal::Capture capture;
    // The spaces around the word are there to be trimmed: " courrier " is saved as "courrier".
    RaccourciPerso mail = raccourci(u" courrier "_s, u"/Applications/Mail.app"_s, Genre::appli);
    EXPECT_EQ(magasin->enregistrer(mail), std::nullopt);
    EXPECT_EQ(magasin->message(), std::nullopt);
    EXPECT_EQ(annonces.message, 1);
    EXPECT_EQ(annonces.carnet, 1);
    EXPECT_EQ(annonces.modifieLocalement, 1);
    const RaccourciPerso *enregistre = trouver(magasin->carnet(), mail.id);
    ASSERT_NE(enregistre, nullptr);
    EXPECT_EQ(enregistre->mot, u"courrier"_s);
    EXPECT_EQ(enregistre->modifieLe, temps.maintenant());
    EXPECT_EQ(CarnetRaccourcis::lire(chemin()), magasin->carnet());
    EXPECT_TRUE(capture.mentionne(u"raccourci enregistré (appli)"_s));
    // The log gives the kind of shortcut but not the word chosen by the user, which is personal.
    EXPECT_FALSE(capture.mentionne(u"courrier"_s));
}

// A failed save keeps the new shortcut in memory, so what was typed is not lost, and enregistrer
// still returns no error: the failure shows only in the message. No local change is announced.
// Deletion works the other way round and restores the previous list.
TEST_F(MagasinRaccourcis, unEnregistrementQueLeDisqueRefuseResteFaitEnMemoire)
{
    auto magasin = creer();
    Annonces annonces(*magasin);
    // Done after creation: the store was able to write its first carnet, and only the later writes
    // fail.
    empecherLesEcritures();
    Journal::Capture capture;

    const RaccourciPerso meteo = raccourci(u"meteo"_s, u"https://meteo.fr/{query}"_s);
    EXPECT_EQ(magasin->enregistrer(meteo), std::nullopt);
    EXPECT_EQ(magasin->message(), u"Le système n'a pas pu enregistrer vos raccourcis."_s);
    EXPECT_NE(trouver(magasin->carnet(), meteo.id), nullptr);
    EXPECT_EQ(annonces.modifieLocalement, 0);
    EXPECT_TRUE(capture.mentionne(u"raccourcis non enregistrés : "_s));
    // Un échec ne se journalise jamais comme une réussite.
    EXPECT_FALSE(capture.mentionne(u"raccourci enregistré"_s));

    // Le message nomme le système sans nommer celui d'un autre ordinateur, en anglais aussi.
    const RemplacementLocalisation anglais(LangueInterface::en);
    // A second shortcut with its own word, so that validation lets it through and the disk fails
    // again, this time with the interface in English.
    EXPECT_EQ(magasin->enregistrer(raccourci(u"plan"_s, u"https://plan.fr/{query}"_s)), std::nullopt);
    EXPECT_EQ(magasin->message(), u"The system couldn't save your shortcuts."_s);
}

TEST_F(MagasinRaccourcis, activer)
{
    auto magasin = creer();
    const RaccourciPerso meteo = raccourci(u"meteo"_s, u"https://meteo.fr/{query}"_s);
    ASSERT_EQ(magasin->enregistrer(meteo), std::nullopt);
    const QDateTime premier = temps.maintenant();
    // Without this step an unwanted update of the date would go unseen, since the clock would
    // still give the same time: 08:30:05 becomes 08:31:35 UTC.
    temps.avancer(90s);
    Annonces annonces(*magasin);
    const QByteArray avant = contenu();

    // Le même drapeau, ou un identifiant inconnu : rien n'est écrit, la date reste.
    magasin->activer(meteo.id, true);
    magasin->activer(QUuid::createUuid(), false);
    EXPECT_EQ(contenu(), avant);
    EXPECT_EQ(trouver(magasin->carnet(), meteo.id)->modifieLe, premier);
    EXPECT_EQ(annonces.carnet + annonces.modifieLocalement, 0);

    // A real change of flag updates the date, writes the file and is announced once.
    magasin->activer(meteo.id, false);
    const RaccourciPerso *eteint = trouver(magasin->carnet(), meteo.id);
    ASSERT_NE(eteint, nullptr);
    EXPECT_FALSE(eteint->actif);
    EXPECT_EQ(eteint->modifieLe, temps.maintenant());
    EXPECT_EQ(annonces.modifieLocalement, 1);
    EXPECT_EQ(CarnetRaccourcis::lire(chemin()), magasin->carnet());
}

// Deletion is only kept if the disk accepts it: on failure the list, the open form and the
// counters stay as they were. The test goes on with the same store once writing works again, so
// each part depends on the one before.
TEST_F(MagasinRaccourcis, supprimer)
{
    auto magasin = creer();
    const RaccourciPerso google = magasin->carnet().raccourcis.first();
    const CarnetRaccourcis ecritAvant = CarnetRaccourcis::lire(chemin());
    empecherLesEcritures();
    {
        // Le disque refuse : la liste reste celle que le fichier garde, la fiche ouverte aussi.
        magasin->definirFiche(google);
        Annonces refus(*magasin);
        EXPECT_FALSE(magasin->supprimer(google.id));
        ASSERT_TRUE(magasin->message().has_value());
        EXPECT_NE(trouver(magasin->carnet(), google.id), nullptr);
        EXPECT_EQ(magasin->carnet(), ecritAvant);
        EXPECT_EQ(magasin->fiche(), google);
        EXPECT_EQ(refus.carnet + refus.modifieLocalement + refus.fiche, 0);
    }

    // Le disque accepte : supprimé, sa fiche fermée, une seule annonce de chaque.
    QFile::remove(dossier());
    {
        Annonces reussite(*magasin);
        EXPECT_TRUE(magasin->supprimer(google.id));
        EXPECT_EQ(trouver(magasin->carnet(), google.id), nullptr);
        EXPECT_EQ(magasin->fiche(), std::nullopt);
        EXPECT_EQ(reussite.carnet, 1);
        EXPECT_EQ(reussite.fiche, 1);
        EXPECT_EQ(reussite.modifieLocalement, 1);
    }

    // Un autre raccourci supprimé laisse la fiche ouverte.
    const RaccourciPerso autre = magasin->carnet().raccourcis.first();
    const RaccourciPerso neuf = raccourci(u"neuf"_s, u"https://neuf.fr"_s);
    // This draft was never saved. Deleting another shortcut must not close it, even though its
    // identifier is not in the carnet.
    magasin->definirFiche(neuf);
    EXPECT_TRUE(magasin->supprimer(autre.id));
    EXPECT_EQ(magasin->fiche(), neuf);

    // Un identifiant inconnu réécrit quand même le fichier, efface le message et s'annonce.
    QFile::remove(chemin());
    Annonces annonces(*magasin);
    const CarnetRaccourcis avant = magasin->carnet();
    magasin->supprimer(QUuid::createUuid());
    EXPECT_EQ(magasin->carnet(), avant);
    EXPECT_EQ(magasin->message(), std::nullopt);
    EXPECT_EQ(annonces.modifieLocalement, 1);
    // The list did not change, so carnetChange stays silent although the write is announced to
    // synchronisation.
    EXPECT_EQ(annonces.carnet, 0);
    const CarnetRaccourcis ecrit = CarnetRaccourcis::lire(chemin());
    EXPECT_EQ(ecrit, magasin->carnet());
    // One trace for each real deletion, google then the next shortcut: the unknown identifier
    // leaves none. For a ready-made search the trace also has a key, "pret|google", which does not
    // depend on the identifier drawn on this computer.
    ASSERT_EQ(ecrit.supprimes.size(), 2);
    EXPECT_EQ(ecrit.supprimes.first().id, google.id);
    EXPECT_EQ(ecrit.supprimes.first().cle, u"pret|google"_s);
}

// A draft takes from the result only what can be reused: title, kind and target. The word stays
// empty because the user has to choose it.
TEST_F(MagasinRaccourcis, brouillonDUnResultat)
{
    // Given as the address of a folder, yet the expected target is the path without a final slash.
    const ElementAppli mail{Adresse::depuisChemin(u"/Applications/Mail.app"_s, Adresse::Dossier::oui), u"Mail"_s, {}};
    const ElementFichier rapport{*Adresse::analyser(u"file:///Users/moi/Documents/rapport%20mensuel.pdf"),
                                 u"rapport mensuel.pdf"_s, std::nullopt, std::nullopt};
    // A page without a title: the draft must take the title the bar displays in its place.
    const ElementPage sansTitre(*Adresse::analyser(u"https://exemple.fr/meteo?ville=Paris"), QString(), 1, 0,
                                std::nullopt, false);
    // If that replacement title were empty, the "page" case would pass without proving anything.
    ASSERT_FALSE(sansTitre.titreAffiche().isEmpty());
    struct Cas
    {
        const char *nom;
        std::optional<Resultat> resultat;
        QString titre;
        Genre genre;
        QString cible;
    };
    // The target of a file is a readable path, so "%20" becomes a space again, whereas a page
    // keeps its full address. A web search, a calculation or no result at all gives a blank draft
    // of kind address.
    const Cas cas[] = {
        {"aucun", std::nullopt, {}, Genre::adresse, {}},
        {"appli", Resultat::appli(mail), u"Mail"_s, Genre::appli, u"/Applications/Mail.app"_s},
        {"fichier", Resultat::fichier(rapport), u"rapport mensuel.pdf"_s, Genre::fichier,
         u"/Users/moi/Documents/rapport mensuel.pdf"_s},
        {"page", Resultat::page(sansTitre), sansTitre.titreAffiche(), Genre::adresse,
         u"https://exemple.fr/meteo?ville=Paris"_s},
        {"web",
         Resultat::web(u"pluie"_s, *Adresse::analyser(u"https://www.google.com/search?q=pluie")),
         {},
         Genre::adresse,
         {}},
        {"calcul", Resultat::calcul(4), {}, Genre::adresse, {}},
    };
    QSet<QUuid> identifiants;
    for (const Cas &c : cas) {
        const RaccourciPerso brouillon = Raccourcis::brouillon(c.resultat, CarnetRaccourcis());
        EXPECT_EQ(brouillon.titre, c.titre) << c.nom;
        EXPECT_EQ(brouillon.genre, c.genre) << c.nom;
        EXPECT_EQ(brouillon.cible, c.cible) << c.nom;
        EXPECT_EQ(brouillon.mot, QString()) << c.nom;
        EXPECT_TRUE(brouillon.actif) << c.nom;
        EXPECT_EQ(brouillon.pret, std::nullopt) << c.nom;
        EXPECT_EQ(brouillon.modifieLe, std::nullopt) << c.nom;
        EXPECT_FALSE(brouillon.id.isNull()) << c.nom;
        identifiants.insert(brouillon.id);
    }
    // One identifier for each case: a repeated one would shrink the set. Two drafts can therefore
    // be saved without one replacing the other.
    EXPECT_EQ(size_t(identifiants.size()), std::size(cas));
}

// The bar may still show an older state of a shortcut. Editing must start from the one in the
// carnet, or saving would bring back the old values.
TEST_F(MagasinRaccourcis, leBrouillonDUnRaccourciEstSaVersionDuCarnet)
{
    auto magasin = creer();
    RaccourciPerso meteo = raccourci(u"meteo"_s, u"https://meteo.fr/{query}"_s);
    // Built before the title changes below, so the result still carries the old one, "meteo".
    const Resultat propose = Resultat::raccourci(meteo, u"Paris"_s);
    // Changé par la synchronisation depuis que la barre l'a proposé.
    meteo.titre = u"Météo-France"_s;
    ASSERT_EQ(magasin->enregistrer(meteo), std::nullopt);
    // A copy rather than the pointer, since it serves for comparison after other calls on the
    // store.
    const RaccourciPerso actuel = *trouver(magasin->carnet(), meteo.id);

    Annonces annonces(*magasin);
    magasin->nouveauPour(propose);
    EXPECT_EQ(magasin->fiche(), actuel);
    EXPECT_EQ(annonces.fiche, 1);

    // Absent du carnet : le raccourci du résultat tel quel.
    const RaccourciPerso ailleurs = raccourci(u"ailleurs"_s, u"https://ailleurs.fr"_s);
    EXPECT_EQ(Raccourcis::brouillon(Resultat::raccourci(ailleurs, {}), magasin->carnet()), ailleurs);

    magasin->definirFiche(std::nullopt);
    // Closing the form is announced just like opening it, hence the second count.
    EXPECT_EQ(annonces.fiche, 2);
}

TEST_F(MagasinRaccourcis, brouillonDUnElementDepose)
{
    struct Cas
    {
        QString chemin;
        Genre genre;
        QString titre;
        QString cible;
    };
    // An application is recognised by its final extension, ".app" or ".desktop", in lower case and
    // with a name before it. "/Applications/Mail.app/" first loses its slash, then the extension,
    // and gives "Mail"; "/Users/moi/.app" has nothing before the dot, so it stays a file and keeps
    // its whole name.
    const Cas cas[] = {
        {u"/Applications/Mail.app"_s, Genre::appli, u"Mail"_s, u"/Applications/Mail.app"_s},
        {u"/Applications/Mail.app/"_s, Genre::appli, u"Mail"_s, u"/Applications/Mail.app"_s},
        // Seule l'extension finale tombe, jamais un « .app » du milieu du nom.
        {u"/Applications/Ma.application.app"_s, Genre::appli, u"Ma.application"_s,
         u"/Applications/Ma.application.app"_s},
        {u"/Applications/Lanceur.app.app"_s, Genre::appli, u"Lanceur.app"_s, u"/Applications/Lanceur.app.app"_s},
        {u"/Users/moi/Documents"_s, Genre::fichier, u"Documents"_s, u"/Users/moi/Documents"_s},
        {u"/Users/moi/rapport.pdf"_s, Genre::fichier, u"rapport.pdf"_s, u"/Users/moi/rapport.pdf"_s},
        // L'extension doit être exactement « app ».
        {u"/Users/moi/Notes.APP"_s, Genre::fichier, u"Notes.APP"_s, u"/Users/moi/Notes.APP"_s},
        {u"/Users/moi/.app"_s, Genre::fichier, u".app"_s, u"/Users/moi/.app"_s},
        {u"/usr/share/applications/org.exemple.Courrier.desktop"_s, Genre::appli, u"org.exemple.Courrier"_s,
         u"/usr/share/applications/org.exemple.Courrier.desktop"_s},
        {u"/home/moi/.desktop"_s, Genre::fichier, u".desktop"_s, u"/home/moi/.desktop"_s},
    };
    // No catalogue here, so the titles of applications come from their file names.
    auto magasin = creer();
    for (const Cas &c : cas) {
        // The same store serves for every path: each drop replaces the draft of the previous one.
        magasin->nouveauGlisse(c.chemin);
        ASSERT_TRUE(magasin->fiche().has_value()) << qPrintable(c.chemin);
        const RaccourciPerso &fiche = *magasin->fiche();
        EXPECT_EQ(fiche.genre, c.genre) << qPrintable(c.chemin);
        EXPECT_EQ(fiche.titre, c.titre) << qPrintable(c.chemin);
        EXPECT_EQ(fiche.cible, c.cible) << qPrintable(c.chemin);
        EXPECT_EQ(fiche.mot, QString()) << qPrintable(c.chemin);
        EXPECT_TRUE(fiche.actif) << qPrintable(c.chemin);
        EXPECT_EQ(fiche.pret, std::nullopt) << qPrintable(c.chemin);
        EXPECT_EQ(fiche.modifieLe, std::nullopt) << qPrintable(c.chemin);
    }
}

TEST_F(MagasinRaccourcis, uneApplicationDeposeePrendLeNomQueLaBarreMontre)
{
    const QString courrier = u"/usr/share/applications/org.exemple.Courrier.desktop"_s;
    // Stands in for the catalogue and knows a single application. An empty answer sends the store
    // back to the file name.
    auto magasin = creer([&](const QString &chemin) -> std::optional<QString> {
        if (chemin == courrier)
            return u"Courrier"_s;
        return std::nullopt;
    });
    magasin->nouveauGlisse(courrier);
    ASSERT_TRUE(magasin->fiche().has_value());
    // Without the catalogue this title would be "org.exemple.Courrier", as in the previous test.
    EXPECT_EQ(magasin->fiche()->titre, u"Courrier"_s);
    EXPECT_EQ(magasin->fiche()->genre, Genre::appli);
    // Inconnue du catalogue : le nom de son fichier.
    magasin->nouveauGlisse(u"/opt/Outil.app"_s);
    EXPECT_EQ(magasin->fiche()->titre, u"Outil"_s);
    EXPECT_EQ(magasin->nomAffiche(courrier), u"Courrier"_s);
}

// A carnet received from synchronisation replaces the current one whole, and the open form closes
// only if its shortcut was in the old carnet and is missing from the new one. A draft is in
// neither, so it stays open.
TEST_F(MagasinRaccourcis, remplacerParSynchro)
{
    auto magasin = creer();
    const RaccourciPerso meteo = raccourci(u"meteo"_s, u"https://meteo.fr/{query}"_s);
    const RaccourciPerso mail = raccourci(u"mail"_s, u"/Applications/Mail.app"_s, Genre::appli);
    ASSERT_EQ(magasin->enregistrer(meteo), std::nullopt);
    ASSERT_EQ(magasin->enregistrer(mail), std::nullopt);
    ASSERT_EQ(magasin->carnetPourSynchro(), magasin->carnet());
    // Connected after the two saves, so that only the replacements are counted.
    Annonces annonces(*magasin);

    struct Cas
    {
        const char *nom;
        RaccourciPerso fiche;
        bool resteOuverte;
    };
    const Cas cas[] = {
        // Supprimé sur un autre Mac pendant qu'on l'éditait.
        {"supprimé ailleurs", meteo, false},
        {"gardé", mail, true},
        {"brouillon neuf", raccourci(u"neuf"_s, u"https://neuf.fr"_s), true},
    };
    for (const Cas &c : cas) {
        // Starts from the carnet left by the previous pass: the shortcut is really removed in the
        // first pass only. The name added to pretsProposes makes each carnet different, so every
        // pass has something to publish.
        CarnetRaccourcis fusionne = magasin->carnet();
        fusionne.raccourcis.removeIf([&](const RaccourciPerso &r) { return r.id == meteo.id; });
        fusionne.pretsProposes.append(QString::fromUtf8(c.nom));
        magasin->definirFiche(c.fiche);

        EXPECT_TRUE(magasin->remplacerParSynchro(fusionne)) << c.nom;
        EXPECT_EQ(magasin->carnet(), fusionne) << c.nom;
        EXPECT_EQ(CarnetRaccourcis::lire(chemin()), fusionne) << c.nom;
        EXPECT_EQ(magasin->fiche().has_value(), c.resteOuverte) << c.nom;
    }
    // A replacement is not a local change: announcing it as one would send back to synchronisation
    // what it has just delivered.
    EXPECT_EQ(annonces.modifieLocalement, 0);
    EXPECT_EQ(annonces.carnet, 3);

    // Le disque refuse : l'ancien carnet reste publié, sans aller-retour.
    const CarnetRaccourcis avant = magasin->carnet();
    empecherLesEcritures();
    const int carnetsAvant = annonces.carnet;
    // An empty carnet, clearly different from the current one: had it been published for a moment,
    // the counter of carnetChange would have moved.
    EXPECT_FALSE(magasin->remplacerParSynchro(CarnetRaccourcis()));
    EXPECT_EQ(magasin->carnet(), avant);
    EXPECT_EQ(annonces.carnet, carnetsAvant);
    EXPECT_EQ(magasin->message(), u"Le système n'a pas pu enregistrer vos raccourcis."_s);
}

// The copy protects the carnet before the first synchronisation. The method returns false only
// when there is a file and no copy of it could be made, so the caller can hold back on that
// answer.
TEST_F(MagasinRaccourcis, copieAvantSynchro)
{
    auto magasin = creer();
    const QString copie = u"raccourcis.json.avant-synchro-"_s + tampon;
    const QByteArray carnet = contenu();

    Journal::Capture capture;
    EXPECT_TRUE(magasin->copieAvantSynchro());
    EXPECT_EQ(contenu(copie), carnet);
    EXPECT_TRUE(capture.mentionne(u"raccourcis copiés avant la première synchro"_s));

    // Une copie déjà là n'est jamais remplacée.
    QFile::remove(chemin(copie));
    poser(copie, "ancienne copie");
    EXPECT_TRUE(magasin->copieAvantSynchro());
    EXPECT_EQ(contenu(copie), "ancienne copie");
    // With the first name taken, the copy goes to the next free one and the older copy keeps its
    // contents.
    EXPECT_EQ(contenu(copie + u"-2"_s), carnet);

    // With the plain name and "-2", ranks 3 to 100 use up the hundred names allowed.
    for (int rang = 3; rang <= 100; ++rang)
        poser(copie + u'-' + QString::number(rang), "autre");
    EXPECT_FALSE(magasin->copieAvantSynchro());
    EXPECT_TRUE(capture.mentionne(u"copie avant synchro impossible : "_s));
    EXPECT_EQ(contenu(copie), "ancienne copie");
    EXPECT_EQ(contenu(copie + u"-2"_s), carnet);

    // Sans fichier, rien à protéger : rien n'est copié.
    QDir(dossier()).removeRecursively();
    // Nothing to copy counts as a success, and the folder is not recreated for it.
    EXPECT_TRUE(magasin->copieAvantSynchro());
    EXPECT_EQ(entrees(), QStringList());
}

// An import may add shortcuts but does not touch those already there: a word already in use is
// skipped, even if its address is different.
TEST_F(MagasinRaccourcis, importerAlfred)
{
    auto magasin = creer();
    ASSERT_EQ(magasin->enregistrer(raccourci(u"meteo"_s, u"https://meteo.fr/{query}"_s)), std::nullopt);
    Annonces annonces(*magasin);
    const CarnetRaccourcis depart = magasin->carnet();
    const QByteArray fichier = contenu();

    // Illisible : un message, rien d'importé.
    poser(u"prefs.plist"_s, "pas une liste de propriétés");
    Journal::Capture capture;
    // No result at all, which differs from a readable file where every entry was refused: that one
    // returns a count.
    EXPECT_EQ(magasin->importerAlfred(chemin(u"prefs.plist"_s)), std::nullopt);
    EXPECT_EQ(magasin->message(), u"Les réglages d'Alfred sont illisibles : rien n'a été importé."_s);
    EXPECT_TRUE(capture.mentionne(u"import d'Alfred impossible : "_s));
    EXPECT_EQ(magasin->carnet(), depart);

    // Tout refusé : rien n'est écrit, le message part.
    poser(u"prefs.plist"_s,
          reglagesAlfred({{u"meteo"_s, u"https://autre.fr/{query}"_s}, {u"@agent"_s, u"https://agent.fr/{query}"_s}}));
    const auto refuse = magasin->importerAlfred(chemin(u"prefs.plist"_s));
    ASSERT_TRUE(refuse.has_value());
    // The fields follow the order added, already taken, invalid, disabled. Here "meteo" is taken
    // and "@agent" is not a valid word, which gives 0, 1, 1, 0.
    EXPECT_EQ(*refuse, (CarnetRaccourcis::BilanImport{0, 1, 1, 0}));
    // The message left by the unreadable file goes away as soon as a file can be read, even if it
    // brings nothing.
    EXPECT_EQ(magasin->message(), std::nullopt);
    EXPECT_EQ(magasin->carnet(), depart);
    EXPECT_EQ(contenu(), fichier);
    EXPECT_EQ(annonces.modifieLocalement, 0);
    EXPECT_TRUE(capture.mentionne(u"import d'Alfred : 0 ajoutés dont 0 désactivés, 1 déjà pris, 1 invalides"_s));

    // Un ajout : écrit et annoncé.
    poser(u"prefs.plist"_s, reglagesAlfred({{u"meteo"_s, u"https://autre.fr/{query}"_s},
                                            {u"carte"_s, u"https://carte.fr/?q={query}"_s}}));
    const auto ajoute = magasin->importerAlfred(chemin(u"prefs.plist"_s));
    ASSERT_TRUE(ajoute.has_value());
    // Of the two entries, "carte" is added and "meteo" is still taken. The new shortcut is placed
    // at the end of the list.
    EXPECT_EQ(*ajoute, (CarnetRaccourcis::BilanImport{1, 1, 0, 0}));
    EXPECT_EQ(magasin->carnet().raccourcis.size(), depart.raccourcis.size() + 1);
    EXPECT_EQ(magasin->carnet().raccourcis.last().mot, u"carte"_s);
    EXPECT_EQ(CarnetRaccourcis::lire(chemin()), magasin->carnet());
    EXPECT_EQ(annonces.modifieLocalement, 1);
}

TEST_F(MagasinRaccourcis, oublierLApprentissage)
{
    auto magasin = creer();
    Annonces annonces(*magasin);
    magasin->retenir(u"met"_s, u"raccourci.x"_s);
    // Makes sure that there is a file to delete, otherwise its absence further down would prove
    // nothing.
    ASSERT_NE(contenu(u"apprentissage.json"_s), "<absent>");

    Journal::Capture capture;
    magasin->oublierApprentissage();
    EXPECT_TRUE(magasin->apprentissage().estVide());
    // The file is deleted, not rewritten empty. The two announcements counted next are the choice
    // learned, then its removal.
    EXPECT_EQ(contenu(u"apprentissage.json"_s), "<absent>");
    EXPECT_EQ(annonces.apprentissage, 2);
    EXPECT_TRUE(capture.mentionne(u"apprentissage oublié"_s));
    // Forgetting must not leave in the log the letters that had been typed.
    EXPECT_FALSE(capture.mentionne(u"met"_s));
}

TEST_F(MagasinRaccourcis, synchroniseNeSAnnonceQuAuChangement)
{
    auto magasin = creer();
    Annonces annonces(*magasin);
    // A new store is not synchronised, so this call changes nothing and stays silent. Of the two
    // calls with true below, only the first is announced.
    magasin->definirSynchronise(false);
    EXPECT_EQ(annonces.synchronise, 0);
    magasin->definirSynchronise(true);
    magasin->definirSynchronise(true);
    EXPECT_TRUE(magasin->synchronise());
    EXPECT_EQ(annonces.synchronise, 1);
}

TEST_F(MagasinRaccourcis, commandeNouveauRaccourci)
{
    // Names under which the command can be found in any language. They have no ellipsis, unlike
    // the displayed title, which ends with the single character U+2026.
    const QStringList autresNoms{u"Nouveau raccourci"_s, u"Créer un raccourci"_s, u"New Shortcut"_s,
                                 u"Create Shortcut"_s};
    const ElementCommande francais = Raccourcis::elementNouveau();
    EXPECT_EQ(francais.identifiant, u"raccourcis.nouveau"_s);
    EXPECT_EQ(francais.titre, u"Nouveau raccourci\u2026"_s);
    EXPECT_EQ(francais.sousTitre, u"Un mot à vous pour ouvrir une appli, un site, un fichier ou une recherche"_s);
    EXPECT_EQ(francais.symbole, u"plus.circle"_s);
    EXPECT_EQ(francais.noms, QStringList{francais.titre} + autresNoms);

    // Lue dans la langue du moment ; les noms français et anglais restent.
    const RemplacementLocalisation enAllemand(LangueInterface::de);
    const ElementCommande allemand = Raccourcis::elementNouveau();
    // Only the difference from French is checked, so the German wording can change without
    // breaking the test.
    EXPECT_NE(allemand.titre, francais.titre);
    EXPECT_NE(allemand.sousTitre, francais.sousTitre);
    EXPECT_EQ(allemand.noms, QStringList{allemand.titre} + autresNoms);
}

TEST_F(MagasinRaccourcis, horodatageEtEssai)
{
    const QTimeZone paris(QByteArrayLiteral("Europe/Paris"));
    // Paris is one hour ahead of UTC on that date, so 13:25:30 becomes 14:25:30. The 999
    // milliseconds are dropped, not rounded up.
    EXPECT_EQ(Raccourcis::horodatage(QDateTime(QDate(2025, 3, 1), QTime(13, 25, 30, 999), QTimeZone::utc()), paris),
              u"20250301-142530"_s);
    // The year is padded to four digits: 987 gives "0987". The stamps keep a fixed width and so
    // sort in order of time.
    EXPECT_EQ(Raccourcis::horodatage(QDateTime(QDate(987, 1, 2), QTime(3, 4, 5), QTimeZone::utc()), QTimeZone::utc()),
              u"09870102-030405"_s);

    const QString autre = temporaire.filePath(u"autre"_s);
    const auto essai = Raccourcis::essai(autre, LangueInterface::de, temps);
    EXPECT_EQ(essai->dossier(), autre);
    // Read without letting the event loop turn: the file is already written when the store is
    // returned, and only the announcement waits.
    EXPECT_EQ(CarnetRaccourcis::lire(autre + u"/raccourcis.json"_s), essai->carnet());
    // Les recherches prêtes offertes sont celles de la langue donnée.
    const QList<RaccourciPerso> &offerts = essai->carnet().raccourcis;
    EXPECT_TRUE(std::any_of(offerts.cbegin(), offerts.cend(), [](const RaccourciPerso &r) {
        return r.cible.startsWith(u"https://de.wikipedia.org/"_s);
    }));

    // Sans dossier donné, celui du dossier privé des essais, qu'on détourne ici pour ne rien y laisser.
    const bool executionDonnee = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    const QByteArray executionAvant = qgetenv("XDG_RUNTIME_DIR");
    // Must come before both calls below, which work out the default folder from this variable.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(temporaire.path()));
    const QString parDefaut = Raccourcis::dossierEssaiParDefaut();
    const auto surLeDossierParDefaut = Raccourcis::essai(std::nullopt, LangueInterface::fr, temps);
    // The environment belongs to the whole process: it is restored, or removed if it was not
    // there, so that later tests do not point to a deleted folder.
    if (executionDonnee)
        qputenv("XDG_RUNTIME_DIR", executionAvant);
    else
        qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(parDefaut, temporaire.path() + u"/pimlet-essai-raccourcis"_s);
    EXPECT_EQ(surLeDossierParDefaut->dossier(), parDefaut);
    EXPECT_TRUE(QFile::exists(parDefaut + u"/raccourcis.json"_s));
}

} // namespace
