#include "CorvaneCore/Pages/Navigateurs.h"

#include "CorvaneCore/Pages/AdressesSensibles.h"
#include "CorvaneCore/Pages/PagesWeb.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariant>

#include <sqlite3.h>

#include <cstdlib>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace corvane;
using LecteurNavigateurs::Chrome::profils;
using testing::ElementsAre;
using testing::UnorderedElementsAreArray;

namespace corvane {
static void PrintTo(const ElementPage &page, std::ostream *flux)
{
    *flux << qPrintable(page.url.texte()) << " « " << qPrintable(page.titre) << " » " << page.visites << "/"
          << page.saisies << (page.favori ? " favori " : " ")
          << (page.derniereVisite ? qPrintable(page.derniereVisite->toString(Qt::ISODateWithMs)) : "sans date");
}
static void PrintTo(const EtatNavigateur &etat, std::ostream *flux)
{
    static const char *noms[] = {"lu", "coupe", "absent", "accesRefuse", "illisible"};
    *flux << noms[static_cast<int>(etat.cas)];
    if (etat.cas == EtatNavigateur::Cas::lu)
        *flux << "(" << etat.pages << " pages, " << etat.profils << " profils)";
}
} // namespace corvane

namespace {

using Cas = EtatNavigateur::Cas;

const QDateTime maintenant = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

qint64 tempsChrome(const QDateTime &date)
{
    return (date.toMSecsSinceEpoch() + 11'644'473'600'000) * 1000;
}

double tempsSafari(const QDateTime &date)
{
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 - 978'307'200.0;
}

ElementPage page(const QString &url, const QString &titre, qint64 visites, qint64 saisies,
                 std::optional<QDateTime> date, bool favori)
{
    return ElementPage(*Adresse::analyser(url), titre, visites, saisies, date, favori);
}

QStringList adresses(const QList<ElementPage> &pages)
{
    QStringList textes;
    for (const ElementPage &p : pages)
        textes.append(p.url.texte());
    return textes;
}

void ecrire(const QString &chemin, const QByteArray &octets)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(chemin).path()));
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    ASSERT_EQ(fichier.write(octets), octets.size());
}

// Une connexion de fabrication des bases d'essai ; une valeur nulle se lie comme NULL.
class Base
{
public:
    explicit Base(const QString &chemin)
    {
        QDir().mkpath(QFileInfo(chemin).path());
        EXPECT_EQ(sqlite3_open(QFile::encodeName(chemin).constData(), &base_), SQLITE_OK);
    }
    ~Base() { sqlite3_close(base_); }
    Base(const Base &) = delete;
    Base &operator=(const Base &) = delete;

    void executer(const char *sql, const QVariantList &valeurs = {}) const
    {
        sqlite3_stmt *requete = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(base_, sql, -1, &requete, nullptr), SQLITE_OK) << sqlite3_errmsg(base_);
        for (int i = 0; i < valeurs.size(); ++i) {
            const QVariant &valeur = valeurs[i];
            if (valeur.isNull())
                sqlite3_bind_null(requete, i + 1);
            else if (valeur.typeId() == QMetaType::QString)
                sqlite3_bind_text(requete, i + 1, valeur.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            else if (valeur.typeId() == QMetaType::Double)
                sqlite3_bind_double(requete, i + 1, valeur.toDouble());
            else
                sqlite3_bind_int64(requete, i + 1, valeur.toLongLong());
        }
        int resultat;
        while ((resultat = sqlite3_step(requete)) == SQLITE_ROW) {
        }
        sqlite3_finalize(requete);
        ASSERT_EQ(resultat, SQLITE_DONE) << sqlite3_errmsg(base_);
    }

private:
    sqlite3 *base_ = nullptr;
};

// Chrome.

struct VisiteChrome
{
    std::optional<QString> url;
    std::optional<QString> titre;
    qint64 visites = 0;
    qint64 saisies = 0;
    qint64 temps = 0;
    bool cachee = false;
};

void schemaChrome(const Base &base)
{
    base.executer("CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT, url LONGVARCHAR, title LONGVARCHAR, "
                  "visit_count INTEGER DEFAULT 0 NOT NULL, typed_count INTEGER DEFAULT 0 NOT NULL, "
                  "last_visit_time INTEGER NOT NULL, hidden INTEGER DEFAULT 0 NOT NULL)");
}

void insererChrome(const Base &base, const QList<VisiteChrome> &visites)
{
    base.executer("BEGIN");
    for (const VisiteChrome &v : visites) {
        base.executer("INSERT INTO urls(url, title, visit_count, typed_count, last_visit_time, hidden) "
                      "VALUES(?, ?, ?, ?, ?, ?)",
                      {v.url ? QVariant(*v.url) : QVariant(), v.titre ? QVariant(*v.titre) : QVariant(), v.visites,
                       v.saisies, v.temps, v.cachee ? 1 : 0});
    }
    base.executer("COMMIT");
}

void historiqueChrome(const QString &chemin, const QList<VisiteChrome> &visites)
{
    const Base base(chemin);
    schemaChrome(base);
    insererChrome(base, visites);
}

