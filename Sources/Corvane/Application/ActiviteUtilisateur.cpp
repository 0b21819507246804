// L'activité de l'utilisateur, pour la politique des mises à jour : ce qui est en cours dans le programme, lu
// par le suivi des interactions, et les réglages ouverts, donnés au gestionnaire et au suivi à leur construction.

#include "Corvane/Application/Delegue.h"
#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Barre/Vues/PanneauBarre.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/TextesRapides/ColleurTexte.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "Plateforme/Systeme.h"

#include <QPointer>

namespace corvane {

// Each callback checks at call time that the delegate still exists. Once it is gone, usage is
// reported as busy and the settings as nullopt.
PortMisesAJour::Activite Delegue::activiteDesMisesAJour()
{
    // En vérification, le gestionnaire ne suit pas l'utilisateur.
    if (enEssai_)
        return PortMisesAJour::sansUtilisateur();
    QPointer<Delegue> delegue(this);
    return {
        .utilisation = [delegue] { return delegue ? delegue->utilisation() : PortMisesAJour::utilisationOccupee(); },
        .reglagesOuverts = [delegue]() -> std::optional<InstallationAutomatique::ReglagesOuverts> {
            return delegue ? delegue->reglagesOuverts() : std::nullopt;
        },
    };
}

// Builds the tracker from small questions asked of the delegate at call time, so parts created or
// replaced later are seen without registering again.
std::unique_ptr<SuiviInteractions> Delegue::creerSuivi()
{
    // Chaque source tient son objet faiblement : le suivi peut survivre à ce qu'il observe.
    QPointer<Delegue> delegue(this);
    SuiviInteractions::Sources sources{
        .panneauBarre = [delegue]() -> QWidget * {
            return delegue && delegue->controleur_ ? &delegue->controleur_->panneau() : nullptr;
        },
        .fenetreReglages = [delegue]() -> QWidget * { return delegue ? delegue->fenetreReglages_.get() : nullptr; },
        .questionVisible = [delegue] { return delegue && delegue->misesAJour_->questionVisible(); },
        .rangementEnCours =
            [delegue] {
                // Tasks still pending count as arranging, even when enCours() is already false.
                return delegue && delegue->rangeur_ &&
                       (delegue->rangeur_->enCours() || delegue->rangeur_->tachesEnCours() > 0);
            },
        .nomEnPreparation = [delegue] { return delegue && delegue->nomEnPreparation_; },
        .collageEnCours =
            [delegue] {
                return delegue && delegue->colleur_ && delegue->colleur_->pressePapiers().enCours().has_value();
            },
        .conversationEnCours =
            [delegue] {
                if (!delegue || !delegue->controleur_ || !delegue->modele_->conversation())
                    return false;
                const ModeleBarre::Conversation &conversation = *delegue->modele_->conversation();
                // A conversation counts until it is both finished and seen: a final state with vue
                // false still gives true, and only a final state with vue true gives false.
                return !conversation.etat.estFinal() || !conversation.vue;
            },
        .texteRapideModifie =
            [delegue] { return delegue && delegue->textesRapides_ && delegue->textesRapides_->ficheModifiee(); },
        .ecouteTextesRapides =
            [delegue] { return delegue && delegue->textesRapides_ && delegue->textesRapides_->ecoute(); },
    };
    // The clock and the inactivity source are passed by dereference from systeme_, whereas the
    // sources are moved in. The last callback passes window changes on to the update manager, and
    // does nothing once the delegate is gone.
    return std::make_unique<SuiviInteractions>(*systeme_.horloge, *systeme_.inactivite, std::move(sources), [delegue] {
        if (delegue)
            delegue->misesAJour_->fenetreChangee();
    });
}

// Reached through the callback given to the update manager; suivi_ must be set before the first
// call, as it is not tested here.
InstallationAutomatique::Utilisation Delegue::utilisation()
{
    return suivi_->utilisation();
}

std::optional<InstallationAutomatique::ReglagesOuverts> Delegue::reglagesOuverts() const
{
    // Without a settings state there is no tab to read, so the answer is nullopt before the window
    // is even looked at.
    if (!etatReglages_)
        return std::nullopt;
    return SuiviInteractions::reglagesOuverts(fenetreReglages_.get(), etatReglages_->onglet());
}

} // namespace corvane
