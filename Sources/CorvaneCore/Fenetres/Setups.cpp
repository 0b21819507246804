/*
 * Turns browser tabs into pages worth keeping and stores them, with applications, window layouts
 * and icon places, as named workspaces. Tabs go through `depuisOnglets`, then `retenues`, which
 * `ChoixPages` applies itself before it tracks what gets unchecked. Two page keys coexist:
 * `PagesWeb::cle` compares addresses alone, for duplicates and pages already open, while `id` adds
 * the browser and fills the unchecked set. `applisAMasquer` expects the set built by
 * `applisGardees`. Both JSON directions use the same key names, so a key must change in both
 * places.
 */
#include "CorvaneCore/Fenetres/Setups.h"

#include "CorvaneCore/Fenetres/CodageFenetres.h"
#include "CorvaneCore/Fenetres/CorrespondanceEcrans.h"
#include "CorvaneCore/Fondations/Correspondance.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"
#include "CorvaneCore/Pages/AdressesSensibles.h"
#include "CorvaneCore/Pages/PagesWeb.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

using CodageFenetres::tableauDe;

namespace {

// Converts each element of the array under `cle`. A workspace stored without that key still loads,
// with an empty list.
template <typename T>
QList<T> listeOuVide(const QJsonObject &objet, QStringView cle, T (*conversion)(const QJsonValue &))
{
    return DecodageJSON::optionnel(objet, cle, CodageFenetres::liste(conversion)).value_or(QList<T>());
}

Adresse adresseDepuisJSON(const QJsonValue &valeur)
{
    std::optional<Adresse> adresse = Adresse::analyser(DecodageJSON::texte(valeur));
    // A stored address that does not parse raises an error, unlike in `depuisOnglets`, where such
    // a tab is merely skipped.
    if (!adresse)
        throw ErreurDecodage({}, u"adresse illisible"_s);
    return std::move(*adresse);
}

} // namespace

QString PageSetup::id() const
{
    return navigateur + u' ' + PagesWeb::cle(adresse);
}

QList<PageSetup> PageSetup::depuisOnglets(const QString &navigateur, const QList<FenetreOnglets> &fenetres, bool modeLu)
{
    QList<PageSetup> pages;
    for (const FenetreOnglets &fenetre : fenetres) {
        // The missing mode is tested first because reading an empty optional is undefined. With
        // `modeLu` false, no window is dropped here.
        if (modeLu && (!fenetre.mode || *fenetre.mode == modePrive))
            continue;
        // Three addresses with two titles give at most two pages; without this bound, `at(i)`
        // would run past the shorter list.
        const qsizetype paires = std::min(fenetre.adresses.size(), fenetre.titres.size());
        for (qsizetype i = 0; i < paires; ++i) {
            std::optional<Adresse> adresse = Adresse::analyser(fenetre.adresses.at(i));
            if (!adresse)
                continue;
            pages.append(PageSetup{std::move(*adresse), fenetre.titres.at(i), navigateur});
        }
    }
    return pages;
}

QList<PageSetup> PageSetup::retenues(const QList<PageSetup> &pages)
{
    QList<PageSetup> gardees;
    QSet<QString> cles;
    for (const PageSetup &page : pages) {
        const std::optional<QString> schema = page.adresse.schema();
        // `schema()` returns the letters as written, so « HTTPS » must be lowered before the
        // lookup.
        if (!schema || !PagesWeb::schemas().contains(schema->toLower()))
            continue;
        const std::optional<QString> hote = page.adresse.hote();
        if (!hote || hote->isEmpty())
            continue;
        if (AdressesSensibles::porteUnSecret(page.adresse))
            continue;
        const QString cle = PagesWeb::cle(page.adresse);
        // The key ignores the browser, so an address open in two browsers is kept once, with the
        // first browser. It is recorded only after the other tests, so a rejected page never
        // blocks a later one.
        if (cles.contains(cle))
            continue;
        cles.insert(cle);
        gardees.append(page);
    }
    return gardees;
}

