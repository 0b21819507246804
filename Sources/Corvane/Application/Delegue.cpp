#include "Corvane/Application/Delegue.h"

#include "Corvane/Application/DemarrageSession.h"
#include "Corvane/Applis/SourceApplis.h"
#include "Corvane/Assistant/RelaisConnector.h"
#include "Corvane/Barre/CommandesSysteme.h"
#include "Corvane/Barre/LigneResultat.h"
#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Clavier/RaccourciGlobal.h"
#include "Corvane/Compte/ClientCompte.h"
#include "Corvane/Compte/Compte.h"
#include "Corvane/Fenetres/RangeurFenetres.h"
#include "Corvane/MisesAJour/MisesAJour.h"
#include "Corvane/Pages/OngletsNavigateurs.h"
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Reglages/Kit/SuiviApparence.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Corvane/Socle/Icones.h"
#include "Corvane/Socle/Preferences.h"
#include "Corvane/Socle/TouchesProgramme.h"
#include "Corvane/Socle/Trousseau.h"
#include "Corvane/TextesRapides/ColleurTexte.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Compte/ComptePimlet.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/GestionnaireFenetres.h"
#include "Plateforme/Systeme.h"

#include <QMenu>
#include <QStandardPaths>
#include <QSystemTrayIcon>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// La permission de piloter les navigateurs, confiée aux onglets tenus faiblement.
QCoro::Task<> demanderAutorisation(QPointer<OngletsNavigateurs> onglets)
{
    if (onglets)
        co_await onglets->demanderAutorisation();
}

// Le rangeur de fenêtres du programme, sur le système.
std::unique_ptr<PortRangeur> rangeurDuSysteme(const QString &fichier, PortRangeur::Demandes demandes,
                                              plateforme::Systeme &systeme, OngletsNavigateurs *onglets,
                                              FichierReglagesFenetres::Ouverture ouverture)
{
    return std::make_unique<RangeurFenetres>(
        fichier,
        RangeurFenetres::Services{*systeme.serveurFenetres, *systeme.defauts, *systeme.horloge, *systeme.planificateur,
                                  *systeme.inactivite, *systeme.activation, *systeme.catalogue, *systeme.bureau,
                                  onglets, ouverture},
        std::move(demandes));
}

} // namespace

Delegue::Parametres Delegue::lancement(const plateforme::Session &session, const plateforme::Horloge &horloge,
                                       QList<QUrl> liens)
{
    Parametres parametres;
    parametres.serviceCle = Trousseau::service();
    // Un lancement à l'ouverture de session rouvre les applications qui manquent à l'espace du démarrage.
    parametres.rouvrirApplis = estLancementDeSession(session, horloge);
    parametres.liens = std::move(liens);
    return parametres;
}

bool Delegue::estLancementDeSession(const plateforme::Session &session, const plateforme::Horloge &horloge)
{
    const DemarrageSession demarrage(session, horloge);
    const std::optional<double> depuis = demarrage.depuisOuvertureDeSession();
    return demarrage.lanceCommeElementDeSession() || (depuis && *depuis >= 0 && *depuis < 180);
}

