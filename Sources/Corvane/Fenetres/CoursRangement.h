#pragma once

#include "Corvane/Fenetres/LecteurFenetres.h"
#include "CorvaneCore/Fenetres/Reessais.h"

#include <QHash>
#include <QList>
#include <QRectF>

#include <memory>
#include <optional>
#include <utility>

namespace corvane {

// Ce qu'un rangement garde d'une tentative à l'autre, et le calcul d'une tentative entre la lecture des fenêtres
// et leur déplacement. Rien n'y lit ni ne déplace de fenêtre : le rangeur appelle le lecteur entre `preparer` et
// `juger`.
struct CoursRangement
{
    // Les déplacements d'une tentative : la fenêtre (son numéro) et sa demande, dans l'ordre du plan.
    struct Deplacements
    {
        QList<qint64> ids;
        QList<std::pair<FenetreAX, QRectF>> demandes;
    };

    // Les fenêtres rencontrées depuis le début du rangement ; le rang d'une fenêtre est son numéro pour tout le
    // rangement, d'une tentative à l'autre.
    QList<std::shared_ptr<const plateforme::ElementFenetre>> elements;
    SuiviRangement suivi;
    // Celui de la dernière tentative.
    PlanRangement plan;

    // Numérote les fenêtres lues, fait le plan de la tentative, et rend ce qui n'est pas déjà à sa place à
    // 2 points près.
    Deplacements preparer(const QList<FenetreAX> &lues, const std::optional<Disposition> &disposition,
                          const QList<RegleGrille> &regles, const QList<EcranDecrit> &ecrans);
    // Juge chaque placement du plan sur le cadre relu de sa fenêtre, sinon sur celui lu avant le déplacement ;
    // rend l'issue de la tentative.
    IssueTour juger(const QList<qint64> &ids, const QList<std::optional<QRectF>> &relus);

    // Le numéro d'une fenêtre, ajoutée à la liste la première fois qu'on la voit.
    qint64 numero(const std::shared_ptr<const plateforme::ElementFenetre> &element);
};

} // namespace corvane
