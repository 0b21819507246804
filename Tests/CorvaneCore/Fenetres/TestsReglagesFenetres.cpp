/*
 * Covers reading, migrating and writing the window settings as JSON, then the session object that
 * keeps the file and memory in step. ReglagesFenetres::lire decodes a path and throws on content
 * it cannot accept, ecrire replaces the file, and FichierReglagesFenetres wraps both: charger must
 * run first and decides between normal use, setting the file aside and read-only mode, after which
 * remplacer and ecrireEnAttente report an Issue. The fixture gives each test its own temporary
 * folder, so the checks bear on real bytes and real file names.
 */
#include "CorvaneCore/Fenetres/ReglagesFenetres.h"

#include "AidesFenetres.h"
#include "CorvaneCore/Fenetres/FichierReglagesFenetres.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/Fichiers.h"
#include "Version.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace corvane;

TEST(ReglagesFenetres, CopieDeCote)
{
    const QTimeZone utc(0);
    const QTimeZone plusDeux(2 * 3600);
    // The 999 ms check that the time is cut and not rounded: the name ends in 063005, not 063006.
    const QDateTime moment(QDate(2024, 5, 1), QTime(6, 30, 5, 999), Qt::UTC);
    struct Cas
    {
        QString chemin;
        QDateTime le;
        QTimeZone fuseau;
        QString attendu;
    };
    const QString longNom = QString(200, u'n') + u".json"_s;
    // The suffix follows the whole file name, extension included, and a name of more than 200
    // characters is not shortened. A trailing slash is dropped first, so /d/e/ gives a sibling of
    // e and not an entry inside it.
    const Cas cas[] = {
        {u"/d/fenetres.json"_s, moment, utc, u"/d/fenetres.json.illisible-20240501-063005"_s},
        {u"/d/fenetres.json"_s, moment, plusDeux, u"/d/fenetres.json.illisible-20240501-083005"_s},
        {u"/d/notes"_s, moment, utc, u"/d/notes.illisible-20240501-063005"_s},
        {u"fenetres.json"_s, moment, utc, u"fenetres.json.illisible-20240501-063005"_s},
        {u"/d/"_s + longNom, moment, utc, u"/d/"_s + longNom + u".illisible-20240501-063005"_s},
        {u"/d/e/"_s, moment, utc, u"/d/e.illisible-20240501-063005"_s},
        // Le jour et l'année suivent le fuseau.
        {u"/d/f"_s, QDateTime(QDate(2024, 12, 31), QTime(23, 30), Qt::UTC), plusDeux,
         u"/d/f.illisible-20250101-013000"_s},
        {u"/d/f"_s, QDateTime(QDate(2024, 5, 1), QTime(1, 2, 3), plusDeux), utc, u"/d/f.illisible-20240430-230203"_s},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.attendu.toStdString());
        EXPECT_EQ(ReglagesFenetres::copieDeCote(c.chemin, c.le, c.fuseau), c.attendu);
    }
}

TEST(ReglagesFenetres, CopieDeCoteEnChiffresASCII)
{
    // The default locale belongs to the whole process, so it is saved here and restored before the
    // check. Formatting through an Egyptian Arabic locale could yield other digits, and the file
    // name would then vary with the user's language.
    const QLocale avant;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const QString nom =
        ReglagesFenetres::copieDeCote(u"/d/f"_s, QDateTime(QDate(2024, 5, 1), QTime(8, 30, 5), Qt::UTC), QTimeZone(0));
    QLocale::setDefault(avant);
    EXPECT_EQ(nom, u"/d/f.illisible-20240501-083005"_s);
}

namespace {

// GoogleTest creates a new fixture object for each test, so each starts with an empty folder,
// which QTemporaryDir removes on destruction.
class FichierFenetres : public ::testing::Test
{
protected:
    QTemporaryDir dossier;

    QString chemin(const QString &nom = u"fenetres.json"_s) const { return dossier.filePath(nom); }

