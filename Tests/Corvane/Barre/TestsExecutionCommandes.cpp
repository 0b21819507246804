/*
 * Sends identifiers such as systeme.veille to the system commands and reads the effect on
 * simulated power, audio, trash, disks and applications, on the log and on the beep counter.
 * Gestures that need no consent act before executer returns; the others wait for the next turn of
 * the loop, put their question there and act on the answer. The virtual clock decides when that
 * turn comes, so a test can look at the state before the question, change it, then let the
 * question through. Tables of cases cover the gestures that behave alike, and the volume rules are
 * also tried directly on a simulated audio output.
 */
#include "commun/ActionsSimulees.h"
#include "commun/IssueTache.h"

#include "Corvane/Barre/CommandesSysteme.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/ApplisOuvertesSimulees.h"
#include "Plateforme/Simule/DisquesSimules.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <type_traits>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace std::chrono_literals;
using Demande = plateforme::Alimentation::Demande;
using Confirmation = CommandesSysteme::Confirmation;

// Sans la question posée avant un geste, les commandes ne se bâtissent pas.
static_assert(!std::is_constructible_v<CommandesSysteme, plateforme::ApplisOuvertes &, plateforme::Disques &,
                                       const plateforme::Horloge &, const CommandesSysteme::Actions &>);

namespace {

// Les commandes système sur un bureau entièrement simulé ; chaque question posée est notée et reçoit la
// réponse que l'essai a choisie.
class ExecutionCommandes : public testing::Test
{
protected:
    ExecutionCommandes()
    {
        // Neither application listed below has the number 1000, and a later test asks to force
        // 1000 and expects that nothing happens.
        applis.pid = 1000;
        // Safari carries an identifier and Calculette none, so the log can be tested both ways:
        // "quitter (com.apple.Safari)" for 301 and "quitter (?)" for 304.
        applis.applis = {{301, u"Safari"_s, u"com.apple.Safari"_s, {}, true}, {304, u"Calculette"_s, {}, {}, true}};
        disques.volumes = {{u"/media/bob/CLE"_s, u"CLE"_s, true, true, false},
                           {u"/media/bob/image"_s, u"image"_s, true, false, false}};
    }

    // Lance l'identifiant et compte les appels de `siExecutee`.
    bool executer(const QString &identifiant)
    {
        // The returned boolean says that the identifier was taken in charge, not that the gesture
        // succeeded: a refused veille still gives true. Success has to be read from the log or the
        // beeps.
        return commandes.executer(identifiant, [this] { ++executions; });
    }
    // Le tour suivant de la boucle : là où la question se pose.
    void tourSuivant() { temps.avancer(0ms); }
    QStringList lignesGeneral() const
    {
        // Tests compare this list as a whole, so one extra line in the category fails them. That
        // is why they empty the journal before checking a second gesture.
        QStringList lignes;
        for (const auto &ligne : journal.lignes(u"general"))
            lignes.append(ligne.message);
        return lignes;
    }

