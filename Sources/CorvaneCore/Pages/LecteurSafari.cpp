/*
 * Turns Safari's bookmarks file and history database into lists of `ElementPage`. `lire` reads the
 * requested sources and merges them into one result: one successful source is enough for the state
 * `lu`, and errors decide the state only when nothing could be read. Bookmarks go from bytes to a
 * checked property list, then through a recursive walk; history rows come from one SQL query and
 * are converted row by row. Both paths pass each address through `adresseOuvrable`, so an entry
 * without a usable web address is dropped without failing the reading.
 */
#include "CorvaneCore/Pages/LecteurSafari.h"

#include "CorvaneCore/Lecture/BaseCopiee.h"
#include "CorvaneCore/Lecture/ListesProprietes.h"

#include <QDateTime>

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane::LecteurNavigateurs::Safari {

namespace {

// La requête lie deux fois ?1 : les plus récentes et les plus visitées, chacune au plus
// `historiqueMaxParListe` fois.
constexpr const char *requeteSafari =
    "SELECT i.url, v.title, i.visit_count, v.visit_time\n"
    "FROM history_items i\n"
    "JOIN history_visits v ON v.id = (SELECT id FROM history_visits WHERE history_item = i.id ORDER BY visit_time "
    "DESC LIMIT 1)\n"
    "WHERE i.id IN (SELECT history_item FROM history_visits GROUP BY history_item ORDER BY MAX(visit_time) DESC "
    "LIMIT ?1)\n"
    "   OR i.id IN (SELECT id FROM history_items ORDER BY visit_count DESC LIMIT ?1)";

// Safari compte en secondes depuis le 1er janvier 2001 (UTC).
std::optional<QDateTime> dateSafari(double secondes)
{
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(secondes > 0))
        return std::nullopt;
    // 978,307,200 is the number of seconds from 1970 to 2001. A visit stored as 1.5 becomes
    // 978,307,201,500 ms.
    const double millisecondes = (secondes + 978'307'200.0) * 1000.0;
    // Au-delà, aucune date ne le représente (l'infini compris).
    if (!(millisecondes < 9.0e15))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(millisecondes)), Qt::UTC);
}

std::optional<ElementPage> pageHistoriqueSafari(const BaseCopiee::Ligne &ligne)
{
    std::optional<Adresse> adresse = adresseOuvrable(ligne.texte(0));
    if (!adresse)
        return std::nullopt;
    // The indexes follow the column order of `requeteSafari`: url, title, visit count, visit time.
    // A missing title becomes empty text; the row is kept.
    return ElementPage(std::move(*adresse), ligne.texte(1).value_or(QString()), ligne.entier(2), 0,
                       dateSafari(ligne.reel(3)), false);
}

// Les listes de propriétés : structure vérifiée avant l'analyse, puis lecture de l'arbre.

void parcourirSafari(plist_t noeud, QList<ElementPage> &pages, int profondeur)
{
    // The root is level 1, so level 100 is still visited and level 101 is not. This bound also
    // limits the recursion on the stack.
    if (profondeur > profondeurMax || !PLIST_IS_DICT(noeud))
        return;
    // La liste de lecture n'est pas faite de pages qu'on a voulu garder.
    if (ListesProprietes::texte(noeud, "Title") == u"com.apple.ReadingList"_s)
        return;
    if (ListesProprietes::texte(noeud, "WebBookmarkType") == u"WebBookmarkTypeLeaf"_s) {
        if (std::optional<Adresse> adresse = adresseOuvrable(ListesProprietes::texte(noeud, "URLString"))) {
            const plist_t uri = plist_dict_get_item(noeud, "URIDictionary");
            const QString titre =
                PLIST_IS_DICT(uri) ? ListesProprietes::texte(uri, "title").value_or(QString()) : QString();
            pages.append(ElementPage(std::move(*adresse), titre, 0, 0, std::nullopt, true));
        }
    }
    // Reached for leaves as well as folders: a node without a `Children` array simply ends here.
    const plist_t enfants = plist_dict_get_item(noeud, "Children");
    if (!PLIST_IS_ARRAY(enfants))
        return;
    const uint32_t nombre = plist_array_get_size(enfants);
    for (uint32_t i = 0; i < nombre; ++i)
        parcourirSafari(plist_array_get_item(enfants, i), pages, profondeur + 1);
}

} // namespace

Lecture<QList<ElementPage>> lireFavoris(const QString &fichier)
{
    const Lecture<QByteArray> lues = LecteurFichiers::lire(fichier, tailleMaxFichier);
    if (const auto *erreur = std::get_if<ErreurLecture>(&lues))
        return *erreur;
    const QByteArray &octets = std::get<QByteArray>(lues);
    if (!ListesProprietes::sure(octets))
        return ErreurLecture::illisible;
    // Stays null if the parsing yields nothing; the dictionary test below then turns that into
    // `illisible`.
    plist_t racine = nullptr;
    plist_from_memory(octets.constData(), static_cast<uint32_t>(octets.size()), &racine);
    const ListesProprietes::Arbre liste(racine);
    if (!PLIST_IS_DICT(racine))
        return ErreurLecture::illisible;
    QList<ElementPage> pages;
    parcourir(racine, pages);
    return pages;
}

Lecture<QList<ElementPage>> lireHistorique(const QString &base)
{
    return BaseCopiee::lire(base, requeteSafari, historiqueMaxParListe, pageHistoriqueSafari);
}

void parcourir(plist_t noeud, QList<ElementPage> &pages)
{
    parcourirSafari(noeud, pages, 1);
}

PagesNavigateur lire(const QString &dossier, bool favoris, bool historique)
{
    QList<ElementPage> pages;
    QList<ErreurLecture> erreurs;
    bool lu = false;
    // Pages accumulate in call order, bookmarks before history. An error is only set aside, since
    // the other source may still succeed.
    const auto prendre = [&](Lecture<QList<ElementPage>> lecture) {
        if (auto *trouvees = std::get_if<QList<ElementPage>>(&lecture)) {
            pages.append(std::move(*trouvees));
            lu = true;
        } else {
            erreurs.append(std::get<ErreurLecture>(lecture));
        }
    };
    if (favoris)
        prendre(lireFavoris(joindre(dossier, fichierFavoris)));
    if (historique)
        prendre(lireHistorique(joindre(dossier, fichierHistorique)));
    if (lu)
        return PagesNavigateur::lues(std::move(pages), 1);
    // With no source read, the order of the tests sets the priority: a refused access wins over an
    // unreadable file, and whatever remains counts as `absent`.
    if (erreurs.contains(ErreurLecture::accesRefuse))
        return {{}, EtatNavigateur::de(EtatNavigateur::Cas::accesRefuse)};
    if (erreurs.contains(ErreurLecture::illisible))
        return {{}, EtatNavigateur::de(EtatNavigateur::Cas::illisible)};
    return {{}, EtatNavigateur::de(EtatNavigateur::Cas::absent)};
}

} // namespace corvane::LecteurNavigateurs::Safari