    // Opening with WriteOnly truncates, so a second call replaces the content. A failed ASSERT
    // leaves this helper only; the calling test carries on.
    void poser(const QByteArray &octets, const QString &nom = u"fenetres.json"_s) const
    {
        QFile fichier(chemin(nom));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(octets);
    }

    // A missing file and an empty one both give an empty array. Tests that must tell them apart
    // ask QFile::exists.
    QByteArray contenu(const QString &nom = u"fenetres.json"_s) const
    {
        QFile fichier(chemin(nom));
        if (!fichier.open(QIODevice::ReadOnly))
            return {};
        return fichier.readAll();
    }

    QJsonObject objetEcrit() const { return QJsonDocument::fromJson(contenu()).object(); }

    // Goes through the disk rather than decoding the bytes directly, and lets decoding errors out
    // so that callers can expect them.
    ReglagesFenetres lire(const QByteArray &octets)
    {
        poser(octets);
        return ReglagesFenetres::lire(chemin());
    }
};

const QByteArray ecranJSON = R"({"identifiant": "E1", "nom": "M", "cadre": [[0, 0], [100, 100]],
                                 "cadreUtile": [[0, 0], [100, 100]]})";

// Builds the text by concatenation without escaping, so id and name must not contain quotes or
// backslashes. The windows arrive as ready JSON objects joined by commas. The single screen is E1,
// the one that fenetre refers to.
QByteArray disposition(const char *id, const char *nom, const QByteArray &fenetres)
{
    return QByteArray(R"({"id": ")") + id + R"(", "nom": ")" + nom +
           R"(", "enregistreeLe": "2023-01-01T00:00:00Z", "ecrans": [)" + ecranJSON + R"(], "fenetres": [)" + fenetres +
           "]}";
}

QByteArray fenetre(const char *appli, const char *nomAppli)
{
    return QByteArray(R"({"appli": ")") + appli + R"(", "nomAppli": ")" + nomAppli +
           R"(", "titre": "", "ecran": "E1", "cadre": [[0, 0], [10, 10]]})";
}

// Fills the lists and nested objects so that a field lost on writing or reading breaks the
// equality in the round-trip test. The startup and last-launch choices point to the setup created
// here through its id.
ReglagesFenetres reglagesComplets()
{
    ReglagesFenetres r;
    corvane::Setup s;
    s.id = QUuid(u"6F1C2A3B-0000-4000-8000-000000000001"_s);
    s.nom = u"Bureau"_s;
    s.modifieLe = QDateTime(QDate(2024, 5, 1), QTime(8, 30, 5), QTimeZone::utc());
    s.applis = {AppliNommee{u"com.a"_s, u"A"_s}};
    s.pages = {PageSetup{*Adresse::analyser(u"https://a.fr/x"_s), u"A"_s, u"com.google.Chrome"_s}};
    const QList<EcranDecrit> ecrans{essais::ecran(u"E1"_s, u"M"_s, QRectF(0, 0, 1440, 900))};
    s.dispositions = {Disposition{QUuid(u"6F1C2A3B-0000-4000-8000-000000000002"_s),
                                  u"Bureau"_s,
                                  s.modifieLe,
                                  ecrans,
                                  {FenetreEnregistree{u"com.a"_s, u"A"_s, u"t"_s, u"E1"_s, QRectF(1, 2, 3, 4)}}}};
    r.setups = {s};
    r.demarrage = {ChoixParEcrans{ecrans, s.id}};
    r.dernierLance = {ChoixParEcrans{{}, s.id}};
    r.regles = {RegleGrille::modeleAgentsTelegram()};
    r.lancements = {LancementAppli::telegramDesktop90()};
    r.ignorees = {AppliNommee{u"com.x"_s, u"X"_s}};
    // Opposite values tell the two switches apart. If the key of the second were lost, it would
    // take the value of the first on reading, false, and the comparison would fail.
    r.espaceAuDemarrage = false;
    r.reglesAuDemarrage = true;
    r.iconesSeules = {PlaceIcones{ecrans, s.modifieLe, {{u"Disque"_s, QPointF(1380, 60)}}}};
    r.triBureau = TriBureau::date;
    return r;
}

} // namespace

