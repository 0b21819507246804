#pragma once

#include "CorvaneCore/Clavier/AideRaccourciPris.h"
#include "CorvaneCore/Clavier/Raccourci.h"
#include "CorvaneCore/Fondations/Branchement.h"

#include <QString>

#include <functional>
#include <optional>

namespace corvane {

class EtatReglages;

// Une ligne d'autorisation (l'accueil, la page Générale, celle des fenêtres) : accordée ou non, son nom, à
// quoi elle sert, comment l'accorder, et ce que fait « Ouvrir les Réglages » (rien quand le système n'a pas le
// panneau : la ligne n'a pas ce bouton). Les textes sont cherchés dans la langue de l'interface à la
// construction : on la refait à chaque dessin.
struct LigneAutorisation
{
    bool accordee = false;
    QString titre;
    QString explication;
    // Montrée seulement tant qu'elle n'est pas accordée.
    QString consigne;
    BranchementFacultatif<void()> ouvrir;

    // « Ouvrir les Réglages » : tant qu'elle n'est pas accordée, quand le système a le panneau.
    bool bouton() const { return !accordee && ouvrir.has_value(); }

    static LigneAutorisation accesComplet(bool accordee, BranchementFacultatif<void()> ouvrir);
    // `demandeMontree` : la demande du système a déjà été faite une fois (le défaut
    // « demandeAccessibiliteMontree ») ; la consigne dit alors de retirer puis remettre le programme.
    static LigneAutorisation accessibilite(bool accordee, bool demandeMontree, BranchementFacultatif<void()> ouvrir);
    // Celle de la page des textes rapides : la même consigne, que la demande ait été montrée ou non.
    static LigneAutorisation accessibiliteTextesRapides(bool accordee, BranchementFacultatif<void()> ouvrir);
};

// Les règles de la fenêtre d'accueil, sans widget.
namespace ModeleAccueil {

// L'interrupteur « Ouvrir Pimlet à l'ouverture de session » : coché et grisé quand c'est déjà le cas, sinon
// le souhait de l'utilisateur, modifiable.
struct Interrupteur
{
    bool coche = false;
    bool modifiable = true;

    friend bool operator==(const Interrupteur &, const Interrupteur &) = default;
};
Interrupteur interrupteur(bool ouvertureSession, bool ouvrirALaSession);

// « Commencer » inscrit d'abord l'ouverture de session quand on la souhaite et qu'elle n'est ni en place ni
// en attente d'accord.
bool inscrireAvantDeCommencer(bool ouvrirALaSession, bool ouvertureSession, bool ouvertureAApprouver);
// Le bouton « Commencer » : l'inscription s'il le faut (un échec laisse seulement son message dans l'état),
// puis `commencer`.
void commencer(EtatReglages &etat, bool ouvrirALaSession, const std::function<void()> &commencer);

// La ligne de la touche d'ouverture. Tant qu'une touche ouvre la barre, le temps d'en enregistrer une autre, ou avant
// tout essai d'enregistrement (`essayee` faux) : « Appuyez sur » cette touche. Sinon, jamais une touche qui n'ouvre
// rien : ce qui l'en empêche, et d'une pression la sortie, le repli libre quand il y en a un, ou le choix d'une autre
// touche.
struct LigneTouche
{
    // La touche à montrer dans « Appuyez sur … pour ouvrir la barre. » ; rien quand aucune n'ouvre la barre.
    std::optional<QString> touche;
    QString titre;
    QString explication;
    // « Utiliser … » avec le repli libre ; rien sans repli.
    std::optional<QString> boutonRepli;
    QString boutonChanger;

    friend bool operator==(const LigneTouche &, const LigneTouche &) = default;
};
LigneTouche ligneTouche(const Raccourci &raccourci, const std::optional<Raccourci> &actif, bool enregistrement,
                        bool essayee, const std::optional<AideRaccourciPris> &pris);

} // namespace ModeleAccueil

} // namespace corvane
