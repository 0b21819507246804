/*
 * Checks the descriptors used to talk to scripts, then two hosts that run them: the Linux one,
 * which has nothing to drive, and a simulated one, which replays programmed replies. A test
 * programs a reply for a source and a handler name, creates the script from that same source and
 * executes an event naming the handler. Delayed replies wait on a virtual clock, so execution
 * moves to a second thread while the test thread advances the time.
 */
#include "Plateforme/Linux/AutomatisationLinux.h"
#include "Plateforme/Simule/AutomatisationSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "commun/Patience.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using plateforme::Automatisation;
using plateforme::AutomatisationLinux;
using plateforme::AutomatisationSimulee;
using plateforme::codeAE;
using plateforme::DescripteurAE;
using plateforme::TempsVirtuel;

namespace {

// Builds the event that calls a script handler by name: the name travels under "snam" and the
// arguments, here an empty list, under "----".
Automatisation::Evenement appel(const QString &gestionnaire)
{
    Automatisation::Evenement evenement;
    evenement.classe = codeAE("ascr");
    evenement.identifiant = codeAE("psbr");
    evenement.parametres = {{codeAE("snam"), DescripteurAE::texte(gestionnaire)},
                            {codeAE("----"), DescripteurAE::liste()}};
    return evenement;
}

// Gives the error number, or nothing when execution returned a descriptor; comparing with
// `nullopt` therefore asserts success.
std::optional<int> numero(const std::variant<DescripteurAE, Automatisation::InfosErreur> &issue)
{
    if (const auto *erreur = std::get_if<Automatisation::InfosErreur>(&issue))
        return erreur->numero;
    return std::nullopt;
}

} // namespace

TEST(DescripteurAE, seLitEnTexteEtEnElementsSelonSonGenre)
{
    const DescripteurAE liste =
        DescripteurAE::liste({DescripteurAE::texte(u"é"_s), DescripteurAE::entier(-42), DescripteurAE()});
    EXPECT_TRUE(liste.estListe());
    EXPECT_EQ(liste.nombreElements(), 3);
    // Elements are numbered from 1, so with three of them both 0 and 4 are out of range. Element 3
    // exists but is an empty descriptor, which is not the same as no element.
    EXPECT_EQ(liste.element(0), std::nullopt);
    EXPECT_EQ(liste.element(1), DescripteurAE::texte(u"é"_s));
    EXPECT_EQ(liste.element(3), DescripteurAE());
    EXPECT_EQ(liste.element(4), std::nullopt);

    EXPECT_EQ(liste.element(1)->valeurTexte(), u"é"_s);
    EXPECT_EQ(liste.element(2)->valeurTexte(), u"-42"_s);
    EXPECT_EQ(liste.element(3)->valeurTexte(), std::nullopt);
    EXPECT_EQ(liste.valeurTexte(), std::nullopt);
    EXPECT_EQ(DescripteurAE::texte(u""_s).valeurTexte(), u""_s);

    EXPECT_FALSE(DescripteurAE::texte(u"x"_s).estListe());
    EXPECT_EQ(DescripteurAE::texte(u"x"_s).nombreElements(), 0);
    EXPECT_EQ(DescripteurAE::texte(u"x"_s).element(1), std::nullopt);
    // Equality takes the kind into account, although both descriptors would read as the text "2".
    EXPECT_NE(DescripteurAE::texte(u"2"_s), DescripteurAE::entier(2));
}

TEST(AutomatisationLinux, rienNePeutSePiloterEtUnScriptNeLitRien)
{
    AutomatisationLinux hote;
    EXPECT_TRUE(hote.applicationsOuvertes().isEmpty());
    EXPECT_EQ(hote.autorisationAutomatiser(u"com.google.Chrome"_s), -600);

    const auto script = hote.creerScript(u"on onglets()\nend onglets"_s);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->compiler(), std::nullopt);
    const auto issue = script->executer(appel(u"onglets"_s));
    ASSERT_TRUE(std::holds_alternative<DescripteurAE>(issue));
    // A script runs without error on Linux and yields an empty list, so callers can treat it as
    // "nothing found".
    EXPECT_EQ(std::get<DescripteurAE>(issue), DescripteurAE::liste());
}