TEST_F(FichierFenetres, absentOuObjetVideDonneLesReglagesParDefaut)
{
    // A missing file is an ordinary first start and not an error: it gives the same settings as an
    // empty object.
    EXPECT_EQ(ReglagesFenetres::lire(chemin()), ReglagesFenetres());
    EXPECT_EQ(lire("{}"), ReglagesFenetres());
    const ReglagesFenetres defaut;
    EXPECT_EQ(defaut.version, 3);
    EXPECT_TRUE(defaut.espaceAuDemarrage && defaut.reglesAuDemarrage);
    EXPECT_EQ(defaut.triBureau, TriBureau::nom);
}

TEST_F(FichierFenetres, ecritureDesOnzeClesTriees)
{
    // The subfolders do not exist yet, so writing has to create the parents of the file.
    ReglagesFenetres().ecrire(chemin(u"sous/dossier/fenetres.json"_s));
    const QByteArray octets = contenu(u"sous/dossier/fenetres.json"_s);
    const QJsonObject objet = QJsonDocument::fromJson(octets).object();
    const QStringList attendues{u"demarrage"_s,  u"dernierLance"_s,      u"iconesSeules"_s, u"ignorees"_s,
                                u"lancements"_s, u"rangerAuDemarrage"_s, u"regles"_s,       u"reglesAuDemarrage"_s,
                                u"setups"_s,     u"triBureau"_s,         u"version"_s};
    EXPECT_EQ(objet.keys(), attendues);
    // Dans cet ordre dans le texte aussi.
    qsizetype position = -1;
    // QJsonObject returns its keys sorted whatever the text holds, so the order on disk needs this
    // scan of the bytes. The surrounding quotes keep regles from matching the start of
    // reglesAuDemarrage, and a key that is not found gives −1, which fails against the initial
    // position as well.
    for (const QString &cle : attendues) {
        const qsizetype ici = octets.indexOf(u"\""_s.toUtf8() + cle.toUtf8() + "\"");
        EXPECT_GT(ici, position) << qPrintable(cle);
        position = ici;
    }
    EXPECT_EQ(objet.value(u"triBureau"_s).toString(), u"nom"_s);
    EXPECT_FALSE(objet.contains(u"dispositions"_s));
}

TEST_F(FichierFenetres, allerRetourComplet)
{
    const ReglagesFenetres r = reglagesComplets();
    r.ecrire(chemin());
    // Equality after reading proves that nothing was lost; the byte comparison below adds that a
    // rewrite without change leaves the file identical.
    EXPECT_EQ(ReglagesFenetres::lire(chemin()), r);
    // Le même contenu donne les mêmes octets.
    const QByteArray premier = contenu();
    ReglagesFenetres::lire(chemin()).ecrire(chemin());
    EXPECT_EQ(contenu(), premier);
    EXPECT_TRUE(objetEcrit().value(u"rangerAuDemarrage"_s).isBool());
}

