/*
 * Exercises the import of Alfred's custom web searches against real files in a temporary
 * directory. Path tests lay out a fake home and check which searches file `fichierRecherches`
 * picks; reading tests build property lists in memory, serialise them, write them out and compare
 * what `lire` returns. The fixture holds the temporary root and the paths derived from it, so each
 * test starts from an empty tree. Two tests also change process-wide state, HOME or the current
 * directory, and a guard object puts it back. The last test decodes the JSON location without
 * touching the disk.
 */
#include "CorvaneCore/Raccourcis/ImportAlfred.h"

#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Pages/Navigateurs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

using Cas = ImportAlfred::Erreur::Cas;

// Creates missing parent directories, then replaces the whole file, so a test may write the same
// path several times. The function returns void because the ASSERT macros need it; a failed one
// leaves this helper only, marks the test as failed and lets the caller carry on.
void ecrire(const QString &chemin, const QByteArray &octets)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(chemin).absolutePath())) << chemin.toStdString();
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate)) << chemin.toStdString();
    ASSERT_EQ(fichier.write(octets), octets.size());
}

// Une recherche d'Alfred ; `nullptr` ou `std::nullopt` : la clé n'est pas écrite.
struct Site
{
    const char *keyword;
    const char *url;
    const char *text = nullptr;
    // Three states: absent, true and false. A missing key can thus be told apart from a search
    // switched off explicitly.
    std::optional<bool> enabled = std::nullopt;
};

// Returns a new node that the caller owns. Each `plist_dict_set_item` hands the value over to the
// dictionary, so only the outermost node has to be freed.
plist_t dictionnaireSite(const Site &site)
{
    plist_t dictionnaire = plist_new_dict();
    if (site.keyword)
        plist_dict_set_item(dictionnaire, "keyword", plist_new_string(site.keyword));
    if (site.url)
        plist_dict_set_item(dictionnaire, "url", plist_new_string(site.url));
    if (site.text)
        plist_dict_set_item(dictionnaire, "text", plist_new_string(site.text));
    if (site.enabled)
        plist_dict_set_item(dictionnaire, "enabled", plist_new_bool(*site.enabled));
    return dictionnaire;
}

// Le fichier des recherches : « customSites » tient les sites sous des identifiants quelconques, et
// `completer` ajoute ce que le cas demande.
plist_t listeRecherches(const QList<Site> &sites, const std::function<void(plist_t)> &completer = {})
{
    // The caller owns the returned root; `serialiser` is what frees it in these tests.
    plist_t racine = plist_new_dict();
    plist_t personnalises = plist_new_dict();
    // The index keeps the keys distinct (ID-0, ID-1, and so on). Two sites under one key would
    // replace each other, while two sites sharing a keyword can still coexist.
    for (qsizetype i = 0; i < sites.size(); ++i)
        plist_dict_set_item(personnalises, u"ID-%1"_s.arg(i).toUtf8().constData(), dictionnaireSite(sites[i]));
    plist_dict_set_item(racine, "customSites", personnalises);
    plist_dict_set_item(racine, "searchSuggestions", plist_new_bool(1));
    // `personnalises` already belongs to the root here, but the tree holds the node itself, so
    // entries added now still end up in the result.
    if (completer)
        completer(personnalises);
    return racine;
}

enum class Format
{
    xml,
    binaire,
};

// Consumes `racine`: the tree is freed before returning and must not be used again, so a test that
// needs two formats builds the list twice.
QByteArray serialiser(plist_t racine, Format format)
{
    char *octets = nullptr;
    uint32_t longueur = 0;
    if (format == Format::binaire)
        plist_to_bin(racine, &octets, &longueur);
    else
        plist_to_xml(racine, &octets, &longueur);
    // Copies the bytes by explicit length, since a binary list may contain zero bytes, and does so
    // before the library's buffer is released.
    QByteArray resultat(octets, static_cast<qsizetype>(longueur));
    std::free(octets);
    plist_free(racine);
    return resultat;
}