QJsonObject favori(const QString &url, const QString &nom, const QJsonValue &dateUtilise = QJsonValue())
{
    QJsonObject noeud{{u"type"_s, u"url"_s}, {u"url"_s, url}, {u"name"_s, nom}};
    if (!dateUtilise.isNull())
        noeud.insert(u"date_last_used"_s, dateUtilise);
    return noeud;
}

QJsonObject dossierFavoris(const QString &nom, const QJsonArray &enfants)
{
    return {{u"type"_s, u"folder"_s}, {u"name"_s, nom}, {u"children"_s, enfants}};
}

QByteArray favorisChrome(const QJsonArray &barre, const QJsonArray &autres = {})
{
    const QJsonObject racines{{u"bookmark_bar"_s, dossierFavoris(u"Barre"_s, barre)},
                              {u"other"_s, dossierFavoris(u"Autres"_s, autres)},
                              {u"sync_transaction_version"_s, u"7"_s}};
    return QJsonDocument(QJsonObject{{u"roots"_s, racines}, {u"version"_s, 1}}).toJson();
}

QByteArray etatLocal(const QStringList &noms)
{
    QJsonObject cache;
    for (const QString &nom : noms)
        cache.insert(nom, QJsonObject{{u"name"_s, nom}});
    return QJsonDocument(QJsonObject{{u"profile"_s, QJsonObject{{u"info_cache"_s, cache}}}}).toJson();
}

// Safari.

plist_t feuille(const char *url, const char *titre)
{
    plist_t noeud = plist_new_dict();
    plist_dict_set_item(noeud, "WebBookmarkType", plist_new_string("WebBookmarkTypeLeaf"));
    plist_dict_set_item(noeud, "URLString", plist_new_string(url));
    if (titre) {
        plist_t uri = plist_new_dict();
        plist_dict_set_item(uri, "title", plist_new_string(titre));
        plist_dict_set_item(noeud, "URIDictionary", uri);
    }
    return noeud;
}

plist_t listeFavoris(const char *titre, std::initializer_list<plist_t> enfants)
{
    plist_t noeud = plist_new_dict();
    plist_dict_set_item(noeud, "WebBookmarkType", plist_new_string("WebBookmarkTypeList"));
    if (titre)
        plist_dict_set_item(noeud, "Title", plist_new_string(titre));
    plist_t tableau = plist_new_array();
    for (plist_t enfant : enfants)
        plist_array_append_item(tableau, enfant);
    plist_dict_set_item(noeud, "Children", tableau);
    return noeud;
}

// Écrit la liste puis la libère.
void ecrireListe(const QString &chemin, plist_t racine, bool binaire = true)
{
    char *octets = nullptr;
    uint32_t longueur = 0;
    if (binaire)
        plist_to_bin(racine, &octets, &longueur);
    else
        plist_to_xml(racine, &octets, &longueur);
    plist_free(racine);
    ASSERT_TRUE(octets);
    ecrire(chemin, QByteArray(octets, longueur));
    free(octets);
}

struct VisiteSafari
{
    double temps;
    std::optional<QString> titre;
};

struct ElementSafari
{
    QString url;
    qint64 visites;
    QList<VisiteSafari> visitesFaites;
};

void schemaSafari(const Base &base)
{
    base.executer("CREATE TABLE history_items(id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT NOT NULL UNIQUE, "
                  "visit_count INTEGER NOT NULL DEFAULT 0)");
    base.executer("CREATE TABLE history_visits(id INTEGER PRIMARY KEY AUTOINCREMENT, history_item INTEGER NOT NULL, "
                  "visit_time REAL NOT NULL, title TEXT)");
}

void historiqueSafari(const QString &chemin, const QList<ElementSafari> &elements)
{
    const Base base(chemin);
    schemaSafari(base);
    base.executer("BEGIN");
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const ElementSafari &e = elements[i];
        base.executer("INSERT INTO history_items(id, url, visit_count) VALUES(?, ?, ?)", {i + 1, e.url, e.visites});
        for (const VisiteSafari &v : e.visitesFaites) {
            base.executer("INSERT INTO history_visits(history_item, visit_time, title) VALUES(?, ?, ?)",
                          {i + 1, v.temps, v.titre ? QVariant(*v.titre) : QVariant()});
        }
    }
    base.executer("COMMIT");
}

// Lance `action` dans un fils qui, sous root, a renoncé à ses privilèges ; rend son code de sortie.
template <typename Action>
int sansPrivileges(Action action)
{
    const pid_t fils = ::fork();
    if (fils == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        ::_exit(action());
    }
    int statut = 0;
    if (::waitpid(fils, &statut, 0) != fils || !WIFEXITED(statut))
        return -1;
    return WEXITSTATUS(statut);
}

void interdire(const QString &chemin)
{
    ASSERT_EQ(::chmod(QFile::encodeName(chemin).constData(), 0), 0);
}

class LectureNavigateurs : public testing::Test
{
protected:
    QTemporaryDir dossier;
    QString chrome = dossier.filePath(u"chrome"_s);
    QString safari = dossier.filePath(u"safari"_s);

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(chrome));
        ASSERT_TRUE(QDir().mkpath(safari));
    }

    QString dansChrome(const QString &chemin) const { return chrome + u'/' + chemin; }
    QString dansSafari(const QString &chemin) const { return safari + u'/' + chemin; }

    // Les dossiers du chemin deviennent traversables par l'utilisateur sans privilèges.
    void ouvrirLesDossiers() const
    {
        for (const QString &d : {dossier.path(), chrome, safari, dansChrome(u"Default"_s)})
            ::chmod(QFile::encodeName(d).constData(), 0755);
    }
};

