#pragma once

#include "Corvane/Application/IconeBarre.h"
#include "Corvane/Barre/ModeleBarre.h"
#include "Corvane/Fenetres/PortRangeur.h"
#include "Corvane/MisesAJour/PortMisesAJour.h"
#include "Corvane/MisesAJour/SuiviInteractions.h"
#include "Corvane/Reglages/FeuillesReglages.h"
#include "Corvane/Socle/ElementMenu.h"
#include "Corvane/Socle/OngletReglages.h"
#include "Corvane/Socle/PortApplication.h"
#include "Corvane/Socle/TableCommandes.h"
#include "CorvaneCore/Assistant/Agent.h"
#include "CorvaneCore/Clavier/AideRaccourciPartage.h"
#include "CorvaneCore/Clavier/IssueRaccourci.h"
#include "CorvaneCore/Clavier/Raccourci.h"
#include "CorvaneCore/MisesAJour/MiseAJourAutomatique.h"
#include "CorvaneCore/Pages/Navigateurs.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QSystemTrayIcon;

namespace plateforme {
class Horloge;
class Session;
struct Systeme;
} // namespace plateforme

namespace corvane {

struct ActionsGeneral;
class ColleurTexte;
class CommandesSysteme;
class Compte;
class ControleurBarre;
class EtatReglages;
class SuiviApparence;
class FenetreAlerte;
class FenetreSimple;
class Icones;
class OngletsNavigateurs;
class Preferences;
class RaccourciGlobal;
class Raccourcis;
class RelaisConnector;
class SourceApplis;
class SourcePagesWeb;
class TextesRapides;
class TouchesProgramme;
class VueAccueil;
class VueReglages;

// Le délégué de l'application : il assemble et démarre, dans son constructeur et dans l'ordre du démarrage,
// chaque objet qui vit autant que le programme, remplit les fermetures par lesquelles ils s'appellent, suit les
// magasins qu'il doit suivre, tient l'icône de la zone de notification et son menu, les fenêtres des réglages et
// d'accueil, et lance les commandes par leur identifiant. Un seul pour la vie du programme. Fil principal.
class Delegue : public QObject, public PortApplication
{
    Q_OBJECT

public:
    using FabriqueRangeur =
        std::function<std::unique_ptr<PortRangeur>(const QString &fichier, PortRangeur::Demandes demandes)>;
    // Crée le gestionnaire des mises à jour sur l'activité que le délégué lui donne.
    using FabriqueMisesAJour = std::function<std::unique_ptr<PortMisesAJour>(PortMisesAJour::Activite)>;

    // Les pièces que les essais remplacent ; absentes, celles du programme.
    struct Remplacements
    {
        // Sans elle, le gestionnaire des mises à jour du programme, sur le cadre du système.
        FabriqueMisesAJour misesAJour;
        // Crée le rangeur de fenêtres sur son fichier, avec les demandes du délégué ; sans elle, `RangeurFenetres`
        // sur le système.
        FabriqueRangeur fabriqueRangeur;
        // Avant de nommer un espace : la permission de piloter chaque navigateur ouvert, demandée à l'utilisateur
        // au besoin ; sans elle, aux navigateurs du système.
        std::function<QCoro::Task<>()> autoriserNavigateurs;
    };

    // Assemble le programme et le démarre. Le système et les préférences doivent survivre au délégué.
    Delegue(plateforme::Systeme &systeme, Preferences &preferences, const Parametres &parametres,
            Remplacements remplacements = {}, QObject *parent = nullptr);
    ~Delegue() override;

    // Les paramètres d'un lancement ordinaire, avec les liens reçus en arguments : les applications d'un espace
    // se rouvrent quand le lancement est celui de l'ouverture de session.
    static Parametres lancement(const plateforme::Session &session, const plateforme::Horloge &horloge,
                                QList<QUrl> liens);
    // Lancé comme élément d'ouverture de session, ou moins de 180 s après l'ouverture de la session.
    // L'explication de l'avis d'une ouverture refusée, dans la langue de l'interface : ce qui est arrivé, et xdg-utils
    // nommé seulement quand xdg-open manque. Sans refus, une application que le bureau n'a pas lancée.
    static QString explicationOuvertureImpossible(const std::optional<Adresse> &adresse,
                                                  const std::optional<plateforme::RefusOuverture> &refus);
    static bool estLancementDeSession(const plateforme::Session &session, const plateforme::Horloge &horloge);

