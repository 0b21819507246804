#include "CorvaneCore/Pages/ElementPage.h"

#include "CorvaneCore/Fondations/Texte.h"
#include "CorvaneCore/Pages/AdressesSensibles.h"
#include "CorvaneCore/Pages/PagesWeb.h"

#include <QHash>
#include <QHashFunctions>

#include <algorithm>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Deux compteurs positifs venus des bases d'autres applications : on plafonne plutôt que déborder.
qint64 somme(qint64 a, qint64 b)
{
    if (a > std::numeric_limits<qint64>::max() - b)
        return std::numeric_limits<qint64>::max();
    return a + b;
}

// Le titre nettoyé, rogné et coupé à `longueurMax` caractères perçus. Un titre démesuré est d'abord borné en
// unités UTF-16, bien au-delà de ce qui reste, pour que rien ne parcoure son mégaoctet entier ; jamais entre les
// deux moitiés d'un caractère.
QString titreBorne(const QString &titre, qsizetype longueurMax)
{
    qsizetype borne = std::min(titre.size(), longueurMax * 16);
    if (borne < titre.size() && borne > 0 && titre.at(borne - 1).isHighSurrogate())
        --borne;
    const QString propre = Texte::rogner(Texte::nettoyer(QStringView(titre).first(borne)));
    // Autant d'unités tiennent au plus autant de caractères : le titre ordinaire n'a rien à couper.
    if (propre.size() <= longueurMax)
        return propre;
    return Texte::rogner(Texte::prefixe(propre, longueurMax));
}

} // namespace

ElementPage::ElementPage(Adresse url_, const QString &titre_, qint64 visites_, qint64 saisies_,
                         std::optional<QDateTime> derniereVisite_, bool favori_)
    : url(std::move(url_))
    // Le titre vient du fichier d'un navigateur : nettoyé et borné ici, où il entre.
    , titre(titreBorne(titre_, longueurMaxTitre))
    , visites(std::max<qint64>(visites_, 0))
    , saisies(std::max<qint64>(saisies_, 0))
    , derniereVisite(std::move(derniereVisite_))
    , favori(favori_)
{}

QList<Correspondance::NomPrepare> ElementPage::nomsPrepares() const
{
    QList<Correspondance::NomPrepare> noms;
    if (!titre.isEmpty())
        noms.append(Correspondance::NomPrepare(titre));
    const QString site = PagesWeb::site(url);
    if (!site.isEmpty())
        noms.append(Correspondance::NomPrepare(site));
    return noms;
}

QString ElementPage::titreAffiche() const
{
    if (titre.isEmpty())
        return PagesWeb::adresseAffichee(url);
    // Un titre qui est lui-même une adresse se lit mieux sans ses paramètres.
    for (const QString &schema : PagesWeb::schemas()) {
        if (titre.startsWith(schema + u"://"_s, Qt::CaseInsensitive))
            return PagesWeb::sansParametres(titre);
    }
    return titre;
}

namespace {

// Les indices des pages proposables, groupés par clé dans l'ordre où chaque clé apparaît.
std::vector<std::vector<qsizetype>> grouper(const QList<ElementPage> &pages)
{
    QHash<QString, qsizetype> rangs;
    std::vector<std::vector<qsizetype>> groupes;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const ElementPage &page = pages[i];
        if (!PagesWeb::estOuvrable(page.url) || AdressesSensibles::porteUnSecret(page.url))
            continue;
        const QString clePage = PagesWeb::cle(page.url);
        auto position = rangs.constFind(clePage);
        if (position == rangs.constEnd()) {
            position = rangs.insert(clePage, static_cast<qsizetype>(groupes.size()));
            groupes.emplace_back();
        }
        groupes[static_cast<size_t>(*position)].push_back(i);
    }
    return groupes;
}

} // namespace

qsizetype ElementPage::compterDistinctes(const QList<ElementPage> &pages)
{
    return static_cast<qsizetype>(grouper(pages).size());
}

QList<ElementPage> ElementPage::fusionner(const QList<ElementPage> &pages)
{
    const std::vector<std::vector<qsizetype>> groupes = grouper(pages);
    QList<ElementPage> resultat;
    resultat.reserve(static_cast<qsizetype>(groupes.size()));
    for (const std::vector<qsizetype> &groupe : groupes) {
        const ElementPage *representant = &pages[groupe.front()];
        QString titre;
        qint64 visites = 0;
        qint64 saisies = 0;
        std::optional<QDateTime> derniere;
        bool favori = false;
        for (const qsizetype indice : groupe) {
            const ElementPage &page = pages[indice];
            // Un favori l'emporte sur ce qui n'en est pas ; à égalité, le plus visité, le premier
            // en cas d'égalité encore.
            if (&page != representant) {
                const bool plusVisite =
                    somme(page.visites, page.saisies) > somme(representant->visites, representant->saisies);
                if ((page.favori == representant->favori && plusVisite) || (page.favori && !representant->favori))
                    representant = &page;
            }
            if (titre.isEmpty())
                titre = page.titre;
            visites = somme(visites, page.visites);
            saisies = somme(saisies, page.saisies);
            if (page.derniereVisite && (!derniere || *derniere < *page.derniereVisite))
                derniere = page.derniereVisite;
            favori = favori || page.favori;
        }
        if (!representant->titre.isEmpty())
            titre = representant->titre;
        // Les titres lus sont déjà rognés par le constructeur.
        ElementPage fusionnee = *representant;
        fusionnee.titre = std::move(titre);
        fusionnee.visites = visites;
        fusionnee.saisies = saisies;
        fusionnee.derniereVisite = std::move(derniere);
        fusionnee.favori = favori;
        resultat.append(std::move(fusionnee));
    }
    return resultat;
}

size_t qHash(const ElementPage &page, size_t graine)
{
    const size_t h = qHashMulti(graine, page.url, page.titre, page.visites, page.saisies, page.favori,
                                page.derniereVisite.has_value());
    return page.derniereVisite ? qHashMulti(h, *page.derniereVisite) : h;
}

} // namespace corvane