// Wraps `corps` in the XML header and closing tag without checking it, which lets tests pass
// unbalanced or unexpected content that the libplist builders could not produce.
QByteArray xml(const QByteArray &corps)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">)" +
           corps + "</plist>\n";
}

// Ce qui compte d'un raccourci lu, sans son identifiant qui change à chaque lecture.
struct Attendu
{
    QString mot;
    QString titre;
    QString cible;
    bool actif;

    // Member by member, so an `EXPECT_EQ` on lists compares word, title, target and state at once.
    friend bool operator==(const Attendu &, const Attendu &) = default;
    // GoogleTest uses this operator to print readable values when a comparison fails.
    friend std::ostream &operator<<(std::ostream &flux, const Attendu &a)
    {
        return flux << a.mot.toStdString() << " | " << a.titre.toStdString() << " | " << a.cible.toStdString() << " | "
                    << a.actif;
    }
};

// Keeps the order of the input, so comparing the result with an expected list checks the sorting
// as well as the content.
QList<Attendu> resume(const QList<RaccourciPerso> &raccourcis)
{
    QList<Attendu> resultat;
    for (const RaccourciPerso &r : raccourcis)
        resultat.append({r.mot, r.titre, r.cible, r.actif});
    return resultat;
}

QStringList motsDesRaccourcis(const QList<RaccourciPerso> &raccourcis)
{
    QStringList resultat;
    for (const RaccourciPerso &r : raccourcis)
        resultat.append(r.mot);
    return resultat;
}

// Remet le dossier personnel et le dossier courant du processus comme ils étaient.
class Environnement
{
public:
    // Takes its snapshot on construction, so the object must be declared before the test changes
    // HOME or the current directory.
    Environnement()
        : maison_(qgetenv("HOME"))
        , courant_(QDir::currentPath())
    {}
    // Runs on every exit from the test body, including the early return of a failed ASSERT. As a
    // local of the test it also goes before the fixture, so the process has left the temporary
    // directory by the time that is deleted.
    ~Environnement()
    {
        qputenv("HOME", maison_);
        QDir::setCurrent(courant_);
    }

private:
    QByteArray maison_;
    QString courant_;
};

class ImportAlfredTest : public ::testing::Test
{
protected:
    // Only computes paths: nothing exists under `maison` until a test writes there, which is why a
    // test can start with no Alfred folder at all.
    void SetUp() override
    {
        ASSERT_TRUE(racine.isValid());
        maison = racine.filePath(u"maison"_s);
        alfred = maison + u'/' + ImportAlfred::dossierAlfred.toString();
        // Path of the searches file inside the default package, not of the package itself.
        parDefaut = alfred + u'/' + ImportAlfred::reglagesParDefaut.toString() + u'/' +
                    ImportAlfred::cheminRecherches.toString();
    }

    QString fichier(const QString &nom) const { return racine.filePath(nom); }

    // Un fichier de recherches lisible à cet endroit.
    void poserRecherches(const QString &chemin)
    {
        ecrire(chemin, serialiser(listeRecherches({{"g", "https://g.fr/?q={query}"}}), Format::xml));
    }

    // Reuses one path, each call replacing the previous content. Exceptions from `lire` pass
    // through, and the malformed-file tests rely on catching them.
    QList<RaccourciPerso> lireListe(const QByteArray &octets)
    {
        const QString chemin = fichier(u"prefs.plist"_s);
        ecrire(chemin, octets);
        return ImportAlfred::lire(chemin);
    }

    // Deletes the whole tree when the fixture is destroyed, at the end of each test.
    QTemporaryDir racine;
    QString maison;
    QString alfred;
    QString parDefaut;
};

// --- Où sont les recherches ---

TEST_F(ImportAlfredTest, SansPrefsJsonLePaquetParDefautEstCherche)
{
    // Must come before the file is written: it shows that the default path is returned only when
    // the file is there, not merely assumed.
    EXPECT_EQ(ImportAlfred::fichierRecherches(maison), std::nullopt);
    poserRecherches(parDefaut);
    EXPECT_EQ(ImportAlfred::fichierRecherches(maison), parDefaut);
}

