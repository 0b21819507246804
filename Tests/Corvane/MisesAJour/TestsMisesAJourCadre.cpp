// Le gestionnaire, son vrai pilote et le programme de mise à jour simulé, ensemble en temps virtuel : ce que voit
// l'utilisateur, et que chaque réponse au cadre part une fois.
#include "Corvane/MisesAJour/MisesAJour.h"
#include "Corvane/MisesAJour/PanneauMiseAJour.h"
#include "Corvane/MisesAJour/PiloteMisesAJour.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/CadreMisesAJourSimule.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Systeme.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;

namespace {

// Plays the update manager, its pilot and a simulated update framework against each other on a
// virtual clock. BancCadre wires them together and keeps a borrowed pointer to the simulated
// framework, so a test can act as that framework. A test tells the manager what was found, raises
// the same event in the framework, then advances the clock so the answers go out. The outcome is
// read from the framework's recorded gestures, from its list of faults and from which panel is
// open. demarrer() comes first in each scenario, before the framework is driven.
plateforme::VersionFlux versionDuFlux(const QString &affichee, const QString &compilation)
{
    plateforme::VersionFlux version;
    version.versionAffichee = affichee;
    version.versionCompilation = compilation;
    version.tailleTelechargement = 4'000'000;
    return version;
}

// The lambdas built in the constructor hold `this`, so a bench must stay where it was built; the
// unique_ptr and the declared destructor already rule out copying and moving. Member order matters
// too: preferences is initialised from systeme.defauts.
struct BancCadre
{
    // French is forced because the last scenario compares a label with French text.
    RemplacementLocalisation francais{LangueInterface::fr};
    Journal::Capture journal;
    plateforme::Systeme systeme = plateforme::systemeSimule();
    Preferences preferences{*systeme.defauts};
    // Borrowed, not owned: the object itself goes back to whoever called the factory. It stays
    // null until the factory has run.
    plateforme::CadreMisesAJourSimule *cadre = nullptr;
    std::unique_ptr<MisesAJour> majs;
    // Returned by value each time the manager asks, so changing a field in the middle of a test
    // counts from the next query on.
    InstallationAutomatique::Utilisation u;

    // The stored choice has to be written before the manager is built. With nullopt nothing is
    // written, and the defaults stay as the simulated system made them.
    explicit BancCadre(std::optional<ChoixMiseAJour> choix)
    {
        // Both idle times are huge, so neither a recent click nor a recent keystroke holds
        // anything back; the tests show a user at work through barreOuverte instead.
        u.depuisInteraction = 1e9;
        u.depuisFrappe = 1e9;
        if (choix)
            systeme.defauts->ecrire(Preferences::Cles::miseAJour, ChoixMisesAJour::brut(*choix));
        // Le programme simulé du système, gardé pour le mener.
        auto fabrique = systeme.fabriqueMisesAJour;
        // The original factory is captured by value. Reading systeme.fabriqueMisesAJour inside the
        // lambda would call the lambda itself without end.
        systeme.fabriqueMisesAJour = [this, fabrique](plateforme::PiloteCadre &pilote, plateforme::DelegueCadre &d) {
            auto cree = fabrique(pilote, d);
            cadre = dynamic_cast<plateforme::CadreMisesAJourSimule *>(cree.get());
            return cree;
        };
        MisesAJour::Alentours alentours = MisesAJour::alentoursDuSysteme(systeme);
        // Answers that no button is held, so the result doesn't depend on a pointer state.
        alentours.boutonEnfonce = [] { return false; };
        majs = std::make_unique<MisesAJour>(
            systeme, preferences,
            PortMisesAJour::Activite{
                .utilisation = [this] { return u; },
                .reglagesOuverts = [] { return std::optional<InstallationAutomatique::ReglagesOuverts>(); }},
            std::move(alentours));
    }

