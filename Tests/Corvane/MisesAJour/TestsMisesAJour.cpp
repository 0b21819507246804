// Le gestionnaire des mises à jour en temps virtuel : le démarrage, les minuteries, la politique d'installation,
// les réponses au cadre et les panneaux qu'il montre ou non.
#include "Corvane/MisesAJour/MisesAJour.h"
#include "Corvane/MisesAJour/PanneauMiseAJour.h"
#include "Corvane/MisesAJour/PiloteMisesAJour.h"
#include "Corvane/MisesAJour/VueMessageInstallation.h"
#include "Corvane/MisesAJour/VueQuestionMiseAJour.h"
#include "Corvane/MisesAJour/VueVersionPrete.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/ActivationSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Systeme.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

#include <type_traits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using InstallationAutomatique::Attente;

// Le gestionnaire reçoit toute l'activité de l'utilisateur à sa construction : une activité vide ne compile pas.
static_assert(!std::is_default_constructible_v<PortMisesAJour::Activite>);
// Giving the activity parameter a default value would make this assertion fail, so forgetting it
// stays a compile error.
static_assert(!std::is_constructible_v<MisesAJour, plateforme::Systeme &, Preferences &>);
// Ses alentours aussi : sans eux, ou avec un fil manquant, il ne se bâtit pas.
static_assert(!std::is_default_constructible_v<MisesAJour::Alentours>);
// With the activity given, the surroundings are still required: the constructor has no shorter
// form.
static_assert(!std::is_constructible_v<MisesAJour, plateforme::Systeme &, Preferences &, PortMisesAJour::Activite>);

namespace {

// Le cadre, réduit à ce que le gestionnaire lui demande : chaque appel est compté.
class CadreCompte final : public plateforme::CadreMisesAJour
{
public:
    explicit CadreCompte(plateforme::DelegueCadre &delegue)
        : delegue_(delegue)
    {}

    std::optional<QString> adresseLaissee;
    bool automatique = false;
    std::optional<QString> erreurDemarrage;
    std::optional<QDateTime> derniere;
    bool peut = true;
    int verifications = 0;
    int verificationsDeFond = 0;
    int reinitialisations = 0;
    int demarrages = 0;
    QList<bool> automatiquesEcrits;

    // Hands over the leftover address and clears it in one step, so a second call returns nothing.
    std::optional<QString> effacerAdresseFluxDesPreferences() override { return std::exchange(adresseLaissee, {}); }
    bool telechargementAutomatique() const override { return automatique; }
    // Each write is appended, even when the value does not change, so a test can check the exact
    // sequence the manager sent and not just the final state.
    void definirTelechargementAutomatique(bool actif) override
    {
        automatique = actif;
        automatiquesEcrits.append(actif);
    }
    std::optional<QString> demarrer() override
    {
        // Counted before the error is returned: a failed start is still a start.
        ++demarrages;
        return erreurDemarrage;
    }
    // Gives the same error as a start would, without counting one. That is how a test can tell
    // asking about an obstacle from really starting.
    std::optional<QString> empechement() override { return erreurDemarrage; }
    std::optional<QDateTime> derniereVerification() const override { return derniere; }
    bool peutVerifier() const override { return peut; }
    // A check makes the framework busy: no other is permitted until liberer() or the test itself
    // sets the flag again. The background check below leaves the flag alone.
    void verifier() override
    {
        ++verifications;
        peut = false;
    }
    void verifierEnFond() override { ++verificationsDeFond; }
    void reinitialiserCycle() override { ++reinitialisations; }

    // Le cadre dit qu'une vérification peut de nouveau partir.
    void liberer()
    {
        // The flag is set before the delegate is told, so a manager that asks peutVerifier()
        // during the notification gets the new answer.
        peut = true;
        delegue_.peutVerifierChange(true);
    }
    // Le téléchargement automatique changé dans les préférences du cadre, hors du programme.
    void changerAutomatique(bool actif)
    {
        // Goes around definirTelechargementAutomatique(), so a change made outside the program
        // does not appear among the manager's own writes.
        automatique = actif;
        delegue_.telechargementAutomatiqueChange(actif);
    }

private:
    plateforme::DelegueCadre &delegue_;
};

// The size defaults to 0, which stands for a feed that announces none; the message duration then
// has no expected size to work from.
plateforme::VersionFlux versionDeGestion(const QString &affichee, const QString &compilation, quint64 taille = 0)
{
    plateforme::VersionFlux version;
    version.versionAffichee = affichee;
    version.versionCompilation = compilation;
    version.tailleTelechargement = taille;
    return version;
}

// Nobody at work: the last interaction and the last keystroke are a billion seconds old, far
// beyond the delays tried here, and the other fields keep their defaults. Tests start from this
// and change one thing.
InstallationAutomatique::Utilisation personne()
{
    InstallationAutomatique::Utilisation u;
    u.depuisInteraction = 1e9;
    u.depuisFrappe = 1e9;
    return u;
}

// A manager on a simulated system whose surroundings are plain fields. The lambdas given to it
// read u, reglages, bouton, pleinEcran and souris at call time, so changing a field changes what
// the next reading sees. They capture this, so a bench must stay where it was built.
struct BancMajs
{
    RemplacementLocalisation francais{LangueInterface::fr};
    Journal::Capture journal;
    // Declared before the preferences, which refer to its defaults, and before the manager, so
    // that it is destroyed after both.
    plateforme::Systeme systeme = plateforme::systemeSimule();
    Preferences preferences{*systeme.defauts};
    // A view of the framework for the tests, null until the factory has run; the object itself is
    // handed over by the factory.
    CadreCompte *cadre = nullptr;
    std::unique_ptr<MisesAJour> majs;
    InstallationAutomatique::Utilisation u = personne();
    std::optional<InstallationAutomatique::ReglagesOuverts> reglages;
    bool bouton = false;
    bool pleinEcran = false;
    // Far off the screen, so the pointer does not hold back the question unless a test moves it.
    QPointF souris{-5000, -5000};
    int installations = 0;
    int relances = 0;

    explicit BancMajs(std::optional<ChoixMiseAJour> choix, bool accueilVu = false)
    {
        // Preferences are written before the manager exists, so it finds them whenever it reads
        // them. Without a choice the key stays absent, which is the state of a user who has not
        // answered yet.
        if (choix)
            systeme.defauts->ecrire(Preferences::Cles::miseAJour, ChoixMisesAJour::brut(*choix));
        systeme.defauts->ecrire(Preferences::Cles::accueilVu, accueilVu);
        // The factory copies automatiqueDuCadre and erreurDuCadre when it is called. Tests set
        // them after building the bench but before starting the manager; changing them later has
        // no effect on the framework already made.
        systeme.fabriqueMisesAJour = [this](plateforme::PiloteCadre &, plateforme::DelegueCadre &delegue) {
            auto nouveau = std::make_unique<CadreCompte>(delegue);
            // The raw pointer is taken before ownership leaves with the return value.
            cadre = nouveau.get();
            cadre->automatique = automatiqueDuCadre;
            cadre->erreurDemarrage = erreurDuCadre;
            return nouveau;
        };
        majs = std::make_unique<MisesAJour>(
            systeme, preferences,
            PortMisesAJour::Activite{.utilisation = [this] { return u; },
                                     .reglagesOuverts = [this] { return reglages; }},
            MisesAJour::Alentours{.lireDevant =
                                      [this] {
                                          MisesAJour::Devant devant;
                                          devant.pid = 7;
                                          devant.ecrans = {QRectF(0, 0, 1920, 1080)};
                                          // One ordinary window of process 7, the one in front: it
                                          // covers the 1920×1080 screen when pleinEcran is set,
                                          // and measures 800×600 otherwise.
                                          devant.fenetres = QList<MisesAJour::FenetreServeur>{
                                              {7, 0,
                                               pleinEcran ? QRectF(0, 0, 1920, 1080) : QRectF(100, 100, 800, 600)}};
                                          return devant;
                                      },
                                  .boutonEnfonce = [this] { return bouton; },
                                  .pointeur = [this] { return souris; }});
    }

