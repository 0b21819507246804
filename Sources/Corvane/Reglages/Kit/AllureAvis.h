#pragma once

#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "Corvane/Socle/CharteReglages.h"

#include <array>

class QWidget;

namespace corvane {

// Ce que rapporte un avis des pages des réglages.
enum class SorteAvis
{
    // L'action s'est faite.
    reussite,
    // Faite, avec des problèmes à lire.
    avertissement,
    // Pas faite, ou rien n'a pu se lire ou s'écrire.
    echec,
};

inline constexpr std::array toutesLesSortesAvis{SorteAvis::reussite, SorteAvis::avertissement, SorteAvis::echec};

// Le symbole d'un avis en carte : coche dans un disque, triangle, croix dans un disque.
enum class MarqueAvis
{
    coche,
    triangle,
    croix,
};

// L'allure d'un avis, que décide sa seule sorte, sur toutes les pages : le symbole de sa carte et sa couleur,
// le ton d'un avis d'une ligne.
struct AllureAvis
{
    MarqueAvis marque;
    CouleurCharte couleur;
    DetailLigne::Ton ton;
};

AllureAvis allureAvis(SorteAvis sorte);

// La ligne d'avis d'une page, au ton de sa sorte ; son texte vient après.
DetailLigne *ligneAvis(SorteAvis sorte, QWidget *parent);

} // namespace corvane
