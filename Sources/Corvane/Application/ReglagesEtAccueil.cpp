// Les fenêtres des réglages et d'accueil : créées à la première ouverture, et l'état des réglages suit
// les autorisations tant que l'une d'elles est visible.

#include "Corvane/Application/Delegue.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Systeme.h"

#include <QPointer>

namespace corvane {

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
        auto *contenu = new ContenuReglages();
        contenuReglages_ = contenu;
        fenetreReglages_ = std::make_unique<FenetreSimple>(Localisation::texte(u"Réglages de Pimlet"), contenu);
        connect(fenetreReglages_.get(), &FenetreSimple::fermee, this,
                [this] { fermetureFenetre(fenetreReglages_.get()); });
        connect(fenetreReglages_.get(), &FenetreSimple::clavierPerdu, this,
                [this] { clavierPerdu(fenetreReglages_.get()); });
    }
    contenuReglages_->montrerOnglet(etatReglages_->onglet());
    // Les autorisations se relisent tant que la fenêtre est là ; une touche prise a une nouvelle chance.
    etatReglages_->suivreAutorisations();
    etatReglages_->reessayer(ReessaiRaccourci::Occasion::ouvertureReglages);
    fenetreReglages_->montrer(activer);
}

void Delegue::afficherAccueil()
{
    if (!etatReglages_)
        return;
    if (!fenetreAccueil_) {
        QPointer<Delegue> delegue(this);
        auto *contenu = new ContenuAccueil([delegue] {
            if (delegue)
                delegue->commencerAccueil();
        });
        fenetreAccueil_ = std::make_unique<FenetreSimple>(Localisation::texte(u"Bienvenue"), contenu);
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
