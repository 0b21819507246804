#pragma once

#include "CorvaneCore/Clavier/Raccourci.h"

#include <functional>
#include <optional>

namespace corvane {

// L'aide montrée quand la touche choisie est tenue par une autre application.
struct AideRaccourciPris
{
    enum class Cause
    {
        // Commande-Espace, le raccourci de recherche du système.
        siriOuSpotlight,
        autre,
    };

    Raccourci pris;
    Cause cause = Cause::autre;
    // Une autre combinaison à proposer, libre en ce moment.
    std::optional<Raccourci> repli;
    // Aucune touche n'ouvre la barre pour l'instant ; le programme réessaie.
    bool enAttente = false;

    // `actif` : la combinaison enregistrée en ce moment, s'il y en a une. `repliLibre` n'est demandé que
    // pour un repli qui n'est ni la touche prise ni celle en service.
    static AideRaccourciPris pour(const Raccourci &pris, const std::optional<Raccourci> &actif, const Raccourci &repli,
                                  const std::function<bool(const Raccourci &)> &repliLibre);

    friend bool operator==(const AideRaccourciPris &, const AideRaccourciPris &) = default;
};

} // namespace corvane
