#pragma once

#include "CorvaneCore/Lecture/Lecture.h"
#include "CorvaneCore/Pages/ElementPage.h"
#include "CorvaneCore/Pages/Navigateurs.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <plist/plist.h>

// Les pages que connaît Safari : ses favoris et son historique. Ses fichiers ne sont jamais écrits ;
// l'historique est lu sur une copie. Lecture synchrone, sans état, de n'importe quel fil, qui ne lève
// jamais : tout échec devient l'état du navigateur.
namespace corvane::LecteurNavigateurs::Safari {

inline constexpr QStringView fichierFavoris = u"Bookmarks.plist";
inline constexpr QStringView fichierHistorique = u"History.db";

PagesNavigateur lire(const QString &dossier, bool favoris, bool historique);
// Une liste de propriétés binaire ou XML ; une liste trop profonde, ou dont les objets partagés
// se déplieraient démesurément, est illisible.
Lecture<QList<ElementPage>> lireFavoris(const QString &fichier);
Lecture<QList<ElementPage>> lireHistorique(const QString &base);
// Ajoute à `pages` les favoris de l'arbre de `noeud` (un dictionnaire), liste de lecture exclue,
// jusqu'à `profondeurMax` niveaux.
void parcourir(plist_t noeud, QList<ElementPage> &pages);

} // namespace corvane::LecteurNavigateurs::Safari
