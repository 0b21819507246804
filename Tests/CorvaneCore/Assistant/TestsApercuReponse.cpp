/*
 * Checks how a Markdown answer is turned into a list of pieces to display. An ordinary answer
 * gives one piece per block or list item, a long block is split into several pieces that can be
 * joined again without loss, and an oversized answer is cut within fixed bounds and flagged as
 * truncated. The splitting function is also tested alone, with small limits that make the cuts
 * easy to follow.
 */
#include "CorvaneCore/Assistant/ApercuReponse.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace corvane;
using Genre = BlocMarkdown::Genre;

namespace {

QString repete(const QString &motif, qsizetype fois)
{
    return motif.repeated(fois);
}

// Les pièces d'un même bloc (ou élément) remises bout à bout.
QString rejoindre(const QList<PieceReponse> &pieces, qsizetype bloc, qsizetype element = 0)
{
    QString texte;
    bool premiere = true;
    for (const PieceReponse &piece : pieces) {
        if (piece.bloc != bloc || piece.element != element)
            continue;
        // Splitting at a line end drops the newline and sets apresRetour on the next piece, so it
        // is put back here. A piece cut in the middle of a line is appended directly.
        if (!premiere && piece.apresRetour)
            texte += u'\n';
        texte += piece.texte;
        premiere = false;
    }
    return texte;
}

TEST(ApercuDUneReponse, UneReponseOrdinaireSeMontreEnEntierUnBlocParPiece)
{
    const QString texte = u"## Titre\nUn **paragraphe**\nsur deux lignes.\n\n3. un\n4. deux\n\n"
                          u"```\ncode\n```\n> citation\n\n---\n- puce"_s;
    const ApercuReponse apercu = ApercuReponse::depuis(texte);
    EXPECT_FALSE(apercu.tronquee);
    const QList<BlocMarkdown> blocs = MarkdownSimple::blocs(texte);
    ASSERT_EQ(blocs.size(), 7);
    // The first number is the heading level, 2 for "##"; the next two are the block and the item
    // within it. Seven blocks give eight pieces because block 2 is a list of two items, whose
    // markers keep the numbers 3 and 4 from the source.
    QList<PieceReponse> attendues{
        {Genre::titre, 2, 0, 0, true, false, {}, u"Titre"_s},
        {Genre::paragraphe, 0, 1, 0, true, false, {}, u"Un **paragraphe**\nsur deux lignes."_s},
        {Genre::liste, 0, 2, 0, true, false, u"3."_s, u"un"_s},
        {Genre::liste, 0, 2, 1, true, false, u"4."_s, u"deux"_s},
        {Genre::code, 0, 3, 0, true, false, {}, u"code"_s},
        {Genre::citation, 0, 4, 0, true, false, {}, u"citation"_s},
        {Genre::separateur, 0, 5, 0, true, false, {}, {}},
        {Genre::liste, 0, 6, 0, true, false, u"•"_s, u"puce"_s},
    };
    EXPECT_EQ(apercu.pieces, attendues);
}

TEST(ApercuDUneReponse, UnLongBlocEnMorceauxAuxFinsDeLigneSansRienPerdre)
{
    // 2 000 lignes de code : coupé aux fins de ligne, chaque morceau tient dans une étiquette.
    const QString lignes = repete(u"ligne de code\n"_s, 2000).chopped(1);
    // The last newline was chopped from the lines because the one before the closing fence takes
    // its place; the block's content then equals the lines exactly.
    const ApercuReponse apercu = ApercuReponse::depuis(u"```\n"_s + lignes + u"\n```"_s);
    EXPECT_FALSE(apercu.tronquee);
    ASSERT_GT(apercu.pieces.size(), 1);
    for (const PieceReponse &piece : apercu.pieces) {
        EXPECT_LE(piece.texte.size(), ApercuReponse::morceauMax);
        EXPECT_EQ(piece.genre, Genre::code);
        // Compares addresses, so premiere must be true for the first piece and false for all the
        // others. This needs the loop to iterate by reference.
        EXPECT_EQ(piece.premiere, &piece == &apercu.pieces.front());
    }
    EXPECT_EQ(rejoindre(apercu.pieces, 0), lignes);
}

// The flag in each pair tells whether the piece starts after a removed newline. With a limit of 3,
// "ab😀c" cannot be cut after three units, which would split the emoji's surrogate pair; the cut
// moves back to "ab", and "😀c" then fills exactly three units.
TEST(MorceauxDUnTexte, FinsDeLigneSinonCoupeSansSeparerUnCaractere)
{
    using Morceaux = QList<std::pair<QString, bool>>;
    // An empty text still gives one empty piece, not an empty list.
    EXPECT_EQ(ApercuReponse::morceaux(u""_s, 4), (Morceaux{{u""_s, false}}));
    // "ab\ncd" is exactly five units, so it fits whole with its inner newline; the next newline is
    // dropped and "ef" carries the flag.
    EXPECT_EQ(ApercuReponse::morceaux(u"ab\ncd\nef"_s, 5), (Morceaux{{u"ab\ncd"_s, false}, {u"ef"_s, true}}));
    // Une ligne trop longue est coupée ; une fin de ligne juste après un morceau plein est retirée.
    EXPECT_EQ(ApercuReponse::morceaux(u"abcdefg\nhi"_s, 3),
              (Morceaux{{u"abc"_s, false}, {u"def"_s, false}, {u"g"_s, false}, {u"hi"_s, true}}));
    // « 😀 » tient en deux unités : jamais séparées.
    EXPECT_EQ(ApercuReponse::morceaux(u"ab😀c"_s, 3), (Morceaux{{u"ab"_s, false}, {u"😀c"_s, false}}));
}

// Les réponses hostiles : quelle que soit leur forme et leur taille, l'aperçu reste borné et le dit.
TEST(ApercuDUneReponse, UneReponseHostileResteBorneeEtLeDit)
{
    struct Cas
    {
        const char *nom;
        QString texte;
    };
    // Each entry strains a different path: many blocks, one huge paragraph, many items in a single
    // list, a code fence that is never closed, and four million "#" without a line end.
    const Cas table[] = {
        {"titres", repete(u"# titre\n"_s, 1'000'000)},
        {"un seul paragraphe", repete(u"mot "_s, 1'000'000)},
        {"blocs minuscules", repete(u"a\n\n"_s, 1'000'000)},
        {"séparateurs", repete(u"---\n"_s, 1'000'000)},
        {"liste", repete(u"- a\n"_s, 1'000'000)},
        {"code", u"```\n"_s + repete(u"x\n"_s, 1'000'000)},
        {"titres courts sans fin de ligne", repete(u"#"_s, 4'000'000)},
    };
    for (const Cas &cas : table) {
        const ApercuReponse apercu = ApercuReponse::depuis(cas.texte);
        EXPECT_TRUE(apercu.tronquee) << cas.nom;
        EXPECT_LE(apercu.pieces.size(), ApercuReponse::piecesMax) << cas.nom;
        EXPECT_FALSE(apercu.pieces.isEmpty()) << cas.nom;
        // Sums the pieces because three bounds hold together: the number of pieces, the size of
        // each one and the total. Pieces that are each small enough could still exceed the total.
        qsizetype caracteres = 0;
        for (const PieceReponse &piece : apercu.pieces) {
            EXPECT_LE(piece.texte.size(), ApercuReponse::morceauMax) << cas.nom;
            caracteres += piece.texte.size();
        }
        EXPECT_LE(caracteres, ApercuReponse::caracteresMax) << cas.nom;
    }
    // Juste sous les bornes, rien n'est retiré.
    const ApercuReponse juste = ApercuReponse::depuis(repete(u"---\n"_s, ApercuReponse::piecesMax));
    // Each "---" line gives one separator piece, so piecesMax lines reach the bound exactly
    // without truncation, and one more line sets the flag.
    EXPECT_FALSE(juste.tronquee);
    EXPECT_EQ(juste.pieces.size(), ApercuReponse::piecesMax);
    EXPECT_TRUE(ApercuReponse::depuis(repete(u"---\n"_s, ApercuReponse::piecesMax + 1)).tronquee);
}

} // namespace