TEST_F(FichierFenetres, champIllisibleJusquALaVersion3MaisSauteEnsuite)
{
    EXPECT_THROW(lire(R"({"version": 3, "regles": 5})"), ErreurDecodage);
    // Without a version the document is read as version 3, so an invalid field is an error here
    // too.
    EXPECT_THROW(lire(R"({"regles": 5})"), ErreurDecodage);
    EXPECT_THROW(lire(R"({"version": 3, "triBureau": "taille"})"), ErreurDecodage);
    EXPECT_THROW(lire(R"({"version": 3, "setups": [{"nom": "x"}]})"), ErreurDecodage);

    // From version 4 on, a field with an unexpected shape is dropped and takes its default, while
    // readable ones are kept: rules and setups come out empty, sorting returns to nom, and the
    // ignored application survives.
    const QByteArray plusRecent = R"({"version": 4, "regles": 5, "triBureau": "taille", "rangerAuDemarrage": false,
        "reglesAuDemarrage": "oui", "setups": {"nouveau": true},
        "ignorees": [{"appli": "com.x", "nomAppli": "X"}], "demain": [1, 2]})";
    const ReglagesFenetres r = lire(plusRecent);
    EXPECT_EQ(r.version, 4);
    EXPECT_TRUE(r.ecritParUneVersionPlusRecente());
    EXPECT_TRUE(r.regles.isEmpty());
    EXPECT_TRUE(r.setups.isEmpty());
    EXPECT_EQ(r.triBureau, TriBureau::nom);
    EXPECT_FALSE(r.espaceAuDemarrage);
    // Illisible, le second interrupteur prend la valeur du premier.
    EXPECT_FALSE(r.reglesAuDemarrage);
    EXPECT_EQ(r.ignorees, (QList<AppliNommee>{{u"com.x"_s, u"X"_s}}));

    // Jamais réécrit : le fichier reste tel quel.
    try {
        // Writing must fail outright: a file of version 4 reduced to the fields understood here
        // would lose the others. The exception carries the version found.
        r.ecrire(chemin());
        FAIL() << "écriture acceptée";
    } catch (const ReglagesFenetres::Erreur &erreur) {
        EXPECT_EQ(erreur.versionPlusRecente, 4);
    }
    EXPECT_EQ(contenu(), plusRecent);
}

TEST_F(FichierFenetres, versionQuiNEstPasUnEntierOuDocumentQuiNEstPasUnObjet)
{
    const char *illisibles[] = {R"({"version": "3"})", R"({"version": 3.5})", "[]", "3", "pas du JSON", ""};
    for (const char *json : illisibles)
        EXPECT_THROW(lire(json), ErreurDecodage) << json;
    // A null version counts as a missing one, unlike a string or 3.5, which are refused.
    EXPECT_EQ(lire(R"({"version": null})").version, 3);
}

TEST_F(FichierFenetres, lesDeuxInterrupteursAuDemarrage)
{
    struct Cas
    {
        const char *json;
        bool espace;
        bool regles;
    };
    // When the second switch is missing or null it copies the first, so a file that holds only
    // rangerAuDemarrage: false turns both off. The reverse does not hold: reglesAuDemarrage: false
    // leaves the first at its default of true.
    const Cas cas[] = {
        {R"({"rangerAuDemarrage": false})", false, false},
        {R"({"rangerAuDemarrage": false, "reglesAuDemarrage": true})", false, true},
        {R"({"reglesAuDemarrage": false})", true, false},
        {"{}", true, true},
        {R"({"rangerAuDemarrage": null, "reglesAuDemarrage": null})", true, true},
    };
    for (const Cas &c : cas) {
        const ReglagesFenetres r = lire(c.json);
        EXPECT_EQ(r.espaceAuDemarrage, c.espace) << c.json;
        EXPECT_EQ(r.reglesAuDemarrage, c.regles) << c.json;
    }
}