    // Les commandes par identifiant, telles que la table les tient. `siExecutee` est appelée aussitôt, sauf pour
    // les commandes du système qui l'appellent une fois faites (CommandesProgramme.cpp).
    void executer(const QString &commande, std::function<void()> siExecutee);
    void executer(const QString &commande);
    // Ouvre la barre pour nommer un espace de travail (NomEspace.cpp).
    void demanderNomDEspace(PortRangeur &rangeur);

    // L'icône de la zone de notification et son menu (IconeEtMenu.cpp).
    void installerElementBarre();
    void mettreAJourIcone(const std::optional<ModeleBarre::Conversation> &conversation);
    static EtatIconeBarre etatIcone(const std::optional<ModeleBarre::Conversation> &conversation,
                                    bool accessibiliteManquante);
    EtatIconeBarre etatIcone() const { return etatIcone_; }
    void mettreAJourMenu();
    // Les entrées du menu, composées pour l'état du moment.
    QList<ElementMenu> elementsMenu();
    void remplir(QMenu &menu);
    // Le bloc des fenêtres en tête du menu d'état, pour l'état du moment : enregistrer, remettre un espace,
    // ranger, et ce qui se fait à l'ouverture de session. Le délégué répond à chaque entrée (MenuMesFenetres.cpp).
    void ajouterMesFenetres(QList<ElementMenu> &menu, PortRangeur &rangeur);
    // La combinaison montrée à côté de « Ouvrir la barre » : celle qui l'ouvre en ce moment quand elle est sur la
    // barre d'espace, rien sinon ni quand aucune ne l'ouvre.
    QString touchesOuvrirBarre() const;
    // Les actions des entrées du menu ; Ctrl+Q et Ctrl+, font les deux dernières partout où le programme a le
    // clavier, sans rien demander de plus.
    void ouvrirBarre();
    void ouvrirReglages();
    static void quitter();
    // « Ouvrir les Réglages » d'un navigateur refusé : le panneau de l'accès complet, sinon l'accueil des
    // réglages, sinon le dossier du navigateur montré dans le gestionnaire de fichiers (ReglagesEtAccueil.cpp).
    static void ouvrirAccesNavigateur(plateforme::Systeme &systeme, Navigateur navigateur);
    void ouvrirFenetres();
    void rechercherMisesAJour();

    // La touche d'ouverture : une pression, une nouvelle touche à enregistrer, l'avis d'une touche partagée
    // (ToucheOuverture.cpp).
    void recevoirAppui();
    IssueRaccourci appliquerRaccourci(const Raccourci &raccourci);
    void suivrePartage(const std::optional<AideRaccourciPartage> &aide);

    // Les fenêtres des réglages et d'accueil (ReglagesEtAccueil.cpp).
    void afficherReglages(std::optional<OngletReglages> onglet, bool activer) override;
    void afficherAccueil() override;

    // Les adresses remises par le système, les liens de connexion (LiensEtReouverture.cpp).
    void ouvrirLiens(const QList<QUrl> &liens) override;
    // L'utilisateur a rouvert le programme déjà lancé.
    void rouvrir();

    // Pour la politique des mises à jour : ce que relève le suivi des interactions, installé une fois au démarrage,
    // et les réglages ouverts (ActiviteUtilisateur.cpp).
    InstallationAutomatique::Utilisation utilisation();
    std::optional<InstallationAutomatique::ReglagesOuverts> reglagesOuverts() const;

