#include "Corvane/Reglages/ModeleAccueil.h"

#include "Corvane/Reglages/EtatReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"

namespace corvane {

LigneAutorisation LigneAutorisation::accesComplet(bool accordee, std::function<void()> ouvrir)
{
    return LigneAutorisation{
        accordee, Localisation::texte(u"Accès complet au disque"),
        Localisation::texte(u"Pour trouver aussi les fichiers du Bureau, des Documents et des Téléchargements. Sans "
                            u"lui, Pimlet trouve les applications et vos autres fichiers."),
        Localisation::texte(u"Dans les Réglages, activez Pimlet, puis acceptez de le relancer."), std::move(ouvrir)};
}

LigneAutorisation LigneAutorisation::accessibilite(bool accordee, bool demandeMontree, std::function<void()> ouvrir)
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

LigneAutorisation LigneAutorisation::accessibiliteTextesRapides(bool accordee, std::function<void()> ouvrir)
{
    return LigneAutorisation{
        accordee, Localisation::texte(u"Accessibilité"),
        Localisation::texte(u"Pour remplacer vos mots dans toutes les applications, Pimlet a besoin de "
                            u"l'Accessibilité. Il ne garde rien de ce que vous tapez, et rien n'est jamais lu dans un "
                            u"champ de mot de passe. Sans elle, la barre copie le texte."),
        Localisation::texte(
            u"Dans les Réglages, activez Pimlet dans la liste. Rien d'autre à faire : Pimlet le voit tout seul."),
        std::move(ouvrir)};
}

namespace ModeleAccueil {

Interrupteur interrupteur(bool ouvertureSession, bool ouvrirALaSession)
{
    if (ouvertureSession)
        return Interrupteur{true, false};
    return Interrupteur{ouvrirALaSession, true};
}

bool inscrireAvantDeCommencer(bool ouvrirALaSession, bool ouvertureSession, bool ouvertureAApprouver)
{
    return ouvrirALaSession && !ouvertureSession && !ouvertureAApprouver;
}

void commencer(EtatReglages &etat, bool ouvrirALaSession, const std::function<void()> &commencer)
{
    if (inscrireAvantDeCommencer(ouvrirALaSession, etat.ouvertureSession(), etat.ouvertureAApprouver()))
        etat.reglerOuvertureSession(true);
    if (commencer)
        commencer();
}

} // namespace ModeleAccueil

} // namespace corvane
