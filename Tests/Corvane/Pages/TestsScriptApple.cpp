/*
 * Checks how a script is compiled once, called by handler name and its reply decoded, and which
 * error code a caller receives when one of these steps fails. Each test programs the simulated
 * host, builds a ScriptApple on it and follows the calls with suivre, which turns a value or a
 * thrown Echec into an Issue the test body can poll. The host records the events received and the
 * compilations tried, so tests can also check what was sent and what was not. Delays follow the
 * virtual clock.
 */
#include "Corvane/Pages/ScriptApple.h"
#include "Plateforme/Simule/AutomatisationSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "commun/Patience.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QThread>

#include <atomic>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using corvane::ScriptApple;
using plateforme::AutomatisationSimulee;
using plateforme::codeAE;
using plateforme::DescripteurAE;
using plateforme::TempsVirtuel;
using Reponse = AutomatisationSimulee::Reponse;

namespace {

// One of valeur and echec is filled once the call ends; finie is set in both cases, so a test can
// wait on it without knowing which outcome to expect.
template <typename T>
struct Issue
{
    std::optional<T> valeur;
    std::optional<int> echec;
    bool finie = false;
};

template <typename T>
QCoro::Task<> suivre(QCoro::Task<T> tache, Issue<T> &issue)
{
    try {
        issue.valeur = co_await std::move(tache);
    } catch (const ScriptApple::Echec &echec) {
        issue.echec = echec.code;
    }
    // Set last, so whoever sees finie also sees the outcome. An exception other than Echec would
    // skip this line and make the wait fail.
    issue.finie = true;
}

// Decoder handed to appeler. Returning nullopt, as for a list, means the reply is refused, and the
// call then fails with -1703.
std::optional<QString> texte(const DescripteurAE &reponse)
{
    return reponse.valeurTexte();
}

const QString source = u"on bonjour(qui)\n    return qui\nend bonjour"_s;

class FixtureScriptApple : public testing::Test
{
protected:
    TempsVirtuel temps;
    AutomatisationSimulee hote{temps};
};

} // namespace

// The reply is programmed under bonjour while the call says BonJour, so it is found only if the
// name is lowered before sending.
TEST_F(FixtureScriptApple, appelleLeGestionnaireEnMinusculesEtRendLaReponseDecodee)
{
    hote.programmer(source, u"bonjour"_s, Reponse::valeur(DescripteurAE::texte(u"salut"_s)));
    ScriptApple script(hote, u"essai"_s, source);

    Issue<QString> issue;
    const QCoro::Task<> tache = suivre(script.appeler<QString>(u"BonJour"_s, texte), issue);
    ASSERT_TRUE(borne::attendreQue([&] { return issue.finie; }));
    EXPECT_EQ(issue.valeur, u"salut"_s);

    // Sans paramètres, le paramètre direct est une liste vide.
    const QList<AutomatisationSimulee::Appel> appels = hote.appels();
    ASSERT_EQ(appels.size(), 1);
    EXPECT_EQ(appels[0].source, source);
    EXPECT_EQ(appels[0].gestionnaire, u"bonjour"_s);
    // ascr and psbr are the class and identifier AppleScript uses for a call to a script's
    // handler, and ---- is the keyword of the direct parameter.
    EXPECT_EQ(appels[0].evenement.classe, codeAE("ascr"));
    EXPECT_EQ(appels[0].evenement.identifiant, codeAE("psbr"));
    EXPECT_EQ(appels[0].evenement.parametre(codeAE("----")), DescripteurAE::liste());
}

