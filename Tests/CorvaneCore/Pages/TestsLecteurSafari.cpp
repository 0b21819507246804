/*
 * Feeds hand-made Safari files to the reader and checks which pages come back and which state sums
 * up the attempt. Most tests write Bookmarks.plist, History.db or both in the fixture's Safari
 * folder, then call lire, which combines the two sources, or lireFavoris, which reads the
 * bookmarks alone. The helpers in the middle assemble binary property lists byte by byte, so that
 * very deep or self-sharing structures can be given to the reader. The last test skips files and
 * walks a tree held in memory with parcourir.
 */
#include "CorvaneCore/Pages/LecteurSafari.h"

#include "CorvaneCore/Pages/NavigateursEssai.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace essais;
using testing::UnorderedElementsAreArray;

namespace {

// Both sources are read together. Five pages must survive: three bookmarks and two history rows,
// which is also the first number of the expected state. The javascript bookmark, the reading list
// folder and the file URL in the history must all be left out.
TEST_F(LectureNavigateurs, SafariLitFavorisSansListeDeLectureEtHistorique)
{
    const QDateTime ancienne(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);
    // The 500 ms matter: this date is written with tempsSafari and compared with the one read
    // back, so a conversion that drops fractions of a second would fail here.
    const QDateTime recente(QDate(2024, 4, 20), QTime(10, 0, 0, 500), Qt::UTC);
    // The leaf without a title must come back with an empty title, and the bare string node must
    // be skipped without stopping the rest. " Apple \n" checks that titles are trimmed.
    ecrireListe(
        dansSafari(u"Bookmarks.plist"_s),
        listeFavoris(nullptr, {feuille("https://apple.com/", " Apple \n"),
                               listeFavoris("BookmarksBar", {feuille("https://webkit.org/", "WebKit"),
                                                             feuille("javascript:void(0)", "script")}),
                               listeFavoris("com.apple.ReadingList", {feuille("https://plus.tard.fr/", "À lire"),
                                                                      feuille("https://deux.fr/", "Deux")}),
                               feuille("https://sans-titre.fr/", nullptr), plist_new_string("pas un noeud")}));
    // deux.fr is also in the reading list, yet it is expected once, as a non-favourite, so it can
    // come from the history alone. Its count of 4 is the stored value, not the two visits listed,
    // and its title and date come from the latest visit. A visit time of 0 for zero.fr must give
    // no date at all.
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
    // The comparison ignores order, so this test does not fix how bookmarks and history are
    // interleaved.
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

// The steps share one folder and build on each other: each expectation depends on the files left
// by the step before, so they cannot be reordered or removed freely.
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
    // One readable source is enough: the damaged history is hidden by the valid bookmarks, and the
    // state stays lu(1, 1). When the history is requested alone, nothing readable is left and the
    // same file gives illisible.
    ecrire(dansSafari(u"History.db"_s), "pas une base");
    EXPECT_EQ(lire(true, true), EtatNavigateur::lu(1, 1));
    EXPECT_EQ(lire(false, true), EtatNavigateur::de(Cas::illisible));
    // Une liste dont le sommet n'est pas un dictionnaire, ou qui n'en est pas une, et pas d'historique.
    QFile::remove(dansSafari(u"History.db"_s));
    // The history was removed first, so the result now rests on the bookmarks. An empty array is a
    // valid property list, which separates a wrong root type from a file that cannot be parsed.
    ecrireListe(dansSafari(u"Bookmarks.plist"_s), plist_new_array());
    EXPECT_EQ(lire(true, true), EtatNavigateur::de(Cas::illisible));
    // XML cut off before its closing tags.
    ecrire(dansSafari(u"Bookmarks.plist"_s), "<plist><dict><key>a</key>");
    EXPECT_EQ(lire(true, true), EtatNavigateur::de(Cas::illisible));
    // The right binary signature followed by a body that is not a property list.
    ecrire(dansSafari(u"Bookmarks.plist"_s), "bplist00 tronquée");
    EXPECT_EQ(lire(true, true), EtatNavigateur::de(Cas::illisible));
}

// The bookmarks are forbidden and the history is damaged at the same time. The refusal must win,
// so that access denied is not reported as a mere unreadable file.
TEST_F(LectureNavigateurs, UnRefusEtUnFichierIllisibleDonnentAccesRefuse)
{
    ecrireListe(dansSafari(u"Bookmarks.plist"_s), listeFavoris(nullptr, {feuille("https://a.fr/", "A")}));
    interdire(dansSafari(u"Bookmarks.plist"_s));
    ecrire(dansSafari(u"History.db"_s), "pas une base");
    ouvrirLesDossiers();
    // A privileged user ignores file permission bits, so the read has to run inside sansPrivileges
    // for the ban to take effect. The case is carried out as an int and compared as one.
    const int cas =
        sansPrivileges([&] { return static_cast<int>(LecteurNavigateurs::Safari::lire(safari, true, true).etat.cas); });
    EXPECT_EQ(cas, static_cast<int>(Cas::accesRefuse));
}

// Writes the lowest `taille` bytes of a value, most significant first: 258 on 4 bytes gives 00 00
// 01 02. Higher bytes are dropped silently, so the value must fit the chosen size.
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
    // Offsets in the table count from the start of the file, so the 8-byte signature must be in
    // place before the first object, whose offset is then 8.
    QByteArray octets("bplist00");
    QByteArray table;
    for (const QByteArray &objet : objets) {
        // The offset is taken before the object is appended. With two objects of 5 bytes, the
        // table holds 8 and 13.
        table.append(grandBoutiste(static_cast<quint64>(octets.size()), 4));
        octets.append(objet);
    }
    const auto debutTable = static_cast<quint64>(octets.size());
    // The trailer takes exactly 32 bytes: 6 of padding, the sizes of an offset and of a reference
    // (4 each), then the object count, the index of the top object (0) and the position of the
    // table, on 8 bytes each.
    octets.append(table).append(QByteArray(6, '\0')).append('\x04').append('\x04');
    octets.append(grandBoutiste(static_cast<quint64>(objets.size()), 8)).append(grandBoutiste(0, 8));
    return octets.append(grandBoutiste(debutTable, 8));
}