    // The questions and log lines are compared with French texts, so the language is fixed before
    // the commands are built.
    RemplacementLocalisation enFrancais{LangueInterface::fr};
    Journal::Capture journal;
    plateforme::ApplisOuvertesSimulees applis;
    plateforme::DisquesSimules disques;
    plateforme::TempsVirtuel temps;
    ActionsSimulees actions;
    QList<Confirmation> questions;
    bool reponse = true;
    // Ce qui se passe pendant que la question est à l'écran.
    std::function<void()> pendantLaQuestion = [] {};
    // Members are built in the order they are declared and destroyed in reverse, so the commands
    // must stay below the simulations they receive. The question is noted first, then the hook
    // runs, and the answer is read last: a hook may therefore still change the answer or the
    // simulated desktop.
    CommandesSysteme commandes{applis, disques, temps, actions.pour(temps), [this](const Confirmation &confirmation) {
                                   questions.append(confirmation);
                                   pendantLaQuestion();
                                   return reponse;
                               }};
    int executions = 0;
};

TEST_F(ExecutionCommandes, HorsDeLaFamilleRienNePart)
{
    EXPECT_FALSE(executer(u"fenetres.enregistrer"_s));
    // The family is recognised with its dot: without it, the same letters are not a system command
    // and executer returns false.
    EXPECT_FALSE(executer(u"systemeveille"_s));
    // De la famille mais sans geste de ce nom : pris en charge, sans rien faire.
    EXPECT_TRUE(executer(u"systeme.Veille"_s));
    EXPECT_TRUE(executer(u"systeme."_s));
    // A question would only show on this turn; without it, the check that none was asked would
    // pass too early.
    tourSuivant();
    EXPECT_EQ(executions, 0);
    EXPECT_TRUE(actions.alimentation.demandes.isEmpty());
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(actions.avertisseur.bips, 0);
}

struct CasGeste
{
    const char *nom;
    QString identifiant;
    // Empty when the gesture does not go through the power simulation, such as volumePlus; the
    // test then relies on the log, the callback count and the silence of the beep.
    std::optional<Demande> demande;
};

// GoogleTest finds this function through the type's namespace and prints the case name in its
// messages; it must stay in the same namespace as the structure.
void PrintTo(const CasGeste &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class GesteImmediat : public ExecutionCommandes, public testing::WithParamInterface<CasGeste>
{};

TEST_P(GesteImmediat, AgitSansQuestionEtSeJournalise)
{
    const auto &cas = GetParam();
    EXPECT_TRUE(executer(cas.identifiant));
    // Checked with no turn of the loop in between: these gestures are over by the time executer
    // returns.
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(executions, 1);
    if (cas.demande) {
        EXPECT_EQ(actions.alimentation.demandes, QList<Demande>{*cas.demande});
    }
    // The prefix "systeme." has 8 characters, so "systeme.volumePlus" leaves "volumePlus" and the
    // expected line is "commande système : volumePlus : true".
    const auto brut = cas.identifiant.mid(8);
    EXPECT_EQ(lignesGeneral(), QStringList{u"commande système : "_s + brut + u" : true"_s});
    EXPECT_EQ(actions.avertisseur.bips, 0);
}

INSTANTIATE_TEST_SUITE_P(Cas, GesteImmediat,
                         testing::Values(CasGeste{"verrouiller", u"systeme.verrouiller"_s, Demande::verrouiller},
                                         CasGeste{"veille", u"systeme.veille"_s, Demande::veille},
                                         CasGeste{"ecranEnVeille", u"systeme.ecranEnVeille"_s, Demande::ecranEnVeille},
                                         CasGeste{"economiseur", u"systeme.economiseur"_s, Demande::economiseur},
                                         CasGeste{"afficherCorbeille", u"systeme.afficherCorbeille"_s, std::nullopt},
                                         CasGeste{"volumePlus", u"systeme.volumePlus"_s, std::nullopt},
                                         CasGeste{"muet", u"systeme.muet"_s, std::nullopt}));

TEST_F(ExecutionCommandes, UnGesteQuiEchoueBipeEtLeDit)
{
    actions.alimentation.refuser = true;
    EXPECT_TRUE(executer(u"systeme.veille"_s));
    // Appelée juste avant d'agir, donc même quand le système refuse.
    EXPECT_EQ(executions, 1);
    // The counter is never reset in this test: the three failures, from power, audio and trash,
    // take it to 1, 2 and then 3.
    EXPECT_EQ(actions.avertisseur.bips, 1);
    EXPECT_EQ(lignesGeneral(), QStringList{u"commande système : veille : false"_s});

    actions.audio.absente = true;
    EXPECT_TRUE(executer(u"systeme.volumeMoins"_s));
    EXPECT_EQ(actions.avertisseur.bips, 2);
    actions.corbeille.refuser = true;
    EXPECT_TRUE(executer(u"systeme.afficherCorbeille"_s));
    EXPECT_EQ(actions.avertisseur.bips, 3);
}

struct CasConfirme
{
    const char *nom;
    QString identifiant;
    // Compared whole with the question asked, so a changed word in any of its three texts fails
    // the case.
    Confirmation confirmation;
    std::optional<Demande> demande;
};

void PrintTo(const CasConfirme &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class GesteConfirme : public ExecutionCommandes, public testing::WithParamInterface<CasConfirme>
{
protected:
    // One figure for both kinds of gesture: eteindre gives 1 request and 0 emptyings,
    // viderCorbeille 0 and 1, so an accepted gesture counts 1 either way.
    int effets() const { return actions.alimentation.demandes.size() + actions.corbeille.vidages; }
};

TEST_P(GesteConfirme, AccepteIlAgitRefuseRienNePart)
{
    const auto &cas = GetParam();
    // La réponse n'est pas encore là quand executer rend la main.
    EXPECT_TRUE(executer(cas.identifiant));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(effets(), 0);
    tourSuivant();
    EXPECT_EQ(questions, QList<Confirmation>{cas.confirmation});
    EXPECT_EQ(executions, 1);
    EXPECT_EQ(effets(), 1);
    if (cas.demande) {
        EXPECT_EQ(actions.alimentation.demandes, QList<Demande>{*cas.demande});
    }

    // The accepted gesture has left its own line; it must go, since the list compared below holds
    // the cancellation alone.
    journal.vider();
    reponse = false;
    EXPECT_TRUE(executer(cas.identifiant));
    tourSuivant();
    // The second question shows that an earlier agreement is not remembered: the same gesture asks
    // again each time it is run here.
    EXPECT_EQ(questions.size(), 2);
    // Still 1, from the accepted run: a refusal does not call the callback, so a caller can take
    // the call as a sign that the gesture is about to act.
    EXPECT_EQ(executions, 1);
    EXPECT_EQ(effets(), 1);
    EXPECT_EQ(lignesGeneral(), QStringList{u"commande système annulée : "_s + cas.identifiant.mid(8)});
    // A refusal by the user is not a failure, so unlike a refusal by the system it makes no sound.
    EXPECT_EQ(actions.avertisseur.bips, 0);
}

const QString ilsVontSeFermer = u"Les applications ouvertes vont se fermer."_s;

INSTANTIATE_TEST_SUITE_P(
    Cas, GesteConfirme,
    testing::Values(CasConfirme{"eteindre",
                                u"systeme.eteindre"_s,
                                {u"Éteindre l'ordinateur ?"_s, ilsVontSeFermer, u"Éteindre"_s},
                                Demande::eteindre},
                    CasConfirme{"redemarrer",
                                u"systeme.redemarrer"_s,
                                {u"Redémarrer l'ordinateur ?"_s, ilsVontSeFermer, u"Redémarrer"_s},
                                Demande::redemarrer},
                    CasConfirme{"fermerSession",
                                u"systeme.fermerSession"_s,
                                {u"Fermer la session ?"_s, ilsVontSeFermer, u"Fermer la session"_s},
                                Demande::fermerSession},
                    CasConfirme{"viderCorbeille",
                                u"systeme.viderCorbeille"_s,
                                {u"Vider la corbeille ?"_s,
                                 u"Les éléments de la corbeille seront supprimés définitivement."_s,
                                 u"Vider la corbeille"_s},
                                std::nullopt}));

TEST_F(ExecutionCommandes, UneQuestionSansReponsePossibleNeLaissePasAgir)
{
    // A second set of commands on the same simulations, with a question that gets no answer. It
    // counts in the fixture's executions, so the checks below read as elsewhere.
    CommandesSysteme sansReponse{applis, disques, temps, actions.pour(temps), ActionsSimulees::sansReponse};
    EXPECT_TRUE(sansReponse.executer(u"systeme.eteindre"_s, [this] { ++executions; }));
    tourSuivant();
    EXPECT_EQ(executions, 0);
    EXPECT_TRUE(actions.alimentation.demandes.isEmpty());
}

TEST_F(ExecutionCommandes, LaReponseApresLaFinDesCommandesNeFaitRien)
{
    {
        // This question would be accepted if it were ever asked, so only the end of the object can
        // explain that nothing happens. The block destroys it while its question is still waiting
        // for the next turn.
        CommandesSysteme courtes{applis, disques, temps, actions.pour(temps),
                                 [](const Confirmation &) { return true; }};
        EXPECT_TRUE(courtes.executer(u"systeme.eteindre"_s, [this] { ++executions; }));
    }
    tourSuivant();
    EXPECT_EQ(executions, 0);
    EXPECT_TRUE(actions.alimentation.demandes.isEmpty());
}

TEST_F(ExecutionCommandes, QuitterAppelleSiExecuteeAvantLaDemande)
{
    bool avant = false;
    // Calls the commands directly, because the callback must look at the simulation and not just
    // count. The flag starts false, so finding it true proves both that the callback ran and that
    // no request had yet been made.
    EXPECT_TRUE(commandes.executer(u"systeme.quitter.301"_s, [&] { avant = applis.quittees.isEmpty(); }));
    EXPECT_TRUE(avant);
    EXPECT_EQ(applis.quittees, QList<qint64>{301});
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(lignesGeneral(), QStringList{u"commande système : quitter (com.apple.Safari) : true"_s});

    // Refusée par l'application : notée, sans bip ; sans identifiant, « ? ».
    journal.vider();
    applis.refuser = true;
    EXPECT_TRUE(executer(u"systeme.quitter.304"_s));
    EXPECT_EQ(lignesGeneral(), QStringList{u"commande système : quitter (?) : false"_s});
    EXPECT_EQ(actions.avertisseur.bips, 0);
}

TEST_F(ExecutionCommandes, UneApplicationPartieNeDonneRienNiBip)
{
    // Besides numbers not in the list, these cover a missing number, one that is not a number,
    // zero, and 1000, the number given to applis.pid. All belong to the family, so executer still
    // returns true.
    for (const auto &identifiant : {u"systeme.quitter.999"_s, u"systeme.forcer.999"_s, u"systeme.quitter."_s,
                                    u"systeme.quitter.abc"_s, u"systeme.forcer.1000"_s, u"systeme.quitter.0"_s}) {
        EXPECT_TRUE(executer(identifiant)) << identifiant.toStdString();
    }
    // Forcing puts its question off to this turn, so the forcer identifiers are only really tested
    // once it has passed.
    tourSuivant();
    EXPECT_EQ(executions, 0);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(applis.quittees.isEmpty());
    EXPECT_TRUE(applis.forcees.isEmpty());
    EXPECT_EQ(actions.avertisseur.bips, 0);
}

TEST_F(ExecutionCommandes, ForcerDemandeDAbordPuisAgitApresLAccord)
{
    EXPECT_TRUE(executer(u"systeme.forcer.301"_s));
    EXPECT_EQ(executions, 0);
    tourSuivant();
    // The question names the application as the user knows it, Safari, while the log line below
    // uses its identifier.
    EXPECT_EQ(questions, (QList<Confirmation>{{u"Forcer « Safari » à quitter ?"_s,
                                               u"Les modifications non enregistrées dans cette application seront "
                                               u"perdues."_s,
                                               u"Forcer à quitter"_s}}));
    EXPECT_EQ(executions, 1);
    EXPECT_EQ(applis.forcees, QList<qint64>{301});
    EXPECT_EQ(lignesGeneral(), QStringList{u"commande système : forcer à quitter (com.apple.Safari) : true"_s});

    journal.vider();
    reponse = false;
    EXPECT_TRUE(executer(u"systeme.forcer.301"_s));
    tourSuivant();
    EXPECT_EQ(executions, 1);
    EXPECT_EQ(applis.forcees.size(), 1);
    // The cancellation gives only the gesture, without the application or its number.
    EXPECT_EQ(lignesGeneral(), QStringList{u"commande système annulée : forcer"_s});
}

TEST_F(ExecutionCommandes, ForcerNeTuePasUnProcessusPartiPendantLaQuestion)
{
    // Safari must still be listed here, or no question would be asked. The hook can be set
    // afterwards because the question waits for the next turn.
    EXPECT_TRUE(executer(u"systeme.forcer.301"_s));
    // Safari se ferme pendant que la question est à l'écran : son numéro peut resservir à un autre.
    pendantLaQuestion = [this] { applis.applis.removeFirst(); };
    // The answer is still yes, so the application has to be looked up again after it: Safari was
    // there when the question was prepared and is gone when it is accepted.
    tourSuivant();
    EXPECT_EQ(executions, 0);
    EXPECT_TRUE(applis.forcees.isEmpty());
}

TEST_F(ExecutionCommandes, EjecterUnDisqueEtUnRefus)
{
    // All that follows "systeme.ejecter." is the path, slashes included.
    EXPECT_TRUE(executer(u"systeme.ejecter./media/bob/CLE"_s));
    EXPECT_EQ(executions, 1);
    EXPECT_EQ(disques.ejections, QList<QString>{u"/media/bob/CLE"_s});
    EXPECT_EQ(actions.avertisseur.bips, 0);

    disques.cheminsRefuses = {u"/media/bob/image"_s};
    EXPECT_TRUE(executer(u"systeme.ejecter./media/bob/image"_s));
    EXPECT_EQ(actions.avertisseur.bips, 1);
    EXPECT_TRUE(journal.mentionne(u"éjection refusée : /media/bob/image"));
    // Un chemin qui n'est pas un disque éjectable n'atteint pas le système.
    EXPECT_TRUE(executer(u"systeme.ejecter./"_s));
    EXPECT_EQ(actions.avertisseur.bips, 2);
    // The simulation notes the attempts, refused ones too: CLE and image make 2, and "/" adds
    // nothing because it never got that far.
    EXPECT_EQ(disques.ejections.size(), 2);
}

TEST_F(ExecutionCommandes, ToutEjecterEssaieChaqueDisqueEtBipeUneFoisParRefus)
{
    disques.cheminsRefuses = {u"/media/bob/CLE"_s};
    // Le cache des lignes n'est pas celui de l'éjection : un disque monté entre-temps part aussi.
    (void)commandes.disquesEjectables();
    // Added after the call that fills the cache, so it would be missed if the ejection reused that
    // list.
    disques.volumes.append({u"/media/bob/carte"_s, u"carte"_s, false, true, false});
    EXPECT_TRUE(executer(u"systeme.toutEjecter"_s));
    // The refused disk comes first, which shows that a refusal does not stop the ones after it.
    EXPECT_EQ(disques.ejections, (QList<QString>{u"/media/bob/CLE"_s, u"/media/bob/image"_s, u"/media/bob/carte"_s}));
    EXPECT_EQ(actions.avertisseur.bips, 1);
    // The line says true although one disk refused; the refusal shows in the beep.
    EXPECT_TRUE(journal.mentionne(u"commande système : toutEjecter : true"));
}

struct CasVolume
{
    const char *nom;
    float depart;
    bool coupe;
    QString identifiant;
    float attendu;
    bool coupeApres;
};

void PrintTo(const CasVolume &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class PasDeVolume : public ExecutionCommandes, public testing::WithParamInterface<CasVolume>
{};

TEST_P(PasDeVolume, UnSeiziemeBorneEntreZeroEtUn)
{
    const auto &cas = GetParam();
    // Written straight into the simulation, which lets a case start at 1.5, a level the commands
    // do not themselves set.
    actions.audio.niveau = cas.depart;
    actions.audio.coupee = cas.coupe;
    EXPECT_TRUE(executer(cas.identifiant));
    EXPECT_FLOAT_EQ(actions.audio.niveau, cas.attendu);
    EXPECT_EQ(actions.audio.coupee, cas.coupeApres);
    EXPECT_EQ(actions.avertisseur.bips, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, PasDeVolume,
    testing::Values(CasVolume{"monte", 0.5f, false, u"systeme.volumePlus"_s, 0.5625f, false},
                    CasVolume{"baisse", 0.5f, false, u"systeme.volumeMoins"_s, 0.4375f, false},
                    CasVolume{"plafond", 0.97f, false, u"systeme.volumePlus"_s, 1.0f, false},
                    CasVolume{"plancher", 0.03f, false, u"systeme.volumeMoins"_s, 0.0f, false},
                    CasVolume{"monterRetablit", 0.25f, true, u"systeme.volumePlus"_s, 0.3125f, false},
                    CasVolume{"baisserLaisseCoupe", 0.25f, true, u"systeme.volumeMoins"_s, 0.1875f, true},
                    // Au-delà du volume nominal, un pas ramène au plein volume et jamais plus haut.
                    CasVolume{"auDela", 1.5f, false, u"systeme.volumePlus"_s, 1.0f, false}));

TEST_F(ExecutionCommandes, CouperDeuxFoisRevientAuDepart)
{
    EXPECT_TRUE(executer(u"systeme.muet"_s));
    EXPECT_EQ(actions.audio.coupee, true);
    EXPECT_TRUE(executer(u"systeme.muet"_s));
    EXPECT_EQ(actions.audio.coupuresEcrites, (QList<bool>{true, false}));
    // Muting leaves the level alone, so the sound comes back as loud as it was.
    EXPECT_TRUE(actions.audio.volumesEcrits.isEmpty());
}

TEST(Volume, SansSortieOuFigeeRienNEstEcrit)
{
    plateforme::SortieAudioSimulee sortie;
    sortie.absente = true;
    // An empty value, not 0 or false, lets the caller tell a missing output from a silent one.
    EXPECT_EQ(Volume::niveau(sortie), std::nullopt);
    EXPECT_EQ(Volume::estMuet(sortie), std::nullopt);
    EXPECT_FALSE(Volume::changer(sortie, Volume::pas));
    EXPECT_FALSE(Volume::basculerMuet(sortie));
    sortie.absente = false;
    // Here the output exists but takes no change, and the caller learns it from the returned
    // false.
    sortie.figee = true;
    EXPECT_FALSE(Volume::regler(sortie, 0.3f));
    EXPECT_FALSE(Volume::basculerMuet(sortie));
    sortie.figee = false;
    // Hors de 0…1, ou pas un nombre : ramené dans les bornes.
    EXPECT_TRUE(Volume::regler(sortie, -2.0f));
    EXPECT_TRUE(Volume::regler(sortie, 7.0f));
    // Ordered comparisons with NaN are all false, so a bound made of comparisons alone could let
    // it through; it has to end up as 0.
    EXPECT_TRUE(Volume::regler(sortie, std::numeric_limits<float>::quiet_NaN()));
    // Three writes for three accepted calls: this also proves that the earlier attempts, on the
    // missing and the frozen output, wrote nothing.
    EXPECT_EQ(sortie.volumesEcrits, (QList<float>{0.0f, 1.0f, 0.0f}));
}

TEST_F(ExecutionCommandes, UneTacheAttendLaReponse)
{
    IssueTache<bool> issue;
    reponse = false;
    // The result is kept in a variable until the end of the test, and issue, declared first,
    // outlives it.
    const auto suivi = attraper(commandes.confirmerDepuisUneTache({u"Q"_s, u"D"_s, u"B"_s}), issue);
    EXPECT_FALSE(issue.finie);
    tourSuivant();
    // Advancing the virtual clock asks the question, but the answer may need turns of the real Qt
    // loop to reach the task. The limit of 100 makes a task that never ends fail on the next line
    // instead of blocking the run.
    for (int i = 0; i < 100 && !issue.finie; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(issue.finie);
    EXPECT_EQ(issue.valeur, false);
    EXPECT_EQ(questions, (QList<Confirmation>{{u"Q"_s, u"D"_s, u"B"_s}}));
}

} // namespace
