/*
 * Works out which saved setup applies to the screens plugged in now, and which rules run at
 * startup. Choices remembered per set of screens are tried first by pairing their recorded screens
 * with the present ones. When none leads to a setup that still exists, the best-suited disposition
 * across the setups decides. Results are handed back as copies, so callers can keep them after the
 * settings change.
 */
#include "CorvaneCore/Fenetres/ChoixSetup.h"

#include "CorvaneCore/Fenetres/CorrespondanceEcrans.h"

namespace corvane {

namespace {

// Equal counts are checked first because the pairing alone would accept extra present screens: a
// choice for 2 screens pairs both of them among 3, yet is refused. Two empty lists suit each
// other.
bool convient(const ChoixParEcrans &choix, const QList<EcranDecrit> &ecrans)
{
    return choix.ecrans.size() == ecrans.size() &&
           CorrespondanceEcrans::associer(choix.ecrans, ecrans).size() == choix.ecrans.size();
}

// The pointer aims into the caller's list and goes stale once that list is modified.
const Setup *trouver(const QList<Setup> &setups, const QUuid &id)
{
    for (const Setup &setup : setups) {
        if (setup.id == id)
            return &setup;
    }
    return nullptr;
}

} // namespace

std::optional<ChoixParEcrans> ChoixParEcrans::pour(const QList<ChoixParEcrans> &liste, const QList<EcranDecrit> &ecrans)
{
    for (const ChoixParEcrans &choix : liste) {
        if (convient(choix, ecrans))
            return choix;
    }
    return std::nullopt;
}

void ChoixParEcrans::fixer(const std::optional<QUuid> &setup, const QList<EcranDecrit> &ecrans,
                           QList<ChoixParEcrans> &dans)
{
    // Clearing before appending leaves a single choice for these screens, so the first match found
    // by `pour` is the one just fixed. Without a setup, this amounts to forgetting the choice.
    dans.removeIf([&](const ChoixParEcrans &choix) { return convient(choix, ecrans); });
    if (setup)
        dans.append(ChoixParEcrans{ecrans, *setup});
}

QList<RegleGrille> ReglagesFenetres::reglesDuDemarrage() const
{
    QList<RegleGrille> actives;
    if (!reglesAuDemarrage)
        return actives;
    for (const RegleGrille &regle : regles) {
        if (regle.active)
            actives.append(regle);
    }
    return actives;
}

bool ReglagesFenetres::demarrageCoche() const
{
    return espaceAuDemarrage || !reglesDuDemarrage().isEmpty();
}

namespace ChoixSetup {

std::optional<Setup> auDemarrage(const ReglagesFenetres &reglages, const QList<EcranDecrit> &ecrans)
{
    if (const std::optional<ChoixParEcrans> choix = ChoixParEcrans::pour(reglages.demarrage, ecrans)) {
        if (const Setup *setup = trouver(reglages.setups, choix->setup))
            return *setup;
    }
    return automatique(reglages.setups, ecrans);
}

std::optional<Setup> automatique(const QList<Setup> &setups, const QList<EcranDecrit> &ecrans)
{
    QList<Disposition> toutes;
    for (const Setup &setup : setups)
        toutes.append(setup.dispositions);
    // `choisir` sees one flat list and returns a copy, so the owning setup is looked up again by
    // disposition id.
    const std::optional<Disposition> choisie = ChoixDisposition::choisir(toutes, ecrans);
    if (!choisie)
        return std::nullopt;
    for (const Setup &setup : setups) {
        for (const Disposition &disposition : setup.dispositions) {
            if (disposition.id == choisie->id)
                return setup;
        }
    }
    return std::nullopt;
}

std::optional<Setup> remisAuDemarrage(const ReglagesFenetres &reglages, const QList<EcranDecrit> &ecrans)
{
    if (!reglages.espaceAuDemarrage)
        return std::nullopt;
    return auDemarrage(reglages, ecrans);
}

std::optional<Setup> enCours(const ReglagesFenetres &reglages, const QList<EcranDecrit> &ecrans)
{
    if (const std::optional<ChoixParEcrans> choix = ChoixParEcrans::pour(reglages.dernierLance, ecrans)) {
        const Setup *setup = trouver(reglages.setups, choix->setup);
        // A setup last opened here may have no disposition for these screens any more; the startup
        // choice then takes over.
        if (setup && setup->disposition(ecrans))
            return *setup;
    }
    return auDemarrage(reglages, ecrans);
}

bool aRangerAuDemarrage(const ReglagesFenetres &reglages)
{
    return (reglages.espaceAuDemarrage && !reglages.setups.isEmpty()) || !reglages.reglesDuDemarrage().isEmpty();
}

} // namespace ChoixSetup

} // namespace corvane
