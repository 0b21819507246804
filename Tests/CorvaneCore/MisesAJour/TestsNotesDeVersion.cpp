/*
 * Checks NotesDeVersion from both ends: the addresses where release notes are looked for, and the
 * short points drawn from the HTML found there. The addresses come from the folder of the feed,
 * the version and an ordered list of languages, and an unsuitable version or address gives an
 * empty list. The points are plain text, with tags removed and entities decoded once, and the last
 * tests feed it hostile or huge pages.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/MisesAJour/NotesDeVersion.h"

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// Dereferences the result directly, so the text passed must be one that Adresse::analyser accepts.
Adresse adresse(QStringView texte)
{
    return *Adresse::analyser(texte);
}

QStringList textes(const QList<Adresse> &adresses)
{
    QStringList resultat;
    for (const Adresse &a : adresses)
        resultat.append(a.texte());
    return resultat;
}

} // namespace

// The requested language comes first, then English, then French, without repeats: de gives three
// languages, while en and fr give only two.
TEST(NotesDeVersion, LanguesEssayees)
{
    using L = LangueInterface;
    EXPECT_EQ(NotesDeVersion::languesEssayees(L::de), (QList<L>{L::de, L::en, L::fr}));
    EXPECT_EQ(NotesDeVersion::languesEssayees(L::en), (QList<L>{L::en, L::fr}));
    EXPECT_EQ(NotesDeVersion::languesEssayees(L::fr), (QList<L>{L::fr, L::en}));
    EXPECT_EQ(NotesDeVersion::languesEssayees(L::ptBR), (QList<L>{L::ptBR, L::en, L::fr}));
}

TEST(NotesDeVersion, AdressesDansLeDossierDuFlux)
{
    // The last segment, the query and the fragment must all go, leaving /pimlet/ as the folder.
    const Adresse flux = adresse(u"https://maj.exemple.fr/pimlet/flux.xml?canal=stable#haut");
    EXPECT_EQ(textes(NotesDeVersion::adresses(u"1.4.2", LangueInterface::fr, flux)),
              (QStringList{u"https://maj.exemple.fr/pimlet/Pimlet-1.4.2.fr.html"_s,
                           u"https://maj.exemple.fr/pimlet/Pimlet-1.4.2.en.html"_s}));
    EXPECT_EQ(textes(NotesDeVersion::adresses(u"1.4.2", LangueInterface::en, flux)),
              (QStringList{u"https://maj.exemple.fr/pimlet/Pimlet-1.4.2.en.html"_s,
                           u"https://maj.exemple.fr/pimlet/Pimlet-1.4.2.fr.html"_s}));
    // A path ending in a slash is already a folder, so nothing is cut from it; 1/../2/ is first
    // resolved to 2/.
    EXPECT_EQ(textes(NotesDeVersion::adresses(u"2.0-rc1", LangueInterface::ptBR,
                                              adresse(u"http://127.0.0.1:8080/notes/1/../2/"))),
              (QStringList{u"http://127.0.0.1:8080/notes/2/Pimlet-2.0-rc1.pt-BR.html"_s,
                           u"http://127.0.0.1:8080/notes/2/Pimlet-2.0-rc1.en.html"_s,
                           u"http://127.0.0.1:8080/notes/2/Pimlet-2.0-rc1.fr.html"_s}));
    // Sans chemin : à la racine.
    EXPECT_EQ(textes(NotesDeVersion::adresses(u"3", LangueInterface::fr, adresse(u"https://exemple.fr"))).first(),
              u"https://exemple.fr/Pimlet-3.fr.html"_s);
}

TEST(NotesDeVersion, RienDAutreQueDesVersionsSuresEtDuWeb)
{
    const Adresse flux = adresse(u"https://maj.exemple.fr/flux.xml");
    // Each of these would alter the address or the file name: a separator, a space, a leading dot
    // or dash, an empty text, a query or fragment mark, a non-ASCII letter, a percent escape, a
    // line break.
    for (const QString &version :
         {u"1/2"_s, u"1 2"_s, u".1"_s, u"-1"_s, u""_s, u"1.2?x"_s, u"1.2#"_s, u"é"_s, u"1.%2e"_s, u"1\n"_s})
        EXPECT_TRUE(NotesDeVersion::adresses(version, LangueInterface::fr, flux).isEmpty()) << version.toStdString();
    // These addresses do parse, so it is adresses that turns them away: three for their scheme,
    // the last for its missing host.
    for (const QString &aCote :
         {u"file:///tmp/flux.xml"_s, u"ftp://exemple.fr/flux.xml"_s, u"javascript:alert(1)"_s, u"https:///flux"_s})
        EXPECT_TRUE(NotesDeVersion::adresses(u"1.4", LangueInterface::fr, adresse(aCote)).isEmpty())
            << aCote.toStdString();
    // The scheme is recognised whatever its case.
    EXPECT_TRUE(NotesDeVersion::estAdresseWeb(adresse(u"HTTPS://exemple.fr/a")));
    EXPECT_FALSE(NotesDeVersion::estAdresseWeb(adresse(u"file:///a")));
}

TEST(NotesDeVersion, ElementsDeListeAvantParagraphes)
{
    // List items win as soon as there are any: Intro and Fin, which are paragraphs, do not appear.
    // Tags are matched in any case, even with a space before the closing bracket.
    EXPECT_EQ(NotesDeVersion::points(u"<h1>1.4</h1><p>Intro</p><ul><li>Un</li><li>Deux</li>\n<LI>Trois</Li ></ul>"
                                     u"<p>Fin</p>"),
              (QStringList{u"Un"_s, u"Deux"_s, u"Trois"_s}));
    EXPECT_EQ(NotesDeVersion::points(u"<p>Premier</p><P class=\"x\">Second\nparagraphe</P><pre>code</pre>"),
              (QStringList{u"Premier"_s, u"Second paragraphe"_s}));
    // Un élément « link » n'est pas un élément de liste, « pre » pas un paragraphe.
    EXPECT_EQ(NotesDeVersion::points(u"<link rel=\"a\">x</link><p>Para</p>"), QStringList{u"Para"_s});
    EXPECT_TRUE(NotesDeVersion::points(u"<pre>code</pre><div>rien</div>").isEmpty());
    // Des éléments de liste tous vides : pas de repli sur les paragraphes.
    EXPECT_TRUE(NotesDeVersion::points(u"<li> <b> </b> </li><p>Para</p>").isEmpty());
    // Le contenu le plus court : jusqu'à la première fermante.
    EXPECT_EQ(NotesDeVersion::points(u"<li>a<li>b</li>c</li>"), QStringList{u"ab"_s});

    // Twenty items for a limit of twelve: the first ones are kept, in page order, and the rest
    // dropped.
    QString vingt;
    for (int i = 1; i <= 20; ++i)
        vingt += u"<li>Point %1</li>"_s.arg(i);
    const QStringList douze = NotesDeVersion::points(vingt);
    ASSERT_EQ(douze.size(), 12);
    EXPECT_EQ(douze.first(), u"Point 1"_s);
    EXPECT_EQ(douze.last(), u"Point 12"_s);
}

TEST(NotesDeVersion, TexteSeul)
{
    // The no-break space counts as ordinary white space, and runs of white space shrink to a
    // single space. &amp;lt; gives &lt; and stops there.
    EXPECT_EQ(NotesDeVersion::points(u"<li class=\"nouveau\">  Le <b>mot</b>&nbsp;gras, &amp;lt; et &gt;\n </li>"),
              QStringList{u"Le mot gras, &lt; et >"_s});
    // A numeric reference is decoded only if it names a valid character: &#00000065; gives A,
    // while zero, the surrogate D800 and anything above 10FFFF stay as written, as do an
    // upper-case X and a missing semicolon.
    const std::pair<QString, QString> cas[] = {
        {u"<li>&#233;t&#xE9;</li>"_s, u"été"_s},
        {u"<li>&#xD800; &#X41; &#x41</li>"_s, u"&#xD800; &#X41; &#x41"_s},
        {u"<li>&#0; &#x0; &#00000065;</li>"_s, u"&#0; &#x0; A"_s},
        {u"<li>&#4294967296; &#x110000; &#x10FFFF;</li>"_s, u"&#4294967296; &#x110000; \U0010FFFF"_s},
        {u"<li>&quot;&#39;&apos;&rsquo;&laquo;&raquo;&hellip;&mdash;&ndash;</li>"_s,
         u"\"''\u2019\u00AB\u00BB\u2026\u2014\u2013"_s},
        // Une entité décodée ne redevient pas une balise ; « &amp; » n'est décodé qu'une fois.
        {u"<li>&lt;b&gt;gras&lt;/b&gt; &amp;amp; &#38;lt;</li>"_s, u"<b>gras</b> &amp; &lt;"_s},
        {u"<li>a <> b < c</li>"_s, u"a <> b < c"_s},
        {u"<li>x\u0000y</li>"_s, u"x y"_s},
        {u"<li>\u00A0un\u2003deux\r\n</li>"_s, u"un deux"_s},
        // Échappements et retournements, écrits tels quels ou par entités, ne parviennent à aucun point.
        {u"<li>\x1b[2J\x1b]0;t\x07Nouveau\u202E menu\u0085</li>"_s, u"Nouveau menu"_s},
        {u"<li>&#27;[31mrouge&#x1b;[0m &#8238;EVIL&#x2069;</li>"_s, u"rouge EVIL"_s},
    };
    for (const auto &[html, attendu] : cas)
        EXPECT_EQ(NotesDeVersion::points(html), QStringList{attendu}) << html.toStdString();
    EXPECT_TRUE(NotesDeVersion::points(u"<li><img src=\"x\"> </li>").isEmpty());
}

// The null is tried as a decimal reference, as a hexadecimal one, and as a raw character in the
// page.
TEST(NotesDeVersion, AucunNulNeParvientAUnPoint)
{
    for (const QString &html : {u"<li>&#0;</li>"_s, u"<li>\u0000</li><li>a&#x0;b</li>"_s, u"<p>&#000;</p>"_s}) {
        for (const QString &point : NotesDeVersion::points(html))
            EXPECT_FALSE(point.contains(QChar(u'\0'))) << point.toStdString();
    }
}

// Des pages qui font repartir en arrière une expression régulière à chaque ouvrante ; leur temps est mesuré dans
// les mesures de performance, ici leur résultat.
TEST(NotesDeVersion, PagesPieges)
{
    // An opening tag that is never closed yields no point, however often it is repeated. Inside a
    // closed item, a run of <a or &# that never completes a tag or an entity is kept as text.
    const std::pair<QString, QStringList> cas[] = {
        {u"<li"_s.repeated(100'000), {}},
        {u"<li>"_s.repeated(100'000), {}},
        {u"<li x"_s.repeated(100'000) + u">"_s, {}},
        {u"<p>"_s.repeated(50'000) + u"</p"_s.repeated(50'000), {}},
        {u"<li>"_s + u"</li "_s.repeated(100'000), {}},
        {u"<"_s.repeated(100'000) + u"<li>"_s + u"&#"_s.repeated(50'000) + u"</li>"_s, {u"&#"_s.repeated(50'000)}},
        {u"<li>"_s + u"<a"_s.repeated(100'000) + u"</li>"_s, {u"<a"_s.repeated(100'000)}},
    };
    // Only the first twelve characters identify the page in a failure message, since the pages run
    // to hundreds of thousands.
    for (const auto &[page, attendus] : cas)
        EXPECT_EQ(NotesDeVersion::points(page), attendus) << page.left(12).toStdString();
}