TEST(Navigateurs, NomsIdentifiantsEtSources)
{
    EXPECT_THAT(Navigateurs::tous, ElementsAre(Navigateur::chrome, Navigateur::safari));
    EXPECT_EQ(Navigateurs::brut(Navigateur::chrome), u"chrome"_s);
    EXPECT_EQ(Navigateurs::identifiant(Navigateur::chrome), u"com.google.Chrome"_s);
    EXPECT_EQ(Navigateurs::identifiant(Navigateur::safari), u"com.apple.Safari"_s);
    EXPECT_EQ(Navigateurs::depuisBrut(u"safari"), Navigateur::safari);
    EXPECT_EQ(Navigateurs::depuisBrut(u"Safari"), std::nullopt);
    EXPECT_EQ(Navigateurs::de(SourcePages::favorisChrome), Navigateur::chrome);
    EXPECT_EQ(Navigateurs::de(SourcePages::historiqueChrome), Navigateur::chrome);
    EXPECT_EQ(Navigateurs::de(SourcePages::favorisSafari), Navigateur::safari);
    EXPECT_EQ(Navigateurs::de(SourcePages::historiqueSafari), Navigateur::safari);
}

TEST(Navigateurs, EtatsEgauxParCasEtNombresDeLecture)
{
    EXPECT_EQ(EtatNavigateur::lu(3, 1), EtatNavigateur::lu(3, 1));
    EXPECT_NE(EtatNavigateur::lu(3, 1), EtatNavigateur::lu(3, 2));
    EXPECT_NE(EtatNavigateur::lu(0, 0), EtatNavigateur::de(Cas::absent));
    EXPECT_EQ((EtatNavigateur{Cas::illisible, 4, 2}), EtatNavigateur::de(Cas::illisible));
}

