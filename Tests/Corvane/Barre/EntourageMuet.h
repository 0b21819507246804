#pragma once

#include "Corvane/Barre/ModeleBarre.h"

namespace essais {

// Un entourage de la barre dont chaque fil ne fait rien et rend une valeur neutre : l'essai ou la mesure
// remplace ensuite les seuls fils dont il se sert.
inline corvane::ModeleBarre::Entourage entourageMuet()
{
    return {
        .executerCommande = [](const QString &, std::function<void()>) {},
        .raccourcisPerso = [] { return QList<corvane::RaccourciPerso>(); },
        .apprentissage = []() -> const corvane::Apprentissage * { return nullptr; },
        .retenirChoix = [](const QString &, const QString &) {},
        .creerRaccourci = [](const std::optional<corvane::Resultat> &) {},
        .textesRapides = [] { return QList<corvane::TexteRapide>(); },
        .collerTexteRapide = [](const corvane::TexteRapide &) {},
        .quandOuverte = [] {},
        .ouvertureImpossible = [](const corvane::Resultat &, const std::optional<corvane::Adresse> &,
                                  const plateforme::RefusOuverture &) {},
        .lancementImpossible = [](const QString &) {},
    };
}

} // namespace essais
