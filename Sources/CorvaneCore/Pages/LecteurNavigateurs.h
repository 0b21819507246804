#pragma once

#include "CorvaneCore/Pages/ElementPage.h"
#include "CorvaneCore/Pages/Navigateurs.h"
#include "CorvaneCore/Pages/SourcePages.h"

#include <QSet>
#include <QString>

#include <functional>

// Lire les pages que connaissent les navigateurs : favoris et historique de chaque profil de Chrome,
// favoris et historique de Safari, dans les dossiers que le système leur donne. Lecture synchrone,
// sans autre état que la mémoire des historiques que l'appelant lui donne, de n'importe quel fil,
// qui ne lève jamais : tout échec devient l'état du navigateur.
namespace corvane::LecteurNavigateurs {

// Les pages gardées après le tri.
inline constexpr qsizetype pagesMax = 10000;

// Le poids d'une page dans le tri, les plus lourdes devant : sa fréquence d'usage mêlée à sa récence,
// que l'appelant calcule (`Classement::frecence`) à son heure. Appelé depuis le fil de la lecture.
using Frecence = std::function<double(const ElementPage &page)>;

// Lit les navigateurs dont une source est allumée, fusionne leurs pages (Chrome d'abord), les
// trie par `frecence` décroissante (à égalité, la plus récemment visitée d'abord) et en garde
// `pagesMax`. Un dossier vide dit que le système n'a pas ce navigateur : il est absent. Avec une
// `memoire`, que l'appelant garde d'une lecture à l'autre, un historique de Chrome inchangé n'est pas
// recopié.
LecturePages lire(const QSet<SourcePages> &sources, const QString &dossierChrome, const QString &dossierSafari,
                  const Frecence &frecence, MemoireHistoriques *memoire = nullptr);

} // namespace corvane::LecteurNavigateurs
