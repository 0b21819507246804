/*
 * Holds two independent registries: actions found by identifier, and ordered places that supply
 * lines. `executer` picks one action and runs it. `lignes` runs the watchers, refreshes the places
 * for the typed text, then joins those shown into `liste_` if `aRecomposer_` was raised. `refaire`
 * only discards a place's lines and announces it; providers run solely inside `lignes`.
 */
#include "Corvane/Socle/TableCommandes.h"

namespace corvane {

void TableCommandes::inscrire(const QString &identifiant, std::function<void()> action)
{
    actions_.append({identifiant, false, [action = std::move(action)](const QString &, Fin siExecutee) {
                         // No test for an empty function is needed: `executer` has already
                         // replaced one with a no-op.
                         siExecutee();
                         action();
                     }});
}

void TableCommandes::inscrirePrefixe(const QString &prefixe, std::function<void(QStringView suite)> action)
{
    actions_.append(
        {prefixe, true,
         [action = std::move(action), longueur = prefixe.size()](const QString &identifiant, Fin siExecutee) {
             siExecutee();
             // With prefix `ouvrir:`, the identifier `ouvrir:12` passes on `12`. It is a view into
             // `identifiant`, so an action that keeps it beyond the call must copy it.
             action(QStringView(identifiant).mid(longueur));
         }});
}

void TableCommandes::inscrireFamille(const QString &prefixe,
                                     std::function<void(const QString &identifiant, Fin siExecutee)> action)
{
    actions_.append({prefixe, true, std::move(action)});
}

void TableCommandes::executer(const QString &identifiant, Fin siExecutee) const
{
    if (!siExecutee)
        siExecutee = [] {};
    const Action *choisie = nullptr;
    // With prefixes `a.` and `a.b.`, the identifier `a.b.c` goes to `a.b.` (4 characters against
    // 2), whatever their order; an exact `a.b.c` beats both and ends the search. Between equal
    // prefixes or equal exact identifiers, the first registered wins.
    for (const Action &action : actions_) {
        if (!action.prefixe && action.identifiant == identifiant) {
            choisie = &action;
            break;
        }
        if (action.prefixe && identifiant.startsWith(action.identifiant) &&
            (!choisie || (choisie->prefixe && choisie->identifiant.size() < action.identifiant.size())))
            choisie = &action;
    }
    if (!choisie) {
        siExecutee();
        return;
    }
    // Une copie : l'action peut inscrire ou retirer d'autres commandes.
    const auto faire = choisie->faire;
    faire(identifiant, std::move(siExecutee));
}

TableCommandes::Place TableCommandes::ajouter(Fournisseur fournir)
{
    return ajouterSous({}, std::move(fournir));
}

TableCommandes::Place TableCommandes::ajouterSous(Condition condition, Fournisseur fournir)
{
    places_.append({std::move(fournir), std::move(condition), std::nullopt, false});
    aRecomposer_ = true;
    // Places are only appended, so this index keeps naming the same one.
    return places_.size() - 1;
}

void TableCommandes::surveiller(std::function<void(QStringView saisie)> relire)
{
    surveillances_.append(std::move(relire));
}

void TableCommandes::refaire(Place place)
{
    if (place < 0 || place >= places_.size())
        return;
    Lignes &lignes = places_[place];
    // A place without lines is hidden or already waiting to be refilled, so two calls in a row
    // emit one signal.
    const bool montree = lignes.faites.has_value();
    lignes.faites.reset();
    if (!montree)
        return;
    aRecomposer_ = true;
    // Pendant une lecture, la liste en cours de composition prend déjà le changement.
    if (!enLecture_)
        Q_EMIT lignesChangees();
}

const TableCommandes::Liste &TableCommandes::lignes(QStringView saisie)
{
    enLecture_ = true;
    const LangueInterface langue = Localisation::partagee().langue();
    if (langue_ != langue) {
        langue_ = langue;
        for (Lignes &lignes : places_)
            lignes.faites.reset();
    }
    // Watchers come before the loop over places, so that lines they discard through `refaire` are
    // supplied again in this same read.
    for (const std::function<void(QStringView)> &relire : std::as_const(surveillances_))
        relire(saisie);

    for (Lignes &lignes : places_) {
        const bool montree = !lignes.condition || lignes.condition(saisie);
        if (montree != lignes.montree) {
            lignes.montree = montree;
            aRecomposer_ = true;
        }
        if (!montree) {
            lignes.faites.reset();
            continue;
        }
        if (lignes.faites)
            continue;
        QList<ElementCommande> faites = lignes.fournir();
        // `preparer` must read `faites` before the next statement moves it away.
        QList<Classement::CommandePreparee> preparees = Classement::preparer(faites);
        lignes.faites = Liste{std::move(faites), std::move(preparees)};
        ++fournitures_;
        aRecomposer_ = true;
    }

    if (aRecomposer_) {
        Liste liste;
        for (const Lignes &lignes : std::as_const(places_)) {
            if (!lignes.montree)
                continue;
            // The loop above has filled `faites` for each place shown, which this dereference
            // relies on. Both lists grow place by place, in the same order.
            liste.lignes += lignes.faites->lignes;
            liste.preparees += lignes.faites->preparees;
        }
        liste_ = std::move(liste);
        aRecomposer_ = false;
        ++compositions_;
    }
    enLecture_ = false;
    // This refers to `liste_` itself: a later read that recomposes replaces the content under
    // whoever kept the reference.
    return liste_;
}

} // namespace corvane
