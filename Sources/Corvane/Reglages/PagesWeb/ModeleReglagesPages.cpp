/*
 * Holds the choices of the web pages settings and turns the reading state of each browser into a
 * line to display. A change made by the user goes into a local copy, then into the stored
 * preferences, then out through the change signal; choices that affect what is read finally ask
 * the source for a refresh. In the other direction, new states from the source are relayed as
 * change, and a newly granted disk access starts another reading.
 */
#include "Corvane/Reglages/PagesWeb/ModeleReglagesPages.h"

#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Raccourcis/SynchroRaccourcis.h"

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using Cles = Preferences::Cles;

// Whatever is not chrome falls to Safari, here and in historiqueDe, so another browser would need
// its own branch in both.
SourcePages favorisDe(Navigateur navigateur)
{
    return navigateur == Navigateur::chrome ? SourcePages::favorisChrome : SourcePages::favorisSafari;
}

SourcePages historiqueDe(Navigateur navigateur)
{
    return navigateur == Navigateur::chrome ? SourcePages::historiqueChrome : SourcePages::historiqueSafari;
}

// Le dossier comme l'utilisateur l'écrit : la maison en « ~ ».
QString dossierMontre(const QString &dossier, const QString &maison)
{
    // With « / » as home, every absolute path would lie under it and the « ~ » would mean nothing,
    // so the path is shown whole. An empty path stays empty.
    if (dossier.isEmpty() || maison == u"/"_s)
        return dossier;
    return SynchroRaccourcis::cheminPartage(dossier, maison);
}

} // namespace

// The stored keys say what is cut off, the fields say what is on, hence the negations: a key never
// written reads as false and leaves the feature on. Both references are kept, so pagesWeb and etat
// must outlive this object.
ModeleReglagesPages::ModeleReglagesPages(SourcePagesWeb &pagesWeb, EtatReglages &etat,
                                         std::function<void(Navigateur)> ouvrirAcces, QObject *parent)
    : QObject(parent)
    , pagesWeb_(pagesWeb)
    , etat_(etat)
    , ouvrirAcces_(std::move(ouvrirAcces))
    , actives_(!pagesWeb.preferences().defauts().booleen(Cles::pagesWebCoupees).value_or(false))
    , sources_(pagesWeb.preferences().sourcesPages())
    , adressesTapees_(!pagesWeb.preferences().defauts().booleen(Cles::adressesTapeesCoupees).value_or(false))
    , accesComplet_(etat.accesComplet())
{
    connect(&pagesWeb_, &SourcePagesWeb::etatsChanges, this, &ModeleReglagesPages::change);
    connect(&etat_, &EtatReglages::accesCompletChange, this, &ModeleReglagesPages::suivreAccesComplet);
}

void ModeleReglagesPages::definirActives(bool actives)
{
    // An unchanged value stops here, with no write, signal or refresh.
    if (actives == actives_)
        return;
    actives_ = actives;
    // Written before the refresh is requested, so a reading that consults the preference finds the
    // new value.
    pagesWeb_.preferences().defauts().ecrire(Cles::pagesWebCoupees, !actives);
    Q_EMIT change();
    pagesWeb_.rafraichirSiBesoin(false);
}

void ModeleReglagesPages::definirAdressesTapees(bool adressesTapees)
{
    if (adressesTapees == adressesTapees_)
        return;
    adressesTapees_ = adressesTapees;
    // La barre relit cette préférence à chaque classement : rien à relire ici.
    pagesWeb_.preferences().defauts().ecrire(Cles::adressesTapeesCoupees, !adressesTapees);
    Q_EMIT change();
}

// There is no test for an unchanged value here: setting a source to the state it already has still
// writes, signals and asks for a refresh. The whole set is written each time, not just the source
// that changed.
void ModeleReglagesPages::definirSource(SourcePages source, bool allumee)
{
    if (allumee)
        sources_.insert(source);
    else
        sources_.remove(source);
    // Les préférences ne se gardent pas ici : une copie sur les mêmes défauts les écrit.
    Preferences(pagesWeb_.preferences().defauts()).definirSourcesPages(sources_);
    Q_EMIT change();
    pagesWeb_.rafraichirSiBesoin(false);
}

