#include "Plateforme/Annulation.h"

namespace plateforme {

const char *TacheAnnulee::what() const noexcept
{
    return "tâche annulée";
}

Annulation::Annulation()
    : etat_(std::make_shared<Etat>())
{}

void Annulation::annuler()
{
    // Un rappel peut détruire ce jeton-ci : on garde l'état en vie jusqu'au bout.
    const auto etat = etat_;
    if (etat->annulee)
        return;
    etat->annulee = true;
    // Un par un, pour qu'un rappel puisse encore en retirer un autre qui n'est pas parti.
    while (!etat->rappels.empty()) {
        auto noeud = etat->rappels.extract(etat->rappels.begin());
        noeud.mapped()();
    }
}

bool Annulation::estAnnulee() const
{
    return etat_->annulee;
}

Annulation::IdRappel Annulation::surAnnulation(std::function<void()> rappel)
{
    if (etat_->annulee) {
        rappel();
        return 0;
    }
    const IdRappel id = etat_->prochainId++;
    etat_->rappels.emplace(id, std::move(rappel));
    return id;
}

void Annulation::retirerRappel(IdRappel id)
{
    etat_->rappels.erase(id);
}

} // namespace plateforme
