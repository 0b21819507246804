#pragma once

#include "Corvane/Assistant/AgentConnector.h"
#include "Corvane/Pages/OngletsNavigateurs.h"
#include "Corvane/Socle/OngletReglages.h"
#include "Corvane/Socle/TableCommandes.h"
#include "CorvaneCore/Assistant/Agent.h"
#include "CorvaneCore/Classement/Apprentissage.h"
#include "CorvaneCore/Classement/Classement.h"
#include "CorvaneCore/Classement/Resultats.h"
#include "CorvaneCore/Fenetres/EditionsSetups.h"
#include "CorvaneCore/Fondations/Branchement.h"
#include "CorvaneCore/Raccourcis/RaccourciPerso.h"
#include "CorvaneCore/TextesRapides/TexteRapide.h"
#include "Plateforme/Annulation.h"
#include "Plateforme/Avertisseur.h"
#include "Plateforme/CatalogueApplications.h"
#include "Plateforme/Defauts.h"
#include "Plateforme/EspaceTravail.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/MontreurFichiers.h"
#include "Plateforme/Planificateur.h"
#include "Plateforme/PressePapiersSysteme.h"
#include "Plateforme/RechercheMetadonnees.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace corvane {

class RechercheFichiers;
class SourceApplis;
class SourcePagesWeb;

// Le modèle de la barre : le texte tapé, les sections classées et la ligne choisie, le mode (recherche,
// conversation avec l'assistant, nom d'un espace de travail), la conversation en cours et la liste des pages
// à retenir. C'est là que les sources rencontrent le classement : il garde leurs listes préparées, refaites
// quand une source publie, jamais à la frappe. Un seul pour toute la vie du programme. Fil principal.
class ModeleBarre : public QObject
{
    Q_OBJECT

public:
    enum class Mode
    {
        recherche,
        conversation,
        nommer,
    };

    // L'échange avec l'assistant : la question envoyée et où elle en est.
    struct Conversation
    {
        struct Etat
        {
            enum class Cas
            {
                attente,
                reponse,
                erreur,
                envoi,
            };
            Cas cas = Cas::envoi;
            // Pour `attente` : depuis quand le relais tient la demande.
            QDateTime depuis;
            // La réponse (Markdown) ou la phrase de l'échec.
            QString texte;
            // Pour `erreur` : ce que l'on peut y faire, dit sous la phrase ; vide quand il n'y a rien à en dire.
            QString aide;

            static Etat attente(QDateTime depuis) { return {Cas::attente, std::move(depuis), {}, {}}; }
            static Etat reponse(QString texte) { return {Cas::reponse, {}, std::move(texte), {}}; }
            static Etat erreur(QString texte, QString aide = {})
            {
                return {Cas::erreur, {}, std::move(texte), std::move(aide)};
            }
            static Etat envoi() { return {}; }
            bool estFinal() const { return cas == Cas::reponse || cas == Cas::erreur; }
            friend bool operator==(const Etat &, const Etat &) = default;
        };

        QString question;
        Etat etat;
        // Un état final a été vu dans la barre.
        bool vue = false;
        std::optional<DemandeID> demande;
        // Le dernier échec permet de suivre encore la même demande plutôt que d'en envoyer une autre.
        bool reprenable = false;

        friend bool operator==(const Conversation &, const Conversation &) = default;
    };

    // Les ports dont le modèle se sert ; tous doivent lui survivre.
    struct Services
    {
        const plateforme::Horloge &horloge;
        plateforme::Planificateur &planificateur;
        const plateforme::Defauts &defauts;
        plateforme::RechercheMetadonnees &recherche;
        plateforme::EspaceTravail &espace;
        plateforme::PressePapiersSysteme &pressePapiers;
        const plateforme::CatalogueApplications &catalogue;
        plateforme::MontreurFichiers &montreur;
        plateforme::Avertisseur &avertisseur;
    };

