#pragma once

#include "CorvaneCore/Clavier/Raccourci.h"

#include <QString>
#include <QStringList>

// Les touches telles qu'un clavier Linux les nomme (Ctrl, Alt, Maj, Super, Entrée…), dans la langue de
// l'interface. Les combinaisons gardent leurs symboles ⌃ ⌥ ⇧ ⌘ ; chaque contexte dit quelle touche chacun
// désigne vraiment.
namespace corvane::NomsTouches {

enum class Contexte
{
    // Les touches de la barre, lues par Qt : Commande est Ctrl, Contrôle est Super.
    barre,
    // La touche d'ouverture, saisie sur le serveur X : Commande est Super (Mod4), Contrôle est Ctrl.
    toucheGlobale
};

// Les capuchons à montrer : les modificateurs dans l'ordre Ctrl, Alt, Maj, Super, puis la touche.
QStringList capuchons(const Raccourci &raccourci, Contexte contexte);
// Les capuchons joints par « + » (Ctrl+Maj+K), pour un texte.
QString libelle(const Raccourci &raccourci, Contexte contexte);
// Le nom de la touche qui tient ce modificateur rangé (un seul : ⌃, ⌥, ⇧ ou ⌘) dans ce contexte.
QString nomModificateur(Raccourci::Modificateurs modificateur, Contexte contexte);
// La touche seule : son nom (Entrée, Échap…), sa flèche, F et son numéro, ou son caractère en capitale.
QString nomTouche(const Raccourci &raccourci);

} // namespace corvane::NomsTouches
