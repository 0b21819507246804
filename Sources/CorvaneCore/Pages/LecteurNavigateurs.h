#pragma once

#include "CorvaneCore/Pages/Navigateurs.h"
#include "CorvaneCore/Pages/SourcePages.h"

#include <QDateTime>
#include <QSet>
#include <QString>

// Lire les pages que connaissent les navigateurs : favoris et historique de chaque profil de Chrome,
// favoris et historique de Safari. Lecture synchrone, sans état, de n'importe quel fil, qui ne lève
// jamais : tout échec devient l'état du navigateur.
namespace corvane::LecteurNavigateurs {

// Les pages gardées après le tri.
inline constexpr qsizetype pagesMax = 10000;

// Sous Linux, Chrome garde ses fichiers dans le dossier de configuration de l'utilisateur
// (« ~/.config/google-chrome »).
QString dossierChromeParDefaut();
// « ~/Library/Safari », qui n'existe pas sous Linux : Safari s'y lit absent.
QString dossierSafariParDefaut();

// Lit les navigateurs dont une source est allumée, fusionne leurs pages (Chrome d'abord), les
// trie par fréquence d'usage mêlée à la récence à `maintenant` et en garde `pagesMax`.
LecturePages lire(const QSet<SourcePages> &sources, const QString &dossierChrome = dossierChromeParDefaut(),
                  const QString &dossierSafari = dossierSafariParDefaut(),
                  const QDateTime &maintenant = QDateTime::currentDateTimeUtc());

} // namespace corvane::LecteurNavigateurs
