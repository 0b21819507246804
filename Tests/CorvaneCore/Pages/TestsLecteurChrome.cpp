#include "CorvaneCore/Pages/LecteurChrome.h"

#include "CorvaneCore/Pages/NavigateursEssai.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace essais;
using LecteurNavigateurs::Chrome::profils;
using testing::ElementsAre;
using testing::UnorderedElementsAreArray;

namespace {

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

// Un historique au titre d'un mégaoctet : le titre est coupé à sa lecture, et une adresse démesurée, qui coupée
// mènerait ailleurs, n'est pas proposée.
TEST_F(LectureNavigateurs, UnHistoriqueDemesureEstBorneALaLecture)
{
    const QString longue = u"https://long.fr/?q="_s + QString(LecteurNavigateurs::longueurMaxAdresse, u'x');
    const QString limite = longue.left(LecteurNavigateurs::longueurMaxAdresse);
    historiqueChrome(dansChrome(u"Default/History"_s), {{u"https://titre.fr/"_s, QString(1024 * 1024, u'T'), 1, 0, 0},
                                                        {longue, u"Trop longue"_s, 1, 0, 0},
                                                        {limite, u"À la limite"_s, 1, 0, 0}});
    const PagesNavigateur lu = LecteurNavigateurs::Chrome::lire(chrome, false, true);
    EXPECT_THAT(lu.pages,
                UnorderedElementsAreArray({page(u"https://titre.fr/"_s, QString(ElementPage::longueurMaxTitre, u'T'), 1,
                                                0, std::nullopt, false),
                                           page(limite, u"À la limite"_s, 1, 0, std::nullopt, false)}));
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

// Un historique au-delà de la borne (un fichier creux) est laissé de côté sans être copié : les favoris de son
// profil et l'historique des autres se lisent.
TEST_F(LectureNavigateurs, UnHistoriqueTropGrosEstLaisseDeCoteEtLesAutresSeLisent)
{
    ecrire(dansChrome(u"Local State"_s), etatLocal({u"Default"_s, u"Profile 1"_s}));
    ecrire(dansChrome(u"Default/Bookmarks"_s), favorisChrome({favori(u"https://favori.fr/"_s, u"Favori"_s)}));
    historiqueChrome(dansChrome(u"Default/History"_s),
                     {{u"https://gros.fr/"_s, u"Gros"_s, 1, 0, tempsChrome(maintenant)}});
    ASSERT_TRUE(QFile::resize(dansChrome(u"Default/History"_s), BaseCopiee::tailleMax + 1));
    ASSERT_TRUE(QDir().mkpath(dansChrome(u"Profile 1"_s)));
    historiqueChrome(dansChrome(u"Profile 1/History"_s),
                     {{u"https://petit.fr/"_s, u"Petit"_s, 1, 0, tempsChrome(maintenant)}});

    LecteurNavigateurs::MemoireHistoriques memoire;
    for (auto *avec : {&memoire, &memoire, static_cast<LecteurNavigateurs::MemoireHistoriques *>(nullptr)}) {
        const PagesNavigateur lu = LecteurNavigateurs::Chrome::lire(chrome, true, true, avec);
        EXPECT_THAT(adresses(lu.pages), testing::UnorderedElementsAre(u"https://favori.fr/"_s, u"https://petit.fr/"_s));
        EXPECT_EQ(lu.etat, EtatNavigateur::lu(2, 2));
    }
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

} // namespace
