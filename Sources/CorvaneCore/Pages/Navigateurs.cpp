#include "CorvaneCore/Pages/Navigateurs.h"

#include "CorvaneCore/Lecture/ListesProprietes.h"

#include "CorvaneCore/Classement/ClassementPages.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Pages/PagesWeb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace corvane {

namespace Navigateurs {

QString brut(Navigateur navigateur)
{
    switch (navigateur) {
    case Navigateur::chrome:
        return u"chrome"_s;
    case Navigateur::safari:
        return u"safari"_s;
    }
    return QString();
}

std::optional<Navigateur> depuisBrut(QStringView texte)
{
    for (const Navigateur navigateur : tous) {
        if (brut(navigateur) == texte)
            return navigateur;
    }
    return std::nullopt;
}

QString identifiant(Navigateur navigateur)
{
    switch (navigateur) {
    case Navigateur::chrome:
        return u"com.google.Chrome"_s;
    case Navigateur::safari:
        return u"com.apple.Safari"_s;
    }
    return QString();
}

Navigateur de(SourcePages source)
{
    switch (source) {
    case SourcePages::favorisChrome:
    case SourcePages::historiqueChrome:
        return Navigateur::chrome;
    case SourcePages::favorisSafari:
    case SourcePages::historiqueSafari:
        break;
    }
    return Navigateur::safari;
}

} // namespace Navigateurs

namespace LecteurNavigateurs {

namespace {

// Les requêtes lient deux fois ?1 : les plus récentes et les plus visitées, chacune au plus
// `historiqueMaxParListe` fois.
constexpr const char *requeteChrome =
    "SELECT url, title, visit_count, typed_count, last_visit_time FROM urls\n"
    "WHERE id IN (SELECT id FROM urls WHERE hidden = 0 ORDER BY last_visit_time DESC LIMIT ?1)\n"
    "   OR id IN (SELECT id FROM urls WHERE hidden = 0 ORDER BY visit_count + typed_count DESC LIMIT ?1)";

constexpr const char *requeteSafari =
    "SELECT i.url, v.title, i.visit_count, v.visit_time\n"
    "FROM history_items i\n"
    "JOIN history_visits v ON v.id = (SELECT id FROM history_visits WHERE history_item = i.id ORDER BY visit_time "
    "DESC LIMIT 1)\n"
    "WHERE i.id IN (SELECT history_item FROM history_visits GROUP BY history_item ORDER BY MAX(visit_time) DESC "
    "LIMIT ?1)\n"
    "   OR i.id IN (SELECT id FROM history_items ORDER BY visit_count DESC LIMIT ?1)";

QString joindre(const QString &dossier, QStringView nom)
{
    return dossier + u'/' + nom.toString();
}

Lecture<QByteArray> lireOctets(const QString &chemin)
{
    return ErreursLecture::lireFichier(chemin, tailleMaxFichier);
}

// Une adresse qu'on peut proposer : analysable, web, avec un hôte.
std::optional<Adresse> adresseOuvrable(const std::optional<QString> &texte)
{
    if (!texte)
        return std::nullopt;
    std::optional<Adresse> adresse = Adresse::analyser(*texte);
    if (!adresse || !PagesWeb::estOuvrable(*adresse))
        return std::nullopt;
    return adresse;
}

// Chrome compte en microsecondes depuis le 1er janvier 1601 (UTC).
std::optional<QDateTime> dateChrome(qint64 valeur)
{
    if (valeur <= 0)
        return std::nullopt;
    const double secondes = static_cast<double>(valeur) / 1'000'000.0 - 11'644'473'600.0;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(secondes * 1000.0)), Qt::UTC);
}

// Safari compte en secondes depuis le 1er janvier 2001 (UTC).
std::optional<QDateTime> dateSafari(double secondes)
{
    if (!(secondes > 0))
        return std::nullopt;
    const double millisecondes = (secondes + 978'307'200.0) * 1000.0;
    // Au-delà, aucune date ne le représente (l'infini compris).
    if (!(millisecondes < 9.0e15))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(millisecondes)), Qt::UTC);
}

// Un nom de profil venu d'un fichier de Chrome, joint ensuite au dossier : un seul élément de chemin.
bool nomDeProfilValable(const QString &nom)
{
    return !nom.isEmpty() && nom != u"."_s && nom != u".."_s && !nom.contains(u'/') && !nom.contains(QChar(0));
}

