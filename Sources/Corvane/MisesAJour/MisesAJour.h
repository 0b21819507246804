#pragma once

#include <QString>

namespace corvane {

// Le gestionnaire des mises à jour du programme.
class MisesAJour
{
public:
    // La version courte et le numéro de compilation du programme qui tourne ; « ? » quand ils manquent.
    // Relus à chaque appel.
    static QString version();
    static QString compilation();
};

} // namespace corvane
