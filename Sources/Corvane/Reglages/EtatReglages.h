#pragma once

#include "Corvane/Socle/OngletReglages.h"
#include "CorvaneCore/Clavier/AideRaccourciPartage.h"
#include "CorvaneCore/Clavier/AideRaccourciPris.h"
#include "CorvaneCore/Clavier/IssueRaccourci.h"
#include "CorvaneCore/Clavier/Raccourci.h"
#include "CorvaneCore/Clavier/ReessaiRaccourci.h"
#include "CorvaneCore/Fondations/Branchement.h"
#include "CorvaneCore/Fondations/DossierPersonnel.h"
#include "Plateforme/Clavier.h"
#include "Plateforme/GestionnaireFenetres.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Planificateur.h"
#include "Plateforme/Session.h"
#include "Plateforme/TouchesGlobales.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;

namespace corvane {

// L'état derrière la fenêtre des réglages et celle de bienvenue : la touche d'ouverture (en service,
// enregistrement d'une nouvelle, messages, aides quand elle est prise ou partagée, nouveaux essais d'une
// touche prise), l'ouverture à la connexion et les deux autorisations relues toutes les 2 s pendant qu'une
// de ces fenêtres est ouverte, et l'onglet choisi. Un signal par propriété publiée. Fil principal.
//
// Les deux autorisations, sous X11 : rien n'y barre l'accès aux fichiers de l'utilisateur ni aux fenêtres.
// « Accès complet » dit que le dossier personnel s'ouvre en lecture (les droits des fichiers, ou un bac à
// sable, sont ici le seul obstacle) ; « Accessibilité » dit que le clavier du bureau est de confiance : le
// programme peut y surveiller les touches et en envoyer (XInput2 et XTest présents).
class EtatReglages : public QObject
{
    Q_OBJECT

public:
    struct Dependances
    {
        plateforme::Planificateur &planificateur;
        plateforme::Horloge &horloge;
        plateforme::TouchesGlobales &touches;
        // L'ouverture à la connexion.
        plateforme::Session &session;
        // L'autorisation « Accessibilité ».
        plateforme::Clavier &clavier;
        // Le code des touches reçues, et les fenêtres des pages.
        plateforme::GestionnaireFenetres &fenetres;
        // Une touche est-elle libre ? Celle du système : `sonde`.
        Branchement<bool(const Raccourci &)> estLibre;
        // Le dossier personnel : sa lecture vaut « accès complet », et les pages le montrent en « ~ ».
        QString dossierPersonnel = dossierPersonnelParDefaut();
    };

    // L'essai d'un enregistrement exclusif sous le numéro des sondes, retiré aussitôt. Les touches doivent survivre
    // au fil.
    static Branchement<bool(const Raccourci &)> sonde(plateforme::TouchesGlobales &touches);

    // Le délai de relecture des autorisations.
    static constexpr plateforme::Duree periodeAutorisations = std::chrono::seconds(2);

    // `appliquer` enregistre une touche comme touche d'ouverture (et la garde quand elle ouvre la barre) ;
    // `suspendre` relâche la touche en service le temps d'en enregistrer une autre ; `repli` est la touche
    // proposée quand celle choisie est prise ou partagée. Aucune touche n'est enregistrée à la création :
    // le démarrage appelle `reprendre`.
    EtatReglages(const Raccourci &raccourci, Branchement<IssueRaccourci(const Raccourci &)> appliquer,
                 Branchement<void()> suspendre, const Raccourci &repli, Dependances dependances,
                 QObject *parent = nullptr);
    ~EtatReglages() override;

