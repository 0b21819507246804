#pragma once

#include "CorvaneCore/Clavier/Raccourci.h"

#include <QString>

#include <optional>

namespace corvane {

// L'avis donné quand la touche d'ouverture est partagée avec une autre fonction du système : la
// combinaison enregistrée ainsi, et une autre à proposer à sa place.
struct AideRaccourciPartage
{
    Raccourci raccourci;
    std::optional<Raccourci> repli;

    // Le titre de l'avis, dans la langue de l'interface.
    QString titre() const;
    // Ce qu'il demande de faire : essayer la touche, puis changer de raccourci ou passer au repli.
    QString consigne() const;

    friend bool operator==(const AideRaccourciPartage &, const AideRaccourciPartage &) = default;
};

} // namespace corvane
