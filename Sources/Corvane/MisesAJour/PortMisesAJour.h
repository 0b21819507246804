#pragma once

#include "Corvane/Socle/ElementMenu.h"
#include "Corvane/Socle/TableCommandes.h"
#include "CorvaneCore/Classement/Candidats.h"
#include "CorvaneCore/Fondations/Branchement.h"
#include "CorvaneCore/MisesAJour/MiseAJourAutomatique.h"

#include <QObject>
#include <QString>

#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace corvane {

// Ce que le délégué demande au gestionnaire des mises à jour ; les essais du délégué le jouent. Fil principal.
class PortMisesAJour : public QObject
{
    Q_OBJECT

public:
    // Ce que le délégué donne au gestionnaire, tout à la construction : ce que fait l'utilisateur, l'onglet des
    // réglages à rouvrir après une relance.
    struct Activite
    {
        Branchement<InstallationAutomatique::Utilisation()> utilisation;
        Branchement<std::optional<InstallationAutomatique::ReglagesOuverts>()> reglagesOuverts;
    };

    explicit PortMisesAJour(Activite activite, QObject *parent = nullptr)
        : QObject(parent)
        , activite_(std::move(activite))
    {}

    static inline const QString identifiantRechercher = QStringLiteral("majs.rechercher");

    // La ligne de commande de la barre : rechercher, ou installer la version prête.
    virtual ElementCommande element() const = 0;
    // Inscrit la ligne et la recherche dans la table ; la ligne se refait quand la version prête change.
    void inscrireCommandes(TableCommandes &table);
    // L'entrée du menu d'état ; `action` la fait.
    virtual ElementMenu elementMenu(std::function<void()> action) const = 0;
    virtual std::optional<QString> versionEnAttente() const = 0;
    // L'utilisateur demande une recherche.
    virtual void rechercher() = 0;
    virtual void demarrer() = 0;
    // Lit et efface l'enregistrement laissé avant une relance ; rien quand il ne vaut plus.
    virtual std::optional<InstallationAutomatique::Relance> reprendreApresRelance() = 0;
    virtual void surveillerSiBesoin() = 0;
    // Une fenêtre comptée a changé : l'attente avant une installation automatique repart.
    virtual void fenetreChangee() = 0;
    virtual bool questionVisible() const = 0;

    InstallationAutomatique::Utilisation utilisation() const { return activite_.utilisation(); }
    std::optional<InstallationAutomatique::ReglagesOuverts> reglagesOuverts() const
    {
        return activite_.reglagesOuverts();
    }

    // Personne ne se sert du programme et aucun réglage n'est à rouvrir : ce que sait un gestionnaire qui ne suit
    // pas l'utilisateur (le mode de vérification, une page montrée seule).
    static Activite sansUtilisateur()
    {
        return {
            .utilisation =
                [] {
                    InstallationAutomatique::Utilisation rien;
                    rien.depuisInteraction = std::numeric_limits<double>::infinity();
                    rien.depuisFrappe = std::numeric_limits<double>::infinity();
                    return rien;
                },
            .reglagesOuverts = []() -> std::optional<InstallationAutomatique::ReglagesOuverts> { return std::nullopt; },
        };
    }

    // Ce qu'on répond quand le délégué est parti : occupé, pour qu'aucune relance ne le surprenne.
    static InstallationAutomatique::Utilisation utilisationOccupee()
    {
        InstallationAutomatique::Utilisation utilisation;
        utilisation.barreOuverte = true;
        utilisation.depuisInteraction = std::numeric_limits<double>::infinity();
        utilisation.depuisFrappe = std::numeric_limits<double>::infinity();
        return utilisation;
    }

Q_SIGNALS:
    void versionEnAttenteChange();

private:
    const Activite activite_;
};

} // namespace corvane
