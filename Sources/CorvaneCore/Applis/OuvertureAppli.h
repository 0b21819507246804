#pragma once

#include <QString>

#include <optional>

namespace corvane {

// Ce que fait le choix d'une application dans la barre.
enum class OuvertureAppli
{
    // C'est le programme lui-même : on ouvre ses réglages au lieu d'en lancer un second.
    reglagesDePimlet,
    appli,
};

namespace OuverturesAppli {

// Les identifiants se comparent sans la casse ; un identifiant absent donne `appli`.
OuvertureAppli pour(const std::optional<QString> &identifiant, const std::optional<QString> &identifiantPimlet);

} // namespace OuverturesAppli
} // namespace corvane