    // Lecture de l'état : les ports, puis les parties du programme, toutes là dès la construction.
    plateforme::Systeme &systeme() const { return systeme_; }
    const Agent &agent() const { return agent_; }
    SourceApplis &applis() const override { return *applis_; }
    SourcePagesWeb &pagesWeb() const override { return *pagesWeb_; }
    PortMisesAJour &misesAJour() const { return *misesAJour_; }
    ModeleBarre &modele() const override { return *modele_; }
    ControleurBarre &controleur() const override { return *controleur_; }
    RaccourciGlobal &raccourci() const override { return *raccourci_; }
    EtatReglages &etatReglages() const override { return *etatReglages_; }
    SuiviInteractions &suivi() const { return *suivi_; }
    PortRangeur &rangeur() const { return *rangeur_; }
    Raccourcis &raccourcis() const override { return *raccourcis_; }
    TextesRapides &textesRapides() const override { return *textesRapides_; }
    Compte &compte() const override { return *compte_; }
    CommandesSysteme &commandesSysteme() const { return *commandesSysteme_; }
    // Les commandes de la barre, inscrites à l'assemblage par chacun de leurs propriétaires.
    TableCommandes &commandes() { return commandes_; }
    FenetreAlerte *fenetrePartage() const override { return fenetrePartage_.get(); }
    // L'avis d'une adresse ou d'un fichier que le bureau n'a pas ouvert ; nul sans avis à l'écran.
    FenetreAlerte *avisOuverture() const { return avisOuverture_.get(); }
    FenetreSimple *fenetreReglages() const override { return fenetreReglages_.get(); }
    FenetreSimple *fenetreAccueil() const override { return fenetreAccueil_.get(); }
    VueReglages *vueReglages() const { return vueReglages_; }
    VueAccueil *vueAccueil() const { return vueAccueil_; }
    QSystemTrayIcon *elementBarre() const { return elementBarre_.get(); }
    QMenu *menuEtat() const { return menuEtat_.get(); }
    OngletReglages ongletReglages() const;
    bool rouvrirApplis() const { return rouvrirApplis_; }
    bool enEssai() const { return enEssai_; }
    bool nomEnPreparation() const { return nomEnPreparation_; }

Q_SIGNALS:
    // Un lien de connexion a été remis au compte.
    void lienRecu(const QUrl &lien);

private:
    // Ce que le gestionnaire des mises à jour et le suivi des interactions reçoivent à leur construction ; chaque
    // fermeture tient le délégué faiblement (ActiviteUtilisateur.cpp).
    PortMisesAJour::Activite activiteDesMisesAJour();
    std::unique_ptr<SuiviInteractions> creerSuivi();
    // Les étapes de l'assemblage, dans l'ordre où le constructeur les suit.
    void creerMagasins(const QString &dossier, const Parametres &parametres);
    void creerCompte(const Parametres &parametres);
    // Le relais et la barre, branchés sur les magasins et le compte déjà là.
    void brancherModele(const QString &serviceCle);
    ModeleBarre::Entourage entourageDuModele();
    void creerRangeur(const QString &dossierProgramme, const Parametres &parametres, const FabriqueRangeur &fabrique);
    void creerCommandes();
    // Chaque propriétaire inscrit ses commandes dans la table, que la barre lit (CommandesProgramme.cpp).
    void inscrireCommandes();
    // La touche d'ouverture, pas encore enregistrée, et l'état des réglages qui la tient.
    void creerToucheOuverture(const Parametres &parametres);
    bool montrerIconeEtTouche(const Parametres &parametres);
    // La fenêtre de la barre et son contrôleur, une fois l'icône posée et la touche enregistrée.
    void creerBarre();
    void abonner();
    std::optional<InstallationAutomatique::Relance> demarrerMisesAJour();
    void journaliserDemarrage();
    void reprendreApresDemarrage(const std::optional<InstallationAutomatique::Relance> &relance,
                                 const QList<QUrl> &liens);
    // Une adresse ou un fichier que le bureau n'a pas ouvert, et pourquoi ; sans refus, une application qu'il n'a
    // pas lancée. Le titre se redit dans la langue de l'interface quand elle change.
    void direOuvertureImpossible(std::function<QString()> titre, const std::optional<Adresse> &adresse,
                                 const std::optional<plateforme::RefusOuverture> &refus);
    void fermerAvisOuverture();

