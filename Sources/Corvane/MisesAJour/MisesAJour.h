#pragma once

#include "Corvane/MisesAJour/PortMisesAJour.h"
#include "CorvaneCore/Fondations/Adresse.h"
#include "CorvaneCore/MisesAJour/MiseAJourAutomatique.h"
#include "Plateforme/CadreMisesAJour.h"
#include "Plateforme/GestionnaireFenetres.h"
#include "Plateforme/Planificateur.h"

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace plateforme {
struct Systeme;
}

namespace corvane {

class EtatMessageInstallation;
class EtatVersionPrete;
class PanneauMiseAJour;
class PiloteMisesAJour;
class Preferences;

// Le gestionnaire des mises à jour : il tient le cadre et son pilote, répond au cadre comme son délégué, applique
// la politique d'installation et montre les petits panneaux. Un seul, créé avec le délégué de l'application et
// gardé toute la vie du programme. Fil principal.
class MisesAJour final : public PortMisesAJour, public plateforme::DelegueCadre
{
    Q_OBJECT

public:
    // L'état de version montré dans les réglages.
    struct EtatVersion
    {
        enum class Genre
        {
            prete,
            disponible,
            aJour,
        };

        Genre genre = Genre::aJour;
        // La version prête ou disponible ; vide pour « à jour ».
        QString version;

        QString libelle() const;

        friend bool operator==(const EtatVersion &, const EtatVersion &) = default;
    };

    // Une fenêtre du serveur de fenêtres, telle que la lit le test du plein écran.
    struct FenetreServeur
    {
        qint64 pid = 0;
        // 0 : une fenêtre ordinaire ; les panneaux flottants et les barres sont au-dessus.
        int couche = 0;
        QRectF cadre;
    };

    // Ce qu'on sait de l'application de devant : son processus et les fenêtres à l'écran ; rien quand le bureau
    // ne le dit pas.
    struct Devant
    {
        std::optional<qint64> pid;
        std::optional<QList<FenetreServeur>> fenetres;
        QList<QRectF> ecrans;
    };

    // Ce que le gestionnaire lit du bureau avant de poser sa question, donné à la construction.
    struct Alentours
    {
        // L'application de devant, ses fenêtres et les écrans.
        Branchement<Devant()> lireDevant;
        // Les boutons de souris enfoncés et la place du pointeur, sur tout l'écran.
        Branchement<bool()> boutonEnfonce;
        Branchement<QPointF()> pointeur;
    };
    // Ceux du bureau : les écrans et la souris de Qt, dans les coordonnées de la fenêtre active, et rien de
    // l'application de devant qu'aucun port ne donne, sinon sa fenêtre active.
    static Alentours alentoursDuSysteme(plateforme::Systeme &systeme);

    // Le système et les préférences doivent survivre au gestionnaire.
    MisesAJour(plateforme::Systeme &systeme, Preferences &preferences, Activite activite, Alentours alentours,
               QObject *parent = nullptr);
    ~MisesAJour() override;

    // La version courte et le numéro de compilation du programme qui tourne ; « ? » quand ils manquent.
    // Relus à chaque appel.
    static QString version();
    static QString compilation();

    // L'adresse du flux, réglage de la construction ; rien sans réglage ou quand ce n'est pas une adresse.
    static std::optional<Adresse> adresseDuFlux();
    // La page « /telecharger » à côté du flux.
    static std::optional<Adresse> adresseTelechargement();

    // Le test du plein écran sur ce que le bureau donne de l'application de devant.
    static bool appliDeDevantEnPleinEcran(const Devant &devant);

    // --- Le port du délégué ---
    ElementCommande element() const override;
    ElementMenu elementMenu(std::function<void()> action) const override;
    std::optional<QString> versionEnAttente() const override { return versionEnAttente_; }
    void rechercher() override;
    void demarrer() override;
    std::optional<InstallationAutomatique::Relance> reprendreApresRelance() override;
    void surveillerSiBesoin() override;
    void fenetreChangee() override;
    bool questionVisible() const override;

    // --- Ce que publie le gestionnaire ---
    std::optional<ChoixMiseAJour> choix() const { return choix_; }
    std::optional<QString> versionPrete() const { return versionPrete_; }
    std::optional<QString> versionTrouvee() const { return versionTrouvee_; }
    std::optional<QDateTime> derniereVerification() const { return derniereVerification_; }
    bool installationRatee() const { return installationRatee_; }

