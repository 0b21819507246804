#pragma once

#include "CorvaneCore/Fenetres/ReglagesFenetres.h"
#include "CorvaneCore/Fenetres/Setups.h"

#include <QList>

#include <optional>

// Quel espace vaut pour les écrans branchés maintenant : au démarrage, pour un rangement demandé,
// pour décrire l'état dans la barre et le menu. Fonctions pures de leurs arguments.
namespace corvane::ChoixSetup {

// L'espace fixé pour ces écrans, sinon (aucun, ou un espace disparu) le choix automatique.
// Ne regarde pas `espaceAuDemarrage`.
std::optional<Setup> auDemarrage(const ReglagesFenetres &reglages, const QList<EcranDecrit> &ecrans);
// L'espace qui tient la disposition convenant le mieux ; le premier rangé à égalité.
std::optional<Setup> automatique(const QList<Setup> &setups, const QList<EcranDecrit> &ecrans);
// `auDemarrage`, quand l'option de démarrage est cochée.
std::optional<Setup> remisAuDemarrage(const ReglagesFenetres &reglages, const QList<EcranDecrit> &ecrans);
// Le dernier ouvert sur ces écrans s'il y a une disposition, sinon celui du démarrage.
std::optional<Setup> enCours(const ReglagesFenetres &reglages, const QList<EcranDecrit> &ecrans);
// Il y a quelque chose à ranger à l'ouverture de session.
bool aRangerAuDemarrage(const ReglagesFenetres &reglages);

} // namespace corvane::ChoixSetup
