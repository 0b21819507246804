#pragma once

#include "Corvane/Compte/ClientCompte.h"
#include "CorvaneCore/Compte/ErreurCompte.h"
#include "CorvaneCore/Compte/EtatSynchro.h"
#include "CorvaneCore/Compte/MoteurSynchro.h"
#include "CorvaneCore/Compte/ReponsesCompte.h"
#include "CorvaneCore/Fondations/DossierPersonnel.h"
#include "Plateforme/CatalogueApplications.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/IdentiteMachine.h"
#include "Plateforme/MotsDePasse.h"
#include "Plateforme/Planificateur.h"
#include "Plateforme/Session.h"

#include <QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

class Raccourcis;

// Le compte de l'utilisateur sur le serveur de Pimlet : connexion par un code reçu par mail ou par un
// lien, session gardée au trousseau, synchronisation des raccourcis entre les machines du compte, liste
// de ces machines et ligne d'état. Un seul pour le programme ; fil principal. Les résultats d'un travail
// qui survit à un changement de session sont jetés grâce au compteur de générations. Le trousseau n'est jamais
// attendu sur le fil : les liens reçus pendant qu'il répond attendent sa réponse pour être suivis, dans l'ordre, et
// s'il tarde, le compte est occupé et le dit.
class Compte : public QObject
{
    Q_OBJECT

public:
    // L'étape de la connexion : elle choisit le formulaire de la page du compte.
    struct Etape
    {
        enum class Cas
        {
            codeEnvoye,
            connecte,
            deconnecte,
        };

        Cas cas = Cas::deconnecte;
        // L'adresse, pour les deux premiers cas.
        QString email;

        static Etape codeEnvoye(QString email) { return {Cas::codeEnvoye, std::move(email)}; }
        static Etape connecte(QString email) { return {Cas::connecte, std::move(email)}; }
        static Etape deconnecte() { return {}; }

        friend bool operator==(const Etape &, const Etape &) = default;
    };

    // La demande de code en cours, « demande-de-code.json » : elle ne porte aucun secret.
    struct Demande
    {
        QString email;
        // Secondes depuis le 1er janvier 2001 UTC.
        double le = 0;

        friend bool operator==(const Demande &, const Demande &) = default;
    };

    // Ce que le compte demande au système.
    struct Services
    {
        const plateforme::Horloge &horloge;
        plateforme::Planificateur &planificateur;
        plateforme::MotsDePasse &motsDePasse;
        const plateforme::CatalogueApplications &catalogue;
        const plateforme::IdentiteMachine &machine;
    };

    static constexpr QStringView nomEtat = u"synchro.json";
    static constexpr QStringView nomDemande = u"demande-de-code.json";
    static constexpr plateforme::Duree delaiApresModification = std::chrono::seconds(2);
    static constexpr plateforme::Duree intervalleSynchro = std::chrono::seconds(60);
    // Une attente du trousseau plus courte ne se dit pas : un trousseau qui répond vite ne fait rien clignoter.
    static constexpr plateforme::Duree delaiAnnonceTrousseau = std::chrono::milliseconds(400);
    // Une demande de code plus vieille ne vaut plus pour un lien ouvert ailleurs (secondes).
    static constexpr double ageMaxDemande = 600.0;

    // Déconnecté ; rien n'est lu ici. Suit les changements locaux du carnet. Le magasin et les services
    // doivent survivre au compte.
    Compte(Raccourcis &raccourcis, ClientCompte client, QString serviceTrousseau, QString appareil, Services services,
           QObject *parent = nullptr);
    ~Compte() override;

    // Le compte des modes de vérification, à une étape donnée : sur le magasin de raccourcis du dossier
    // d'essai (qu'il possède), son propre service de trousseau et l'appareil « essai-ce-mac ». Connecté, il
    // montre trois postes d'exemple sans moteur. Rien n'est lu ni demandé en le bâtissant.
    static std::unique_ptr<Compte> essai(const Etape &etape, const QDateTime &maintenant,
                                         plateforme::TransportHttp &transport, Services services,
                                         std::optional<QString> dossier = std::nullopt);

    // Le compte d'essai de la fenêtre des réglages quand le programme n'en a pas (les images des
    // vérifications) : bâti une fois, au premier appel, comme `essai`, et laissé déconnecté. Les appels suivants
    // rendent le même, quels que soient leurs arguments : le transport et les services du premier doivent
    // vivre jusqu'à la fin du programme.
    static Compte &horsLigneEssai(plateforme::TransportHttp &transport, Services services);