// `profondeur` tableaux emboîtés à partir de l'objet `premier`, chacun citant `citations` fois le
// suivant.
QList<QByteArray> tableauxEmboites(int profondeur, int citations, int premier = 0)
{
    QList<QByteArray> objets;
    // Creates `profondeur` - 1 linking arrays; the empty array added afterwards ends the chain.
    // With a depth of 40 and 2 citations, 40 small objects unfold into 2^39 copies of the last
    // one.
    for (int i = 0; i + 1 < profondeur; ++i) {
        // The high half of the marker means array and the low half holds its length, so
        // `citations` must stay below 15, the value that announces a separate length.
        QByteArray tableau(1, static_cast<char>(0xA0 | citations));
        // References are indexes in the complete list, hence `premier`: when the arrays start at
        // index 2, the first one cites object 3. The caller must place the result at that index.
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
    // 0xD1 is a dictionary with one entry, whose key is object 1 and value object 2. 0x58
    // announces an 8-character ASCII string. The literal is split because the C of "Children" is a
    // hexadecimal digit and would be absorbed by the escape.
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
    // The first list has an array at the top and could not hold bookmarks anyway; the point is to
    // reach illisible without exhausting the stack. The others put the nesting under a dictionary,
    // share arrays, or use XML.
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
        // This stops the test on the wrong alternative, where std::get would throw.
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
    // These lists hold arrays but no bookmark, so success shows as an empty page list rather than
    // as an error.
    for (const QByteArray &liste : modestes) {
        ecrire(fichier, liste);
        const Lecture<QList<ElementPage>> lue = LecteurNavigateurs::Safari::lireFavoris(fichier);
        ASSERT_TRUE(std::holds_alternative<QList<ElementPage>>(lue));
        EXPECT_TRUE(std::get<QList<ElementPage>>(lue).isEmpty());
    }
}

TEST(ParcoursSafari, LArbreDesFavorisEstBorneEnProfondeur)
{
    // Built from the inside out: the loop ends with level 1, which becomes the outermost folder.
    // Each folder lists its own leaf before its subfolder, so the page titles follow the depth.
    plist_t noeud = listeFavoris("fond", {});
    for (int niveau = 300; niveau >= 1; --niveau) {
        const QByteArray url = u"https://niveau.fr/%1"_s.arg(niveau).toUtf8();
        noeud = listeFavoris("dossier", {feuille(url.constData(), QByteArray::number(niveau).constData()), noeud});
    }
    QList<ElementPage> pages;
    LecteurNavigateurs::Safari::parcourir(noeud, pages);
    // Freeing the outermost node frees the whole tree. The pages are examined afterwards, so they
    // must not depend on its nodes.
    plist_free(noeud);
    // The tree has 300 numbered levels. If profondeurMax rose to 301 or more, the walk could reach
    // the bottom by itself and this tree would no longer test the limit.
    ASSERT_EQ(pages.size(), LecteurNavigateurs::profondeurMax - 1);
    EXPECT_EQ(pages.last().titre, QString::number(LecteurNavigateurs::profondeurMax - 1));
}

} // namespace
