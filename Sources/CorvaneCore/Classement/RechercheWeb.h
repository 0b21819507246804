#pragma once

#include "CorvaneCore/Fondations/Adresse.h"

#include <QStringView>

#include <optional>

// L'adresse d'une recherche sur le web, dernière proposition de la barre.
namespace corvane::RechercheWeb {

// La page de résultats du moteur ; elle lit sa requête dans « q » et un « + » comme une espace.
inline constexpr QStringView base = u"https://duckduckgo.com/";

// Rien pour un texte blanc. Le texte rogné forme toute la valeur de « q », encodée de sorte que
// ni « & », « = », « # », « % » ni « + » ne changent la requête reçue par le moteur.
std::optional<Adresse> adresse(QStringView texte);

} // namespace corvane::RechercheWeb
