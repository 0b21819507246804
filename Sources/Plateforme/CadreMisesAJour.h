#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace plateforme {

// Une version annoncée par le flux.
struct VersionFlux
{
    QString versionAffichee;
    // Le numéro de compilation, celui qu'on compare.
    QString versionCompilation;
    bool infoSeulement = false;
    // 0 quand le flux n'en dit rien.
    quint64 tailleTelechargement = 0;
    std::optional<QUrl> pageInfo;
    // En HTML.
    std::optional<QString> description;
    std::optional<QUrl> adresseNotes;
    bool critique = false;
    std::optional<QString> systemeMinimum;
    bool operator==(const VersionFlux &) const = default;
};

// Où en est une version : étape 0 quand rien n'est encore téléchargé.
struct EtatVersionFlux
{
    int etape = 0;
    bool demandeeParUtilisateur = false;
};

// La réponse à une version proposée : la sauter, l'installer, ou remettre à plus tard.
enum class ChoixVersion
{
    ignorer,
    installer,
    ecarter,
};

enum class GenreVerification
{
    utilisateur,
    fond,
    informations,
};

struct ErreurCadre
{
    QString domaine;
    qint64 code = 0;
    QVariantMap infos;
    QString description;
};

// Les erreurs du programme de mise à jour : leur domaine, leurs codes, les clés de leurs informations.
namespace ErreursCadre {

inline const QString domaine = QStringLiteral("fr.pimlet.CadreMisesAJour");

enum Code : qint64
{
    adresseFluxInvalide = 4,
    fluxIllisible = 1000,
    // Rien de plus récent que la version installée ; la raison est dans les informations.
    aucuneMiseAJour = 1001,
    fluxInjoignable = 1002,
    dossierTemporaire = 2000,
    telechargementEchoue = 2001,
    extractionEchouee = 3000,
    // Empreinte ou signature qui ne correspondent pas, ou absentes : l'archive n'est pas la nôtre.
    signatureInvalide = 3001,
    // Archive signée mais dont le contenu ne s'installe pas sans risque (chemins, liens, tailles, programme).
    archiveInvalide = 3002,
    relanceEchouee = 4004,
    installationEchouee = 4005,
};

// Pourquoi aucune version n'est proposée (entier sous `raison`).
enum Raison : int
{
    raisonInconnue = 0,
    dejaAJour = 1,
    plusRecenteQueLeFlux = 2,
    systemeTropAncien = 3,
    systemeTropRecent = 4,
    materielNonPrisEnCharge = 5,
};

// Clés des informations d'une erreur : la raison (int), la dernière version du flux (VersionFlux), l'erreur
// d'origine (ErreurCadre).
inline const QString raison = QStringLiteral("raison");
inline const QString derniereVersion = QStringLiteral("derniereVersion");
inline const QString sousJacente = QStringLiteral("sousJacente");

inline ErreurCadre erreur(qint64 code, QString description)
{
    return ErreurCadre{domaine, code, {}, std::move(description)};
}

} // namespace ErreursCadre

struct ReponsePermission
{
    bool verificationsAutomatiques = true;
    bool envoyerProfil = false;
};

// Ce que le programme montre d'une mise à jour. Fil principal.
class PiloteCadre
{
public:
    virtual ~PiloteCadre() = default;
    virtual void permissionDemandee(std::function<void(ReponsePermission)> repondre) = 0;
    virtual void verificationUtilisateurCommencee(std::function<void()> annuler) = 0;
    virtual void versionTrouvee(const VersionFlux &version, EtatVersionFlux etat,
                                std::function<void(ChoixVersion)> repondre) = 0;
    virtual void notesRecues(const QByteArray &donnees) = 0;
    virtual void notesEchouees(const ErreurCadre &erreur) = 0;
    virtual void aucuneVersion(const ErreurCadre &erreur, std::function<void()> accuser) = 0;
    virtual void erreur(const ErreurCadre &erreur, std::function<void()> accuser) = 0;
    virtual void telechargementCommence(std::function<void()> annuler) = 0;
    virtual void tailleAttendue(quint64 octets) = 0;
    virtual void donneesRecues(quint64 octets) = 0;
    virtual void extractionCommencee() = 0;
    virtual void extractionProgresse(double fraction) = 0;
    virtual void pretAInstaller(std::function<void(ChoixVersion)> repondre) = 0;
    virtual void installation(bool appliTerminee, std::function<void()> reessayer) = 0;
    virtual void installeeEtRelancee(bool relancee, std::function<void()> accuser) = 0;
    virtual void fermerInstallation() = 0;
    virtual void montrerAuPremierPlan() = 0;
};

// Ce que le programme décide pendant un cycle de mise à jour, et ce qu'il apprend des réglages du cadre. Donné au
// cadre à sa construction. Fil principal.
class DelegueCadre
{
public:
    virtual ~DelegueCadre() = default;
    virtual void versionValide(const VersionFlux &version) = 0;
    virtual std::optional<ErreurCadre> peutContinuer(const VersionFlux &version, GenreVerification genre) = 0;
    virtual bool telechargerNotes(const VersionFlux &version) = 0;
    virtual void aucuneVersionTrouvee() = 0;
    virtual void interrompu(const ErreurCadre &erreur) = 0;
    virtual void telechargee(const VersionFlux &version) = 0;
    virtual bool installerALaFermeture(const VersionFlux &version, std::function<void()> installer) = 0;
    virtual bool retarderRelance(const VersionFlux &version, std::function<void()> reprendre) = 0;
    virtual void cycleTermine() = 0;
    virtual std::optional<QString> adresseFlux() = 0;
    virtual void vaRelancer() = 0;
    // Appelées sur le fil principal à chaque nouvelle valeur du cadre (pas la première).
    virtual void telechargementAutomatiqueChange(bool actif) = 0;
    virtual void peutVerifierChange(bool peut) = 0;
};

// Le programme de mise à jour : flux, téléchargement, installation, relance. Fil principal.
class CadreMisesAJour
{
public:
    virtual ~CadreMisesAJour() = default;
    // L'adresse retirée des préférences, s'il y en avait une.
    virtual std::optional<QString> effacerAdresseFluxDesPreferences() = 0;
    virtual bool telechargementAutomatique() const = 0;
    virtual void definirTelechargementAutomatique(bool actif) = 0;
    // Rien : démarré ; sinon le texte de l'erreur.
    virtual std::optional<QString> demarrer() = 0;
    // Ce qui empêcherait `demarrer` (une clé ou un flux absents de la compilation), sans rien démarrer.
    virtual std::optional<QString> empechement() { return std::nullopt; }
    virtual std::optional<QDateTime> derniereVerification() const = 0;
    virtual bool peutVerifier() const = 0;
    // Demandée par l'utilisateur.
    virtual void verifier() = 0;
    virtual void verifierEnFond() = 0;
    // Après un court délai.
    virtual void reinitialiserCycle() = 0;
};

} // namespace plateforme