    // La touche d'ouverture (ToucheOuverture.cpp).
    void fermerPartage();
    // Les avis de touche partagée déjà donnés : en mémoire pour le mode de vérification, sinon dans les
    // préférences, d'un lancement à l'autre.
    QSet<QString> partagesDits() const;
    void retenirPartageDit(const QString &cle);

    // Les fenêtres des réglages et d'accueil (ReglagesEtAccueil.cpp).
    void commencerAccueil();
    // Ce que la page Générale demande au programme.
    ActionsGeneral actionsGeneral();
    void fermetureFenetre(FenetreSimple *fenetre);
    void clavierPerdu(FenetreSimple *fenetre);

    // Les réponses aux entrées du bloc des fenêtres du menu d'état (MenuMesFenetres.cpp).
    void enregistrerMesFenetres();
    void remettreMesFenetres(const std::optional<QUuid> &id);
    void rangerFenetres();
    void appliquerReglesAuDemarrage(bool appliquer);
    // L'espace remis à l'ouverture de session sur ces écrans, ou aucun.
    void remettreAuDemarrage(const std::optional<QUuid> &id);
    // Le programme est inscrit à l'ouverture de session.
    bool ouvertureSession() const;
    // Inscrit le programme à l'ouverture de session ; les réglages s'ouvrent quand il ne l'est toujours pas.
    void inscrireOuvertureSession();

    plateforme::Systeme &systeme_;
    Preferences &preferences_;
    const bool enEssai_;
    const bool rouvrirApplis_;

    Agent agent_;
    TableCommandes commandes_;
    std::unique_ptr<SourceApplis> applis_;
    std::unique_ptr<SourcePagesWeb> pagesWeb_;
    std::unique_ptr<PortMisesAJour> misesAJour_;
    std::unique_ptr<OngletsNavigateurs> onglets_;

    std::unique_ptr<RelaisConnector> relais_;
    std::unique_ptr<ModeleBarre> modele_;
    std::unique_ptr<Raccourcis> raccourcis_;
    std::shared_ptr<ColleurTexte> colleur_;
    std::unique_ptr<TextesRapides> textesRapides_;
    std::unique_ptr<Compte> compte_;
    std::unique_ptr<PortRangeur> rangeur_;
    std::unique_ptr<CommandesSysteme> commandesSysteme_;
    // Les images des lignes de la barre ; elles vivent plus longtemps que sa vue.
    std::unique_ptr<Icones> icones_;
    std::unique_ptr<ControleurBarre> controleur_;
    std::unique_ptr<RaccourciGlobal> raccourci_;
    std::unique_ptr<EtatReglages> etatReglages_;
    std::unique_ptr<SuiviApparence> suiviApparence_;
    std::unique_ptr<SuiviInteractions> suivi_;

    std::unique_ptr<FenetreSimple> fenetreReglages_;
    // La fiche d'un raccourci et la question d'abandon d'un texte rapide, en feuilles sur la fenêtre des réglages.
    PresentateursFiches presentateursFiches_;
    VueReglages *vueReglages_ = nullptr;
    std::unique_ptr<FenetreSimple> fenetreAccueil_;
    VueAccueil *vueAccueil_ = nullptr;
    std::unique_ptr<FenetreAlerte> fenetrePartage_;
    std::unique_ptr<FenetreAlerte> avisOuverture_;
    // Les avis fermés dont la destruction attend le tour suivant.
    QList<QPointer<FenetreAlerte>> partagesFermes_;
    QSet<QString> partagesDitsEssai_;
    QSet<QString> partagesRecus_;
    std::unique_ptr<QMenu> menuEtat_;
    std::unique_ptr<TouchesProgramme> touchesProgramme_;
    std::unique_ptr<QSystemTrayIcon> elementBarre_;
    EtatIconeBarre etatIcone_ = EtatIconeBarre::rien;
    // Le dernier état d'accès du rangeur transmis, pour ne pas redire deux fois le même.
    std::optional<bool> accessibiliteVue_;
    bool nomEnPreparation_ = false;
    std::function<QCoro::Task<>()> autoriserNavigateurs_;
};

} // namespace corvane
