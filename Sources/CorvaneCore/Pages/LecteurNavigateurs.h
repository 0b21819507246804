#pragma once

#include "CorvaneCore/Pages/Navigateurs.h"
#include "CorvaneCore/Pages/SourcePages.h"

#include <QDateTime>
#include <QSet>
#include <QString>

// Lire les pages que connaissent les navigateurs : favoris et historique de chaque profil de Chrome,
// favoris et historique de Safari, dans les dossiers que le système leur donne. Lecture synchrone,
// sans état, de n'importe quel fil, qui ne lève jamais : tout échec devient l'état du navigateur.
namespace corvane::LecteurNavigateurs {

// Les pages gardées après le tri.
inline constexpr qsizetype pagesMax = 10000;

// Lit les navigateurs dont une source est allumée, fusionne leurs pages (Chrome d'abord), les
// trie par fréquence d'usage mêlée à la récence à `maintenant` (l'heure de l'appelant) et en garde
// `pagesMax`. Un dossier vide dit que le système n'a pas ce navigateur : il est absent.
LecturePages lire(const QSet<SourcePages> &sources, const QString &dossierChrome, const QString &dossierSafari,
                  const QDateTime &maintenant);

} // namespace corvane::LecteurNavigateurs
