#pragma once

#include "CorvaneCore/Fondations/Fichiers.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <variant>

namespace corvane {

// Pourquoi le fichier d'une autre application n'a pas pu être lu.
enum class ErreurLecture
{
    absent,      // le fichier n'existe pas
    accesRefuse, // le système en refuse la lecture (droits, protection de la vie privée)
    illisible,   // il existe mais ne se copie, ne s'ouvre, ne s'interroge ou ne s'analyse pas
};

// Ce qu'on a lu, ou pourquoi on n'a pas pu.
template <typename T>
using Lecture = std::variant<T, ErreurLecture>;

namespace ErreursLecture {

// Le code errno d'une opération de fichier : ENOENT et ENOTDIR (un parent est un fichier) disent
// l'absence, EPERM et EACCES le refus ; tout le reste rend le fichier illisible.
ErreurLecture depuisCode(int code);
// Une exception levée par une opération de fichier (ErreurFichier, std::system_error) ; quand
// elle ne dit ni l'absence ni le refus, c'est l'erreur qu'elle enveloppe
// (std::throw_with_nested) qui décide.
ErreurLecture depuis(const std::exception &erreur);

} // namespace ErreursLecture

// Le seul chemin par lequel on lit les fichiers qu'écrivent d'autres programmes (navigateurs,
// applications installées, bureau, autre lanceur) : un fichier ordinaire seulement, ouvert sans
// jamais bloquer — un tube nommé à sa place ne fige pas la lecture —, d'une taille bornée, et
// aucune exception n'en sort. Sans état, de tout fil.
namespace LecteurFichiers {

// La borne des fichiers qui n'en ont pas de plus étroite.
inline constexpr qint64 tailleMaxParDefaut = 64 * 1024 * 1024;

// L'ouverture (`Ouverture`, `ouvrir`) est dans Fondations/Fichiers.h : la lecture des fichiers de
// données du programme la partage.
// Tout le fichier, s'il est ordinaire et ne dépasse pas `tailleMax` octets ; au-delà, illisible.
Lecture<QByteArray> lire(const QString &chemin, qint64 tailleMax = tailleMaxParDefaut);
// Tout le fichier ouvert par `ouvrir`, s'il ne dépasse pas `tailleMax` octets.
Lecture<QByteArray> lire(const Ouverture &ouverture, qint64 tailleMax = tailleMaxParDefaut);

} // namespace LecteurFichiers
} // namespace corvane