TEST_F(FixtureScriptApple, produitLesParametresSurSaFileEtNeCompileQuUneFois)
{
    // Le gestionnaire renvoie son paramètre direct.
    hote.programmer(source, u"bonjour"_s, [](const plateforme::Automatisation::Evenement &evenement) {
        // Sends back what it received, so comparing replies with envoyes checks the whole round
        // trip. A missing parameter gives an empty descriptor, which elements refuses.
        return Reponse::valeur(evenement.parametre(codeAE("----")).value_or(DescripteurAE()));
    });
    ScriptApple script(hote, u"essai"_s, source);
    // Mixes text, a negative integer and a nested list that holds an empty descriptor, so that
    // order, sign and nesting all have to survive.
    const QList<DescripteurAE> envoyes{DescripteurAE::texte(u"monde"_s), DescripteurAE::entier(-3),
                                       DescripteurAE::liste({DescripteurAE()})};

    QThread *filDesParametres = nullptr;
    const auto parametres = [&] {
        filDesParametres = QThread::currentThread();
        return envoyes;
    };
    // elements takes an optional descriptor while a decoder receives a plain one; the lambda
    // bridges the two.
    const auto elements = [](const DescripteurAE &reponse) { return ScriptApple::elements(reponse); };
    Issue<QList<DescripteurAE>> premiere, seconde;
    const QCoro::Task<> t1 = suivre(script.appeler<QList<DescripteurAE>>(u"bonjour"_s, parametres, elements), premiere);
    const QCoro::Task<> t2 = suivre(script.appeler<QList<DescripteurAE>>(u"bonjour"_s, parametres, elements), seconde);
    ASSERT_TRUE(borne::attendreQue([&] { return premiere.finie && seconde.finie; }));

    EXPECT_EQ(premiere.valeur, envoyes);
    EXPECT_EQ(seconde.valeur, envoyes);
    EXPECT_NE(filDesParametres, nullptr);
    // The parameters must be built away from the test's thread. The pointer is read here once both
    // calls have finished.
    EXPECT_NE(filDesParametres, QThread::currentThread());
    EXPECT_EQ(hote.compilations(source), 1);
}

// Both calls start at once on one script, and the second must not reach the host before the first
// is answered. The order is checked twice: by what each call saw on reception, and by the virtual
// time of its answer.
TEST_F(FixtureScriptApple, deuxAppelsSimultanesPassentLUnApresLAutreChacunAvecSaReponse)
{
    // « lent » répond en 2 s, « vif » en 1 s. Chacun note, à sa réception, si les 2 s de « lent » sont passées.
    std::atomic_bool lentEchu = false;
    // recus is filled by the reply handler and read by the test body, which may be on different
    // threads.
    QMutex verrou;
    std::vector<std::string> recus;
    hote.programmer(source, u"bonjour"_s, [&](const plateforme::Automatisation::Evenement &evenement) {
        // Elements are numbered from 1: this takes the only item of the parameter list.
        const QString qui = *evenement.parametre(codeAE("----"))->element(1)->valeurTexte();
        {
            const QMutexLocker garde(&verrou);
            recus.push_back(qui.toStdString() + (lentEchu ? " après 2 s" : " avant 2 s"));
        }
        return Reponse::valeur(DescripteurAE::texte(qui + u"!"_s), qui == u"lent"_s ? 2s : 1s);
    });
    ScriptApple script(hote, u"essai"_s, source);

    std::vector<std::string> journal;
    // qui is passed by value, and copied again into the parameter callback, because both are used
    // after appel has first returned.
    const auto appel = [&](QString qui) -> QCoro::Task<> {
        const QString reponse = co_await script.appeler<QString>(
            u"bonjour"_s, [qui] { return QList<DescripteurAE>{DescripteurAE::texte(qui)}; }, texte);
        journal.push_back(reponse.toStdString() + "@" + std::to_string(temps.depuisDemarrage() / 1ms));
    };
    const QCoro::Task<> lent = appel(u"lent"_s);
    const QCoro::Task<> vif = appel(u"vif"_s);

    // Le second n'est reçu qu'une fois le premier fini : son délai part à 2 s.
    EXPECT_TRUE(borne::attendreQue([&] { return hote.delaisEnCours() == 1; }));
    // Raised before the clock moves: vif may be received as soon as lent's delay ends, and would
    // otherwise be noted as before 2 s.
    lentEchu = true;
    temps.avancer(2s);
    // Waiting for vif's own delay as well matters: moving the clock before it is registered would
    // start its 1 s too late. It starts at 2000 ms and ends at 3000.
    EXPECT_TRUE(borne::attendreQue([&] { return journal.size() == 1 && hote.delaisEnCours() == 1; }));
    temps.avancer(1s);
    EXPECT_TRUE(borne::attendreQue([&] { return journal.size() == 2; }));
    EXPECT_EQ(journal, (std::vector<std::string>{"lent!@2000", "vif!@3000"}));
    // Un appel lancé à tort en parallèle aurait été reçu avant que le temps ne passe.
    const QMutexLocker garde(&verrou);
    EXPECT_EQ(recus, (std::vector<std::string>{"lent avant 2 s", "vif après 2 s"}));
}

