// La surveillance : la minuterie qui relit l'utilisation du programme tant qu'une installation, une relance, la
// carte de la version prête ou la question attend, et la réévaluation qu'elle déclenche (installer, attendre,
// montrer la version prête ou poser la question), avec la reprise au repos d'une version montrée en fond.

#include "Corvane/MisesAJour/MisesAJour.h"

#include "Corvane/MisesAJour/OutilsMisesAJour.h"
#include "Corvane/MisesAJour/PanneauMiseAJour.h"
#include "Corvane/MisesAJour/PiloteMisesAJour.h"
#include "Corvane/MisesAJour/VueVersionPrete.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Journal.h"

#include <utility>

namespace corvane {

namespace {

using InstallationAutomatique::Attente;
using OutilsMisesAJour::ouInconnue;
using OutilsMisesAJour::secondes;

} // namespace

// --- Les minuteries ---

bool MisesAJour::installationAutomatiqueEnAttente() const
{
    // An unattended installation needs all three: an installer ready, the automatic choice and a
    // build that may still be tried. installationDemandee_ plays no part here, so this can be true
    // while a requested installation is also pending; fenetreChangee() tests that flag first.
    return installer_ && choix_ == ChoixMiseAJour::automatique && essaiPermis(compilationVisee_);
}

// Without an installer nothing is due. With one, installationDemandee_ is enough by itself: it
// needs neither the automatic choice nor a build that may still be tried, which is what lets a
// requested installation go ahead after noterEssai().
bool MisesAJour::installationDue() const
{
    if (!installer_)
        return false;
    if (installationDemandee_)
        return true;
    if (choix_ != ChoixMiseAJour::automatique)
        return false;
    return essaiPermis(compilationVisee_);
}

// Chooses the timer's interval from the current state, so it must be called again after a change
// to one of the fields it reads. The first branch wins when several waits overlap: a held relaunch
// alongside a due resume is read at intervalleSurveillance.
void MisesAJour::surveillerSiBesoin()
{
    // A preference that was never written counts as false, so the question is not due until the
    // flag has been saved as true.
    const bool accueilVu = preferences_.defauts().booleen(Preferences::Cles::accueilVu).value_or(false);
    // Une construction qui ne se met pas à jour ne demande pas comment installer ses mises à jour.
    const bool questionDue =
        !miseAJourEnPanne_ && InstallationAutomatique::questionDue(choix_, accueilVu) && !visible(question_);
    const bool due = installationDue();
    if (relanceRetenue_ || (due && installationDemandee_) || visible(versionPreteAffichee_) || questionDue)
        armerSurveillance(InstallationAutomatique::intervalleSurveillance);
    else if (due || repriseDue_)
        armerSurveillance(InstallationAutomatique::intervalleAttenteAutomatique);
    else
        arreterSurveillance();
}

void MisesAJour::armerSurveillance(double intervalle)
{
    // Asking again for the same interval keeps the running timer. relire() comes back here through
    // surveillerSiBesoin(), and restarting each time would push the next reading back.
    if (minuterie_ && intervalle_ == intervalle)
        return;
    arreterSurveillance();
    intervalle_ = intervalle;
    // The QPointer turns null when the object is destroyed, so a late tick does nothing.
    QPointer<MisesAJour> moi(this);
    minuterie_ = planificateur_.repeter(secondes(intervalle), [moi] {
        if (moi)
            moi->relire();
    });
}

void MisesAJour::arreterSurveillance()
{
    annulerMinuterie(minuterie_);
    intervalle_ = 0;
}

std::optional<double> MisesAJour::intervalleSurveillance() const
{
    // No timer gives an empty value, not the 0 that intervalle_ holds while stopped.
    return minuterie_ ? std::optional<double>(intervalle_) : std::nullopt;
}

// Reads the use again a short while after a window changes, without waiting for the next tick of
// the periodic timer. This serves only an automatic installation or a resume in the background.
void MisesAJour::fenetreChangee()
{
    if (installationDemandee_)
        return;
    if (!installationAutomatiqueEnAttente() && !repriseDue_)
        return;
    // Each change replaces the reading already planned, so a burst of changes ends in one reading,
    // counted from the last of them.
    annulerMinuterie(relectureApresFermeture_);
    QPointer<MisesAJour> moi(this);
    relectureApresFermeture_ = planificateur_.apres(secondes(InstallationAutomatique::relectureApresFermeture), [moi] {
        if (!moi)
            return;
        // The timer has fired: its identifier is forgotten before relire(), so that nothing later
        // tries to cancel a spent timer.
        moi->relectureApresFermeture_ = 0;
        moi->relire();
    });
}

// --- La réévaluation ---

void MisesAJour::relire()
{
    // One snapshot of the use serves the whole pass, so the card, the held relaunch, the resume
    // and the decision all judge the same moment.
    const InstallationAutomatique::Utilisation u = utilisation();
    if (visible(versionPreteAffichee_) && etatVersionPrete_)
        etatVersionPrete_->definirRaison(InstallationAutomatique::attenteSurDemande(u));

    // A held relaunch comes before everything else: both ways out of this block return, so no
    // installation is decided and no question is asked while it waits.
    if (relanceRetenue_) {
        // relanceAuRepos_ selects the test: attente() when the relaunch must wait for rest,
        // attenteSurDemande() otherwise. rechercher() clears the flag when the user asks, which
        // moves the same relaunch to the second test.
        const std::optional<Attente> r =
            relanceAuRepos_ ? InstallationAutomatique::attente(u) : InstallationAutomatique::attenteSurDemande(u);
        releverRetenue(r);
        if (!r) {
            derniereAttente_.reset();
            // The member is emptied before the call, so if relance() leads back here the relaunch
            // is no longer held and cannot run twice.
            std::function<void()> relance = std::exchange(relanceRetenue_, nullptr);
            relanceAuRepos_ = false;
            relanceDecidee_ = true;
            qCInfo(Journal::majs, "relance demandée par le cadre des mises à jour : plus rien ne la retient");
            relance();
            return;
        }
        // The log is written only when the reason changes, while the pilot is told at each
        // reading.
        if (derniereAttente_ != r)
            qCInfo(Journal::majs, "relance demandée par le cadre des mises à jour en attente : %s",
                   qUtf8Printable(InstallationAutomatique::brut(*r)));
        pilote_->relanceRetenue(*r);
        derniereAttente_ = r;
        return;
    }

    if (repriseDue_)
        reprendreAuRepos(u);
    using G = InstallationAutomatique::Decision::Genre;
    // The resume above may just have started a check, but the decision still uses the snapshot
    // taken at the start.
    const InstallationAutomatique::Decision d =
        InstallationAutomatique::decision(static_cast<bool>(installer_), installationDemandee_, choix_, u,
                                          rechercheEnAttente_, essaiPermis(compilationVisee_));
    switch (d.genre) {
    case G::attendre:
        // Only a requested installation reports what holds it back. This branch leaves the timer
        // as it is.
        if (installationDemandee_)
            releverRetenue(d.raison);
        if (derniereAttente_ != d.raison)
            qCInfo(Journal::majs, "installation %s en attente : %s", installationDemandee_ ? "demandée" : "automatique",
                   qUtf8Printable(InstallationAutomatique::brut(*d.raison)));
        derniereAttente_ = d.raison;
        break;
    case G::montrerVersionPrete:
        qCInfo(Journal::majs, "vérification demandée pendant le téléchargement : panneau de la version prête");
        // Cleared before the card is shown, so the waiting search is answered once.
        rechercheEnAttente_ = false;
        montrerVersionPrete(d.raison);
        surveillerSiBesoin();
        break;
    case G::installer: {
        bool automatique = true;
        if (installationDemandee_) {
            qCInfo(Journal::majs, "installation demandée de %s : relance", qUtf8Printable(ouInconnue(versionPrete_)));
            // A requested installation counts as automatic only if an immediate installation that
            // the user did not ask for set it off. Origin fond gives true; origin demande, or no
            // immediate_ at all, gives false.
            automatique = immediate_ && immediate_->origine != InstallationImmediate::Origine::demande;
        } else {
            qCInfo(Journal::majs, "installation automatique de %s : Pimlet n'est pas utilisée, relance",
                   qUtf8Printable(ouInconnue(versionPrete_)));
            // Noted before the installation starts, since that leads to a relaunch. The requested
            // branch does not note it here: recevoir() has already done so for origins other than
            // demande.
            noterEssai();
        }
        installerMaintenant(installer_, automatique);
        surveillerSiBesoin();
        break;
    }
    case G::rien: {
        const bool accueilVu = preferences_.defauts().booleen(Preferences::Cles::accueilVu).value_or(false);
        // The question is asked only if no choice was ever made, the welcome has been seen,
        // updates work, it is not already on screen and nothing in the current use holds it back.
        if (!miseAJourEnPanne_ && !choix_ && accueilVu && !visible(question_) && !InstallationAutomatique::attente(u))
            poserQuestion();
        // Recomputed after poserQuestion(): once visible, the question no longer counts as due and
        // stops keeping the timer alive.
        surveillerSiBesoin();
        break;
    }
    }
}

// --- La reprise au repos ---

void MisesAJour::reprendreAuRepos(const InstallationAutomatique::Utilisation &u)
{
    using InstallationAutomatique::Reprise;
    // Waiting leaves repriseDue_ set, so the next relire() tries again; giving up clears it for
    // good.
    switch (InstallationAutomatique::repriseDeFond(choix_, u, essaiPermis(compilationVisee_))) {
    case Reprise::attendre:
        return;
    case Reprise::abandonner:
        qCInfo(Journal::majs, "reprise de fond abandonnée : plus d'accord, ou version déjà essayée sans succès");
        repriseDue_ = false;
        return;
    case Reprise::reprendre:
        // The resume stays due when an immediate installation is under way or the framework cannot
        // check yet; a later reading retries it.
        if (immediate_ || !updater() || !updater()->peutVerifier())
            return;
        qCInfo(Journal::majs, "reprise de fond : Pimlet n'est pas utilisée, installation sans fenêtre");
        repriseDue_ = false;
        // Must be filled before verifier(), which passes origineEnCours() to the pilot: the origin
        // fond is what tells it how this check was started.
        immediate_.emplace(InstallationImmediate::Origine::fond, horloge_.maintenant());
        verifier();
        return;
    }
}

} // namespace corvane
