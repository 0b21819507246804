// La vérification : celle que demande l'utilisateur, celle du lancement, et l'installation immédiate qui suit une
// version trouvée pendant l'une d'elles (message, téléchargement, installation, ou démarrage normal quand le flux
// tarde à répondre).

#include "Corvane/MisesAJour/MisesAJour.h"

#include "Corvane/MisesAJour/OutilsMisesAJour.h"
#include "Corvane/MisesAJour/PiloteMisesAJour.h"
#include "CorvaneCore/Fondations/Journal.h"

#include <utility>

namespace corvane {

namespace {

using Genre = InstallationImmediate::Evenement::Genre;
using OutilsMisesAJour::ouInconnue;
using OutilsMisesAJour::secondes;

} // namespace

// --- La recherche demandée ---

void MisesAJour::rechercher()
{
    // The tests that follow go in order and the first that matches answers the request, so a new
    // check starts only when nothing already on screen or under way can serve as the answer.
    if (immediate_ && immediate_->etape == InstallationImmediate::Etape::installation) {
        qCInfo(Journal::majs, "vérification demandée pendant l'installation immédiate : rien de plus");
        return;
    }
    if (pilote_->panneau() && pilote_->panneau()->isVisible()) {
        qCInfo(Journal::majs,
               "vérification demandée pendant que le panneau du cadre est à l'écran : il revient devant");
        pilote_->panneau()->auPremierPlan();
        return;
    }
    // The relaunch is waiting without showing anything. The request brings its message back and
    // clears relanceAuRepos_, so that relire() judges it as something asked for. Resetting
    // derniereAttente_ makes the reason be logged again even if it is the same.
    if (relanceRetenue_ && pilote_->silence()) {
        qCInfo(Journal::majs, "vérification demandée pendant que la relance attend : le message revient");
        relanceAuRepos_ = false;
        derniereAttente_.reset();
        montrerMessage();
        relire();
        return;
    }
    // A true result means the pilot has brought its hidden stage back, which is answer enough.
    if (pilote_->remontrerSiMasque())
        return;
    if (miseAJourEnPanne_ || !updater()) {
        // Rien n'est tenté, et le réseau n'y est pour rien : la carte dit que cette version ne se met pas à jour.
        qCInfo(Journal::majs, "vérification demandée alors que le cadre des mises à jour n'a pas démarré : cette "
                              "version ne se met pas à jour");
        pilote_->oublierRappelsDuCadre();
        pilote_->montrer(EtatPilote::Etape::information(EtatPilote::Information::sansMiseAJour()));
        return;
    }
    using InstallationAutomatique::Recherche;
    // Worked out before immediate_ is replaced below, from three facts: whether an installer is
    // ready, whether the framework can check now, and whether no requested check is running.
    const Recherche genre = InstallationAutomatique::recherche(static_cast<bool>(installer_), updater()->peutVerifier(),
                                                               !verificationDemandee_);
    // With the automatic choice, a request becomes an immediate installation of origin demande,
    // replacing the previous one and any resume still due. A check already running is left alone,
    // since resetting here would drop the state it is feeding.
    if (choix_ == ChoixMiseAJour::automatique && genre != Recherche::dejaEnCours) {
        terminerImmediate();
        repriseDue_ = false;
        immediate_.emplace(InstallationImmediate::Origine::demande, horloge_.maintenant());
    }
    switch (genre) {
    case Recherche::installer:
        // In automatic mode the installation goes through the immediate_ just created, as if the
        // check had found a version already downloaded. Otherwise there may be no immediate_, and
        // recevoir() would do nothing.
        if (choix_ == ChoixMiseAJour::automatique)
            recevoir(Genre::versionPrete);
        else
            installerSurDemande();
        break;
    case Recherche::apresLaSession:
        qCInfo(Journal::majs, "vérification demandée pendant une session de fond : elle suit sa fin");
        // Kept until relire() passes it to the decision, which may answer with the card of the
        // ready version and clear it.
        rechercheEnAttente_ = true;
        montrerAvisRecherche();
        break;
    case Recherche::verifier:
        qCInfo(Journal::majs, "vérification demandée");
        verifier();
        break;
    case Recherche::dejaEnCours:
        qCInfo(Journal::majs, "vérification demandée pendant la précédente, que le cadre montre déjà");
        break;
    }
}

// --- L'installation immédiate ---

std::optional<InstallationImmediate::Origine> MisesAJour::origineEnCours() const
{
    // A finished immediate installation counts as none, even before terminerImmediate() has
    // removed it.
    if (!immediate_ || immediate_->etape == InstallationImmediate::Etape::terminee)
        return std::nullopt;
    return immediate_->origine;
}

// Prepares the check made at launch, if auLancement() grants one. It leaves at the next turn when
// the framework can already check, or else through peutVerifierChange(). Both may queue it, but
// verificationDuLancementDue_ lets only one through. A timer limits the wait.
void MisesAJour::verifierAuLancement()
{
    immediate_ = InstallationImmediate::auLancement(choix_, horloge_.maintenant());
    if (!immediate_)
        return;
    qCInfo(Journal::majs, "lancement : vérification des mises à jour avant tout");
    verificationDuLancementDue_ = true;
    observationVerification_ = true;
    QPointer<MisesAJour> moi(this);
    if (updater()->peutVerifier())
        plusTard([](MisesAJour &m) { m.lancerVerificationDuLancement(); });
    // When the delay runs out, the event carries the current time and the immediate installation
    // itself judges whether to give up. If it does, recevoir() runs the abandonner effect and the
    // start goes on normally.
    delaiLancement_ = planificateur_.apres(secondes(InstallationImmediate::delaiVerification), [moi] {
        if (!moi)
            return;
        moi->delaiLancement_ = 0;
        moi->recevoir(InstallationImmediate::Evenement::relecture(moi->horloge_.maintenant()));
    });
}

// Le cadre peut de nouveau vérifier : la vérification du lancement, tant qu'on l'attend, part au tour suivant.
void MisesAJour::peutVerifierChange(bool peut)
{
    if (observationVerification_ && peut)
        plusTard([](MisesAJour &m) { m.lancerVerificationDuLancement(); });
}

// Runs at a later turn than the one that queued it, so everything is tested again: the check may
// have been started, ended or given up in between.
void MisesAJour::lancerVerificationDuLancement()
{
    if (!verificationDuLancementDue_ || !immediate_ ||
        immediate_->etape != InstallationImmediate::Etape::verification || !updater()->peutVerifier())
        return;
    verificationDuLancementDue_ = false;
    observationVerification_ = false;
    // With an installer already there, a check would add nothing: the version is reported as ready
    // straight away.
    if (!installer_)
        verifier();
    else
        recevoir(Genre::versionPrete);
}

// The flag and the pilot's silence are set before the framework is called, so that whatever it
// reports during the check finds them in place.
void MisesAJour::verifier()
{
    verificationDemandee_ = true;
    pilote_->faireTaire(origineEnCours());
    if (plateforme::CadreMisesAJour *cadre = updater())
        cadre->verifier();
}

// Ends the immediate installation together with what belongs to the launch. If the flags or the
// timer outlived it, a late signal from the framework could still queue a check, or the delay
// could reach the next immediate installation.
void MisesAJour::terminerImmediate()
{
    immediate_.reset();
    verificationDuLancementDue_ = false;
    observationVerification_ = false;
    annulerMinuterie(delaiLancement_);
}

void MisesAJour::recevoir(Genre genre)
{
    recevoir(InstallationImmediate::Evenement::de(genre));
}

// Feeds an event to the immediate installation and carries out the effect it returns. The event is
// tried on a copy, which replaces immediate_ only once the attempt is allowed; a refusal therefore
// never leaves a half-advanced stage behind.
void MisesAJour::recevoir(const InstallationImmediate::Evenement &evenement)
{
    using Effet = InstallationImmediate::Effet;
    if (!immediate_)
        return;
    InstallationImmediate copie = *immediate_;
    const Effet effet = copie.recevoir(evenement);
    const QByteArray origine = InstallationAutomatique::brut(copie.origine).toUtf8();
    // What the user did not ask for must not retry a build that has already failed. The test is
    // made both when the message appears and when the installation starts. Origin demande skips
    // it, so a user can insist on the same build.
    if (copie.origine != InstallationImmediate::Origine::demande &&
        (effet == Effet::montrerMessage || effet == Effet::installer)) {
        if (!essaiPermis(compilationVisee_)) {
            qCInfo(Journal::majs,
                   "installation immédiate (%s) : compilation %s déjà essayée sans succès, Pimlet continue normalement",
                   origine.constData(), qUtf8Printable(ouInconnue(compilationVisee_)));
            terminerImmediate();
            return;
        }
        // Noted at the installation, not at the message: a launch that goes through montrerMessage
        // and then installer notes one attempt, and a download that never finishes notes none
        // here.
        if (effet == Effet::installer)
            noterEssai();
    }
    immediate_ = copie;
    // Other effects leave the flag as it was, so it keeps describing the last message or
    // installation.
    if (effet == Effet::montrerMessage || effet == Effet::installer)
        installationAutomatique_ = copie.origine != InstallationImmediate::Origine::demande;
    switch (effet) {
    case Effet::aucun:
        break;
    case Effet::montrerMessage:
        qCInfo(Journal::majs, "installation immédiate (%s) : version trouvée, téléchargement", origine.constData());
        montrerMessage();
        break;
    case Effet::installer:
        qCInfo(Journal::majs, "installation immédiate (%s) : version prête, installation", origine.constData());
        montrerMessage();
        // Nothing is installed here. The request is marked, the timer armed, and relire() at the
        // next turn either installs or waits for what the user is doing to end.
        installationDemandee_ = true;
        derniereAttente_.reset();
        surveillerSiBesoin();
        plusTard([](MisesAJour &m) { m.relire(); });
        break;
    case Effet::retirerMessage:
        qCCritical(Journal::majs, "installation immédiate ratée : Pimlet continue avec la version %s",
                   qUtf8Printable(version()));
        fermerMessage();
        // Without this, the next relire() would still see a requested installation and could start
        // it again.
        installationDemandee_ = false;
        break;
    case Effet::abandonner: {
        qCInfo(Journal::majs,
               "lancement : pas de réponse du flux en %f s, démarrage normal (la vérification de l'heure réessaiera)",
               InstallationImmediate::delaiVerification);
        // The pilot drops the search, and clearing the request below keeps a late answer from
        // being installed as if it had been asked for.
        pilote_->abandonnerRecherche();
        installationDemandee_ = false;
        break;
    }
    case Effet::noterEssai:
        noterEssai();
        break;
    }
    // Tidied up only after the effect, which may still need the origin. immediate_ is tested again
    // because the calls above may have emptied it.
    if (immediate_ && immediate_->etape == InstallationImmediate::Etape::terminee)
        terminerImmediate();
}

} // namespace corvane
