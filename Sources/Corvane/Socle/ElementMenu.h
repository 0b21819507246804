#pragma once

#include <QList>
#include <QString>

#include <functional>

class QMenu;

namespace corvane {

// Une entrée de menu décrite sans widget : le menu d'état se compose en liste, que les essais lisent, puis se
// pose dans un QMenu juste avant de s'ouvrir.
struct ElementMenu
{
    enum class Sorte
    {
        action,
        separateur,
        // Un titre de section : un texte grisé qu'on ne choisit pas.
        section,
    };

    Sorte sorte = Sorte::action;
    QString titre;
    bool actif = true;
    // Les touches montrées à droite du titre, nommées comme le programme les nomme dans la langue de l'interface
    // (Alt+Espace, Ctrl+,) ; vide sans touches. Jamais celles de Qt, en anglais (Space, Meta).
    QString touches;
    bool coche = false;
    // Nom d'une image de symbole ; vide sans image.
    QString symbole;
    std::function<void()> action;
    // Non vide : l'entrée ouvre ce sous-menu.
    QList<ElementMenu> sousMenu;
    // Une ligne qui précise l'entrée ; vide sans elle. Les menus de Qt n'ont pas de sous-titre : elle se
    // montre en bulle d'aide au survol, et dans la barre d'état de qui en a une.
    QString sousTitre;

    // La propriété qui marque, dans un menu garni, l'entrée grisée qui tient lieu de titre de section.
    static constexpr const char *proprieteSection = "pimletSection";

    static ElementMenu separateur() { return {Sorte::separateur, {}, true, {}, false, {}, {}, {}, {}}; }
    static ElementMenu section(QString titre)
    {
        return {Sorte::section, std::move(titre), false, {}, false, {}, {}, {}, {}};
    }
    bool estSeparateur() const { return sorte == Sorte::separateur; }
};

// Vide le menu puis y pose les entrées, dans l'ordre.
void garnir(QMenu &menu, const QList<ElementMenu> &elements);

} // namespace corvane