    // L'adresse telle que la demande de code l'envoie : sans blancs ni sauts de ligne autour, en minuscules.
    // Vide : rien à demander.
    static QString adresseMail(QStringView saisie);
    // Les chiffres 0 à 9 du code tapé, dans l'ordre ; le reste (espaces, tirets, lettres) est laissé.
    static QString chiffresDuCode(QStringView saisie);

    // L'identifiant de cet ordinateur : l'identifiant de la machine (sinon son nom, sinon rien) et
    // l'utilisateur.
    static QString identifiantDeCeMac(const plateforme::IdentiteMachine &machine, const plateforme::Session &session);

    const QString &adresseSaisie() const { return adresseSaisie_; }
    void definirAdresseSaisie(const QString &adresse);
    const QString &codeSaisi() const { return codeSaisi_; }
    void definirCodeSaisi(const QString &code);
    const Etape &etape() const { return etape_; }
    const QList<AppareilSynchronise> &appareils() const { return appareils_; }
    bool occupe() const { return occupe_; }
    // Une lecture, une écriture ou une suppression au trousseau attend sa réponse depuis `delaiAnnonceTrousseau` au
    // moins : le compte est alors occupé.
    bool attendTrousseau() const { return attenteAnnoncee_; }
    const std::optional<QString> &message() const { return message_; }
    const std::optional<MoteurSynchro::Issue> &derniereIssue() const { return derniereIssue_; }
    const std::optional<QDateTime> &derniereSynchro() const { return derniereSynchro_; }
    // L'horloge du compte : ses dates relatives se lisent à son heure.
    const plateforme::Horloge &horloge() const { return services_.horloge; }
    bool synchroActive() const { return moteur_ != nullptr; }
    // Le service du trousseau où se garde le jeton de session.
    const QString &serviceTrousseau() const { return serviceTrousseau_; }
    // La ligne d'état de la synchro, dans la langue de l'interface ; rien hors connexion.
    std::optional<QString> ligneSynchro() const;

    // Au démarrage : reprend la session laissée par un lancement précédent, sans attendre le trousseau.
    void reprendre();
    void demanderCode();
    void seConnecterParCode();
    // Connexion par un lien de connexion, ou le message qui dit quoi faire, mal formé compris ; le reste est ignoré.
    void recevoirLien(const QUrl &lien);
    void changerDAdresse();
    void seDeconnecter();
    // Une passe de synchro, quand une session est ouverte.
    void synchroniser(bool apresUnGeste);
    // Vérifie la session et relit la liste des machines du compte.
    void actualiser();
    void retirer(const AppareilSynchronise &appareil);

    // Le texte montré pour une erreur du compte, dans la langue de l'interface.
    static QString texte(const ErreurCompte &erreur);
    // « il y a 3 h » : la date rapportée à `maintenant`, une minute au moins.
    static QString depuis(const QDateTime &date, const QDateTime &maintenant);
    // Ce que la fusion sait de cet ordinateur, dont le dossier personnel `maison`.
    static ContexteMac contexteDeCeMac(const plateforme::CatalogueApplications &catalogue,
                                       const QString &maison = dossierPersonnelParDefaut());
    // Le nom de cet ordinateur tel que les autres le voient.
    static QString nomDeCeMac(const plateforme::IdentiteMachine &machine);

Q_SIGNALS:
    void adresseSaisieChangee();
    void codeSaisiChange();
    void etapeChangee();
    void appareilsChanges();
    void occupeChange();
    void attenteTrousseauChangee();
    void messageChange();
    void derniereIssueChangee();
    void derniereSynchroChangee();
    void synchroActiveChangee();

private:
    void definirEtape(Etape etape);
    void definirAppareils(QList<AppareilSynchronise> appareils);
    // Occupé pendant une opération de l'utilisateur, la reprise ou une attente annoncée du trousseau.
    void majOccupe();
    void commencerAttente();
    void finirAttente();
    void definirMessage(std::optional<QString> message);
    void definirDerniereIssue(std::optional<MoteurSynchro::Issue> issue);
    void definirDerniereSynchro(std::optional<QDateTime> date);

    QString chemin(QStringView nom) const;
    // La lecture du jeton de session, lancée sans l'attendre.
    QFuture<plateforme::MotsDePasse::Lecture> lireJeton() const;
    // Le jeton lu ; rien quand le trousseau n'en a pas ou refuse de le lire.
    static std::optional<QString> jetonLu(const plateforme::MotsDePasse::Lecture &lecture);
    // L'issue d'un appel au trousseau, attendue sans retenir le fil ; rien quand le compte est parti entre-temps.
    template <typename T>
    static QCoro::Task<std::optional<T>> attendreTrousseau(QPointer<Compte> compte, QFuture<T> futur);
    // Les liens reçus pendant l'attente du trousseau, suivis maintenant qu'il a répondu, comme s'ils arrivaient.
    void suivreLiensEnAttente();
    static QCoro::Task<> tacheReprise(QPointer<Compte> compte, QFuture<plateforme::MotsDePasse::Lecture> lecture);
    // La suite de la reprise, le jeton lu.
    void reprendreAvec(const std::optional<QString> &jeton);
    void noterDemande(const QString &email);
    void oublierDemande();
    std::optional<Demande> lireDemande() const;

