/*
 * Checks the rules that decide whether an update installs by itself, waits, asks first or gives
 * up. Usage snapshots and instants are built by hand and passed in as arguments, so nothing here
 * depends on the real clock or on open windows. Many tests walk a local table of cases and label a
 * failure with the case's name or index, while the tests of stateful objects feed one instance a
 * series of events whose order matters. The helpers auRepos and avec supply the snapshots; debut
 * and plus supply the instants for the later tests.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/MisesAJour/MiseAJourAutomatique.h"

#include <QTimeZone>

#include <limits>

using namespace corvane;
using namespace Qt::StringLiterals;
using namespace InstallationAutomatique;

namespace {

// Personne ne travaille : rien d'ouvert, rien de tapé depuis longtemps.
Utilisation auRepos()
{
    // The flags are left at their defaults, and the "rien" case below relies on those defaults
    // holding nothing back.
    Utilisation u;
    // One hour is far beyond both limits tested below, 60 s and 10 s, so a case only has to change
    // the field it studies.
    u.depuisInteraction = 3600;
    u.depuisFrappe = 3600;
    return u;
}

// Each call changes its own fresh copy of the resting snapshot, so one case cannot leak into
// another. Being a template, it takes the generic lambdas of the tables directly.
template <typename Modifier>
Utilisation avec(Modifier modifier)
{
    Utilisation u = auRepos();
    modifier(u);
    return u;
}

} // namespace

// Checks both wait functions against the same snapshots, since they differ only in which reasons
// they accept.
TEST(InstallationAutomatique, ChaqueRaisonDAttendre)
{
    struct Cas
    {
        const char *nom;
        Utilisation utilisation;
        // Expected from attente, the rule for unattended installation; empty means nothing holds
        // it back.
        std::optional<Attente> automatique;
        // Expected from attenteSurDemande; an open window and the two delays do not count there,
        // so those rows are empty.
        std::optional<Attente> surDemande;
    };
    // Rows with two causes fix the priority: the bar wins over the window, saisieEnCours over
    // editionEnCours, a flag over a delay, and recent interaction over recent typing. In the 60 s
    // row, depuisFrappe is 0 yet nothing waits, because typing only counts while
    // ecouteTextesRapides is set. An unknown time (NaN) must count as recent, so the comparison
    // has to be written so that NaN falls on the waiting side.
    const Cas cas[] = {
        {"rien", auRepos(), std::nullopt, std::nullopt},
        {"barre", avec([](auto &u) { u.barreOuverte = true; }), Attente::barreOuverte, Attente::barreOuverte},
        {"fenêtre", avec([](auto &u) { u.fenetreOuverte = true; }), Attente::fenetreOuverte, std::nullopt},
        {"fenêtre et barre", avec([](auto &u) { u.fenetreOuverte = u.barreOuverte = true; }), Attente::barreOuverte,
         Attente::barreOuverte},
        {"action", avec([](auto &u) { u.actionEnCours = true; }), Attente::actionEnCours, Attente::actionEnCours},
        {"collage", avec([](auto &u) { u.collageEnCours = true; }), Attente::collageEnCours, Attente::collageEnCours},
        {"conversation", avec([](auto &u) { u.conversationEnCours = true; }), Attente::conversationEnCours,
         Attente::conversationEnCours},
        {"fiche", avec([](auto &u) { u.saisieEnCours = true; }), Attente::saisieEnCours, Attente::saisieEnCours},
        {"texte rapide", avec([](auto &u) { u.texteRapideModifie = true; }), Attente::texteRapideModifie,
         Attente::texteRapideModifie},
        {"édition", avec([](auto &u) { u.editionEnCours = true; }), Attente::editionEnCours, Attente::editionEnCours},
        {"fiche et édition", avec([](auto &u) { u.saisieEnCours = u.editionEnCours = true; }), Attente::saisieEnCours,
         Attente::saisieEnCours},
        // Les délais : 60 s sans interaction, 10 s sans frappe pendant l'écoute ; bornes permises.
        {"interaction à 60 s", avec([](auto &u) { u.depuisInteraction = 60, u.depuisFrappe = 0; }), std::nullopt,
         std::nullopt},
        {"interaction à 59,9 s", avec([](auto &u) { u.depuisInteraction = 59.9; }), Attente::interactionRecente,
         std::nullopt},
        {"frappe à 9,99 s en écoute",
         avec([](auto &u) { u.depuisInteraction = 600, u.ecouteTextesRapides = true, u.depuisFrappe = 9.99; }),
         Attente::frappeRecente, std::nullopt},
        {"frappe à 10 s en écoute", avec([](auto &u) { u.ecouteTextesRapides = true, u.depuisFrappe = 10; }),
         std::nullopt, std::nullopt},
        {"interaction avant frappe",
         avec([](auto &u) { u.depuisInteraction = 1, u.ecouteTextesRapides = true, u.depuisFrappe = 1; }),
         Attente::interactionRecente, std::nullopt},
        {"drapeau avant délai", avec([](auto &u) { u.editionEnCours = true, u.depuisInteraction = 0; }),
         Attente::editionEnCours, Attente::editionEnCours},
        {"temps inconnu", avec([](auto &u) { u.depuisInteraction = std::numeric_limits<double>::quiet_NaN(); }),
         Attente::interactionRecente, std::nullopt},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(attente(c.utilisation), c.automatique) << c.nom;
        EXPECT_EQ(attenteSurDemande(c.utilisation), c.surDemande) << c.nom;
    }
}

TEST(InstallationAutomatique, TextesBruts)
{
    // The texts follow the order of toutesLesAttentes, and there must be at least as many of them,
    // because the loop uses one index for both. A new reason needs its text here at the same
    // position.
    const QString attendus[] = {u"barre ouverte"_s,
                                u"fenêtre ouverte"_s,
                                u"action en cours"_s,
                                u"texte rapide en cours"_s,
                                u"réponse de l'assistant en attente"_s,
                                u"fiche ouverte"_s,
                                u"texte rapide modifié, pas enregistré"_s,
                                u"texte en cours de saisie"_s,
                                u"Pimlet utilisée à l'instant"_s,
                                u"frappe en cours"_s};
    for (std::size_t i = 0; i < toutesLesAttentes.size(); ++i) {
        EXPECT_EQ(brut(toutesLesAttentes[i]), attendus[i]);
        // Reading the text back must give the same reason, so changing a text in one direction
        // only breaks the pair.
        EXPECT_EQ(attenteDepuisBrut(attendus[i]), toutesLesAttentes[i]);
    }
    // Reading is case-sensitive: a capital letter gives no reason rather than a near match.
    EXPECT_EQ(attenteDepuisBrut(u"Barre ouverte"), std::nullopt);
    EXPECT_EQ(brut(ReportQuestion::boutonEnfonce), u"bouton de souris enfoncé"_s);
    EXPECT_EQ(brut(ReportQuestion::pointeurSurLaPlace), u"pointeur là où elle s'afficherait"_s);
    EXPECT_EQ(brut(ReportQuestion::pleinEcran), u"appli de devant en plein écran"_s);
    // The round trip covers the whole list of reports, including one added later without an
    // expected text above.
    for (const ReportQuestion r : tousLesReports)
        EXPECT_EQ(reportDepuisBrut(brut(r)), r);
    EXPECT_EQ(reportDepuisBrut(u""), std::nullopt);
    using O = InstallationImmediate::Origine;
    EXPECT_EQ(brut(O::lancement), u"lancement"_s);
    EXPECT_EQ(brut(O::demande), u"demande"_s);
    EXPECT_EQ(brut(O::fond), u"fond"_s);
    EXPECT_EQ(origineDepuisBrut(u"fond"), O::fond);
    EXPECT_EQ(origineDepuisBrut(u"Fond"), std::nullopt);
}

// Checks how the six inputs combine into one decision, especially which input overrides which.
TEST(InstallationAutomatique, Decision)
{
    const auto A = ChoixMiseAJour::automatique;
    const auto D = ChoixMiseAJour::demander;
    // Default-constructed, hence empty: the user has made no choice yet.
    const std::optional<ChoixMiseAJour> aucun;
    const Utilisation repos = auRepos();
    const Utilisation barre = avec([](auto &u) { u.barreOuverte = true; });
    const Utilisation fenetre = avec([](auto &u) { u.fenetreOuverte = true; });
    // Two seconds is under the 60 s limit, so this snapshot delays only an unattended
    // installation.
    const Utilisation recente = avec([](auto &u) { u.depuisInteraction = 2; });
    struct Cas
    {
        const char *nom;
        bool versionPrete, installationDemandee;
        std::optional<ChoixMiseAJour> choix;
        Utilisation utilisation;
        bool rechercheEnAttente, essaiPermis;
        Decision attendue;
    };
    // Without a ready version nothing happens, even on demand. A demanded installation ignores the
    // choice and the exhausted attempts, and waits only for the on-demand reasons, so an open
    // window lets it through while an open bar does not. The automatic choice needs a permitted
    // attempt first, then applies the stricter wait. Otherwise the version is shown only if a
    // search is pending, with the on-demand reason attached: barreOuverte for the bar, none for
    // the window.
    const Cas cas[] = {
        {"pas de version, installation demandée", false, true, A, repos, true, true, Decision::rien()},
        {"pas de version, automatique", false, false, A, repos, false, true, Decision::rien()},
        {"demandée, au repos", true, true, D, repos, false, false, Decision::installer()},
        {"demandée, essais épuisés", true, true, A, repos, false, false, Decision::installer()},
        {"demandée, fenêtre ouverte", true, true, aucun, fenetre, false, false, Decision::installer()},
        {"demandée, barre ouverte", true, true, A, barre, false, true, Decision::attendre(Attente::barreOuverte)},
        {"automatique, essais épuisés", true, false, A, repos, true, false, Decision::rien()},
        {"automatique, au repos", true, false, A, repos, false, true, Decision::installer()},
        {"automatique, fenêtre ouverte", true, false, A, fenetre, false, true,
         Decision::attendre(Attente::fenetreOuverte)},
        {"automatique, utilisée", true, false, A, recente, false, true,
         Decision::attendre(Attente::interactionRecente)},
        {"demander, recherche, barre", true, false, D, barre, true, true,
         Decision::montrerVersionPrete(Attente::barreOuverte)},
        {"demander, recherche, repos", true, false, D, repos, true, true, Decision::montrerVersionPrete(std::nullopt)},
        {"sans choix, recherche, fenêtre", true, false, aucun, fenetre, true, false,
         Decision::montrerVersionPrete(std::nullopt)},
        {"demander, sans recherche", true, false, D, repos, false, true, Decision::rien()},
        {"sans choix, sans recherche", true, false, aucun, repos, false, true, Decision::rien()},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(decision(c.versionPrete, c.installationDemandee, c.choix, c.utilisation, c.rechercheEnAttente,
                           c.essaiPermis),
                  c.attendue)
            << c.nom;
    }
}

TEST(InstallationAutomatique, RechercheQuestionEtIntervalles)
{
    // The first true argument decides, from left to right; when none is true the answer is
    // dejaEnCours.
    EXPECT_EQ(recherche(true, false, true), Recherche::installer);
    EXPECT_EQ(recherche(false, true, true), Recherche::verifier);
    EXPECT_EQ(recherche(false, false, true), Recherche::apresLaSession);
    EXPECT_EQ(recherche(false, false, false), Recherche::dejaEnCours);

    EXPECT_EQ(intervalleRelecture(true), 60);
    EXPECT_EQ(intervalleRelecture(false), 5);

    // The question is due only while no choice is recorded; once the user has answered, even with
    // demander, it does not come back.
    EXPECT_TRUE(questionDue(std::nullopt, true));
    EXPECT_FALSE(questionDue(std::nullopt, false));
    EXPECT_FALSE(questionDue(ChoixMiseAJour::demander, true));

    // Several causes may hold at once, and the first in this order is reported: button, pointer,
    // full screen.
    EXPECT_EQ(reportQuestion(true, true, true), ReportQuestion::boutonEnfonce);
    EXPECT_EQ(reportQuestion(false, true, true), ReportQuestion::pointeurSurLaPlace);
    EXPECT_EQ(reportQuestion(false, false, true), ReportQuestion::pleinEcran);
    EXPECT_EQ(reportQuestion(false, false, false), std::nullopt);

    // A true second argument imposes automatique over whatever was stored; a false one returns the
    // stored choice unchanged, including its absence.
    EXPECT_EQ(ChoixMisesAJour::auDemarrage(ChoixMiseAJour::demander, true), ChoixMiseAJour::automatique);
    EXPECT_EQ(ChoixMisesAJour::auDemarrage(std::nullopt, true), ChoixMiseAJour::automatique);
    EXPECT_EQ(ChoixMisesAJour::auDemarrage(ChoixMiseAJour::demander, false), ChoixMiseAJour::demander);
    EXPECT_EQ(ChoixMisesAJour::auDemarrage(std::nullopt, false), std::nullopt);
    EXPECT_EQ(ChoixMisesAJour::depuisValeurEnregistree(u"automatique"_s), ChoixMiseAJour::automatique);
}

TEST(InstallationAutomatique, PleinEcran)
{
    // The second screen lies to the right of the first and starts 200 points higher, so negative
    // coordinates are covered too.
    const QList<QRectF> ecrans{QRectF(0, 0, 1440, 900), QRectF(1440, -200, 1920, 1080)};
    EXPECT_TRUE(pleinEcran({QRectF(0, 0, 1440, 900)}, ecrans));
    // One window that fills a screen is enough, wherever it stands in the list. The next two cases
    // show the rounding: 0.3 to 1439.6 widens to 0 to 1440 and matches, while 0.4 to 1440.4 widens
    // to 0 to 1441 and does not.
    EXPECT_TRUE(pleinEcran({QRectF(100, 100, 300, 300), QRectF(1440, -200, 1920, 1080)}, ecrans));
    // Quelques dixièmes à l'intérieur de chaque bord : arrondi vers l'extérieur, c'est l'écran.
    EXPECT_TRUE(pleinEcran({QRectF(0.3, 0.4, 1439.3, 899.2)}, ecrans));
    // Décalée de 0,4 point : un point de trop en largeur.
    EXPECT_FALSE(pleinEcran({QRectF(0.4, 0, 1440, 900)}, ecrans));
    // With no windows or no screens there is nothing to match, so the answer is no.
    EXPECT_FALSE(pleinEcran({}, ecrans));
    EXPECT_FALSE(pleinEcran({QRectF(0, 0, 1440, 900)}, {}));
}

TEST(InstallationAutomatique, VersionMontreeEtReprise)
{
    using O = InstallationImmediate::Origine;
    using V = VersionMontree;
    const auto A = ChoixMiseAJour::automatique;
    struct Cas
    {
        std::optional<ChoixMiseAJour> choix;
        bool infoSeulement;
        std::optional<O> origine;
        bool essaiPermis;
        V attendue;
    };
    // Any choice other than automatique leads to the panel, whatever the origin, and so does an
    // information-only version, even on demand. Under automatique, a demand installs without a
    // permitted attempt, whereas lancement and fond need one or the version is set aside. With no
    // origin, a permitted attempt is put off until the app is at rest instead of installing at
    // once.
    const Cas cas[] = {
        {ChoixMiseAJour::demander, false, O::lancement, true, V::panneau},
        {std::nullopt, false, std::nullopt, true, V::panneau},
        {A, true, O::demande, true, V::panneau},
        {A, false, std::nullopt, true, V::reprendreAuRepos},
        {A, false, std::nullopt, false, V::ecarter},
        {A, false, O::demande, false, V::installer},
        {A, false, O::lancement, true, V::installer},
        {A, false, O::lancement, false, V::ecarter},
        {A, false, O::fond, true, V::installer},
        {A, false, O::fond, false, V::ecarter},
    };
    // These cases have no name, so the index is what identifies a failing row.
    for (std::size_t i = 0; i < std::size(cas); ++i) {
        const Cas &c = cas[i];
        EXPECT_EQ(versionMontree(c.choix, c.infoSeulement, c.origine, c.essaiPermis), c.attendue) << i;
    }

    // An open window holds back only unattended installation, so the attendre result below shows
    // that resuming follows that stricter rule.
    const Utilisation occupe = avec([](auto &u) { u.fenetreOuverte = true; });
    EXPECT_EQ(repriseDeFond(A, auRepos(), true), Reprise::reprendre);
    EXPECT_EQ(repriseDeFond(A, occupe, true), Reprise::attendre);
    // Resuming is abandoned, not delayed, when the attempt is refused or the choice is no longer
    // automatique, even with the app at rest.
    EXPECT_EQ(repriseDeFond(A, auRepos(), false), Reprise::abandonner);
    EXPECT_EQ(repriseDeFond(ChoixMiseAJour::demander, auRepos(), true), Reprise::abandonner);
    EXPECT_EQ(repriseDeFond(std::nullopt, auRepos(), true), Reprise::abandonner);
}

namespace {

// A fixed UTC instant that serves as "now" or as the starting point in the tests below, so results
// do not vary with the machine's clock or time zone.
const QDateTime debut(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());

// Gives the instant that many seconds after debut, or before it when the number is negative.
// Anything finer than a millisecond is cut off by the cast.
QDateTime plus(double secondes)
{
    return debut.addMSecs(static_cast<qint64>(secondes * 1000));
}

} // namespace

// Checks single transitions: from a given origin and stage, one event must give the expected new
// stage and effect.
TEST(InstallationImmediate, TableDesTransitions)
{
    using O = InstallationImmediate::Origine;
    using E = InstallationImmediate::Etape;
    using G = InstallationImmediate::Evenement::Genre;
    using F = InstallationImmediate::Effet;
    using Ev = InstallationImmediate::Evenement;
    struct Cas
    {
        const char *ligne;
        O origine;
        E etape;
        Ev evenement;
        E nouvelle;
        F effet;
    };
    // The finished stage absorbs every event listed. During verification only a launch gives up on
    // a re-read, from exactly 5 s after debut (4.9 s is too early); a demand or background run
    // still waits after an hour. A version ready before being announced goes straight to
    // installation. Once installing, a finished download counts as an attempt unless the user
    // asked for it, and only a failure ends the stage, taking the message away.
    const Cas cas[] = {
        {"terminée, tout", O::lancement, E::terminee, Ev::de(G::versionPrete), E::terminee, F::aucun},
        {"terminée, relecture", O::lancement, E::terminee, Ev::relecture(plus(60)), E::terminee, F::aucun},
        {"vérif, trouvée", O::lancement, E::verification, Ev::de(G::versionTrouvee), E::installation,
         F::montrerMessage},
        {"vérif, prête", O::demande, E::verification, Ev::de(G::versionPrete), E::installation, F::installer},
        {"vérif, téléchargée", O::fond, E::verification, Ev::de(G::telechargee), E::verification, F::aucun},
        {"vérif, aucune", O::lancement, E::verification, Ev::de(G::aucuneVersion), E::terminee, F::aucun},
        {"vérif, échec", O::demande, E::verification, Ev::de(G::echec), E::terminee, F::aucun},
        {"vérif, relecture, demande", O::demande, E::verification, Ev::relecture(plus(3600)), E::verification,
         F::aucun},
        {"vérif, relecture, fond", O::fond, E::verification, Ev::relecture(plus(3600)), E::verification, F::aucun},
        {"vérif, relecture à 5 s", O::lancement, E::verification, Ev::relecture(plus(5)), E::terminee, F::abandonner},
        {"vérif, relecture à 4,9 s", O::lancement, E::verification, Ev::relecture(plus(4.9)), E::verification,
         F::aucun},
        {"install, trouvée", O::lancement, E::installation, Ev::de(G::versionTrouvee), E::installation, F::aucun},
        {"install, prête", O::lancement, E::installation, Ev::de(G::versionPrete), E::installation, F::installer},
        {"install, téléchargée, demande", O::demande, E::installation, Ev::de(G::telechargee), E::installation,
         F::aucun},
        {"install, téléchargée, lancement", O::lancement, E::installation, Ev::de(G::telechargee), E::installation,
         F::noterEssai},
        {"install, téléchargée, fond", O::fond, E::installation, Ev::de(G::telechargee), E::installation,
         F::noterEssai},
        {"install, aucune", O::fond, E::installation, Ev::de(G::aucuneVersion), E::installation, F::aucun},
        {"install, échec", O::demande, E::installation, Ev::de(G::echec), E::terminee, F::retirerMessage},
        {"install, relecture", O::lancement, E::installation, Ev::relecture(plus(3600)), E::installation, F::aucun},
    };
    for (const Cas &c : cas) {
        InstallationImmediate installation(c.origine, debut);
        // The stage is set directly so that each row stands alone, without replaying the events
        // that lead to it.
        installation.etape = c.etape;
        EXPECT_EQ(installation.recevoir(c.evenement), c.effet) << c.ligne;
        EXPECT_EQ(installation.etape, c.nouvelle) << c.ligne;
        // enCours must follow from the stage alone: true until terminee.
        EXPECT_EQ(installation.enCours(), c.nouvelle != E::terminee) << c.ligne;
    }
}

// Drives one object through a whole launch, so each expectation depends on the events before it.
TEST(InstallationImmediate, Parcours)
{
    using G = InstallationImmediate::Evenement::Genre;
    using F = InstallationImmediate::Effet;
    using Ev = InstallationImmediate::Evenement;

    // Only the automatique choice starts an installation at launch; demander and no choice give
    // none.
    EXPECT_EQ(InstallationImmediate::auLancement(ChoixMiseAJour::demander, debut), std::nullopt);
    EXPECT_EQ(InstallationImmediate::auLancement(std::nullopt, debut), std::nullopt);
    auto lancement = InstallationImmediate::auLancement(ChoixMiseAJour::automatique, debut);
    // An assertion rather than an expectation, because the lines below dereference the value.
    ASSERT_TRUE(lancement);
    EXPECT_EQ(lancement->origine, InstallationImmediate::Origine::lancement);
    EXPECT_EQ(lancement->debut, debut);
    EXPECT_TRUE(lancement->enCours());

    // Une fois la version trouvée, le lancement attend le téléchargement, si long soit-il.
    EXPECT_EQ(lancement->recevoir(Ev::de(G::versionTrouvee)), F::montrerMessage);
    // The same 5 s re-read would have ended the verification stage; here it has no effect because
    // a version was already found.
    EXPECT_EQ(lancement->recevoir(Ev::relecture(plus(5))), F::aucun);
    EXPECT_EQ(lancement->recevoir(Ev::de(G::telechargee)), F::noterEssai);
    // A repeated download event asks to note an attempt again: the object does not remember having
    // asked.
    EXPECT_EQ(lancement->recevoir(Ev::de(G::telechargee)), F::noterEssai);
    EXPECT_EQ(lancement->recevoir(Ev::de(G::versionPrete)), F::installer);
    EXPECT_EQ(lancement->recevoir(Ev::de(G::echec)), F::retirerMessage);
    EXPECT_FALSE(lancement->enCours());
    // An event arriving after the failure must not restart the installation.
    EXPECT_EQ(lancement->recevoir(Ev::de(G::versionPrete)), F::aucun);

    // Une relecture sans heure lisible n'abandonne pas.
    InstallationImmediate sansHeure(InstallationImmediate::Origine::lancement, debut);
    EXPECT_EQ(sansHeure.recevoir(Ev::relecture(QDateTime())), F::aucun);
    EXPECT_TRUE(sansHeure.enCours());
}

// Checks what is concluded at startup from a recorded relaunch: installed, not installed, or
// nothing to say.
TEST(InstallationAutomatique, IssueDeLaRelance)
{
    // Builds a relaunch recorded ilYA seconds before debut; a negative value places it in the
    // future.
    const auto relance = [](double ilYA, QString version, QString compilation) {
        return Relance{std::move(version), std::move(compilation), plus(-ilYA), std::nullopt, true};
    };
    // Reads every record as version 1.5, build 150, running at debut.
    const auto lire = [](const std::optional<Relance> &r) { return issue(r, u"1.5"_s, u"150"_s, debut); };
    EXPECT_EQ(lire(std::nullopt), std::nullopt);
    EXPECT_EQ(lire(relance(601, u"1.4"_s, u"140"_s)), std::nullopt);
    EXPECT_EQ(lire(relance(600.001, u"1.4"_s, u"140"_s)), std::nullopt);
    // The record counts up to and including 600 s; one millisecond more and it is ignored, as is a
    // record dated in the future.
    EXPECT_EQ(lire(relance(600, u"1.4"_s, u"140"_s)), Issue::installee(u"1.5"_s));
    // Same version and same build as before the relaunch: nothing changed, so the installation did
    // not happen. A difference in either one is enough to call it installed, as with build 149
    // under the same 1.5 below.
    EXPECT_EQ(lire(relance(0, u"1.5"_s, u"150"_s)), Issue::nonInstallee());
    EXPECT_EQ(lire(relance(-5, u"1.4"_s, u"140"_s)), std::nullopt);
    EXPECT_EQ(lire(relance(30, u"1.5"_s, u"149"_s)), Issue::installee(u"1.5"_s));
    EXPECT_EQ(lire(relance(30, u"1.4"_s, u"150"_s)), Issue::installee(u"1.5"_s));
}

TEST(EssaisInstallation, Permis)
{
    // Records nombre attempts on build 140, the last one ilYA seconds before debut.
    const auto essais = [](qint64 nombre, double ilYA) {
        return std::optional(EssaisInstallation{u"140"_s, nombre, plus(-ilYA)});
    };
    const std::optional<QString> aucun;
    struct Cas
    {
        const char *nom;
        std::optional<EssaisInstallation> enregistre;
        QString compilation;
        std::optional<QString> enCours;
        bool attendu;
    };
    // A second attempt must wait a full day: 86399 s is refused, 86400 s is allowed. After two
    // attempts the build is refused however long ago they were, except when it is the very one in
    // progress. Another build is not bound by that record, and a negative count read back does not
    // block.
    const Cas cas[] = {
        {"aucun enregistrement", std::nullopt, u"140"_s, aucun, true},
        {"un essai il y a un jour moins une seconde", essais(1, 86399), u"140"_s, aucun, false},
        {"un essai il y a un jour", essais(1, 86400), u"140"_s, aucun, true},
        {"deux essais, longtemps après", essais(2, 10 * 86400), u"140"_s, aucun, false},
        {"deux essais, celui en cours", essais(2, 0), u"140"_s, u"140"_s, true},
        {"deux essais, un autre en cours", essais(2, 0), u"140"_s, u"139"_s, false},
        {"une autre compilation", essais(2, 0), u"141"_s, aucun, true},
        {"compte négatif lu", essais(-3, 86400), u"140"_s, aucun, true},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(EssaisInstallation::permis(c.enregistre, c.compilation, c.enCours, debut), c.attendu) << c.nom;
}

TEST(EssaisInstallation, NoterDemarrageEtAbandon)
{
    // One attempt, a day before debut, so a renewed date can be told from the old one.
    const EssaisInstallation un{u"140"_s, 1, plus(-86400)};
    // Noting the same build adds one and moves the date to now; another build, or no record,
    // starts again at 1. The extra parentheses keep the commas inside the braces from splitting
    // the macro's arguments.
    EXPECT_EQ(EssaisInstallation::noter(un, u"140"_s, debut), (EssaisInstallation{u"140"_s, 2, debut}));
    EXPECT_EQ(EssaisInstallation::noter(un, u"141"_s, debut), (EssaisInstallation{u"141"_s, 1, debut}));
    EXPECT_EQ(EssaisInstallation::noter(std::nullopt, u"141"_s, debut), (EssaisInstallation{u"141"_s, 1, debut}));
    // Un compte au plus grand entier n'y gagne rien, mais ne repasse pas en négatif.
    const qint64 max = std::numeric_limits<qint64>::max();
    EXPECT_EQ(EssaisInstallation::noter(EssaisInstallation{u"140"_s, max, debut}, u"140"_s, debut).nombre, max);

    // Starting on the recorded build clears the record, since that build is now running; starting
    // on another build keeps it untouched.
    EXPECT_EQ(EssaisInstallation::auDemarrage(un, u"140"_s), std::nullopt);
    EXPECT_EQ(EssaisInstallation::auDemarrage(un, u"139"_s), un);
    EXPECT_EQ(EssaisInstallation::auDemarrage(std::nullopt, u"139"_s), std::nullopt);

    const EssaisInstallation deux{u"140"_s, 2, debut};
    // A build is given up after two attempts, unless it is the one in progress. An unknown build,
    // as on the next line, is judged from the record alone, while a different known build is not
    // affected.
    EXPECT_TRUE(EssaisInstallation::abandonnee(deux, u"140"_s, std::nullopt));
    EXPECT_TRUE(EssaisInstallation::abandonnee(deux, std::nullopt, std::nullopt));
    EXPECT_FALSE(EssaisInstallation::abandonnee(deux, u"141"_s, std::nullopt));
    EXPECT_FALSE(EssaisInstallation::abandonnee(deux, u"140"_s, u"140"_s));
    EXPECT_TRUE(EssaisInstallation::abandonnee(deux, u"140"_s, u"139"_s));
    EXPECT_FALSE(EssaisInstallation::abandonnee(un, std::nullopt, std::nullopt));
    EXPECT_FALSE(EssaisInstallation::abandonnee(std::nullopt, std::nullopt, std::nullopt));
}

TEST(RetenueMessage, TrenteSecondesDAttente)
{
    using Effet = RetenueMessage::Effet;
    // A single instance receives rising instants, because each reading depends on when the wait
    // began.
    RetenueMessage retenue;
    EXPECT_EQ(retenue.echeance(), std::nullopt);
    EXPECT_EQ(retenue.relever(Attente::barreOuverte, debut), Effet::afficher(Attente::barreOuverte));
    EXPECT_EQ(retenue.echeance(), plus(30));
    // A change of reason updates the message but does not restart the countdown: it still runs
    // from the first reading and ends at 30 s.
    EXPECT_EQ(retenue.relever(Attente::editionEnCours, plus(29.9)), Effet::afficher(Attente::editionEnCours));
    EXPECT_EQ(retenue.relever(Attente::barreOuverte, plus(30)), Effet::retirer());
    // Plus rien ne retient : l'attente suivante repart pour 30 s.
    EXPECT_EQ(retenue.relever(std::nullopt, plus(31)), Effet::afficher(std::nullopt));
    EXPECT_EQ(retenue.depuis, std::nullopt);
    // The new wait starts at 40 s, so the message stays at 69.9 s and goes at 70 s.
    EXPECT_EQ(retenue.relever(Attente::barreOuverte, plus(40)), Effet::afficher(Attente::barreOuverte));
    EXPECT_EQ(retenue.relever(Attente::barreOuverte, plus(69.9)), Effet::afficher(Attente::barreOuverte));
    EXPECT_EQ(retenue.relever(Attente::barreOuverte, plus(70)), Effet::retirer());
}

TEST(DureeInstallation, EstimationEtArrondi)
{
    using DureeInstallation::Arrondi;
    // The estimate is a fixed 8 s plus the download time: no bytes gives 8, and 10,000,000 bytes
    // at 1,000,000 per second gives 10 + 8 = 18. Without a usable rate, including zero or a
    // negative one, the result of 13 leaves 5 s of download, that is 2,000,000 bytes per second.
    EXPECT_EQ(DureeInstallation::estimee(10'000'000, std::nullopt), 13);
    EXPECT_EQ(DureeInstallation::estimee(10'000'000, 0.0), 13);
    EXPECT_EQ(DureeInstallation::estimee(10'000'000, -5.0), 13);
    EXPECT_EQ(DureeInstallation::estimee(10'000'000, 1'000'000.0), 18);
    EXPECT_EQ(DureeInstallation::estimee(0, 1.0), 8);
    // Le plus grand compte d'octets reste une durée finie.
    EXPECT_TRUE(std::isfinite(DureeInstallation::estimee(std::numeric_limits<quint64>::max(), std::nullopt)));

    // Below 55 s the value is rounded to the nearest ten, never under 10: 34.9 gives 30 and 35
    // gives 40. From 55 s it is rounded to whole minutes, at least 1, so 89.9 gives 1 and 90 gives
    // 2. Huge and infinite values stop at the largest int, since converting them directly would be
    // undefined; NaN falls back to 10 seconds.
    const std::pair<double, Arrondi> cas[] = {
        {8, Arrondi::secondes(10)},
        {13, Arrondi::secondes(10)},
        {34.9, Arrondi::secondes(30)},
        {35, Arrondi::secondes(40)},
        {54.9, Arrondi::secondes(50)},
        {55, Arrondi::minutes(1)},
        {89.9, Arrondi::minutes(1)},
        {90, Arrondi::minutes(2)},
        {0, Arrondi::secondes(10)},
        {-4, Arrondi::secondes(10)},
        {3600, Arrondi::minutes(60)},
        {1e300, Arrondi::minutes(std::numeric_limits<int>::max())},
        {std::numeric_limits<double>::infinity(), Arrondi::minutes(std::numeric_limits<int>::max())},
        {std::numeric_limits<double>::quiet_NaN(), Arrondi::secondes(10)},
    };
    for (const auto &[secondes, attendu] : cas)
        EXPECT_EQ(DureeInstallation::arrondi(secondes), attendu) << secondes;
}

TEST(DureeInstallation, DebitEtOctetsRestants)
{
    // The rate is bytes over seconds, 4,000,000 / 2. No bytes, or a duration that is zero,
    // negative or NaN, gives no rate, which estimee accepts and replaces with its default.
    EXPECT_EQ(DureeInstallation::debit(4'000'000, 2), 2'000'000);
    EXPECT_EQ(DureeInstallation::debit(0, 2), std::nullopt);
    EXPECT_EQ(DureeInstallation::debit(10, 0), std::nullopt);
    EXPECT_EQ(DureeInstallation::debit(10, -1), std::nullopt);
    EXPECT_EQ(DureeInstallation::debit(10, std::numeric_limits<double>::quiet_NaN()), std::nullopt);

    EXPECT_EQ(DureeInstallation::octetsRestants(100, 40), 60u);
    EXPECT_EQ(DureeInstallation::octetsRestants(100, 100), 0u);
    // Plus reçu qu'annoncé : rien ne reste, sans repasser par le plus grand entier.
    EXPECT_EQ(DureeInstallation::octetsRestants(100, 140), 0u);
}
