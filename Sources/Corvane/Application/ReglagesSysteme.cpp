/*
 * Opens a panel of the system settings through the platform port, with the home panel as the
 * second choice; a view's button ends in the same ouvrir, so a click gets the same fallback and
 * log line.
 */
#include "Corvane/Application/ReglagesSysteme.h"

#include "CorvaneCore/Fondations/Journal.h"

namespace corvane {

using plateforme::Panneau;

ReglagesSysteme::ReglagesSysteme(plateforme::PanneauxSysteme &panneaux)
    : panneaux_(panneaux)
{}

const char *ReglagesSysteme::nom(Panneau panneau)
{
    switch (panneau) {
    case Panneau::accueil:
        return "accueil";
    case Panneau::clavier:
        return "clavier";
    case Panneau::accessibilite:
        return "accessibilite";
    case Panneau::fichiers:
        return "fichiers";
    case Panneau::ouvertureSession:
        return "ouvertureSession";
    }
    return "?";
}

bool ReglagesSysteme::ouvrir(Panneau panneau)
{
    // When accueil itself is asked for and does not open, the fallback below is skipped: the
    // result is false, with no second try.
    if (panneaux_.a(panneau) && panneaux_.ouvrir(panneau))
        return true;
    // Le système n'a pas ce panneau ou ne l'ouvre pas : l'appelant suit son chemin d'échec, ce n'est pas une erreur.
    const bool accueil =
        panneau != Panneau::accueil && panneaux_.a(Panneau::accueil) && panneaux_.ouvrir(Panneau::accueil);
    qCInfo(Journal::general, "Réglages Système : panneau %s refusé, %s", nom(panneau),
           accueil ? "accueil ouvert" : "sans accueil");
    return accueil;
}

BranchementFacultatif<void()> ReglagesSysteme::bouton(plateforme::PanneauxSysteme &panneaux, Panneau panneau)
{
    if (!panneaux.a(panneau))
        return std::nullopt;
    // The port is captured by reference and must outlive the button; the ReglagesSysteme is a
    // temporary made for each click.
    return [&panneaux, panneau] { ReglagesSysteme(panneaux).ouvrir(panneau); };
}

} // namespace corvane
