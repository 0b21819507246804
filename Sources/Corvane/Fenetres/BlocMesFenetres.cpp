// Le bloc des fenêtres du menu d'état, composé pour l'état du moment : titres, sous-menus et coches suivent les
// réglages, les écrans et l'inscription à l'ouverture de session ; chaque entrée répond par `Reponses`.

#include "Corvane/Fenetres/BlocMesFenetres.h"

#include "CorvaneCore/Fenetres/EditionsSetups.h"
#include "CorvaneCore/Fondations/Localisation.h"

namespace corvane::BlocMesFenetres {

namespace {

// Gives a direct entry for a single workspace and a submenu for several. The caller leaves the
// entry out when there are none: an empty list would yield a title with neither action nor
// submenu.
ElementMenu elementRemettre(const QList<Setup> &setups, const Reponses &reponses)
{
    ElementMenu element;
    element.titre = Localisation::texte(u"Remettre mes fenêtres");
    if (setups.size() == 1) {
        element.sousTitre = Localisation::texte(u"Espace de travail « %1 »").arg(setups.first().nom);
        // The callback and the id are copied into the lambda, so the action does not depend on
        // setups or reponses still existing when the menu is used.
        element.action = [remettre = reponses.remettre, id = setups.first().id] { remettre(id); };
        return element;
    }
    for (const Setup &setup : setups) {
        ElementMenu espace;
        // Le nom tel que l'utilisateur l'a donné.
        espace.titre = setup.nom;
        espace.action = [remettre = reponses.remettre, id = setup.id] { remettre(id); };
        element.sousMenu.append(espace);
    }
    return element;
}

ElementMenu elementRanger(const ReglagesFenetres &reglages, const QList<EcranDecrit> &ecrans, const Reponses &reponses)
{
    ElementMenu element;
    element.titre = Localisation::texte(u"Ranger mes fenêtres");
    const std::optional<Setup> suivi = MenuFenetres::espaceDuRangement(reglages, ecrans);
    element.sousTitre = suivi ? Localisation::texte(u"Selon « %1 » et vos règles").arg(suivi->nom)
                              : Localisation::texte(u"Selon vos règles");
    element.action = reponses.ranger;
    return element;
}

// Offers the choice of the workspace that comes back at login. A single workspace gives one check
// entry that toggles; several give a submenu with an entry for each and a last one for none.
ElementMenu elementDemarrage(const ReglagesFenetres &reglages, const QList<EcranDecrit> &ecrans, bool ouvertureSession,
                             const Reponses &reponses)
{
    const auto remettre = reponses.remettreAuDemarrage;
    if (reglages.setups.size() == 1) {
        const Setup &setup = reglages.setups.first();
        ElementMenu element;
        element.titre = Localisation::texte(u"Au démarrage du Mac : remettre « %1 »").arg(setup.nom);
        element.coche = MenuFenetres::remisAuDemarrage(setup, reglages, ecrans, ouvertureSession);
        // Cochée, l'entrée ne remet plus rien.
        element.action = [remettre, coche = element.coche, id = setup.id] {
            // The lambda holds the check state from when the menu was composed: checked sends
            // nullopt, unchecked sends the id.
            remettre(coche ? std::nullopt : std::optional<QUuid>(id));
        };
        return element;
    }
    ElementMenu element;
    element.titre = Localisation::texte(u"Au démarrage du Mac");
    bool unCoche = false;
    for (const Setup &setup : reglages.setups) {
        ElementMenu espace;
        espace.titre = Localisation::texte(u"Remettre « %1 »").arg(setup.nom);
        espace.coche = MenuFenetres::remisAuDemarrage(setup, reglages, ecrans, ouvertureSession);
        // Remembers whether some workspace is checked, since the last entry takes the opposite
        // state.
        unCoche = unCoche || espace.coche;
        // Unlike the single entry, choosing an already checked workspace sends its id again;
        // turning it off goes through the last entry.
        espace.action = [remettre, id = setup.id] { remettre(id); };
        element.sousMenu.append(espace);
    }
    element.sousMenu.append(ElementMenu::separateur());
    ElementMenu rien;
    rien.titre = Localisation::texte(u"Ne rien remettre");
    // Checked exactly when no workspace above is, so the submenu shows a current choice even with
    // nothing set.
    rien.coche = !unCoche;
    rien.action = [remettre] { remettre(std::nullopt); };
    element.sousMenu.append(rien);
    return element;
}

} // namespace

void ajouter(QList<ElementMenu> &menu, const ReglagesFenetres &reglages, const QList<EcranDecrit> &ecrans,
             bool ouvertureSession, const Reponses &reponses)
{
    menu.append(ElementMenu::section(Localisation::texte(u"Mes fenêtres")));

    ElementMenu enregistrer;
    enregistrer.titre = Localisation::texte(u"Enregistrer mes fenêtres…");
    enregistrer.sousTitre = Localisation::texte(u"Leur place sur vos écrans, avec leurs applis et leurs pages");
    enregistrer.action = reponses.enregistrer;
    menu.append(enregistrer);

    // Rules decide two separate entries, the arranging one and the login one, so the answer is
    // taken once. With no workspace and no visible rules, the block is reduced to its heading and
    // the save entry.
    const bool regles = MenuFenetres::reglesVisibles(reglages);
    if (!reglages.setups.isEmpty())
        menu.append(elementRemettre(reglages.setups, reponses));
    if (regles)
        menu.append(elementRanger(reglages, ecrans, reponses));
    if (!reglages.setups.isEmpty())
        menu.append(elementDemarrage(reglages, ecrans, ouvertureSession, reponses));
    if (regles) {
        ElementMenu reglesAuDemarrage;
        reglesAuDemarrage.titre = Localisation::texte(u"Au démarrage du Mac : appliquer mes règles");
        reglesAuDemarrage.coche = MenuFenetres::reglesAuDemarrage(reglages, ouvertureSession);
        // Sends the opposite of the state shown: a checked entry asks for false, an unchecked one
        // for true.
        reglesAuDemarrage.action = [appliquer = reponses.reglesAuDemarrage, coche = reglesAuDemarrage.coche] {
            appliquer(!coche);
        };
        menu.append(reglesAuDemarrage);
    }
}

} // namespace corvane::BlocMesFenetres
