#pragma once

#include "Corvane/Socle/Icones.h"
#include "CorvaneCore/Applis/OuvertureAppli.h"
#include "CorvaneCore/Classement/Resultats.h"
#include "CorvaneCore/Fondations/Adresse.h"
#include "CorvaneCore/Raccourcis/RaccourciPerso.h"
#include "Plateforme/CatalogueApplications.h"
#include "Plateforme/EspaceTravail.h"

#include <QIcon>
#include <QString>
#include <QStringView>

#include <optional>

// L'ouverture d'un raccourci perso validé dans la barre, et ce que la barre montre d'un raccourci.
// Fil principal seulement.
namespace corvane::OuvrirRaccourci {

// Vrai quand l'ouverture est confiée au bureau (pour une application : quand son lancement est parti) ; faux
// quand rien ne peut s'ouvrir, et la barre bipe. L'échec d'un lancement, connu plus tard, n'est que journalisé ;
// celui d'une adresse ou d'un fichier que le bureau refuse après coup va à `echec`.
[[nodiscard]] bool ouvrir(const RaccourciPerso &raccourci, QStringView requete, plateforme::EspaceTravail &espace,
                          plateforme::EspaceTravail::EchecOuverture echec = {});

} // namespace corvane::OuvrirRaccourci

namespace corvane {

// Le sous-titre d'une ligne de raccourci, dans la langue de l'interface.
QString sousTitreBarre(const RaccourciPerso &raccourci, QStringView requete);
// L'icône d'une ligne de raccourci : celle de sa cible pour une application ou un fichier, sinon celle du
// navigateur par défaut.
QIcon iconeBarre(const RaccourciPerso &raccourci, Icones &icones);

namespace OuverturesAppli {

// `reglagesDePimlet` quand l'application à cet emplacement est le programme lui-même.
OuvertureAppli pour(const Adresse &emplacement, const plateforme::CatalogueApplications &catalogue);

} // namespace OuverturesAppli
} // namespace corvane