QString ModeleReglagesPages::titreAdresseTapee()
{
    // The site name stays outside the translated pieces, which carry the quotes and spaces around
    // it.
    return Localisation::texte(u"Adresse tapée : « ") + u"github.com"_s + Localisation::texte(u" » ouvre le site");
}

// The page count follows the language's number format, and profiles are mentioned from two
// upwards. So (1, none) gives « 1 page », (0, 1) gives « 0 pages », and (12, 3) gives « 12 pages,
// 3 profils » in French.
QString ModeleReglagesPages::decompte(qint64 pages, std::optional<qint64> profils)
{
    const QString texte = pages == 1
                              ? Localisation::texte(u"1 page")
                              : Localisation::texte(u"%1 pages").arg(Localisation::partagee().locale().toString(pages));
    if (!profils || *profils < 2)
        return texte;
    // Both values are passed in one call, so a percent sign in the first text is not taken for a
    // placeholder.
    return Localisation::texte(u"%1, %2 profils").arg(texte, QString::number(*profils));
}

// Rebuilds the lines at each call, one per browser in the order of the source, combining the
// chosen sources held here with the latest reading states.
QList<ModeleReglagesPages::LigneNavigateur> ModeleReglagesPages::lignes() const
{
    QList<LigneNavigateur> lignes;
    for (const Navigateur navigateur : pagesWeb_.navigateurs()) {
        LigneNavigateur ligne;
        ligne.navigateur = navigateur;
        ligne.nom = pagesWeb_.nom(navigateur);
        ligne.dossier = dossierMontre(pagesWeb_.dossier(navigateur), etat_.dossierPersonnel());
        ligne.favoris = source(favorisDe(navigateur));
        ligne.historique = source(historiqueDe(navigateur));
        const auto trouve = pagesWeb_.etats().find(navigateur);
        // No state for a browser means that no result has come in for it yet, which is different
        // from absent, a result in itself.
        if (trouve == pagesWeb_.etats().end()) {
            ligne.description = Localisation::texte(u"Lecture…");
        } else {
            const EtatNavigateur &etat = trouve->second;
            switch (etat.cas) {
            case EtatNavigateur::Cas::lu:
                // The number of profiles is passed for Chrome only; for another browser the count
                // stands alone.
                ligne.description =
                    decompte(etat.pages, navigateur == Navigateur::chrome ? std::optional(etat.profils) : std::nullopt);
                break;
            case EtatNavigateur::Cas::coupe:
                ligne.description = Localisation::texte(u"Coupé");
                break;
            case EtatNavigateur::Cas::absent:
                ligne.description = Localisation::texte(u"Pas de données sur ce Mac.");
                break;
            case EtatNavigateur::Cas::accesRefuse:
                ligne.description =
                    Localisation::texte(u"macOS refuse la lecture : accordez l'accès complet au disque à Pimlet.");
                // Set in this case only, so a view can tell a refusal from the other failures
                // without comparing texts.
                ligne.accesRefuse = true;
                break;
            case EtatNavigateur::Cas::illisible:
                ligne.description = Localisation::texte(u"Données illisibles.");
                break;
            }
        }
        lignes.append(ligne);
    }
    return lignes;
}

// To be called when the page is shown. One refused browser is enough to pass true, since access
// may have been granted in the meantime; otherwise the source is asked with false.
void ModeleReglagesPages::apparaitre()
{
    bool refuse = false;
    for (const auto &[navigateur, etat] : pagesWeb_.etats())
        refuse = refuse || etat.cas == EtatNavigateur::Cas::accesRefuse;
    pagesWeb_.rafraichirSiBesoin(refuse);
}

void ModeleReglagesPages::ouvrirAcces(Navigateur navigateur)
{
    // The callback may be empty, in which case the request does nothing.
    if (ouvrirAcces_)
        ouvrirAcces_(navigateur);
}

void ModeleReglagesPages::suivreAccesComplet()
{
    // L'accès accordé pendant que la page est là : les navigateurs refusés se relisent sans attendre.
    const bool accorde = etat_.accesComplet() && !accesComplet_;
    // Recorded whichever way the access changed, after the comparison with the old value. Only
    // going from refused to granted starts a reading; a loss is just remembered, so that a later
    // grant is noticed again.
    accesComplet_ = etat_.accesComplet();
    if (accorde)
        pagesWeb_.rafraichirSiBesoin(true);
}

} // namespace corvane