TEST_F(ImportAlfredTest, UnPrefsJsonDouteuxOuSansCheminGardeLePaquetParDefaut)
{
    poserRecherches(parDefaut);
    // Chacun désignerait un autre paquet s'il était lu comme un chemin.
    const QByteArray douteux[] = {
        R"({"current": ""})",
        R"({"current": "/ailleurs.alfredpreferences")",
        R"({"current": 3})",
        R"({"current": null})",
        R"({"autre": "/ailleurs.alfredpreferences"})",
        R"(["/ailleurs.alfredpreferences"])",
        "",
    };
    // The samples include JSON cut before its closing brace, a number, a null, a missing key and
    // an array at the root. The default file is present throughout, so each one must lead back to
    // it.
    for (const QByteArray &json : douteux) {
        ecrire(alfred + u"/prefs.json"_s, json);
        EXPECT_EQ(ImportAlfred::fichierRecherches(maison), parDefaut) << json.toStdString();
    }
    // Un paquet désigné sans recherches ne retombe pas sur le paquet par défaut.
    ecrire(alfred + u"/prefs.json"_s, QJsonDocument(QJsonObject{{u"current"_s, fichier(u"vide"_s)}}).toJson());
    // The default file is still in place, so a null result can only mean that the designated
    // package, where nothing was written, took precedence.
    EXPECT_EQ(ImportAlfred::fichierRecherches(maison), std::nullopt);
}

TEST_F(ImportAlfredTest, LePaquetDesigneRemplaceCeluiParDefaut)
{
    poserRecherches(parDefaut);
    // Lies outside `maison`, and both packages hold a readable file, so the returned path tells
    // which one was chosen.
    const QString paquet = fichier(u"Synchro/Alfred.alfredpreferences"_s);
    const QString recherches = paquet + u'/' + ImportAlfred::cheminRecherches.toString();
    poserRecherches(recherches);
    // The additional `syncfolder` key must have no influence on the choice.
    ecrire(alfred + u"/prefs.json"_s,
           QJsonDocument(QJsonObject{{u"current"_s, paquet}, {u"syncfolder"_s, u"~/Dropbox"_s}}).toJson());
    EXPECT_EQ(ImportAlfred::fichierRecherches(maison), recherches);
}

TEST_F(ImportAlfredTest, UnTildeDeTetePartDuDossierPersonnelCourantPasDeLaMaisonDonnee)
{
    const Environnement environnement;
    const QString personnel = fichier(u"personnel"_s);
    // From here HOME and `maison` are two different directories, which makes the base used to
    // expand the tilde observable.
    qputenv("HOME", QFile::encodeName(personnel));
    // Le même paquet existe sous la maison donnée : c'est l'autre qui doit être choisi.
    const QString relatif = u"Synchro/Alfred.alfredpreferences/"_s + ImportAlfred::cheminRecherches.toString();
    poserRecherches(maison + u'/' + relatif);
    poserRecherches(personnel + u'/' + relatif);
    ecrire(alfred + u"/prefs.json"_s, R"({"current": "~/Synchro/Alfred.alfredpreferences"})");
    // With "~/Synchro/…" the tilde becomes `personnel`, although `prefs.json` itself was found
    // under `maison`.
    EXPECT_EQ(ImportAlfred::fichierRecherches(maison), personnel + u'/' + relatif);

    // « ~ » seul est le dossier personnel lui-même.
    poserRecherches(personnel + u'/' + ImportAlfred::cheminRecherches.toString());
    ecrire(alfred + u"/prefs.json"_s, R"({"current": "~"})");
    EXPECT_EQ(ImportAlfred::fichierRecherches(maison), personnel + u'/' + ImportAlfred::cheminRecherches.toString());
}

