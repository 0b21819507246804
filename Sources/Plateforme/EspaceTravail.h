#pragma once

#include "CorvaneCore/Fondations/Adresse.h"

#include <QString>

#include <functional>
#include <optional>

namespace plateforme {

// Pourquoi le bureau n'a pas ouvert une adresse ou un fichier.
struct RefusOuverture
{
    enum class Cause
    {
        // Rien sur ce bureau n'ouvre ce genre de fichier ou d'adresse (pour une page web : aucun navigateur).
        sansProgramme,
        // Le fichier n'existe pas.
        introuvable,
        // L'ouvreur du bureau, xdg-open, manque.
        sansOuvreur,
        // Une autre raison, que seul le journal dit.
        autre,
    };
    Cause cause = Cause::autre;
    // Pour le journal, en clair.
    QString raison;
};

// Ce que le bureau fait des cibles : ouvrir une adresse ou un fichier avec ce qui les ouvre, lancer une
// application.
class EspaceTravail
{
public:
    // L'issue d'un lancement : la description de l'échec, rien quand l'application est partie.
    using FinLancement = std::function<void(const std::optional<QString> &erreur)>;
    // Un refus que le bureau ne dit qu'après coup.
    using EchecOuverture = std::function<void(const RefusOuverture &refus)>;

    virtual ~EspaceTravail() = default;

    // Une page au navigateur par défaut, un fichier ou un dossier à l'application qui l'ouvre, une autre
    // adresse à celle de son schéma. Faux quand le bureau ne la prend pas ; quand il ne la refuse qu'ensuite
    // (aucun programme pour ce genre d'adresse, un fichier disparu, et, quand `echec` est donnée, l'ouvreur du
    // bureau absent), `echec` est appelée, au plus une fois, à un tour suivant de la boucle du fil principal, jamais
    // pendant l'appel.
    [[nodiscard]] virtual bool ouvrir(const corvane::Adresse &adresse, EchecOuverture echec) = 0;
    [[nodiscard]] bool ouvrir(const corvane::Adresse &adresse) { return ouvrir(adresse, {}); }
    // Lance l'application à cet emplacement, avec la configuration par défaut. `fin` est appelée une fois,
    // à un tour suivant de la boucle du fil principal, jamais pendant l'appel.
    virtual void lancerAppli(const corvane::Adresse &emplacement, FinLancement fin) = 0;
};

} // namespace plateforme
