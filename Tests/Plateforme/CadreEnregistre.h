/*
 * Two recording doubles for the update framework, a driver and a delegate, which note the calls
 * they receive and keep callbacks for the test to use. A test either sets the answers beforehand
 * or leaves them unset and calls the kept callback when it chooses. The driver's automatic answers
 * go through timers, so they need a running event loop; the delegate answers at once through its
 * return values and hooks. The two classes share no state.
 */
#pragma once

#include "Plateforme/CadreMisesAJour.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

// Un pilote qui note chaque opération reçue et garde les fermetures ; les réponses réglées partent au tour
// suivant de la boucle, comme celles du vrai pilote.
class PiloteEnregistre final : public plateforme::PiloteCadre
{
public:
    // Calls in order of arrival, some with a detail such as the displayed version or the error
    // code. Sizes, received bytes and extraction progress add no line and only update the fields
    // below.
    QStringList appels;
    // When empty, versionTrouvee only stores repondreVersion and the test must call it.
    // reponsePret plays the same part for pretAInstaller.
    std::optional<plateforme::ChoixVersion> reponseVersion;
    std::optional<plateforme::ChoixVersion> reponsePret;
    // When true, acknowledgements are sent without the test's help; when false, they wait in
    // accuser.
    bool accuserSeul = false;

    std::function<void(plateforme::ReponsePermission)> repondrePermission;
    // Shared by the user's check and the download: once the download starts, its callback replaces
    // that of the check.
    std::function<void()> annuler;
    std::function<void(plateforme::ChoixVersion)> repondreVersion;
    std::function<void(plateforme::ChoixVersion)> repondrePret;
    std::function<void()> accuser;
    std::optional<plateforme::VersionFlux> version;
    // Set by aucuneVersion as well as by erreur, and never cleared here; appels tells which of the
    // two came.
    std::optional<plateforme::ErreurCadre> derniereErreur;
    quint64 attendu = 0;
    // Sum of the blocks received. Nothing resets it, so a second download on the same driver adds
    // to the first, while attendu is simply replaced.
    quint64 recu = 0;
    double extraction = 0;

    void permissionDemandee(std::function<void(plateforme::ReponsePermission)> repondre) override
    {
        appels << QStringLiteral("permissionDemandee");
        // Permission has no preset answer: the test must call this itself.
        repondrePermission = std::move(repondre);
    }
    void verificationUtilisateurCommencee(std::function<void()> a) override
    {
        appels << QStringLiteral("verificationUtilisateurCommencee");
        annuler = std::move(a);
    }
    void versionTrouvee(const plateforme::VersionFlux &v, plateforme::EtatVersionFlux etat,
                        std::function<void(plateforme::ChoixVersion)> repondre) override
    {
        appels << QStringLiteral("versionTrouvee %1 etape=%2").arg(v.versionAffichee).arg(etat.etape);
        version = v;
        repondreVersion = std::move(repondre);
        // The choice is copied now, so changing reponseVersion before the timer fires does not
        // alter this answer. std::exchange empties the member before the call, so a new callback
        // stored during that call is not wiped afterwards.
        if (reponseVersion)
            plusTard([this, choix = *reponseVersion] { std::exchange(repondreVersion, {})(choix); });
    }
    void notesRecues(const QByteArray &) override { appels << QStringLiteral("notesRecues"); }
    void notesEchouees(const plateforme::ErreurCadre &) override { appels << QStringLiteral("notesEchouees"); }
    void aucuneVersion(const plateforme::ErreurCadre &erreur, std::function<void()> a) override
    {
        // A logged -1 means that the error carries no reason.
        appels
            << QStringLiteral("aucuneVersion %1").arg(erreur.infos.value(plateforme::ErreursCadre::raison, -1).toInt());
        derniereErreur = erreur;
        garderAccuse(std::move(a));
    }
    void erreur(const plateforme::ErreurCadre &erreur, std::function<void()> a) override
    {
        appels << QStringLiteral("erreur %1").arg(erreur.code);
        derniereErreur = erreur;
        garderAccuse(std::move(a));
    }
    void telechargementCommence(std::function<void()> a) override
    {
        appels << QStringLiteral("telechargementCommence");
        annuler = std::move(a);
    }
    void tailleAttendue(quint64 octets) override { attendu = octets; }
    void donneesRecues(quint64 octets) override { recu += octets; }
    void extractionCommencee() override { appels << QStringLiteral("extractionCommencee"); }
    void extractionProgresse(double fraction) override { extraction = fraction; }
    void pretAInstaller(std::function<void(plateforme::ChoixVersion)> repondre) override
    {
        appels << QStringLiteral("pretAInstaller");
        repondrePret = std::move(repondre);
        if (reponsePret)
            plusTard([this, choix = *reponsePret] { std::exchange(repondrePret, {})(choix); });
    }
    void installation(bool appliTerminee, std::function<void()>) override
    {
        // The flag is logged as a number: true gives "installation 1". The callback is not kept,
        // so a test cannot trigger it.
        appels << QStringLiteral("installation %1").arg(appliTerminee);
    }
    void installeeEtRelancee(bool relancee, std::function<void()> a) override
    {
        appels << QStringLiteral("installeeEtRelancee %1").arg(relancee);
        garderAccuse(std::move(a));
    }
    void fermerInstallation() override { appels << QStringLiteral("fermerInstallation"); }
    void montrerAuPremierPlan() override { appels << QStringLiteral("montrerAuPremierPlan"); }

private:
    // Common end of the three operations that expect an acknowledgement. A later one overwrites an
    // earlier one still waiting.
    void garderAccuse(std::function<void()> a)
    {
        accuser = std::move(a);
        if (accuserSeul)
            plusTard([this] { std::exchange(accuser, {})(); });
    }
    // Une réponse encore en route quand le pilote disparaît ne part pas.
    void plusTard(std::function<void()> action) { QTimer::singleShot(0, &contexte_, std::move(action)); }

