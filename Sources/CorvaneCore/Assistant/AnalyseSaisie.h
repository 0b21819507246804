#pragma once

#include "CorvaneCore/Assistant/Agent.h"

#include <QSet>
#include <QString>
#include <QStringView>

namespace corvane {

// Ce que la saisie de la barre dit à l'assistant : s'adresse-t-elle à lui par « @ », quel texte
// lui revient, et ressemble-t-elle à une question ou à une demande.
struct AnalyseSaisie
{
    AnalyseSaisie(QStringView saisie, const Agent &agent);

    // Vrai pour un texte qui se lit comme une question ou une demande.
    static bool estUneDemande(QStringView texte);
    // Mots (et la paire « y a-t-il ») qui ouvrent une demande, sous forme pliée.
    static const QSet<QString> &motsDeDemande();

    // La saisie rognée, sans le préfixe « @ » reconnu.
    QString texte;
    bool agentImpose = false;
    bool ressembleADemande = false;

    bool operator==(const AnalyseSaisie &autre) const = default;
};

} // namespace corvane
