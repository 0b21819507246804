/*
 * Checks how web addresses become merge keys, sites and display text, how typed text is recognised
 * as an address, and how pages are cleaned and merged. PagesWeb supplies the rules on addresses
 * and hosts; ElementPage relies on the same notions to name a page, count distinct ones and join
 * duplicates. Tables of cases drive the address tests, while the page tests build their input
 * through the small helpers adresse, date and page. The merge tests depend on the order of their
 * lists, since the first page met decides several results.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Pages/ElementPage.h"
#include "CorvaneCore/Pages/PagesWeb.h"

#include <QSet>

#include <limits>

using namespace corvane;
using namespace Qt::StringLiterals;

// GoogleTest finds this overload through the namespace of QString, the global one, so it must stay
// outside the anonymous namespace. It makes failures show text instead of a generic dump.
static void PrintTo(const QString &texte, std::ostream *flux)
{
    *flux << '"' << texte.toStdString() << '"';
}

namespace {

Adresse adresse(const QString &texte)
{
    const std::optional<Adresse> resultat = Adresse::analyser(texte);
    if (!resultat)
        throw std::invalid_argument(texte.toStdString());
    return *resultat;
}

QDateTime date(qint64 secondes)
{
    return QDateTime::fromSecsSinceEpoch(secondes, Qt::UTC);
}

// The defaults describe a page with no title, no visits, no date and no bookmark, so each test
// spells out just the fields it is about.
ElementPage page(const QString &url, const QString &titre = {}, qint64 visites = 0, qint64 saisies = 0,
                 std::optional<QDateTime> derniere = {}, bool favori = false)
{
    return ElementPage(adresse(url), titre, visites, saisies, derniere, favori);
}

// One row: the address to parse, then the three texts expected from it.
struct CasForme
{
    QString adresse;
    QString cle;
    QString site;
    QString affichee;
};

// Declared in the same namespace as its type so that GoogleTest finds it. The input address is
// enough to identify a failing row.
void PrintTo(const CasForme &cas, std::ostream *flux)
{
    *flux << cas.adresse.toStdString();
}

// An absent address means that the typed text must be refused.
struct CasTape
{
    QString saisie;
    std::optional<QString> adresse;
};

void PrintTo(const CasTape &cas, std::ostream *flux)
{
    *flux << cas.saisie.toStdString();
}

} // namespace

class Formes : public testing::TestWithParam<CasForme>
{};

// The three results are taken from a single parsed address, which shows that the key, the site and
// the display text follow different rules.
TEST_P(Formes, CleSiteEtAdresseAffichee)
{
    const Adresse url = adresse(GetParam().adresse);
    EXPECT_EQ(PagesWeb::cle(url), GetParam().cle);
    EXPECT_EQ(PagesWeb::site(url), GetParam().site);
    EXPECT_EQ(PagesWeb::adresseAffichee(url), GetParam().affichee);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Formes,
    testing::Values(
        // Schéma, « www. », casse de l'hôte et barres finales ne changent pas la page.
        CasForme{u"https://www.Exemple.com/a/"_s, u"exemple.com/a"_s, u"exemple.com"_s, u"exemple.com/a/"_s},
        CasForme{u"http://exemple.com/a"_s, u"exemple.com/a"_s, u"exemple.com"_s, u"exemple.com/a"_s},
        CasForme{u"https://EXEMPLE.com/a///"_s, u"exemple.com/a"_s, u"exemple.com"_s, u"exemple.com/a///"_s},
        CasForme{u"https://exemple.com"_s, u"exemple.com"_s, u"exemple.com"_s, u"exemple.com"_s},
        CasForme{u"https://WWW.exemple.com/"_s, u"exemple.com"_s, u"exemple.com"_s, u"exemple.com"_s},
        CasForme{u"https://www.www.exemple.com/"_s, u"www.exemple.com"_s, u"www.exemple.com"_s, u"www.exemple.com"_s},
        // Le port, la requête non vide, la casse du chemin et l'ordre des paramètres comptent.
        CasForme{u"https://exemple.com:8080/a"_s, u"exemple.com:8080/a"_s, u"exemple.com"_s, u"exemple.com:8080/a"_s},
        CasForme{u"https://exemple.com/a?b=1&a=2"_s, u"exemple.com/a?b=1&a=2"_s, u"exemple.com"_s, u"exemple.com/a"_s},
        CasForme{u"https://exemple.com/a?a=2&b=1"_s, u"exemple.com/a?a=2&b=1"_s, u"exemple.com"_s, u"exemple.com/a"_s},
        CasForme{u"https://exemple.com/A"_s, u"exemple.com/A"_s, u"exemple.com"_s, u"exemple.com/A"_s},
        CasForme{u"https://exemple.com/a?"_s, u"exemple.com/a"_s, u"exemple.com"_s, u"exemple.com/a"_s},
        // Ni le fragment ni les identifiants.
        CasForme{u"https://u:p@exemple.com/a#haut"_s, u"exemple.com/a"_s, u"exemple.com"_s, u"exemple.com/a"_s},
        // Le chemin reste encodé dans la clé, décodé à l'affichage.
        CasForme{u"https://exemple.com/a%20b/c%C3%A9"_s, u"exemple.com/a%20b/c%C3%A9"_s, u"exemple.com"_s,
                 u"exemple.com/a b/cé"_s},
        CasForme{u"https://%C3%89T%C3%89.fr/"_s, u"été.fr"_s, u"été.fr"_s, u"été.fr"_s},
        // Sans hôte : ni clé ni site.
        CasForme{u"file:///Users/moi/notes.txt"_s, u""_s, u""_s, u"/Users/moi/notes.txt"_s},
        CasForme{u"https:///x"_s, u""_s, u""_s, u"/x"_s}));

// Works on raw text, not on a parsed address, so that titles can go through it too. Unlike the
// key, it keeps the final slash.
TEST(PagesWeb, SansParametres)
{
    EXPECT_EQ(PagesWeb::sansParametres(u"https://www.exemple.com/a/?q=1#f"_s), u"exemple.com/a/"_s);
    // The cut falls at whichever of "?" and "#" comes first.
    EXPECT_EQ(PagesWeb::sansParametres(u"WWW.x.fr#a?b"_s), u"x.fr"_s);
    EXPECT_EQ(PagesWeb::sansParametres(u"ftp://a/b"_s), u"a/b"_s);
    // The "://" stands after the "?", so it does not mark a scheme. Removing the scheme before
    // cutting the query would give "c" instead of "a".
    EXPECT_EQ(PagesWeb::sansParametres(u"a?b://c"_s), u"a"_s);
    EXPECT_EQ(PagesWeb::sansParametres(u"Titre simple"_s), u"Titre simple"_s);
}

TEST(PagesWeb, EstOuvrable)
{
    EXPECT_TRUE(PagesWeb::estOuvrable(adresse(u"https://exemple.com"_s)));
    EXPECT_TRUE(PagesWeb::estOuvrable(adresse(u"HTTP://exemple.com/x"_s)));
    EXPECT_FALSE(PagesWeb::estOuvrable(adresse(u"ftp://exemple.com"_s)));
    EXPECT_FALSE(PagesWeb::estOuvrable(adresse(u"https:///x"_s)));
    EXPECT_FALSE(PagesWeb::estOuvrable(adresse(u"https://:80/"_s)));
    EXPECT_FALSE(PagesWeb::estOuvrable(adresse(u"exemple.com"_s)));
    EXPECT_EQ(PagesWeb::schemas(), (QSet<QString>{u"http"_s, u"https"_s}));
}

TEST(PagesWeb, HotesValides)
{
    // A label may have 63 characters and no more; both sides of the limit are used below.
    const QString libelle63(63, u'a');
    const QString libelle64(64, u'a');
    // Trois libellés de 63, puis un dernier de lettres : 253 caractères, puis 254.
    const QString long253 = QStringList(3, libelle63).join(u'.') + u'.' + QString(61, u'b');
    // Three labels and their two dots take 191 characters; one more dot and 61 letters give 253,
    // so 62 letters give 254. The asserts below keep this arithmetic honest if the labels change.
    const QString long254 = QStringList(3, libelle63).join(u'.') + u'.' + QString(62, u'b');
    ASSERT_EQ(long253.size(), 253);
    ASSERT_EQ(long254.size(), 254);

    // Accepts dotted names whose last label has at least two letters, in any of the alphabets
    // tried, and complete IPv4 addresses. The Punycode form passes like the accented one.
    for (const QString &hote : {u"exemple.com"_s, u"a.b.co"_s, u"192.168.0.1"_s, u"0.0.0.0"_s, u"été.fr"_s,
                                u"xn--caf-dma.fr"_s, u"a-b.c-d.org"_s, u"école.рф"_s, libelle63 + u".com"_s, long253})
        EXPECT_TRUE(PagesWeb::estHoteValide(hote, false)) << hote.toStdString();
    // Each entry breaks one rule: no dot, a digit or a single letter in the last label, a hyphen
    // at the edge of a label, an empty label, an underscore, an excessive length. "3.14" and
    // "1.2.3" are refused so that typed numbers are not taken for hosts, and 256 exceeds an IPv4
    // byte.
    for (const QString &hote : {u"localhost"_s, u"exemple"_s, u"3.14"_s, u"1.5"_s, u"256.1.1.1"_s, u"1.2.3"_s,
                                u"exemple.c0m"_s, u"exemple.c"_s, u"-a.com"_s, u"a-.com"_s, u"a..com"_s, u".a.com"_s,
                                u"a.com."_s, u"a_b.com"_s, libelle64 + u".com"_s, long254, u""_s})
        EXPECT_FALSE(PagesWeb::estHoteValide(hote, false)) << hote.toStdString();
    // The flag admits "localhost" by name; it does not open the door to other names without a dot.
    EXPECT_TRUE(PagesWeb::estHoteValide(u"localhost"_s, true));
    EXPECT_FALSE(PagesWeb::estHoteValide(u"exemple"_s, true));
}

class AdresseTapee : public testing::TestWithParam<CasTape>
{};

// Presence is compared first, and the test stops on a mismatch. Past that point, a result
// guarantees an expected address, so both can be dereferenced.
TEST_P(AdresseTapee, ReconnaitUneAdresseTapee)
{
    const std::optional<Adresse> resultat = PagesWeb::adresseTapee(GetParam().saisie);
    ASSERT_EQ(resultat.has_value(), GetParam().adresse.has_value());
    if (resultat) {
        EXPECT_EQ(resultat->texte(), *GetParam().adresse);
    }
}

// Without "://", https is put in front and the host is checked. Blanks around the text are
// removed, but a blank inside it, even a no-break space, means it is not an address. "localhost"
// needs a port or an explicit scheme, because alone it could be an ordinary word; "localhost:" has
// no port and is refused. What follows the colon must be digits, which rules out "note:pain". An
// accented host comes back in Punycode.
INSTANTIATE_TEST_SUITE_P(
    Cas, AdresseTapee,
    testing::Values(CasTape{u"exemple.com/chemin"_s, u"https://exemple.com/chemin"_s},
                    CasTape{u"  exemple.com \n"_s, u"https://exemple.com"_s},
                    CasTape{u"www.exemple.com"_s, u"https://www.exemple.com"_s},
                    CasTape{u"localhost:3000"_s, u"https://localhost:3000"_s},
                    CasTape{u"localhost:3000/api"_s, u"https://localhost:3000/api"_s},
                    CasTape{u"exemple.com:8080"_s, u"https://exemple.com:8080"_s},
                    CasTape{u"192.168.0.1"_s, u"https://192.168.0.1"_s},
                    CasTape{u"x.com?q=1"_s, u"https://x.com?q=1"_s}, CasTape{u"café.fr"_s, u"https://xn--caf-dma.fr"_s},
                    // Avec « :// », l'adresse est rendue telle quelle, schéma en capitales compris.
                    CasTape{u"HTTPS://Exemple.com/A"_s, u"HTTPS://Exemple.com/A"_s},
                    CasTape{u"http://localhost"_s, u"http://localhost"_s}, CasTape{u"localhost"_s, std::nullopt},
                    CasTape{u"localhost:"_s, std::nullopt}, CasTape{u"3.14"_s, std::nullopt},
                    CasTape{u"1.5"_s, std::nullopt}, CasTape{u"256.1.1.1"_s, std::nullopt},
                    CasTape{u"exemple"_s, std::nullopt}, CasTape{u"a b.com"_s, std::nullopt},
                    CasTape{u"exemple.com\u00A0x"_s, std::nullopt}, CasTape{u""_s, std::nullopt},
                    CasTape{u" \t"_s, std::nullopt}, CasTape{u"ftp://exemple.com"_s, std::nullopt},
                    CasTape{u"https://"_s, std::nullopt}, CasTape{u"note:pain"_s, std::nullopt},
                    CasTape{u"exemple.com:80a"_s, std::nullopt}, CasTape{u"exemple.com:abc/def"_s, std::nullopt},
                    CasTape{u"exemple.c0m"_s, std::nullopt}, CasTape{u"-a.com"_s, std::nullopt}));

TEST(ElementPage, ConstruitTitreCompteursEtNoms)
{
    // Negative counters are raised to 0 and the title is trimmed when the page is built, so later
    // code never sees the raw values.
    const ElementPage p = page(u"https://www.Velo.fr/boutique"_s, u"  Vélos\n"_s, -3, -1, std::nullopt, true);
    EXPECT_EQ(p.titre, u"Vélos"_s);
    EXPECT_EQ(p.visites, 0);
    EXPECT_EQ(p.saisies, 0);
    const QList<Correspondance::NomPrepare> noms = p.nomsPrepares();
    ASSERT_EQ(noms.size(), 2);
    EXPECT_EQ(noms[0], Correspondance::NomPrepare(u"Vélos"_s));
    EXPECT_EQ(noms[1], Correspondance::NomPrepare(u"velo.fr"_s));

    // An empty name is never added: without a title the site remains, and without a host either
    // the list is empty.
    EXPECT_EQ(page(u"https://velo.fr"_s).nomsPrepares(),
              QList<Correspondance::NomPrepare>{Correspondance::NomPrepare(u"velo.fr"_s)});
    EXPECT_TRUE(page(u"file:///x"_s, u" \t"_s).nomsPrepares().isEmpty());

    // Le titre d'un navigateur arrive nettoyé : ni échappement, ni contrôle, ni retournement.
    EXPECT_EQ(page(u"https://velo.fr"_s, u"\x1b[2J Vélos\u202E\x07 \x1b]0;x\x07"_s).titre, u"Vélos"_s);
    // A title made entirely of an escape sequence is empty once cleaned, so it gives no name, just
    // like a blank one.
    EXPECT_TRUE(page(u"file:///x"_s, u"\x1b[0m"_s).nomsPrepares().isEmpty());
}

// Un titre démesuré d'un navigateur est coupé où il entre, sans couper un caractère perçu ; un titre à la borne
// reste tel quel.
TEST(ElementPage, UnTitreDemesureEstCoupeALEntree)
{
    // The limit counts perceived characters, not UTF-16 units, so a title may be longer than this
    // value in QString size.
    constexpr qsizetype borne = ElementPage::longueurMaxTitre;
    // A thumb and its skin tone form one perceived character on 4 UTF-16 units; a letter with a
    // combining accent takes 2. Cutting by units could separate the parts.
    const QString pouce = u"\U0001F44D\U0001F3FD"_s;
    const QString accent = u"e\u0301"_s;
    struct Cas
    {
        const char *nom;
        QString titre;
        QString attendu;
    };
    // The emoji case has 256 x 1024 thumbs of 4 units each, so a mebi of units, and must keep
    // `borne` whole thumbs. In the last case the cut leaves one blank after the f's, so trimming
    // has to happen after the cut as well.
    const Cas cas[] = {
        {"un mégaoctet de lettres", QString(1024 * 1024, u'a'), QString(borne, u'a')},
        {"à la borne, tel quel", QString(borne, u'b'), QString(borne, u'b')},
        {"un émoji à deux points de code à la borne", QString(borne - 1, u'c') + pouce + u"ddd"_s,
         QString(borne - 1, u'c') + pouce},
        {"une lettre et son accent à la borne", QString(borne - 1, u'c') + accent + accent,
         QString(borne - 1, u'c') + accent},
        {"des émojis sur un mégaoctet", pouce.repeated(256 * 1024), pouce.repeated(borne)},
        {"des blancs laissés en queue par la coupure", QString(borne - 1, u'f') + u"   gg"_s, QString(borne - 1, u'f')},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const ElementPage p = page(u"https://long.fr/"_s, c.titre);
        // Titles may be very long; comparing sizes first puts a readable number in the failure
        // report.
        EXPECT_EQ(p.titre.size(), c.attendu.size());
        EXPECT_EQ(p.titre, c.attendu);
    }
}

// Without a title, the display address is used, decoded and without its query. A title that is
// itself an http or https address is shortened in the same spirit, its final slash kept. Other
// titles stay whole: "Vélos ?" must keep its question mark, which the address rules would cut off.
TEST(ElementPage, TitreAffiche)
{
    EXPECT_EQ(page(u"https://www.velo.fr/a%20b?x=1"_s).titreAffiche(), u"velo.fr/a b"_s);
    EXPECT_EQ(page(u"https://www.velo.fr/"_s).titreAffiche(), u"velo.fr"_s);
    EXPECT_EQ(page(u"https://velo.fr/"_s, u"HTTPS://www.velo.fr/a/?q=1#f"_s).titreAffiche(), u"velo.fr/a/"_s);
    EXPECT_EQ(page(u"https://velo.fr/"_s, u"ftp://velo.fr/a"_s).titreAffiche(), u"ftp://velo.fr/a"_s);
    EXPECT_EQ(page(u"https://velo.fr/"_s, u"Vélos ?"_s).titreAffiche(), u"Vélos ?"_s);
}

// Each unequal pair changes one field. The http and https pages share a merge key, yet they are
// different values: equality compares the address itself, not the key.
TEST(ElementPage, EgaliteEtHachageSurTousLesChamps)
{
    const ElementPage a = page(u"https://velo.fr"_s, u"Vélo"_s, 1, 0, date(10), false);
    EXPECT_EQ(a, page(u"https://velo.fr"_s, u"Vélo"_s, 1, 0, date(10), false));
    EXPECT_EQ(qHash(a), qHash(page(u"https://velo.fr"_s, u"Vélo"_s, 1, 0, date(10), false)));
    EXPECT_NE(a, page(u"https://velo.fr"_s, u"Vélo"_s, 1, 0, std::nullopt, false));
    EXPECT_NE(a, page(u"https://velo.fr"_s, u"Vélo"_s, 1, 0, date(10), true));
    EXPECT_NE(a, page(u"http://velo.fr"_s, u"Vélo"_s, 1, 0, date(10), false));
    EXPECT_NE(a, page(u"https://velo.fr"_s, u"Vélo"_s, 1, 1, date(10), false));
}

TEST(ElementPage, FusionneUnFavoriEtSesCopies)
{
    // All three share the key velo.fr/atelier. The bookmark provides the address and the title
    // although it has no visits. The counters are summed over the group (5 + 0 + 7 = 12 and 2 + 0
    // + 1 = 3) and the latest date is kept.
    const QList<ElementPage> lues = {
        page(u"http://velo.fr/atelier"_s, u"Atelier (historique)"_s, 5, 2, date(100)),
        page(u"https://www.velo.fr/atelier/"_s, u"Atelier"_s, 0, 0, std::nullopt, true),
        page(u"https://velo.fr/atelier#horaires"_s, u""_s, 7, 1, date(300)),
    };
    const QList<ElementPage> fusion = ElementPage::fusionner(lues);
    ASSERT_EQ(fusion.size(), 1);
    const ElementPage &p = fusion.front();
    EXPECT_EQ(p.url.texte(), u"https://www.velo.fr/atelier/"_s);
    EXPECT_EQ(p.titre, u"Atelier"_s);
    EXPECT_EQ(p.visites, 12);
    EXPECT_EQ(p.saisies, 3);
    EXPECT_EQ(p.derniereVisite, date(300));
    EXPECT_TRUE(p.favori);
    EXPECT_EQ(p, page(u"https://www.velo.fr/atelier/"_s, u"Atelier"_s, 12, 3, date(300), true));
}

// Compter les pages distinctes donne ce que la fusion rendrait, adresses écartées comprises.
TEST(ElementPage, CompteLesDistinctesSansFusionner)
{
    // The first two pages share a key and the ftp one cannot be opened, which leaves 2. A count
    // that merely compared addresses would give 4.
    const QList<ElementPage> lues = {
        page(u"http://velo.fr/atelier"_s, u"Atelier"_s, 5, 2, date(100)),
        page(u"https://www.velo.fr/atelier/"_s, u""_s, 0, 0, std::nullopt, true),
        page(u"https://velo.fr/boutique"_s, u"Boutique"_s, 1, 0, date(200)),
        page(u"ftp://velo.fr/fichiers"_s, u"Fichiers"_s, 1, 0, date(200)),
    };
    EXPECT_EQ(ElementPage::compterDistinctes(lues), 2);
    EXPECT_EQ(ElementPage::compterDistinctes(lues), ElementPage::fusionner(lues).size());
    EXPECT_EQ(ElementPage::compterDistinctes({}), 0);
    // Le favori sans titre représente la page : le titre vient de l'autre.
    EXPECT_EQ(ElementPage::fusionner(lues).front(),
              page(u"https://www.velo.fr/atelier/"_s, u"Atelier"_s, 5, 2, date(100), true));
}

TEST(ElementPage, FusionChoisitLeRepresentant)
{
    // À égalité de visites, le premier rencontré ; sinon le plus visité ; sans titre, le premier titre du groupe.
    const auto egaux = ElementPage::fusionner(
        {page(u"https://a.fr/x"_s, u"Premier"_s, 2, 1), page(u"http://a.fr/x/"_s, u"Second"_s, 1, 2)});
    ASSERT_EQ(egaux.size(), 1);
    EXPECT_EQ(egaux[0].url.texte(), u"https://a.fr/x"_s);
    EXPECT_EQ(egaux[0].derniereVisite, std::nullopt);
    EXPECT_FALSE(egaux[0].favori);

    // The second page represents the group with 3 visits but has no title, so the first title met
    // in the group, "Titre", fills in. Visits add up to 1 + 3 + 2 = 6, and the date is the latest
    // of the group, not that of the representative.
    const auto plusVisite = ElementPage::fusionner({page(u"https://a.fr/x"_s, u"Titre"_s, 1, 0),
                                                    page(u"http://a.fr/x/"_s, u""_s, 3, 0, date(5)),
                                                    page(u"https://www.a.fr/x"_s, u"Autre"_s, 2, 0, date(9))});
    ASSERT_EQ(plusVisite.size(), 1);
    EXPECT_EQ(plusVisite[0].url.texte(), u"http://a.fr/x/"_s);
    EXPECT_EQ(plusVisite[0].titre, u"Titre"_s);
    EXPECT_EQ(plusVisite[0].visites, 6);
    EXPECT_EQ(plusVisite[0].derniereVisite, date(9));

    // Un favori peu visité l'emporte sur tout ce qui n'en est pas ; entre favoris, le plus visité.
    const auto favoris = ElementPage::fusionner(
        {page(u"https://a.fr/x"_s, u"H"_s, 50, 0), page(u"https://a.fr/x/"_s, u"F1"_s, 0, 0, std::nullopt, true),
         page(u"https://a.fr/x//"_s, u"F2"_s, 1, 0, std::nullopt, true), page(u"https://a.fr/x///"_s, u"H2"_s, 90, 0)});
    ASSERT_EQ(favoris.size(), 1);
    // The address is returned as it was read, with both slashes; normalisation serves the key
    // alone.
    EXPECT_EQ(favoris[0].url.texte(), u"https://a.fr/x//"_s);
    EXPECT_EQ(favoris[0].titre, u"F2"_s);
}

TEST(ElementPage, FusionEcarteEtGardeLOrdreDesCles)
{
    // Pages are discarded before they are grouped: the bookmarked copy with a token must leave
    // neither its address nor its title nor its bookmark flag on the clean copy. The ftp, file,
    // hostless and login pages disappear as well. Groups keep the order in which their keys first
    // appear, so b.fr stays first even though its representative is found much later. The case of
    // the path makes "Connexion" a separate page.
    const auto fusion = ElementPage::fusionner({
        page(u"https://b.fr/"_s, u"B"_s),
        page(u"ftp://b.fr/"_s, u"FTP"_s),
        page(u"file:///Users/moi/a.html"_s, u"Fichier"_s),
        page(u"https:///sans-hote"_s, u"Sans hôte"_s),
        // La copie qui porte un secret est écartée, l'autre reste.
        page(u"https://a.fr/connexion?token=abc"_s, u"Jeton"_s, 0, 0, std::nullopt, true),
        page(u"https://a.fr/connexion"_s, u"A"_s, 1, 0),
        page(u"https://login.a.fr/"_s, u"Connexion"_s),
        page(u"http://b.fr"_s, u"B bis"_s, 4, 0),
        page(u"https://a.fr/Connexion"_s, u"Casse"_s),
    });
    QStringList cles;
    for (const ElementPage &p : fusion)
        cles.append(PagesWeb::cle(p.url));
    EXPECT_EQ(cles, (QStringList{u"b.fr"_s, u"a.fr/connexion"_s, u"a.fr/Connexion"_s}));
    EXPECT_EQ(fusion[0].url.texte(), u"http://b.fr"_s);
    EXPECT_EQ(fusion[1].titre, u"A"_s);
    EXPECT_FALSE(fusion[1].favori);
    EXPECT_TRUE(ElementPage::fusionner({}).isEmpty());
}

// Overflow of a signed integer is undefined in C++, so sums must stop at the maximum. One counter
// would overflow by a huge amount, the other by exactly 1.
TEST(ElementPage, FusionPlafonneLesCompteurs)
{
    const qint64 max = std::numeric_limits<qint64>::max();
    const auto fusion =
        ElementPage::fusionner({page(u"https://a.fr"_s, u""_s, max, max), page(u"https://a.fr/"_s, u""_s, max, 1)});
    ASSERT_EQ(fusion.size(), 1);
    EXPECT_EQ(fusion[0].visites, max);
    EXPECT_EQ(fusion[0].saisies, max);
}