TEST(AutomatisationSimulee, uneReponseRetardeeAttendLeTempsVirtuelSurLeFilDuScript)
{
    TempsVirtuel temps;
    AutomatisationSimulee hote(temps);
    const QString source = u"on lent()\nend lent"_s;
    hote.programmer(source, u"lent"_s, AutomatisationSimulee::Reponse::valeur(DescripteurAE::entier(7), 3s));
    const auto script = hote.creerScript(source);
    ASSERT_NE(script, nullptr);

    std::atomic<bool> finie = false;
    std::variant<DescripteurAE, Automatisation::InfosErreur> issue;
    std::thread fil([&] {
        issue = script->executer(appel(u"lent"_s));
        finie = true;
    });
    // The clock may move only once the script is waiting. Advancing earlier would make the three
    // seconds start from a later time, and the `join` below would never return.
    EXPECT_TRUE(borne::attendreQue([&] { return hote.delaisEnCours() == 1; }));
    // One nanosecond short of the deadline: the reply must not come early. The next nanosecond
    // brings the clock to exactly 3 s and releases the thread.
    temps.avancer(3s - 1ns);
    QCoreApplication::processEvents();
    EXPECT_FALSE(finie);
    temps.avancer(1ns);
    // `issue` is a plain variable written by the other thread; only after the join may it be read
    // here.
    fil.join();
    EXPECT_EQ(hote.delaisEnCours(), 0);
    EXPECT_EQ(std::get<DescripteurAE>(issue), DescripteurAE::entier(7));
}

TEST(AutomatisationSimulee, unGestionnaireAbsentNEstPasCompris)
{
    TempsVirtuel temps;
    AutomatisationSimulee hote(temps);
    const QString source = u"on a()\nend a"_s;
    hote.programmer(source, u"a"_s, AutomatisationSimulee::Reponse::valeur(DescripteurAE::entier(1)));
    const auto script = hote.creerScript(source);

    Automatisation::Evenement autreEvenement = appel(u"a"_s);
    // Keeps the handler name "a" and changes only the event code, so a match on the name alone
    // would be caught.
    autreEvenement.identifiant = codeAE("odoc");
    EXPECT_EQ(numero(script->executer(appel(u"b"_s))), AutomatisationSimulee::erreurNonCompris);
    EXPECT_EQ(numero(script->executer(autreEvenement)), AutomatisationSimulee::erreurNonCompris);
    // Le nom est comparé tel quel : c'est au moteur de l'écrire en minuscules.
    EXPECT_EQ(numero(script->executer(appel(u"A"_s))), AutomatisationSimulee::erreurNonCompris);
    EXPECT_EQ(numero(script->executer(appel(u"a"_s))), std::nullopt);
    // Calls that were refused are recorded too: three not understood and one answered.
    EXPECT_EQ(hote.appels().size(), 4);
}

TEST(AutomatisationSimulee, detruiteElleLibereUneExecutionEnAttente)
{
    TempsVirtuel temps;
    auto hote = std::make_unique<AutomatisationSimulee>(temps);
    const QString source = u"on lent()\nend lent"_s;
    hote->programmer(source, u"lent"_s, AutomatisationSimulee::Reponse::erreur(-1712, 5s));
    const auto script = hote->creerScript(source);

    std::optional<int> code;
    std::thread fil([&] { code = numero(script->executer(appel(u"lent"_s))); });
    EXPECT_TRUE(borne::attendreQue([&] { return hote->delaisEnCours() == 1; }));
    // The thread is still inside `executer` and the virtual clock never moves in this test, so
    // destroying the host is the only thing that can release it.
    hote.reset();
    fil.join();
    // The interrupted wait still returns the programmed error, as if its delay had elapsed.
    EXPECT_EQ(code, -1712);
    // The five-second timer must go with the host; the clock outlives it and would otherwise keep
    // a timer for a destroyed object.
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
}
