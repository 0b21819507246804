// L'activité de l'utilisateur, pour la politique des mises à jour : ce qui est en cours dans le programme, lu
// par le suivi des interactions, et les réglages ouverts.

#include "Corvane/Application/Delegue.h"
#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Barre/Vues/PanneauBarre.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/TextesRapides/ColleurTexte.h"
#include "Corvane/TextesRapides/TextesRapides.h"

#include <QPointer>

namespace corvane {

void Delegue::suivreInteractions()
{
    // Chaque source tient son objet faiblement : le suivi peut survivre à ce qu'il observe.
    QPointer<Delegue> delegue(this);
    SuiviInteractions::Sources &sources = suivi_->sources;
    sources.panneauBarre = [delegue]() -> QWidget * {
        return delegue && delegue->controleur_ ? &delegue->controleur_->panneau() : nullptr;
    };
    sources.fenetreReglages = [delegue]() -> QWidget * { return delegue ? delegue->fenetreReglages_.get() : nullptr; };
    sources.questionVisible = [delegue] { return delegue && delegue->misesAJour_->questionVisible(); };
    sources.rangementEnCours = [delegue] {
        return delegue && delegue->rangeur_ && (delegue->rangeur_->enCours() || delegue->rangeur_->tachesEnCours() > 0);
    };
    sources.nomEnPreparation = [delegue] { return delegue && delegue->nomEnPreparation_; };
    sources.collageEnCours = [delegue] {
        return delegue && delegue->colleur_ && delegue->colleur_->pressePapiers().enCours().has_value();
    };
    sources.conversationEnCours = [delegue] {
        if (!delegue || !delegue->controleur_ || !delegue->modele_->conversation())
            return false;
        const ModeleBarre::Conversation &conversation = *delegue->modele_->conversation();
        return !conversation.etat.estFinal() || !conversation.vue;
    };
    sources.texteRapideModifie = [delegue] {
        return delegue && delegue->textesRapides_ && delegue->textesRapides_->ficheModifiee();
    };
    sources.ecouteTextesRapides = [delegue] {
        return delegue && delegue->textesRapides_ && delegue->textesRapides_->ecoute();
    };
    suivi_->fenetreChangee = [delegue] {
        if (delegue)
            delegue->misesAJour_->fenetreChangee();
    };
    suivi_->suivreInteractions();
}

InstallationAutomatique::Utilisation Delegue::utilisation()
{
    return suivi_->utilisation();
}

std::optional<InstallationAutomatique::ReglagesOuverts> Delegue::reglagesOuverts() const
{
    if (!etatReglages_)
        return std::nullopt;
    return SuiviInteractions::reglagesOuverts(fenetreReglages_.get(), etatReglages_->onglet());
}

} // namespace corvane