    std::optional<EtatVersion> etatVersion() const;
    std::optional<QString> versionQuiSInstalleSeule() const;
    std::optional<EtatVersion> etatSignale() const;

    // Le choix de l'utilisateur, puis ce qu'en sait le cadre ; toujours dans cet ordre.
    void enregistrer(ChoixMiseAJour choix);
    void appliquerChoix();
    // La réponse à la question ou l'interrupteur des réglages : enregistrer, appliquer, puis une vérification de
    // fond ou un nouveau cycle.
    void choisir(ChoixMiseAJour choix);

    // Le cadre ; créé au premier usage. Rien quand le système n'en fournit pas.
    plateforme::CadreMisesAJour *updater();
    PiloteMisesAJour &pilote() { return *pilote_; }

    // Pour le mode de vérification.
    void essaiVersionPrete(const std::optional<QString> &version);
    void essaiAJour();
    // Comme au démarrage, sans rien démarrer : sans cadre, ou avec un cadre qui ne démarrerait pas, cette
    // compilation ne se met pas à jour d'elle-même ; sinon elle est à jour.
    void essaiCommeCetteCompilation();

    // --- Le délégué du cadre ---
    void versionValide(const plateforme::VersionFlux &version) override;
    std::optional<plateforme::ErreurCadre> peutContinuer(const plateforme::VersionFlux &version,
                                                         plateforme::GenreVerification genre) override;
    bool telechargerNotes(const plateforme::VersionFlux &version) override;
    void aucuneVersionTrouvee() override;
    void interrompu(const plateforme::ErreurCadre &erreur) override;
    void telechargee(const plateforme::VersionFlux &version) override;
    bool installerALaFermeture(const plateforme::VersionFlux &version, std::function<void()> installer) override;
    bool retarderRelance(const plateforme::VersionFlux &version, std::function<void()> reprendre) override;
    void cycleTermine() override;
    std::optional<QString> adresseFlux() override;
    void vaRelancer() override;
    void telechargementAutomatiqueChange(bool actif) override;
    void peutVerifierChange(bool peut) override;

    // La réévaluation : installe, attend, montre ou pose la question.
    void relire();

    // Lecture de l'état, pour le réglage, le mode de vérification et les essais.
    PanneauMiseAJour *panneauAvis() const;
    PanneauMiseAJour *panneauMessage() const;
    PanneauMiseAJour *panneauVersionPrete() const;
    PanneauMiseAJour *panneauQuestion() const;
    EtatMessageInstallation &etatMessage() { return *etatMessage_; }
    EtatVersionPrete *etatVersionPrete() const { return etatVersionPrete_.get(); }
    const std::optional<InstallationImmediate> &immediate() const { return immediate_; }
    bool installationDemandee() const { return installationDemandee_; }
    bool rechercheEnAttente() const { return rechercheEnAttente_; }
    bool repriseDue() const { return repriseDue_; }
    bool relanceEnAttente() const { return static_cast<bool>(relanceRetenue_); }
    bool relanceAuRepos() const { return relanceAuRepos_; }
    bool installationPrete() const { return static_cast<bool>(installer_); }
    bool miseAJourEnPanne() const { return miseAJourEnPanne_; }
    // L'intervalle de la surveillance, en secondes ; rien quand elle est arrêtée.
    std::optional<double> intervalleSurveillance() const;

Q_SIGNALS:
    void choixChange();
    void versionPreteChange();
    void versionTrouveeChange();
    void derniereVerificationChange();
    void installationRateeChange();
    void miseAJourEnPanneChange();

private:
    using Minuterie = plateforme::Planificateur::IdMinuterie;

    // Le démarrage, la recherche et l'installation immédiate.
    // Le pilote, avec les rappels qu'il reçoit à sa construction ; chacun tient le gestionnaire faiblement.
    std::unique_ptr<PiloteMisesAJour> creerPilote();
    InstallationAutomatique::VersionMontree versionSansFenetre(const plateforme::VersionFlux &version,
                                                               bool telechargee);
    void suivreChoixExterne(bool automatique);
    void verifierAuLancement();
    void lancerVerificationDuLancement();
    void verifier();
    void terminerImmediate();
    void recevoir(const InstallationImmediate::Evenement &evenement);
    void recevoir(InstallationImmediate::Evenement::Genre genre);
    void installerSurDemande();
    void montrerAvisAJour(const QString &version);
    void montrerAvisRecherche();
    void montrerAvis(QWidget *carte);
    bool installationDue() const;
    bool installationAutomatiqueEnAttente() const;
    std::optional<InstallationImmediate::Origine> origineEnCours() const;

