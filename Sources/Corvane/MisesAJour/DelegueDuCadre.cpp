// Le gestionnaire en délégué du cadre : ce que le cadre lui dit d'une vérification (version trouvée, refusée car
// plus ancienne, aucune, interruption, téléchargement) et ce qu'il lui demande (installer à la fermeture, retarder
// la relance, l'adresse du flux).

#include "Corvane/MisesAJour/MisesAJour.h"

#include "Corvane/MisesAJour/PiloteMisesAJour.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/MisesAJour/VersionsPimlet.h"
#include "Version.h"

namespace corvane {

namespace {

using InstallationAutomatique::Attente;
using Genre = InstallationImmediate::Evenement::Genre;

} // namespace

// Publishes the offered version and remembers its build, whatever the entry. The size and the
// "found" event go further only while an immediate installation is still in its verification step,
// and not for an info-only entry, which has nothing to install.
void MisesAJour::versionValide(const plateforme::VersionFlux &v)
{
    qCInfo(Journal::majs, "mise à jour trouvée : %s (%s)", qUtf8Printable(v.versionAffichee),
           qUtf8Printable(v.versionCompilation));
    definirVersionTrouvee(v.versionAffichee);
    compilationVisee_ = v.versionCompilation;
    // Must follow the assignment of compilationVisee_, which it compares with the stored attempts.
    actualiserEssais();
    if (immediate_ && immediate_->etape == InstallationImmediate::Etape::verification && !v.infoSeulement) {
        // A size of 0 counts as unknown and leaves the earlier expected size in place.
        if (v.tailleTelechargement != 0)
            telechargement_.attendu = v.tailleTelechargement;
        recevoir(Genre::versionTrouvee);
    }
}

// An empty result lets the version through; an error refuses it. The comparison uses the displayed
// version, not the build number.
std::optional<plateforme::ErreurCadre> MisesAJour::peutContinuer(const plateforme::VersionFlux &v,
                                                                 plateforme::GenreVerification)
{
    if (!VersionsPimlet::estPlusAncienne(v.versionAffichee, version()))
        return std::nullopt;
    qCCritical(Journal::majs, "version %s refusée : plus ancienne que la %s installée",
               qUtf8Printable(v.versionAffichee), qUtf8Printable(version()));
    const ErreurDomaine erreur = PiloteMisesAJour::erreurVersionPlusAncienne(v.versionAffichee);
    return plateforme::ErreurCadre{erreur.domaine, erreur.code, {}, erreur.description};
}

bool MisesAJour::telechargerNotes(const plateforme::VersionFlux &)
{
    // Les notes se lisent par le programme lui-même.
    return false;
}

void MisesAJour::aucuneVersionTrouvee()
{
    qCInfo(Journal::majs, "déjà à jour");
    definirVersionTrouvee(std::nullopt);
    // The stored value is tested first, so preferences without a record of attempts are not
    // written to.
    if (preferences_.defauts().valeur(Preferences::Cles::essaisInstallation))
        preferences_.definirEssaisInstallation(std::nullopt);
    // With no target build left, the recalculation below cannot go on reporting a failure for the
    // previous one.
    compilationVisee_.reset();
    actualiserEssais();
    recevoir(Genre::aucuneVersion);
}

void MisesAJour::interrompu(const plateforme::ErreurCadre &erreur)
{
    qCCritical(Journal::majs, "vérification interrompue : %s", qUtf8Printable(erreur.description));
    // The running attempt is released first, so the handling of the failure event no longer sees
    // it as in progress.
    essaiRate();
    recevoir(Genre::echec);
}

void MisesAJour::telechargee(const plateforme::VersionFlux &v)
{
    qCInfo(Journal::majs, "mise à jour téléchargée : %s", qUtf8Printable(v.versionAffichee));
    recevoir(Genre::telechargee);
}

// Returning true means the install block is kept here, in installer_, until installerMaintenant
// takes it. Any choice other than automatic declines, including no choice made yet.
bool MisesAJour::installerALaFermeture(const plateforme::VersionFlux &v, std::function<void()> installer)
{
    if (choix_ != ChoixMiseAJour::automatique)
        return false;
    qCInfo(Journal::majs, "installation automatique de %s prévue dès que Pimlet n'est pas utilisée",
           qUtf8Printable(v.versionAffichee));
    installer_ = std::move(installer);
    definirVersionPrete(v.versionAffichee);
    compilationVisee_ = v.versionCompilation;
    actualiserEssais();
    derniereAttente_.reset();
    surveillerSiBesoin();
    // Outside an immediate installation, a pending search is answered by a re-evaluation on a
    // later loop turn, once this method has returned to the framework. During one, the
    // installation itself answers the search, so the flag is dropped before the event is sent.
    if (!origineEnCours()) {
        if (rechercheEnAttente_)
            plusTard([](MisesAJour &m) { m.relire(); });
    } else {
        rechercheEnAttente_ = false;
        recevoir(Genre::versionPrete);
    }
    return true;
}

bool MisesAJour::retarderRelance(const plateforme::VersionFlux &v, std::function<void()> reprendre)
{
    // installerMaintenant sets this flag before it runs the install block, so the relaunch that
    // follows is not held back a second time.
    if (relanceDecidee_)
        return false;
    const std::optional<Attente> raison = InstallationAutomatique::attenteSurDemande(utilisation());
    if (!raison)
        return false;
    qCInfo(Journal::majs, "relance de %s demandée dans le cadre des mises à jour : elle attend (%s)",
           qUtf8Printable(v.versionAffichee), qUtf8Printable(InstallationAutomatique::brut(*raison)));
    // The callback and the cleared flag must be in place before releverRetenue: if the hold has
    // lasted too long, it ends in abandonnerMessage, which tests relanceRetenue_, sets
    // relanceAuRepos_ and resets derniereAttente_. Assigning them afterwards would undo that.
    relanceRetenue_ = std::move(reprendre);
    relanceAuRepos_ = false;
    derniereAttente_ = raison;
    pilote_->relanceRetenue(*raison);
    releverRetenue(raison);
    surveillerSiBesoin();
    return true;
}

void MisesAJour::cycleTermine()
{
    verificationDemandee_ = false;
    definirDerniereVerification(updater() ? updater()->derniereVerification() : std::nullopt);
    if (rechercheEnAttente_) {
        // Cleared before the call, so one request starts one check and the end of that check does
        // not start another.
        rechercheEnAttente_ = false;
        qCInfo(Journal::majs, "vérification demandée pendant la session de fond : lancée");
        verifier();
    }
}

std::optional<QString> MisesAJour::adresseFlux()
{
    const QString texte = QString::fromUtf8(corvane::version::adresseFlux);
    return texte.isEmpty() ? std::nullopt : std::optional<QString>(texte);
}

void MisesAJour::vaRelancer()
{
    ecrireRelance(installationAutomatique_);
    qCInfo(Journal::majs, "relance après installation");
}

} // namespace corvane