    const Raccourci &raccourci() const { return raccourci_; }
    // La touche qui ouvre la barre en ce moment ; rien quand aucune ne l'ouvre (prise, refusée, ou le temps d'un
    // enregistrement).
    const std::optional<Raccourci> &actif() const { return actif_; }
    bool enregistrement() const { return enregistrement_; }
    const std::optional<QString> &messageRaccourci() const { return messageRaccourci_; }
    const std::optional<AideRaccourciPris> &raccourciPris() const { return raccourciPris_; }
    const std::optional<AideRaccourciPartage> &aidePartage() const { return aidePartage_; }
    bool raccourciPartage() const { return aidePartage_.has_value(); }
    bool ouvertureSession() const { return ouvertureSession_; }
    // Les minuteries des pages : les cartes de confirmation en attendent leur seconde.
    plateforme::Planificateur &planificateur() const { return dependances_.planificateur; }
    // Ce que les feuilles et les cartes des pages demandent au système de fenêtres.
    plateforme::GestionnaireFenetres &fenetres() const { return dependances_.fenetres; }
    // Le dossier personnel, que les pages montrent en « ~ ».
    const QString &dossierPersonnel() const { return dependances_.dossierPersonnel; }
    // Sous Linux, une entrée de démarrage n'attend l'accord de personne : toujours faux.
    bool ouvertureAApprouver() const { return ouvertureAApprouver_; }
    const std::optional<QString> &messageOuverture() const { return messageOuverture_; }
    // Le souhait d'ouvrir Pimlet à l'ouverture de session que montre l'accueil ouvert, que « Commencer » inscrira ;
    // rien sans accueil. L'accueil et la page Générale le montrent tous deux tant que l'entrée n'est pas en place.
    const std::optional<bool> &souhaitOuvertureSession() const { return souhaitOuvertureSession_; }
    void definirSouhaitOuvertureSession(std::optional<bool> souhait);
    bool accesComplet() const { return accesComplet_; }
    bool accessibilite() const { return accessibilite_; }
    OngletReglages onglet() const { return onglet_; }
    void setOnglet(OngletReglages onglet);

    // La touche en service, enregistrée de nouveau ; un nouvel essai est attendu quand elle est prise.
    IssueRaccourci reprendre();
    // Pendant un enregistrement : l'arrête et reprend la touche en service. Sinon rien.
    void annulerEnregistrement();
    void remettreParDefaut();
    // Passe au repli proposé par l'aide de la touche prise, sinon par l'avis de partage ; rien sans repli.
    void utiliserRepli();
    // Relâche la touche en service et capte les touches de l'application jusqu'à une combinaison valable
    // (essayée aussitôt) ou Échap seul (qui annule).
    void commencerEnregistrement();
    // Réessaie la touche prise si l'occasion le permet ; jamais pendant un enregistrement.
    void reessayer(ReessaiRaccourci::Occasion occasion);
    // Relit tout de suite, puis toutes les 2 s.
    void suivreAutorisations();
    // Arrête la relecture, et l'enregistrement en cours.
    void cesserDeSuivre();
    void reglerOuvertureSession(bool actif);
    // Pour le mode de vérification : des valeurs choisies, jusqu'à la relecture suivante.
    void essaiAutorisations(bool ouvertureSession, bool accessibilite, bool accesComplet);

    // Le suivi des nouveaux essais, pour qui veut en rendre compte.
    const ReessaiRaccourci &reessai() const { return reessai_; }

Q_SIGNALS:
    void raccourciChange();
    void actifChange();
    void enregistrementChange();
    void messageRaccourciChange();
    void raccourciPrisChange();
    void aidePartageChange();
    void ouvertureSessionChange();
    void ouvertureAApprouverChange();
    void messageOuvertureChange();
    void souhaitOuvertureSessionChange();
    void accesCompletChange();
    void accessibiliteChange();
    void ongletChange();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    double horloge() const;
    bool estLibre(const Raccourci &raccourci) const;
    void essayer(const Raccourci &nouveau);
    void signaler(const IssueRaccourci &issue, const Raccourci &cle);
    void recevoir(const QKeyEvent &evenement);
    void terminerEnregistrement();
    void programmerReessai();
    void relire();
    bool lireAccesComplet() const;

    void changerRaccourci(const Raccourci &raccourci);
    void changerActif(std::optional<Raccourci> actif);
    void changerEnregistrement(bool enregistrement);
    void changerMessage(std::optional<QString> message);

    Branchement<IssueRaccourci(const Raccourci &)> appliquer_;
    Branchement<void()> suspendre_;
    Raccourci repli_;
    Dependances dependances_;

    Raccourci raccourci_;
    bool enregistrement_ = false;
    std::optional<QString> messageRaccourci_;
    std::optional<AideRaccourciPris> raccourciPris_;
    std::optional<AideRaccourciPartage> aidePartage_;
    bool ouvertureSession_ = false;
    bool ouvertureAApprouver_ = false;
    std::optional<bool> souhaitOuvertureSession_;
    std::optional<QString> messageOuverture_;
    bool accesComplet_ = false;
    bool accessibilite_ = false;
    OngletReglages onglet_ = OngletReglages::general;

    std::optional<Raccourci> actif_;
    bool moniteur_ = false;
    plateforme::Planificateur::IdMinuterie minuterie_ = 0;
    ReessaiRaccourci reessai_;
    plateforme::Planificateur::IdMinuterie minuterieReessai_ = 0;
    QMetaObject::Connection observateurActivation_;
};

} // namespace corvane
