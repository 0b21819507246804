/*
 * Checks the shortcut value itself: its label in symbols, whether it may be used, its equality and
 * its JSON form, along with the table of special keys. Tables drive the label, validity and
 * rejected-JSON tests; the others state their cases in place. Modifier bits outside the known four
 * are kept through reading and writing, yet count for nothing in labels or validity. The character
 * matters to equality and JSON, but not to whether two shortcuts are the same combination.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Clavier/Raccourci.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QSet>

#include <set>

using namespace corvane;
using namespace Qt::StringLiterals;
using M = Raccourci::Modificateurs;

namespace {

Raccourci raccourci(quint16 code, M modificateurs, std::optional<QString> caractere = std::nullopt)
{
    return {code, modificateurs, std::move(caractere)};
}

struct CasLibelle
{
    Raccourci raccourci;
    QString attendu;
};

void PrintTo(const CasLibelle &cas, std::ostream *flux)
{
    *flux << cas.attendu.toStdString();
}

} // namespace

class LibelleRaccourci : public testing::TestWithParam<CasLibelle>
{};

TEST_P(LibelleRaccourci, SymbolesPuisTouche)
{
    EXPECT_EQ(GetParam().raccourci.libelle(u"Space"_s), GetParam().attendu);
}

// The word passed for the space key gives ⌥Space. The character k is put in capitals and the
// symbols follow their own order, so Command | Shift reads ⇧⌘K. M{15 | 16} shows the four known
// symbols and drops 16; M{16} with no character leaves #0, the code after a hash.
INSTANTIATE_TEST_SUITE_P(Cas, LibelleRaccourci,
                         testing::Values(CasLibelle{Raccourci::parDefaut(), u"⌥Space"_s},
                                         CasLibelle{raccourci(40, M::commande | M::majuscule, u"k"_s), u"⇧⌘K"_s},
                                         CasLibelle{raccourci(111, M::controle | M::option | M::commande), u"⌃⌥⌘F12"_s},
                                         CasLibelle{raccourci(111, M{}), u"F12"_s},
                                         // F20 : dernier de la liste, code 90.
                                         CasLibelle{raccourci(90, M{}), u"F20"_s},
                                         CasLibelle{raccourci(50, M::option), u"⌥#50"_s},
                                         // Le caractère ne compte pas pour une touche nommée.
                                         CasLibelle{raccourci(36, M::controle, u"x"_s), u"⌃↩"_s},
                                         CasLibelle{raccourci(123, M::commande), u"⌘←"_s},
                                         // Ordre fixe des symboles, bits inconnus ignorés.
                                         CasLibelle{raccourci(0, M{15 | 16}, u"a"_s), u"⌃⌥⇧⌘A"_s},
                                         CasLibelle{raccourci(0, M{16}), u"#0"_s}));

struct CasValidite
{
    Raccourci raccourci;
    bool valide;
};

void PrintTo(const CasValidite &cas, std::ostream *flux)
{
    *flux << cas.raccourci.codeTouche << '/' << cas.raccourci.modificateurs.brut;
}

class ValiditeRaccourci : public testing::TestWithParam<CasValidite>
{};

TEST_P(ValiditeRaccourci, FonctionOuModificateurPrincipal)
{
    EXPECT_EQ(GetParam().raccourci.estValide(), GetParam().valide);
}

// A function key is valid even bare; another key needs Control, Option or Command. Shift is not
// enough, so code 49 with Shift is refused, but it does no harm on F5. Bit 16 is unknown and alone
// counts as no modifier.
INSTANTIATE_TEST_SUITE_P(Cas, ValiditeRaccourci,
                         testing::Values(CasValidite{Raccourci::parDefaut(), true},
                                         CasValidite{Raccourci::commandeEspace(), true},
                                         CasValidite{raccourci(0, M::majuscule), false},  // Maj-A
                                         CasValidite{raccourci(0, M{}), false},           // A
                                         CasValidite{raccourci(49, M::majuscule), false}, // Maj-Espace
                                         CasValidite{raccourci(96, M{}), true},           // F5
                                         CasValidite{raccourci(96, M::majuscule), true},  // Maj-F5
                                         CasValidite{raccourci(0, M::controle), true},    // Ctrl-A
                                         CasValidite{raccourci(0, M{16}), false},         // bit inconnu seul
                                         CasValidite{raccourci(36, M{}), false}));        // Retour seul

TEST(ToucheSpeciale, TableComplete)
{
    EXPECT_EQ(TouchesSpeciales::toutes.size(), 35u);
    // A set, so two keys sharing a code would make the final count fall below 35.
    std::set<quint16> codes;
    for (const ToucheSpeciale touche : TouchesSpeciales::toutes) {
        codes.insert(static_cast<quint16>(touche));
        EXPECT_EQ(TouchesSpeciales::depuisCode(static_cast<quint16>(touche)), touche);
        EXPECT_FALSE(TouchesSpeciales::symbole(touche).isEmpty());
    }
    EXPECT_EQ(codes.size(), 35u);
    // Codes outside the table give an empty result rather than some default key, including both
    // ends of the 16-bit range.
    for (const quint16 autre : {0, 35, 50, 65535})
        EXPECT_EQ(TouchesSpeciales::depuisCode(autre), std::nullopt) << autre;
}

TEST(ToucheSpeciale, FonctionsNumeroteesDansLOrdre)
{
    // The position gives the number, index 0 being F1, because the codes do not follow it: F3 is
    // 99, F12 is 111 and F20 is 90. Reordering the array would break the names checked here.
    for (std::size_t i = 0; i < TouchesSpeciales::fonctions.size(); ++i) {
        const ToucheSpeciale touche = TouchesSpeciales::fonctions[i];
        EXPECT_TRUE(TouchesSpeciales::estFonction(touche));
        EXPECT_EQ(TouchesSpeciales::symbole(touche), u"F"_s + QString::number(i + 1));
    }
    EXPECT_EQ(TouchesSpeciales::symbole(ToucheSpeciale::f3), u"F3"_s);
    EXPECT_EQ(static_cast<quint16>(ToucheSpeciale::f3), 99);
    EXPECT_FALSE(TouchesSpeciales::estFonction(ToucheSpeciale::espace));
    EXPECT_EQ(TouchesSpeciales::symbole(ToucheSpeciale::espace), u"␣"_s);
    EXPECT_EQ(TouchesSpeciales::symbole(ToucheSpeciale::echappement), u"⎋"_s);
}

TEST(Raccourci, EgaliteEtMemeCombinaison)
{
    const Raccourci sans = raccourci(0, M::commande);
    const Raccourci avec = raccourci(0, M::commande, u"a"_s);
    // Equality counts the character, memeCombinaison does not: == would tell apart two presses of
    // the same keys as soon as only one side knows its character.
    EXPECT_NE(sans, avec);
    EXPECT_TRUE(sans.memeCombinaison(avec));
    EXPECT_FALSE(sans.memeCombinaison(raccourci(0, M::option)));
    EXPECT_FALSE(sans.memeCombinaison(raccourci(1, M::commande)));
    // The third element repeats the first and is absorbed, which leaves 2. This needs the hash to
    // agree with ==: equal shortcuts must hash alike.
    const QSet<Raccourci> ensemble{sans, avec, raccourci(0, M::commande)};
    EXPECT_EQ(ensemble.size(), 2);
}

TEST(Raccourci, FormeJSON)
{
    EXPECT_EQ(Raccourci::parDefaut().encoder(), R"({"codeTouche":49,"modificateurs":2})");
    EXPECT_EQ(Raccourci::decoder(R"({"codeTouche":49,"modificateurs":2})"), Raccourci::parDefaut());
    // Le caractère se trie en premier ; « / » s'échappe.
    EXPECT_EQ(raccourci(0, M::commande, u"a"_s).encoder(), R"({"caractere":"a","codeTouche":0,"modificateurs":8})");
    EXPECT_EQ(raccourci(44, M::commande, u"/"_s).encoder(), R"({"caractere":"\/","codeTouche":44,"modificateurs":8})");
    // Tout lecteur JSON : blancs, ordre quelconque, caractère null.
    EXPECT_EQ(Raccourci::decoder(R"( { "modificateurs" : 9, "caractere" : null, "codeTouche" : 0 } )"),
              raccourci(0, M::controle | M::commande));
    EXPECT_EQ(Raccourci::decoder(R"({"codeTouche":65535,"modificateurs":0,"caractere":"é"})"),
              raccourci(65535, M{}, u"é"_s));
}

TEST(Raccourci, BitsInconnusGardes)
{
    const Raccourci lu = Raccourci::decoder(R"({"codeTouche":0,"modificateurs":16})");
    EXPECT_EQ(lu.modificateurs.brut, 16);
    EXPECT_EQ(lu.encoder(), R"({"codeTouche":0,"modificateurs":16})");
    EXPECT_FALSE(lu.estValide());
    // The shift binds before the |, so this is 2^40 + 2, a bit beyond the 32nd next to Option. The
    // round trip would fail if the bits passed through a 32-bit integer.
    const qint64 grand = Q_INT64_C(1) << 40 | 2;
    EXPECT_EQ(Raccourci::decoder(raccourci(49, M{grand}).encoder()).modificateurs.brut, grand);
}

class DecodageRaccourciRefuse : public testing::TestWithParam<const char *>
{};

TEST_P(DecodageRaccourciRefuse, LeveErreurDecodage)
{
    EXPECT_THROW(Raccourci::decoder(GetParam()), ErreurDecodage);
}

// Both numbers are required and must be whole and in range: 65536 exceeds 16 bits, 1e30 exceeds
// 64, and "49" in quotes is not converted. A character may be null or absent, but 5 is refused. An
// array, cut-off text and empty text raise the same exception as a bad field.
INSTANTIATE_TEST_SUITE_P(
    Cas, DecodageRaccourciRefuse,
    testing::Values(R"({"modificateurs":2})", R"({"codeTouche":49})", R"({"codeTouche":null,"modificateurs":2})",
                    R"({"codeTouche":65536,"modificateurs":2})", R"({"codeTouche":-1,"modificateurs":2})",
                    R"({"codeTouche":49.5,"modificateurs":2})", R"({"codeTouche":"49","modificateurs":2})",
                    R"({"codeTouche":49,"modificateurs":"2"})", R"({"codeTouche":49,"modificateurs":1e30})",
                    R"({"codeTouche":49,"modificateurs":2,"caractere":5})", R"([49,2])", R"({"codeTouche":49,)", ""));

TEST(Raccourci, LibelleAfficheNommeLesTouchesDeLaToucheDOuvertureEnFrancais)
{
    // The displayed label depends on the language in force, whereas libelle takes its word for
    // space from the caller.
    const RemplacementLocalisation francais(LangueInterface::fr);
    EXPECT_EQ(Raccourci::parDefaut().libelleAffiche(), u"Alt+Espace"_s);
    // Saisie sur le serveur X, Commande est la touche Super.
    EXPECT_EQ(raccourci(111, M::commande).libelleAffiche(), u"Super+F12"_s);
    // La forme rangée et celle des rapports gardent les symboles.
    EXPECT_EQ(raccourci(111, M::commande).libelle(u"Espace"_s), u"⌘F12"_s);
}
