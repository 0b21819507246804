#pragma once

#include "Corvane/MisesAJour/CarteMiseAJour.h"
#include "CorvaneCore/MisesAJour/MiseAJourAutomatique.h"
#include "Plateforme/Planificateur.h"

#include <QWidget>

#include <functional>

namespace corvane {

// La question posée une fois : les mises à jour s'installent-elles toutes seules ?
class VueQuestionMiseAJour : public QWidget
{
    Q_OBJECT

public:
    // Le planificateur doit survivre à la vue.
    VueQuestionMiseAJour(std::function<void(ChoixMiseAJour)> repondre, plateforme::Planificateur &planificateur,
                         QWidget *parent = nullptr);

    static CarteMiseAJour::Modele modele(std::function<void(ChoixMiseAJour)> repondre);

    CarteMiseAJour &carte() const { return *carte_; }

private:
    CarteMiseAJour *carte_;
};

} // namespace corvane
