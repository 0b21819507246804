/*
 * Names keys and modifiers as a Linux keyboard prints them. The stored modifiers do not change;
 * the context decides which physical key each one stands for, and correspondance holds that single
 * difference. libelle joins what capuchons lists, and capuchons gets its pieces from
 * nomModificateur and nomTouche.
 */
#include "CorvaneCore/Clavier/NomsTouches.h"

#include "CorvaneCore/Fondations/Localisation.h"

using namespace Qt::StringLiterals;

namespace corvane::NomsTouches {

namespace {

using Mod = Raccourci::Modificateurs;

// Le symbole rangé qui tient chaque touche de modification du clavier, selon le contexte.
struct Correspondance
{
    // The stored modifier that the Ctrl key stands for in the chosen context; super plays the same
    // part for the Super key.
    Mod ctrl;
    Mod super;
};

Correspondance correspondance(Contexte contexte)
{
    if (contexte == Contexte::barre)
        return {Mod::commande, Mod::controle};
    return {Mod::controle, Mod::commande};
}

} // namespace

QString nomTouche(const Raccourci &raccourci)
{
    const auto touche = TouchesSpeciales::depuisCode(raccourci.codeTouche);
    if (!touche) {
        // Outside the special keys, the character is shown in capitals, « k » as K. When it is
        // absent or empty, the code stands in for it behind a « # ».
        if (raccourci.caractere && !raccourci.caractere->isEmpty())
            return raccourci.caractere->toUpper();
        return u"#"_s + QString::number(raccourci.codeTouche);
    }
    switch (*touche) {
    case ToucheSpeciale::retour:
        return Localisation::texte(u"Entrée");
    case ToucheSpeciale::entreeNumerique:
        return Localisation::texte(u"Entrée (pavé num.)");
    case ToucheSpeciale::tabulation:
        return u"Tab"_s;
    case ToucheSpeciale::espace:
        return Localisation::texte(u"Espace");
    case ToucheSpeciale::effacement:
        return Localisation::texte(u"Retour arrière");
    case ToucheSpeciale::echappement:
        return Localisation::texte(u"Échap");
    case ToucheSpeciale::effacementAvant:
        return Localisation::texte(u"Suppr");
    case ToucheSpeciale::debut:
        return Localisation::texte(u"Début");
    case ToucheSpeciale::fin:
        return Localisation::texte(u"Fin");
    case ToucheSpeciale::pagePrecedente:
        return Localisation::texte(u"Page préc.");
    case ToucheSpeciale::pageSuivante:
        return Localisation::texte(u"Page suiv.");
    default:
        // Les flèches gardent leur flèche, les touches de fonction leur numéro : c'est ce que portent les touches.
        return TouchesSpeciales::symbole(*touche);
    }
}

QString nomModificateur(Raccourci::Modificateurs modificateur, Contexte contexte)
{
    // Goes through the same table as capuchons, so the name given always matches the position the
    // modifier takes in the list.
    const Correspondance tenues = correspondance(contexte);
    if (modificateur == tenues.ctrl)
        return Localisation::texte(u"Ctrl");
    if (modificateur == Mod::option)
        return u"Alt"_s;
    if (modificateur == Mod::majuscule)
        return Localisation::texte(u"Maj");
    if (modificateur == tenues.super)
        return Localisation::texte(u"Super");
    // Each test wants an exact match, so several modifiers combined, or none, end here with an
    // empty string.
    return QString();
}

QStringList capuchons(const Raccourci &raccourci, Contexte contexte)
{
    const Correspondance tenues = correspondance(contexte);
    QStringList liste;
    // L'ordre des touches sur un clavier Linux, quel que soit le symbole rangé de chacune.
    for (const Mod modificateur : {tenues.ctrl, Mod::option, Mod::majuscule, tenues.super}) {
        // With ⇧ and ⌘ stored on K, the bar gives Ctrl, Maj, K while the global key gives Maj,
        // Super, K.
        if (raccourci.modificateurs.contient(modificateur))
            liste.append(nomModificateur(modificateur, contexte));
    }
    // Added whatever the modifiers, so the list holds at least one entry and the key is last.
    liste.append(nomTouche(raccourci));
    return liste;
}

QString libelle(const Raccourci &raccourci, Contexte contexte)
{
    return capuchons(raccourci, contexte).join(u'+');
}

} // namespace corvane::NomsTouches
