// Les fenêtres des réglages et d'accueil : créées à la première ouverture, et l'état des réglages suit
// les autorisations tant que l'une d'elles est visible.

#include "Corvane/Application/Delegue.h"
#include "Corvane/Application/ReglagesSysteme.h"
#include "Corvane/Applis/SourceApplis.h"
#include "Corvane/Fenetres/LecteurFenetres.h"
#include "Corvane/MisesAJour/MisesAJour.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Reglages/VueAccueil.h"
#include "Corvane/Reglages/VueReglages.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Adresse.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Systeme.h"

#include <QPointer>

namespace corvane {

void Delegue::ouvrirAccesNavigateur(plateforme::Systeme &systeme, Navigateur navigateur)
{
    if (ReglagesSysteme(*systeme.panneaux).ouvrir(plateforme::Panneau::fichiers))
        return;
    // Ni panneau ni accueil des réglages : l'accès aux fichiers tient aux droits du dossier du navigateur, qui
    // se règlent dans le gestionnaire de fichiers. Il y est montré.
    const QString dossier = systeme.navigateurs->dossier(navigateur);
    if (dossier.isEmpty()) {
        qCWarning(Journal::general, "accès aux fichiers de %s : aucun dossier à montrer",
                  qUtf8Printable(Navigateurs::brut(navigateur)));
        return;
    }
    systeme.montreur->montrer(Adresse::depuisChemin(dossier, Adresse::Dossier::oui));
}

namespace {

// « Ouvrir les Réglages » de l'autorisation Accessibilité, à l'accueil comme sur les pages des réglages ; pas de
// bouton sur un système qui n'a pas ce panneau.
BranchementFacultatif<void()> boutonAccessibilite(plateforme::Systeme &systeme)
{
    if (!systeme.panneaux->a(plateforme::Panneau::accessibilite))
        return std::nullopt;
    return [&systeme] {
        Accessibilite accessibilite(*systeme.serveurFenetres, *systeme.defauts);
        accessibilite.demander();
        // Pas de demande à montrer : le panneau s'ouvre, ou le refus se dit et le repli s'ouvre.
        if (!accessibilite.approuvee())
            ReglagesSysteme(*systeme.panneaux).ouvrir(plateforme::Panneau::accessibilite);
    };
}

// La demande d'accessibilité déjà montrée une fois, relue à chaque question : à l'accueil comme dans les réglages.
Branchement<bool()> demandeAccessibiliteMontree(plateforme::Systeme &systeme)
{
    return
        [&systeme] { return systeme.defauts->booleen(Preferences::Cles::demandeAccessibiliteMontree).value_or(false); };
}

} // namespace

OngletReglages Delegue::ongletReglages() const
{
    return etatReglages_ ? etatReglages_->onglet() : OngletReglages::general;
}

void Delegue::afficherReglages(std::optional<OngletReglages> onglet, bool activer)
{
    if (!etatReglages_ || !rangeur_ || !raccourcis_ || !textesRapides_)
        return;
    if (onglet)
        etatReglages_->setOnglet(*onglet);
    if (!fenetreReglages_) {
        plateforme::Systeme *systeme = &systeme_;
        const VueReglages::Magasins magasins{
            .etat = *etatReglages_,
            .rangeur = rangeur_.get(),
            .pagesWeb = pagesWeb_.get(),
            .raccourcis = raccourcis_.get(),
            .textesRapides = textesRapides_.get(),
            // Les essais du délégué jouent un autre gestionnaire : la carte montre alors la version seule.
            .misesAJour = qobject_cast<MisesAJour *>(misesAJour_.get()),
            .compte = compte_.get(),
            .alfred = systeme_.alfred.get(),
            .icones = icones_.get(),
            .ouvrirAccesNavigateur = [systeme](Navigateur navigateur) { ouvrirAccesNavigateur(*systeme, navigateur); },
            .general = actionsGeneral(),
            .ouvrirAccessibilite = boutonAccessibilite(systeme_),
            .demandeAccessibiliteMontree = demandeAccessibiliteMontree(systeme_),
        };
        vueReglages_ = new VueReglages(magasins, false, Localisation::partagee());
        fenetreReglages_ = std::make_unique<FenetreSimple>(Localisation::texte(u"Réglages de Pimlet"), vueReglages_);
        connect(&Localisation::partagee(), &Localisation::langueChangee, fenetreReglages_.get(),
                [fenetre = fenetreReglages_.get()] {
                    fenetre->setWindowTitle(Localisation::texte(u"Réglages de Pimlet"));
                });
        connect(fenetreReglages_.get(), &FenetreSimple::fermee, this,
                [this] { fermetureFenetre(fenetreReglages_.get()); });
        connect(fenetreReglages_.get(), &FenetreSimple::clavierPerdu, this,
                [this] { clavierPerdu(fenetreReglages_.get()); });
        // « Choisir… » une application offre celles de la barre, avec leurs noms et leurs icônes.
        ApplisFiche applis{[source = QPointer<SourceApplis>(applis_.get())] {
                               return source ? source->applis() : QList<ElementAppli>();
                           },
                           icones_.get()};
        presentateursFiches_ =
            PresentateursFiches::creer(fenetreReglages_.get(), *raccourcis_, *textesRapides_, *systeme_.planificateur,
                                       *systeme_.fenetres, std::move(applis));
    }
    // Les autorisations se relisent tant que la fenêtre est là ; une touche prise a une nouvelle chance.
    etatReglages_->suivreAutorisations();
    etatReglages_->reessayer(ReessaiRaccourci::Occasion::ouvertureReglages);
    fenetreReglages_->montrer(activer);
}

ActionsGeneral Delegue::actionsGeneral()
{
    plateforme::Systeme *systeme = &systeme_;
    return ActionsGeneral{
        .retenirLangue = [preferences =
                              &preferences_](const ChoixLangue &choix) { preferences->definirChoixLangue(choix); },
        .languesPreferees = ActionsGeneral::languesDuSysteme(),
        .ouvrirOuvertureSession = ReglagesSysteme::bouton(*systeme_.panneaux, plateforme::Panneau::ouvertureSession),
        .ouvrirAccessibilite = boutonAccessibilite(systeme_),
        .ouvrirAccesComplet = ReglagesSysteme::bouton(*systeme_.panneaux, plateforme::Panneau::fichiers),
        // Les deux boutons ouvrent les réglages du clavier du bureau en service (ses raccourcis, ses sources de
        // saisie) ; sans eux, pas de bouton.
        .ouvrirPanneauClavier =
            [systeme](ModeleGeneral::PanneauClavier) {
                if (!systeme->panneaux->ouvrir(plateforme::Panneau::clavier))
                    qCWarning(Journal::general, "réglages du clavier : le bureau n'a pas pu les ouvrir");
            },
        .panneauDisponible =
            [systeme](ModeleGeneral::PanneauClavier) { return systeme->panneaux->a(plateforme::Panneau::clavier); },
        .demandeAccessibiliteMontree = demandeAccessibiliteMontree(systeme_),
        .ouvrirAdresse =
            [systeme](const Adresse &adresse) {
                if (!systeme->espaceTravail->ouvrir(adresse))
                    qCWarning(Journal::general, "page de téléchargement : le bureau n'a pas pu l'ouvrir");
            },
    };
}

void Delegue::afficherAccueil()
{
    if (!etatReglages_)
        return;
    if (!fenetreAccueil_) {
        QPointer<Delegue> delegue(this);
        VueAccueil::Actions actions{
            .commencer =
                [delegue] {
                    if (delegue)
                        delegue->commencerAccueil();
                },
            .ouvrirAccesComplet = ReglagesSysteme::bouton(*systeme_.panneaux, plateforme::Panneau::fichiers),
            .ouvrirAccessibilite = boutonAccessibilite(systeme_),
            .ouvrirOuvertureSession =
                ReglagesSysteme::bouton(*systeme_.panneaux, plateforme::Panneau::ouvertureSession),
            .demandeAccessibiliteMontree = demandeAccessibiliteMontree(systeme_),
            .changerRaccourci =
                [delegue] {
                    if (!delegue)
                        return;
                    delegue->afficherReglages(OngletReglages::general, true);
                    if (delegue->etatReglages_)
                        delegue->etatReglages_->commencerEnregistrement();
                },
        };
        vueAccueil_ = new VueAccueil(*etatReglages_, Localisation::partagee(), agent_, std::move(actions));
        fenetreAccueil_ = std::make_unique<FenetreSimple>(Localisation::texte(u"Bienvenue"), vueAccueil_);
        connect(&Localisation::partagee(), &Localisation::langueChangee, fenetreAccueil_.get(),
                [fenetre = fenetreAccueil_.get()] { fenetre->setWindowTitle(Localisation::texte(u"Bienvenue")); });
        connect(fenetreAccueil_.get(), &FenetreSimple::fermee, this,
                [this] { fermetureFenetre(fenetreAccueil_.get()); });
    }
    etatReglages_->suivreAutorisations();
    fenetreAccueil_->montrer(true);
}

void Delegue::commencerAccueil()
{
    systeme_.defauts->ecrire(Preferences::Cles::accueilVu, true);
    if (fenetreAccueil_)
        fenetreAccueil_->close();
    // La question des mises à jour automatiques attend que l'accueil ait été vu.
    misesAJour_->surveillerSiBesoin();
}

void Delegue::clavierPerdu(FenetreSimple *fenetre)
{
    // Quitter les réglages pendant qu'on enregistre une touche remet la touche en service : jamais sans touche.
    if (fenetre == fenetreReglages_.get() && etatReglages_ && etatReglages_->enregistrement())
        etatReglages_->annulerEnregistrement();
}

void Delegue::fermetureFenetre(FenetreSimple *fenetre)
{
    clavierPerdu(fenetre);
    FenetreSimple *autre = fenetre == fenetreReglages_.get() ? fenetreAccueil_.get() : fenetreReglages_.get();
    if (autre && autre->isVisible())
        return;
    if (etatReglages_)
        etatReglages_->cesserDeSuivre();
}

} // namespace corvane