PageSetup::ARouvrir PageSetup::aRouvrir(const QList<PageSetup> &pages, const QList<Adresse> &dejaOuvertes,
                                        const QSet<QString> &lus)
{
    // Open addresses carry no browser: a page found open in one browser is not reopened in
    // another.
    QSet<QString> ouvertes;
    for (const Adresse &adresse : dejaOuvertes)
        ouvertes.insert(PagesWeb::cle(adresse));
    ARouvrir resultat;
    QSet<QString> nonLus;
    for (const PageSetup &page : pages) {
        // This comes before the open test, so an unread browser is reported even when the page's
        // address is in `dejaOuvertes`.
        if (!lus.contains(page.navigateur)) {
            nonLus.insert(page.navigateur);
            continue;
        }
        if (!ouvertes.contains(PagesWeb::cle(page.adresse)))
            resultat.pages.append(page);
    }
    resultat.nonLus = QStringList(nonLus.cbegin(), nonLus.cend());
    // A QSet has no stable order; sorting makes two equal results compare equal in `operator==`.
    std::sort(resultat.nonLus.begin(), resultat.nonLus.end());
    return resultat;
}

QJsonValue PageSetup::versJSON() const
{
    return QJsonObject{{u"adresse"_s, adresse.texte()}, {u"titre"_s, titre}, {u"navigateur"_s, navigateur}};
}

PageSetup PageSetup::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    PageSetup page;
    page.adresse = DecodageJSON::requis(objet, u"adresse", adresseDepuisJSON);
    page.titre = DecodageJSON::optionnel(objet, u"titre", DecodageJSON::texte).value_or(QString());
    page.navigateur = DecodageJSON::requis(objet, u"navigateur", DecodageJSON::texte);
    return page;
}

Setup Setup::migrant(const Disposition &disposition, const AppliIgnoree &ignoree)
{
    Setup setup;
    // The workspace takes over the layout's id, so migrating the same layout twice gives the same
    // id.
    setup.id = disposition.id;
    setup.nom = disposition.nom;
    setup.modifieLe = disposition.enregistreeLe;
    QSet<QString> vues;
    for (const FenetreEnregistree &fenetre : disposition.fenetres) {
        if (vues.contains(fenetre.appli) || ignoree(fenetre.appli))
            continue;
        vues.insert(fenetre.appli);
        setup.applis.append(AppliNommee{fenetre.appli, fenetre.nomAppli});
    }
    setup.dispositions = {disposition};
    return setup;
}

QString Setup::cleNom(QStringView nom)
{
    // Le pliage réduit déjà les blancs et retire les bords.
    return Correspondance::normaliser(nom);
}

// Names are compared by folded key through `nomme`. If « Travail » is taken, « travail » becomes «
// travail 2 »; a name whose key is empty matches nothing and comes back unchanged.
QString Setup::nomLibre(const QString &nom, const QList<Setup> &parmi)
{
    if (!ChoixSetup::nomme(nom, parmi))
        return nom;
    for (qint64 n = 2;; ++n) {
        const QString candidat = nom + u' ' + QString::number(n);
        if (!ChoixSetup::nomme(candidat, parmi))
            return candidat;
    }
}

QSet<QString> Setup::applisGardees(const AppliIgnoree &ignoree) const
{
    QSet<QString> gardees;
    for (const AppliNommee &appli : applis)
        gardees.insert(appli.appli);
    for (const PageSetup &page : pages)
        gardees.insert(page.navigateur);
    // Filtering comes last so that it also removes an ignored browser brought in by a page.
    gardees.removeIf([&](const QString &appli) { return ignoree(appli); });
    return gardees;
}

QStringList Setup::applisAMasquer(const QStringList &ouvertes, const QSet<QString> &gardees,
                                  const AppliIgnoree &ignoree)
{
    QStringList aMasquer;
    for (const QString &appli : ouvertes) {
        // `applisGardees` has already dropped the ignored applications, so without the last test
        // they would be hidden.
        if (!gardees.contains(appli) && appli != Applis::finder && !ignoree(appli))
            aMasquer.append(appli);
    }
    return aMasquer;
}

std::optional<Disposition> Setup::disposition(const QList<EcranDecrit> &ecrans) const
{
    return ChoixDisposition::choisir(dispositions, ecrans);
}

