/*
 * Translates the raw values of the `Defauts` store into typed settings and back. Structured
 * records go through one pair of templates, which keep decoding and encoding errors from reaching
 * callers: a failed read counts as absent, a failed write removes the key. The remaining settings
 * are stored as a text or a list of texts, converted on the spot. Imposed addresses are looked at
 * before anything else.
 */
#include "Corvane/Socle/Preferences.h"

#include "CorvaneCore/Compte/ComptePimlet.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

Preferences::Preferences(plateforme::Defauts &defauts)
    : defauts_(defauts)
{}

Adresse Preferences::adresseRelais() const
{
    if (relaisImpose_)
        return *relaisImpose_;
    if (const auto texte = defauts_.texte(Cles::adresseRelais)) {
        // Text that does not parse and an address with another scheme both fall through to the
        // built-in relay, silently, and the stored text is left in place.
        const auto adresse = Adresse::analyser(*texte);
        if (adresse && adresse->schema() == u"https")
            return *adresse;
    }
    return adresseRelaisProduction();
}

Adresse Preferences::adresseRelaisProduction()
{
    // Parsed once, on the first call. The result is dereferenced unchecked, so the literal must
    // stay one that `analyser` accepts.
    static const Adresse production = *Adresse::analyser(u"https://relais.pimlet.fr/");
    return production;
}

Adresse Preferences::adresseServeurCompte() const
{
    return serveurCompteImpose_.value_or(ServeurPimlet::adresse());
}

template <typename Enregistrement>
std::optional<Enregistrement> Preferences::lireEnregistrement(QStringView cle) const
{
    const auto donnees = defauts_.donnees(cle);
    if (!donnees)
        return std::nullopt;
    try {
        return Enregistrement::decoder(*donnees);
    } catch (const ErreurDecodage &) {
        // Illisible vaut absent ; la valeur reste telle quelle jusqu'à la prochaine écriture.
        return std::nullopt;
    }
}

template <typename Enregistrement>
void Preferences::ecrireEnregistrement(QStringView cle, const std::optional<Enregistrement> &valeur)
{
    if (!valeur) {
        defauts_.supprimer(cle);
        return;
    }
    try {
        defauts_.ecrire(cle, valeur->encoder());
    } catch (const ErreurEncodage &) {
        // Without this removal, the older record would be read back as if it were the value just
        // set.
        defauts_.supprimer(cle);
    }
}

std::optional<EssaisInstallation> Preferences::essaisInstallation() const
{
    return lireEnregistrement<EssaisInstallation>(Cles::essaisInstallation);
}

void Preferences::definirEssaisInstallation(const std::optional<EssaisInstallation> &essais)
{
    ecrireEnregistrement(Cles::essaisInstallation, essais);
}

std::optional<InstallationAutomatique::Relance> Preferences::relanceMiseAJour() const
{
    return lireEnregistrement<InstallationAutomatique::Relance>(Cles::relanceMiseAJour);
}

void Preferences::definirRelanceMiseAJour(const std::optional<InstallationAutomatique::Relance> &relance)
{
    ecrireEnregistrement(Cles::relanceMiseAJour, relance);
}

Raccourci Preferences::raccourci() const
{
    const auto lu = lireEnregistrement<Raccourci>(Cles::raccourci);
    // A record can decode and still fail `estValide()`, hence the second test; the store is not
    // corrected here.
    if (lu && lu->estValide())
        return *lu;
    return Raccourci::parDefaut();
}

void Preferences::definirRaccourci(const Raccourci &raccourci)
{
    // Compared with the stored record rather than with `raccourci()`, which would hide an absent
    // key behind the default: setting the default on an empty store therefore still writes it.
    if (lireEnregistrement<Raccourci>(Cles::raccourci) == raccourci)
        return;
    ecrireEnregistrement(Cles::raccourci, std::optional(raccourci));
}

void Preferences::definirRaccourcisPartagesDits(const QSet<QString> &cles)
{
    QStringList triees(cles.begin(), cles.end());
    // `QSet` iterates in no guaranteed order; sorting makes equal sets give the same stored list.
    std::sort(triees.begin(), triees.end());
    defauts_.ecrire(Cles::raccourcisPartagesDits, triees);
}

QSet<SourcePages> Preferences::sourcesPages() const
{
    // Starts with all sources on and removes the stored ones, so an absent key means everything is
    // on, as does a source newly added to `toutes`. Texts that `depuisBrut` does not recognise are
    // skipped.
    QSet<SourcePages> allumees(SourcesPages::toutes.begin(), SourcesPages::toutes.end());
    for (const QString &brut : defauts_.textes(Cles::sourcesPagesCoupees).value_or(QStringList())) {
        if (const auto coupee = SourcesPages::depuisBrut(brut))
            allumees.remove(*coupee);
    }
    return allumees;
}

void Preferences::definirSourcesPages(const QSet<SourcePages> &allumees)
{
    QStringList coupees;
    // Walking `toutes` instead of the set fixes the order of the list. With everything on, an
    // empty list is written and the key stays.
    for (const SourcePages source : SourcesPages::toutes) {
        if (!allumees.contains(source))
            coupees.append(SourcesPages::brut(source));
    }
    defauts_.ecrire(Cles::sourcesPagesCoupees, coupees);
}

void Preferences::definirChoixLangue(const ChoixLangue &choix)
{
    defauts_.ecrire(Cles::langue, choix.valeurEnregistree());
}

std::optional<ChoixMiseAJour> Preferences::miseAJour() const
{
    return ChoixMisesAJour::depuisValeurEnregistree(defauts_.texte(Cles::miseAJour));
}

} // namespace corvane
