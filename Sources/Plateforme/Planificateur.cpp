#include "Plateforme/Planificateur.h"

namespace plateforme {

AttenteEnCours::AttenteEnCours(Planificateur &planificateur, Duree delai, Annulation annulation)
    : planificateur_(planificateur)
    , delai_(delai)
    , annulation_(std::move(annulation))
{}

AttenteEnCours::~AttenteEnCours()
{
    planificateur_.annuler(minuterie_);
    annulation_.retirerRappel(rappel_);
}

void AttenteEnCours::await_suspend(std::coroutine_handle<> suite)
{
    suite_ = suite;
    minuterie_ = planificateur_.apres(delai_, [this] { reprendre(); });
    rappel_ = annulation_.surAnnulation([this] { surAnnulation(); });
}

void AttenteEnCours::await_resume() const
{
    if (annulee_ || annulation_.estAnnulee())
        throw TacheAnnulee();
}

void AttenteEnCours::reprendre()
{
    // La coroutine peut finir et détruire cette attente pendant resume() : tout est rangé avant.
    minuterie_ = 0;
    annulation_.retirerRappel(rappel_);
    rappel_ = 0;
    suite_.resume();
}

void AttenteEnCours::surAnnulation()
{
    annulee_ = true;
    rappel_ = 0;
    planificateur_.annuler(minuterie_);
    // Réveil au tour suivant, jamais au milieu de celui qui annule : en temps virtuel, au prochain `avancer`.
    minuterie_ = planificateur_.apres(Duree::zero(), [this] { reprendre(); });
}

Attente Planificateur::attendre(Duree delai, Annulation annulation)
{
    return Attente{this, delai, std::move(annulation)};
}

} // namespace plateforme