Delegue::Delegue(plateforme::Systeme &systeme, Preferences &preferences, const Parametres &parametres,
                 Remplacements remplacements, QObject *parent)
    : QObject(parent)
    , systeme_(systeme)
    , preferences_(preferences)
    , enEssai_(parametres.essai)
    , rouvrirApplis_(parametres.rouvrirApplis)
    , agent_(Agent::talvir().nomme(systeme.defauts->texte(Preferences::Cles::nomAssistant)))
    , applis_(std::make_unique<SourceApplis>(*systeme.horloge, SourceApplis::lectureDuSysteme(*systeme.catalogue)))
    , pagesWeb_(std::make_unique<SourcePagesWeb>(preferences, *systeme.horloge,
                                                 SourcePagesWeb::lectureDesNavigateurs(*systeme.navigateurs),
                                                 systeme.navigateurs.get()))
    , misesAJour_(remplacements.misesAJour ? remplacements.misesAJour(activiteDesMisesAJour())
                                           : std::make_unique<MisesAJour>(systeme, preferences, activiteDesMisesAJour(),
                                                                          MisesAJour::alentoursDuSysteme(systeme)))
    , onglets_(std::make_unique<OngletsNavigateurs>(*systeme.automatisation))
    , suivi_(creerSuivi())
{
    // Ci-dessus, ce qui ne tient qu'au système ; la suite, dans l'ordre du démarrage.
    autoriserNavigateurs_ = remplacements.autoriserNavigateurs
                                ? std::move(remplacements.autoriserNavigateurs)
                                : [onglets = QPointer<OngletsNavigateurs>(onglets_.get())]() -> QCoro::Task<> {
        return demanderAutorisation(onglets);
    };
    const QString dossierProgramme = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString dossier =
        parametres.dossierRaccourcis.value_or(enEssai_ ? Raccourcis::dossierEssaiParDefaut() : dossierProgramme);

    // Les magasins dont la barre compose ses résultats, le compte qui les synchronise, puis le relais et la barre.
    creerMagasins(dossier, parametres);
    creerCompte(parametres);
    brancherModele(parametres.serviceCle);
    creerRangeur(dossierProgramme, parametres, remplacements.fabriqueRangeur);
    creerCommandes();
    // Les réglages se dessinent dans l'apparence du bureau, et la suivent.
    if (systeme_.apparence)
        suiviApparence_ = std::make_unique<SuiviApparence>(*systeme_.apparence);
    creerToucheOuverture(parametres);

    // L'icône et la touche d'abord : le programme se montre prêt au plus tôt ; la fenêtre de la barre et la session
    // du compte, qui ne servent qu'ensuite, se préparent après.
    const bool toucheRefusee = montrerIconeEtTouche(parametres);
    // La session se reprend quand le trousseau répond, sans retenir le démarrage : une invite de déverrouillage peut
    // attendre l'utilisateur. Les liens reçus entre-temps attendent sa réponse.
    if (!enEssai_)
        compte_->reprendre();
    creerBarre();
    // Une touche refusée ou prise : les réglages s'ouvrent sur Général, le reste du démarrage continue.
    if (toucheRefusee)
        afficherReglages(OngletReglages::general, true);

    abonner();
    const std::optional<InstallationAutomatique::Relance> relance = demarrerMisesAJour();
    journaliserDemarrage();
    reprendreApresDemarrage(relance, parametres.liens);
}

// Les raccourcis, le colleur et les textes rapides, sur le dossier des raccourcis.
void Delegue::creerMagasins(const QString &dossier, const Parametres &parametres)
{
    // Une application déposée ou choisie porte le nom que la barre lui donne.
    raccourcis_ = std::make_unique<Raccourcis>(
        dossier, Localisation::partagee().langue(), *systeme_.horloge,
        [applis = QPointer<SourceApplis>(applis_.get())](const QString &chemin) -> std::optional<QString> {
            if (!applis)
                return std::nullopt;
            for (const ElementAppli &appli : applis->applis()) {
                if (appli.url.cheminFichier() == chemin)
                    return appli.titre;
            }
            return std::nullopt;
        });

    colleur_ = std::make_shared<ColleurTexte>(*systeme_.clavier, *systeme_.pressePapiers, *systeme_.planificateur,
                                              *systeme_.horloge);
    textesRapides_ =
        std::make_unique<TextesRapides>(dossier, enEssai_ ? parametres.ecouterFrappe : true, *systeme_.clavier,
                                        colleur_, *systeme_.planificateur, *systeme_.horloge);
}

void Delegue::creerCompte(const Parametres &parametres)
{
    // En essai, un appareil et un service du trousseau à part, sans reprendre de session.
    QString appareil = Compte::identifiantDeCeMac(*systeme_.machine, *systeme_.session);
    QString service = Trousseau::service();
    if (parametres.essai) {
        const QString materiel = systeme_.machine->materiel().value_or(systeme_.machine->nom().value_or(QString()));
        appareil = IdentifiantAppareil::calculer(u"essai\n"_s + materiel, systeme_.session->nomUtilisateur());
        service = Trousseau::service() + u".essai"_s;
    }
    compte_ = std::make_unique<Compte>(
        *raccourcis_, ClientCompte(preferences_.adresseServeurCompte(), *systeme_.transport), service, appareil,
        Compte::Services{*systeme_.horloge, *systeme_.planificateur, *systeme_.motsDePasse, *systeme_.catalogue,
                         *systeme_.machine});
}

