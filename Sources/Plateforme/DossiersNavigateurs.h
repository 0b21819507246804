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
    // Le nom, pour l'utilisateur, du navigateur dont `dossier` donne les données à cet instant.
    virtual QString nom(corvane::Navigateur navigateur) const = 0;
    // Faux pour un navigateur qui n'existe pas sur ce système : on n'en montre rien.
    virtual bool surCeSysteme(corvane::Navigateur navigateur) const = 0;
};

} // namespace plateforme
