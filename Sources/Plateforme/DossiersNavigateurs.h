#pragma once

#include "CorvaneCore/Pages/Navigateurs.h"

#include <QString>

namespace plateforme {

// Où chaque navigateur garde ses données sur ce système (profils, favoris, historique). Les règles
// de lecture restent au-dessus (LecteurNavigateurs). Sans état : appelé de n'importe quel fil.
class DossiersNavigateurs
{
public:
    virtual ~DossiersNavigateurs() = default;

    // Vide quand ce système n'a pas de dossier pour ce navigateur.
    virtual QString dossier(corvane::Navigateur navigateur) const = 0;
};

} // namespace plateforme
