// Les avis passagers : « à jour » après une relance réussie ou une vérification sans nouveauté, « recherche en
// cours » quand la vérification attend la fin d'une session de fond ; un seul à la fois, fermé seul après quelques
// secondes.

#include "Corvane/MisesAJour/MisesAJour.h"

#include "Corvane/MisesAJour/PanneauMiseAJour.h"
#include "Corvane/MisesAJour/VueAvisMiseAJour.h"

namespace corvane {

void MisesAJour::montrerAvisAJour(const QString &version)
{
    if (visible(avis_))
        return;
    montrerAvis(new VueAvisMiseAJour(VueAvisMiseAJour::Avis::aJour(version)));
}

void MisesAJour::montrerAvisRecherche()
{
    if (visible(avis_))
        return;
    montrerAvis(new VueAvisMiseAJour(VueAvisMiseAJour::Avis::rechercheEnCours()));
}

void MisesAJour::montrerAvis(QWidget *carte)
{
    fermerPanneau(avis_);
    avis_ = new PanneauMiseAJour(carte, false, nullptr, planificateur_, fenetres_);
    QPointer<MisesAJour> moi(this);
    QPointer<PanneauMiseAJour> panneau(avis_);
    avis_->montrer(std::nullopt, 6.0, [moi, panneau] {
        if (moi && moi->avis_ == panneau)
            fermerPanneau(moi->avis_);
    });
}

PanneauMiseAJour *MisesAJour::panneauAvis() const
{
    return avis_;
}

} // namespace corvane