std::optional<QStringList> profilsDeEtatLocal(const QString &dossier)
{
    const Lecture<QByteArray> octets = lireOctets(joindre(dossier, Chrome::etatLocal));
    if (!std::holds_alternative<QByteArray>(octets))
        return std::nullopt;
    try {
        const QJsonValue racine = DecodageJSON::lire(std::get<QByteArray>(octets));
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
    if (profondeur > profondeurMax)
        return;
    if (noeud.value(u"type") == u"url"_s) {
        const QJsonValue url = noeud.value(u"url");
        if (std::optional<Adresse> adresse =
                adresseOuvrable(url.isString() ? std::optional(url.toString()) : std::nullopt)) {
            std::optional<QDateTime> date;
            const QJsonValue utilise = noeud.value(u"date_last_used");
            if (utilise.isString()) {
                bool ok = false;
                const qint64 valeur = utilise.toString().toLongLong(&ok);
                if (ok)
                    date = dateChrome(valeur);
            }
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

std::optional<ElementPage> pageHistoriqueChrome(const BaseCopiee::Ligne &ligne)
{
    std::optional<Adresse> adresse = adresseOuvrable(ligne.texte(0));
    if (!adresse)
        return std::nullopt;
    return ElementPage(std::move(*adresse), ligne.texte(1).value_or(QString()), ligne.entier(2), ligne.entier(3),
                       dateChrome(ligne.entier(4)), false);
}

std::optional<ElementPage> pageHistoriqueSafari(const BaseCopiee::Ligne &ligne)
{
    std::optional<Adresse> adresse = adresseOuvrable(ligne.texte(0));
    if (!adresse)
        return std::nullopt;
    return ElementPage(std::move(*adresse), ligne.texte(1).value_or(QString()), ligne.entier(2), 0,
                       dateSafari(ligne.reel(3)), false);
}

// Les listes de propriétés : structure vérifiée avant l'analyse, puis lecture de l'arbre.

void parcourirSafari(plist_t noeud, QList<ElementPage> &pages, int profondeur)
{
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
    const plist_t enfants = plist_dict_get_item(noeud, "Children");
    if (!PLIST_IS_ARRAY(enfants))
        return;
    const uint32_t nombre = plist_array_get_size(enfants);
    for (uint32_t i = 0; i < nombre; ++i)
        parcourirSafari(plist_array_get_item(enfants, i), pages, profondeur + 1);
}

qint64 nombreFusionne(const QList<ElementPage> &pages)
{
    return ElementPage::fusionner(pages).size();
}

} // namespace

QString dossierChromeParDefaut()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/google-chrome"_s;
}

QString dossierSafariParDefaut()
{
    return QDir::homePath() + u"/Library/Safari"_s;
}

LecturePages lire(const QSet<SourcePages> &sources, const QString &dossierChrome, const QString &dossierSafari,
                  const QDateTime &maintenant)
{
    LecturePages lecture;
    QList<ElementPage> pages;
    const auto lireNavigateur = [&](Navigateur navigateur, SourcePages favoris, SourcePages historique, auto lecteur,
                                    const QString &dossier) {
        const bool avecFavoris = sources.contains(favoris), avecHistorique = sources.contains(historique);
        if (!avecFavoris && !avecHistorique) {
            lecture.etats[navigateur] = EtatNavigateur::de(EtatNavigateur::Cas::coupe);
            return;
        }
        PagesNavigateur lu = lecteur(dossier, avecFavoris, avecHistorique);
        pages.append(std::move(lu.pages));
        lecture.etats[navigateur] = lu.etat;
    };
    lireNavigateur(Navigateur::chrome, SourcePages::favorisChrome, SourcePages::historiqueChrome, Chrome::lire,
                   dossierChrome);
    lireNavigateur(Navigateur::safari, SourcePages::favorisSafari, SourcePages::historiqueSafari, Safari::lire,
                   dossierSafari);

    const QList<ElementPage> fusionnees = ElementPage::fusionner(pages);
    struct Rang
    {
        double frecence;
        qsizetype indice;
    };
    std::vector<Rang> rangs;
    rangs.reserve(static_cast<size_t>(fusionnees.size()));
    for (qsizetype i = 0; i < fusionnees.size(); ++i)
        rangs.push_back({Classement::frecence(fusionnees[i], maintenant), i});
    // Sans dernière visite, une page compte comme la plus ancienne.
    const auto plusRecente = [&](const ElementPage &a, const ElementPage &b) {
        if (!b.derniereVisite)
            return a.derniereVisite.has_value();
        return a.derniereVisite && *a.derniereVisite > *b.derniereVisite;
    };
    std::stable_sort(rangs.begin(), rangs.end(), [&](const Rang &a, const Rang &b) {
        if (a.frecence != b.frecence)
            return a.frecence > b.frecence;
        return plusRecente(fusionnees[a.indice], fusionnees[b.indice]);
    });
    const size_t gardees = std::min(rangs.size(), static_cast<size_t>(pagesMax));
    lecture.pages.reserve(static_cast<qsizetype>(gardees));
    for (size_t i = 0; i < gardees; ++i)
        lecture.pages.append(fusionnees[rangs[i].indice]);
    return lecture;
}

namespace Chrome {

QStringList profils(const QString &dossier)
{
    std::optional<QStringList> listes = profilsDeEtatLocal(dossier);
    QStringList noms = listes ? std::move(*listes) : profilsDuDossier(dossier);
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
    const Lecture<QByteArray> octets = lireOctets(fichier);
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
    return pages;
}

Lecture<QList<ElementPage>> lireHistorique(const QString &base)
{
    return BaseCopiee::lire(base, requeteChrome, historiqueMaxParListe, pageHistoriqueChrome);
}

void parcourir(const QJsonObject &noeud, QList<ElementPage> &pages)
{
    parcourirChrome(noeud, pages, 1);
}

PagesNavigateur lire(const QString &dossier, bool favoris, bool historique)
{
    const QStringList chemins = profils(dossier);
    if (chemins.isEmpty())
        return {{}, EtatNavigateur::de(EtatNavigateur::Cas::absent)};
    QList<ElementPage> pages;
    qint64 profilsLus = 0;
    bool refus = false;
    for (const QString &profil : chemins) {
        bool lu = false;
        const auto prendre = [&](Lecture<QList<ElementPage>> lecture) {
            if (auto *trouvees = std::get_if<QList<ElementPage>>(&lecture)) {
                pages.append(std::move(*trouvees));
                lu = true;
            } else if (std::get<ErreurLecture>(lecture) == ErreurLecture::accesRefuse) {
                refus = true;
            }
        };
        if (favoris)
            prendre(lireFavoris(joindre(profil, fichierFavoris)));
        if (historique)
            prendre(lireHistorique(joindre(profil, fichierHistorique)));
        if (lu)
            ++profilsLus;
    }
    if (profilsLus == 0)
        return {{}, EtatNavigateur::de(refus ? EtatNavigateur::Cas::accesRefuse : EtatNavigateur::Cas::illisible)};
    const qint64 distinctes = nombreFusionne(pages);
    return {std::move(pages), EtatNavigateur::lu(distinctes, profilsLus)};
}

} // namespace Chrome

namespace Safari {

Lecture<QList<ElementPage>> lireFavoris(const QString &fichier)
{
    const Lecture<QByteArray> lues = lireOctets(fichier);
    if (const auto *erreur = std::get_if<ErreurLecture>(&lues))
        return *erreur;
    const QByteArray &octets = std::get<QByteArray>(lues);
    if (!ListesProprietes::sure(octets))
        return ErreurLecture::illisible;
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
    if (lu) {
        const qint64 distinctes = nombreFusionne(pages);
        return {std::move(pages), EtatNavigateur::lu(distinctes, 1)};
    }
    if (erreurs.contains(ErreurLecture::accesRefuse))
        return {{}, EtatNavigateur::de(EtatNavigateur::Cas::accesRefuse)};
    if (erreurs.contains(ErreurLecture::illisible))
        return {{}, EtatNavigateur::de(EtatNavigateur::Cas::illisible)};
    return {{}, EtatNavigateur::de(EtatNavigateur::Cas::absent)};
}

} // namespace Safari

} // namespace LecteurNavigateurs
} // namespace corvane
