#pragma once

#include "Corvane/Fenetres/PortRangeur.h"
#include "Corvane/Socle/TableCommandes.h"
#include "CorvaneCore/Classement/Candidats.h"
#include "CorvaneCore/Fenetres/PlaceIcones.h"

#include <QList>
#include <QString>

#include <functional>

namespace corvane::CommandesFenetres {

// Les lignes des espaces, des fenêtres et du bureau pour l'état du rangeur : passer à chaque espace, ranger,
// enregistrer un espace, ranger le bureau selon chaque tri (celui des réglages d'abord), enregistrer et remettre la
// place des icônes.
QList<ElementCommande> lignes(const PortRangeur &rangeur);
QString titreRangerBureau(TriBureau tri);

// Inscrit ces commandes dans la table, leurs lignes refaites quand les réglages ou les écrans du rangeur changent.
// Chaque action passe par les tâches du rangeur ; `nommer` ouvre la barre pour nommer un espace.
void inscrire(TableCommandes &table, PortRangeur &rangeur, std::function<void()> nommer);

} // namespace corvane::CommandesFenetres
