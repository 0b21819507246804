#pragma once

#include "Corvane/Socle/ElementMenu.h"
#include "CorvaneCore/Fenetres/ReglagesFenetres.h"
#include "CorvaneCore/Fondations/Branchement.h"

#include <QList>
#include <QUuid>

#include <functional>
#include <optional>

namespace corvane::BlocMesFenetres {

// Ce que font les entrées du bloc, toutes données ; le bloc lui-même ne garde rien.
struct Reponses
{
    Branchement<void()> enregistrer;
    Branchement<void(const QUuid &)> remettre;
    Branchement<void()> ranger;
    // L'espace remis à l'ouverture de session sur les écrans branchés, ou aucun.
    Branchement<void(const std::optional<QUuid> &)> remettreAuDemarrage;
    // Appliquer ou non les règles à l'ouverture de session.
    Branchement<void(bool)> reglesAuDemarrage;
};

// Le bloc des fenêtres en tête du menu d'état, pour ces réglages et ces écrans : enregistrer, remettre un espace,
// ranger, et ce qui se fait à l'ouverture de session (`ouvertureSession` : le programme y est inscrit).
void ajouter(QList<ElementMenu> &menu, const ReglagesFenetres &reglages, const QList<EcranDecrit> &ecrans,
             bool ouvertureSession, const Reponses &reponses);

} // namespace corvane::BlocMesFenetres
