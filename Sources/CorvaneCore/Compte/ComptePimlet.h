#pragma once

#include "CorvaneCore/Fondations/Adresse.h"

#include <QString>
#include <QStringView>

// Les petites pièces de la connexion qui ne touchent pas au réseau : le serveur du compte, la preuve
// qu'un lien ouvert ici répond à une demande faite ici, et l'identité de ce Mac auprès du compte.
namespace corvane {

namespace ServeurPimlet {

// Réglage du programme : la racine https du serveur des comptes.
inline constexpr QStringView adresseParDefaut = u"https://compte.pimlet.fr";
inline constexpr QStringView schemaAppli = u"pimlet";
inline constexpr QStringView hoteConnexion = u"connexion";

// L'adresse de base, analysée une fois.
const Adresse &adresse();

} // namespace ServeurPimlet

// Preuve de connexion par la méthode S256 : le vérificateur reste ici, son défi part avec la
// demande de code.
namespace PKCE {

// 32 octets tirés de la source sûre du système, en base64url sans « = » : 43 caractères.
QString verificateur();
// SHA-256 du vérificateur (UTF-8), en base64url sans « = » : 43 caractères.
QString defi(QStringView verificateur);

} // namespace PKCE

namespace IdentifiantAppareil {

// Fixe pour toujours : le changer changerait l'identifiant de chaque Mac.
inline constexpr QStringView prefixe = u"pimlet-appareils\n";

// 64 chiffres hexadécimaux minuscules : SHA-256 du préfixe, du matériel, d'un saut de ligne et de
// l'utilisateur. Même Mac et même utilisateur, même identifiant.
QString calculer(QStringView materiel, QStringView utilisateur);

} // namespace IdentifiantAppareil

namespace NomAppareil {

// En unités UTF-16.
inline constexpr qsizetype longueurMax = 80;
inline constexpr QStringView parDefaut = u"Mac";

// Un nom montrable, jamais vide : composé, sans caractères de contrôle, rogné, coupé à 80 unités
// sans casser un caractère perçu.
QString nettoyer(QStringView nom);

} // namespace NomAppareil

} // namespace corvane
