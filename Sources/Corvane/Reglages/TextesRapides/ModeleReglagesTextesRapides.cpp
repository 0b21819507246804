/*
 * Maps the store's permission flags to a card state, hands texts to the editor through the store,
 * and runs a repeating check between apparaitre and disparaitre. Besides two references, the model
 * holds just the timer identifier, where 0 means no check is running. The static overloads apply
 * the same rules for a caller that has the store but no model.
 */
#include "Corvane/Reglages/TextesRapides/ModeleReglagesTextesRapides.h"

#include "Corvane/TextesRapides/TextesRapides.h"

#include <QUuid>

namespace corvane {

ModeleReglagesTextesRapides::ModeleReglagesTextesRapides(TextesRapides &textesRapides,
                                                         plateforme::Planificateur &planificateur)
    : textesRapides_(textesRapides)
    , planificateur_(planificateur)
{}

ModeleReglagesTextesRapides::~ModeleReglagesTextesRapides()
{
    disparaitre();
}

ModeleReglagesTextesRapides::Carte ModeleReglagesTextesRapides::carte(bool accessibilite, bool autorisationManquante)
{
    // Granted wins over missing: carte(true, true) gives accordee.
    if (accessibilite)
        return Carte::accordee;
    if (autorisationManquante)
        return Carte::aDonner;
    return Carte::rien;
}

ModeleReglagesTextesRapides::Carte ModeleReglagesTextesRapides::carte() const
{
    return carte(textesRapides_.accessibilite(), textesRapides_.autorisationManquante());
}

bool ModeleReglagesTextesRapides::nouveauPossible() const
{
    return !textesRapides_.lectureSeule();
}

void ModeleReglagesTextesRapides::nouveau()
{
    nouveau(textesRapides_);
}

void ModeleReglagesTextesRapides::nouveau(TextesRapides &textesRapides)
{
    // Tested again here, since this static form can be called without asking nouveauPossible
    // first.
    if (textesRapides.lectureSeule())
        return;
    textesRapides.montrer(TexteRapide{QUuid::createUuid(), {}, {}, true});
}

void ModeleReglagesTextesRapides::choisirPremier()
{
    // Un texte déjà dans l'éditeur (créé depuis la barre) y reste.
    if (!textesRapides_.fiche() && !textesRapides_.carnet().textes.isEmpty())
        textesRapides_.definirFiche(textesRapides_.carnet().textes.constFirst());
}

void ModeleReglagesTextesRapides::apparaitre()
{
    choisirPremier();
    // A repeated call may still fill an empty editor above, but never starts a second timer.
    if (minuterie_ != 0)
        return;
    // Le magasin peut partir avant la page : la minuterie ne le tient pas.
    minuterie_ = planificateur_.repeter(periodeVerification, [magasin = QPointer<TextesRapides>(&textesRapides_)] {
        if (magasin)
            verifier(*magasin);
    });
}

void ModeleReglagesTextesRapides::disparaitre()
{
    if (minuterie_ == 0)
        return;
    planificateur_.annuler(minuterie_);
    // Back to 0, so a later call, such as the destructor's, does nothing and apparaitre can start
    // again.
    minuterie_ = 0;
}

void ModeleReglagesTextesRapides::verifier(TextesRapides &textesRapides)
{
    // Une requête de confiance par tour ; rien de plus tant qu'elle ne change pas.
    if (textesRapides.confiance() != textesRapides.accessibilite())
        textesRapides.mettreAJourEcoute();
}

} // namespace corvane
