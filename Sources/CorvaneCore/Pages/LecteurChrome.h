#pragma once

#include "CorvaneCore/Lecture/Lecture.h"
#include "CorvaneCore/Pages/ElementPage.h"
#include "CorvaneCore/Pages/Navigateurs.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Les pages que connaît Chrome : favoris et historique de chaque profil de son dossier. Ses fichiers
// ne sont jamais écrits ; l'historique est lu sur une copie, refaite seulement quand il a changé si
// l'appelant garde une mémoire des historiques. Lecture synchrone, sans autre état, de n'importe quel
// fil, qui ne lève jamais : tout échec devient l'état du navigateur.
namespace corvane::LecteurNavigateurs::Chrome {

inline constexpr QStringView etatLocal = u"Local State";
inline constexpr QStringView fichierFavoris = u"Bookmarks";
inline constexpr QStringView fichierHistorique = u"History";

// Les favoris et/ou l'historique de chaque profil du dossier.
PagesNavigateur lire(const QString &dossier, bool favoris, bool historique, MemoireHistoriques *memoire = nullptr);
// Les dossiers des profils, dans l'ordre de lecture : ceux que nomme « Local State », sinon ceux
// du dossier nommés « Default » ou « Profile … ». Un nom qui n'est pas un seul élément de chemin
// est écarté : il ferait lire hors du dossier de Chrome.
QStringList profils(const QString &dossier);
Lecture<QList<ElementPage>> lireFavoris(const QString &fichier);
Lecture<QList<ElementPage>> lireHistorique(const QString &base, MemoireHistoriques *memoire = nullptr);
// Ajoute à `pages` les favoris de l'arbre de `noeud`, jusqu'à `profondeurMax` niveaux.
void parcourir(const QJsonObject &noeud, QList<ElementPage> &pages);

} // namespace corvane::LecteurNavigateurs::Chrome
