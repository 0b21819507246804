#pragma once

#include "Plateforme/CadreMisesAJour.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace plateforme {

// Une version du flux, avec ce qu'il faut pour la télécharger et la vérifier.
struct EntreeFlux
{
    VersionFlux version;
    // Absente pour une version d'information seulement.
    std::optional<QUrl> archive;
    // SHA-256 de l'archive, 64 chiffres hexadécimaux en minuscules.
    QByteArray empreinte;
    // Signature Ed25519 du bordereau (64 octets), absente quand le flux n'en donne pas.
    QByteArray signature;
    // Le texte signé, tiré de l'entrée telle que le flux l'écrit.
    QByteArray bordereau;
    bool operator==(const EntreeFlux &) const = default;
};

// Le flux des versions : un objet JSON dont « versions » liste les versions publiées.
//
//   {"versions" : [{"versionAffichee" : "1.5", "versionCompilation" : "15", "archive" : "Pimlet-1.5.tar",
//                   "sha256" : "…", "signature" : "…base64…", "taille" : 123, "infoSeulement" : false,
//                   "critique" : false, "pageInfo" : "…", "adresseNotes" : "…", "description" : "<ul>…",
//                   "systemeMinimum" : "…"}]}
//
// Une entrée sans ses deux versions, dont un champ signé n'a pas son type JSON (texte, nombre pour « taille »,
// booléen pour les deux drapeaux), ou dont l'archive manque alors qu'elle n'est pas d'information seulement, est
// laissée de côté ; les adresses relatives se lisent depuis celle du flux.
namespace FluxMisesAJour {

inline constexpr qint64 tailleMax = 1024 * 1024;

struct Lecture
{
    QList<EntreeFlux> entrees;
    // Les entrées laissées de côté, pour le journal.
    int ignorees = 0;
};

// Rien quand le texte n'est pas un objet JSON avec une liste « versions ».
std::optional<Lecture> lire(const QByteArray &texte, const QUrl &adresseFlux);

// L'entrée dont le numéro de compilation est le plus haut (la première à égalité) ; rien pour une liste vide.
std::optional<EntreeFlux> plusRecente(const QList<EntreeFlux> &entrees);

// Les champs signés, dans l'ordre du bordereau : tout ce que le programme montre d'une version ou qui change ce
// qu'il fait. Seule « signature » n'en est pas ; un champ inconnu est sans effet, donc hors signature.
inline constexpr QLatin1StringView champsSignes[] = {
    QLatin1StringView("versionAffichee"), QLatin1StringView("versionCompilation"),
    QLatin1StringView("infoSeulement"),   QLatin1StringView("critique"),
    QLatin1StringView("archive"),         QLatin1StringView("sha256"),
    QLatin1StringView("taille"),          QLatin1StringView("pageInfo"),
    QLatin1StringView("description"),     QLatin1StringView("adresseNotes"),
    QLatin1StringView("systemeMinimum"),
};

// Le texte signé d'une entrée, tel que « scripts/signer-version » le signe : la ligne « pimlet-mise-a-jour 2 »,
// puis chaque champ de `champsSignes`, dans cet ordre, sur ce modèle :
//   - absent : « nom - », un saut de ligne (« pageInfo -\n ») ;
//   - présent : « nom longueur », un saut de ligne, la valeur, un saut de ligne (« versionAffichee 3\n2.0\n »),
//     la longueur comptant les octets de la valeur.
// La valeur d'un texte est son UTF-8 tel que le JSON le donne (une adresse telle qu'écrite, relative ou non),
// celle d'un booléen « true » ou « false », celle d'un nombre entier son écriture décimale. La longueur annoncée
// fait qu'aucune valeur ne déborde sur la suivante ; absent et vide restent distincts. Rien pour un champ présent
// d'un autre type JSON, ou pour une taille qui n'est pas un entier (à 2^53 près) : l'entrée ne se lit pas.
std::optional<QByteArray> bordereau(const QJsonObject &entree);

} // namespace FluxMisesAJour

} // namespace plateforme
