#pragma once

#include "Plateforme/Automatisation.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Planificateur.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>

#include <functional>
#include <map>

namespace plateforme {

// Des scripts aux réponses écrites d'avance par les essais, reconnus à leur texte. Un gestionnaire
// peut répondre après un délai compté sur le planificateur donné (le temps virtuel des essais) :
// l'exécution attend alors, sur le fil du script, que ce temps soit passé. Les scripts s'exécutent
// hors du fil principal ; la programmation et les relevés sont protégés en conséquence.
class AutomatisationSimulee final : public Automatisation
{
public:
    // Numéros que rendent les scripts simulés d'eux-mêmes.
    static constexpr int erreurNonCompris = -1708; // le script n'a pas ce gestionnaire
    static constexpr int autorisationAccordee = 0;

    // Ce que rend un gestionnaire : une valeur ou une erreur, après un délai.
    struct Reponse
    {
        std::variant<DescripteurAE, InfosErreur> issue;
        Duree delai{};

        static Reponse valeur(DescripteurAE valeur, Duree delai = {});
        static Reponse erreur(int numero, Duree delai = {});
    };
    using Gestionnaire = std::function<Reponse(const Evenement &)>;

    // Un appel de gestionnaire reçu, dans l'ordre d'arrivée.
    struct Appel
    {
        QString source;
        // Le nom porté par l'événement ; vide quand il n'en porte pas.
        QString gestionnaire;
        Evenement evenement;
    };

    // Une demande d'autorisation reçue.
    struct Demande
    {
        QString identifiant;
        bool surFilPrincipal = false;

        bool operator==(const Demande &) const = default;
    };

    // À créer sur le fil principal, qui fait tourner le planificateur.
    explicit AutomatisationSimulee(Planificateur &planificateur);
    ~AutomatisationSimulee() override;

    // Le gestionnaire de ce nom, tel que l'événement le porte, du script de ce texte ; il reçoit
    // l'événement, sur le fil du script. Sans gestionnaire, un appel échoue par `erreurNonCompris`.
    void programmer(const QString &source, const QString &gestionnaire, Gestionnaire reponse);
    void programmer(const QString &source, const QString &gestionnaire, Reponse reponse);
    // Chaque compilation de ce script échoue ainsi.
    void refuserCompilation(const QString &source, InfosErreur infos);
    // Le système ne sait pas créer de script de ce texte.
    void refuserCreation(const QString &source);
    // Le statut que rend la demande d'autorisation pour cette application (par défaut, accordée).
    void fixerAutorisation(const QString &identifiant, int statut);

    // Les applications en cours d'exécution, réglées sur le fil principal.
    QStringList ouvertes;

    QList<Appel> appels() const;
    // Les compilations tentées pour ce texte, réussies ou non.
    int compilations(const QString &source) const;
    QList<Demande> demandes() const;
    // Les exécutions dont le délai est programmé et pas encore échu. Sur le fil principal.
    int delaisEnCours() const { return static_cast<int>(reveils_.size()); }

    std::unique_ptr<Script> creerScript(const QString &source) override;
    bool pilotable() const override { return true; }
    QStringList applicationsOuvertes() override { return ouvertes; }
    [[nodiscard]] int autorisationAutomatiser(const QString &identifiant) override;

private:
    class ScriptSimule;

    [[nodiscard]] std::optional<InfosErreur> compiler(const QString &source);
    [[nodiscard]] std::variant<DescripteurAE, InfosErreur> executer(const QString &source, const Evenement &evenement);
    void attendre(Duree delai);

    Planificateur &planificateur_;
    // Reçoit sur le fil principal les délais à programmer.
    QObject contexte_;
    // Les délais programmés, par minuterie, avec ce qui libère leur exécution.
    std::map<Planificateur::IdMinuterie, std::function<void()>> reveils_;

    mutable QMutex verrou_;
    QHash<QString, QHash<QString, Gestionnaire>> gestionnaires_;
    QHash<QString, InfosErreur> compilationsRefusees_;
    QSet<QString> creationsRefusees_;
    QHash<QString, int> statuts_;
    QList<Appel> appels_;
    QHash<QString, int> compilations_;
    QList<Demande> demandes_;
};

} // namespace plateforme