    // La session ouverte, gardée au trousseau puis suivie.
    static QCoro::Task<> connecte(QPointer<Compte> compte, ClientCompte client, QString email, SessionOuverte session);
    void connecteAvec(const QString &email, const SessionOuverte &session, qint32 statutTrousseau);
    // Un état illisible trouvé à la connexion : mis de côté, ou laissé intouché quand il ne peut pas l'être.
    void mettreEtatDeCote(const char *raison);
    // Écrit l'état ; faux, et dit au journal, quand il n'est pas gardé.
    bool enregistrerEtat(const EtatSynchro &etat);
    void oublierLaSession();
    static QCoro::Task<> tacheOubli(QPointer<Compte> compte, QFuture<qint32> suppression);
    void ouvrir(const QString &jeton, const EtatSynchro &etat);
    void reprendreMinuterie();
    void noter(const MoteurSynchro::Issue &issue);
    void finirSessionParLeServeur();
    void apresModificationLocale();

    // Une opération de l'utilisateur : occupé pendant qu'elle court, son échec en message.
    void agir(std::function<QCoro::Task<>()> operation);
    static QCoro::Task<> suivreAction(QPointer<Compte> compte, QCoro::Task<> operation);
    static QCoro::Task<> operationCode(QPointer<Compte> compte, ClientCompte client, QString email,
                                       QString verificateur);
    static QCoro::Task<> operationConnexion(QPointer<Compte> compte, ClientCompte client, QString email,
                                            QString appareil, QString code, std::optional<QString> verificateur);
    static QCoro::Task<> operationRetrait(QPointer<Compte> compte, ClientCompte client,
                                          QFuture<plateforme::MotsDePasse::Lecture> lecture, QString appareil);
    static QCoro::Task<> tacheSynchro(QPointer<Compte> compte, std::shared_ptr<MoteurSynchro> moteur, bool apresUnGeste,
                                      qint64 generation);
    // L'actualisation avec ce jeton lu, ou déjà connu.
    void actualiserAvec(QFuture<plateforme::MotsDePasse::Lecture> lecture);
    static QCoro::Task<> tacheActualiser(QPointer<Compte> compte, ClientCompte client,
                                         QFuture<plateforme::MotsDePasse::Lecture> lecture, qint64 generation);
    static QCoro::Task<> tacheDeconnexion(ClientCompte client, QString jeton);
    static QCoro::Task<> tacheDeconnexionGardee(QPointer<Compte> compte, ClientCompte client,
                                                QFuture<plateforme::MotsDePasse::Lecture> lecture);

    QString adresseSaisie_;
    QString codeSaisi_;
    Etape etape_;
    QList<AppareilSynchronise> appareils_;
    bool occupe_ = false;
    std::optional<QString> message_;
    std::optional<MoteurSynchro::Issue> derniereIssue_;
    std::optional<QDateTime> derniereSynchro_;

    ClientCompte client_;
    QPointer<Raccourcis> raccourcis_;
    QString dossier_;
    QString serviceTrousseau_;
    QString appareil_;
    Services services_;
    // Le vérificateur de la dernière demande de code de ce lancement : en mémoire seulement.
    std::optional<QString> verificateur_;
    std::shared_ptr<MoteurSynchro> moteur_;
    std::optional<plateforme::Planificateur::IdMinuterie> minuterie_;
    std::optional<plateforme::Planificateur::IdMinuterie> attenteModification_;
    qint64 generation_ = 0;
    // La session reprise au démarrage doit sa première passe à la première actualisation réussie.
    bool passeDueApresReprise_ = false;
    bool actionEnCours_ = false;
    bool repriseEnCours_ = false;
    // Les appels au trousseau qui attendent sa réponse ; les liens reçus entre-temps, dans l'ordre.
    int attentesTrousseau_ = 0;
    bool attenteAnnoncee_ = false;
    std::optional<plateforme::Planificateur::IdMinuterie> annonceAttente_;
    QList<QUrl> liensEnAttente_;
    // L'état illisible trouvé à la connexion n'a pas pu être mis de côté : il n'est jamais réécrit.
    bool etatIntouchable_ = false;
};

} // namespace corvane