TEST_F(FichierFenetres, migrationDesAnciennesDispositions)
{
    // Each old layout becomes a setup with the same id. The names Bureau and "bureau " clash once
    // case and outer spaces are ignored, so the second receives the suffix " 2" after its own
    // trailing space, hence the two spaces expected below.
    const QByteArray ancien =
        R"({"version": 2, "ignorees": [{"appli": "com.ignoree", "nomAppli": "I"}],
        "dispositions": [)" +
        disposition("6F1C2A3B-0000-4000-8000-00000000000A", "Bureau",
                    fenetre("com.a", "A") + "," + fenetre("com.ignoree", "I") + "," +
                        fenetre("com.apple.systempreferences", "Réglages")) +
        "," + disposition("6F1C2A3B-0000-4000-8000-00000000000B", "bureau ", fenetre("com.b", "B")) + "]}";
    const ReglagesFenetres r = lire(ancien);
    // Migration happens in memory and keeps the version read, 2; the number becomes 3 only when
    // the settings are written.
    EXPECT_EQ(r.version, 2);
    ASSERT_EQ(r.setups.size(), 2);
    EXPECT_EQ(r.setups[0].nom, u"Bureau"_s);
    EXPECT_EQ(r.setups[0].dispositions[0].nom, u"Bureau"_s);
    // Of three windows only com.a becomes an application of the setup: com.ignoree is on the
    // ignored list, and the system settings application is left out without being listed there.
    EXPECT_EQ(r.setups[0].applis, (QList<AppliNommee>{{u"com.a"_s, u"A"_s}}));
    // Les fenêtres des applications ignorées restent dans la disposition.
    EXPECT_EQ(r.setups[0].dispositions[0].fenetres.size(), 3);
    EXPECT_EQ(r.setups[1].nom, u"bureau  2"_s);
    EXPECT_EQ(r.setups[1].dispositions[0].nom, u"bureau  2"_s);
    EXPECT_EQ(r.setups[1].id, QUuid(u"6F1C2A3B-0000-4000-8000-00000000000B"_s));
    EXPECT_TRUE(ReglagesFenetres::estAvantLesSetups(chemin()));

    r.ecrire(chemin());
    const QJsonObject ecrit = objetEcrit();
    EXPECT_EQ(ecrit.value(u"version"_s).toInteger(), 3);
    EXPECT_EQ(ecrit.value(u"setups"_s).toArray().size(), 2);
    EXPECT_FALSE(ecrit.contains(u"dispositions"_s));
    ReglagesFenetres relu = ReglagesFenetres::lire(chemin());
    EXPECT_EQ(relu.version, 3);
    // The version is the one difference allowed between what was migrated and what is read back,
    // so it is aligned before the full comparison.
    relu.version = 2;
    EXPECT_EQ(relu, r);
    EXPECT_FALSE(ReglagesFenetres::estAvantLesSetups(chemin()));
}

TEST_F(FichierFenetres, lesEspacesPresentsMasquentLesAnciennesDispositions)
{
    const QByteArray d = disposition("6F1C2A3B-0000-4000-8000-00000000000A", "Bureau", fenetre("com.a", "A"));
    // The presence of the setups key decides, even when it is empty or null. Otherwise a user who
    // had deleted every setup would see the old layouts come back. In that case the old key is not
    // decoded at all, so the value 5 passes without error.
    EXPECT_TRUE(lire(R"({"version": 2, "setups": [], "dispositions": [)" + d + "]}").setups.isEmpty());
    EXPECT_TRUE(lire(R"({"version": 2, "setups": null, "dispositions": [)" + d + "]}").setups.isEmpty());
    EXPECT_TRUE(lire(R"({"setups": [], "dispositions": 5})").setups.isEmpty());
    EXPECT_EQ(lire(R"({"dispositions": null})").setups.size(), 0);
    // D'anciennes dispositions illisibles le sont quelle que soit la version.
    EXPECT_THROW(lire(R"({"version": 2, "dispositions": 5})"), ErreurDecodage);
    // The leniency granted to versions above 3 stops here: old layouts that are going to be
    // migrated must be readable, or the whole file is refused.
    EXPECT_THROW(lire(R"({"version": 4, "dispositions": [{"id": 1}]})"), ErreurDecodage);
}