void Delegue::brancherModele(const QString &serviceCle)
{
    plateforme::MotsDePasse &motsDePasse = *systeme_.motsDePasse;
    relais_ = std::make_unique<RelaisConnector>(
        agent_, preferences_.adresseRelais(), *systeme_.transport, [&motsDePasse, serviceCle] {
            return Trousseau::lireSansAttendre(motsDePasse, serviceCle, Trousseau::compteRelais.toString());
        });
    modele_ = std::make_unique<ModeleBarre>(
        agent_, *relais_, *applis_, *pagesWeb_,
        ModeleBarre::Services{*systeme_.horloge, *systeme_.planificateur, *systeme_.defauts, *systeme_.recherche,
                              *systeme_.espaceTravail, *systeme_.pressePapiers, *systeme_.catalogue, *systeme_.montreur,
                              *systeme_.avertisseur},
        entourageDuModele());
    // Le carnet, les choix appris ou les textes rapides changent : les listes préparées se refont, hors de la frappe.
    connect(raccourcis_.get(), &Raccourcis::carnetChange, modele_.get(), &ModeleBarre::sourceChangee);
    connect(raccourcis_.get(), &Raccourcis::apprentissageChange, modele_.get(), &ModeleBarre::sourceChangee);
    connect(textesRapides_.get(), &TextesRapides::carnetChange, modele_.get(), &ModeleBarre::sourceChangee);
    modele_->sourceChangee();
}

ModeleBarre::Entourage Delegue::entourageDuModele()
{
    // Chacun tenu faiblement : le modèle part après les magasins et le compte.
    QPointer<Delegue> delegue(this);
    QPointer<Raccourcis> raccourcis(raccourcis_.get());
    QPointer<TextesRapides> textes(textesRapides_.get());
    QPointer<Compte> compte(compte_.get());
    return {
        .executerCommande =
            [delegue](const QString &identifiant, std::function<void()> siExecutee) {
                if (delegue)
                    delegue->executer(identifiant, std::move(siExecutee));
            },
        .raccourcisPerso =
            [raccourcis] { return raccourcis ? raccourcis->carnet().raccourcis : QList<RaccourciPerso>(); },
        .apprentissage = [raccourcis]() -> const Apprentissage * {
            return raccourcis ? &raccourcis->apprentissage() : nullptr;
        },
        .retenirChoix =
            [raccourcis](const QString &saisie, const QString &resultat) {
                if (raccourcis)
                    raccourcis->retenir(saisie, resultat);
            },
        .creerRaccourci =
            [raccourcis, delegue](const std::optional<Resultat> &resultat) {
                if (!raccourcis || !delegue)
                    return;
                raccourcis->nouveauPour(resultat);
                delegue->afficherReglages(OngletReglages::raccourcis, true);
            },
        .textesRapides = [textes] { return textes ? textes->carnet().actifs() : QList<TexteRapide>(); },
        .collerTexteRapide =
            [textes](const TexteRapide &texte) {
                if (textes)
                    textes->collerDepuisLaBarre(texte);
            },
        .quandOuverte =
            [textes, compte] {
                if (textes) {
                    textes->surveillance().oublier();
                    textes->mettreAJourEcoute();
                }
                if (compte)
                    compte->synchroniser(false);
            },
        // La barre est fermée quand le bureau refuse l'adresse ou le fichier d'une ligne : un avis le dit.
        .ouvertureImpossible =
            [delegue](const Resultat &ligne, const std::optional<Adresse> &adresse,
                      const plateforme::RefusOuverture &refus) {
                if (delegue)
                    delegue->direOuvertureImpossible([ligne] { return LigneResultat::titre(ligne); }, adresse, refus);
            },
        .lancementImpossible =
            [delegue](const QString &titre) {
                if (delegue)
                    delegue->direOuvertureImpossible([titre] { return titre; }, std::nullopt, std::nullopt);
            },
    };
}

