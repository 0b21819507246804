/*
 * Holds a selection of pages as a deduplicated list plus a set of unticked keys, and picks the
 * next step once a name is entered. Pages are identified by their key alone, so those sharing one
 * share a tick. Re-reading the tabs builds a new selection from the old one, and the name step
 * consults its `vues` flag before allowing a save.
 */
#include "CorvaneCore/Fenetres/ChoixPages.h"

#include "CorvaneCore/Pages/PagesWeb.h"

namespace corvane {

namespace {

QList<PageSetup> sansDoublons(const QList<PageSetup> &onglets)
{
    QList<PageSetup> pages;
    QSet<QString> vues;
    for (const PageSetup &page : onglets) {
        const QString cle = ChoixPages::cle(page);
        if (!vues.contains(cle)) {
            vues.insert(cle);
            pages.append(page);
        }
    }
    return pages;
}

} // namespace

ChoixPages::ChoixPages(const QList<PageSetup> &onglets)
    : pages(sansDoublons(onglets))
    , vues(pages.isEmpty())
{}

QString ChoixPages::cle(const PageSetup &page)
{
    return PagesWeb::cle(page.adresse);
}

ChoixPages ChoixPages::relue(const QList<PageSetup> &onglets) const
{
    ChoixPages nouveau(onglets);
    QSet<QString> anciennes;
    for (const PageSetup &page : pages)
        anciennes.insert(cle(page));
    bool pageNouvelle = false;
    for (const PageSetup &page : nouveau.pages) {
        const QString c = cle(page);
        // A key absent from the old list starts ticked; unticked keys whose page is gone are
        // dropped, so that page comes back ticked if it reappears later.
        if (!anciennes.contains(c))
            pageNouvelle = true;
        else if (decochees.contains(c))
            nouveau.decochees.insert(c);
    }
    // Once A and B are seen, re-reading A alone stays seen, while A and C must be seen again.
    nouveau.vues = nouveau.pages.isEmpty() || (vues && !pageNouvelle);
    return nouveau;
}

QList<PageSetup> ChoixPages::gardees() const
{
    QList<PageSetup> gardees;
    QSet<QString> vues;
    for (const PageSetup &page : pages) {
        const QString c = cle(page);
        if (!decochees.contains(c) && !vues.contains(c)) {
            vues.insert(c);
            gardees.append(page);
        }
    }
    return gardees;
}

bool ChoixPages::estCochee(const PageSetup &page) const
{
    return !decochees.contains(cle(page));
}

void ChoixPages::basculer(const PageSetup &page)
{
    const QString c = cle(page);
    // `remove` returns false when the key was absent, meaning the page was ticked, so it is then
    // added.
    if (!decochees.remove(c))
        decochees.insert(c);
}

EntreeNom EntreeNom::pour(const QString &nom, const std::optional<ChoixPages> &choix,
                          const std::optional<QString> &existant, const std::optional<QString> &aRemplacer)
{
    if (nom.isEmpty() || !choix)
        return {Cas::rien, {}};
    if (!choix->vues)
        return {Cas::deplier, {}};
    // An existing name equal to the one being replaced needs no confirmation; with no name to
    // replace, any existing one does.
    if (existant && existant != aRemplacer)
        return {Cas::confirmer, *existant};
    return {Cas::enregistrer, {}};
}

} // namespace corvane
