// Les commandes de la barre, inscrites une fois au démarrage par chacun de leurs propriétaires, dans l'ordre où la
// barre les montre : les fenêtres, les mises à jour, les nouveautés, puis les gestes du système ; le délégué les
// lance par leur identifiant, par la même table.

#include "Corvane/Application/Delegue.h"
#include "Corvane/Barre/CommandesSysteme.h"
#include "Corvane/Fenetres/CommandesFenetres.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/TextesRapides/TextesRapides.h"

#include <QPointer>

namespace corvane {

// Le rangeur, les magasins et les commandes du système sont déjà là.
void Delegue::inscrireCommandes()
{
    QPointer<Delegue> delegue(this);
    auto montrer = [delegue](OngletReglages onglet) {
        return [delegue, onglet] {
            if (delegue)
                delegue->afficherReglages(onglet, true);
        };
    };
    CommandesFenetres::inscrire(commandes_, *rangeur_, [delegue, rangeur = QPointer<PortRangeur>(rangeur_.get())] {
        if (delegue && rangeur)
            delegue->demanderNomDEspace(*rangeur);
    });
    misesAJour_->inscrireCommandes(commandes_);
    raccourcis_->inscrireCommandes(commandes_, montrer(OngletReglages::raccourcis));
    textesRapides_->inscrireCommandes(commandes_, montrer(OngletReglages::textes));
    commandesSysteme_->inscrire(commandes_);
    modele_->lireCommandes(commandes_);
}

void Delegue::executer(const QString &commande)
{
    executer(commande, [] {});
}

void Delegue::executer(const QString &commande, std::function<void()> siExecutee)
{
    commandes_.executer(commande, std::move(siExecutee));
}

} // namespace corvane
