#pragma once

#include "CorvaneCore/Fenetres/Rangement.h"

#include <QHash>
#include <QRectF>
#include <QSizeF>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <variant>

namespace corvane {

// Le jugement d'un placement : le cadre demandé comparé au cadre que la fenêtre a vraiment.
struct EtatPlacement
{
    // Plus grande que demandé : l'application garde une taille minimale. Définitif.
    struct TailleMinimale
    {
        QSizeF obtenue;
        friend bool operator==(const TailleMinimale &, const TailleMinimale &) = default;
    };
    // Ailleurs, ou moins grande, sans être plus grande. Une autre tentative peut corriger.
    struct Ecart
    {
        QRectF obtenu;
        friend bool operator==(const Ecart &, const Ecart &) = default;
    };
    // À sa place, à la tolérance près. Définitif.
    struct Place
    {
        friend bool operator==(const Place &, const Place &) = default;
    };

    std::variant<TailleMinimale, Ecart, Place> cas;

    static EtatPlacement tailleMinimale(QSizeF obtenue) { return {TailleMinimale{obtenue}}; }
    static EtatPlacement ecart(QRectF obtenu) { return {Ecart{obtenu}}; }
    static EtatPlacement place() { return {Place{}}; }

    // En points ; un écart égal à la tolérance est toléré.
    static constexpr double toleranceParDefaut = 2;
    // Un cadre qui porte une valeur non numérique n'est jamais `place`.
    static EtatPlacement evaluer(const QRectF &demande, const QRectF &obtenu, double tolerance = toleranceParDefaut);

    bool definitif() const { return !std::holds_alternative<Ecart>(cas); }

    friend bool operator==(const EtatPlacement &, const EtatPlacement &) = default;
};

// L'issue d'une tentative.
enum class IssueTour
{
    fini,
    // Un placement n'a pas encore pris.
    enCours,
    // Il ne reste que des fenêtres absentes ou des cases vides.
    absentesSeulement,
    // L'utilisateur a repris la main.
    interrompu,
};

// La cadence des tentatives d'un rangement : les deux délais comptent depuis le début du rangement.
class Reessais
{
public:
    using Duree = std::chrono::nanoseconds;

    enum class Fin
    {
        termine,
        interrompu,
        delaiEcoule,
    };

    // `dureeAbsentes` n'excède jamais `duree` : la plus petite des deux est gardée.
    Reessais(Duree duree, Duree dureeAbsentes, Duree intervalle);
    // 60 s, 20 s quand il ne manque que des fenêtres absentes, 2 s entre deux tentatives.
    static Reessais rangement();

    // Tant qu'un placement n'a pas pris.
    Duree duree() const { return duree_; }
    // Quand il ne reste que des fenêtres absentes ou des cases vides.
    Duree dureeAbsentes() const { return dureeAbsentes_; }
    // La pause entre deux tentatives.
    Duree intervalle() const { return intervalle_; }

    // Lance la tentative 1 tout de suite, puis les suivantes après une pause (jamais au-delà du
    // délai), jusqu'à une tentative finie ou interrompue, ou au délai écoulé. Tout tourne sur le fil
    // de l'appelant. `ecoule` : le temps depuis le début du rangement. Ne relance que l'exception
    // de `attendre` (une annulation, par exemple).
    QCoro::Task<Fin> executer(std::function<Duree()> ecoule, std::function<QCoro::Task<>(Duree)> attendre,
                              std::function<QCoro::Task<IssueTour>(int numero)> tour) const;

    friend bool operator==(const Reessais &, const Reessais &) = default;

private:
    Duree duree_;
    Duree dureeAbsentes_;
    Duree intervalle_;
};

// Ce qu'un rangement retient d'une tentative à l'autre.
struct SuiviRangement
{
    // Le dernier placement fait pour une fenêtre et son jugement.
    struct Etat
    {
        Placement placement;
        EtatPlacement etat;
        friend bool operator==(const Etat &, const Etat &) = default;
    };

    // Les origines servies pour de bon → la fenêtre qui les a servies ; jamais retirées.
    QHash<Placement::Origine, qint64> satisfaites;
    // `id` de fenêtre → son dernier état.
    QHash<qint64, Etat> etats;

    // Retient le jugement ; s'il est définitif, toutes les origines que le plan attribue à cette
    // fenêtre sont satisfaites.
    void noter(const Placement &placement, const EtatPlacement &etat, const PlanRangement &plan);
    // Les fenêtres à leur place, chacune une fois.
    qsizetype nombrePlacees() const;
    // `enCours` tant qu'un placement du plan est en écart ; sinon `absentesSeulement` s'il reste
    // un manque passager ; sinon `fini`.
    IssueTour issue(const PlanRangement &plan) const;

    friend bool operator==(const SuiviRangement &, const SuiviRangement &) = default;
};

} // namespace corvane
