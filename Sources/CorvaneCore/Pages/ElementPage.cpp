#include "CorvaneCore/Pages/ElementPage.h"

#include "CorvaneCore/Fondations/Texte.h"
#include "CorvaneCore/Pages/PagesWeb.h"

#include <QHashFunctions>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

ElementPage::ElementPage(Adresse url_, const QString &titre_, qint64 visites_, qint64 saisies_,
                         std::optional<QDateTime> derniereVisite_, bool favori_)
    : url(std::move(url_))
    , titre(Texte::rogner(titre_))
    , visites(std::max<qint64>(visites_, 0))
    , saisies(std::max<qint64>(saisies_, 0))
    , derniereVisite(std::move(derniereVisite_))
    , favori(favori_)
{
    if (!titre.isEmpty())
        noms.append(Correspondance::NomPrepare(titre));
    const QString site = PagesWeb::site(url);
    if (!site.isEmpty())
        noms.append(Correspondance::NomPrepare(site));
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

size_t qHash(const ElementPage &page, size_t graine)
{
    size_t h = qHashMulti(graine, page.url, page.titre, page.visites, page.saisies, page.favori,
                          page.derniereVisite.has_value());
    if (page.derniereVisite)
        h = qHashMulti(h, *page.derniereVisite);
    return qHashRange(page.noms.begin(), page.noms.end(), h);
}

} // namespace corvane
