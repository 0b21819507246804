#pragma once

#include "CorvaneCore/Lecture/BaseCopiee.h"
#include "CorvaneCore/Pages/ElementPage.h"
#include "CorvaneCore/Pages/SourcePages.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <plist/plist.h>

#include <array>
#include <map>
#include <optional>

namespace corvane {

// Les navigateurs dont on lit les pages.
enum class Navigateur
{
    chrome,
    safari,
};

namespace Navigateurs {

inline constexpr std::array<Navigateur, 2> tous{Navigateur::chrome, Navigateur::safari};

// « chrome », « safari ».
QString brut(Navigateur navigateur);
std::optional<Navigateur> depuisBrut(QStringView brut);
// L'identifiant d'application du navigateur (« com.google.Chrome », « com.apple.Safari »).
QString identifiant(Navigateur navigateur);
// Le navigateur que lit une source de pages.
Navigateur de(SourcePages source);

} // namespace Navigateurs

// Ce qu'a donné la lecture d'un navigateur. Les nombres ne valent que pour `lu` ; deux états sont
// égaux quand ils ont le même cas et, pour `lu`, les mêmes nombres.
struct EtatNavigateur
{
    enum class Cas
    {
        lu,          // lu : pages distinctes apportées (après fusion) et profils lus
        coupe,       // ses deux sources sont coupées : rien n'a été lu
        absent,      // aucune donnée de ce navigateur sur la machine
        accesRefuse, // le système refuse la lecture de ses fichiers
        illisible,   // ses fichiers existent mais ne se lisent pas
    };

    Cas cas = Cas::absent;
    qint64 pages = 0;
    qint64 profils = 0;

    static EtatNavigateur lu(qint64 pages, qint64 profils) { return {Cas::lu, pages, profils}; }
    static EtatNavigateur de(Cas cas) { return {cas, 0, 0}; }

    bool operator==(const EtatNavigateur &autre) const
    {
        return cas == autre.cas && (cas != Cas::lu || (pages == autre.pages && profils == autre.profils));
    }
};

// Les pages d'un navigateur, pas encore fusionnées, et l'état de sa lecture.
struct PagesNavigateur
{
    QList<ElementPage> pages;
    EtatNavigateur etat;

    bool operator==(const PagesNavigateur &) const = default;
};

// Le résultat d'une lecture : les pages, les meilleures d'abord, et l'état de chaque navigateur.
struct LecturePages
{
    QList<ElementPage> pages;
    // Une entrée pour chaque navigateur.
    std::map<Navigateur, EtatNavigateur> etats;

    bool operator==(const LecturePages &) const = default;
};

// Lire les pages que connaissent les navigateurs : favoris et historique de chaque profil de
// Chrome, favoris et historique de Safari. Les fichiers des navigateurs ne sont jamais écrits ;
// les historiques sont lus sur une copie. Lecture synchrone, sans état, de n'importe quel fil, qui
// ne lève jamais : tout échec devient l'état du navigateur.
namespace LecteurNavigateurs {

// Les pages gardées après le tri.
inline constexpr qsizetype pagesMax = 10000;
// La longueur de chacune des deux listes d'une requête d'historique.
inline constexpr qint64 historiqueMaxParListe = 2000;
// Les arbres de favoris ne sont pas descendus plus bas : un fichier d'une autre application peut
// en contenir un sans fond.
inline constexpr int profondeurMax = 100;
// Un fichier de favoris ou de profils plus gros n'est pas lu.
inline constexpr qint64 tailleMaxFichier = 64 * 1024 * 1024;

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

namespace Chrome {

inline constexpr QStringView etatLocal = u"Local State";
inline constexpr QStringView fichierFavoris = u"Bookmarks";
inline constexpr QStringView fichierHistorique = u"History";

// Les favoris et/ou l'historique de chaque profil du dossier.
PagesNavigateur lire(const QString &dossier, bool favoris, bool historique);
// Les dossiers des profils, dans l'ordre de lecture : ceux que nomme « Local State », sinon ceux
// du dossier nommés « Default » ou « Profile … ». Un nom qui n'est pas un seul élément de chemin
// est écarté : il ferait lire hors du dossier de Chrome.
QStringList profils(const QString &dossier);
Lecture<QList<ElementPage>> lireFavoris(const QString &fichier);
Lecture<QList<ElementPage>> lireHistorique(const QString &base);
// Ajoute à `pages` les favoris de l'arbre de `noeud`, jusqu'à `profondeurMax` niveaux.
void parcourir(const QJsonObject &noeud, QList<ElementPage> &pages);

} // namespace Chrome

namespace Safari {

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

} // namespace Safari

} // namespace LecteurNavigateurs
} // namespace corvane