    // Ce que le programme autour donne au modèle, tout à la construction : aucun fil n'a de valeur par défaut,
    // un fil oublié ne compile pas.
    struct Entourage
    {
        // L'identifiant, puis ce qu'il faut appeler une fois la commande prise en charge.
        Branchement<void(const QString &, std::function<void()>)> executerCommande;
        // Tout le carnet, inactifs compris.
        Branchement<QList<RaccourciPerso>()> raccourcisPerso;
        // Nul quand le magasin n'est plus là ; le pointé doit vivre jusqu'à la fin de la composition.
        Branchement<const Apprentissage *()> apprentissage;
        Branchement<void(const QString &saisie, const QString &resultatId)> retenirChoix;
        Branchement<void(const std::optional<Resultat> &)> creerRaccourci;
        Branchement<QList<TexteRapide>()> textesRapides;
        Branchement<void(const TexteRapide &)> collerTexteRapide;
        Branchement<void()> quandOuverte;
        // Le bureau n'a pas ouvert l'adresse ou le fichier d'une ligne : la ligne (dont le titre se redit dans la
        // langue de l'interface), ce qu'elle ouvrait (rien pour une adresse mal formée) et pourquoi, à dire à
        // l'utilisateur. La barre est fermée quand un refus tardif arrive.
        Branchement<void(const Resultat &ligne, const std::optional<Adresse> &adresse,
                         const plateforme::RefusOuverture &refus)>
            ouvertureImpossible;
        // Le bureau n'a pas lancé l'application d'une ligne (aucun terminal pour une application de terminal, une
        // entrée invalide…) : son titre, à dire à l'utilisateur ; la raison va au journal.
        Branchement<void(const QString &titre)> lancementImpossible;
    };

    // Ce que la fenêtre de la barre donne au modèle. Elle se bâtit sur le modèle (sa vue le lit) : elle ne
    // peut le donner qu'après, d'un coup, par `brancherAffichage`. Jusque-là, la barre n'est pas affichée, et rien
    // ne la ferme ni n'ouvre les réglages.
    struct Affichage
    {
        Branchement<void()> fermer;
        Branchement<bool()> estAffichee;
        Branchement<void(std::optional<OngletReglages>)> ouvrirReglages;
    };

    using LectureOnglets = std::function<QCoro::Task<OngletsNavigateurs::Lecture>()>;

    static constexpr std::chrono::milliseconds pauseRechercheFichiers{120};
    // « Réessayer » montre son envoi au moins ce temps : un échec revenu aussitôt ne changerait rien à la vue, et
    // l'on croirait que le bouton n'a rien fait.
    static constexpr std::chrono::milliseconds envoiVisible{700};

    // Le connecteur et les deux sources doivent survivre au modèle.
    ModeleBarre(Agent agent, AgentConnector &connecteur, SourceApplis &applis, SourcePagesWeb &pagesWeb,
                Services services, Entourage entourage, QObject *parent = nullptr);
    ~ModeleBarre() override;

    // Appelé une fois, par la fenêtre de la barre qui se bâtit sur ce modèle ; une seconde fenêtre sur le même
    // modèle est une faute de l'assemblage, refusée (std::logic_error).
    void brancherAffichage(Affichage affichage);

    const Agent &agent() const { return agent_; }
    bool estAffichee() const { return affichage_ && affichage_->estAffichee(); }
    // Ce que le modèle a reçu de l'assemblage, tel quel.
    const Entourage &entourage() const { return entourage_; }
    // Rien tant que la fenêtre de la barre n'est pas branchée.
    const std::optional<Affichage> &affichage() const { return affichage_; }
    const QString &saisie() const { return saisie_; }
    const QList<SectionResultats> &sections() const { return sections_; }
    const QList<Resultat> &resultats() const { return resultats_; }
    int selection() const { return selection_; }
    std::optional<Resultat> resultatSelectionne() const;
    Mode mode() const { return mode_; }
    const std::optional<Conversation> &conversation() const { return conversation_; }
    const std::optional<QString> &aRemplacer() const { return aRemplacer_; }
    const std::optional<ChoixPages> &choixPages() const { return choixPages_; }
    const QStringList &navigateursRefuses() const { return navigateursRefuses_; }
    // Faux quand la lecture a dit que ce système ne lit aucun onglet : la barre n'y parle pas de pages.
    bool ongletsLisibles() const { return !sansLecteurOnglets_; }
    bool pagesDepliees() const { return pagesDepliees_; }
    std::optional<int> pageChoisie() const { return pageChoisie_; }
    int ouvertures() const { return ouvertures_; }
    bool majordomeSurvole() const { return majordomeSurvole_; }
    bool optionEnfoncee() const { return optionEnfoncee_; }

