#pragma once

#include "Corvane/Reglages/VueAccueil.h"

#include <optional>

// Les actions d'un accueil qu'aucun délégué ne branche : aucun panneau du système, la demande d'accessibilité jamais
// montrée, les boutons sans effet.
inline corvane::VueAccueil::Actions actionsAccueilInertes()
{
    return {.commencer = [] {},
            .ouvrirAccesComplet = std::nullopt,
            .ouvrirAccessibilite = std::nullopt,
            .ouvrirOuvertureSession = std::nullopt,
            .demandeAccessibiliteMontree = [] { return false; },
            .changerRaccourci = [] {}};
}