TEST_F(ImportAlfredTest, UnTildeDUtilisateurInconnuResteTelQuel)
{
    // Restores the current directory, changed just below.
    const Environnement environnement;
    // Le chemin gardé tel quel est relatif : il se lit depuis le dossier courant.
    ASSERT_TRUE(QDir::setCurrent(racine.path()));
    // A tilde followed by a name means that user's home in shell notation. With no such user there
    // is nothing to substitute, and the tilde stays an ordinary character of a directory name.
    const QString paquet = u"~pimlet-personne-inconnue/Alfred.alfredpreferences"_s;
    poserRecherches(fichier(paquet + u'/' + ImportAlfred::cheminRecherches.toString()));
    ecrire(alfred + u"/prefs.json"_s, QJsonDocument(QJsonObject{{u"current"_s, paquet}}).toJson());
    // The expected path is relative as well: it is returned as composed, not made absolute.
    EXPECT_EQ(ImportAlfred::fichierRecherches(maison), paquet + u'/' + ImportAlfred::cheminRecherches.toString());
}

TEST_F(ImportAlfredTest, UnFichierDeRecherchesQuiNeSeLitPasNEstPasPropose)
{
    // Un dossier à la place du fichier.
    ASSERT_TRUE(QDir().mkpath(parDefaut));
    // `mkpath` has created a directory at the exact path of the searches file, so existence alone
    // is not enough to be chosen.
    EXPECT_EQ(ImportAlfred::fichierRecherches(maison), std::nullopt);
    // The directory has to go first, otherwise the file could not be opened for writing at the
    // same path.
    ASSERT_TRUE(QDir(parDefaut).removeRecursively());

    poserRecherches(parDefaut);
    // Leaves the owner write permission only, so the file exists but cannot be opened for reading.
    ASSERT_TRUE(QFile::setPermissions(parDefaut, QFileDevice::WriteOwner));
    // Le superutilisateur lit tout.
    if (::geteuid() != 0) {
        EXPECT_EQ(ImportAlfred::fichierRecherches(maison), std::nullopt);
    }
    // With reading restored and the content unchanged, the file is offered again, which shows that
    // the permission was the only reason for the refusal.
    ASSERT_TRUE(QFile::setPermissions(parDefaut, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(ImportAlfred::fichierRecherches(maison), parDefaut);
}

// --- Lecture des recherches ---

TEST_F(ImportAlfredTest, LesRecherchesSeLisentEnXmlCommeEnBinaire)
{
    // The first three are kept. Inner runs of spaces collapse in the keyword ("  my   search\t"
    // gives "my search"), and outer blanks go from address and title. The last four are dropped
    // for a blank or missing keyword or address.
    const QList<Site> sites{
        {"  my   search\t", " \n https://s.fr/?q={query}\t\n", nullptr},
        {"wiki", "https://fr.wikipedia.org/wiki/{query}", "\n  Wikipédia « {query} » \t", false},
        {"allume", "https://a.fr/{query}", "   ", true},
        {"vide", "   \n"},
        {" \t ", "https://sansmot.fr/"},
        {"sansadresse", nullptr, "Sans adresse"},
        {nullptr, "https://sansmot.fr/{query}"},
    };
    // Des clés d'un autre type que prévu, et une entrée qui n'est pas un dictionnaire.
    const auto autresTypes = [](plist_t personnalises) {
        // A number as keyword is not converted to text: the entry is dropped, despite its valid
        // address.
        plist_t motNombre = plist_new_dict();
        plist_dict_set_item(motNombre, "keyword", plist_new_uint(12));
        plist_dict_set_item(motNombre, "url", plist_new_string("https://nombre.fr/"));
        plist_dict_set_item(personnalises, "motNombre", motNombre);
        // Same rule for the address: a boolean drops the entry.
        plist_t adresseBooleen = plist_new_dict();
        plist_dict_set_item(adresseBooleen, "keyword", plist_new_string("booleen"));
        plist_dict_set_item(adresseBooleen, "url", plist_new_bool(1));
        plist_dict_set_item(personnalises, "adresseBooleen", adresseBooleen);
        // Wrong types in the optional keys do not drop the entry, they count as absent: the title
        // falls back to the keyword "types", and `enabled` given as the integer 0 still yields an
        // active shortcut.
        plist_t drolesDeTypes = plist_new_dict();
        plist_dict_set_item(drolesDeTypes, "keyword", plist_new_string("types"));
        plist_dict_set_item(drolesDeTypes, "url", plist_new_string("https://types.fr/"));
        plist_dict_set_item(drolesDeTypes, "text", plist_new_uint(3));
        plist_dict_set_item(drolesDeTypes, "enabled", plist_new_uint(0));
        plist_dict_set_item(personnalises, "drolesDeTypes", drolesDeTypes);
        plist_dict_set_item(personnalises, "pasUnDictionnaire", plist_new_string("https://x.fr/"));
    };
    // Four of the eleven entries survive, sorted by word rather than in file order. A missing or
    // blank title takes the keyword, a missing `enabled` means active, and an address without
    // {query} is accepted.
    const QList<Attendu> attendus{
        {u"allume"_s, u"allume"_s, u"https://a.fr/{query}"_s, true},
        {u"my search"_s, u"my search"_s, u"https://s.fr/?q={query}"_s, true},
        {u"types"_s, u"types"_s, u"https://types.fr/"_s, true},
        {u"wiki"_s, u"Wikipédia « {query} »"_s, u"https://fr.wikipedia.org/wiki/{query}"_s, false},
    };
    for (const Format format : {Format::xml, Format::binaire}) {
        // The list is rebuilt on each pass because `serialiser` frees the tree it receives.
        const QList<RaccourciPerso> lus = lireListe(serialiser(listeRecherches(sites, autresTypes), format));
        EXPECT_EQ(resume(lus), attendus) << static_cast<int>(format);
        for (const RaccourciPerso &r : lus) {
            // `resume` leaves these fields out, so they are checked separately: an identifier is
            // assigned, the kind is an address, and the two optional fields stay empty.
            EXPECT_FALSE(r.id.isNull());
            EXPECT_EQ(r.genre, RaccourciPerso::Genre::adresse);
            EXPECT_EQ(r.pret, std::nullopt);
            EXPECT_EQ(r.modifieLe, std::nullopt);
        }
    }
}

TEST_F(ImportAlfredTest, LesMotsEtLesTitresArriventNettoyes)
{
    // Covers a text direction override, a bell, colour sequences and a terminal title sequence.
    // The second keyword consists of nothing but such a sequence, so no word is left and the entry
    // disappears.
    const QList<Site> sites{
        {"\u202E"
         "evil\a",
         "https://e.fr/{query}", "LIVE\x1b[31m rouge\x1b[0m\u2066"},
        {"\x1b]0;titre\a", "https://rien.fr/"},
        {"propre", "https://p.fr/", "Déjà « propre »"},
    };
    // Escape sequences go as a whole: "\x1b[31m rouge" leaves " rouge", without a stray "[31m".
    // Accents and quotation marks are untouched.
    const QList<Attendu> attendus{
        {u"evil"_s, u"LIVE rouge"_s, u"https://e.fr/{query}"_s, true},
        {u"propre"_s, u"Déjà « propre »"_s, u"https://p.fr/"_s, true},
    };
    // Binary is used because XML 1.0 does not allow control characters such as escape or bell.
    EXPECT_EQ(resume(lireListe(serialiser(listeRecherches(sites), Format::binaire))), attendus);
}

TEST_F(ImportAlfredTest, LesMotsSortentDansLOrdreDuFinder)
{
    // La langue d'un utilisateur : celle « C » des essais ne range pas les nombres par valeur.
    const QLocale langue;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The default locale belongs to the whole process, so it is put back even if the test stops
    // early.
    const auto remettre = qScopeGuard([&] { QLocale::setDefault(langue); });
    const QList<RaccourciPerso> lus = lireListe(serialiser(listeRecherches({{"cine", "https://c.fr/"},
                                                                            {"a10", "https://a10.fr/"},
                                                                            {"Bing", "https://b.fr/"},
                                                                            {"amazon", "https://am.fr/"},
                                                                            {"a2", "https://a2.fr/"}}),
                                                           Format::binaire));
    // Numbers compare by value, so a2 precedes a10, and case is ignored, so Bing falls between
    // amazon and cine. A plain character comparison would give Bing, a10, a2, amazon, cine.
    EXPECT_EQ(motsDesRaccourcis(lus), (QStringList{u"a2"_s, u"a10"_s, u"amazon"_s, u"Bing"_s, u"cine"_s}));
}

TEST_F(ImportAlfredTest, DeuxLecturesNeDifferentQueParLesIdentifiants)
{
    const QString chemin = fichier(u"prefs.plist"_s);
    ecrire(chemin, serialiser(listeRecherches({{"un", "https://un.fr/{query}", "Un"},
                                               {"deux", "https://deux.fr/", nullptr, false},
                                               {"trois", "https://trois.fr/"}}),
                              Format::xml));
    const QList<RaccourciPerso> premiers = ImportAlfred::lire(chemin);
    QList<RaccourciPerso> seconds = ImportAlfred::lire(chemin);
    // These two checks stop the test before the loop, which indexes both lists with the same
    // counter.
    ASSERT_EQ(premiers.size(), 3);
    ASSERT_EQ(seconds.size(), premiers.size());
    QSet<QUuid> identifiants;
    for (qsizetype i = 0; i < premiers.size(); ++i) {
        // Both identifiers must be collected before the next line overwrites the second one; it
        // does so in order that the final comparison covers all the other fields.
        identifiants << premiers[i].id << seconds[i].id;
        seconds[i].id = premiers[i].id;
    }
    // Three shortcuts read twice give 3 × 2 = 6 distinct identifiers: none is shared within a
    // reading or between the two.
    EXPECT_EQ(identifiants.size(), 6);
    EXPECT_EQ(seconds, premiers);
}

TEST_F(ImportAlfredTest, SansRecherchesLaListeEstVide)
{
    // In each case the root is a dictionary, which is enough for the file to count as readable.
    // `customSites` is missing, of the wrong type or empty; the array is ignored even though it
    // contains a well-formed search.
    const QByteArray sansRecherches[] = {
        xml("<dict><key>searchSuggestions</key><true/></dict>"),
        xml("<dict/>"),
        xml("<dict><key>customSites</key><array><dict><key>keyword</key><string>g</string>"
            "<key>url</key><string>https://g.fr/</string></dict></array></dict>"),
        xml("<dict><key>customSites</key><string>g</string></dict>"),
        serialiser(listeRecherches({}), Format::binaire),
    };
    // `lire` must return normally here: having no searches is a valid result, not an error.
    for (const QByteArray &octets : sansRecherches)
        EXPECT_TRUE(lireListe(octets).isEmpty()) << octets.toStdString();
}

TEST_F(ImportAlfredTest, UnFichierQuiNEstPasUnDictionnaireEstIllisible)
{
    plist_t tableau = plist_new_array();
    // The array takes ownership of the dictionary, and `serialiser` later frees both.
    plist_array_append_item(tableau, dictionnaireSite({"g", "https://g.fr/"}));
    // Some samples are valid lists whose root is an array or a string; others are JSON, plain
    // text, or XML with unclosed elements. The last is a binary list short of 20 bytes: that
    // format ends with a 32-byte trailer locating its objects, so the cut destroys it.
    const QByteArray illisibles[] = {
        xml("<array><dict><key>customSites</key><dict/></dict></array>"),
        serialiser(tableau, Format::binaire),
        xml("<string>customSites</string>"),
        R"({"customSites": {}})",
        "pas une liste de propriétés",
        "",
        xml("<dict><key>customSites</key><dict>"),
        serialiser(listeRecherches({{"g", "https://g.fr/"}}), Format::binaire).chopped(20),
    };
    for (const QByteArray &octets : illisibles) {
        // An explicit try block rather than `EXPECT_THROW`, because the case carried by the
        // exception has to be checked too.
        try {
            lireListe(octets);
            // Reached only when `lire` returned without throwing.
            ADD_FAILURE() << "lue : " << octets.toStdString();
        } catch (const ImportAlfred::Erreur &erreur) {
            EXPECT_EQ(erreur.cas, Cas::illisible);
        }
    }
}

TEST_F(ImportAlfredTest, UnFichierAbsentOuPasOrdinaireEstIllisible)
{
    ASSERT_TRUE(QDir().mkpath(fichier(u"dossier.plist"_s)));
    // A named pipe exists and has suitable permissions, but opening one for reading normally waits
    // for a writer. There is none here, so an import that simply opened it would hang instead of
    // failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fichier(u"tube.plist"_s)).constData(), 0600), 0);
    for (const QString &nom : {u"absent.plist"_s, u"dossier.plist"_s, u"tube.plist"_s})
        EXPECT_THROW(ImportAlfred::lire(fichier(nom)), ImportAlfred::Erreur) << nom.toStdString();
}

// Le fichier vient d'une autre application : trop imbriqué, il ferait déborder la pile de
// l'analyseur ; il est refusé sans être analysé, même si ses recherches se liraient.
TEST_F(ImportAlfredTest, UneListeTropImbriqueeEstIllisibleSansPlanter)
{
    // A complete, valid search placed ahead of the nested part, so that a refusal can only come
    // from the depth.
    const QByteArray recherches = "<key>customSites</key><dict><key>A</key><dict><key>keyword</key><string>g</string>"
                                  "<key>url</key><string>https://g.fr/</string></dict></dict>";
    // `profondeur` counts the arrays opened one inside another under the "fond" key, all properly
    // closed: the XML stays well formed at any depth.
    const auto imbriquee = [&](int profondeur) {
        return xml("<dict>" + recherches + "<key>fond</key>" + QByteArray("<array>").repeated(profondeur) +
                   QByteArray("</array>").repeated(profondeur) + "</dict>");
    };
    // A hundred levels are still accepted and the search is found, so the limit does not reject
    // moderate nesting.
    EXPECT_EQ(lireListe(imbriquee(100)).size(), 1);
    try {
        lireListe(imbriquee(50'000));
        ADD_FAILURE() << "liste trop imbriquée lue";
    } catch (const ImportAlfred::Erreur &erreur) {
        EXPECT_EQ(erreur.cas, Cas::illisible);
    }
}

TEST_F(ImportAlfredTest, UnFichierTropGrosNEstPasLu)
{
    const QString chemin = fichier(u"prefs.plist"_s);
    ecrire(chemin, serialiser(listeRecherches({{"g", "https://g.fr/"}}), Format::xml));
    // Les octets nuls après la liste ne la gâtent pas : seule la taille la fait refuser. Le fichier
    // agrandi reste creux sur le disque.
    QFile fichierAgrandi(chemin);
    // Pads the file with zeros up to 1,048,576 bytes. It remains readable, which proves that the
    // padding is harmless before the size limit is tested.
    ASSERT_TRUE(fichierAgrandi.resize(1 << 20));
    EXPECT_EQ(ImportAlfred::lire(chemin).size(), 1);
    // One byte above the limit shared with the browser reader, hence the smallest size that must
    // be refused.
    ASSERT_TRUE(fichierAgrandi.resize(LecteurNavigateurs::tailleMaxFichier + 1));
    EXPECT_THROW(ImportAlfred::lire(chemin), ImportAlfred::Erreur);
}

// --- Décodage de « prefs.json » ---

TEST(ImportAlfredEmplacement, SeulUnTexteCurrentEstLu)
{
    // The unknown key `autre`, a number, does not disturb decoding, and the tilde is kept as
    // written: expanding it is not part of this step.
    EXPECT_EQ(ImportAlfred::Emplacement::depuisJSON(QJsonObject{{u"current"_s, u"~/Alfred"_s}, {u"autre"_s, 1}}),
              ImportAlfred::Emplacement{u"~/Alfred"_s});
    // Missing key, number, null, then a value that is not an object. Decoding throws for each of
    // them, whereas `fichierRecherches`, given a similar `prefs.json`, falls back to the default
    // package.
    for (const QJsonValue &mauvais : {QJsonValue(QJsonObject{}), QJsonValue(QJsonObject{{u"current"_s, 2}}),
                                      QJsonValue(QJsonObject{{u"current"_s, QJsonValue::Null}}), QJsonValue(u"x"_s)})
        EXPECT_THROW(ImportAlfred::Emplacement::depuisJSON(mauvais), ErreurDecodage);
}

} // namespace
