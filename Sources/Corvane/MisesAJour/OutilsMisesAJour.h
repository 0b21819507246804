#pragma once

// Ce que partagent les fichiers du gestionnaire des mises à jour : une version ou une compilation absente écrite
// « ? », et les durées en secondes données au planificateur.

#include "Plateforme/Horloge.h"

#include <QString>

#include <chrono>
#include <optional>

namespace corvane::OutilsMisesAJour {

inline QString ouInconnue(const QString &valeur)
{
    return valeur.isEmpty() ? QStringLiteral("?") : valeur;
}

inline QString ouInconnue(const std::optional<QString> &valeur)
{
    return valeur ? ouInconnue(*valeur) : QStringLiteral("?");
}

inline plateforme::Duree secondes(double n)
{
    return std::chrono::duration_cast<plateforme::Duree>(std::chrono::duration<double>(n));
}

} // namespace corvane::OutilsMisesAJour