    // Context of the timers in plusTard: its destruction cancels pending shots, whose lambdas hold
    // a pointer to the driver. Being declared last, it is destroyed first, while the callbacks
    // still exist.
    QObject contexte_;
};

// Un délégué aux réponses réglées par l'essai, qui note chaque rappel.
class DelegueEnregistre final : public plateforme::DelegueCadre
{
public:
    QStringList appels;
    std::optional<QString> flux;
    // Returned unchanged by each peutContinuer until the test changes it; empty means no
    // objection.
    std::optional<plateforme::ErreurCadre> refus;
    // Decides both the answer of installerALaFermeture and whether its callback is kept: when
    // false, installer stays as it was.
    bool prendreInstallation = false;
    bool retarder = false;
    std::function<void()> installer;
    std::function<void()> reprendre;
    std::optional<plateforme::ErreurCadre> interruption;
    // Les nouvelles valeurs des réglages du cadre, dans l'ordre.
    QList<bool> automatiques;
    QList<bool> peutVerifier;
    // Appelé à l'annonce de la relance, avant elle : le relevé à écrire.
    std::function<void()> avantRelance = [] {};
    // The hooks start as lambdas that do nothing because they are called without a check; an empty
    // std::function would throw std::bad_function_call.
    std::function<void()> surCycleTermine = [] {};
    std::function<void()> surRetard = [] {};

    void versionValide(const plateforme::VersionFlux &v) override
    {
        appels << QStringLiteral("versionValide %1").arg(v.versionAffichee);
    }
    std::optional<plateforme::ErreurCadre> peutContinuer(const plateforme::VersionFlux &v,
                                                         plateforme::GenreVerification) override
    {
        appels << QStringLiteral("peutContinuer %1").arg(v.versionAffichee);
        return refus;
    }
    // Always declines and leaves no line in appels.
    bool telechargerNotes(const plateforme::VersionFlux &) override { return false; }
    void aucuneVersionTrouvee() override { appels << QStringLiteral("aucuneVersionTrouvee"); }
    void interrompu(const plateforme::ErreurCadre &erreur) override
    {
        appels << QStringLiteral("interrompu %1").arg(erreur.code);
        interruption = erreur;
    }
    void telechargee(const plateforme::VersionFlux &v) override
    {
        appels << QStringLiteral("telechargee %1").arg(v.versionAffichee);
    }
    bool installerALaFermeture(const plateforme::VersionFlux &, std::function<void()> i) override
    {
        appels << QStringLiteral("installerALaFermeture");
        if (prendreInstallation)
            installer = std::move(i);
        return prendreInstallation;
    }
    bool retarderRelance(const plateforme::VersionFlux &, std::function<void()> r) override
    {
        appels << QStringLiteral("retarderRelance");
        if (retarder) {
            reprendre = std::move(r);
            // Runs once reprendre is stored, so the hook may already call it.
            surRetard();
        }
        // Read after the hook, so a hook that changes retarder also changes the answer.
        return retarder;
    }
    void cycleTermine() override
    {
        appels << QStringLiteral("cycleTermine");
        surCycleTermine();
    }
    std::optional<QString> adresseFlux() override { return flux; }
    void vaRelancer() override
    {
        appels << QStringLiteral("vaRelancer");
        // Called after the line is logged, so a hook that copies appels finds "vaRelancer" in it.
        avantRelance();
    }
    void telechargementAutomatiqueChange(bool actif) override { automatiques << actif; }
    void peutVerifierChange(bool peut) override { peutVerifier << peut; }
};
