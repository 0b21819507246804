/*
 * Decides what the welcome window and the permission lines say and offer, and returns it as plain
 * values for a view to show. The permission builders fill a LigneAutorisation, and the functions
 * of ModeleAccueil turn the session and shortcut states into a switch, a decision or a line of
 * text. Only commencer acts on something: it may change the settings state before handing over to
 * its callback.
 */
#include "Corvane/Reglages/ModeleAccueil.h"

#include "Corvane/Reglages/EtatReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"

namespace corvane {

// An empty ouvrir is accepted and carried as it is: bouton() then hides the button, even while the
// permission is missing.
LigneAutorisation LigneAutorisation::accesComplet(bool accordee, BranchementFacultatif<void()> ouvrir)
{
    return LigneAutorisation{
        accordee, Localisation::texte(u"Accès complet au disque"),
        Localisation::texte(u"Pour trouver aussi les fichiers du Bureau, des Documents et des Téléchargements. Sans "
                            u"lui, Pimlet trouve les applications et vos autres fichiers."),
        Localisation::texte(u"Dans les Réglages, activez Pimlet, puis acceptez de le relancer."), std::move(ouvrir)};
}

LigneAutorisation LigneAutorisation::accessibilite(bool accordee, bool demandeMontree,
                                                   BranchementFacultatif<void()> ouvrir)
{
    return LigneAutorisation{
        accordee, Localisation::texte(u"Accessibilité"),
        Localisation::texte(u"Pour ranger vos fenêtres : macOS ne laisse lire et déplacer les fenêtres des autres "
                            u"applications qu'avec cette autorisation. Pimlet ne lit rien d'autre."),
        demandeMontree
            ? Localisation::texte(u"Dans les Réglages, activez Pimlet dans la liste. S'il est déjà activé et que "
                                  u"l'état reste « À donner », retirez Pimlet de la liste avec −, puis rajoutez-le "
                                  u"avec +.")
            : Localisation::texte(
                  u"Dans les Réglages, activez Pimlet dans la liste. Rien d'autre à faire : Pimlet le voit tout seul."),
        std::move(ouvrir)};
}

LigneAutorisation LigneAutorisation::accessibiliteTextesRapides(bool accordee, BranchementFacultatif<void()> ouvrir)
{
    return LigneAutorisation{
        accordee, Localisation::texte(u"Accessibilité"),
        Localisation::texte(u"Pour remplacer vos mots dans toutes les applications, Pimlet a besoin de "
                            u"l'Accessibilité. Il ne garde rien de ce que vous tapez, et rien n'est jamais lu dans un "
                            u"champ de mot de passe. Sans elle, la barre copie le texte."),
        // Sous X11, rien à accorder : seul un serveur X sans les extensions du clavier laisse la ligne à donner.
        Localisation::texte(u"Aucune autorisation à donner sur ce bureau : le serveur X de cette session ne fournit "
                            u"pas XInput 2, XTest ou XKB, dont Pimlet a besoin pour vos textes rapides. Ouvrez une "
                            u"session X11 ordinaire (Xorg ou Xwayland), puis relancez Pimlet."),
        std::move(ouvrir)};
}

namespace ModeleAccueil {

// Once opening at login is in place, the user's wish no longer counts: (true, false) still gives a
// ticked, locked switch. Otherwise the switch shows the wish and can be changed.
Interrupteur interrupteur(bool ouvertureSession, bool ouvrirALaSession)
{
    if (ouvertureSession)
        return Interrupteur{true, false};
    return Interrupteur{ouvrirALaSession, true};
}

// A registration awaiting approval counts as already made, so it is not requested a second time.
// Only (true, false, false) returns true.
bool inscrireAvantDeCommencer(bool ouvrirALaSession, bool ouvertureSession, bool ouvertureAApprouver)
{
    return ouvrirALaSession && !ouvertureSession && !ouvertureAApprouver;
}

void commencer(EtatReglages &etat, bool ouvrirALaSession, const std::function<void()> &commencer)
{
    // Registration comes before the callback, and its outcome is not tested, so a failure does not
    // keep the user on the welcome window.
    if (inscrireAvantDeCommencer(ouvrirALaSession, etat.ouvertureSession(), etat.ouvertureAApprouver()))
        etat.reglerOuvertureSession(true);
    // The parameter hides the function of the same name here, so this calls the callback and does
    // not recurse. An empty callback is skipped.
    if (commencer)
        commencer();
}

// Goes from the normal case to the failures, returning as soon as the line is complete. The
// failure texts are reached only with no active shortcut, no recording under way and an attempt
// already made; touche then stays empty, so no dead key is shown.
LigneTouche ligneTouche(const Raccourci &raccourci, const std::optional<Raccourci> &actif, bool enregistrement,
                        bool essayee, const std::optional<AideRaccourciPris> &pris)
{
    LigneTouche ligne;
    if (actif || enregistrement || !essayee) {
        // The shortcut really active wins over the chosen one, since it is the one that opens the
        // bar; the chosen one serves while recording or before the first attempt.
        ligne.touche = actif.value_or(raccourci).libelleAffiche();
        return ligne;
    }
    const QString aucune = Localisation::texte(u"Pour l'instant, aucune touche n'ouvre la barre.");
    const QString changer = Localisation::texte(u"Changer le raccourci");
    // Set before the cases split, so each failure offers at least this way out, with or without a
    // fallback.
    ligne.boutonChanger = changer;
    if (pris) {
        ligne.titre = Localisation::texte(u"%1 est déjà utilisé sur ce Mac").arg(pris->pris.libelleAffiche());
        // A free fallback gets its own explanation and button, and returns here so that the
        // general advice below does not overwrite it.
        if (pris->repli) {
            ligne.explication =
                aucune + u' ' +
                Localisation::texte(u"Ouvrez plutôt Pimlet avec %1 : il est libre.").arg(pris->repli->libelleAffiche());
            ligne.boutonRepli = Localisation::texte(u"Utiliser %1").arg(pris->repli->libelleAffiche());
            return ligne;
        }
    } else {
        ligne.titre = Localisation::texte(u"macOS a refusé ce raccourci.");
    }
    // Shared by two cases: a shortcut already taken with no fallback, and a refusal with no known
    // cause. Only the title tells them apart.
    ligne.explication =
        aucune + u' ' + Localisation::texte(u"Choisissez une autre combinaison avec « Changer le raccourci ».");
    return ligne;
}

} // namespace ModeleAccueil

} // namespace corvane
