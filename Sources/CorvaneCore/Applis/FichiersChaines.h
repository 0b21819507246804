#pragma once

#include <QByteArray>
#include <QVariantMap>

#include <optional>

// Les dictionnaires des ressources d'une application : sa liste d'informations et ses tables de noms
// traduits, en liste de propriétés (binaire ou XML) ou en fichier de chaînes (« "clé" = "valeur"; »).
// Les octets viennent d'une autre application : rien n'en sort en erreur, une liste trop imbriquée
// n'est pas confiée à l'analyseur.
namespace corvane::FichiersChaines {

// Rien quand les octets ne sont pas un dictionnaire.
std::optional<QVariantMap> dictionnaire(const QByteArray &octets);

} // namespace corvane::FichiersChaines
