/*
 * Builds the two sheets of a settings window and ties each to its store. One presenter shows the
 * form for a shortcut, the other the card asking whether to drop edits to a quick text. Each is
 * handed a source made from its store's signal and getter, a host for the window, a closure that
 * ends the sheet and one that creates its widget. Sheets hold no result of their own: their
 * endings go back through the store.
 */
#include "Corvane/Reglages/FeuillesReglages.h"

#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/Raccourcis/FicheRaccourci.h"
#include "Corvane/Reglages/Raccourcis/SelecteurAppli.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QPointer>

namespace corvane {

std::function<std::optional<QString>(RaccourciPerso::Genre genre, QWidget *parent)> selecteurFiche(ApplisFiche applis)
{
    // The list function is kept, not its result, so applications are read again at each choice.
    // The icons stay a bare pointer and must outlive this selector.
    return [applis = std::move(applis)](RaccourciPerso::Genre genre, QWidget *parent) {
        // What counts is that a list function exists: if it returns no applications, the
        // application picker still opens, not the desktop one.
        if (genre == RaccourciPerso::Genre::appli && applis.liste)
            return SelecteurAppli::choisir(applis.liste(), applis.icones, parent);
        return FicheRaccourci::selecteurBureau(genre, parent);
    };
}

PresentateursFiches PresentateursFiches::creer(QWidget *fenetre, Raccourcis &raccourcis, TextesRapides &textesRapides,
                                               plateforme::Planificateur &planificateur,
                                               plateforme::GestionnaireFenetres &fenetres, ApplisFiche applis)
{
    PresentateursFiches presentateurs;
    const QPointer<Raccourcis> magasin(&raccourcis);
    presentateurs.raccourci = std::make_unique<PresentateurFiche<RaccourciPerso>>(
        SourceFiches<RaccourciPerso>::de(raccourcis, &Raccourcis::ficheChangee, &Raccourcis::fiche),
        std::make_unique<HoteFenetre>(fenetre, fenetres),
        [magasin] {
            // QPointer turns null once the store is destroyed, so a late ending does nothing.
            if (magasin)
                magasin->definirFiche(std::nullopt);
        },
        [magasin, selecteur = selecteurFiche(std::move(applis))](const RaccourciPerso &raccourci) -> QWidget * {
            return new FicheRaccourci(*magasin, raccourci, selecteur);
        });
    const QPointer<TextesRapides> textes(&textesRapides);
    presentateurs.abandon = std::make_unique<PresentateurFiche<TexteRapide>>(
        SourceFiches<TexteRapide>::de(textesRapides, &TextesRapides::ficheEnAttenteChangee,
                                      &TextesRapides::ficheEnAttente),
        std::make_unique<HoteFenetre>(fenetre, fenetres),
        [textes] {
            // Ending the sheet without an answer keeps the edit, just as Cancel does on the card;
            // only the confirm button drops it.
            if (textes)
                textes->garderChangements();
        },
        [textes, &planificateur](const TexteRapide &) -> QWidget * { return carteAbandon(*textes, planificateur); });
    return presentateurs;
}

CarteAlerte *carteAbandon(TextesRapides &textesRapides, plateforme::Planificateur &planificateur)
{
    const QPointer<TextesRapides> textes(&textesRapides);
    // Created without a parent: whoever receives the card must take ownership.
    auto *carte = new CarteAlerte(
        Localisation::texte(u"Abandonner vos changements ?"),
        Localisation::texte(u"Ce que vous avez changé dans ce texte rapide n'est pas enregistré."),
        ActionAlerte{Localisation::texte(u"Abandonner"), true,
                     [textes] {
                         if (textes)
                             textes->abandonnerChangements();
                     }},
        [textes] {
            if (textes)
                textes->garderChangements();
        },
        std::nullopt, planificateur);
    // La feuille porte la question pour titre.
    carte->setWindowTitle(Localisation::texte(u"Abandonner vos changements ?"));
    return carte;
}

} // namespace corvane
