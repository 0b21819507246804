/*
 * Assembles the platform services into one Systeme, either backed by the Linux desktop or
 * simulated. systemeLinux() builds the first kind; the other public functions choose a clock, a
 * scheduler and a few real parts, then lead to simule(). Clock and scheduler are set first because
 * several services receive a reference to them. Some services also depend on others, so the order
 * of the assignments matters: a field must be set before any line that dereferences it.
 */
#include "Plateforme/Systeme.h"

#include "Plateforme/Linux/ActivationX11.h"
#include "Plateforme/Linux/AlimentationLinux.h"
#include "Plateforme/Linux/ApparencePortail.h"
#include "Plateforme/Linux/ApplisOuvertesX11.h"
#include "Plateforme/Linux/AutomatisationLinux.h"
#include "Plateforme/Linux/AvertisseurLinux.h"
#include "Plateforme/Linux/BureauLinux.h"
#include "Plateforme/Linux/CadreMisesAJourLinux.h"
#include "Plateforme/Linux/CatalogueXdg.h"
#include "Plateforme/Linux/ClavierX11.h"
#include "Plateforme/Linux/CorbeilleXdg.h"
#include "Plateforme/Linux/DefautsFichier.h"
#include "Plateforme/Linux/DisquesLinux.h"
#include "Plateforme/Linux/DossiersNavigateursLinux.h"
#include "Plateforme/Linux/EspaceTravailLinux.h"
#include "Plateforme/Linux/GestionnaireFenetresX11.h"
#include "Plateforme/Linux/HorlogeSysteme.h"
#include "Plateforme/Linux/IdentiteMachineLinux.h"
#include "Plateforme/Linux/InactiviteX11.h"
#include "Plateforme/Linux/IndexMaison.h"
#include "Plateforme/Linux/MontreurFichiersLinux.h"
#include "Plateforme/Linux/MotsDePasseSecretService.h"
#include "Plateforme/Linux/PanneauxSystemeLinux.h"
#include "Plateforme/Linux/PlanificateurQt.h"
#include "Plateforme/Linux/PressePapiersX11.h"
#include "Plateforme/Linux/RecherchesAlfredLinux.h"
#include "Plateforme/Linux/ReglagesGtk.h"
#include "Plateforme/Linux/ServeurFenetresX11.h"
#include "Plateforme/Linux/SessionXdg.h"
#include "Plateforme/Linux/SortieAudioPulse.h"
#include "Plateforme/Linux/SourceIconesLinux.h"
#include "Plateforme/Linux/ThemeIcones.h"
#include "Plateforme/Linux/TouchesGlobalesX11.h"
#include "Plateforme/Linux/TransportQt.h"
#include "Plateforme/Simule/ActivationSimulee.h"
#include "Plateforme/Simule/AlimentationSimulee.h"
#include "Plateforme/Simule/ApparenceBureauSimulee.h"
#include "Plateforme/Simule/ApplisOuvertesSimulees.h"
#include "Plateforme/Simule/AutomatisationSimulee.h"
#include "Plateforme/Simule/AvertisseurSimule.h"
#include "Plateforme/Simule/BureauSimule.h"
#include "Plateforme/Simule/CadreMisesAJourSimule.h"
#include "Plateforme/Simule/CatalogueApplicationsSimule.h"
#include "Plateforme/Simule/ClavierSimule.h"
#include "Plateforme/Simule/CorbeilleSimulee.h"
#include "Plateforme/Simule/DefautsMemoire.h"
#include "Plateforme/Simule/DisquesSimules.h"
#include "Plateforme/Simule/DossiersNavigateursSimules.h"
#include "Plateforme/Simule/EspaceTravailSimule.h"
#include "Plateforme/Simule/GestionnaireFenetresSimule.h"
#include "Plateforme/Simule/IdentiteMachineSimulee.h"
#include "Plateforme/Simule/InactiviteSimulee.h"
#include "Plateforme/Simule/MontreurFichiersSimule.h"
#include "Plateforme/Simule/MotsDePasseMemoire.h"
#include "Plateforme/Simule/PanneauxSystemeSimules.h"
#include "Plateforme/Simule/PressePapiersSimule.h"
#include "Plateforme/Simule/RechercheMetadonneesSimulee.h"
#include "Plateforme/Simule/RecherchesAlfredSimulees.h"
#include "Plateforme/Simule/ServeurFenetresSimule.h"
#include "Plateforme/Simule/SessionSimulee.h"
#include "Plateforme/Simule/SortieAudioSimulee.h"
#include "Plateforme/Simule/SourceIconesSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Simule/TouchesGlobalesSimulees.h"
#include "Plateforme/Simule/TransportSimule.h"

