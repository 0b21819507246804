/*
 * Shows a single card asking whether updates may install by themselves, and hands the answer to
 * the callback received at construction. The widget only hosts the card: the wording and the two
 * buttons come from a static model function, which the card receives wrapped in a closure.
 */
#include "Corvane/MisesAJour/VueQuestionMiseAJour.h"

#include "CorvaneCore/Fondations/Localisation.h"

#include <QVBoxLayout>

namespace corvane {

VueQuestionMiseAJour::VueQuestionMiseAJour(std::function<void(ChoixMiseAJour)> repondre,
                                           plateforme::Planificateur &planificateur, QWidget *parent)
    : QWidget(parent)
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    // The closure holds its own copy of the callback and does not capture this. Each call copies
    // the callback again into the model, so the model can be rebuilt without using anything up.
    carte_ = new CarteMiseAJour([repondre = std::move(repondre)] { return modele(repondre); }, planificateur, this);
    disposition->addWidget(carte_);
}

CarteMiseAJour::Modele VueQuestionMiseAJour::modele(std::function<void(ChoixMiseAJour)> repondre)
{
    CarteMiseAJour::Modele modele;
    modele.titre = Localisation::texte(u"Mettre Pimlet à jour automatiquement ?");
    modele.texte = Localisation::texte(u"Les nouvelles versions s'installent toutes seules quand vous ne vous servez "
                                       u"pas de Pimlet. Il se relance en quelques secondes, tel que vous l'avez "
                                       u"laissé.");
    modele.secondaire = CarteMiseAJour::Bouton{Localisation::texte(u"Non, me demander"),
                                               [repondre] { repondre(ChoixMiseAJour::demander); }};
    modele.principal = CarteMiseAJour::Bouton{Localisation::texte(u"Oui, automatiquement"),
                                              [repondre] { repondre(ChoixMiseAJour::automatique); }};
    modele.note = Localisation::texte(u"Vous pourrez changer d'avis dans les Réglages.");
    return modele;
}

} // namespace corvane
