/*
 * Computes one arranging attempt around the actual window moves. preparer numbers the windows,
 * plans their places and returns the moves still needed; the caller performs them, then gives
 * juger the same ids with the frames read back. The order matters, since juger works on the plan
 * left by preparer, and the follow-up state it updates feeds the next plan.
 */
#include "Corvane/Fenetres/CoursRangement.h"

namespace corvane {

// Searches in order and appends when nothing matches, so entries must not be removed or reordered
// during an arrangement. Null handles compare equal and share one number.
qint64 CoursRangement::numero(const std::shared_ptr<const plateforme::ElementFenetre> &element)
{
    // Chaque lecture rend une nouvelle poignée : la fenêtre se reconnaît par le serveur, pas par l'adresse.
    for (qsizetype rang = 0; rang < elements.size(); ++rang) {
        const auto &connu = elements[rang];
        if (connu == element || (connu && element && connu->meme(*element)))
            return rang;
    }
    elements.append(element);
    return elements.size() - 1;
}

CoursRangement::Deplacements CoursRangement::preparer(const QList<FenetreAX> &lues,
                                                      const std::optional<Disposition> &disposition,
                                                      const QList<RegleGrille> &regles,
                                                      const QList<EcranDecrit> &ecrans)
{
    QList<FenetrePresente> presentes;
    presentes.reserve(lues.size());
    QHash<qint64, qsizetype> parId;
    parId.reserve(lues.size());
    for (qsizetype i = 0; i < lues.size(); ++i) {
        const FenetreAX &lue = lues[i];
        const qint64 id = numero(lue.element);
        presentes.append(FenetrePresente{id, lue.appli, lue.titre, lue.cadre});
        // Deux lectures de la même fenêtre : la première compte.
        if (!parId.contains(id))
            parId.insert(id, i);
    }
    plan = Rangement::planifier(disposition, regles, ecrans, presentes, suivi.satisfaites);

    Deplacements deplacements;
    for (const Placement &placement : std::as_const(plan.placements)) {
        const EtatPlacement etat = EtatPlacement::evaluer(placement.cadre, placement.fenetre.cadre);
        // A window already in place yields no move, but its placement stays in the plan for juger.
        if (std::holds_alternative<EtatPlacement::Place>(etat.cas))
            continue;
        const auto lue = parId.constFind(placement.fenetre.id);
        if (lue == parId.constEnd())
            continue;
        deplacements.ids.append(placement.fenetre.id);
        deplacements.demandes.append({lues[*lue], placement.cadre});
    }
    return deplacements;
}

IssueTour CoursRangement::juger(const QList<qint64> &ids, const QList<std::optional<QRectF>> &relus)
{
    QHash<qint64, std::optional<QRectF>> parId;
    parId.reserve(ids.size());
    // Stops at the shorter list, so a missing reading leaves its window without a frame instead of
    // reading past the end.
    for (qsizetype i = 0; i < ids.size() && i < relus.size(); ++i)
        if (!parId.contains(ids[i]))
            parId.insert(ids[i], relus[i]);
    for (const Placement &placement : std::as_const(plan.placements)) {
        const std::optional<QRectF> relu = parId.value(placement.fenetre.id);
        // Windows that were not moved have no new frame, so the one read before the attempt is
        // judged.
        const QRectF obtenu = relu.value_or(placement.fenetre.cadre);
        suivi.noter(placement, EtatPlacement::evaluer(placement.cadre, obtenu), plan);
    }
    return suivi.issue(plan);
}

} // namespace corvane
