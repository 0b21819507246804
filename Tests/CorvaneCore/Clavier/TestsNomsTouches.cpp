/*
 * Checks the words shown for a shortcut's keys, which depend on where they appear and on the
 * interface language. A table drives one parameterised test: it puts the language in force, asks
 * for the separate key caps, then for the one-line label, and expects the label to be the same
 * caps joined by +. A last test runs through the modifier combinations to make sure no modifier
 * symbol is left in the text.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Clavier/NomsTouches.h"
#include "CorvaneCore/Fondations/Localisation.h"

using namespace corvane;
using namespace Qt::StringLiterals;
using Contexte = NomsTouches::Contexte;

namespace {

using MT = Raccourci::Modificateurs;

struct CasNoms
{
    // Also the suffix of the generated test name, so it must be unique in the table and limited to
    // what googletest accepts in a name, which excludes spaces and accents.
    const char *nom;
    Raccourci raccourci;
    Contexte contexte;
    LangueInterface langue;
    QStringList attendus;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the same namespace as
// CasNoms. Without it a failing case would be printed as raw bytes.
void PrintTo(const CasNoms &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

Raccourci combinaisonNommee(quint16 code, MT modificateurs, std::optional<QString> caractere = std::nullopt)
{
    return {code, modificateurs, std::move(caractere)};
}

const MT tousLesQuatre = MT::controle | MT::option | MT::majuscule | MT::commande;

} // namespace

class NomsDesTouches : public testing::TestWithParam<CasNoms>
{};

TEST_P(NomsDesTouches, SelonLeContexteEtLaLangue)
{
    const CasNoms &cas = GetParam();
    // Held in a named variable so that it lives through both expectations; an unnamed temporary
    // would be gone before the first one runs.
    const RemplacementLocalisation langue(cas.langue);
    EXPECT_EQ(NomsTouches::capuchons(cas.raccourci, cas.contexte), cas.attendus);
    EXPECT_EQ(NomsTouches::libelle(cas.raccourci, cas.contexte), cas.attendus.join(u'+'));
}

// Command and Control swap names between the contexts: Command with s reads Ctrl, S in the bar and
// Super, S as the global key. With the four modifiers held the swap changes nothing, as the same
// four names come out in the same fixed order. Key 36 is Entrée in French but Enter in Brazilian
// Portuguese. A letter comes from the character, put in capitals, and code 50 without one falls
// back to #50.
INSTANTIATE_TEST_SUITE_P(
    Cas, NomsDesTouches,
    testing::Values(
        // Dans la barre, ⌘ est Ctrl et ⌃ est Super ; pour la touche d'ouverture, l'inverse.
        CasNoms{"barreCommandeS",
                combinaisonNommee(1, MT::commande, u"s"_s),
                Contexte::barre,
                LangueInterface::fr,
                {u"Ctrl"_s, u"S"_s}},
        CasNoms{"globaleCommandeS",
                combinaisonNommee(1, MT::commande, u"s"_s),
                Contexte::toucheGlobale,
                LangueInterface::fr,
                {u"Super"_s, u"S"_s}},
        CasNoms{"barreControle",
                combinaisonNommee(36, MT::controle),
                Contexte::barre,
                LangueInterface::fr,
                {u"Super"_s, u"Entrée"_s}},
        CasNoms{"globaleControle",
                combinaisonNommee(36, MT::controle),
                Contexte::toucheGlobale,
                LangueInterface::fr,
                {u"Ctrl"_s, u"Entrée"_s}},
        // L'ordre suit les touches Linux, pas les symboles : Ctrl, Alt, Maj, Super.
        CasNoms{"barreQuatre",
                combinaisonNommee(0, tousLesQuatre, u"a"_s),
                Contexte::barre,
                LangueInterface::fr,
                {u"Ctrl"_s, u"Alt"_s, u"Maj"_s, u"Super"_s, u"A"_s}},
        CasNoms{"globaleQuatre",
                combinaisonNommee(0, tousLesQuatre, u"a"_s),
                Contexte::toucheGlobale,
                LangueInterface::fr,
                {u"Ctrl"_s, u"Alt"_s, u"Maj"_s, u"Super"_s, u"A"_s}},
        CasNoms{"optionEspaceFr",
                Raccourci::parDefaut(),
                Contexte::toucheGlobale,
                LangueInterface::fr,
                {u"Alt"_s, u"Espace"_s}},
        CasNoms{"optionEspaceEn",
                Raccourci::parDefaut(),
                Contexte::toucheGlobale,
                LangueInterface::en,
                {u"Alt"_s, u"Space"_s}},
        CasNoms{"allemand",
                combinaisonNommee(51, MT::controle | MT::majuscule),
                Contexte::toucheGlobale,
                LangueInterface::de,
                {u"Strg"_s, u"Umschalt"_s, u"Rücktaste"_s}},
        CasNoms{"espagnol",
                combinaisonNommee(53, MT::commande),
                Contexte::toucheGlobale,
                LangueInterface::es,
                {u"Súper"_s, u"Esc"_s}},
        CasNoms{"italien",
                combinaisonNommee(117, MT::commande),
                Contexte::barre,
                LangueInterface::it,
                {u"Ctrl"_s, u"Canc"_s}},
        CasNoms{"neerlandais",
                combinaisonNommee(121, MT::majuscule),
                Contexte::barre,
                LangueInterface::nl,
                {u"Shift"_s, u"Page Down"_s}},
        CasNoms{"bresilien",
                combinaisonNommee(36, MT::option),
                Contexte::barre,
                LangueInterface::ptBR,
                {u"Alt"_s, u"Enter"_s}},
        CasNoms{"echapFr", combinaisonNommee(53, MT{}), Contexte::barre, LangueInterface::fr, {u"Échap"_s}},
        // Flèches et touches de fonction gardent ce que porte la touche.
        CasNoms{"fleche", combinaisonNommee(125, MT{}), Contexte::barre, LangueInterface::de, {u"↓"_s}},
        CasNoms{"fonction",
                combinaisonNommee(111, MT::commande),
                Contexte::toucheGlobale,
                LangueInterface::en,
                {u"Super"_s, u"F12"_s}},
        CasNoms{"tabulation", combinaisonNommee(48, MT{}), Contexte::barre, LangueInterface::it, {u"Tab"_s}},
        // Sans caractère connu, le code reste lisible.
        CasNoms{"inconnue",
                combinaisonNommee(50, MT::option),
                Contexte::toucheGlobale,
                LangueInterface::fr,
                {u"Alt"_s, u"#50"_s}}),
    [](const testing::TestParamInfo<CasNoms> &info) { return std::string(info.param.nom); });

TEST(NomsTouches, AucunCapuchonNeGardeUnSymboleDeModificateur)
{
    const RemplacementLocalisation francais(LangueInterface::fr);
    for (const Contexte contexte : {Contexte::barre, Contexte::toucheGlobale}) {
        // The values 0 to 15 cover every combination of the four modifier bits, from none to all.
        for (qint64 bits = 0; bits < 16; ++bits) {
            const QString texte = NomsTouches::libelle(combinaisonNommee(36, MT{bits}), contexte);
            // The four symbols each fit in one UTF-16 unit, so walking the string by QChar tests
            // whole characters.
            for (const QChar symbole : u"⌃⌥⇧⌘"_s)
                EXPECT_FALSE(texte.contains(symbole)) << texte.toStdString();
        }
    }
}
