/*
 * Checks how the interface language is chosen, stored and used. A ChoixLangue is either automatic
 * or fixed to one language; resoudre() turns it, with the system's ordered preferences, into the
 * language to speak, and correspondance() maps a single identifier to a supported language or to
 * nothing. The other tests cover singular forms, saved values, native names and hashing. Most are
 * tables of cases run through parameterised tests.
 */
#include "CorvaneCore/Fondations/Langues.h"

#include <gtest/gtest.h>

#include <QSet>

#include <limits>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace corvane {

// Must sit in corvane, the namespace of ChoixLangue, for GoogleTest to find it. fixee is
// dereferenced only when it holds a language.
static void PrintTo(const ChoixLangue &choix, std::ostream *flux)
{
    *flux << (choix.fixee ? code(*choix.fixee).toStdString() : std::string("automatique"));
}

} // namespace corvane

namespace {

// Comparing text instead of optionals makes a failure show a readable code, or rien when there is
// no match.
std::string texteLangue(std::optional<LangueInterface> langue)
{
    return langue ? code(*langue).toStdString() : std::string("rien");
}

struct CasCorrespondance
{
    QString identifiant;
    std::optional<LangueInterface> attendue;
};

void PrintTo(const CasCorrespondance &cas, std::ostream *flux)
{
    *flux << '"' << cas.identifiant.toStdString() << "\" → " << texteLangue(cas.attendue);
}

class CorrespondanceLangue : public testing::TestWithParam<CasCorrespondance>
{};

TEST_P(CorrespondanceLangue, TrouveLaLangueDeLInterface)
{
    const auto &cas = GetParam();
    EXPECT_EQ(texteLangue(ChoixLangue::correspondance(cas.identifiant)), texteLangue(cas.attendue));
}

using enum LangueInterface;

// Matching ignores case, accepts - or _ as separator, and falls back on the language part: pt-PT
// gives ptBR, the one Portuguese offered. Empty pieces are skipped, so -de- gives de, but ptBR
// without a separator is a single unknown word. C matches nothing here, although resoudre()
// handles it.
INSTANTIATE_TEST_SUITE_P(
    Cas, CorrespondanceLangue,
    testing::Values(CasCorrespondance{u"fr"_s, fr}, CasCorrespondance{u"en_GB"_s, en}, CasCorrespondance{u"EN"_s, en},
                    CasCorrespondance{u"PT-br"_s, ptBR}, CasCorrespondance{u"pt_BR"_s, ptBR},
                    CasCorrespondance{u"pt-PT"_s, ptBR}, CasCorrespondance{u"pt"_s, ptBR},
                    CasCorrespondance{u"fr-CA"_s, fr}, CasCorrespondance{u"de-AT"_s, de},
                    CasCorrespondance{u"nl-BE"_s, nl}, CasCorrespondance{u"es-419"_s, es},
                    CasCorrespondance{u"it-Latn-IT"_s, it}, CasCorrespondance{u"-de-"_s, de},
                    CasCorrespondance{u"zh-Hans"_s, std::nullopt}, CasCorrespondance{u"ja"_s, std::nullopt},
                    CasCorrespondance{u"sv-SE"_s, std::nullopt}, CasCorrespondance{u"ptBR"_s, std::nullopt},
                    CasCorrespondance{u"C"_s, std::nullopt}, CasCorrespondance{u""_s, std::nullopt},
                    CasCorrespondance{u"_-_"_s, std::nullopt}));

struct CasResolution
{
    ChoixLangue choix;
    QStringList preferences;
    LangueInterface attendue;
};

void PrintTo(const CasResolution &cas, std::ostream *flux)
{
    *flux << (cas.choix.fixee ? code(*cas.choix.fixee).toStdString() : std::string("automatique")) << " ["
          << cas.preferences.join(u", "_s).toStdString() << "] → " << code(cas.attendue).toStdString();
}

class ResolutionLangue : public testing::TestWithParam<CasResolution>
{};

// Compares codes, so a failure names both languages instead of printing raw enum values.
TEST_P(ResolutionLangue, ChoisitLaLangueAParler)
{
    const auto &cas = GetParam();
    EXPECT_EQ(code(cas.choix.resoudre(cas.preferences)), code(cas.attendue));
}

// Preferences are tried in order and the first supported one wins: ja-JP has no match, pt-PT gives
// ptBR, and en-US is never needed. An empty list, or one without a match, ends in French. A fixed
// choice ignores the list, even when it holds C.
INSTANTIATE_TEST_SUITE_P(
    Cas, ResolutionLangue,
    testing::Values(CasResolution{ChoixLangue::automatique(), {u"ja-JP"_s, u"pt-PT"_s, u"en-US"_s}, ptBR},
                    CasResolution{ChoixLangue::automatique(), {u"zh-Hans"_s}, fr},
                    CasResolution{ChoixLangue::automatique(), {}, fr},
                    CasResolution{ChoixLangue::automatique(), {u"en_GB"_s}, en},
                    CasResolution{ChoixLangue::automatique(), {u"sv-SE"_s, u"nl-BE"_s, u"de"_s}, nl},
                    // La langue C : aucune langue réglée, l'anglais des autres programmes.
                    CasResolution{ChoixLangue::automatique(), {u"C"_s}, en},
                    CasResolution{ChoixLangue::automatique(), {u"POSIX"_s}, en},
                    CasResolution{ChoixLangue::langue(fr), {u"C"_s}, fr},
                    CasResolution{ChoixLangue::langue(de), {u"fr-FR"_s}, de},
                    CasResolution{ChoixLangue::langue(it), {}, it}));

struct CasSingulier
{
    LangueInterface langue;
    qint64 nombre;
    bool singulier;
};

void PrintTo(const CasSingulier &cas, std::ostream *flux)
{
    *flux << code(cas.langue).toStdString() << ' ' << cas.nombre;
}

class SingulierLangue : public testing::TestWithParam<CasSingulier>
{};

TEST_P(SingulierLangue, SuitLaRegleDeLaLangue)
{
    const auto &cas = GetParam();
    EXPECT_EQ(singulier(cas.langue, cas.nombre), cas.singulier);
}

// This value has no positive counterpart in qint64, so a rule that took the absolute value would
// overflow on it.
constexpr qint64 tresNegatif = std::numeric_limits<qint64>::min();

// French and Brazilian Portuguese treat 0 and 1 as singular; English and Dutch only 1, so zero
// takes the plural there. The sign counts: -1 is plural in both French and English.
INSTANTIATE_TEST_SUITE_P(Cas, SingulierLangue,
                         testing::Values(CasSingulier{fr, 0, true}, CasSingulier{fr, 1, true},
                                         CasSingulier{fr, 2, false}, CasSingulier{fr, -1, false},
                                         CasSingulier{fr, tresNegatif, false}, CasSingulier{ptBR, 0, true},
                                         CasSingulier{ptBR, 1, true}, CasSingulier{ptBR, 2, false},
                                         CasSingulier{en, 0, false}, CasSingulier{en, 1, true},
                                         CasSingulier{en, -1, false}, CasSingulier{es, 0, false},
                                         CasSingulier{de, 1, true}, CasSingulier{it, 2, false},
                                         CasSingulier{nl, 0, false}, CasSingulier{nl, 1, true}));

// nullopt stands for a setting that was never saved, which must be read as automatic.
struct CasValeurEnregistree
{
    std::optional<QString> valeur;
    ChoixLangue attendu;
};

// The quotes make a leading space visible, as in the case " en", and set a real value apart from a
// missing one.
void PrintTo(const CasValeurEnregistree &cas, std::ostream *flux)
{
    *flux << (cas.valeur ? '"' + cas.valeur->toStdString() + '"' : std::string("absente"));
}

class ValeurLangue : public testing::TestWithParam<CasValeurEnregistree>
{};

TEST_P(ValeurLangue, SeRelitEnChoix)
{
    const auto &cas = GetParam();
    EXPECT_EQ(ChoixLangue::depuisValeurEnregistree(cas.valeur), cas.attendu);
}

// Reading a saved value is strict, unlike correspondance(): pt-br and pt_BR would match ptBR
// there, but here only the exact code pt-BR does. Anything unknown falls back to automatic instead
// of failing.
INSTANTIATE_TEST_SUITE_P(Cas, ValeurLangue,
                         testing::Values(CasValeurEnregistree{u"pt-BR"_s, ChoixLangue::langue(ptBR)},
                                         CasValeurEnregistree{u"nl"_s, ChoixLangue::langue(nl)},
                                         CasValeurEnregistree{u"pt-br"_s, ChoixLangue::automatique()},
                                         CasValeurEnregistree{u"PT-BR"_s, ChoixLangue::automatique()},
                                         CasValeurEnregistree{u"pt_BR"_s, ChoixLangue::automatique()},
                                         CasValeurEnregistree{u"xx"_s, ChoixLangue::automatique()},
                                         CasValeurEnregistree{u" en"_s, ChoixLangue::automatique()},
                                         CasValeurEnregistree{u""_s, ChoixLangue::automatique()},
                                         CasValeurEnregistree{std::nullopt, ChoixLangue::automatique()}));

TEST(Langues, ChaqueChoixSEnregistreEtSeRelitALIdentique)
{
    EXPECT_EQ(ChoixLangue::automatique().valeurEnregistree(), u""_s);
    EXPECT_EQ(ChoixLangue::langue(ptBR).valeurEnregistree(), u"pt-BR"_s);
    // A set drops duplicates, so its final size also proves that no two languages share a code,
    // which would make saved choices ambiguous.
    QSet<QString> codes;
    for (const LangueInterface langue : toutesLesLangues) {
        const ChoixLangue choix = ChoixLangue::langue(langue);
        EXPECT_EQ(ChoixLangue::depuisValeurEnregistree(choix.valeurEnregistree()), choix) << code(langue).toStdString();
        // langueDepuisCode() must undo code() for each language in the list.
        EXPECT_EQ(langueDepuisCode(code(langue)), langue);
        codes.insert(code(langue));
    }
    EXPECT_EQ(codes.size(), 7);
    EXPECT_EQ(ChoixLangue::depuisValeurEnregistree(ChoixLangue::automatique().valeurEnregistree()),
              ChoixLangue::automatique());
}

TEST(Langues, LeMenuMontreLesSeptLanguesDansLOrdreSousLeurNomNatif)
{
    QStringList noms;
    for (const LangueInterface langue : toutesLesLangues)
        noms.append(nomNatif(langue));
    // Lists compare by position, so reordering toutesLesLangues breaks this test; adding a
    // language means updating this list and the count of codes above.
    EXPECT_EQ(noms, (QStringList{u"Français"_s, u"English"_s, u"Español"_s, u"Deutsch"_s, u"Italiano"_s,
                                 u"Nederlands"_s, u"Português (Brasil)"_s}));
    EXPECT_EQ(langueReference, fr);
}

TEST(Langues, DeuxChoixEgauxOntLeMemeHachage)
{
    // Four entries go in, French twice, and three must remain. Equal choices with different hashes
    // could land in separate buckets and both be kept.
    QSet<ChoixLangue> choix{ChoixLangue::automatique(), ChoixLangue::langue(fr), ChoixLangue::langue(fr),
                            ChoixLangue::langue(en)};
    EXPECT_EQ(choix.size(), 3);
    // Automatic stays distinct from fixed French even when it would resolve to French: the first
    // follows the system preferences, the second does not.
    EXPECT_NE(ChoixLangue::automatique(), ChoixLangue::langue(fr));
}

} // namespace
