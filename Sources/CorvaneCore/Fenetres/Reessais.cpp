/*
 * Judges whether windows took their requested frames and paces repeated attempts until the work is
 * done, interrupted or out of time. After a window is moved, evaluer gives a verdict, noter stores
 * it and marks origins as satisfied when it is final, and issue turns the plan and the stored
 * verdicts into the outcome that drives the loop. noter must therefore come before issue within an
 * attempt. The satisfied origins are what planifier accepts in order to skip settled work.
 */
#include "CorvaneCore/Fenetres/Reessais.h"

#include <algorithm>
#include <cmath>

namespace corvane {

EtatPlacement EtatPlacement::evaluer(const QRectF &demande, const QRectF &obtenu, double tolerance)
{
    const QRectF d = demande.normalized();
    const QRectF o = obtenu.normalized();
    // A comparison with NaN is false, so a non-numeric value fails here and cannot be judged in
    // place.
    const auto proche = [tolerance](double a, double b) { return std::abs(a - b) <= tolerance; };
    const bool position = proche(o.left(), d.left()) && proche(o.top(), d.top());
    const bool taille = proche(o.width(), d.width()) && proche(o.height(), d.height());
    if (position && taille)
        return place();
    // One larger dimension is enough, even if the position is wrong. With a tolerance of 2 and a
    // requested width of 800, 802 passes as equal, 900 ends here, and 700 at the right height is
    // an ecart.
    if (o.width() > d.width() + tolerance || o.height() > d.height() + tolerance)
        return tailleMinimale(o.size());
    return ecart(obtenu);
}

Reessais::Reessais(Duree duree, Duree dureeAbsentes, Duree intervalle)
    : duree_(duree)
    , dureeAbsentes_(std::min(dureeAbsentes, duree))
    , intervalle_(intervalle)
{}

Reessais Reessais::rangement()
{
    using namespace std::chrono_literals;
    return Reessais(60s, 20s, 2s);
}

namespace {

// La boucle garde sa propre copie de la cadence : l'objet d'où elle part peut disparaître avant elle.
QCoro::Task<Reessais::Fin> boucle(Reessais cadence, std::function<Reessais::Duree()> ecoule,
                                  std::function<QCoro::Task<>(Reessais::Duree)> attendre,
                                  std::function<QCoro::Task<IssueTour>(int)> tour)
{
    for (int numero = 1;; ++numero) {
        const IssueTour issue = co_await tour(numero);
        Reessais::Duree limite{};
        switch (issue) {
        case IssueTour::fini:
            co_return Reessais::Fin::termine;
        case IssueTour::interrompu:
            co_return Reessais::Fin::interrompu;
        case IssueTour::enCours:
            limite = cadence.duree();
            break;
        case IssueTour::absentesSeulement:
            limite = cadence.dureeAbsentes();
            break;
        }
        // The limit is chosen anew after each attempt. With 60 s and 20 s, a run at 25 s continues
        // while a placement is pending, but stops as soon as only absent windows remain.
        const Reessais::Duree reste = limite - ecoule();
        if (reste <= Reessais::Duree::zero())
            co_return Reessais::Fin::delaiEcoule;
        // The pause is cut to the time left: at 59 s of 60, it asks for 1 s rather than 2, which
        // leaves room for one last attempt at the limit.
        co_await attendre(std::min(reste, cadence.intervalle()));
    }
}

} // namespace

QCoro::Task<Reessais::Fin> Reessais::executer(std::function<Duree()> ecoule,
                                              std::function<QCoro::Task<>(Duree)> attendre,
                                              std::function<QCoro::Task<IssueTour>(int)> tour) const
{
    return boucle(*this, std::move(ecoule), std::move(attendre), std::move(tour));
}

void SuiviRangement::noter(const Placement &placement, const EtatPlacement &etat, const PlanRangement &plan)
{
    const qint64 fenetre = placement.fenetre.id;
    etats.insert(fenetre, Etat{placement, etat});
    if (!etat.definitif())
        return;
    // The whole table is scanned because it is keyed by origin and several origins may name this
    // window.
    for (auto attribution = plan.attributions.cbegin(); attribution != plan.attributions.cend(); ++attribution) {
        if (attribution.value() == fenetre)
            satisfaites.insert(attribution.key(), fenetre);
    }
}

qsizetype SuiviRangement::nombrePlacees() const
{
    // A window held at its minimum size is final but is not counted here.
    return std::count_if(etats.cbegin(), etats.cend(),
                         [](const Etat &etat) { return std::holds_alternative<EtatPlacement::Place>(etat.etat.cas); });
}

IssueTour SuiviRangement::issue(const PlanRangement &plan) const
{
    for (const Placement &placement : plan.placements) {
        const auto etat = etats.constFind(placement.fenetre.id);
        // A placement with no recorded verdict does not count as pending.
        if (etat != etats.constEnd() && std::holds_alternative<EtatPlacement::Ecart>(etat->etat.cas))
            return IssueTour::enCours;
    }
    const bool passager =
        std::any_of(plan.manques.cbegin(), plan.manques.cend(), [](const Manque &manque) { return manque.passager(); });
    return passager ? IssueTour::absentesSeulement : IssueTour::fini;
}

} // namespace corvane