    void definirPagesDepliees(bool depliees);
    void definirOptionEnfoncee(bool enfoncee);
    void definirMajordomeSurvole(bool survole);
    // Le clic d'une page de la liste.
    void basculerPage(const PageSetup &page);

    // Recherche.
    void modifierSaisie(const QString &texte);
    // Les sections que cette saisie donnerait, avec les fichiers trouvés pour la saisie du moment ; rien de
    // publié ne change.
    QList<SectionResultats> sectionsPour(const QString &saisie);
    // Toutes les commandes que la table montre pour cette saisie, qu'elles lui correspondent ou non.
    QList<ElementCommande> commandesPour(const QString &saisie);
    void deplacerSelection(int pas);
    std::optional<int> rang(const Resultat &resultat) const;
    void ouverture();
    // Les commandes montrées sont celles de la table, qui doit survivre au modèle ou partir avant lui : sa liste
    // gardée sert à chaque composition, et les sections se recomposent quand elle change.
    void lireCommandes(TableCommandes &table);
    // Une source tenue par d'autres (raccourcis, choix appris, textes rapides) a publié : ses listes sont
    // préparées à nouveau et les sections recomposées.
    void sourceChangee();

    // Valider et exécuter.
    void valider(bool commande);
    void executer(const Resultat &resultat);
    void montrerDansLeFinder();
    void creerRaccourciPourSelection();
    void copierReponse();
    void survolerMajordome(bool survole) { definirMajordomeSurvole(survole); }
    void ouvrirReglagesDepuisLaBarre();
    // Retient le choix d'un résultat pour cette saisie, comme une validation.
    void retenirChoix(const QString &saisie, const QString &resultatId) { entourage_.retenirChoix(saisie, resultatId); }

    // Conversation.
    void demander(const QString &texte);
    void reessayer();
    static QString message(const std::exception_ptr &erreur, const Agent &agent);
    // Ce que l'on peut faire d'un échec, dit sous sa phrase ; vide quand il n'y a rien à en dire.
    static QString aide(const std::exception_ptr &erreur);
    static bool estReprenable(const std::exception_ptr &erreur);
    // Un échec que `message` explique par sa cause (ceux du relais et du suivi), non une erreur inattendue.
    static bool estExpliquee(const std::exception_ptr &erreur);

    // Nom d'un espace de travail.
    void demanderNom(const QString &propose, std::function<std::optional<QString>(const QString &)> existant,
                     LectureOnglets lirePages,
                     std::function<void(const QString &, const QList<PageSetup> &, const QStringList &)> enregistrer);
    void quitterNommage();
    void basculerAuClavier();
    void deplacerDansLesPages(int pas);
    void basculerDepliage();

Q_SIGNALS:
    // Un champ publié a changé.
    void change();
    void conversationChangee();

private:
    // Ce que Retour fait d'une ligne est dit par son genre, qui se sert du modèle.
    template <typename Cas>
    friend struct GenreBarre;

    // Ce que la fenêtre de la barre fait pour le modèle, rien tant qu'elle n'est pas branchée.
    void fermerBarre();
    void montrerReglages(std::optional<OngletReglages> onglet);

