#pragma once

#include "CorvaneCore/Fondations/Adresse.h"

#include <QString>

#include <functional>
#include <optional>

namespace plateforme {

// Ce que le bureau fait des cibles : ouvrir une adresse ou un fichier avec ce qui les ouvre, lancer une
// application.
class EspaceTravail
{
public:
    // L'issue d'un lancement : la description de l'échec, rien quand l'application est partie.
    using FinLancement = std::function<void(const std::optional<QString> &erreur)>;

    virtual ~EspaceTravail() = default;

    // Une page au navigateur par défaut, un fichier ou un dossier à l'application qui l'ouvre, une autre
    // adresse à celle de son schéma. Faux quand le bureau ne la prend pas.
    [[nodiscard]] virtual bool ouvrir(const corvane::Adresse &adresse) = 0;
    // Lance l'application à cet emplacement, avec la configuration par défaut. `fin` est appelée une fois,
    // à un tour suivant de la boucle du fil principal, jamais pendant l'appel.
    virtual void lancerAppli(const corvane::Adresse &emplacement, FinLancement fin) = 0;
};

} // namespace plateforme