void Delegue::creerRangeur(const QString &dossierProgramme, const Parametres &parametres,
                           const FabriqueRangeur &fabrique)
{
    // Le rangeur de fenêtres, sur son fichier dans le dossier du programme (jamais celui des raccourcis).
    const QString fichierFenetres =
        parametres.fichierFenetres.value_or(dossierProgramme + u'/' + PortRangeur::nomFichier.toString());
    // Une vérification ne change jamais les réglages de l'utilisateur : sans fichier nommé, elle les lit seulement.
    const auto ouverture = enEssai_ && !parametres.fichierFenetres ? FichierReglagesFenetres::Ouverture::consultation
                                                                   : FichierReglagesFenetres::Ouverture::ecriture;
    QPointer<Delegue> delegue(this);
    PortRangeur::Demandes demandes{
        .montrer =
            [delegue] {
                if (delegue)
                    delegue->afficherReglages(OngletReglages::espaces, true);
            },
        .demanderEnregistrement =
            [delegue] {
                if (delegue)
                    delegue->executer(u"fenetres.enregistrer"_s);
            },
    };
    rangeur_ = fabrique ? fabrique(fichierFenetres, std::move(demandes))
                        : rangeurDuSysteme(fichierFenetres, std::move(demandes), systeme_, onglets_.get(), ouverture);
}

void Delegue::creerCommandes()
{
    // Les commandes : celles des fenêtres, la mise à jour, les nouveautés, puis les gestes du système.
    commandesSysteme_ = std::make_unique<CommandesSysteme>(
        *systeme_.applisOuvertes, *systeme_.disques, *systeme_.horloge,
        CommandesSysteme::Actions{*systeme_.alimentation, *systeme_.corbeille, *systeme_.audio, *systeme_.avertisseur,
                                  *systeme_.planificateur},
        [planificateur = systeme_.planificateur,
         fenetres = systeme_.fenetres.get()](const CommandesSysteme::Confirmation &confirmation) {
            return FenetreAlerte::confirmer(confirmation, *planificateur, *fenetres);
        });
    inscrireCommandes();
}

void Delegue::creerToucheOuverture(const Parametres &parametres)
{
    // La touche d'ouverture, pas encore enregistrée, et l'état des réglages qui la tient.
    QPointer<Delegue> delegue(this);
    raccourci_ = std::make_unique<RaccourciGlobal>(*systeme_.touchesGlobales, [delegue] {
        if (delegue)
            delegue->recevoirAppui();
    });
    const Raccourci touche = parametres.raccourciEssai.value_or(preferences_.raccourci());
    const Raccourci repli = parametres.repliEssai.value_or(Raccourci::repli());
    etatReglages_ = std::make_unique<EtatReglages>(
        touche,
        [delegue](const Raccourci &raccourci) {
            return delegue ? delegue->appliquerRaccourci(raccourci)
                           : IssueRaccourci::refuse(IssueRaccourci::statutParametre);
        },
        [delegue] {
            if (delegue && delegue->raccourci_)
                delegue->raccourci_->retirer();
        },
        repli,
        EtatReglages::Dependances{*systeme_.planificateur, *systeme_.horloge, *systeme_.touchesGlobales,
                                  *systeme_.session, *systeme_.clavier, *systeme_.fenetres,
                                  EtatReglages::sonde(*systeme_.touchesGlobales)});
}

// Vrai quand la touche d'ouverture est refusée ou prise.
bool Delegue::montrerIconeEtTouche(const Parametres &parametres)
{
    installerElementBarre();
    const bool refusee = (!enEssai_ || parametres.raccourciEssai) && !etatReglages_->reprendre().ouvreLaBarre();

    if (parametres.iconeEtTouchePretes)
        parametres.iconeEtTouchePretes();
    return refusee;
}

void Delegue::creerBarre()
{
    QPointer<Delegue> delegue(this);
    controleur_ = std::make_unique<ControleurBarre>(
        *modele_,
        [delegue](std::optional<OngletReglages> onglet) {
            if (delegue)
                delegue->afficherReglages(onglet, true);
        },
        *systeme_.activation, *systeme_.fenetres);
    // La barre montre ses résultats, ses pieds et la conversation : ses places reçoivent leurs vues.
    icones_ = std::make_unique<Icones>(*systeme_.icones);
    controleur_->vue().garnir({*icones_, [clavier = systeme_.clavier.get()] { return clavier->estDeConfiance(); },
                               *systeme_.horloge, *systeme_.planificateur, *systeme_.espaceTravail});
    // Au repos, une fois le démarrage passé : la première frappe trouve la liste prête à se dessiner.
    if (!enEssai_) {
        systeme_.planificateur->apres(std::chrono::seconds(1),
                                      [delegue, vue = QPointer<VueBarre>(&controleur_->vue())] {
                                          if (!delegue || !vue)
                                              return;
                                          QList<Adresse> applis;
                                          for (const ElementAppli &appli : delegue->applis_->applis())
                                              applis.append(appli.url);
                                          vue->prechauffer(applis);
                                      });
    }
}