TEST_F(FichierFenetres, estAvantLesSetups)
{
    struct Cas
    {
        QByteArray octets;
        bool attendu;
    };
    // A missing or null version counts as older than setups here, whereas lire gives it the
    // current number. This answer decides whether a copy is made, so content that cannot be
    // judged, such as a version in quotes, invalid JSON or an array, gives false.
    const Cas cas[] = {
        {R"({"version": 2})", true},
        {"{}", true},
        {R"({"version": null})", true},
        {R"({"version": 3})", false},
        {R"({"version": "2"})", false},
        {"pas du JSON", false},
        {"[]", false},
        {R"({"version": 0})", true},
    };
    for (const Cas &c : cas) {
        poser(c.octets);
        EXPECT_EQ(ReglagesFenetres::estAvantLesSetups(chemin()), c.attendu) << c.octets.constData();
    }
    EXPECT_FALSE(ReglagesFenetres::estAvantLesSetups(chemin(u"absent.json"_s)));
    EXPECT_FALSE(ReglagesFenetres::estAvantLesSetups(dossier.path()));
}

TEST_F(FichierFenetres, rectangleNonFiniNeSEcritPasEtLAncienFichierReste)
{
    ReglagesFenetres r = reglagesComplets();
    r.ecrire(chemin());
    const QByteArray avant = contenu();
    // JSON has no notation for NaN, so encoding must fail before the file on disk is touched.
    // Listing hidden files too shows that no temporary file was left beside it.
    r.setups[0].dispositions[0].fenetres[0].cadre.setX(std::numeric_limits<double>::quiet_NaN());
    EXPECT_THROW(r.ecrire(chemin()), ErreurEncodage);
    EXPECT_EQ(contenu(), avant);
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"fenetres.json"_s});
}

TEST(ReglagesFenetres, copieAvantMigrationEtRecherches)
{
    EXPECT_EQ(ReglagesFenetres::copieAvantMigration(u"/d/fenetres.json"_s), u"/d/fenetres.json.v2"_s);

    ReglagesFenetres r;
    // The application's own identifier is ignored even with an empty list, so no setting can
    // remove that exclusion. Other identifiers are compared with their case.
    EXPECT_TRUE(r.estIgnoree(QString::fromLatin1(version::identifiant)));
    EXPECT_FALSE(r.estIgnoree(u"com.x"_s));
    r.ignorees = {AppliNommee{u"com.x"_s, u"X"_s}};
    EXPECT_TRUE(r.estIgnoree(u"com.x"_s));
    EXPECT_FALSE(r.estIgnoree(u"com.X"_s));

    r.lancements = {LancementAppli{u"a"_s, u"A"_s, {u"-1"_s}}, LancementAppli{u"a"_s, u"A"_s, {u"-2"_s}}};
    ASSERT_TRUE(r.lancement(u"a"_s));
    // When two entries name the same application, the first one wins; an application without an
    // entry gives an empty result, to be tested before use.
    EXPECT_EQ(r.lancement(u"a"_s)->arguments, QStringList{u"-1"_s});
    EXPECT_FALSE(r.lancement(u"b"_s));
}

// Le fichier tel que le rangeur le tient au fil d'une session.

namespace {

// Passing the time and the zone in, instead of reading the clock, makes the set-aside name
// predictable: it ends in 20240501-083005.
const QDateTime maintenant(QDate(2024, 5, 1), QTime(8, 30, 5), QTimeZone::utc());
const QTimeZone utc(0);
using Issue = FichierReglagesFenetres::Issue;

} // namespace

TEST_F(FichierFenetres, illisibleMisDeCoteSansRemplacerUneCopieDejaLa)
{
    poser("{ illisible");
    const QString nomDeCote = u"fenetres.json.illisible-20240501-083005"_s;
    // The name that charger would choose is already taken, so it has to find another one, with the
    // suffix -2, and leave the older copy alone.
    poser("copie plus ancienne", nomDeCote);

    FichierReglagesFenetres fichier(chemin());
    fichier.charger(maintenant, utc);
    EXPECT_EQ(fichier.reglages(), ReglagesFenetres());
    // Once the unreadable file has been moved away, nothing on disk is at risk: the session starts
    // from defaults and may write at the original path.
    EXPECT_FALSE(fichier.lectureSeule());
    ASSERT_TRUE(fichier.misDeCote());
    EXPECT_EQ(*fichier.misDeCote(), chemin(nomDeCote + u"-2"_s));
    EXPECT_EQ(contenu(nomDeCote), "copie plus ancienne");
    EXPECT_EQ(contenu(nomDeCote + u"-2"_s), "{ illisible");
    EXPECT_FALSE(QFile::exists(chemin()));

    ReglagesFenetres nouveaux = fichier.reglages();
    nouveaux.triBureau = TriBureau::type;
    EXPECT_EQ(fichier.remplacer(nouveaux), Issue::ecrit);
    EXPECT_EQ(ReglagesFenetres::lire(chemin()), nouveaux);
}

