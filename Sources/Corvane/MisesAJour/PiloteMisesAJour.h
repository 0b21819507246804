#pragma once

#include "Corvane/MisesAJour/EtatPilote.h"
#include "Corvane/MisesAJour/PanneauMiseAJour.h"
#include "Corvane/MisesAJour/VuePiloteMisesAJour.h"
#include "CorvaneCore/Fondations/Adresse.h"
#include "CorvaneCore/Fondations/Branchement.h"
#include "CorvaneCore/MisesAJour/ErreurMiseAJour.h"
#include "CorvaneCore/MisesAJour/MiseAJourAutomatique.h"
#include "Plateforme/Annulation.h"
#include "Plateforme/CadreMisesAJour.h"
#include "Plateforme/EspaceTravail.h"
#include "Plateforme/GestionnaireFenetres.h"
#include "Plateforme/Planificateur.h"
#include "Plateforme/TransportHttp.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

// Ce que le programme montre des mises à jour que le cadre lui confie : chaque étape du cadre devient une étape
// de son état, montrée dans un seul panneau ; les boutons répondent au cadre. Son propriétaire, le gestionnaire,
// décide par `versionSansFenetre` de ce qui se montre, et le fait taire (`silence`) pendant ses installations à
// lui. Chaque réponse, accusé ou annulation du cadre est retiré de son champ avant d'être appelé : jamais deux
// fois. Fil principal.
class PiloteMisesAJour : public QObject, public plateforme::PiloteCadre
{
    Q_OBJECT

public:
    // Le domaine des erreurs du programme lui-même.
    static constexpr QStringView domaine = u"Pimlet.MisesAJour";

    static constexpr auto delaiNotes = std::chrono::seconds(15);
    static constexpr auto delaiInstallationLongue = std::chrono::seconds(20);

    // Ce que le propriétaire donne au pilote, tout à la construction : aucun rappel n'a de valeur par défaut.
    struct Rappels
    {
        // Une version trouvée est montrée : sa version affichée, et si l'utilisateur a lancé la recherche.
        Branchement<void(const QString &, bool)> versionMontree;
        // L'utilisateur a répondu à la version montrée, ou le cadre a fini son cycle.
        Branchement<void()> versionRegardee;
        // Montrer l'avis « à jour ».
        Branchement<void()> montrerAJour;
        // Ce que devient une version trouvée ; le booléen dit qu'elle est déjà téléchargée.
        Branchement<InstallationAutomatique::VersionMontree(const plateforme::VersionFlux &, bool)> versionSansFenetre;
        // Les octets reçus et attendus d'un téléchargement.
        Branchement<void(quint64, quint64)> progression;
        // L'adresse du flux et la page de téléchargement voisine, lues chez le propriétaire ; rien sans flux.
        Branchement<std::optional<Adresse>()> adresseFlux;
        Branchement<std::optional<Adresse>()> adresseTelechargement;
    };

    // Le planificateur, le transport, le bureau et le système de fenêtres doivent survivre au pilote.
    PiloteMisesAJour(plateforme::Planificateur &planificateur, plateforme::TransportHttp &transport,
                     plateforme::EspaceTravail &espaceTravail, plateforme::GestionnaireFenetres &fenetres,
                     Rappels rappels, QObject *parent = nullptr);
    ~PiloteMisesAJour() override;

    // Ce que le pilote a reçu de son propriétaire, tel quel.
    const Rappels &rappels() const { return rappels_; }

    // L'installation immédiate en cours chez le propriétaire, qui la pose avant chaque recherche qu'il lance
    // (`faireTaire`) ; rien quand le pilote montre les étapes du cadre.
    const std::optional<InstallationImmediate::Origine> &silence() const { return silence_; }
    // Le pilote garde-t-il une annulation du cadre ?
    bool annulationGardee() const { return static_cast<bool>(annulation_); }
    // Garde-t-il la réponse du cadre à la version trouvée ?
    bool reponseVersionGardee() const { return static_cast<bool>(repondreVersion_); }
    // L'état que le panneau montre ; le propriétaire y pose le choix de l'utilisateur (`definirAutomatique`).
    EtatPilote &etat() { return etat_; }
    const EtatPilote &etat() const { return etat_; }
    // Le panneau du pilote, quand il en a un.
    const PanneauTenu &panneau() const { return panneau_; }
    // La page d'information de la version trouvée, quand le flux en donne une.
    const std::optional<Adresse> &adresseInfo() const { return adresseInfo_; }
    // La version dont les nouveautés sont en chemin.
    const std::optional<QString> &notesDemandees() const { return notesDemandees_; }
    // La minuterie de l'installation longue ; 0 sans elle.
    plateforme::Planificateur::IdMinuterie minuterieInstallation() const { return minuterieInstallation_; }

