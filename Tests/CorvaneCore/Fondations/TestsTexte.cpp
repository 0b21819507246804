/*
 * Checks helpers that count and cut text by perceived character, sort out blanks and letters,
 * compare and order names, and clean text received from elsewhere. Two units of measure are in
 * play: longueur and prefixe count perceived characters, while debutsCaracteres gives offsets in
 * QString's UTF-16 units. nettoyer removes control sequences but keeps line breaks; texteServeur
 * also folds blanks into single spaces and limits the length, so its cases depend on the counting
 * rules checked first.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Fondations/Texte.h"

#include <algorithm>

using namespace corvane;
using namespace Qt::StringLiterals;

struct CasLongueur
{
    QString texte;
    // Counted as a reader sees them, not as QString::size() does: two flags are 2 here but take 8
    // UTF-16 units.
    qsizetype caracteres;
};

void PrintTo(const CasLongueur &cas, std::ostream *flux)
{
    *flux << cas.texte.toStdString();
}

class Longueur : public testing::TestWithParam<CasLongueur>
{};

TEST_P(Longueur, CompteLesCaracteresPercus)
{
    const auto &cas = GetParam();
    EXPECT_EQ(Texte::longueur(cas.texte), cas.caracteres);
    // The list of characters and the count must agree. The cast brings the container's size to the
    // signed type of the expected value.
    EXPECT_EQ(static_cast<qsizetype>(Texte::caracteres(cas.texte).size()), cas.caracteres);
}

INSTANTIATE_TEST_SUITE_P(Cas, Longueur,
                         testing::Values(CasLongueur{u""_s, 0}, CasLongueur{u"abc"_s, 3}, CasLongueur{u"\r\n"_s, 1},
                                         CasLongueur{u"e\u0301t\u00e9"_s, 3}, CasLongueur{u"🇫🇷🇩🇪"_s, 2},
                                         CasLongueur{u"👩‍👩‍👧 !"_s, 3}, CasLongueur{u"😀"_s, 1},
                                         CasLongueur{u"한국어"_s, 3}));

TEST(Texte, PrefixeEtDebutsSuiventLesCaracteresPercus)
{
    const QString texte = u"🇫🇷e\u0301x"_s;
    EXPECT_EQ(Texte::prefixe(texte, 1), u"🇫🇷"_s);
    EXPECT_EQ(Texte::prefixe(texte, 2), u"🇫🇷e\u0301"_s);
    // Asking for more characters than there are returns the whole text.
    EXPECT_EQ(Texte::prefixe(texte, 9), texte);
    EXPECT_EQ(Texte::prefixe(texte, 0), u""_s);
    // The flag is two surrogate pairs, hence 4 units, and the accented e takes 2, so the
    // characters start at 0, 4 and 6.
    EXPECT_EQ(Texte::debutsCaracteres(texte), (std::vector<qsizetype>{0, 4, 6}));
}

TEST(Texte, UnCoupleDeSubstitutsNEstJamaisCoupe)
{
    // Le découpeur de Qt coupe ce couple après une lettre birmane.
    const QString birman = u"\u1021\U000E6FDA"_s;
    // The Burmese letter takes one unit and the next character two. A start at 2 would fall
    // between the two halves of the pair.
    EXPECT_EQ(Texte::debutsCaracteres(birman), (std::vector<qsizetype>{0, 1}));
    EXPECT_EQ(Texte::longueur(birman), 2);
    EXPECT_EQ(Texte::prefixe(birman, 1), u"\u1021"_s);
    // The input has 298 + 2 + 1 = 301 characters, one too many. The first 299 are kept and the
    // ellipsis makes 300, so the cut falls right before the surrogate pair.
    EXPECT_EQ(Texte::texteServeur(u"x"_s.repeated(298) + birman + u"y"_s), u"x"_s.repeated(298) + u"\u1021…"_s);
}

struct CasBlanc
{
    char32_t c;
    // True for horizontal spaces only; line breaks are blanc without being espace, and each espace
    // in the table is also a blanc.
    bool espace;
    bool blanc;
};

void PrintTo(const CasBlanc &cas, std::ostream *flux)
{
    *flux << std::hex << static_cast<unsigned>(cas.c);
}

class Blancs : public testing::TestWithParam<CasBlanc>
{};

TEST_P(Blancs, DistingueEspacesEtSautsDeLigne)
{
    EXPECT_EQ(Texte::estEspace(GetParam().c), GetParam().espace) << std::hex << static_cast<unsigned>(GetParam().c);
    EXPECT_EQ(Texte::estBlanc(GetParam().c), GetParam().blanc) << std::hex << static_cast<unsigned>(GetParam().c);
}

// The no-break spaces 0xa0 and 0x202f count as spaces, whereas the zero-width space 0x200b is
// neither a space nor a blank and so isn't trimmed or split on.
INSTANTIATE_TEST_SUITE_P(Cas, Blancs,
                         testing::Values(CasBlanc{U' ', true, true}, CasBlanc{U'\t', true, true},
                                         CasBlanc{0xa0, true, true}, CasBlanc{0x3000, true, true},
                                         CasBlanc{0x202f, true, true}, CasBlanc{U'\n', false, true},
                                         CasBlanc{U'\r', false, true}, CasBlanc{0x85, false, true},
                                         CasBlanc{0x2028, false, true}, CasBlanc{0x2029, false, true},
                                         CasBlanc{U'a', false, false}, CasBlanc{0x200b, false, false}));

TEST(Texte, RognerEtDecouper)
{
    EXPECT_EQ(Texte::rogner(u" \n\tun mot\u00a0\u2028"_s), u"un mot"_s);
    // Only horizontal spaces are removed, and trimming stops at the first other character. The
    // text ends with a line break, so the space before it stays as well.
    EXPECT_EQ(Texte::rognerEspaces(u" \tun mot \n"_s), u"un mot \n"_s);
    EXPECT_EQ(Texte::rogner(u" \n "_s), u""_s);
    // A run of blanks separates once, and blanks at the ends add nothing, so no empty piece
    // appears in the list.
    EXPECT_EQ(Texte::decouperBlancs(u"  a\u3000b\n\nc "_s), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_TRUE(Texte::decouperBlancs(u" \n"_s).isEmpty());
}

TEST(Texte, LettresNombresEtCasse)
{
    EXPECT_TRUE(Texte::estLettre(U'é'));
    EXPECT_TRUE(Texte::estLettre(U'字'));
    EXPECT_FALSE(Texte::estLettre(U'3'));
    EXPECT_TRUE(Texte::estNombre(U'3'));
    // A superscript is no decimal digit, yet it counts as a number.
    EXPECT_TRUE(Texte::estNombre(U'²'));
    EXPECT_TRUE(Texte::estNombre(0x1d7ce)); // chiffre mathématique, hors du plan de base
    EXPECT_FALSE(Texte::estLettreOuNombre(U'-'));
    EXPECT_TRUE(Texte::estMajuscule(U'É'));
    EXPECT_TRUE(Texte::estMinuscule(U'ß'));
    EXPECT_FALSE(Texte::estMajuscule(U'1'));
    // The first two units form a surrogate pair and must be joined into one code point; reading
    // one unit would give half of the emoji.
    EXPECT_EQ(Texte::premierPoint(u"😀x"_s), U'😀');
}

// The composed é and e followed by a combining accent are the same text here, but the accent
// itself still counts: é differs from e.
TEST(Texte, EgaliteCanonique)
{
    EXPECT_TRUE(Texte::egauxNFC(u"\u00e9t\u00e9"_s, u"e\u0301te\u0301"_s));
    EXPECT_TRUE(Texte::egauxNFC(u"abc"_s, u"abc"_s));
    EXPECT_FALSE(Texte::egauxNFC(u"abc"_s, u"abd"_s));
    EXPECT_FALSE(Texte::egauxNFC(u"\u00e9"_s, u"e"_s));
}

TEST(Texte, OrdreFinderNumeriqueSansCasseEtTotal)
{
    const Texte::OrdreFinder ordre(QLocale(QLocale::French, QLocale::France));
    QStringList noms{u"Fichier 10"_s, u"fichier 2"_s, u"Fichier 1"_s, u"Écran"_s, u"ecran"_s, u"Dossier"_s};
    std::sort(noms.begin(), noms.end(), ordre);
    // Places 1 and 2 go to "ecran" and "Écran", whose relative order isn't fixed by this test.
    // From place 3 on, digits compare as numbers, so 2 comes before 10.
    EXPECT_EQ(noms.mid(0, 1), QStringList{u"Dossier"_s});
    EXPECT_EQ(noms.mid(3), (QStringList{u"Fichier 1"_s, u"fichier 2"_s, u"Fichier 10"_s}));

    // Des textes différents ne sont jamais égaux, et l'ordre est antisymétrique.
    for (const auto &[a, b] :
         {std::pair{u"ecran"_s, u"Écran"_s}, std::pair{u"a"_s, u"A"_s}, std::pair{u"Fichier 02"_s, u"Fichier 2"_s}}) {
        // Names that differ only by case, accent or leading zeros still need a tie-break. Without
        // it, std::sort would treat them as equivalent and could leave them in either order.
        EXPECT_NE(ordre.comparer(a, b), 0) << a.toStdString();
        EXPECT_EQ(ordre.comparer(a, b), -ordre.comparer(b, a)) << a.toStdString();
    }
    EXPECT_EQ(ordre.comparer(u"même"_s, u"même"_s), 0);
}

// The C locale must not bring back code-point order, which would put "Bing" first and "a10" before
// "a2".
TEST(Texte, OrdreFinderSousLaLocaleC)
{
    const Texte::OrdreFinder ordre(QLocale::c());
    QStringList noms{u"a10"_s, u"cine"_s, u"Bing"_s, u"a2"_s, u"amazon"_s};
    std::sort(noms.begin(), noms.end(), ordre);
    EXPECT_EQ(noms, (QStringList{u"a2"_s, u"a10"_s, u"amazon"_s, u"Bing"_s, u"cine"_s}));
}

// Un texte venu d'ailleurs perd ce qui ne se montre pas ou maquille l'écran ; le reste passe tel quel.
TEST(Texte, NettoyerUnTexteVenuDAilleurs)
{
    // CRLF, CR, VT, FF and U+0085 each become one "\n", while tabs and U+2028 are kept. A sequence
    // with no proper end swallows only what belongs to it: "\x1b[12é" leaves the é, and an
    // unfinished OSC stops before the line break, so "suite" survives.
    const struct
    {
        const char *nom;
        QString recu;
        QString montre;
    } cas[] = {
        {"ordinaire", u"Clé refusée, 👩‍💻 gardé"_s, u"Clé refusée, 👩‍💻 gardé"_s},
        {"sauts et tabulations", u"a\tb\nc\r\nd\re\vf\fg\u0085h\u2028i"_s, u"a\tb\nc\nd\ne\nf\ng\nh\u2028i"_s},
        {"contrôles C0 et C1", u"n\x00u\x07l\x08\x7f\x80\x91!"_s, u"nul!"_s},
        {"CSI entier", u"\x1b[2J\x1b[1;31mrouge\x1b[0m\x1b[?25l"_s, u"rouge"_s},
        {"CSI en C1", u"a\u009b31mb"_s, u"ab"_s},
        {"CSI sans final", u"a\x1b[12é"_s, u"aé"_s},
        {"OSC fini par BEL", u"\x1b]0;titre volé\x07reste"_s, u"reste"_s},
        {"OSC fini par ST", u"\x1b]8;;https://x.fr\x1b\\lien\x1b]8;;\x1b\\"_s, u"lien"_s},
        {"OSC en C1 fini par ST", u"\u009d0;t\u009cok"_s, u"ok"_s},
        {"OSC sans fin s'arrête à la ligne", u"\x1b]0;titre\nsuite"_s, u"\nsuite"_s},
        {"OSC interrompu par une séquence", u"\x1b]0;t\x1b[2Jok"_s, u"ok"_s},
        {"DCS, APC, PM, SOS", u"\x1bPq#0\x1b\\\x1b_a\x1b\\\x1b^b\x1b\\\x1bXc\x1b\\fin"_s, u"fin"_s},
        {"ESC et un caractère", u"\u001b7\u001bc\x1b(B\x1b#8ok\x1b\\"_s, u"ok"_s},
        {"ESC seul", u"a\x1b\nb\x1b"_s, u"a\nb"_s},
        {"retournements et isolats", u"EVIL\u202E\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069"_s, u"EVIL"_s},
        {"marques gardées", u"\u200F\u200E\u061C"_s, u"\u200F\u200E\u061C"_s},
        {"substitut isolé", u"a"_s + QChar(0xD800) + u'b' + QChar(0xDC00), u"a\uFFFDb\uFFFD"_s},
        {"vide", QString(), QString()},
    };
    for (const auto &c : cas) {
        const QString propre = Texte::nettoyer(c.recu);
        EXPECT_EQ(propre, c.montre) << c.nom;
        // Cleaning a clean text must change nothing. This also catches a removal that would bring
        // two remaining pieces together into a new sequence.
        EXPECT_EQ(Texte::nettoyer(propre), propre) << c.nom;
    }
}

// Ce qu'un serveur écrit arrive à l'écran sans séquence de terminal, sans retournement du sens et sans
// déborder.
TEST(Texte, UnTexteDeServeurPerdSesControlesEtSaLongueur)
{
    // Runs of blanks, line breaks included, fold into a single space, but the ends aren't trimmed:
    // the first spaces of "  une" leave one.
    const struct
    {
        QString recu;
        QString montre;
    } cas[] = {
        {u"Clé refusée"_s, u"Clé refusée"_s},
        {u"\x1b[31mrouge\x1b[0m\x07"_s, u"rouge"_s},
        {u"  une\r\nraison\t\tsur\u2028deux lignes \n"_s, u" une raison sur deux lignes "_s},
        {u"nul\x00 et \x7f supprime\x85 \x9b"_s, u"nul et supprime "_s},
        {u"facture\u202Efdp.exe\u2066"_s, u"facturefdp.exe"_s},
        {u"seul \xD800 substitut"_s, u"seul \uFFFD substitut"_s},
        {u"émoji 👩‍💻 gardé"_s, u"émoji 👩‍💻 gardé"_s},
        {u"\x1b\n\t"_s, u" "_s},
        {QString(), QString()},
    };
    for (const auto &c : cas)
        EXPECT_EQ(Texte::texteServeur(c.recu), c.montre) << c.recu.toStdString();

    // Cent mille caractères deviennent la longueur permise, points de suspension compris ; un texte qui
    // tient juste n'en reçoit pas.
    const QString long_ = Texte::texteServeur(QString(100000, u'x'));
    EXPECT_EQ(Texte::longueur(long_), Texte::longueurMaxServeur);
    EXPECT_TRUE(long_.endsWith(u'…'));
    EXPECT_EQ(Texte::texteServeur(QString(Texte::longueurMaxServeur, u'y')), QString(Texte::longueurMaxServeur, u'y'));
    // Un caractère perçu n'est jamais coupé en deux, même fait de cent mille signes combinants.
    const QString accents = u"é"_s.repeated(400);
    EXPECT_EQ(Texte::texteServeur(accents, 10), u"é"_s.repeated(9) + u'…');
    const QString zalgo = u'a' + QString(100000, QChar(0x0301));
    const QString coupe = Texte::texteServeur(zalgo, 5);
    // One letter with 100000 accents is a single character, so the limit of 5 can't shorten it. A
    // second bound in UTF-16 units does: 5 * 32 + 64 = 224, plus 1 for the ellipsis.
    EXPECT_LE(coupe.size(), 5 * 32 + 64 + 1);
    EXPECT_TRUE(coupe.endsWith(u'…'));
    // Arrêté au milieu d'un émoji, le texte gardé le finit.
    const QString longAccent = u'a' + QString(3 * 32 + 64 - 2, QChar(0x0301));
    // By count the three characters fit, but the unit bound is 3 * 32 + 64 = 160 and the accented
    // letter already takes 159. The bound falls inside the first emoji, which is kept whole; the
    // second gives way to the ellipsis.
    EXPECT_EQ(Texte::texteServeur(longAccent + u"😀😀"_s, 3), longAccent + u"😀…"_s);
}