TEST_F(FichierFenetres, illisibleQuiNePeutPasPartirResteIntactEtRienNEstEcrit)
{
    poser("{ illisible");
    const QString base = u"fenetres.json.illisible-20240501-083005"_s;
    poser("", base);
    // The plain name and the suffixes -2 to -100 make one hundred occupied names, which is where
    // the search gives up. The file then stays where it is, and read-only mode keeps the defaults
    // from overwriting it.
    for (int n = 2; n <= 100; ++n)
        poser("", base + u'-' + QString::number(n));

    FichierReglagesFenetres fichier(chemin());
    fichier.charger(maintenant, utc);
    EXPECT_TRUE(fichier.lectureSeule());
    EXPECT_FALSE(fichier.misDeCote());
    ReglagesFenetres nouveaux;
    nouveaux.espaceAuDemarrage = false;
    EXPECT_EQ(fichier.remplacer(nouveaux), Issue::refuse);
    EXPECT_EQ(contenu(), "{ illisible");
}

TEST_F(FichierFenetres, avantLesEspacesCopieEnV2UneSeuleFois)
{
    const QByteArray ancien = R"({"version": 2, "dispositions": [)" +
                              disposition("6F1C2A3B-0000-4000-8000-00000000000A", "Bureau", fenetre("com.a", "A")) +
                              "]}";
    poser(ancien);
    FichierReglagesFenetres fichier(chemin());
    fichier.charger(maintenant, utc);
    // The copy is made while loading, before any write could replace the old format, and it holds
    // the original bytes rather than a re-encoded version.
    EXPECT_EQ(contenu(u"fenetres.json.v2"_s), ancien);
    EXPECT_FALSE(fichier.lectureSeule());
    ASSERT_EQ(fichier.reglages().setups.size(), 1);

    ReglagesFenetres nouveaux = fichier.reglages();
    nouveaux.espaceAuDemarrage = false;
    EXPECT_EQ(fichier.remplacer(nouveaux), Issue::ecrit);
    // The write also updates the version in memory from 2 to 3. Without that, the settings held by
    // the session would differ from those read back from the file.
    EXPECT_EQ(fichier.reglages().version, 3);
    EXPECT_EQ(objetEcrit().value(u"version"_s).toInteger(), 3);

    // Un autre fichier d'avant les espaces ne remplace pas la première copie.
    const QByteArray autre = R"({"version": 1})";
    poser(autre);
    FichierReglagesFenetres encore(chemin());
    encore.charger(maintenant, utc);
    // The first copy is the one kept: the file of version 1 loaded afterwards does not replace it,
    // and the session stays writable all the same.
    EXPECT_EQ(contenu(u"fenetres.json.v2"_s), ancien);
    EXPECT_FALSE(encore.lectureSeule());
}

TEST_F(FichierFenetres, plusRecentEnLectureSeuleEtJamaisEcrase)
{
    const QByteArray plusRecent = R"({"version": 7, "setups": [], "avenir": true})";
    poser(plusRecent);
    FichierReglagesFenetres fichier(chemin());
    fichier.charger(maintenant, utc);
    EXPECT_TRUE(fichier.plusRecent());
    EXPECT_TRUE(fichier.lectureSeule());
    // A newer file is readable, so it is neither set aside nor copied as .v2; it is only protected
    // from writing, and any replacement is refused.
    EXPECT_FALSE(fichier.misDeCote());
    ReglagesFenetres nouveaux = fichier.reglages();
    nouveaux.triBureau = TriBureau::date;
    EXPECT_EQ(fichier.remplacer(nouveaux), Issue::refuse);
    EXPECT_EQ(contenu(), plusRecent);
    EXPECT_FALSE(QFile::exists(chemin(u"fenetres.json.v2"_s)));
}

