#pragma once

#include "CorvaneCore/Fondations/Adresse.h"
#include "CorvaneCore/Lecture/BaseCopiee.h"
#include "CorvaneCore/Pages/ElementPage.h"
#include "CorvaneCore/Pages/SourcePages.h"

#include <QList>
#include <QString>
#include <QStringView>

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
// Son nom pour l'utilisateur, qui ne se traduit pas (« Google Chrome », « Safari »).
QString nom(Navigateur navigateur);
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

    // Des pages lues dans `profils` profils : l'état compte les pages distinctes, après fusion.
    static PagesNavigateur lues(QList<ElementPage> pages, qint64 profils);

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

// Ce que partagent les lecteurs des navigateurs (LecteurChrome, LecteurSafari).
namespace LecteurNavigateurs {

// Les historiques déjà lus, d'une lecture à l'autre : un historique qui n'a pas changé n'est pas recopié.
using MemoireHistoriques = BaseCopiee::Memoire<ElementPage>;

// La longueur de chacune des deux listes d'une requête d'historique.
inline constexpr qint64 historiqueMaxParListe = 2000;
// Les arbres de favoris ne sont pas descendus plus bas : un fichier d'une autre application peut
// en contenir un sans fond.
inline constexpr int profondeurMax = 100;
// Un fichier de favoris ou de profils plus gros n'est pas lu.
inline constexpr qint64 tailleMaxFichier = 64 * 1024 * 1024;

// Une adresse plus longue n'est pas proposée : coupée, elle mènerait à une autre page.
inline constexpr qsizetype longueurMaxAdresse = 8 * 1024;
// Une adresse qu'on peut proposer : pas plus longue que `longueurMaxAdresse` unités, analysable, web, avec un
// hôte.
std::optional<Adresse> adresseOuvrable(const std::optional<QString> &texte);
// `nom` dans `dossier`.
QString joindre(const QString &dossier, QStringView nom);

} // namespace LecteurNavigateurs
} // namespace corvane