#include "Version.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>

namespace plateforme {

namespace {

// Counted from the call to systemeLinux(); the timer fires only once an event loop is running.
constexpr std::chrono::milliseconds delaiPremierParcours{2000};

// Ce qu'un système simulé prend du vrai bureau.
struct PartsReelles
{
    // Ses fenêtres sont de vraies fenêtres : le système de fenêtres est celui du bureau.
    bool fenetres = false;
    // Ses appels HTTP partent par le vrai réseau.
    bool reseau = false;
};

// Declared ahead because the public functions below call it before its definition at the end.
Systeme simule(std::shared_ptr<Horloge> horloge, std::shared_ptr<Planificateur> planificateur, PartsReelles reelles);

} // namespace

Systeme systemeLinux(const QStringList &arguments, const QString &executable, std::unique_ptr<Defauts> defauts)
{
    Systeme systeme;
    // The references handed out below point at the heap objects, not at these fields, so returning
    // or moving the Systeme does not invalidate them.
    systeme.horloge = std::make_shared<HorlogeSysteme>();
    systeme.planificateur = std::make_shared<PlanificateurQt>();
    systeme.automatisation = std::make_unique<AutomatisationLinux>();
    // Held under its concrete type until the timer is set, since demarrerIndexation belongs to
    // IndexMaison. As the timer's context object, the index also cancels the call if it is
    // destroyed first; moving the unique_ptr afterwards leaves the object where it is.
    auto index = std::make_unique<IndexMaison>(*systeme.planificateur);
    // Le premier parcours de la maison (des dizaines de milliers de fichiers) attend que le démarrage ait posé
    // l'icône et la touche d'ouverture : sur un seul processeur, il leur prenait la moitié du temps. La
    // première recherche de fichiers le lance plus tôt si elle vient avant.
    QTimer::singleShot(delaiPremierParcours, index.get(), &IndexMaison::demarrerIndexation);
    systeme.recherche = std::move(index);
    systeme.catalogue = std::make_unique<CatalogueXdg>();
    systeme.navigateurs = std::make_unique<DossiersNavigateursLinux>();
    systeme.alfred = std::make_unique<RecherchesAlfredLinux>();
    // The default path is worked out only when the caller supplied nothing.
    systeme.defauts =
        defauts ? std::move(defauts) : std::make_unique<DefautsFichier>(DefautsFichier::cheminParDefaut());
    systeme.motsDePasse = std::make_unique<MotsDePasseSecretService>();
    systeme.session = std::make_unique<SessionXdg>(arguments, executable);
    systeme.panneaux =
        std::make_unique<PanneauxSystemeLinux>(PanneauxSystemeLinux::courant(), PanneauxSystemeLinux::dansLePath);
    systeme.icones = std::make_unique<SourceIconesLinux>();
    // Built ahead of montreur and corbeille, which both take a reference to it.
    systeme.espaceTravail = std::make_unique<EspaceTravailLinux>();
    systeme.transport = std::make_unique<TransportQt>(*systeme.planificateur);
    systeme.pressePapiers = std::make_unique<PressePapiersX11>();
    // A factory, not an instance: each call yields a separate simulated clipboard, distinct from
    // the X11 one above.
    systeme.pressePapiersPrive = [] { return std::make_unique<PressePapiersSimule>(); };
    systeme.applisOuvertes = std::make_unique<ApplisOuvertesX11>(CatalogueXdg::dossiersParDefaut());
    systeme.disques = std::make_unique<DisquesLinux>();
    systeme.clavier = std::make_unique<ClavierX11>(*systeme.horloge);
    // Takes the keyboard service built on the line above, so the two cannot be swapped.
    systeme.inactivite = std::make_unique<InactiviteX11>(*systeme.clavier, *systeme.horloge);
    systeme.montreur = std::make_unique<MontreurFichiersLinux>(QDBusConnection::sessionBus(), *systeme.espaceTravail);
    systeme.avertisseur = std::make_unique<AvertisseurLinux>();
    // qEnvironmentVariable returns an empty string for an unset variable, so unset and empty both
    // become nullopt below, while a value such as "3" is passed on as the session id.
    const QString idSession = qEnvironmentVariable("XDG_SESSION_ID");
    // Kept as AlimentationLinux until its signal is connected. The handler holds a plain pointer
    // to avertisseur, which is why that service is created first and must outlive any refusal that
    // can still arrive.
    auto alimentation = std::make_unique<AlimentationLinux>(
        QDBusConnection::systemBus(), QDBusConnection::sessionBus(),
        idSession.isEmpty() ? std::nullopt : std::optional<QString>(idSession), QByteArray(), *systeme.planificateur);
    // Un refus arrive après coup : le même bip qu'un échec immédiat.
    QObject::connect(alimentation.get(), &AlimentationLinux::refusee, alimentation.get(),
                     [avertisseur = systeme.avertisseur.get()] { avertisseur->biper(); });
    systeme.alimentation = std::move(alimentation);
    systeme.corbeille = std::make_unique<CorbeilleXdg>(CorbeilleXdg::racineParDefaut(), *systeme.espaceTravail);
    systeme.audio = std::make_unique<SortieAudioPulse>();
    systeme.activation = std::make_unique<ActivationX11>();
    systeme.machine = std::make_unique<IdentiteMachineLinux>();
    systeme.touchesGlobales = std::make_unique<TouchesGlobalesX11>();
    systeme.serveurFenetres =
        std::make_unique<ServeurFenetresX11>(CatalogueXdg::dossiersParDefaut(), *systeme.planificateur);
    systeme.bureau = std::make_unique<BureauLinux>();
    // Sans réponse du portail, la préférence sombre que l'utilisateur a donnée à GTK.
    systeme.apparence = std::make_unique<ApparencePortail>(QDBusConnection::sessionBus(), [] {
        // The theme folders are looked up from the environment on each call of this fallback, not
        // once when the service is built.
        return ReglagesGtk::apparence(ThemeIcones::Dossiers::depuisEnvironnement().fichiersGtk);
    });
    systeme.fenetres = std::make_unique<GestionnaireFenetresX11>();
    // Settings and transport are captured as plain pointers, so they must already be set here and
    // stay in place, unreplaced, while the factory is in use. Clock and scheduler are captured as
    // shared pointers, which keeps them alive on their own. The executable path is copied, as the
    // parameter may be gone by the time the factory runs.
    systeme.fabriqueMisesAJour = [defauts = systeme.defauts.get(), transport = systeme.transport.get(),
                                  planificateur = systeme.planificateur, horloge = systeme.horloge,
                                  executable](PiloteCadre &pilote, DelegueCadre &delegue) {
        // Filled afresh on each call, because it is moved into the frame.
        CadreMisesAJourLinux::Reglages reglages;
        reglages.clePublique = QByteArray::fromBase64(corvane::version::clePubliqueMisesAJour);
        reglages.executable = executable;
        reglages.versionAffichee = QString::fromLatin1(corvane::version::numero);
        reglages.versionCompilation = QString::number(corvane::version::build);
        // Le processus est remplacé ; un retour ici n'arrive que pour une relance qui en crée un autre.
        CadreMisesAJourLinux::Relance relance{.relancer = InstallationSurPlace::remplacerProcessus,
                                              .quitter = [] { QCoreApplication::quit(); }};
        // The explicit conversion makes the lambda return the interface type rather than the Linux
        // class.
        return std::unique_ptr<CadreMisesAJour>(std::make_unique<CadreMisesAJourLinux>(
            pilote, delegue, *defauts, *transport, *planificateur, *horloge, std::move(reglages), std::move(relance)));
    };
    return systeme;
}

// One TempsVirtuel serves as both clock and scheduler, so advancing it moves the date and fires
// the timers together: after apres(5 s), avancer(5 s) runs the action with the clock 5 s further
// on. To drive time from outside, create the object and pass it twice to the other overload.
Systeme systemeSimule()
{
    auto temps = std::make_shared<TempsVirtuel>();
    return systemeSimule(temps, temps);
}

// Neither pointer may be null, since simule() dereferences both. The empty braces leave both
// PartsReelles flags false, so transport and windows are simulated too.
Systeme systemeSimule(std::shared_ptr<Horloge> horloge, std::shared_ptr<Planificateur> planificateur)
{
    return simule(std::move(horloge), std::move(planificateur), {});
}

// Real time and real windows, with the network chosen by the caller; the remaining services are
// the simulated ones, including settings, passwords and session.
Systeme systemeVerification(bool reseau)
{
    // The braces fill PartsReelles by position, windows then network, so reordering its fields
    // would swap their meaning without a compile error.
    return simule(std::make_shared<HorlogeSysteme>(), std::make_shared<PlanificateurQt>(), {true, reseau});
}

namespace {

Systeme simule(std::shared_ptr<Horloge> horloge, std::shared_ptr<Planificateur> planificateur, PartsReelles reelles)
{
    Systeme systeme;
    systeme.horloge = std::move(horloge);
    systeme.planificateur = std::move(planificateur);
    // Taken from the fields because the parameters are empty after the moves.
    Horloge &temps = *systeme.horloge;
    Planificateur &minuteries = *systeme.planificateur;
    systeme.automatisation = std::make_unique<AutomatisationSimulee>(minuteries);
    systeme.recherche = std::make_unique<RechercheMetadonneesSimulee>();
    systeme.catalogue = std::make_unique<CatalogueApplicationsSimule>();
    systeme.navigateurs = std::make_unique<DossiersNavigateursSimules>();
    systeme.alfred = std::make_unique<RecherchesAlfredSimulees>();
    systeme.defauts = std::make_unique<DefautsMemoire>();
    systeme.motsDePasse = std::make_unique<MotsDePasseMemoire>();
    systeme.session = std::make_unique<SessionSimulee>();
    systeme.panneaux = std::make_unique<PanneauxSystemeSimules>();
    systeme.icones = std::make_unique<SourceIconesSimulee>();
    systeme.espaceTravail = std::make_unique<EspaceTravailSimule>();
    // Both transports use the same scheduler. The simulated one refuses the connection until an
    // outcome or a script is supplied, and under virtual time its delays end only when time is
    // advanced.
    if (reelles.reseau)
        systeme.transport = std::make_unique<TransportQt>(minuteries);
    else
        systeme.transport = std::make_unique<TransportSimule>(minuteries);
    systeme.pressePapiers = std::make_unique<PressePapiersSimule>();
    systeme.pressePapiersPrive = [] { return std::make_unique<PressePapiersSimule>(); };
    systeme.applisOuvertes = std::make_unique<ApplisOuvertesSimulees>();
    systeme.disques = std::make_unique<DisquesSimules>();
    systeme.clavier = std::make_unique<ClavierSimule>();
    systeme.inactivite = std::make_unique<InactiviteSimulee>(temps);
    systeme.montreur = std::make_unique<MontreurFichiersSimule>();
    systeme.avertisseur = std::make_unique<AvertisseurSimule>();
    systeme.alimentation = std::make_unique<AlimentationSimulee>();
    systeme.corbeille = std::make_unique<CorbeilleSimulee>();
    systeme.audio = std::make_unique<SortieAudioSimulee>();
    systeme.activation = std::make_unique<ActivationSimulee>();
    systeme.machine = std::make_unique<IdentiteMachineSimulee>();
    systeme.touchesGlobales = std::make_unique<TouchesGlobalesSimulees>();
    systeme.serveurFenetres = std::make_unique<ServeurFenetresSimule>(minuteries);
    systeme.bureau = std::make_unique<BureauSimule>();
    systeme.apparence = std::make_unique<ApparenceBureauSimulee>();
    // Of the functions here, only systemeVerification() sets this flag; serveurFenetres above
    // stays simulated even then.
    if (reelles.fenetres)
        systeme.fenetres = std::make_unique<GestionnaireFenetresX11>();
    else
        systeme.fenetres = std::make_unique<GestionnaireFenetresSimule>();
    // The declared return type plays the part of the explicit conversion in systemeLinux().
    // Nothing is captured, so this factory does not depend on the lifetime of the Systeme.
    systeme.fabriqueMisesAJour = [](PiloteCadre &pilote, DelegueCadre &delegue) -> std::unique_ptr<CadreMisesAJour> {
        return std::make_unique<CadreMisesAJourSimule>(pilote, delegue);
    };
    return systeme;
}

} // namespace

} // namespace plateforme