TEST(Navigateurs, DossiersParDefautDeLinux)
{
    EXPECT_EQ(LecteurNavigateurs::dossierChromeParDefaut(),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/google-chrome"_s);
    EXPECT_EQ(LecteurNavigateurs::dossierSafariParDefaut(), QDir::homePath() + u"/Library/Safari"_s);
}

TEST_F(LectureNavigateurs, ChromeLitFavorisEtHistoriqueDeChaqueProfil)
{
    const QDateTime utilise(QDate(2024, 4, 30), QTime(8, 15, 30, 250), Qt::UTC);
    const QDateTime visite(QDate(2024, 4, 28), QTime(20, 0), Qt::UTC);
    ecrire(dansChrome(u"Local State"_s), etatLocal({u"Profile 1"_s, u"Default"_s}));
    ecrire(dansChrome(u"Default/Bookmarks"_s),
           favorisChrome({favori(u"https://exemple.fr/doc"_s, u"  Doc \n"_s, QString::number(tempsChrome(utilise))),
                          favori(u"javascript:alert(1)"_s, u"script"_s), favori(u"file:///etc/passwd"_s, u"local"_s),
                          QJsonObject{{u"type"_s, u"url"_s}, {u"name"_s, u"sans adresse"_s}},
                          dossierFavoris(u"Sous"_s,
                                         {favori(u"http://sous.exemple.org/"_s, u"Sous-page"_s, u"0"_s),
                                          favori(u"https://x.org/"_s, u"X"_s, u"pas un nombre"_s),
                                          favori(u"https://n.org/"_s, u"N"_s, 13300000000000000.0), u"pas un noeud"_s}),
                          QJsonObject{{u"type"_s, u"url"_s}, {u"url"_s, 12}}},
                         {favori(u"https://autre.fr/"_s, QString())}));
    historiqueChrome(dansChrome(u"Default/History"_s),
                     {{u"https://histoire.fr/a"_s, u"  Titre A  "_s, 5, 2, tempsChrome(visite)},
                      {u"https://histoire.fr/cachee"_s, u"Cachée"_s, 90, 90, tempsChrome(visite), true},
                      {u"ftp://histoire.fr/"_s, u"FTP"_s, 3, 0, tempsChrome(visite)},
                      {std::nullopt, u"Sans adresse"_s, 3, 0, tempsChrome(visite)},
                      {u"https://histoire.fr/b"_s, std::nullopt, -3, -1, 0}});
    ecrire(dansChrome(u"Profile 1/Bookmarks"_s), favorisChrome({favori(u"https://exemple.fr/doc/"_s, u"Doc"_s)}));

    const PagesNavigateur lu = LecteurNavigateurs::Chrome::lire(chrome, true, true);
    const QList<ElementPage> attendues{
        page(u"https://exemple.fr/doc"_s, u"Doc"_s, 0, 0, utilise, true),
        page(u"http://sous.exemple.org/"_s, u"Sous-page"_s, 0, 0, std::nullopt, true),
        page(u"https://x.org/"_s, u"X"_s, 0, 0, std::nullopt, true),
        page(u"https://n.org/"_s, u"N"_s, 0, 0, std::nullopt, true),
        page(u"https://autre.fr/"_s, QString(), 0, 0, std::nullopt, true),
        page(u"https://histoire.fr/a"_s, u"Titre A"_s, 5, 2, visite, false),
        page(u"https://histoire.fr/b"_s, QString(), 0, 0, std::nullopt, false),
        page(u"https://exemple.fr/doc/"_s, u"Doc"_s, 0, 0, std::nullopt, true),
    };
    EXPECT_THAT(lu.pages, UnorderedElementsAreArray(attendues));
    // « /doc » et « /doc/ » sont une seule page.
    EXPECT_EQ(lu.etat, EtatNavigateur::lu(7, 2));
}

TEST_F(LectureNavigateurs, ProfilsDEtatLocalTriesEtExistants)
{
    ecrire(dansChrome(u"Local State"_s), etatLocal({u"Profile 2"_s, u"Default"_s, u"Profile 9"_s}));
    for (const QString &nom : {u"Default"_s, u"Profile 2"_s, u"Profile 3"_s})
        ASSERT_TRUE(QDir().mkpath(dansChrome(nom)));
    ecrire(dansChrome(u"Profile 9"_s), "un fichier, pas un dossier");
    EXPECT_THAT(profils(chrome), ElementsAre(dansChrome(u"Default"_s), dansChrome(u"Profile 2"_s)));
}

// Un nom de profil est joint au dossier de Chrome : seul un élément de chemin est accepté, sans quoi
// un « Local State » forgé ferait lire des fichiers hors de ce dossier.
TEST_F(LectureNavigateurs, UnNomDeProfilQuiSortDuDossierEstEcarte)
{
    ecrire(dansChrome(u"Local State"_s),
           etatLocal({u".."_s, u"."_s, u"../dehors"_s, u"Default/../../dehors"_s, u"/tmp"_s, QString(), u"Default"_s}));
    ecrire(dansChrome(u"Default/Bookmarks"_s), favorisChrome({favori(u"https://dedans.fr/"_s, u"Dedans"_s)}));
    ecrire(dossier.filePath(u"Bookmarks"_s), favorisChrome({favori(u"https://parent.fr/"_s, u"Parent"_s)}));
    ecrire(dossier.filePath(u"dehors/Bookmarks"_s), favorisChrome({favori(u"https://dehors.fr/"_s, u"Dehors"_s)}));
    ecrire(dansChrome(u"Bookmarks"_s), favorisChrome({favori(u"https://racine.fr/"_s, u"Racine"_s)}));

    EXPECT_THAT(profils(chrome), ElementsAre(dansChrome(u"Default"_s)));
    const PagesNavigateur lu = LecteurNavigateurs::Chrome::lire(chrome, true, false);
    EXPECT_EQ(adresses(lu.pages), QStringList{u"https://dedans.fr/"_s});
    EXPECT_EQ(lu.etat, EtatNavigateur::lu(1, 1));
}

TEST_F(LectureNavigateurs, SansEtatLocalUtilisableLesProfilsSontLesDossiersDeChrome)
{
    for (const QString &nom : {u"Default"_s, u"Profile 3"_s, u"Profile 1"_s, u"Profile"_s, u"System Profile"_s,
                               u"Guest Profile"_s, u"Crashpad"_s})
        ASSERT_TRUE(QDir().mkpath(dansChrome(nom)));
    ecrire(dansChrome(u"Profile 4"_s), "un fichier");
    const QStringList attendus{dansChrome(u"Default"_s), dansChrome(u"Profile 1"_s), dansChrome(u"Profile 3"_s)};

    const QByteArray etatsInutilisables[] = {
        QByteArray(),         "pas du JSON",        R"([{"profile": {"info_cache": {"Crashpad": {}}}}])",
        R"({"browser": {}})", R"({"profile": []})", R"({"profile": {"info_cache": ["Crashpad"]}})",
    };
    for (const QByteArray &contenu : etatsInutilisables) {
        SCOPED_TRACE(contenu.constData());
        QFile::remove(dansChrome(u"Local State"_s));
        if (!contenu.isNull())
            ecrire(dansChrome(u"Local State"_s), contenu);
        EXPECT_EQ(profils(chrome), attendus);
    }
}

TEST_F(LectureNavigateurs, EtatsDeChromeSansProfilLisible)
{
    // Aucun profil, ou une liste de profils vide : absent.
    EXPECT_EQ(LecteurNavigateurs::Chrome::lire(chrome, true, true).etat, EtatNavigateur::de(Cas::absent));
    EXPECT_EQ(LecteurNavigateurs::Chrome::lire(dossier.filePath(u"nulle-part"_s), true, true).etat,
              EtatNavigateur::de(Cas::absent));
    ASSERT_TRUE(QDir().mkpath(dansChrome(u"Default"_s)));
    ecrire(dansChrome(u"Local State"_s), etatLocal({}));
    EXPECT_EQ(LecteurNavigateurs::Chrome::lire(chrome, true, true).etat, EtatNavigateur::de(Cas::absent));

    // Des profils sans fichier de favoris : illisible, pas absent.
    ecrire(dansChrome(u"Local State"_s), etatLocal({u"Default"_s}));
    historiqueChrome(dansChrome(u"Default/History"_s), {{u"https://h.fr/"_s, u"H"_s, 1, 0, 1}});
    EXPECT_EQ(LecteurNavigateurs::Chrome::lire(chrome, true, false).etat, EtatNavigateur::de(Cas::illisible));

    // Des favoris mal formés.
    for (const QByteArray &contenu :
         {QByteArray("{"), QByteArray("[]"), QByteArray(R"({"roots": []})"), QByteArray(R"({"version": 1})")}) {
        ecrire(dansChrome(u"Default/Bookmarks"_s), contenu);
        EXPECT_EQ(LecteurNavigateurs::Chrome::lire(chrome, true, false).etat, EtatNavigateur::de(Cas::illisible))
            << contenu.constData();
    }
}

// Un profil illisible n'empêche pas de lire les autres ; l'historique est lu dans une base en
// journal anticipé dont les lignes récentes ne sont que dans le « -wal ».
TEST_F(LectureNavigateurs, UnProfilAbimeNEmpechePasLesAutres)
{
    ecrire(dansChrome(u"Local State"_s), etatLocal({u"Default"_s, u"Profile 1"_s, u"Profile 2"_s}));
    ecrire(dansChrome(u"Default/Bookmarks"_s), "{ pas du JSON");
    ecrire(dansChrome(u"Default/History"_s), QByteArray("SQLite format 3").append(4096, '\x07'));
    ecrire(dansChrome(u"Profile 1/Bookmarks"_s), favorisChrome({favori(u"https://un.fr/"_s, u"Un"_s)}));
    ASSERT_TRUE(QDir().mkpath(dansChrome(u"Profile 2"_s)));
    const Base vivante(dansChrome(u"Profile 2/History"_s));
    vivante.executer("PRAGMA journal_mode=WAL");
    vivante.executer("PRAGMA wal_autocheckpoint=0");
    schemaChrome(vivante);
    vivante.executer("PRAGMA wal_checkpoint(TRUNCATE)");
    insererChrome(vivante, {{u"https://recent.fr/"_s, u"Récent"_s, 2, 1, tempsChrome(maintenant)}});
    ASSERT_GT(QFileInfo(dansChrome(u"Profile 2/History-wal"_s)).size(), 0);

    const PagesNavigateur lu = LecteurNavigateurs::Chrome::lire(chrome, true, true);
    EXPECT_THAT(adresses(lu.pages), testing::UnorderedElementsAre(u"https://un.fr/"_s, u"https://recent.fr/"_s));
    EXPECT_EQ(lu.etat, EtatNavigateur::lu(2, 2));
}

TEST_F(LectureNavigateurs, DesFichiersDeChromeInterditsDonnentAccesRefuse)
{
    ecrire(dansChrome(u"Local State"_s), etatLocal({u"Default"_s, u"Profile 1"_s}));
    ecrire(dansChrome(u"Default/Bookmarks"_s), favorisChrome({favori(u"https://un.fr/"_s, u"Un"_s)}));
    historiqueChrome(dansChrome(u"Default/History"_s), {{u"https://h.fr/"_s, u"H"_s, 1, 0, 1}});
    ecrire(dansChrome(u"Profile 1/Bookmarks"_s), "{ pas du JSON");
    interdire(dansChrome(u"Default/Bookmarks"_s));
    interdire(dansChrome(u"Default/History"_s));
    ouvrirLesDossiers();
    ::chmod(QFile::encodeName(dansChrome(u"Profile 1"_s)).constData(), 0755);

    const int cas = sansPrivileges([&] {
        const PagesNavigateur lu = LecteurNavigateurs::Chrome::lire(chrome, true, true);
        return lu.pages.isEmpty() ? static_cast<int>(lu.etat.cas) : 99;
    });
    EXPECT_EQ(cas, static_cast<int>(Cas::accesRefuse));
}

TEST(ParcoursChrome, LArbreDesFavorisEstBorneEnProfondeur)
{
    // Chaque dossier tient un favori et le dossier suivant ; le favori du niveau n est à la profondeur n + 1.
    QJsonObject noeud = dossierFavoris(u"fond"_s, {});
    for (int niveau = 300; niveau >= 1; --niveau) {
        noeud = dossierFavoris(QString::number(niveau),
                               {favori(u"https://niveau.fr/%1"_s.arg(niveau), QString::number(niveau)), noeud});
    }
    QList<ElementPage> pages;
    LecteurNavigateurs::Chrome::parcourir(noeud, pages);
    ASSERT_EQ(pages.size(), LecteurNavigateurs::profondeurMax - 1);
    EXPECT_EQ(pages.first().titre, u"1"_s);
    EXPECT_EQ(pages.last().titre, QString::number(LecteurNavigateurs::profondeurMax - 1));
}

TEST_F(LectureNavigateurs, SafariLitFavorisSansListeDeLectureEtHistorique)
{
    const QDateTime ancienne(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const QDateTime recente(QDate(2024, 4, 20), QTime(10, 0, 0, 500), Qt::UTC);
    ecrireListe(
        dansSafari(u"Bookmarks.plist"_s),
        listeFavoris(nullptr, {feuille("https://apple.com/", " Apple \n"),
                               listeFavoris("BookmarksBar", {feuille("https://webkit.org/", "WebKit"),
                                                             feuille("javascript:void(0)", "script")}),
                               listeFavoris("com.apple.ReadingList", {feuille("https://plus.tard.fr/", "À lire"),
                                                                      feuille("https://deux.fr/", "Deux")}),
                               feuille("https://sans-titre.fr/", nullptr), plist_new_string("pas un noeud")}));
    historiqueSafari(
        dansSafari(u"History.db"_s),
        {{u"https://deux.fr/"_s, 4, {{tempsSafari(ancienne), u"Ancien"_s}, {tempsSafari(recente), u" Deux "_s}}},
         {u"https://zero.fr/"_s, 1, {{0, std::nullopt}}},
         {u"file:///Users/moi/"_s, 9, {{tempsSafari(recente), u"Local"_s}}}});

    const PagesNavigateur lu = LecteurNavigateurs::Safari::lire(safari, true, true);
    const QList<ElementPage> attendues{
        page(u"https://apple.com/"_s, u"Apple"_s, 0, 0, std::nullopt, true),
        page(u"https://webkit.org/"_s, u"WebKit"_s, 0, 0, std::nullopt, true),
        page(u"https://sans-titre.fr/"_s, QString(), 0, 0, std::nullopt, true),
        page(u"https://deux.fr/"_s, u"Deux"_s, 4, 0, recente, false),
        page(u"https://zero.fr/"_s, QString(), 1, 0, std::nullopt, false),
    };
    EXPECT_THAT(lu.pages, UnorderedElementsAreArray(attendues));
    EXPECT_EQ(lu.etat, EtatNavigateur::lu(5, 1));
}

TEST_F(LectureNavigateurs, SafariLitAussiSesFavorisEnXML)
{
    ecrireListe(dansSafari(u"Bookmarks.plist"_s),
                listeFavoris(nullptr, {listeFavoris("Barre", {feuille("https://webkit.org/", "WebKit")})}), false);
    const PagesNavigateur lu = LecteurNavigateurs::Safari::lire(safari, true, false);
    EXPECT_EQ(lu.pages, QList<ElementPage>{page(u"https://webkit.org/"_s, u"WebKit"_s, 0, 0, std::nullopt, true)});
    EXPECT_EQ(lu.etat, EtatNavigateur::lu(1, 1));
}

TEST_F(LectureNavigateurs, EtatsDeSafari)
{
    const auto favorisValables = [&] {
        ecrireListe(dansSafari(u"Bookmarks.plist"_s), listeFavoris(nullptr, {feuille("https://a.fr/", "A")}));
    };
    const auto lire = [&](bool favoris, bool historique) {
        return LecteurNavigateurs::Safari::lire(safari, favoris, historique).etat;
    };
    // Rien : absent, même quand seuls les favoris sont demandés.
    EXPECT_EQ(lire(true, false), EtatNavigateur::de(Cas::absent));
    EXPECT_EQ(lire(true, true), EtatNavigateur::de(Cas::absent));
    // Un historique abîmé et des favoris lisibles : lu.
    favorisValables();
    ecrire(dansSafari(u"History.db"_s), "pas une base");
    EXPECT_EQ(lire(true, true), EtatNavigateur::lu(1, 1));
    EXPECT_EQ(lire(false, true), EtatNavigateur::de(Cas::illisible));
    // Une liste dont le sommet n'est pas un dictionnaire, ou qui n'en est pas une, et pas d'historique.
    QFile::remove(dansSafari(u"History.db"_s));
    ecrireListe(dansSafari(u"Bookmarks.plist"_s), plist_new_array());
    EXPECT_EQ(lire(true, true), EtatNavigateur::de(Cas::illisible));
    ecrire(dansSafari(u"Bookmarks.plist"_s), "<plist><dict><key>a</key>");
    EXPECT_EQ(lire(true, true), EtatNavigateur::de(Cas::illisible));
    ecrire(dansSafari(u"Bookmarks.plist"_s), "bplist00 tronquée");
    EXPECT_EQ(lire(true, true), EtatNavigateur::de(Cas::illisible));
}

TEST_F(LectureNavigateurs, UnRefusEtUnFichierIllisibleDonnentAccesRefuse)
{
    ecrireListe(dansSafari(u"Bookmarks.plist"_s), listeFavoris(nullptr, {feuille("https://a.fr/", "A")}));
    interdire(dansSafari(u"Bookmarks.plist"_s));
    ecrire(dansSafari(u"History.db"_s), "pas une base");
    ouvrirLesDossiers();
    const int cas =
        sansPrivileges([&] { return static_cast<int>(LecteurNavigateurs::Safari::lire(safari, true, true).etat.cas); });
    EXPECT_EQ(cas, static_cast<int>(Cas::accesRefuse));
}

QByteArray grandBoutiste(quint64 valeur, int taille)
{
    QByteArray octets;
    for (int k = taille - 1; k >= 0; --k)
        octets.append(static_cast<char>((valeur >> (8 * k)) & 0xFF));
    return octets;
}

// Une liste binaire écrite à la main (libplist ne sait pas en écrire une sans la parcourir
// récursivement) : les objets donnés, références sur 4 octets, le premier au sommet.
QByteArray listeBinaire(const QList<QByteArray> &objets)
{
    QByteArray octets("bplist00");
    QByteArray table;
    for (const QByteArray &objet : objets) {
        table.append(grandBoutiste(static_cast<quint64>(octets.size()), 4));
        octets.append(objet);
    }
    const auto debutTable = static_cast<quint64>(octets.size());
    octets.append(table).append(QByteArray(6, '\0')).append('\x04').append('\x04');
    octets.append(grandBoutiste(static_cast<quint64>(objets.size()), 8)).append(grandBoutiste(0, 8));
    return octets.append(grandBoutiste(debutTable, 8));
}

// `profondeur` tableaux emboîtés à partir de l'objet `premier`, chacun citant `citations` fois le
// suivant.
QList<QByteArray> tableauxEmboites(int profondeur, int citations, int premier = 0)
{
    QList<QByteArray> objets;
    for (int i = 0; i + 1 < profondeur; ++i) {
        QByteArray tableau(1, static_cast<char>(0xA0 | citations));
        for (int c = 0; c < citations; ++c)
            tableau.append(grandBoutiste(static_cast<quint64>(premier + i + 1), 4));
        objets.append(tableau);
    }
    objets.append(QByteArray(1, '\xA0'));
    return objets;
}

// Un dictionnaire au sommet, dont « Children » mène aux tableaux emboîtés.
QByteArray dictionnaireSurTableaux(int profondeur, int citations)
{
    QList<QByteArray> objets{QByteArray(1, '\xD1') + grandBoutiste(1, 4) + grandBoutiste(2, 4),
                             QByteArray("\x58") + "Children"};
    objets.append(tableauxEmboites(profondeur, citations, 2));
    return listeBinaire(objets);
}

// Des listes que l'analyseur ne peut pas parcourir sans risque : trop profondes (sa pile déborde
// bien avant la fin), ou dont un tableau cité deux fois à chaque niveau se déplie en milliards de
// nœuds. Elles sont illisibles, vite et sans plantage.
TEST_F(LectureNavigateurs, UneListeTropProfondeOuQuiSeDeplieEstIllisible)
{
    const QString fichier = dansSafari(u"Bookmarks.plist"_s);
    const QByteArray dangereuses[] = {
        listeBinaire(tableauxEmboites(100'000, 1)),
        dictionnaireSurTableaux(20'000, 1),
        dictionnaireSurTableaux(40, 2),
        QByteArray(R"(<?xml version="1.0"?><plist version="1.0">)") + QByteArray("<array>").repeated(20'000) +
            QByteArray("</array>").repeated(20'000) + "</plist>",
    };
    for (const QByteArray &liste : dangereuses) {
        ecrire(fichier, liste);
        const Lecture<QList<ElementPage>> lue = LecteurNavigateurs::Safari::lireFavoris(fichier);
        ASSERT_TRUE(std::holds_alternative<ErreurLecture>(lue));
        EXPECT_EQ(std::get<ErreurLecture>(lue), ErreurLecture::illisible);
    }
    // Une imbrication modeste, même avec un tableau partagé, se lit.
    const QByteArray modestes[] = {
        dictionnaireSurTableaux(300, 1),
        dictionnaireSurTableaux(4, 2),
        QByteArray(R"(<?xml version="1.0"?><plist version="1.0"><dict><key>Children</key>)") +
            QByteArray("<array>").repeated(300) + QByteArray("<array/>") + QByteArray("</array>").repeated(300) +
            "</dict></plist>",
    };
    for (const QByteArray &liste : modestes) {
        ecrire(fichier, liste);
        const Lecture<QList<ElementPage>> lue = LecteurNavigateurs::Safari::lireFavoris(fichier);
        ASSERT_TRUE(std::holds_alternative<QList<ElementPage>>(lue));
        EXPECT_TRUE(std::get<QList<ElementPage>>(lue).isEmpty());
    }
}

TEST(ParcoursSafari, LArbreDesFavorisEstBorneEnProfondeur)
{
    plist_t noeud = listeFavoris("fond", {});
    for (int niveau = 300; niveau >= 1; --niveau) {
        const QByteArray url = u"https://niveau.fr/%1"_s.arg(niveau).toUtf8();
        noeud = listeFavoris("dossier", {feuille(url.constData(), QByteArray::number(niveau).constData()), noeud});
    }
    QList<ElementPage> pages;
    LecteurNavigateurs::Safari::parcourir(noeud, pages);
    plist_free(noeud);
    ASSERT_EQ(pages.size(), LecteurNavigateurs::profondeurMax - 1);
    EXPECT_EQ(pages.last().titre, QString::number(LecteurNavigateurs::profondeurMax - 1));
}

TEST_F(LectureNavigateurs, SansSourceRienNEstLu)
{
    ecrire(dansChrome(u"Default/Bookmarks"_s), favorisChrome({favori(u"https://un.fr/"_s, u"Un"_s)}));
    ecrireListe(dansSafari(u"Bookmarks.plist"_s), listeFavoris(nullptr, {feuille("https://a.fr/", "A")}));

    const LecturePages rien = LecteurNavigateurs::lire({}, chrome, safari, maintenant);
    EXPECT_TRUE(rien.pages.isEmpty());
    EXPECT_EQ(rien.etats, (std::map<Navigateur, EtatNavigateur>{{Navigateur::chrome, EtatNavigateur::de(Cas::coupe)},
                                                                {Navigateur::safari, EtatNavigateur::de(Cas::coupe)}}));

    const LecturePages safariSeul = LecteurNavigateurs::lire({SourcePages::favorisSafari}, chrome, safari, maintenant);
    EXPECT_EQ(adresses(safariSeul.pages), QStringList{u"https://a.fr/"_s});
    EXPECT_EQ(safariSeul.etats.at(Navigateur::chrome), EtatNavigateur::de(Cas::coupe));
    EXPECT_EQ(safariSeul.etats.at(Navigateur::safari), EtatNavigateur::lu(1, 1));
    // L'historique seul : Safari n'a pas de base.
    EXPECT_EQ(LecteurNavigateurs::lire({SourcePages::historiqueSafari}, chrome, safari, maintenant)
                  .etats.at(Navigateur::safari),
              EtatNavigateur::de(Cas::absent));
}

// Les pages des deux navigateurs fusionnées, puis rangées par fréquence mêlée à la récence.
TEST_F(LectureNavigateurs, LesPagesSontFusionneesPuisRangees)
{
    const QDateTime hier = maintenant.addDays(-1), avantHier = maintenant.addDays(-2);
    const QDateTime vieille = maintenant.addDays(-200);
    ecrire(dansChrome(u"Default/Bookmarks"_s),
           favorisChrome({favori(u"https://jean:secret@banque.fr/"_s, u"Banque"_s)}));
    historiqueChrome(dansChrome(u"Default/History"_s),
                     {{u"https://a.fr/"_s, u"A"_s, 10, 0, tempsChrome(hier)},
                      {u"https://b.fr/"_s, u"B"_s, 3, 2, tempsChrome(hier)},
                      {u"https://egal-ancien.fr/"_s, u"Égal ancien"_s, 2, 0, tempsChrome(avantHier)},
                      {u"https://egal-recent.fr/"_s, u"Égal récent"_s, 2, 0, tempsChrome(hier)},
                      {u"https://sans-date.fr/"_s, u"Sans date"_s, 10, 0, 0},
                      {u"https://vieille.fr/"_s, u"Vieille"_s, 10, 0, tempsChrome(vieille)}});
    historiqueSafari(dansSafari(u"History.db"_s), {{u"https://c.fr/"_s, 50, {{tempsSafari(vieille), u"C"_s}}},
                                                   {u"https://www.a.fr"_s, 5, {{tempsSafari(avantHier), u"A"_s}}}});
    ASSERT_TRUE(AdressesSensibles::porteUnSecret(*Adresse::analyser(u"https://jean:secret@banque.fr/"_s)));

    const QSet<SourcePages> toutes(SourcesPages::toutes.begin(), SourcesPages::toutes.end());
    const LecturePages lecture = LecteurNavigateurs::lire(toutes, chrome, safari, maintenant);
    // a.fr : 15 visites ; b.fr : 2 × 2 + 3 ; c.fr : 50 × 0,1 ; les deux « égal » à 2, le plus récent
    // d'abord ; « vieille » et « sans date » à 10 × 0,1, la datée d'abord.
    EXPECT_EQ(adresses(lecture.pages),
              (QStringList{u"https://a.fr/"_s, u"https://b.fr/"_s, u"https://c.fr/"_s, u"https://egal-recent.fr/"_s,
                           u"https://egal-ancien.fr/"_s, u"https://vieille.fr/"_s, u"https://sans-date.fr/"_s}));
    EXPECT_EQ(lecture.pages.first().visites, 15);
    EXPECT_EQ(lecture.pages.first().derniereVisite, hier);
    // Chaque navigateur compte la page qu'ils partagent.
    EXPECT_EQ(lecture.etats.at(Navigateur::chrome), EtatNavigateur::lu(6, 1));
    EXPECT_EQ(lecture.etats.at(Navigateur::safari), EtatNavigateur::lu(2, 1));
}

TEST_F(LectureNavigateurs, AuPlusDixMillePagesLesPlusFrequentees)
{
    QJsonArray favoris;
    for (int i = 0; i < 5; ++i)
        favoris.append(favori(u"https://sans-date-%1.fr/"_s.arg(i), u"Sans date"_s));
    for (int i = 0; i < 10'000; ++i) {
        favoris.append(favori(u"https://page-%1.fr/"_s.arg(i), u"Page"_s,
                              QString::number(tempsChrome(maintenant.addSecs(-10 * (i + 1))))));
    }
    ecrire(dansChrome(u"Default/Bookmarks"_s), favorisChrome(favoris));

    const LecturePages lecture = LecteurNavigateurs::lire({SourcePages::favorisChrome}, chrome, safari, maintenant);
    ASSERT_EQ(lecture.pages.size(), LecteurNavigateurs::pagesMax);
    // À fréquence égale, la plus récente d'abord ; les pages sans date ne sont plus là.
    EXPECT_EQ(lecture.pages.first().url.texte(), u"https://page-0.fr/"_s);
    EXPECT_EQ(lecture.pages.last().url.texte(), u"https://page-9999.fr/"_s);
    EXPECT_EQ(lecture.etats.at(Navigateur::chrome), EtatNavigateur::lu(10'005, 1));
}

} // namespace
