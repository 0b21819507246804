#pragma once

#include "CorvaneCore/Fenetres/Dispositions.h"
#include "CorvaneCore/Fenetres/ReglesGrille.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

namespace corvane {

// Le déplacement d'une fenêtre.
struct Placement
{
    // Ce qui a demandé le placement : une fenêtre enregistrée d'une disposition (l'indice dans ses
    // `fenetres`), ou une case d'une règle (l'indice de sa cible dans ses `cases`).
    struct Origine
    {
        enum class Genre
        {
            disposition,
            regle,
        };
        Genre genre = Genre::disposition;
        QUuid id;
        qsizetype indice = 0;

        static Origine disposition(const QUuid &id, qsizetype indice) { return {Genre::disposition, id, indice}; }
        static Origine regle(const QUuid &id, qsizetype indice) { return {Genre::regle, id, indice}; }

        friend bool operator==(const Origine &, const Origine &) = default;
    };

    // La fenêtre telle que lue, avec son cadre d'alors.
    FenetrePresente fenetre;
    // Le cadre à lui donner.
    QRectF cadre;
    Origine origine;

    friend bool operator==(const Placement &, const Placement &) = default;
};

size_t qHash(const Placement::Origine &origine, size_t graine = 0);

// Ce qui ne peut pas être placé, et pourquoi.
struct Manque
{
    // L'écran de la fenêtre enregistrée n'a pas d'équivalent parmi les écrans présents.
    struct EcranDebranche
    {
        QString nomEcran;
        FenetreEnregistree fenetre;
        friend bool operator==(const EcranDebranche &, const EcranDebranche &) = default;
    };
    // L'écran est là, mais aucune fenêtre présente ne répond à la fenêtre enregistrée.
    struct FenetreAbsente
    {
        FenetreEnregistree fenetre;
        friend bool operator==(const FenetreAbsente &, const FenetreAbsente &) = default;
    };
    // L'écran d'une règle active est vide ou ne désigne aucun écran présent ; `ecran` tel qu'enregistré.
    struct EcranDeRegleAbsent
    {
        QString regle;
        QString ecran;
        friend bool operator==(const EcranDeRegleAbsent &, const EcranDeRegleAbsent &) = default;
    };
    // Aucune fenêtre présente pour la cible d'une case.
    struct CaseVide
    {
        QString regle;
        CibleFenetre cible;
        friend bool operator==(const CaseVide &, const CaseVide &) = default;
    };
    // La cible est au-delà de la dernière case de la grille.
    struct CaseHorsGrille
    {
        QString regle;
        CibleFenetre cible;
        friend bool operator==(const CaseHorsGrille &, const CaseHorsGrille &) = default;
    };
    // La fenêtre d'une case a déjà été placée par une règle plus haut dans la liste.
    struct DeuxRegles
    {
        QString premiere;
        QString seconde;
        FenetrePresente fenetre;
        friend bool operator==(const DeuxRegles &, const DeuxRegles &) = default;
    };

    std::variant<EcranDebranche, FenetreAbsente, EcranDeRegleAbsent, CaseVide, CaseHorsGrille, DeuxRegles> cas;

    static Manque ecranDebranche(QString nomEcran, FenetreEnregistree fenetre);
    static Manque fenetreAbsente(FenetreEnregistree fenetre);
    static Manque ecranDeRegleAbsent(QString regle, QString ecran);
    static Manque caseVide(QString regle, CibleFenetre cible);
    static Manque caseHorsGrille(QString regle, CibleFenetre cible);
    static Manque deuxRegles(QString premiere, QString seconde, FenetrePresente fenetre);

    // Une tentative suivante peut le résoudre : une fenêtre peut encore s'ouvrir.
    bool passager() const;

    friend bool operator==(const Manque &, const Manque &) = default;
};

// Le plan d'une tentative.
struct PlanRangement
{
    // Une au plus par fenêtre, par `fenetre.id` croissant.
    QList<Placement> placements;
    // Dans l'ordre où ils sont apparus.
    QList<Manque> manques;
    // Chaque origine qui a reçu une fenêtre → l'`id` de cette fenêtre ; plusieurs origines peuvent
    // nommer la même.
    QHash<Placement::Origine, qint64> attributions;

    friend bool operator==(const PlanRangement &, const PlanRangement &) = default;
};

// Qui va où, pour une tentative : d'abord la disposition, application par application, puis les
// règles actives dans l'ordre de la liste ; la case d'une règle l'emporte sur la disposition.
// Ne lit rien et ne déplace rien.
namespace Rangement {

// `presentes` dans l'ordre du rangeur, qui départage ; `satisfaites` : les origines déjà
// satisfaites par les tentatives précédentes, avec leur fenêtre, ni replacées ni signalées.
PlanRangement planifier(const std::optional<Disposition> &disposition, const QList<RegleGrille> &regles,
                        const QList<EcranDecrit> &ecrans, const QList<FenetrePresente> &presentes,
                        const QHash<Placement::Origine, qint64> &satisfaites);

} // namespace Rangement

} // namespace corvane
