/*
 * Checks how a typed line is split into an addressed agent and a remaining text, and whether it
 * reads as a request. Agents are tested first, because the prefixes recognised in the input derive
 * from their names; the parser and the request detector follow. The parameterised suites share one
 * layout: a case type, a PrintTo that GoogleTest uses to describe a failing case, one test body
 * and a list of values.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Assistant/AnalyseSaisie.h"
#include "CorvaneCore/Fondations/Correspondance.h"

#include <QSet>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// Pairs the name as given with the name kept after trimming, nullopt when nothing remains, and
// with the prefixes expected in order.
struct CasNom
{
    std::optional<QString> donne;
    std::optional<QString> garde;
    QStringList prefixes;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the same
// namespace as CasNom.
void PrintTo(const CasNom &cas, std::ostream *flux)
{
    *flux << (cas.donne ? '"' + cas.donne->toStdString() + '"' : std::string("absent"));
}

} // namespace

class NomAgent : public testing::TestWithParam<CasNom>
{};

TEST_P(NomAgent, RogneLeNomEtEnDeduitLesPrefixes)
{
    const auto &cas = GetParam();
    const Agent agent(u"id-7"_s, cas.donne);
    EXPECT_EQ(agent.identifiant, u"id-7"_s);
    EXPECT_EQ(agent.nom, cas.garde);
    EXPECT_EQ(agent.prefixes(), cas.prefixes);
    // Renommer un agent nommé suit la même règle et garde l'identifiant.
    const Agent renomme = Agent(u"id-7"_s, u"Autre"_s).nomme(cas.donne);
    // Equality covers the identifier and the name, so this single check proves that renaming trims
    // like the constructor and keeps the identifier.
    EXPECT_EQ(renomme, agent);
}

INSTANTIATE_TEST_SUITE_P(Cas, NomAgent,
                         testing::Values(CasNom{u"Éva"_s, u"Éva"_s, {u"@Éva"_s, u"@assistant"_s}},
                                         CasNom{u"  Léa \n"_s, u"Léa"_s, {u"@Léa"_s, u"@assistant"_s}},
                                         CasNom{u"Mon Agent"_s, u"Mon Agent"_s, {u"@Mon Agent"_s, u"@assistant"_s}},
                                         CasNom{u""_s, std::nullopt, {u"@assistant"_s}},
                                         CasNom{u" \t\u00a0\n"_s, std::nullopt, {u"@assistant"_s}},
                                         CasNom{std::nullopt, std::nullopt, {u"@assistant"_s}}));

TEST(Agent, TalvirEstLAgentParDefautSansNom)
{
    EXPECT_EQ(Agent::talvir().identifiant, u"talvir"_s);
    EXPECT_EQ(Agent::talvir().nom, std::nullopt);
    EXPECT_EQ(Agent::talvir().nomme(u"Nova"_s), Agent(u"talvir"_s, u"Nova"_s));
}

TEST(Agent, EgaliteEtHachageSurLesDeuxChamps)
{
    Agent sansNom(u"a"_s);
    Agent nomVide(u"a"_s);
    // Set directly on the field, because the constructor would turn an empty name into an absent
    // one and the two agents would then be equal.
    nomVide.nom = QString();
    // Un nom absent diffère de tout texte, même vide.
    EXPECT_NE(sansNom, nomVide);
    EXPECT_NE(qHash(sansNom), qHash(nomVide));
    EXPECT_NE(Agent(u"a"_s, u"x"_s), Agent(u"b"_s, u"x"_s));
    // Agents compare names exactly, case included, even though the parser ignores case when it
    // recognises a prefix.
    EXPECT_NE(Agent(u"a"_s, u"x"_s), Agent(u"a"_s, u"X"_s));

    // Five agents go in and four remain: " x " is trimmed to "x" on construction, which makes the
    // first two equal.
    const QSet<Agent> agents = {Agent(u"a"_s, u" x "_s), Agent(u"a"_s, u"x"_s), sansNom, nomVide, Agent(u"b"_s)};
    EXPECT_EQ(agents.size(), 4);
    // Equal agents must have equal hashes for the same seed, otherwise a QSet could keep both.
    EXPECT_EQ(qHash(Agent(u"a"_s, u" x "_s), 3), qHash(Agent(u"a"_s, u"x"_s), 3));
}

namespace {

struct CasAnalyse
{
    QString saisie;
    std::optional<QString> nom;
    AnalyseSaisie attendu;
};

void PrintTo(const CasAnalyse &cas, std::ostream *flux)
{
    *flux << '"' << cas.saisie.toStdString() << "\" / " << (cas.nom ? cas.nom->toStdString() : std::string("sans nom"));
}

// Starts from an empty input only to obtain an object, then overwrites the three fields the test
// compares. The agent passed here therefore has no effect on the expectations.
AnalyseSaisie analyse(const QString &texte, bool impose, bool demande)
{
    AnalyseSaisie resultat(u""_s, Agent::talvir());
    resultat.texte = texte;
    resultat.agentImpose = impose;
    resultat.ressembleADemande = demande;
    return resultat;
}

} // namespace

class AnalyseDeSaisie : public testing::TestWithParam<CasAnalyse>
{};

TEST_P(AnalyseDeSaisie, ReconnaitLePrefixeEtLaDemande)
{
    const auto &cas = GetParam();
    const AnalyseSaisie resultat(cas.saisie, Agent::talvir().nomme(cas.nom));
    EXPECT_EQ(resultat.texte, cas.attendu.texte);
    EXPECT_EQ(resultat.agentImpose, cas.attendu.agentImpose);
    EXPECT_EQ(resultat.ressembleADemande, cas.attendu.ressembleADemande);
}

// A prefix counts only when a blank or the end of the input follows it: for Éva, "@eva salut"
// leaves "salut", while "@evaluer" stays whole. Case and accents are ignored. Once a prefix is
// recognised, the input is a request whatever remains, even an empty text. "@assistant?" has no
// valid prefix and keeps its text, but is still a request because of its question mark. The
// identifier talvir is not a prefix.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, AnalyseDeSaisie,
    testing::Values(CasAnalyse{u"@eva quelle heure est-il"_s, u"Éva"_s, analyse(u"quelle heure est-il"_s, true, true)},
                    CasAnalyse{u"@ÉVA quelle heure est-il"_s, u"Éva"_s, analyse(u"quelle heure est-il"_s, true, true)},
                    // « É » décomposé dans la saisie.
                    CasAnalyse{u"@E\u0301va salut"_s, u"Éva"_s, analyse(u"salut"_s, true, true)},
                    CasAnalyse{u"  @eva  \t salut  "_s, u"Éva"_s, analyse(u"salut"_s, true, true)},
                    CasAnalyse{u"@evaluer"_s, u"Éva"_s, analyse(u"@evaluer"_s, false, false)},
                    // La largeur n'est pas pliée ici.
                    CasAnalyse{u"@ＥＶＡ salut"_s, u"Éva"_s, analyse(u"@ＥＶＡ salut"_s, false, false)},
                    CasAnalyse{u"@assistant bonjour"_s, u"Éva"_s, analyse(u"bonjour"_s, true, true)},
                    CasAnalyse{u"@assistant"_s, std::nullopt, analyse(u""_s, true, true)},
                    CasAnalyse{u"@Assistant"_s, std::nullopt, analyse(u""_s, true, true)},
                    CasAnalyse{u"@assistant\nsafari"_s, std::nullopt, analyse(u"safari"_s, true, true)},
                    CasAnalyse{u"@assistants"_s, std::nullopt, analyse(u"@assistants"_s, false, false)},
                    CasAnalyse{u"@assistant?"_s, std::nullopt, analyse(u"@assistant?"_s, false, true)},
                    CasAnalyse{u"@talvir bonjour"_s, std::nullopt, analyse(u"@talvir bonjour"_s, false, false)},
                    CasAnalyse{u"@lea quoi"_s, u"  Léa "_s, analyse(u"quoi"_s, true, true)},
                    CasAnalyse{u"@Léa"_s, u"  Léa "_s, analyse(u""_s, true, true)},
                    CasAnalyse{u"@mon agent fais ceci"_s, u"Mon Agent"_s, analyse(u"fais ceci"_s, true, true)},
                    CasAnalyse{u"@mon agentx"_s, u"Mon Agent"_s, analyse(u"@mon agentx"_s, false, false)},
                    // Le nom vaut « assistant » : le premier préfixe suffit.
                    CasAnalyse{u"@ASSISTANT go"_s, u"assistant"_s, analyse(u"go"_s, true, true)},
                    CasAnalyse{u" \t\n "_s, u"Éva"_s, analyse(u""_s, false, false)},
                    CasAnalyse{u"  Quelle heure est-il  "_s, u"Éva"_s, analyse(u"Quelle heure est-il"_s, false, true)},
                    CasAnalyse{u"safari"_s, u"Éva"_s, analyse(u"safari"_s, false, false)}));

namespace {

struct CasDemande
{
    QString texte;
    bool demande;
};

void PrintTo(const CasDemande &cas, std::ostream *flux)
{
    *flux << '"' << cas.texte.toStdString() << '"';
}

} // namespace

class DemandeSaisie : public testing::TestWithParam<CasDemande>
{};

TEST_P(DemandeSaisie, SeLitCommeUneQuestionOuUneDemande)
{
    EXPECT_EQ(AnalyseSaisie::estUneDemande(GetParam().texte), GetParam().demande);
}

// Without a question mark, the text must start with a listed word and go on after it: "comment"
// alone fails, "comment ça" passes. "Y A-T-IL" is a listed expression that already has two words,
// so it passes alone, whereas "y a" is not listed. Folding lets Écris, the curly apostrophe and
// full-width letters match, unlike in prefixes, where width still counts.
INSTANTIATE_TEST_SUITE_P(
    Cas, DemandeSaisie,
    testing::Values(CasDemande{u""_s, false}, CasDemande{u"?"_s, true}, CasDemande{u"safari?"_s, true},
                    // Seul le point d'interrogation ASCII compte.
                    CasDemande{u"safari？"_s, false}, CasDemande{u"   "_s, false},
                    CasDemande{u"Quelle heure est-il"_s, true}, CasDemande{u"y a-t-il du pain"_s, true},
                    CasDemande{u"Y A-T-IL"_s, true}, CasDemande{u"y a"_s, false}, CasDemande{u"comment"_s, false},
                    CasDemande{u"comment ça"_s, true}, CasDemande{u"Comment\nça"_s, true},
                    CasDemande{u"Qu’est-ce que c’est"_s, true}, CasDemande{u"Écris un mot"_s, true},
                    CasDemande{u"Où est Paris"_s, true}, CasDemande{u"ＷＨＡＴ time"_s, true},
                    CasDemande{u"safari"_s, false}, CasDemande{u"photos de vacances"_s, false},
                    CasDemande{u"open safari right now"_s, false}, CasDemande{u"ouvre le dossier des factures"_s, true},
                    // Un mot de la liste ailleurs qu'en tête ne suffit pas.
                    CasDemande{u"dossier comment"_s, false}, CasDemande{u"  why   not "_s, true}));

TEST(AnalyseSaisie, LesMotsDeDemandeSontPliesEtDistincts)
{
    const QSet<QString> &mots = AnalyseSaisie::motsDeDemande();
    // Fixes the number of distinct words: as a set drops duplicates, writing a word already in the
    // list would not raise it.
    EXPECT_EQ(mots.size(), 76);
    // Each stored word must equal its own normalised form, since input is folded before the lookup
    // and an unfolded entry could never be matched.
    for (const QString &mot : mots)
        EXPECT_EQ(Correspondance::normaliser(mot), mot) << mot.toStdString();
    EXPECT_TRUE(mots.contains(u"y a-t-il"_s));
    EXPECT_TRUE(mots.contains(u"qu'est-ce"_s));
    EXPECT_TRUE(mots.contains(u"prepare"_s));
    // The accented spelling must not be stored; "Où est Paris" is still recognised, through its
    // folded form.
    EXPECT_FALSE(mots.contains(u"où"_s));
}
