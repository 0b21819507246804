/*
 * Feeds keystrokes to a DetecteurTextesRapides and checks which words it recognises and what it
 * remembers. The detector keeps a short buffer of the last perceived characters, one more than its
 * longest word, and knows whether the start of the typed text is still in it. A word is recognised
 * on its last character when whitespace or that known start comes before it, and the buffer is
 * then emptied. Tests build key lists with tape() and fois(), join them with +, and run them
 * through recevoir() in order, since each key depends on those before it.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Texte.h"
#include "CorvaneCore/TextesRapides/DetecteurTextesRapides.h"

#include <QRandomGenerator>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

TexteRapide texteAGuetter(const QString &mot, const QString &texte = u"Texte"_s, bool actif = true)
{
    return TexteRapide{QUuid::createUuid(), mot, texte, actif};
}

// Une touche par caractère perçu, comme au clavier.
QList<ToucheFrappe> tape(const QString &texte)
{
    QList<ToucheFrappe> touches;
    // The pieces are views into texte, so each is copied into its key before texte goes away.
    for (const QStringView caractere : Texte::caracteres(texte))
        touches.append(ToucheFrappe::texte(caractere.toString()));
    return touches;
}

QList<ToucheFrappe> fois(qsizetype n, const ToucheFrappe &touche)
{
    // Parentheses select the constructor that makes n copies of the key.
    return QList<ToucheFrappe>(n, touche);
}

// Single-key lists, ready to be joined to the result of tape(). This one removes the last
// character of the buffer, if there is one.
const QList<ToucheFrappe> efface{ToucheFrappe::effacement()};
// Empties the buffer and makes its start known again, as after moving the cursor.
const QList<ToucheFrappe> raz{ToucheFrappe::remiseAZero()};
// A key that yields no text, such as a dead accent key; it leaves the buffer as it was.
const QList<ToucheFrappe> morte{ToucheFrappe::rien()};

// Les mots reconnus, dans l'ordre, en passant toutes les touches.
QStringList reconnus(DetecteurTextesRapides &detecteur, const QList<ToucheFrappe> &touches)
{
    QStringList mots;
    for (const ToucheFrappe &touche : touches) {
        // Keys keep going in after a match, so one sequence can give several words. The stored
        // spelling is collected: typing "/RDV" gives "/rdv".
        if (const std::optional<TexteRapide> texte = detecteur.recevoir(touche))
            mots.append(texte->mot);
    }
    return mots;
}

struct CasDetection
{
    const char *nom;
    QList<TexteRapide> textes;
    QList<ToucheFrappe> touches;
    QStringList attendus;
};

void PrintTo(const CasDetection &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

// Four characters, so the buffer holds five: the word and the character before it.
const QList<TexteRapide> rdv{texteAGuetter(u"/rdv"_s)};

} // namespace

class Detection : public testing::TestWithParam<CasDetection>
{};

TEST_P(Detection, MotsReconnus)
{
    DetecteurTextesRapides detecteur(GetParam().textes);
    EXPECT_EQ(reconnus(detecteur, GetParam().touches), GetParam().attendus);
}

// With "/rdv" alone, typing "abcdefgh" leaves "defgh" in the buffer. Eight erasures empty it but
// its start stays unknown, so "/rdv" typed next is refused: the text may continue to the left.
// After "abcdefgh " the buffer ends as " /rdv", and the space is enough to accept. A block
// "abcdefgh/rdv" leaves "h/rdv" and is refused. Punctuation does not open a word either, only
// whitespace or a known start does.
INSTANTIATE_TEST_SUITE_P(
    Cas, Detection,
    testing::Values(
        CasDetection{"après une espace, sur la dernière lettre", rdv, tape(u"hello /rdv"_s), {u"/rdv"_s}},
        CasDetection{"dans un mot plus long", rdv, tape(u"x/rdv"_s), {}},
        CasDetection{"au début du tampon", rdv, tape(u"/rdv"_s), {u"/rdv"_s}},
        CasDetection{"en majuscules", rdv, tape(u"/RDV"_s), {u"/rdv"_s}},
        // Un mot reconnu remet le tampon à zéro : le suivant commence un mot.
        CasDetection{"mots enchaînés", rdv, tape(u"/rdv /rdv/rdv"_s), {u"/rdv"_s, u"/rdv"_s, u"/rdv"_s}},
        CasDetection{"effacement puis reprise", rdv, tape(u"/rd"_s) + efface + tape(u"dv"_s), {u"/rdv"_s}},
        // Le tampon a perdu son début : effacer jusqu'au début d'un mot ne suffit pas.
        CasDetection{"débordement puis effacements",
                     rdv,
                     tape(u"abcdefgh"_s) + fois(8, ToucheFrappe::effacement()) + tape(u"/rdv"_s),
                     {}},
        CasDetection{"débordement puis espace", rdv, tape(u"abcdefgh /rdv"_s), {u"/rdv"_s}},
        CasDetection{"débordement puis remise à zéro", rdv, tape(u"abcdefgh"_s) + raz + tape(u"/rdv"_s), {u"/rdv"_s}},
        CasDetection{"flèche au milieu d'un mot", rdv, tape(u"x"_s) + raz + tape(u"/rdv"_s), {u"/rdv"_s}},
        CasDetection{"retour entre deux mots",
                     rdv,
                     tape(u"ligne"_s) + QList{ToucheFrappe::texte(u"\n"_s)} + tape(u"/rdv"_s),
                     {u"/rdv"_s}},
        CasDetection{"tabulation avant le mot", rdv, tape(u"a\t/rdv"_s), {u"/rdv"_s}},
        CasDetection{"espace insécable avant le mot", rdv, tape(u"a\u00a0/rdv"_s), {u"/rdv"_s}},
        CasDetection{"ponctuation avant le mot", rdv, tape(u"a./rdv"_s), {}},
        CasDetection{"touche morte",
                     {texteAGuetter(u"/été"_s)},
                     tape(u"/"_s) + morte + tape(u"ét"_s) + morte + tape(u"é"_s),
                     {u"/été"_s}},
        // Un caractère saisi décomposé vaut le même caractère composé.
        CasDetection{"équivalence canonique",
                     {texteAGuetter(u"/été"_s)},
                     {ToucheFrappe::texte(u"/e\u0301te\u0301"_s)},
                     {u"/été"_s}},
        CasDetection{"majuscule accentuée", {texteAGuetter(u"/été"_s)}, tape(u"/ÉTÉ"_s), {u"/été"_s}},
        CasDetection{"émoji d'un seul caractère perçu",
                     {texteAGuetter(u"x👍🏽"_s)},
                     tape(u"a x👍🏽"_s),
                     {u"x👍🏽"_s}},
        // Plusieurs caractères d'un coup (méthode de saisie) : seuls les derniers comptent.
        CasDetection{"saisie d'un bloc", rdv, {ToucheFrappe::texte(u"bonjour, voici /rdv"_s)}, {u"/rdv"_s}},
        CasDetection{"saisie d'un bloc collée au mot", rdv, {ToucheFrappe::texte(u"abcdefgh/rdv"_s)}, {}},
        // Le plus court part d'abord : /adr ne peut jamais partir.
        CasDetection{"mot masqué", {texteAGuetter(u"/adr"_s), texteAGuetter(u"/ad"_s)}, tape(u"/adr"_s), {u"/ad"_s}},
        CasDetection{"mot seul, pas avant sa dernière lettre", {texteAGuetter(u"/adr"_s)}, tape(u"/ad"_s), {}},
        CasDetection{"mot seul entier", {texteAGuetter(u"/adr"_s)}, tape(u"/adr"_s), {u"/adr"_s}},
        // Des mots qui sont la fin d'autres : le plus long d'abord, le court seulement en début de mot.
        CasDetection{
            "suffixe, mot long", {texteAGuetter(u"ab"_s), texteAGuetter(u"cab"_s)}, tape(u"cab"_s), {u"cab"_s}},
        CasDetection{
            "suffixe, mot court", {texteAGuetter(u"ab"_s), texteAGuetter(u"cab"_s)}, tape(u"c ab"_s), {u"ab"_s}},
        CasDetection{"suffixe collé", {texteAGuetter(u"ab"_s), texteAGuetter(u"cab"_s)}, tape(u"xab"_s), {}},
        CasDetection{"préfixe de symbole",
                     {texteAGuetter(u"rdv"_s), texteAGuetter(u"/rdv"_s)},
                     tape(u"/rdv rdv"_s),
                     {u"/rdv"_s, u"rdv"_s}},
        // Jamais reconnus : inactif, mot réservé, texte vide.
        CasDetection{"inactif", {texteAGuetter(u"/rdv"_s, u"x"_s, false)}, tape(u"/rdv"_s), {}},
        CasDetection{"mot réservé", {texteAGuetter(u"@ab"_s)}, tape(u"@ab"_s), {}},
        CasDetection{"texte vide", {texteAGuetter(u"/x"_s, u" \n"_s)}, tape(u"/x"_s), {}},
        CasDetection{"aucun texte", {}, tape(u"/rdv"_s), {}}));

TEST(DetecteurTextesRapides, DeuxMotsEgauxEnMinusculesLePremierDuCarnetPart)
{
    const TexteRapide premier = texteAGuetter(u"/Rdv"_s, u"un"_s), second = texteAGuetter(u"/rdv"_s, u"deux"_s);
    DetecteurTextesRapides detecteur({premier, second});
    // Overwritten at each key, so a value left after the loop proves that the match came on the
    // last letter and not before.
    std::optional<TexteRapide> parti;
    for (const ToucheFrappe &touche : tape(u"/rdv"_s))
        parti = detecteur.recevoir(touche);
    ASSERT_TRUE(parti);
    EXPECT_EQ(*parti, premier);
}

TEST(DetecteurTextesRapides, GardeLesTextesValablesDuPlusLongAuPlusCourt)
{
    const TexteRapide a = texteAGuetter(u"/ab"_s), b = texteAGuetter(u"/adresse"_s), c = texteAGuetter(u"/cd"_s),
                      d = texteAGuetter(u"/éé"_s), inactif = texteAGuetter(u"/tres-long-mot"_s, u"x"_s, false);
    const DetecteurTextesRapides detecteur({a, inactif, b, c, d});
    // Longest first, with the three words of equal length in carnet order. Trying long words first
    // is what lets "cab" win over "ab".
    EXPECT_EQ(detecteur.textes(), (QList<TexteRapide>{b, a, c, d}));
    // "/adresse" has 8 characters, plus one for the character before the word. The inactive word
    // is longer but does not count.
    EXPECT_EQ(detecteur.longueurMax(), 9);
    EXPECT_FALSE(detecteur.estVide());

    const DetecteurTextesRapides vide({inactif});
    EXPECT_TRUE(vide.estVide());
    // With no word at all, just the extra character remains: 0 + 1.
    EXPECT_EQ(vide.longueurMax(), 1);
    // La longueur se compte en caractères perçus.
    EXPECT_EQ(DetecteurTextesRapides({texteAGuetter(u"👍🏽x"_s)}).longueurMax(), 3);
}

namespace {

// State expected after the keys have gone through a detector that knows "/rdv" alone.
struct CasDebut
{
    const char *nom;
    QList<ToucheFrappe> touches;
    QStringList tampon;
    // True as long as no character has been pushed out since the detector was created or last
    // reset.
    bool debutConnu;
};

void PrintTo(const CasDebut &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

} // namespace

class DebutConnu : public testing::TestWithParam<CasDebut>
{};

// Avec /rdv seul : cinq caractères au plus.
TEST_P(DebutConnu, TamponEtDebut)
{
    DetecteurTextesRapides detecteur(rdv);
    for (const ToucheFrappe &touche : GetParam().touches)
        detecteur.recevoir(touche);
    EXPECT_EQ(detecteur.tampon(), GetParam().tampon);
    EXPECT_EQ(detecteur.debutConnu(), GetParam().debutConnu);
}

// "abcdef" pushes out "a" and leaves five characters with an unknown start. Nine erasures then
// exceed what is left; the surplus does nothing and the start stays unknown. A block follows the
// same rule as single keys: "0123456789" keeps "56789", while "a" then "bcde" fits exactly and
// loses nothing. A recognised word leaves the detector as if new.
INSTANTIATE_TEST_SUITE_P(
    Cas, DebutConnu,
    testing::Values(CasDebut{"neuf", {}, {}, true},
                    CasDebut{"plein sans déborder", tape(u"abcde"_s), {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}, true},
                    CasDebut{"un de trop", tape(u"abcdef"_s), {u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s}, false},
                    // Effacer ne rend pas le début connu.
                    CasDebut{"débordé puis effacé", tape(u"abcdef"_s) + fois(9, ToucheFrappe::effacement()), {}, false},
                    CasDebut{"débordé puis remis à zéro", tape(u"abcdef"_s) + raz, {}, true},
                    CasDebut{"touche morte", tape(u"ab"_s) + morte, {u"a"_s, u"b"_s}, true},
                    CasDebut{"un bloc trop long",
                             {ToucheFrappe::texte(u"0123456789"_s)},
                             {u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s},
                             false},
                    CasDebut{"un bloc juste assez court",
                             tape(u"a"_s) + QList{ToucheFrappe::texte(u"bcde"_s)},
                             {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s},
                             true},
                    CasDebut{"mot reconnu", tape(u"ab /rdv"_s), {}, true},
                    CasDebut{"caractères perçus", tape(u"e\u0301👍🏽"_s), {u"e\u0301"_s, u"👍🏽"_s}, true}));

TEST(DetecteurTextesRapides, OublierRendLeDebutConnu)
{
    DetecteurTextesRapides detecteur(rdv);
    // Eight characters for a buffer of five, so the start is lost before oublier() is called.
    reconnus(detecteur, tape(u"abcdefgh"_s));
    ASSERT_FALSE(detecteur.debutConnu());
    detecteur.oublier();
    EXPECT_TRUE(detecteur.tampon().isEmpty());
    EXPECT_TRUE(detecteur.debutConnu());
    // The same word would be refused here if oublier() emptied the buffer without making its start
    // known again.
    EXPECT_EQ(reconnus(detecteur, tape(u"/rdv"_s)), QStringList{u"/rdv"_s});
}

// Quoi qu'on tape, le tampon garde exactement les derniers caractères, jamais plus que la borne.
TEST(DetecteurTextesRapides, LeTamponResteBorne)
{
    DetecteurTextesRapides detecteur({texteAGuetter(u"/rdv"_s), texteAGuetter(u"/adresse"_s)});
    // Contains the letters of "/rdv", whitespace, an accent and an emoji made of two code points,
    // so matches, word starts and multi-unit characters can all come up.
    const QString alphabet = u"ab /rdvé\n👍🏽"_s;
    const auto caracteres = Texte::caracteres(alphabet);
    // A fixed seed replays the same keys on each run, so a failure can be reproduced.
    QRandomGenerator hasard(42);
    // A simple model of the buffer: each character typed since the last match, with no bound.
    QStringList tapes;
    for (int i = 0; i < 5000; ++i) {
        // One to three characters per key, to mix single keys with short blocks.
        const qsizetype n = 1 + hasard.bounded(3);
        QString touche;
        for (qsizetype j = 0; j < n; ++j)
            touche += caracteres[hasard.bounded(static_cast<quint32>(caracteres.size()))];
        // Split again after joining, so that the model counts characters in the text as the
        // detector receives it.
        for (const QStringView c : Texte::caracteres(touche))
            tapes.append(c.toString());
        // A match empties the buffer, so the model must forget its characters too or the
        // comparison below would fail.
        if (detecteur.recevoir(ToucheFrappe::texte(touche)))
            tapes.clear();
        ASSERT_LE(detecteur.tampon().size(), detecteur.longueurMax());
        // The bound is 9 here: after 12 characters mid(3) gives the last nine. The maximum keeps
        // the start index from going negative while fewer have been typed.
        ASSERT_EQ(detecteur.tampon(), tapes.mid(std::max<qsizetype>(0, tapes.size() - detecteur.longueurMax())));
    }
}

// Aucun caractère tapé ne doit finir dans un journal, même quand un mot est reconnu.
TEST(DetecteurTextesRapides, RienDeTapeNeVaAuJournal)
{
    // Tous les niveaux, ceux que le journal tait par défaut compris.
    Journal::Capture journal;
    // Created after the capture, so messages from its construction are recorded too.
    DetecteurTextesRapides detecteur({texteAGuetter(u"/secret"_s)});
    // Covers a buffer overflow, a match, a reset, an erasure and a key without text, each a moment
    // where a message might be written.
    const QStringList mots = reconnus(detecteur, tape(u"motdepasse123 /secret"_s) + raz + efface + morte);
    detecteur.oublier();
    // Makes sure the match really happened; otherwise the search below would not cover that path.
    EXPECT_EQ(mots, QStringList{u"/secret"_s});
    for (const Journal::Ligne &ligne : journal.lignes()) {
        // The word is searched for without its slash, so a message quoting part of it is caught as
        // well.
        EXPECT_FALSE(ligne.message.contains(u"motdepasse"_s) || ligne.message.contains(u"secret"_s))
            << ligne.message.toStdString();
    }
}