    ~BancCadre()
    {
        // The manager goes first, while the system, the preferences and `u`, which its lambdas
        // read, are still alive.
        majs.reset();
        temps().avancer(plateforme::Duree::zero());
        // No event loop runs here, so objects given to deleteLater() would linger unless their
        // deferred deletion is flushed by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The cast is unchecked: it relies on systemeSimule() having installed a TempsVirtuel as its
    // clock.
    plateforme::TempsVirtuel &temps() { return static_cast<plateforme::TempsVirtuel &>(*systeme.horloge); }
    void avancer(std::chrono::milliseconds duree) { temps().avancer(duree); }
    // Flattens each gesture to "operation valeur", such as "versionTrouvee installer", so that
    // count() on the list tells how many times exactly that answer was given. Needs cadre to be
    // set.
    QStringList gestes() const
    {
        QStringList liste;
        for (const plateforme::GesteCadre &geste : cadre->gestes())
            liste.append(geste.operation + u' ' + geste.valeur);
        return liste;
    }
};

} // namespace

TEST(MisesAJourCadre, LancementInstalleSansPanneauDuPilote)
{
    BancCadre banc(ChoixMiseAJour::automatique);
    banc.majs->demarrer();
    ASSERT_NE(banc.cadre, nullptr);
    // Zero milliseconds still runs the work due now, which is what lets the launch check be
    // counted.
    banc.avancer(0ms);
    EXPECT_EQ(banc.cadre->verifications, 1);
    const plateforme::VersionFlux version = versionDuFlux(u"9.0"_s, u"900"_s);
    banc.majs->versionValide(version);
    banc.cadre->trouverVersion(version);
    banc.avancer(0ms);
    // Le pilote se tait : la version s'installe sans sa fenêtre.
    EXPECT_FALSE(banc.majs->pilote().panneau());
    EXPECT_NE(banc.majs->panneauMessage(), nullptr);
    // True means the manager takes charge of the installation.
    EXPECT_TRUE(banc.cadre->confierInstallation(version));
    banc.avancer(0ms);
    EXPECT_FALSE(banc.majs->pilote().panneau());
    EXPECT_TRUE(banc.cadre->fautes().isEmpty()) << banc.cadre->fautes().join(u'\n').toStdString();
    EXPECT_EQ(banc.gestes().count(u"versionTrouvee installer"_s), 1);
    EXPECT_EQ(banc.preferences.relanceMiseAJour()->automatique, true);
    // Le gestionnaire a décidé la relance : le cadre ne la voit jamais retenue, et rien ne part deux fois.
    banc.u.barreOuverte = true;
    EXPECT_FALSE(banc.cadre->proposerRetardDeRelance(version));
    // Two minutes leave time for a late timer to send a second answer, which would show up among
    // the faults.
    banc.avancer(120s);
    EXPECT_TRUE(banc.cadre->fautes().isEmpty()) << banc.cadre->fautes().join(u'\n').toStdString();
}

TEST(MisesAJourCadre, VersionDeFondInstalleeQuandPersonneNeSenSert)
{
    BancCadre banc(ChoixMiseAJour::automatique);
    banc.majs->demarrer();
    // Le lancement ne trouve rien.
    banc.avancer(0ms);
    banc.cadre->signalerAucuneVersion();
    banc.majs->aucuneVersionTrouvee();
    banc.cadre->terminerCycle();
    banc.avancer(0ms);
    EXPECT_FALSE(banc.majs->pilote().panneau());
    // Une vérification de fond trouve une version : écartée sans fenêtre, reprise au repos.
    banc.u.barreOuverte = true;
    const plateforme::VersionFlux version = versionDuFlux(u"9.0"_s, u"900"_s);
    banc.majs->versionValide(version);
    banc.cadre->trouverVersion(version);
    banc.avancer(0ms);
    EXPECT_TRUE(banc.majs->repriseDue());
    EXPECT_FALSE(banc.majs->pilote().panneau());
    EXPECT_EQ(banc.gestes().count(u"versionTrouvee ecarter"_s), 1);
    banc.cadre->terminerCycle();
    // Two minutes with the bar open must not start the due retry: the count stays at the single
    // launch check.
    banc.avancer(120s);
    EXPECT_EQ(banc.cadre->verifications, 1);
    // Personne : la reprise lance une vérification muette qui installe.
    banc.u.barreOuverte = false;
    // Once the bar is closed, a minute is enough for the retry to start the second check.
    banc.avancer(60s);
    EXPECT_EQ(banc.cadre->verifications, 2);
    EXPECT_EQ(banc.majs->pilote().silence(), InstallationImmediate::Origine::fond);
    banc.majs->versionValide(version);
    banc.cadre->trouverVersion(version, {1, false});
    banc.avancer(0ms);
    EXPECT_TRUE(banc.cadre->confierInstallation(version));
    banc.avancer(0ms);
    // The first discovery was answered with "ecarter", so the one "installer" belongs to the
    // second check.
    EXPECT_EQ(banc.gestes().count(u"versionTrouvee installer"_s), 1);
    EXPECT_EQ(banc.gestes().count(u"installerALaFermeture installer"_s), 1);
    EXPECT_FALSE(banc.majs->pilote().panneau());
    EXPECT_TRUE(banc.cadre->fautes().isEmpty()) << banc.cadre->fautes().join(u'\n').toStdString();
    EXPECT_EQ(banc.preferences.relanceMiseAJour()->automatique, true);
}

TEST(MisesAJourCadre, RechercheDemandeeSansVersionMontreLAvisAJour)
{
    BancCadre banc(ChoixMiseAJour::demander);
    banc.majs->demarrer();
    banc.majs->rechercher();
    // The check has started before the clock moves at all, unlike the launch check of the other
    // scenarios.
    EXPECT_EQ(banc.cadre->verifications, 1);
    // La recherche que l'utilisateur a demandée se voit.
    banc.avancer(0ms);
    EXPECT_TRUE(banc.majs->pilote().panneau());
    banc.cadre->signalerAucuneVersion();
    banc.majs->aucuneVersionTrouvee();
    banc.avancer(0ms);
    // The pilot's window gives way to the manager's own notice; the two are not shown together.
    EXPECT_FALSE(banc.majs->pilote().panneau());
    ASSERT_NE(banc.majs->panneauAvis(), nullptr);
    // The clock stands still between here and the comparison, so the two times can be compared for
    // equality.
    banc.cadre->changerDerniereVerification(banc.temps().maintenant());
    banc.cadre->terminerCycle();
    EXPECT_EQ(banc.majs->derniereVerification(), banc.temps().maintenant());
    EXPECT_EQ(banc.majs->etatVersion()->libelle(), u"à jour"_s);
    // L'avis s'efface de lui-même après 6 s et son fondu.
    banc.avancer(7s);
    EXPECT_EQ(banc.majs->panneauAvis(), nullptr);
    EXPECT_TRUE(banc.cadre->fautes().isEmpty()) << banc.cadre->fautes().join(u'\n').toStdString();
    EXPECT_EQ(banc.gestes().count(u"aucuneVersion accuse"_s), 1);
}
