/*
 * Reads the bookmarks and history of each Chrome profile in a folder and gathers them into one
 * list of pages with a state for the browser. lire finds the profiles, reads them in parallel
 * batches, then joins the results in profile order. A failure travels as a value, an ErreurLecture
 * in place of the list, and weighs on the final state only when no profile could be read. The
 * threads share nothing but the memoire pointer, which must stay valid until lire returns.
 */
#include "CorvaneCore/Pages/LecteurChrome.h"

#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Lecture/BaseCopiee.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <future>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace corvane::LecteurNavigateurs::Chrome {

namespace {

// La requête lie deux fois ?1 : les plus récentes et les plus visitées, chacune au plus
// `historiqueMaxParListe` fois.
constexpr const char *requeteChrome =
    "SELECT url, title, visit_count, typed_count, last_visit_time FROM urls\n"
    "WHERE id IN (SELECT id FROM urls WHERE hidden = 0 ORDER BY last_visit_time DESC LIMIT ?1)\n"
    "   OR id IN (SELECT id FROM urls WHERE hidden = 0 ORDER BY visit_count + typed_count DESC LIMIT ?1)";

// Un fil à part ; sans fil disponible, la lecture se fait à la demande plutôt que d'échouer.
constexpr auto enParallele = std::launch::async | std::launch::deferred;

// Chrome compte en microsecondes depuis le 1er janvier 1601 (UTC).
std::optional<QDateTime> dateChrome(qint64 valeur)
{
    // Zero stands for no date, so the page is kept without a last visit instead of being dated
    // 1601.
    if (valeur <= 0)
        return std::nullopt;
    // The subtraction moves the origin from 1601 to 1970: 13 300 000 000 000 000 µs is 13 300 000
    // 000 s, less 11 644 473 600 gives 1 655 526 400 s, hence 1 655 526 400 000 ms. A double is
    // off by a microsecond or so at this size, which the rounding to milliseconds hides.
    const double secondes = static_cast<double>(valeur) / 1'000'000.0 - 11'644'473'600.0;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(secondes * 1000.0)), Qt::UTC);
}

// Un nom de profil venu d'un fichier de Chrome, joint ensuite au dossier : un seul élément de chemin.
bool nomDeProfilValable(const QString &nom)
{
    // « . » would name the Chrome folder itself and « .. » its parent; a slash could lead anywhere
    // below or above.
    return !nom.isEmpty() && nom != u"."_s && nom != u".."_s && !nom.contains(u'/') && !nom.contains(QChar(0));
}

// No value means that the file cannot be used and lets profils fall back on the folder names. An
// empty « info_cache » is a valid answer: an empty list, with no fallback.
std::optional<QStringList> profilsDeEtatLocal(const QString &dossier)
{
    const Lecture<QByteArray> octets = LecteurFichiers::lire(joindre(dossier, etatLocal), tailleMaxFichier);
    if (!std::holds_alternative<QByteArray>(octets))
        return std::nullopt;
    try {
        const QJsonValue racine = DecodageJSON::lire(std::get<QByteArray>(octets));
        // On a value that is not an object, toObject gives an empty object; the lookup then finds
        // nothing and the isObject test ends the reading.
        const QJsonValue profil = racine.toObject().value(u"profile");
        if (!profil.isObject())
            return std::nullopt;
        const QJsonValue cache = profil.toObject().value(u"info_cache");
        if (!cache.isObject())
            return std::nullopt;
        return cache.toObject().keys();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QStringList profilsDuDossier(const QString &dossier)
{
    // Plain files are listed too; profils drops them later with its isDir test.
    const QStringList entrees =
        QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QStringList noms;
    for (const QString &nom : entrees) {
        if (nom == u"Default"_s || nom.startsWith(u"Profile "_s))
            noms.append(nom);
    }
    return noms;
}

void parcourirChrome(const QJsonObject &noeud, QList<ElementPage> &pages, int profondeur)
{
    // Bounds the recursion on a file whose nesting is not under our control. Counting starts at 1,
    // so a node at level profondeurMax is still read but its children are not; its siblings are
    // unaffected.
    if (profondeur > profondeurMax)
        return;
    if (noeud.value(u"type") == u"url"_s) {
        const QJsonValue url = noeud.value(u"url");
        if (std::optional<Adresse> adresse =
                adresseOuvrable(url.isString() ? std::optional(url.toString()) : std::nullopt)) {
            std::optional<QDateTime> date;
            // The date is a number written as a string. If it is missing, unreadable or « 0 », the
            // bookmark is still added, without a date.
            const QJsonValue utilise = noeud.value(u"date_last_used");
            if (utilise.isString()) {
                bool ok = false;
                const qint64 valeur = utilise.toString().toLongLong(&ok);
                if (ok)
                    date = dateChrome(valeur);
            }
            // A bookmark brings no counts; they are added when ElementPage::fusionner meets the
            // same page in a history.
            pages.append(ElementPage(std::move(*adresse), noeud.value(u"name").toString(), 0, 0, date, true));
        }
    }
    const QJsonValue enfants = noeud.value(u"children");
    if (!enfants.isArray())
        return;
    for (const QJsonValue &enfant : enfants.toArray()) {
        if (enfant.isObject())
            parcourirChrome(enfant.toObject(), pages, profondeur + 1);
    }
}

// The column numbers follow the order of the SELECT in requeteChrome: 0 address, 1 title, 2
// visits, 3 typed entries, 4 last visit. Changing one means changing the other.
std::optional<ElementPage> pageHistoriqueChrome(const BaseCopiee::Ligne &ligne)
{
    std::optional<Adresse> adresse = adresseOuvrable(ligne.texte(0));
    if (!adresse)
        return std::nullopt;
    return ElementPage(std::move(*adresse), ligne.texte(1).value_or(QString()), ligne.entier(2), ligne.entier(3),
                       dateChrome(ligne.entier(4)), false);
}

} // namespace

QStringList profils(const QString &dossier)
{
    std::optional<QStringList> listes = profilsDeEtatLocal(dossier);
    QStringList noms = listes ? std::move(*listes) : profilsDuDossier(dossier);
    // Gives the same order whichever source the names came from. It is a text order, « Profile 10
    // » before « Profile 2 », and it matters: when pages are merged, the first one wins a tie.
    std::sort(noms.begin(), noms.end());
    QStringList chemins;
    for (const QString &nom : std::as_const(noms)) {
        const QString chemin = joindre(dossier, nom);
        if (nomDeProfilValable(nom) && QFileInfo(chemin).isDir())
            chemins.append(chemin);
    }
    return chemins;
}

Lecture<QList<ElementPage>> lireFavoris(const QString &fichier)
{
    const Lecture<QByteArray> octets = LecteurFichiers::lire(fichier, tailleMaxFichier);
    // The error is passed on unchanged, so that lire can tell a refused access from an unreadable
    // file.
    if (const auto *erreur = std::get_if<ErreurLecture>(&octets))
        return *erreur;
    QJsonValue racine;
    try {
        racine = DecodageJSON::lire(std::get<QByteArray>(octets));
    } catch (const std::exception &) {
        return ErreurLecture::illisible;
    }
    const QJsonValue dossiers = racine.toObject().value(u"roots");
    if (!dossiers.isObject())
        return ErreurLecture::illisible;
    QList<ElementPage> pages;
    for (const QJsonValue &dossier : dossiers.toObject()) {
        if (dossier.isObject())
            parcourir(dossier.toObject(), pages);
    }
    // A valid file without any bookmark gives an empty list, which counts as a successful reading.
    return pages;
}

Lecture<QList<ElementPage>> lireHistorique(const QString &base, MemoireHistoriques *memoire)
{
    // The bound limit serves both halves of the query, and a row found by both comes out once:
    // with a limit of 100 and enough visible rows, between 100 and 200 come back.
    return BaseCopiee::lire(base, requeteChrome, historiqueMaxParListe, pageHistoriqueChrome, QString(), memoire);
}

void parcourir(const QJsonObject &noeud, QList<ElementPage> &pages)
{
    parcourirChrome(noeud, pages, 1);
}

PagesNavigateur lire(const QString &dossier, bool favoris, bool historique, MemoireHistoriques *memoire)
{
    const QStringList chemins = profils(dossier);
    if (chemins.isEmpty())
        return {{}, EtatNavigateur::de(EtatNavigateur::Cas::absent)};
    // An empty optional means that the source was not asked for, which differs from a reading that
    // failed.
    struct LectureProfil
    {
        std::optional<Lecture<QList<ElementPage>>> favoris;
        std::optional<Lecture<QList<ElementPage>>> historique;
    };
    const auto lireProfil = [favoris, historique, memoire](const QString &profil) {
        LectureProfil lecture;
        if (favoris)
            lecture.favoris = lireFavoris(joindre(profil, fichierFavoris));
        if (historique)
            lecture.historique = lireHistorique(joindre(profil, fichierHistorique), memoire);
        return lecture;
    };
    // Les profils se lisent chacun sur son fil, par lots : l'essentiel du temps passe à préparer
    // les noms des pages, indépendants d'un profil à l'autre. Les lectures sont reprises dans
    // l'ordre des profils.
    const auto parLot = static_cast<qsizetype>(std::max(2u, std::thread::hardware_concurrency()));
    std::vector<LectureProfil> lectures;
    lectures.reserve(static_cast<std::size_t>(chemins.size()));
    // The first profile of a batch is read on the calling thread, the others on their own. With 6
    // profiles and batches of 4: 0 here with 1 to 3 beside it, then 4 here with 5.
    for (qsizetype debut = 0; debut < chemins.size(); debut += parLot) {
        std::vector<std::future<LectureProfil>> enCours;
        for (qsizetype i = debut + 1; i < std::min(chemins.size(), debut + parLot); ++i)
            enCours.push_back(std::async(enParallele, lireProfil, chemins[i]));
        lectures.push_back(lireProfil(chemins[debut]));
        // Futures are collected in launch order, not in order of completion, so lectures[i] always
        // matches chemins[i]. A deferred reading runs here, inside get.
        for (std::future<LectureProfil> &lecture : enCours)
            lectures.push_back(lecture.get());
    }

    QList<ElementPage> pages;
    // Réservées d'un coup : chaque page, lourde à déplacer, ne l'est qu'une fois.
    qsizetype total = 0;
    for (const LectureProfil &profil : lectures) {
        for (const auto *lecture : {&profil.favoris, &profil.historique}) {
            if (*lecture && std::holds_alternative<QList<ElementPage>>(**lecture))
                total += std::get<QList<ElementPage>>(**lecture).size();
        }
    }
    pages.reserve(total);
    qint64 profilsLus = 0;
    bool refus = false;
    for (LectureProfil &profil : lectures) {
        bool lu = false;
        const auto prendre = [&](std::optional<Lecture<QList<ElementPage>>> &lecture) {
            if (!lecture)
                return;
            // Either source is enough for the profile to count as read, and it counts once even
            // when both succeed.
            if (auto *trouvees = std::get_if<QList<ElementPage>>(&*lecture)) {
                pages.append(std::move(*trouvees));
                lu = true;
            } else if (std::get<ErreurLecture>(*lecture) == ErreurLecture::accesRefuse) {
                refus = true;
            }
        };
        prendre(profil.favoris);
        prendre(profil.historique);
        if (lu)
            ++profilsLus;
    }
    // One profile read is enough to hide the failures of the others. Otherwise a single refusal
    // outweighs the unreadable files. At least one source must be asked for, or this branch
    // reports an unreadable browser.
    if (profilsLus == 0)
        return {{}, EtatNavigateur::de(refus ? EtatNavigateur::Cas::accesRefuse : EtatNavigateur::Cas::illisible)};
    return PagesNavigateur::lues(std::move(pages), profilsLus);
}

} // namespace corvane::LecteurNavigateurs::Chrome