    // Les opérations du cadre.
    void permissionDemandee(std::function<void(plateforme::ReponsePermission)> repondre) override;
    void verificationUtilisateurCommencee(std::function<void()> annuler) override;
    void versionTrouvee(const plateforme::VersionFlux &version, plateforme::EtatVersionFlux etatVersion,
                        std::function<void(plateforme::ChoixVersion)> repondre) override;
    void notesRecues(const QByteArray &donnees) override;
    void notesEchouees(const plateforme::ErreurCadre &erreur) override;
    void aucuneVersion(const plateforme::ErreurCadre &erreur, std::function<void()> accuser) override;
    void erreur(const plateforme::ErreurCadre &erreur, std::function<void()> accuser) override;
    void telechargementCommence(std::function<void()> annuler) override;
    void tailleAttendue(quint64 octets) override;
    void donneesRecues(quint64 octets) override;
    void extractionCommencee() override;
    void extractionProgresse(double fraction) override;
    void pretAInstaller(std::function<void(plateforme::ChoixVersion)> repondre) override;
    void installation(bool appliTerminee, std::function<void()> reessayer) override;
    void installeeEtRelancee(bool relancee, std::function<void()> accuser) override;
    void fermerInstallation() override;
    void montrerAuPremierPlan() override;

    // Les opérations du propriétaire.
    // Pose l'étape et montre ou remonte le panneau, selon le silence.
    void montrer(const EtatPilote::Etape &etape);
    // Pose le silence avant une recherche : l'installation immédiate en cours, rien pour montrer les étapes.
    void faireTaire(std::optional<InstallationImmediate::Origine> origine);
    // Lâche l'annulation et l'accusé du cadre sans les appeler.
    void oublierRappelsDuCadre();
    // Ferme tout, puis annule la recherche du cadre quand il en a confié l'annulation.
    void abandonnerRecherche();
    // Ferme tout ce que le pilote tient ; l'accusé, l'adresse d'information et le silence restent.
    void fermer();
    // Remontre la carte d'installation masquée pendant qu'une relance attend ; vrai quand il l'a fait.
    bool remontrerSiMasque();
    // La relance d'une installation demandée est retenue pour cette raison.
    void relanceRetenue(InstallationAutomatique::Attente raison);

    // Les gestes des boutons du panneau ; chacun tient le pilote faiblement.
    VuePiloteMisesAJour::Actions actions();

    // Les points d'une page de notes, lue en GET ; rien quand elle ne répond pas 200, n'est pas du web, dépasse
    // la taille permise ou ne donne aucun point. Seule l'annulation lève.
    static QCoro::Task<std::optional<QStringList>> nouveautes(plateforme::TransportHttp &transport, Adresse adresse,
                                                              plateforme::Annulation annulation = {});

    // Le refus d'une version plus ancienne que celle qui tourne ; le texte n'est pas traduit.
    static ErreurDomaine erreurVersionPlusAncienne(const QString &versionAffichee);

private:
    void repondre(plateforme::ChoixVersion choix, QStringView libelle);
    void chargerNotes(const QString &version, const std::optional<Adresse> &aCote);
    static QCoro::Task<> tacheNotes(QPointer<PiloteMisesAJour> pilote, plateforme::TransportHttp &transport,
                                    QList<Adresse> adresses, QString version);
    void surveillerInstallation();
    // Au tour suivant, une fois l'opération du cadre rendue.
    void ensuite(std::function<void()> action);

    plateforme::Planificateur &planificateur_;
    plateforme::TransportHttp &transport_;
    plateforme::EspaceTravail &espaceTravail_;
    plateforme::GestionnaireFenetres &fenetres_;
    const Rappels rappels_;
    std::optional<InstallationImmediate::Origine> silence_;
    EtatPilote etat_;
    PanneauTenu panneau_;
    // Les rappels du cadre, gardés tant qu'ils peuvent servir ; vides sinon.
    std::function<void(plateforme::ChoixVersion)> repondreVersion_;
    std::function<void()> annulation_;
    std::function<void()> accuse_;
    std::optional<Adresse> adresseInfo_;
    std::optional<QString> notesDemandees_;
    plateforme::Planificateur::IdMinuterie minuterieInstallation_ = 0;
};

} // namespace corvane
