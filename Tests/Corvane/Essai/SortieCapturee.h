#pragma once

#include "Corvane/Essai/SortieEssai.h"

#include <QStringList>

#include <functional>

namespace corvane::essais {

// Ce qu'une fonction écrit sur le descripteur 1, le temps de l'appel : les lignes du compte rendu. La sortie
// d'origine revient même quand la fonction lève.
inline QStringList sortieDe(const std::function<void()> &fonction)
{
    ::essais::SortieDetournee sortie;
    fonction();
    sortie.rendre();
    return sortie.lignes();
}

} // namespace corvane::essais
