#pragma once

#include "Plateforme/CadreMisesAJour.h"

#include <QByteArray>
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
    bool operator==(const EntreeFlux &) const = default;
};

// Le flux des versions : un objet JSON dont « versions » liste les versions publiées.
//
//   {"versions" : [{"versionAffichee" : "1.5", "versionCompilation" : "15", "archive" : "Pimlet-1.5.tar",
//                   "sha256" : "…", "signature" : "…base64…", "taille" : 123, "infoSeulement" : false,
//                   "critique" : false, "pageInfo" : "…", "adresseNotes" : "…", "description" : "<ul>…",
//                   "systemeMinimum" : "…"}]}
//
// Une entrée sans ses deux versions, ou dont l'archive manque alors qu'elle n'est pas d'information seulement,
// est laissée de côté ; les adresses relatives se lisent depuis celle du flux.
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

// Le texte signé d'une version : il lie les deux numéros à l'empreinte de l'archive, si bien qu'une archive
// ancienne ne passe pas pour une nouvelle.
QByteArray bordereau(const VersionFlux &version, const QByteArray &empreinte);

} // namespace FluxMisesAJour

} // namespace plateforme