void Delegue::abonner()
{
    // L'avis de touche partagée, la valeur du moment d'abord.
    connect(
        etatReglages_.get(), &EtatReglages::aidePartageChange, this,
        [this] { suivrePartage(etatReglages_->aidePartage()); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this, [this] { suivrePartage(etatReglages_->aidePartage()); }, Qt::QueuedConnection);
    applis_->rafraichirSiBesoin(Localisation::partagee().langue());
    // La langue change : le catalogue se relit dans la nouvelle langue et le menu se refait.
    connect(
        &Localisation::partagee(), &Localisation::langueChangee, this,
        [this](LangueInterface langue) {
            applis_->rafraichirSiBesoin(langue);
            mettreAJourMenu();
        },
        Qt::QueuedConnection);
    // L'icône suit la conversation de la barre, la valeur du moment d'abord.
    connect(
        modele_.get(), &ModeleBarre::conversationChangee, this, [this] { mettreAJourIcone(modele_->conversation()); },
        Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this, [this] { mettreAJourIcone(modele_->conversation()); }, Qt::QueuedConnection);
    // L'accès qui manque au rangeur : l'icône et le menu, une fois par changement.
    accessibiliteVue_ = rangeur_->accessibiliteManquante();
    connect(
        rangeur_.get(), &PortRangeur::accessibiliteManquanteChange, this,
        [this](bool manquante) {
            if (accessibiliteVue_ == manquante)
                return;
            accessibiliteVue_ = manquante;
            mettreAJourIcone(controleur_ ? modele_->conversation() : std::nullopt);
            mettreAJourMenu();
        },
        Qt::QueuedConnection);
    // L'accessibilité accordée efface aussitôt ce qui manquait au rangeur, là où la valeur change.
    auto accessibiliteAccordee = [etat = etatReglages_.get(), rangeur = QPointer<PortRangeur>(rangeur_.get())] {
        if (etat->accessibilite() && rangeur)
            rangeur->definirAccessibiliteManquante(false);
    };
    connect(etatReglages_.get(), &EtatReglages::accessibiliteChange, this, accessibiliteAccordee);
    accessibiliteAccordee();
    connect(misesAJour_.get(), &PortMisesAJour::versionEnAttenteChange, this, &Delegue::mettreAJourMenu,
            Qt::QueuedConnection);
}

// Hors vérification, les mises à jour suivent l'utilisation et démarrent. Rend la relance d'une installation, s'il
// y en a eu une.
std::optional<InstallationAutomatique::Relance> Delegue::demarrerMisesAJour()
{
    if (!enEssai_)
        suivi_->suivreInteractions();
    std::optional<InstallationAutomatique::Relance> relance =
        enEssai_ ? std::nullopt : misesAJour_->reprendreApresRelance();
    if (!enEssai_)
        misesAJour_->demarrer();
    return relance;
}

void Delegue::journaliserDemarrage()
{
    const Adresse relais = preferences_.adresseRelais();
    qCInfo(Journal::general, "Pimlet %s démarré, relais %s, accessibilité %d, accès complet au disque %d",
           qUtf8Printable(MisesAJour::version()), qUtf8Printable(relais.hote().value_or(u"?"_s)),
           int(systeme_.clavier->estDeConfiance()), int(etatReglages_->accesComplet()));
}

// L'accueil, le rangement du démarrage, les réglages d'avant une relance, puis les liens reçus et les pages.
void Delegue::reprendreApresDemarrage(const std::optional<InstallationAutomatique::Relance> &relance,
                                      const QList<QUrl> &liens)
{
    if (!enEssai_) {
        if (!systeme_.defauts->booleen(Preferences::Cles::accueilVu).value_or(false))
            afficherAccueil();
        // Après une relance de mise à jour, rien ne se range.
        if (!relance)
            rangeur_->rangerAuDemarrageSiBesoin(rouvrirApplis_);
    }

    if (relance && relance->reglages) {
        if (const std::optional<OngletReglages> onglet = ongletDepuisBrut(relance->reglages->onglet))
            afficherReglages(onglet, relance->reglages->auClavier);
    }

    // Les liens reçus avec le lancement passent en dernier, dans leur ordre.
    if (!enEssai_)
        ouvrirLiens(liens);
    // Les pages des navigateurs se lisent en fond dès maintenant : la première ouverture les trouve prêtes.
    pagesWeb_->rafraichirSiBesoin();
}

Delegue::~Delegue()
{
    // La barre se ferme avant que son modèle et ses magasins ne partent.
    controleur_.reset();
    // Un avis fermé mais pas encore détruit part avec nous : sa carte annule sa minuterie tant que le
    // planificateur existe.
    for (const QPointer<FenetreAlerte> &fenetre : std::as_const(partagesFermes_))
        delete fenetre.data();
}

QString Delegue::explicationOuvertureImpossible(const std::optional<Adresse> &adresse,
                                                const std::optional<plateforme::RefusOuverture> &refus)
{
    using Cause = plateforme::RefusOuverture::Cause;
    if (!refus) {
        return Localisation::texte(u"Le bureau n'a pas pu la lancer ; la raison est au journal. Une application pour "
                                   u"terminal s'ouvre dans le terminal du bureau (x-terminal-emulator) : s'il n'y en "
                                   u"a aucun, installez-en un, xterm par exemple.");
    }
    const bool fichier = adresse && adresse->estFichier();
    const QString schema = adresse ? adresse->schema().value_or(QString()).toLower() : QString();
    switch (refus->cause) {
    case Cause::sansOuvreur:
        return Localisation::texte(u"Les adresses et les fichiers s'ouvrent avec xdg-open, du paquet xdg-utils, qui "
                                   u"manque sur ce bureau : installez ce paquet.");
    case Cause::sansProgramme:
        if (fichier)
            return Localisation::texte(u"Aucun programme de ce bureau n'ouvre ce genre de fichier.");
        if (schema == u"http"_s || schema == u"https"_s)
            return Localisation::texte(u"Aucun navigateur web n'est choisi sur ce bureau.");
        return Localisation::texte(u"Aucun programme de ce bureau n'ouvre ce genre d'adresse.");
    case Cause::introuvable:
        return Localisation::texte(u"Ce fichier est introuvable : il a peut-être été déplacé ou supprimé.");
    case Cause::autre:
        break;
    }
    return Localisation::texte(u"Le bureau n'a pas pu l'ouvrir ; la raison est au journal.");
}

void Delegue::direOuvertureImpossible(std::function<QString()> titre, const std::optional<Adresse> &adresse,
                                      const std::optional<plateforme::RefusOuverture> &refus)
{
    qCInfo(Journal::general, "avis : ouverture impossible");
    fermerAvisOuverture();
    QPointer<Delegue> delegue(this);
    CarteAlerte *carte = FenetreAlerte::avis(
        [titre, adresse, refus] {
            return std::pair(Localisation::texte(u"Impossible d'ouvrir « %1 »").arg(Localisation::citation(titre())),
                             explicationOuvertureImpossible(adresse, refus));
        },
        [delegue] {
            if (delegue)
                delegue->fermerAvisOuverture();
        },
        *systeme_.planificateur);
    avisOuverture_ = std::make_unique<FenetreAlerte>(carte, *systeme_.fenetres);
    avisOuverture_->centrerSurLEcranDeLaSouris();
    avisOuverture_->show();
    if (plateforme::GestionnaireFenetres::surUnEcran())
        avisOuverture_->raise();
    avisOuverture_->activateWindow();
}

void Delegue::fermerAvisOuverture()
{
    if (!avisOuverture_)
        return;
    // Détruit au tour suivant : on peut arriver ici depuis le bouton de la carte.
    avisOuverture_->hide();
    partagesFermes_.append(avisOuverture_.get());
    avisOuverture_.release()->deleteLater();
}

} // namespace corvane
