#pragma once

#include "CorvaneCore/Fondations/Adresse.h"

#include <QStringList>
#include <QStringView>

// Les adresses qui portent un secret (identifiants, jeton, signature…) ou mènent à une étape de
// connexion : ni retenues, ni proposées. Le test ne lit que le texte de l'adresse.
namespace corvane::AdressesSensibles {

// Vrai quand l'adresse porte un secret ou mène à une étape de connexion.
bool porteUnSecret(const Adresse &adresse);
// Vrai quand un segment de chemin (encodé ou non) nomme une étape de connexion.
bool segmentDeConnexion(QStringView segment);
// Les mots d'un nom : les morceaux non vides entre « - », « _ » et « . », dans l'ordre.
QStringList mots(QStringView texte);

} // namespace corvane::AdressesSensibles
