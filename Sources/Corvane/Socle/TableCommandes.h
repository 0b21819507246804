#pragma once

#include "CorvaneCore/Classement/Candidats.h"
#include "CorvaneCore/Classement/ClassementSources.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace corvane {

// Les commandes de la barre, en un seul endroit. Chaque propriétaire (les gestes du système, le rangeur, les mises à
// jour, les raccourcis, les textes rapides) y inscrit au démarrage ses identifiants et ce qu'ils font, et y pose ses
// lignes, qu'il fait refaire quand son propre état change. La barre lit la liste gardée : elle n'est recomposée que
// quand une place est refaite, que la langue change ou qu'une ligne qui dépend du texte tapé apparaît ou s'en va.
// Fil principal.
class TableCommandes : public QObject
{
    Q_OBJECT

public:
    using Fin = std::function<void()>;
    using Fournisseur = std::function<QList<ElementCommande>()>;
    using Condition = std::function<bool(QStringView saisie)>;
    // Le rang d'une place, dans l'ordre où elles ont été ajoutées.
    using Place = qsizetype;

    // Les lignes à montrer pour un texte tapé, et leur forme préparée pour le classement.
    struct Liste
    {
        QList<ElementCommande> lignes;
        QList<Classement::CommandePreparee> preparees;
    };

    using QObject::QObject;

    // --- Les actions

    // Cet identifiant exact ; `siExecutee` est appelée juste avant l'action.
    void inscrire(const QString &identifiant, std::function<void()> action);
    // Les identifiants qui commencent par `prefixe` ; l'action reçoit la suite. `siExecutee` est appelée juste avant.
    void inscrirePrefixe(const QString &prefixe, std::function<void(QStringView suite)> action);
    // Une famille qui dit elle-même quand elle est faite : l'action reçoit l'identifiant entier et `siExecutee`, à
    // appeler une fois faite (jamais quand elle est refusée).
    void inscrireFamille(const QString &prefixe,
                         std::function<void(const QString &identifiant, Fin siExecutee)> action);
    // Lance l'identifiant : l'inscription exacte d'abord, puis le plus long préfixe. Un identifiant que personne n'a
    // inscrit ne fait rien, et `siExecutee` est appelée aussitôt.
    void executer(const QString &identifiant, Fin siExecutee) const;

    // --- Les lignes

    // Une place à la suite des autres : ses lignes sont demandées à la première lecture, puis après chaque `refaire`
    // et chaque changement de langue.
    Place ajouter(Fournisseur fournir);
    // Une place montrée seulement pour les textes où `condition` tient : ses lignes sont demandées quand elle se met à
    // tenir, et oubliées dès qu'elle ne tient plus, pour être relues la fois suivante.
    Place ajouterSous(Condition condition, Fournisseur fournir);
    // Ce qu'un propriétaire sans avis de changement relit avant chaque lecture, à ses frais, selon le texte tapé ; il
    // appelle `refaire` quand il y voit un changement.
    void surveiller(std::function<void(QStringView saisie)> relire);
    // L'état du propriétaire de la place a changé : ses lignes seront redemandées à la prochaine lecture.
    void refaire(Place place);

    // La liste pour ce texte : la même, partagée, tant que rien de ce qui la fait n'a changé.
    const Liste &lignes(QStringView saisie);

    // Combien de fois des lignes ont été demandées à un propriétaire, et combien de listes ont été composées.
    int fournitures() const { return fournitures_; }
    int compositions() const { return compositions_; }

Q_SIGNALS:
    // Une place montrée a été refaite : la liste change à la prochaine lecture.
    void lignesChangees();

private:
    struct Lignes
    {
        Fournisseur fournir;
        Condition condition;
        std::optional<Liste> faites;
        // Montrée dans `liste_`.
        bool montree = false;
    };
    struct Action
    {
        QString identifiant;
        bool prefixe = false;
        std::function<void(const QString &identifiant, Fin siExecutee)> faire;
    };

    QList<Action> actions_;
    QList<Lignes> places_;
    QList<std::function<void(QStringView saisie)>> surveillances_;

    Liste liste_;
    // La langue des textes de `liste_`.
    std::optional<LangueInterface> langue_;
    bool aRecomposer_ = true;
    bool enLecture_ = false;
    int fournitures_ = 0;
    int compositions_ = 0;
};

} // namespace corvane