    ~BancMajs()
    {
        // The manager goes first, while the fields its lambdas read still exist. Advancing by zero
        // then runs what was already due, and the posted deletions are forced because no event
        // loop is running to carry out deleteLater().
        majs.reset();
        temps().avancer(plateforme::Duree::zero());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Ce que le cadre aura à sa création.
    bool automatiqueDuCadre = false;
    std::optional<QString> erreurDuCadre;

    // The cast relies on the simulated system using virtual time as its clock.
    plateforme::TempsVirtuel &temps() { return static_cast<plateforme::TempsVirtuel &>(*systeme.horloge); }
    void avancer(std::chrono::milliseconds duree) { temps().avancer(duree); }
    void demarrer()
    {
        // Advancing by zero lets work put off to the next turn run, such as the launch check.
        // Tests that look at the state in between call the manager's own demarrer() instead.
        majs->demarrer();
        avancer(0ms);
    }
    // Un bloc remis avec le choix automatique, puis l'utilisateur passe à « demander » et ouvre une fiche : sa
    // recherche demande l'installation, que la fiche retient.
    void blocRetenuParUneFiche()
    {
        apresLancement();
        // The open bar keeps the block from being installed while the situation is set up.
        u.barreOuverte = true;
        remettre();
        // The choice changes after the block is handed over: offered under "demander", the block
        // would be refused.
        majs->enregistrer(ChoixMiseAJour::demander);
        u = personne();
        u.saisieEnCours = true;
        majs->rechercher();
    }
    // Démarre, et la vérification du lancement ne trouve rien.
    void apresLancement()
    {
        demarrer();
        // Closes the launch check the way the framework would: nothing found, then end of cycle.
        // The flag is restored because verifier() cleared it, and the journal is emptied so that
        // later counts start from here.
        majs->aucuneVersionTrouvee();
        majs->cycleTermine();
        cadre->peut = true;
        journal.vider();
    }
    // Le cadre remet le bloc d'installation d'une version téléchargée.
    bool remettre(const QString &version = u"2.0"_s, const QString &compilation = u"200"_s)
    {
        // The blocks handed over here share one counter. The result tells whether the manager kept
        // the block, not whether it ran.
        return majs->installerALaFermeture(versionDeGestion(version, compilation), [this] { ++installations; });
    }
    // Counts the lines of the "majs" channel that contain the text; a fragment is enough, and a
    // line with two matches counts once.
    int lignes(QStringView texte) const
    {
        int n = 0;
        for (const Journal::Ligne &ligne : journal.lignes(u"majs"))
            n += ligne.message.contains(texte) ? 1 : 0;
        return n;
    }
};

} // namespace

// --- L'enregistrement de relance ---

TEST(MisesAJourGestion, RelanceLueUneFoisEtDatee)
{
    struct Cas
    {
        const char *nom;
        qint64 ilYA;
        bool memeVersion;
        bool rendue;
        const char *ligne;
    };
    // The limit is inclusive: a record 600 s old is used, one of 601 s is dropped. A record from
    // the future is dropped too, even by one second. With the same version the record is returned,
    // but the journal says the new version is not there.
    const Cas cas[] = {
        {"600 s : évalué", 600, false, true, "relancée après l'installation automatique"},
        {"601 s : jeté", 601, false, false, nullptr},
        {"dans le futur : jeté", -1, false, false, nullptr},
        {"même version", 10, true, true, "relancée sans la nouvelle version : toujours"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        BancMajs banc(ChoixMiseAJour::automatique);
        InstallationAutomatique::Relance relance;
        relance.versionAvant = c.memeVersion ? MisesAJour::version() : u"0.0.1"_s;
        relance.compilationAvant = c.memeVersion ? MisesAJour::compilation() : u"0"_s;
        // The age is subtracted from virtual now: 600 gives ten minutes ago, while -1 gives one
        // second ahead.
        relance.instant = banc.temps().maintenant().addSecs(-c.ilYA);
        relance.automatique = true;
        banc.preferences.definirRelanceMiseAJour(relance);
        EXPECT_EQ(banc.majs->reprendreApresRelance().has_value(), c.rendue);
        // The record is erased even when it is rejected, so a later start cannot evaluate it
        // again.
        EXPECT_FALSE(banc.systeme.defauts->valeur(Preferences::Cles::relanceMiseAJour).has_value());
        // A rejected record leaves no trace: the whole channel must be empty, not just free of one
        // message.
        if (c.ligne)
            EXPECT_EQ(banc.lignes(QString::fromUtf8(c.ligne)), 1);
        else
            EXPECT_TRUE(banc.journal.lignes(u"majs").isEmpty());
        // L'avis « à jour » seulement quand la nouvelle version est là.
        EXPECT_EQ(banc.majs->panneauAvis() != nullptr, c.rendue && !c.memeVersion);
    }
}

TEST(MisesAJourGestion, SansEnregistrementRienNiJournal)
{
    BancMajs banc(std::nullopt);
    EXPECT_FALSE(banc.majs->reprendreApresRelance());
    EXPECT_TRUE(banc.journal.lignes().isEmpty());
}

// --- Le démarrage et le choix ---

TEST(MisesAJourGestion, LeTelechargementAutomatiqueDuCadreDevientLeChoix)
{
    // The two sources disagree on purpose: the stored choice is to ask, while the framework
    // downloads automatically. The framework wins, and its setting is written back to the
    // preferences.
    BancMajs banc(ChoixMiseAJour::demander);
    banc.automatiqueDuCadre = true;
    banc.demarrer();
    EXPECT_EQ(banc.majs->choix(), ChoixMiseAJour::automatique);
    EXPECT_EQ(banc.systeme.defauts->texte(Preferences::Cles::miseAJour), u"automatique"_s);
    EXPECT_EQ(banc.lignes(u"mises à jour : automatique"), 1);

    // The reverse does not hold: a framework with automatic download off does not create a choice,
    // and the user remains unanswered.
    BancMajs sansChoix(std::nullopt);
    sansChoix.demarrer();
    EXPECT_FALSE(sansChoix.majs->choix());
    EXPECT_FALSE(sansChoix.cadre->automatique);
    EXPECT_EQ(sansChoix.cadre->demarrages, 1);
}

TEST(MisesAJourGestion, ChoixChangeDansLeCadre)
{
    BancMajs banc(std::nullopt);
    banc.demarrer();
    // Éteint sans choix : rien.
    banc.cadre->changerAutomatique(false);
    // The change is handled on the next turn, so time must pass, even by zero, before the absence
    // of a choice proves anything.
    banc.avancer(0ms);
    EXPECT_FALSE(banc.majs->choix());
    // Allumé : le choix automatique est rangé, au tour suivant seulement.
    banc.cadre->changerAutomatique(true);
    EXPECT_FALSE(banc.majs->choix());
    banc.avancer(0ms);
    EXPECT_EQ(banc.majs->choix(), ChoixMiseAJour::automatique);
}

TEST(MisesAJourGestion, ReponseALaQuestionVaAuCadre)
{
    BancMajs banc(std::nullopt);
    banc.demarrer();
    // The automatic choice writes true to the framework and starts a background check at once. The
    // choice to ask writes false and restarts the cycle, without a further check.
    banc.majs->choisir(ChoixMiseAJour::automatique);
    EXPECT_EQ(banc.cadre->automatiquesEcrits, QList<bool>{true});
    EXPECT_EQ(banc.cadre->verificationsDeFond, 1);
    banc.majs->choisir(ChoixMiseAJour::demander);
    EXPECT_EQ(banc.cadre->automatiquesEcrits, (QList<bool>{true, false}));
    EXPECT_EQ(banc.cadre->reinitialisations, 1);
    EXPECT_EQ(banc.cadre->verificationsDeFond, 1);
}

// Une construction sans flux ni clé : rien n'est tenté, la carte ne parle ni d'erreur ni de réseau.
TEST(MisesAJourGestion, CadreQuiNeDemarrePasDitALaDemandeQueCetteVersionNeSeMetPasAJour)
{
    BancMajs banc(ChoixMiseAJour::automatique);
    banc.automatiqueDuCadre = true;
    banc.erreurDuCadre = u"flux illisible"_s;
    banc.demarrer();
    EXPECT_TRUE(banc.majs->miseAJourEnPanne());
    // Pas de vérification au lancement, ni de nouvel essai.
    EXPECT_FALSE(banc.majs->immediate());
    // Ten seconds is twice the delay after which a launch check gives up, so a delayed attempt
    // would show here.
    banc.avancer(10s);
    EXPECT_EQ(banc.cadre->verifications, 0);
    // Une annulation confiée par le cadre pendant une recherche muette, que la recherche suivante ne doit pas appeler.
    banc.majs->pilote().faireTaire(InstallationImmediate::Origine::lancement);
    // The pilot is silent at this point, so it keeps the cancellation instead of showing a window.
    // Silence is then lifted with the cancellation still held, and the next search must drop it
    // without running it.
    banc.majs->pilote().verificationUtilisateurCommencee([] { FAIL() << "annulation appelée"; });
    banc.majs->pilote().faireTaire(std::nullopt);
    ASSERT_TRUE(banc.majs->pilote().annulationGardee());
    banc.majs->rechercher();
    EXPECT_EQ(banc.cadre->verifications, 0);
    EXPECT_FALSE(banc.majs->pilote().annulationGardee());
    EXPECT_EQ(banc.majs->pilote().etat().etape(),
              EtatPilote::Etape::information(EtatPilote::Information::sansMiseAJour()));
    // The error is written at the start; searching again does not repeat it.
    EXPECT_EQ(banc.lignes(u"flux illisible"), 1);
}

// Le mode de vérification montre la compilation telle qu'elle est, sans rien démarrer ni vérifier : un cadre qui
// ne démarrerait pas ne se met pas à jour, un autre est à jour.
TEST(MisesAJourGestion, LaVerificationMontreCetteCompilationSansRienDemarrer)
{
    // Two passes. Without an error, the build counts as up to date and has a date of last check.
    // With one, it is reported as unable to update and has no date. Neither pass starts the
    // framework.
    for (const std::optional<QString> &erreur : {std::optional<QString>(), std::optional<QString>(u"sans clé"_s)}) {
        BancMajs banc(std::nullopt);
        banc.erreurDuCadre = erreur;
        banc.majs->essaiCommeCetteCompilation();
        ASSERT_NE(banc.cadre, nullptr);
        EXPECT_EQ(banc.majs->miseAJourEnPanne(), erreur.has_value());
        EXPECT_EQ(banc.majs->derniereVerification().has_value(), !erreur.has_value());
        EXPECT_EQ(banc.cadre->demarrages, 0);
        banc.avancer(10s);
        EXPECT_EQ(banc.cadre->verifications, 0);
        EXPECT_EQ(banc.cadre->verificationsDeFond, 0);
    }
}

// --- La vérification du lancement ---

TEST(MisesAJourGestion, LancementVerifieEnSilenceDesQueLeCadreLePermet)
{
    BancMajs banc(ChoixMiseAJour::automatique);
    // The manager is started directly, without the bench's zero advance, to see the state before
    // the check leaves.
    banc.majs->demarrer();
    ASSERT_TRUE(banc.majs->immediate());
    EXPECT_EQ(banc.majs->immediate()->origine, InstallationImmediate::Origine::lancement);
    // La vérification part au tour suivant, sans fenêtre.
    EXPECT_EQ(banc.cadre->verifications, 0);
    banc.avancer(0ms);
    EXPECT_EQ(banc.cadre->verifications, 1);
    EXPECT_EQ(banc.majs->pilote().silence(), InstallationImmediate::Origine::lancement);
    // Une seconde permission n'en lance pas une autre.
    banc.cadre->liberer();
    banc.avancer(0ms);
    EXPECT_EQ(banc.cadre->verifications, 1);
}

TEST(MisesAJourGestion, LancementSansReponseDuFluxAbandonneAExactementCinqSecondes)
{
    BancMajs banc(ChoixMiseAJour::automatique);
    banc.demarrer();
    int annulations = 0;
    // The launch check is silent, so its cancellation is kept for the timeout to use.
    banc.majs->pilote().verificationUtilisateurCommencee([&annulations] { ++annulations; });
    ASSERT_TRUE(banc.majs->pilote().annulationGardee());
    // 4,999 ms leave the launch waiting; one more makes 5,000 and ends it, calling the
    // cancellation once. The further minute shows that no timer is left to call it again.
    banc.avancer(4999ms);
    EXPECT_TRUE(banc.majs->immediate());
    EXPECT_EQ(annulations, 0);
    banc.avancer(1ms);
    EXPECT_FALSE(banc.majs->immediate());
    EXPECT_EQ(annulations, 1);
    EXPECT_FALSE(banc.majs->pilote().annulationGardee());
    EXPECT_EQ(banc.lignes(u"pas de réponse du flux en 5"), 1);
    banc.avancer(60s);
    EXPECT_EQ(annulations, 1);
}

TEST(MisesAJourGestion, LancementAvecUnBlocDejaRemisInstalleSansNouvelleVerification)
{
    BancMajs banc(ChoixMiseAJour::automatique);
    banc.automatiqueDuCadre = true;
    // Started without the bench's zero advance, so that the framework can be made busy before the
    // check would leave on the next turn.
    banc.majs->demarrer();
    // Le cadre est occupé au lancement et remet le bloc d'une version déjà téléchargée.
    banc.cadre->peut = false;
    banc.avancer(0ms);
    // L'installation immédiate du lancement est en cours : le bloc va à l'automate.
    EXPECT_TRUE(banc.remettre());
    banc.avancer(0ms);
    EXPECT_EQ(banc.installations, 1);
    EXPECT_EQ(banc.cadre->verifications, 0);
    const auto relance = banc.preferences.relanceMiseAJour();
    ASSERT_TRUE(relance);
    // An installation at launch counts as automatic: nobody clicked for it.
    EXPECT_EQ(relance->automatique, true);
    EXPECT_EQ(relance->versionAvant, MisesAJour::version());
}

TEST(MisesAJourGestion, LancementQuandLeCadreSeLibereEtQuUnBlocAttend)
{
    BancMajs banc(std::nullopt);
    banc.demarrer();
    // Sans le choix automatique, pas de vérification au lancement.
    EXPECT_FALSE(banc.majs->immediate());
    EXPECT_EQ(banc.cadre->verifications, 0);
}

// --- Les minuteries de surveillance ---

TEST(MisesAJourGestion, BlocRemisSInstalleALaSoixantiemeSecondeQuandPersonneNeSenSert)
{
    BancMajs banc(ChoixMiseAJour::automatique);
    // The launch is over, so the block does not go to an immediate installation but waits for the
    // ordinary watch, which has nothing to do until then.
    banc.apresLancement();
    EXPECT_FALSE(banc.majs->intervalleSurveillance());
    EXPECT_TRUE(banc.remettre());
    EXPECT_EQ(banc.majs->versionPrete(), u"2.0"_s);
    // With a block waiting and no installation asked for, the situation is read again every 60
    // seconds.
    EXPECT_EQ(banc.majs->intervalleSurveillance(), 60.0);
    // Rien ne s'installe avant la relecture.
    banc.avancer(59999ms);
    EXPECT_EQ(banc.installations, 0);
    banc.avancer(1ms);
    EXPECT_EQ(banc.installations, 1);
    const auto relance = banc.preferences.relanceMiseAJour();
    ASSERT_TRUE(relance);
    EXPECT_EQ(relance->automatique, true);
    const auto essais = banc.preferences.essaisInstallation();
    ASSERT_TRUE(essais);
    // Attempts are filed under the build number, 200, and not under the displayed version, 2.0.
    EXPECT_EQ(essais->compilation, u"200"_s);
    EXPECT_EQ(essais->nombre, 1);
    // Le bloc est pris : il ne court jamais deux fois.
    banc.avancer(300s);
    EXPECT_EQ(banc.installations, 1);
    // Aucune fenêtre pour une installation sans clic.
    EXPECT_EQ(banc.majs->panneauMessage(), nullptr);
    EXPECT_EQ(banc.majs->panneauVersionPrete(), nullptr);
}

TEST(MisesAJourGestion, LaRaisonDAttendreSeDitUneFoisParChangement)
{
    BancMajs banc(ChoixMiseAJour::automatique);
    banc.apresLancement();
    banc.u.barreOuverte = true;
    banc.remettre();
    // Three minutes cover three readings with the same reason, and still one line in the journal.
    banc.avancer(180s);
    EXPECT_EQ(banc.installations, 0);
    EXPECT_EQ(banc.lignes(u"installation automatique en attente : barre ouverte"), 1);
    banc.u = personne();
    // This value does not grow with virtual time: the reading a minute later still finds an
    // interaction 5 seconds old.
    banc.u.depuisInteraction = 5;
    banc.avancer(60s);
    EXPECT_EQ(banc.lignes(u"installation automatique en attente : Pimlet utilisée à l'instant"), 1);
    // Un nouveau bloc remis fait redire la raison.
    banc.u.depuisInteraction = 5;
    banc.remettre(u"2.0.1"_s, u"201"_s);
    banc.avancer(60s);
    // The count runs since the journal was last emptied: one line from the first block and one
    // from the second, though the reason is the same.
    EXPECT_EQ(banc.lignes(u"installation automatique en attente : Pimlet utilisée à l'instant"), 2);
    banc.u = personne();
    banc.avancer(60s);
    EXPECT_EQ(banc.installations, 1);
}

TEST(MisesAJourGestion, UnChangementDeFenetreRepousseLaRelectureA61Secondes)
{
    BancMajs banc(ChoixMiseAJour::automatique);
    banc.apresLancement();
    banc.u.fenetreOuverte = true;
    banc.remettre(); // relectures à +60, +120
    banc.avancer(30s);
    banc.majs->fenetreChangee();
    banc.avancer(20s);
    banc.majs->fenetreChangee(); // relecture à +111
    banc.avancer(11s);           // +61 : la relecture de +60 a attendu
    EXPECT_EQ(banc.installations, 0);
    banc.u = personne();
    // The last window change was at 50 s, so the reading moves to 50 + 61 = 111 s. Here the clock
    // stands at 61 s; 49,999 ms lead to 110.999 s with nothing installed, and the last millisecond
    // reaches the reading.
    banc.avancer(49999ms);
    EXPECT_EQ(banc.installations, 0);
    banc.avancer(1ms);
    EXPECT_EQ(banc.installations, 1);
}

TEST(MisesAJourGestion, SurveillanceGardeSaCadenceQuandLIntervalleNeChangePas)
{
    BancMajs banc(ChoixMiseAJour::automatique);
    banc.apresLancement();
    banc.u.barreOuverte = true;
    banc.remettre(); // relecture à +60
    banc.avancer(40s);
    // The interval computed again is still 60 s, so the running timer is kept. Restarting it here
    // would put the reading off to 100 s, and frequent calls could delay it without end.
    banc.majs->surveillerSiBesoin();
    banc.u = personne();
    // Toujours à +60, pas à +100.
    banc.avancer(20s);
    EXPECT_EQ(banc.installations, 1);
}

// --- L'installation immédiate et le message retenu ---

namespace {

// Au lancement, avec le choix automatique : une version trouvée puis prête, installée sur-le-champ si rien ne
// retient.
void trouverEtRemettre(BancMajs &banc, quint64 taille = 0)
{
    // The valid version comes first: it opens the message and moves the immediate installation to
    // its installing step, which then takes the block.
    banc.majs->versionValide(versionDeGestion(u"2.0"_s, u"200"_s, taille));
    banc.remettre();
}

} // namespace

TEST(MisesAJourGestion, LancementTrouveEtInstalleAussitot)
{
    BancMajs banc(ChoixMiseAJour::automatique);
    banc.demarrer();
    banc.majs->versionValide(versionDeGestion(u"2.0"_s, u"200"_s));
    ASSERT_NE(banc.majs->panneauMessage(), nullptr);
    banc.remettre();
    EXPECT_TRUE(banc.majs->installationDemandee());
    // An installation that has been asked for is read again every 5 s, against 60 s for a block
    // that merely waits.
    EXPECT_EQ(banc.majs->intervalleSurveillance(), 5.0);
    // Handing over the block does not run it within the same call; it leaves on the next turn.
    EXPECT_EQ(banc.installations, 0);
    banc.avancer(0ms);
    EXPECT_EQ(banc.installations, 1);
    // The launch needs no click, so it uses up one of the attempts allowed for this build.
    EXPECT_EQ(banc.preferences.essaisInstallation()->nombre, 1);
    EXPECT_EQ(banc.preferences.relanceMiseAJour()->automatique, true);
}

TEST(MisesAJourGestion, MessageRetenuRetireApresTrenteSecondes)
{
    BancMajs banc(ChoixMiseAJour::automatique);
    banc.demarrer();
    // Set before the version is handed over: the installation must be held from its first reading,
    // otherwise it would leave on the next turn.
    banc.u.saisieEnCours = true;
    trouverEtRemettre(banc);
    banc.avancer(0ms);
    ASSERT_NE(banc.majs->panneauMessage(), nullptr);
    EXPECT_TRUE(banc.majs->etatMessage().raison().has_value());
    // The held message lasts 30 s: still there at 29,999 ms, gone one millisecond later, along
    // with the request and the immediate installation. The block itself is kept.
    banc.avancer(29999ms);
    EXPECT_NE(banc.majs->panneauMessage(), nullptr);
    EXPECT_TRUE(banc.majs->installationDemandee());
    banc.avancer(1ms);
    EXPECT_EQ(banc.majs->panneauMessage(), nullptr);
    EXPECT_FALSE(banc.majs->installationDemandee());
    EXPECT_FALSE(banc.majs->immediate());
    EXPECT_EQ(banc.lignes(u"message retiré"), 1);
    // L'installation retombe sur la voie automatique : elle attend que personne ne se serve du programme.
    EXPECT_EQ(banc.majs->intervalleSurveillance(), 60.0);
    banc.u = personne();
    banc.avancer(60s);
    EXPECT_EQ(banc.installations, 1);
}

TEST(MisesAJourGestion, RelanceRetenueSeulementParLeTravailEnCours)
{
    struct Cas
    {
        const char *nom;
        InstallationAutomatique::Utilisation u;
        bool retenue;
    };
    // Starts from nobody at work and changes one field, so each case tests a single reason.
    auto avec = [](auto modifier) {
        InstallationAutomatique::Utilisation u = personne();
        modifier(u);
        return u;
    };
    // A restart interrupts less than an automatic installation: an open window or recent activity
    // does not hold it. Of the cases here, only the open bar does.
    const Cas cas[] = {
        {"personne", personne(), false},
        {"fenêtre ouverte", avec([](auto &u) { u.fenetreOuverte = true; }), false},
        {"interaction récente", avec([](auto &u) { u.depuisInteraction = 1; }), false},
        {"frappe récente", avec([](auto &u) { u.depuisFrappe = 1; }), false},
        {"barre ouverte", avec([](auto &u) { u.barreOuverte = true; }), true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        BancMajs banc(ChoixMiseAJour::demander);
        banc.apresLancement();
        banc.u = c.u;
        // True means that the manager keeps the callback and will call it later; false lets the
        // restart go ahead.
        EXPECT_EQ(banc.majs->retarderRelance(versionDeGestion(u"2.0"_s, u"200"_s), [&banc] { ++banc.relances; }),
                  c.retenue);
        EXPECT_EQ(banc.majs->relanceEnAttente(), c.retenue);
    }
}

TEST(MisesAJourGestion, RelanceRetenuePartUneFoisQuandLaBarreSeFerme)
{
    BancMajs banc(ChoixMiseAJour::demander);
    banc.apresLancement();
    banc.u.barreOuverte = true;
    ASSERT_TRUE(banc.majs->retarderRelance(versionDeGestion(u"2.0"_s, u"200"_s), [&banc] { ++banc.relances; }));
    EXPECT_EQ(banc.majs->intervalleSurveillance(), 5.0);
    banc.avancer(20s);
    EXPECT_EQ(banc.relances, 0);
    banc.u = personne();
    // The 20 s covered four readings, so the next falls 5 s after the bar closes: nothing at 4,999
    // ms, the restart at 5,000.
    banc.avancer(4999ms);
    EXPECT_EQ(banc.relances, 0);
    banc.avancer(1ms);
    EXPECT_EQ(banc.relances, 1);
    EXPECT_FALSE(banc.majs->relanceEnAttente());
    // Décidée : elle n'est plus jamais retenue.
    banc.u.barreOuverte = true;
    // Reopening the bar changes nothing once the restart is decided. The request is let through
    // and its callback is not kept, so it must not run during the minute that follows.
    EXPECT_FALSE(banc.majs->retarderRelance(versionDeGestion(u"2.0"_s, u"200"_s), [] { FAIL(); }));
    banc.avancer(60s);
    EXPECT_EQ(banc.relances, 1);
    EXPECT_FALSE(banc.majs->intervalleSurveillance());
}

TEST(MisesAJourGestion, DureeAnnonceeDuMessage)
{
    struct Cas
    {
        const char *nom;
        quint64 attendu;
        std::optional<std::pair<quint64, int>> recu; // octets reçus, après tant de secondes
        DureeInstallation::Arrondi duree;
    };
    // In the last case, 100 MB in 100 s is 1 MB per second; the remaining 400 MB need 400 s, or 6
    // min 40 s, announced as 7 minutes. Without any progress the announcement rests on the
    // expected size alone, and on a fixed short duration when that is 0.
    const Cas cas[] = {
        {"30 Mo attendus", 30'000'000, std::nullopt, DureeInstallation::Arrondi::secondes(20)},
        {"rien d'attendu", 0, std::nullopt, DureeInstallation::Arrondi::secondes(10)},
        {"100 Mo sur 500 en 100 s", 500'000'000, std::pair<quint64, int>{100'000'000, 100},
         DureeInstallation::Arrondi::minutes(7)},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        BancMajs banc(ChoixMiseAJour::automatique);
        banc.demarrer();
        banc.majs->versionValide(versionDeGestion(u"2.0"_s, u"200"_s, c.attendu));
        if (c.recu) {
            // The first call marks the start of the download and gives its size. The second passes
            // 0 as the total, and the size given earlier still serves.
            banc.majs->pilote().rappels().progression(0, c.attendu);
            banc.avancer(std::chrono::seconds(c.recu->second));
            banc.majs->pilote().rappels().progression(c.recu->first, 0);
        }
        EXPECT_EQ(banc.majs->etatMessage().duree(), c.duree);
    }
}
// --- Le délégué du cadre ---

TEST(MisesAJourGestion, UneVersionPlusAncienneEstRefusee)
{
    BancMajs banc(ChoixMiseAJour::automatique);
    const auto erreur =
        banc.majs->peutContinuer(versionDeGestion(u"0.0.1"_s, u"1"_s), plateforme::GenreVerification::fond);
    // A returned error means refusal, and nothing returned means that the framework may continue.
    // The domain and the code identify the refusal.
    ASSERT_TRUE(erreur);
    EXPECT_EQ(erreur->domaine, u"Pimlet.MisesAJour"_s);
    EXPECT_EQ(erreur->code, 1);
    EXPECT_FALSE(
        banc.majs->peutContinuer(versionDeGestion(u"99.0"_s, u"9900"_s), plateforme::GenreVerification::utilisateur));
    EXPECT_FALSE(banc.majs->telechargerNotes(versionDeGestion(u"99.0"_s, u"9900"_s)));
}

TEST(MisesAJourGestion, BlocGardeSeulementAvecLeChoixAutomatique)
{
    BancMajs demander(ChoixMiseAJour::demander);
    demander.apresLancement();
    // Refused under this choice: the manager says so by returning false and remembers neither the
    // version nor the block.
    EXPECT_FALSE(demander.remettre());
    EXPECT_FALSE(demander.majs->versionPrete());
    EXPECT_FALSE(demander.majs->installationPrete());

    BancMajs banc(ChoixMiseAJour::automatique);
    banc.apresLancement();
    banc.u.barreOuverte = true;
    // The first block has its own counter, so that it can be told apart from the one that replaces
    // it.
    int premier = 0;
    EXPECT_TRUE(banc.majs->installerALaFermeture(versionDeGestion(u"2.0"_s, u"200"_s), [&premier] { ++premier; }));
    // Un second bloc remplace le premier, qui ne courra jamais.
    EXPECT_TRUE(banc.remettre(u"2.1"_s, u"210"_s));
    EXPECT_EQ(banc.majs->versionPrete(), u"2.1"_s);
    banc.u = personne();
    banc.avancer(60s);
    EXPECT_EQ(premier, 0);
    EXPECT_EQ(banc.installations, 1);
    // The attempt is charged to the build that was installed, not to the one replaced.
    EXPECT_EQ(banc.preferences.essaisInstallation()->compilation, u"210"_s);
}

TEST(MisesAJourGestion, VersionTrouveeHorsInstallationImmediateNeChangeQueLaVersion)
{
    BancMajs banc(ChoixMiseAJour::demander);
    banc.apresLancement();
    // A size is given, yet no message opens: outside an immediate installation the version is
    // simply noted as available.
    banc.majs->versionValide(versionDeGestion(u"2.0"_s, u"200"_s, 30'000'000));
    EXPECT_EQ(banc.majs->versionTrouvee(), u"2.0"_s);
    EXPECT_FALSE(banc.majs->immediate());
    EXPECT_EQ(banc.majs->panneauMessage(), nullptr);
    EXPECT_EQ(banc.majs->etatVersion(),
              (MisesAJour::EtatVersion{MisesAJour::EtatVersion::Genre::disponible, u"2.0"_s}));
    banc.majs->aucuneVersionTrouvee();
    EXPECT_FALSE(banc.majs->versionTrouvee());
}

TEST(MisesAJourGestion, FinDeCycleLanceLaVerificationDemandeeUneFois)
{
    BancMajs banc(ChoixMiseAJour::demander);
    banc.apresLancement();
    // Une vérification de fond du cadre tourne.
    banc.cadre->peut = false;
    banc.majs->rechercher();
    EXPECT_TRUE(banc.majs->rechercheEnAttente());
    EXPECT_NE(banc.majs->panneauAvis(), nullptr);
    EXPECT_EQ(banc.cadre->verifications, 0);
    // The date is set before the end of the cycle, as the framework would have it by then.
    banc.cadre->derniere = banc.temps().maintenant();
    // The end of the cycle is enough to launch the pending check, and the request is used up. The
    // permission flag is still false here, so the manager does not wait for a separate notice.
    banc.majs->cycleTermine();
    EXPECT_EQ(banc.cadre->verifications, 1);
    EXPECT_FALSE(banc.majs->rechercheEnAttente());
    EXPECT_EQ(banc.majs->derniereVerification(), banc.temps().maintenant());
    // Pendant la vérification de l'utilisateur, une nouvelle demande ne fait que le dire.
    banc.majs->rechercher();
    EXPECT_FALSE(banc.majs->rechercheEnAttente());
    banc.majs->cycleTermine();
    EXPECT_EQ(banc.cadre->verifications, 1);
}

TEST(MisesAJourGestion, EnregistrementDeRelanceAvecLOngletDesReglages)
{
    BancMajs banc(ChoixMiseAJour::demander);
    // Without an installation begun by itself, the record says that the restart is not automatic,
    // and closed settings leave their field empty.
    banc.majs->vaRelancer();
    ASSERT_TRUE(banc.preferences.relanceMiseAJour());
    EXPECT_FALSE(banc.preferences.relanceMiseAJour()->reglages);
    EXPECT_EQ(banc.preferences.relanceMiseAJour()->automatique, false);
    banc.reglages = InstallationAutomatique::ReglagesOuverts{u"compte"_s, true};
    // A second call replaces the record, so the settings tab is the one open at the last moment
    // before the restart.
    banc.majs->vaRelancer();
    EXPECT_EQ(banc.preferences.relanceMiseAJour()->reglages,
              (InstallationAutomatique::ReglagesOuverts{u"compte"_s, true}));
    EXPECT_EQ(banc.preferences.relanceMiseAJour()->instant, banc.temps().maintenant());
}

// --- La recherche demandée ---

TEST(MisesAJourGestion, RechercheAvecUnBlocSelonLeChoix)
{
    // « Demander » : l'installation demandée, retenue par la fiche ouverte, montre la version prête.
    BancMajs banc(ChoixMiseAJour::automatique);
    banc.blocRetenuParUneFiche();
    // Under "demander" the search offers the ready version in its own panel, rather than the
    // message of an immediate installation.
    ASSERT_NE(banc.majs->panneauVersionPrete(), nullptr);
    EXPECT_EQ(banc.majs->etatVersionPrete()->raison(), Attente::saisieEnCours);
    EXPECT_EQ(banc.majs->intervalleSurveillance(), 5.0);
    // La raison se relit toutes les 5 s ; rien ne s'installe sans « Installer maintenant ».
    banc.u.saisieEnCours = false;
    banc.avancer(5s);
    EXPECT_FALSE(banc.majs->etatVersionPrete()->raison());
    EXPECT_EQ(banc.installations, 0);

    // « Automatique » : une installation immédiate demandée qui reçoit aussitôt la version prête.
    BancMajs autre(ChoixMiseAJour::automatique);
    autre.apresLancement();
    // The bar holds the block during the handover. No time passes before the search, so the
    // minute-long watch cannot be what installs it.
    autre.u.barreOuverte = true;
    autre.remettre();
    autre.u = personne();
    // The launch check is already in this counter, so the test compares with its value before the
    // search instead of zero. A block in hand makes a new check needless.
    const int verifications = autre.cadre->verifications;
    autre.majs->rechercher();
    ASSERT_TRUE(autre.majs->immediate());
    EXPECT_EQ(autre.majs->immediate()->origine, InstallationImmediate::Origine::demande);
    EXPECT_EQ(autre.cadre->verifications, verifications);
    autre.avancer(0ms);
    EXPECT_EQ(autre.installations, 1);
    // The user asked for it, so the restart is not recorded as automatic, although the choice is.
    EXPECT_EQ(autre.preferences.relanceMiseAJour()->automatique, false);
    // Une demande de l'utilisateur ne compte pas d'essai sans clic.
    EXPECT_FALSE(autre.preferences.essaisInstallation());
}

TEST(MisesAJourGestion, RecherchePendantLInstallationImmediateNeFaitQueLeDire)
{
    BancMajs banc(ChoixMiseAJour::automatique);
    banc.demarrer();
    banc.majs->versionValide(versionDeGestion(u"2.0"_s, u"200"_s));
    // The valid version has moved the installation past its checking step; from here a search has
    // nothing to add.
    ASSERT_EQ(banc.majs->immediate()->etape, InstallationImmediate::Etape::installation);
    const int avant = banc.cadre->verifications;
    banc.majs->rechercher();
    EXPECT_EQ(banc.cadre->verifications, avant);
    EXPECT_EQ(banc.lignes(u"vérification demandée pendant l'installation immédiate : rien de plus"), 1);
}

TEST(MisesAJourGestion, VersionPretePlusTardEtInstallerMaintenant)
{
    BancMajs banc(ChoixMiseAJour::automatique);
    banc.blocRetenuParUneFiche();
    // Les boutons prennent les clics après leur première seconde.
    banc.avancer(1s);
    auto *vue = banc.majs->panneauVersionPrete()->findChild<VueVersionPrete *>();
    ASSERT_NE(vue, nullptr);
    // "Later" closes the panel but keeps the block, so the next search can offer the same version
    // without downloading it.
    vue->carte().boutonSecondaire()->click();
    EXPECT_EQ(banc.majs->panneauVersionPrete(), nullptr);
    EXPECT_EQ(banc.majs->versionPrete(), u"2.0"_s);
    banc.majs->rechercher();
    banc.avancer(1s);
    // The view is looked up again because the first one belonged to the panel just closed.
    vue = banc.majs->panneauVersionPrete()->findChild<VueVersionPrete *>();
    ASSERT_NE(vue, nullptr);
    vue->carte().boutonPrincipal()->click();
    EXPECT_TRUE(banc.majs->installationDemandee());
    // The click records the request, but the entry in progress still holds it. Once nobody is at
    // work, the next 5-second reading installs.
    EXPECT_EQ(banc.installations, 0);
    banc.u = personne();
    banc.avancer(5s);
    EXPECT_EQ(banc.installations, 1);
}

// --- Les essais sans clic ---

TEST(MisesAJourGestion, DeuxEssaisParCompilationAUnJourDIntervalle)
{
    BancMajs banc(ChoixMiseAJour::automatique);
    banc.apresLancement();
    banc.remettre();
    banc.avancer(60s);
    ASSERT_EQ(banc.installations, 1);
    // L'installation échoue : l'essai reste compté.
    banc.majs->interrompu({u"cadre"_s, 4, {}, u"échec"_s});
    // The attempt was counted before the block ran, so a failure does not give it back. One
    // failure is not yet a failed installation; the second one is.
    EXPECT_EQ(banc.preferences.essaisInstallation()->nombre, 1);
    EXPECT_FALSE(banc.majs->installationRatee());
    // Le même jour : pas de nouvel essai, et rien à surveiller.
    banc.remettre();
    // A block is in hand but may not be tried today, so no timer runs for it.
    EXPECT_FALSE(banc.majs->intervalleSurveillance());
    banc.avancer(120s);
    EXPECT_EQ(banc.installations, 1);
    // Un jour plus tard, remis de nouveau : le second.
    banc.avancer(std::chrono::seconds(86400));
    banc.remettre();
    banc.avancer(60s);
    EXPECT_EQ(banc.installations, 2);
    EXPECT_EQ(banc.preferences.essaisInstallation()->nombre, 2);
    banc.majs->interrompu({u"cadre"_s, 4, {}, u"échec"_s});
    EXPECT_TRUE(banc.majs->installationRatee());
    // Jamais un troisième.
    banc.avancer(std::chrono::seconds(3 * 86400));
    banc.remettre();
    banc.avancer(120s);
    EXPECT_EQ(banc.installations, 2);
}

// --- La question ---

TEST(MisesAJourGestion, QuestionPoseeApresLAccueilQuandPersonneNeTravaille)
{
    // No choice made and the welcome seen: these two conditions put the question on watch.
    BancMajs banc(std::nullopt, true);
    banc.demarrer();
    EXPECT_EQ(banc.majs->intervalleSurveillance(), 5.0);
    banc.bouton = true;
    // Three readings at 5-second intervals find the button down; the postponement is written once.
    // Each obstacle is then replaced by the next, so every new reason gets its own line.
    banc.avancer(15s);
    EXPECT_FALSE(banc.majs->questionVisible());
    EXPECT_EQ(banc.lignes(u"question des mises à jour reportée : bouton de souris enfoncé"), 1);
    banc.bouton = false;
    banc.pleinEcran = true;
    banc.avancer(5s);
    EXPECT_EQ(banc.lignes(u"question des mises à jour reportée : appli de devant en plein écran"), 1);
    banc.pleinEcran = false;
    // Le coin haut droit du premier écran, là où elle viendrait.
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    // Taken from the real primary screen, since that is where the panel is placed, and not from
    // the 1920×1080 screen described to the manager.
    banc.souris = QPointF(ecran.right() - 20, ecran.top() + 20);
    banc.avancer(5s);
    EXPECT_EQ(banc.lignes(u"question des mises à jour reportée : pointeur là où elle s'afficherait"), 1);
    banc.souris = QPointF(-5000, -5000);
    banc.avancer(5s);
    ASSERT_TRUE(banc.majs->questionVisible());
    EXPECT_EQ(banc.lignes(u"question des mises à jour automatiques posée"), 1);
    // À l'écran, elle ne compte plus : la surveillance s'arrête.
    EXPECT_FALSE(banc.majs->intervalleSurveillance());
    auto *vue = banc.majs->panneauQuestion()->findChild<VueQuestionMiseAJour *>();
    ASSERT_NE(vue, nullptr);
    // « Oui, automatiquement », après la première seconde.
    vue->carte().boutonPrincipal()->click();
    EXPECT_FALSE(banc.majs->choix());
    banc.avancer(1s);
    vue->carte().boutonPrincipal()->click();
    EXPECT_EQ(banc.majs->choix(), ChoixMiseAJour::automatique);
    EXPECT_FALSE(banc.majs->questionVisible());
    // The answer given in the panel has the same effects as a direct call to choisir(): a
    // background check and automatic download turned on.
    EXPECT_EQ(banc.cadre->verificationsDeFond, 1);
    EXPECT_TRUE(banc.cadre->automatique);
}

TEST(MisesAJourGestion, PasDeQuestionAvantLAccueilNiPendantLeTravail)
{
    BancMajs avant(std::nullopt, false);
    // Until the welcome has been seen there is nothing to watch for, so not even a timer runs.
    avant.demarrer();
    EXPECT_FALSE(avant.majs->intervalleSurveillance());

    BancMajs banc(std::nullopt, true);
    banc.demarrer();
    banc.u.barreOuverte = true;
    banc.avancer(30s);
    EXPECT_EQ(banc.majs->panneauQuestion(), nullptr);
    // Work in progress postpones the question silently, unlike a pressed button or a full screen,
    // which are written to the journal.
    EXPECT_EQ(banc.lignes(u"question"), 0);
}

// Sans flux ni clé à la construction, le cadre ne démarre pas : rien ne s'installera jamais, la question n'est
// pas posée, même l'accueil vu et personne au travail.
TEST(MisesAJourGestion, PasDeQuestionQuandLeCadreNeDemarrePas)
{
    BancMajs banc(std::nullopt, true);
    banc.erreurDuCadre = u"clé publique des mises à jour absente ou invalide"_s;
    banc.demarrer();
    ASSERT_TRUE(banc.majs->miseAJourEnPanne());
    EXPECT_FALSE(banc.majs->intervalleSurveillance());
    // A reading asked for directly must not pose the question either: the absence of a timer alone
    // would not prove it.
    banc.majs->relire();
    banc.avancer(60s);
    EXPECT_EQ(banc.majs->panneauQuestion(), nullptr);
    EXPECT_EQ(banc.lignes(u"question des mises à jour"), 0);
}

// --- Ce que voient la barre, le menu et les réglages ---

TEST(MisesAJourGestion, LigneDeLaBarreEtEntreeDuMenu)
{
    BancMajs banc(ChoixMiseAJour::demander);
    banc.apresLancement();
    // The bench sets the interface to French. The English names are still among those of the
    // command, so it can be found in either language.
    const ElementCommande avant = banc.majs->element();
    EXPECT_EQ(avant.identifiant, u"majs.rechercher"_s);
    EXPECT_EQ(avant.titre, u"Rechercher les mises à jour…"_s);
    EXPECT_EQ(avant.sousTitre, u"Installer la dernière version de Pimlet"_s);
    EXPECT_EQ(avant.symbole, u"arrow.down.circle"_s);
    EXPECT_EQ(avant.noms, (QStringList{u"Rechercher les mises à jour…"_s, u"Rechercher les mises à jour"_s,
                                       u"Mise à jour"_s, u"Check for updates"_s, u"Update"_s}));
    ElementMenu menu = banc.majs->elementMenu([] {});
    EXPECT_EQ(menu.titre, u"Rechercher les mises à jour…"_s);
    EXPECT_TRUE(menu.symbole.isEmpty());

    // Une version montrée après une vérification de fond attend.
    QSignalSpy changements(banc.majs.get(), &PortMisesAJour::versionEnAttenteChange);
    // False says that the user did not ask for this version: it becomes pending and one signal
    // tells those who display it.
    banc.majs->pilote().rappels().versionMontree(u"2.0"_s, false);
    EXPECT_EQ(changements.size(), 1);
    const ElementCommande apres = banc.majs->element();
    // The bar keeps its title and announces the version in the subtitle, whereas the menu entry
    // changes its title and takes a symbol.
    EXPECT_EQ(apres.titre, avant.titre);
    EXPECT_EQ(apres.sousTitre, u"Pimlet 2.0 est disponible"_s);
    menu = banc.majs->elementMenu([] {});
    EXPECT_EQ(menu.titre, u"Installer Pimlet 2.0…"_s);
    EXPECT_EQ(menu.symbole, u"arrow.down.circle.fill"_s);
    // Once looked at, the version stops being pending, even though it has not been installed.
    banc.majs->pilote().rappels().versionRegardee();
    EXPECT_FALSE(banc.majs->versionEnAttente());
    // Une version montrée à la demande de l'utilisateur n'attend pas.
    banc.majs->pilote().rappels().versionMontree(u"2.0"_s, true);
    EXPECT_FALSE(banc.majs->versionEnAttente());
}

TEST(MisesAJourGestion, EtatDeVersionDesReglages)
{
    BancMajs banc(ChoixMiseAJour::automatique);
    // Nothing has been started or checked, so there is no state to show. The calls that follow set
    // one directly, without the framework.
    EXPECT_FALSE(banc.majs->etatVersion());
    banc.majs->essaiAJour();
    EXPECT_EQ(banc.majs->etatVersion()->libelle(), u"à jour"_s);
    banc.majs->essaiVersionPrete(u"2.0"_s);
    EXPECT_EQ(banc.majs->etatVersion()->libelle(), u"2.0 prête"_s);
    EXPECT_EQ(banc.majs->versionQuiSInstalleSeule(), u"2.0"_s);
    // A version that installs itself needs no action, so it is not flagged. When the choice
    // becomes to ask, the same version is flagged and no longer counts as installing itself.
    EXPECT_FALSE(banc.majs->etatSignale());
    banc.majs->enregistrer(ChoixMiseAJour::demander);
    EXPECT_EQ(banc.majs->etatSignale(), banc.majs->etatVersion());
    EXPECT_FALSE(banc.majs->versionQuiSInstalleSeule());
}

TEST(MisesAJourGestion, PleinEcranSeulementPourUneFenetreOrdinaireQuiCouvreUnEcran)
{
    // The second screen starts at x = 1920, so a window has to be compared with each screen in its
    // own position, not by size alone.
    const QList<QRectF> ecrans{QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1280, 1024)};
    struct Cas
    {
        const char *nom;
        MisesAJour::FenetreServeur fenetre;
        bool attendu;
    };
    // A window counts if it belongs to the process in front, lies on layer 0 and covers a whole
    // screen. The first three cases each break one of these conditions, and the last meets them on
    // the second screen.
    const Cas cas[] = {
        {"plus petite", {7, 0, QRectF(0, 0, 1900, 1000)}, false},
        {"autre couche", {7, 3, QRectF(0, 0, 1920, 1080)}, false},
        {"autre application", {8, 0, QRectF(0, 0, 1920, 1080)}, false},
        {"second écran couvert", {7, 0, QRectF(1920, 0, 1280, 1024)}, true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        MisesAJour::Devant devant{7, QList<MisesAJour::FenetreServeur>{c.fenetre}, ecrans};
        EXPECT_EQ(MisesAJour::appliDeDevantEnPleinEcran(devant), c.attendu);
    }
    // Sans application de devant ni liste de fenêtres : non.
    EXPECT_FALSE(MisesAJour::appliDeDevantEnPleinEcran({std::nullopt, QList<MisesAJour::FenetreServeur>{}, ecrans}));
    // An absent list of windows is not the same as an empty one; both give no.
    EXPECT_FALSE(MisesAJour::appliDeDevantEnPleinEcran({7, std::nullopt, ecrans}));
}

TEST(MisesAJourDevant, LaFenetreActiveDitLApplicationDeDevantEtSonPleinEcran)
{
    plateforme::Systeme systeme = plateforme::systemeSimule();
    // The surroundings are taken from the system here, not from the bench's lambdas: this checks
    // the wiring between the active window and the full-screen rule.
    const MisesAJour::Alentours majs = MisesAJour::alentoursDuSysteme(systeme);
    auto &activation = static_cast<plateforme::ActivationSimulee &>(*systeme.activation);
    const QRectF ecran(QGuiApplication::primaryScreen()->geometry());
    // Aucune fenêtre active : rien n'est devant.
    EXPECT_FALSE(majs.lireDevant().pid);
    EXPECT_FALSE(MisesAJour::appliDeDevantEnPleinEcran(majs.lireDevant()));
    // Forty pixels short on each side: the application is in front, but not in full screen.
    activation.devant = plateforme::FenetreDevant{4242, ecran.adjusted(40, 40, -40, -40)};
    EXPECT_EQ(majs.lireDevant().pid, 4242);
    EXPECT_FALSE(MisesAJour::appliDeDevantEnPleinEcran(majs.lireDevant()));
    // The same process with the exact geometry of the screen: only the frame has changed, and the
    // answer with it.
    activation.devant = plateforme::FenetreDevant{4242, ecran};
    EXPECT_TRUE(MisesAJour::appliDeDevantEnPleinEcran(majs.lireDevant()));
}