    bool essaiPermis(const std::optional<QString> &compilation) const;
    void noterEssai();
    void essaiRate();
    void actualiserEssais();
    void montrerMessage();
    void actualiserDuree();
    void fermerMessage();
    void suivreTelechargement(quint64 recu, quint64 attendu);
    void releverRetenue(std::optional<InstallationAutomatique::Attente> attente);
    void oublierRetenue();
    void abandonnerMessage();
    void reprendreAuRepos(const InstallationAutomatique::Utilisation &utilisation);
    void installerMaintenant(std::function<void()> bloc, bool automatique);
    void montrerVersionPrete(std::optional<InstallationAutomatique::Attente> raison);
    void fermerVersionPrete();
    void poserQuestion();
    void reporterQuestion(InstallationAutomatique::ReportQuestion raison);

    void ecrireRelance(bool automatique);
    void armerSurveillance(double intervalle);
    void arreterSurveillance();
    void annulerMinuterie(Minuterie &minuterie);
    // Une tâche au tour suivant de la boucle principale ; rien quand le gestionnaire est parti.
    void plusTard(std::function<void(MisesAJour &)> tache);
    static void fermerPanneau(QPointer<PanneauMiseAJour> &panneau);
    static bool visible(const PanneauMiseAJour *panneau);

    void definirVersionEnAttente(std::optional<QString> version);
    void definirVersionPrete(std::optional<QString> version);
    void definirVersionTrouvee(std::optional<QString> version);
    void definirDerniereVerification(std::optional<QDateTime> date);
    // Le cadre ne démarre pas : les réglages ouverts avant le démarrage le montrent aussitôt.
    void definirEnPanne();
    void definirChoix(std::optional<ChoixMiseAJour> choix);

    plateforme::Systeme &systeme_;
    Preferences &preferences_;
    const Alentours alentours_;
    plateforme::Horloge &horloge_;
    plateforme::Planificateur &planificateur_;
    plateforme::GestionnaireFenetres &fenetres_;

    // Publié.
    std::optional<QString> versionEnAttente_;
    std::optional<ChoixMiseAJour> choix_;
    std::optional<QString> versionPrete_;
    std::optional<QString> versionTrouvee_;
    std::optional<QDateTime> derniereVerification_;
    bool installationRatee_ = false;

    // Privé, dans l'ordre où le gestionnaire les décrit.
    std::unique_ptr<PiloteMisesAJour> pilote_;
    std::unique_ptr<plateforme::CadreMisesAJour> updater_;
    std::function<void()> installer_;
    Minuterie minuterie_ = 0;
    double intervalle_ = 0;
    Minuterie relectureApresFermeture_ = 0;
    std::optional<InstallationAutomatique::Attente> derniereAttente_;
    std::optional<InstallationAutomatique::ReportQuestion> dernierReport_;
    QPointer<PanneauMiseAJour> question_;
    QPointer<PanneauMiseAJour> avis_;
    bool installationDemandee_ = false;
    bool rechercheEnAttente_ = false;
    bool verificationDemandee_ = false;
    std::optional<InstallationImmediate> immediate_;
    bool verificationDuLancementDue_ = false;
    bool observationVerification_ = false;
    // Le réglage du cadre changé ailleurs devient le choix, une fois le démarrage passé.
    bool choixExterneSuivi_ = false;
    Minuterie delaiLancement_ = 0;
    QPointer<PanneauMiseAJour> message_;
    std::unique_ptr<EtatMessageInstallation> etatMessage_;
    struct Telechargement
    {
        quint64 attendu = 0;
        quint64 recu = 0;
        std::optional<double> debut; // secondes depuis le démarrage
    };
    Telechargement telechargement_;
    bool installationAutomatique_ = false;
    QPointer<PanneauMiseAJour> versionPreteAffichee_;
    std::unique_ptr<EtatVersionPrete> etatVersionPrete_;
    std::function<void()> relanceRetenue_;
    bool relanceDecidee_ = false;
    bool miseAJourEnPanne_ = false;
    std::optional<QString> compilationVisee_;
    std::optional<QString> essaiEnCours_;
    bool repriseDue_ = false;
    RetenueMessage retenue_;
    Minuterie finRetenue_ = 0;
    bool relanceAuRepos_ = false;
};

} // namespace corvane