TEST_F(FichierFenetres, remplacerNEcritQueCeQuiChange)
{
    FichierReglagesFenetres fichier(chemin());
    fichier.charger(maintenant, utc);
    // With no file on disk, settings equal to the defaults are not a change, so none is created.
    EXPECT_EQ(fichier.remplacer(ReglagesFenetres()), Issue::inchange);
    EXPECT_FALSE(QFile::exists(chemin()));

    const ReglagesFenetres r = reglagesComplets();
    EXPECT_EQ(fichier.remplacer(r), Issue::ecrit);
    EXPECT_EQ(fichier.reglages(), r);
    EXPECT_EQ(ReglagesFenetres::lire(chemin()), r);
}

TEST_F(FichierFenetres, ecritureManqueeRetenteeAuChangementSuivantMemeSansDifference)
{
    FichierReglagesFenetres fichier(chemin());
    fichier.charger(maintenant, utc);
    // Un dossier à la place du fichier : le renommage final échoue.
    ASSERT_TRUE(QDir(dossier.path()).mkdir(u"fenetres.json"_s));
    ReglagesFenetres nouveaux;
    nouveaux.triBureau = TriBureau::date;
    EXPECT_EQ(fichier.remplacer(nouveaux), Issue::echecEcriture);
    // Memory takes the new settings even though the disk refused them, so the session goes on with
    // the user's choice and remembers that a write is owed.
    EXPECT_EQ(fichier.reglages(), nouveaux);
    EXPECT_TRUE(fichier.ecritureEnAttente());
    // The value equals the one in memory, yet the result is another failure and not inchange: the
    // pending write takes precedence over the comparison.
    EXPECT_EQ(fichier.remplacer(nouveaux), Issue::echecEcriture);

    ASSERT_TRUE(QDir(dossier.path()).rmdir(u"fenetres.json"_s));
    // La même valeur : rien de nouveau, mais l'écriture manquée part.
    EXPECT_EQ(fichier.remplacer(nouveaux), Issue::ecrit);
    EXPECT_FALSE(fichier.ecritureEnAttente());
    EXPECT_EQ(ReglagesFenetres::lire(chemin()), nouveaux);
    // Success clears the pending state, so the same value is once more recognised as unchanged.
    EXPECT_EQ(fichier.remplacer(nouveaux), Issue::inchange);
}

TEST_F(FichierFenetres, ecritureEnAttenteRetenteeUneFois)
{
    FichierReglagesFenetres fichier(chemin());
    fichier.charger(maintenant, utc);
    // With nothing pending, the call reports inchange without writing, so it can be made without
    // first asking ecritureEnAttente.
    EXPECT_EQ(fichier.ecrireEnAttente(), Issue::inchange);
    ASSERT_TRUE(QDir(dossier.path()).mkdir(u"fenetres.json"_s));
    ReglagesFenetres nouveaux;
    nouveaux.reglesAuDemarrage = false;
    EXPECT_EQ(fichier.remplacer(nouveaux), Issue::echecEcriture);
    ASSERT_TRUE(QDir(dossier.path()).rmdir(u"fenetres.json"_s));
    // The settings come from memory, where the failed remplacer left them, so the caller has
    // nothing to pass again. After this success the next call finds nothing left to write.
    EXPECT_EQ(fichier.ecrireEnAttente(), Issue::ecrit);
    EXPECT_EQ(ReglagesFenetres::lire(chemin()), nouveaux);
    EXPECT_EQ(fichier.ecrireEnAttente(), Issue::inchange);
}