TEST_F(FixtureScriptApple, unEchecDuScriptPorteSonNumero)
{
    struct Cas
    {
        const char *nom;
        Reponse reponse;
        int code;
        bool autorisation;
    };
    // Each code reaches the caller as it is, except when there is none: an error without a number
    // and a reply the decoder refuses both become -1703. Of the five cases, the first two alone
    // count as matters of permission.
    const Cas cas[] = {
        {"refus de l'utilisateur", Reponse::erreur(-1743), -1743, true},
        {"consentement à demander", Reponse::erreur(-1744), -1744, true},
        {"délai dépassé", Reponse::erreur(-1712), -1712, false},
        {"erreur sans numéro", {plateforme::Automatisation::InfosErreur{std::nullopt, u"?"_s}, {}}, -1703, false},
        // Le script a réussi, mais sa réponse n'est pas du texte.
        {"réponse refusée par le décodeur", Reponse::valeur(DescripteurAE::liste()), -1703, false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        hote.programmer(source, u"bonjour"_s, c.reponse);
        ScriptApple script(hote, u"essai"_s, source);
        Issue<QString> issue;
        const QCoro::Task<> tache = suivre(script.appeler<QString>(u"bonjour"_s, texte), issue);
        ASSERT_TRUE(borne::attendreQue([&] { return issue.finie; }));
        EXPECT_EQ(issue.valeur, std::nullopt);
        EXPECT_EQ(issue.echec, c.code);
        EXPECT_EQ(ScriptApple::codesAutorisation.contains(c.code), c.autorisation);
    }
}

TEST_F(FixtureScriptApple, uneCompilationManqueeEchoueEtSeRetenteAChaqueAppel)
{
    const QString sansNumero = u"on x("_s;
    const QString irrealisable = u"«"_s;
    hote.refuserCompilation(source, {-2741, u"syntaxe"_s});
    hote.refuserCompilation(sansNumero, {std::nullopt, u"syntaxe"_s});
    hote.refuserCreation(irrealisable);
    // A good reply stands ready, so the empty list of calls at the end proves that no event is
    // sent when there is no compiled script.
    hote.programmer(source, u"bonjour"_s, Reponse::valeur(DescripteurAE::texte(u"salut"_s)));

    // The last column counts compilations after two calls: 2 when compiling fails, since each call
    // tries again, and 0 when the script cannot even be created.
    const struct
    {
        QString source;
        int code;
        int compilations;
    } cas[] = {{source, -2741, 2}, {sansNumero, -1703, 2}, {irrealisable, -1703, 0}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.source.toStdString());
        ScriptApple script(hote, u"essai"_s, c.source);
        // Two calls on the same script: the second must report the same code as the first, not a
        // trace of a half-prepared script.
        Issue<QString> premiere, seconde;
        const QCoro::Task<> t1 = suivre(script.appeler<QString>(u"bonjour"_s, texte), premiere);
        const QCoro::Task<> t2 = suivre(script.appeler<QString>(u"bonjour"_s, texte), seconde);
        ASSERT_TRUE(borne::attendreQue([&] { return premiere.finie && seconde.finie; }));
        EXPECT_EQ(premiere.echec, c.code);
        EXPECT_EQ(seconde.echec, c.code);
        EXPECT_EQ(hote.compilations(c.source), c.compilations);
    }
    EXPECT_TRUE(hote.appels().isEmpty());
}

// An empty list gives an empty result while something that is not a list gives nullopt, so callers
// can tell no elements from a reply of the wrong shape.
TEST(ScriptApple, elementsEtEchecLisentCeQueLeSystemeRend)
{
    const DescripteurAE a = DescripteurAE::texte(u"a"_s);
    const DescripteurAE b = DescripteurAE::liste({DescripteurAE::entier(2)});
    EXPECT_EQ(ScriptApple::elements(std::nullopt), std::nullopt);
    EXPECT_EQ(ScriptApple::elements(a), std::nullopt);
    EXPECT_EQ(ScriptApple::elements(DescripteurAE()), std::nullopt);
    EXPECT_EQ(ScriptApple::elements(DescripteurAE::liste()), QList<DescripteurAE>{});
    EXPECT_EQ(ScriptApple::elements(ScriptApple::liste({a, b})), (QList<DescripteurAE>{a, b}));

    EXPECT_EQ(ScriptApple::echec(std::nullopt).code, -1703);
    EXPECT_EQ(ScriptApple::echec(plateforme::Automatisation::InfosErreur{std::nullopt, u"?"_s}).code, -1703);
    EXPECT_EQ(ScriptApple::echec(plateforme::Automatisation::InfosErreur{-1728, u"?"_s}).code, -1728);
    EXPECT_EQ(ScriptApple::codesAutorisation, (QSet<int>{-1743, -1744}));
}