    // Le chemin commun des lignes que le bureau vient d'ouvrir (`ouvert` : il l'a pris) : journaliser l'issue (sauf
    // sans `journal`), fermer la barre, puis dire un refus immédiat ; un refus tardif se dit par `siRefus`, passé à
    // l'ouverture.
    void direLOuverture(const Resultat &resultat, bool ouvert, const char *journal, bool biperSiRefus = false);
    // Ce qu'un refus tardif du bureau appelle : le journal, puis l'avis, même la barre fermée.
    plateforme::EspaceTravail::EchecOuverture siRefus(const Resultat &resultat);
    // Le presse-papiers vidé, puis ce texte brut seul.
    void copier(const QString &texte);
    void recomposer();
    void programmerRechercheFichiers();
    void recevoirFichiers(const QList<ElementFichier> &fichiers, const QString &texte);
    void marquerVue();
    void preparerApplis();
    void preparerPages();
    void definirSections(QList<SectionResultats> sections);
    void definirSelection(int selection);
    void definirMode(Mode mode);
    void definirSaisie(const QString &saisie);
    void definirConversation(std::optional<Conversation> conversation);
    void annoncer() { Q_EMIT change(); }

    void lancer(Conversation conversation, std::optional<DemandeID> reprise);
    void changerEtat(Conversation::Etat etat, bool reprenable);
    static QCoro::Task<> tacheDemande(QPointer<ModeleBarre> modele, QString question, std::optional<DemandeID> reprise,
                                      plateforme::Annulation annulation);

    void validerNom();
    void chargerPages();
    void effacerPages();
    static QCoro::Task<> tacheLecture(QPointer<ModeleBarre> modele, LectureOnglets lire,
                                      std::optional<ChoixPages> avant, plateforme::Annulation annulation);

    Agent agent_;
    AgentConnector &connecteur_;
    SourceApplis &applis_;
    SourcePagesWeb &pagesWeb_;
    Services services_;
    Entourage entourage_;
    std::optional<Affichage> affichage_;
    std::unique_ptr<RechercheFichiers> fichiers_;

    QString saisie_;
    QList<SectionResultats> sections_;
    QList<Resultat> resultats_;
    int selection_ = 0;
    Mode mode_ = Mode::recherche;
    std::optional<Conversation> conversation_;
    std::optional<QString> aRemplacer_;
    std::optional<ChoixPages> choixPages_;
    QStringList navigateursRefuses_;
    bool pagesDepliees_ = false;
    std::optional<int> pageChoisie_;
    int ouvertures_ = 0;
    bool majordomeSurvole_ = false;
    bool optionEnfoncee_ = false;

    // Les listes préparées des sources, refaites quand elles changent.
    QList<RaccourciPerso> raccourcisLus_;
    QList<Classement::RaccourciPrepare> raccourcisPrepares_;
    QPointer<TableCommandes> commandes_;
    QList<TexteRapide> textesLus_;
    TrouveTextesRapides::Prepares textesPrepares_;
    QList<Classement::AppliPreparee> applisPreparees_;
    std::shared_ptr<const Classement::PagesPreparees> pagesPreparees_;
    QList<Classement::FichierPrepare> fichiersTrouves_;

    bool selectionChoisie_ = false;
    plateforme::Planificateur::IdMinuterie rechercheDifferee_ = 0;
    std::optional<plateforme::Annulation> tacheAgent_;
    // Depuis quand « Réessayer » a relancé la demande, tant que son premier état final n'est pas montré.
    std::optional<plateforme::Duree> reessaiDepuis_;
    // L'état final d'un nouvel essai, gardé jusqu'à la fin de `envoiVisible`.
    plateforme::Planificateur::IdMinuterie etatDiffere_ = 0;

    std::function<std::optional<QString>(const QString &)> nomExistant_;
    std::function<void(const QString &, const QList<PageSetup> &, const QStringList &)> enregistrerNom_;
    LectureOnglets lireOnglets_;
    std::optional<plateforme::Annulation> lecturePages_;
    bool sansLecteurOnglets_ = false;
    std::optional<ChoixPages> choixAvantLecture_;
};

} // namespace corvane