std::optional<PlaceIcones> Setup::iconesPour(const QList<EcranDecrit> &ecrans) const
{
    return PlaceIcones::choisir(icones, ecrans);
}

QJsonValue Setup::versJSON() const
{
    return QJsonObject{{u"id"_s, JSONEncoder::uuid(id)},
                       {u"nom"_s, nom},
                       {u"modifieLe"_s, JSONEncoder::date(modifieLe)},
                       {u"applis"_s, tableauDe(applis)},
                       {u"pages"_s, tableauDe(pages)},
                       {u"dispositions"_s, tableauDe(dispositions)},
                       {u"icones"_s, tableauDe(icones)},
                       {u"retenirIcones"_s, retenirIcones},
                       {u"masquerLesAutres"_s, masquerLesAutres}};
}

Setup Setup::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    Setup setup;
    setup.id = DecodageJSON::requis(objet, u"id", DecodageJSON::uuid);
    setup.nom = DecodageJSON::requis(objet, u"nom", DecodageJSON::texte);
    // Without a date, the workspace gets the same far past as a fresh `Setup`.
    setup.modifieLe = DecodageJSON::optionnel(objet, u"modifieLe", DecodageJSON::date).value_or(passeLointain());
    setup.applis = listeOuVide(objet, u"applis", &AppliNommee::depuisJSON);
    setup.pages = listeOuVide(objet, u"pages", &PageSetup::depuisJSON);
    setup.dispositions = listeOuVide(objet, u"dispositions", &Disposition::depuisJSON);
    setup.icones = listeOuVide(objet, u"icones", &PlaceIcones::depuisJSON);
    setup.retenirIcones = DecodageJSON::optionnel(objet, u"retenirIcones", DecodageJSON::booleen).value_or(false);
    setup.masquerLesAutres = DecodageJSON::optionnel(objet, u"masquerLesAutres", DecodageJSON::booleen).value_or(false);
    return setup;
}

namespace ChoixSetup {

std::optional<Setup> nomme(QStringView nom, const QList<Setup> &parmi)
{
    const QString cle = Setup::cleNom(nom);
    // Without this exit, a blank name would match any workspace whose own name folds to nothing.
    if (cle.isEmpty())
        return std::nullopt;
    for (const Setup &setup : parmi) {
        if (Setup::cleNom(setup.nom) == cle)
            return setup;
    }
    return std::nullopt;
}

} // namespace ChoixSetup

ChoixPages ChoixPages::depuisOnglets(const QList<PageSetup> &onglets)
{
    ChoixPages choix;
    choix.pages = PageSetup::retenues(onglets);
    // Emptiness is judged after filtering: tabs that are all rejected leave nothing to show.
    choix.vues = choix.pages.isEmpty();
    return choix;
}

QList<PageSetup> ChoixPages::gardees() const
{
    QList<PageSetup> cochees;
    for (const PageSetup &page : pages) {
        if (estCochee(page))
            cochees.append(page);
    }
    return cochees;
}

bool ChoixPages::estCochee(const PageSetup &page) const
{
    return !decochees.contains(page.id());
}

void ChoixPages::basculer(const PageSetup &page)
{
    const QString id = page.id();
    // `remove` says whether the id was there, so one call both tests the page and checks it again.
    if (!decochees.remove(id))
        decochees.insert(id);
}

ChoixPages ChoixPages::relue(const QList<PageSetup> &onglets) const
{
    ChoixPages nouveau;
    nouveau.pages = PageSetup::retenues(onglets);
    QSet<QString> anciens;
    for (const PageSetup &page : pages)
        anciens.insert(page.id());
    bool toutesConnues = true;
    for (const PageSetup &page : nouveau.pages) {
        const QString id = page.id();
        // Only ids still in the new list are carried over. A page that was unchecked, closed, then
        // reopened after a reread comes back checked.
        if (decochees.contains(id))
            nouveau.decochees.insert(id);
        toutesConnues = toutesConnues && anciens.contains(id);
    }
    // After A and B were shown, rereading A alone keeps `vues` true, while rereading A and C makes
    // it false because C is new.
    nouveau.vues = nouveau.pages.isEmpty() || (vues && toutesConnues);
    return nouveau;
}

} // namespace corvane
