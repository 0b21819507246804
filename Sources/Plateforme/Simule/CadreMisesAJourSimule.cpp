/*
 * Plays the updater's side of the conversation on demand: each script method calls the driver or
 * the delegate at once, and hands over a closure from `fermeture` where an answer is expected.
 * When the program calls that closure, the operation and a text for the answer enter the shared
 * register. `demarrer()` first makes checking possible, `verifier()` and `verifierEnFond()`
 * withdraw it, and `terminerCycle()` restores it. The delegate hears of a state change only when
 * the value differs.
 */
#include "Plateforme/Simule/CadreMisesAJourSimule.h"

#include <QVariant>

#include <utility>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

// Handed to `fermeture` as the function that turns the program's choice into recorded text, so it
// runs only when the program answers.
QString nomChoix(ChoixVersion choix)
{
    switch (choix) {
    case ChoixVersion::ignorer:
        return u"ignorer"_s;
    case ChoixVersion::installer:
        return u"installer"_s;
    case ChoixVersion::ecarter:
        return u"ecarter"_s;
    }
    return u"?"_s;
}

} // namespace

CadreMisesAJourSimule::CadreMisesAJourSimule(PiloteCadre &pilote, DelegueCadre &delegue)
    : pilote_(pilote)
    , delegue_(delegue)
{}

std::optional<QString> CadreMisesAJourSimule::effacerAdresseFluxDesPreferences()
{
    // Reading consumes the scripted address: a second call returns nothing until the test sets it
    // again.
    return std::exchange(adresseFluxPreferences, std::nullopt);
}

void CadreMisesAJourSimule::definirTelechargementAutomatique(bool actif)
{
    if (telechargementAutomatique_ == actif)
        return;
    // Stored before the delegate is told, so a delegate that reads the setting back during the
    // call sees the new value.
    telechargementAutomatique_ = actif;
    delegue_.telechargementAutomatiqueChange(actif);
}

std::optional<QString> CadreMisesAJourSimule::demarrer()
{
    ++demarrages;
    // A scripted failure leaves `demarre_` false, so a later call with the error cleared still
    // counts as the first start.
    if (erreurDemarrage)
        return erreurDemarrage;
    // Only the first successful start enables checking; repeating this during a session would
    // wrongly reopen it.
    if (!demarre_) {
        demarre_ = true;
        changerPeutVerifier(true);
    }
    return std::nullopt;
}

void CadreMisesAJourSimule::verifier()
{
    ++verifications;
    // Nothing tests whether checking was possible: a call at the wrong time is still counted and
    // still reaches the driver.
    changerPeutVerifier(false);
    commencerVerification();
}

void CadreMisesAJourSimule::verifierEnFond()
{
    ++verificationsEnFond;
    // The driver hears nothing of a background check, but checking stays closed until
    // `terminerCycle()`.
    changerPeutVerifier(false);
}

void CadreMisesAJourSimule::reinitialiserCycle()
{
    ++reinitialisations;
}

void CadreMisesAJourSimule::changerPeutVerifier(bool peut)
{
    if (peutVerifier_ == peut)
        return;
    peutVerifier_ = peut;
    delegue_.peutVerifierChange(peut);
}

std::function<void()> CadreMisesAJourSimule::simple(const QString &operation, const QString &valeur)
{
    return fermeture<>(operation, [valeur] { return valeur; });
}

void CadreMisesAJourSimule::demanderPermission()
{
    pilote_.permissionDemandee(fermeture<ReponsePermission>(u"permissionDemandee"_s, [](ReponsePermission r) {
        return u"automatiques=%1 profil=%2"_s.arg(r.verificationsAutomatiques).arg(r.envoyerProfil);
    }));
}

void CadreMisesAJourSimule::commencerVerification()
{
    pilote_.verificationUtilisateurCommencee(simple(u"verificationUtilisateurCommencee"_s, u"annule"_s));
}

void CadreMisesAJourSimule::trouverVersion(const VersionFlux &version, EtatVersionFlux etat)
{
    pilote_.versionTrouvee(version, etat, fermeture<ChoixVersion>(u"versionTrouvee"_s, nomChoix));
}

void CadreMisesAJourSimule::recevoirNotes(const QByteArray &donnees)
{
    pilote_.notesRecues(donnees);
}

void CadreMisesAJourSimule::echouerNotes(const ErreurCadre &erreur)
{
    pilote_.notesEchouees(erreur);
}

void CadreMisesAJourSimule::signalerAucuneVersion(std::optional<int> raison, std::optional<VersionFlux> derniere)
{
    ErreurCadre erreur = ErreursCadre::erreur(ErreursCadre::aucuneMiseAJour, u"Aucune mise à jour"_s);
    // Tests presence, not value: a reason of 0 is still inserted, while an absent one leaves no
    // key at all.
    if (raison)
        erreur.infos.insert(ErreursCadre::raison, *raison);
    if (derniere)
        erreur.infos.insert(ErreursCadre::derniereVersion, QVariant::fromValue(*derniere));
    pilote_.aucuneVersion(erreur, simple(u"aucuneVersion"_s, u"accuse"_s));
}

void CadreMisesAJourSimule::signalerErreur(const ErreurCadre &erreur)
{
    pilote_.erreur(erreur, simple(u"erreur"_s, u"accuse"_s));
}

void CadreMisesAJourSimule::commencerTelechargement()
{
    pilote_.telechargementCommence(simple(u"telechargementCommence"_s, u"annule"_s));
}

void CadreMisesAJourSimule::annoncerTaille(quint64 octets)
{
    pilote_.tailleAttendue(octets);
}

void CadreMisesAJourSimule::recevoirDonnees(quint64 octets)
{
    pilote_.donneesRecues(octets);
}

void CadreMisesAJourSimule::commencerExtraction()
{
    pilote_.extractionCommencee();
}

void CadreMisesAJourSimule::progresserExtraction(double fraction)
{
    pilote_.extractionProgresse(fraction);
}

void CadreMisesAJourSimule::proposerInstallation()
{
    // Shares its choice names with `trouverVersion()`; only the operation tells the two gestures
    // apart.
    pilote_.pretAInstaller(fermeture<ChoixVersion>(u"pretAInstaller"_s, nomChoix));
}

void CadreMisesAJourSimule::installer(bool appliTerminee)
{
    pilote_.installation(appliTerminee, simple(u"installation"_s, u"reessai"_s));
}

void CadreMisesAJourSimule::annoncerInstallee(bool relancee)
{
    pilote_.installeeEtRelancee(relancee, simple(u"installeeEtRelancee"_s, u"accuse"_s));
}

void CadreMisesAJourSimule::fermerInstallation()
{
    pilote_.fermerInstallation();
}

void CadreMisesAJourSimule::montrerAuPremierPlan()
{
    pilote_.montrerAuPremierPlan();
}

bool CadreMisesAJourSimule::confierInstallation(const VersionFlux &version)
{
    // The result is the delegate's own; a gesture appears only if the program calls the closure,
    // now or later.
    return delegue_.installerALaFermeture(version, simple(u"installerALaFermeture"_s, u"installer"_s));
}

bool CadreMisesAJourSimule::proposerRetardDeRelance(const VersionFlux &version)
{
    return delegue_.retarderRelance(version, simple(u"retarderRelance"_s, u"reprendre"_s));
}

void CadreMisesAJourSimule::terminerCycle()
{
    // Must come before `cycleTermine()`: if the delegate starts a new check from there, reopening
    // afterwards would overwrite the false that `verifier()` had just set.
    changerPeutVerifier(true);
    delegue_.cycleTermine();
}

} // namespace plateforme
