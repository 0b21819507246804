#pragma once

#include "CorvaneCore/Fondations/DecodageJSON.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QList>

// Les listes des fiches de fenêtres en JSON, dans un sens et dans l'autre.
namespace corvane::CodageFenetres {

// Chaque élément par son `versJSON`.
template <typename T>
QJsonArray tableauDe(const QList<T> &valeurs)
{
    QJsonArray tableau;
    for (const T &valeur : valeurs)
        tableau.append(valeur.versJSON());
    return tableau;
}

// La conversion d'un tableau dont chaque élément passe par `conversion`, pour `DecodageJSON::requis`
// et `DecodageJSON::optionnel`.
template <typename T>
auto liste(T (*conversion)(const QJsonValue &))
{
    return [conversion](const QJsonValue &valeur) { return DecodageJSON::elements(valeur, conversion); };
}

} // namespace corvane::CodageFenetres
