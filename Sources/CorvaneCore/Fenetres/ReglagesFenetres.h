#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace corvane {

// Réglages du rangeur de fenêtres.
struct ReglagesFenetres
{
    // Où mettre de côté un fichier de données illisible : à côté de lui, son nom complet suivi
    // de « .illisible- » et du moment (aaaaMMjj-HHmmss, dans `fuseau`, chiffres ASCII).
    // Calcul pur : ne regarde ni ne déplace aucun fichier.
    static QString copieDeCote(const QString &chemin, const QDateTime &le, const QTimeZone &fuseau);
    // Le moment écrit aaaaMMjj-HHmmss dans `fuseau`, chiffres ASCII, quels que soient les réglages.
    static QString horodatage(const QDateTime &le, const QTimeZone &fuseau);
};

} // namespace corvane
