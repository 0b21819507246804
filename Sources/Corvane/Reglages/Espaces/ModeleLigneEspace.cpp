/*
 * Carries out the edits of a space's row and writes its texts. Reads come from `setup_`, a copy
 * that changes only through `actualiser`; edits go to the rangeur's settings and leave that copy
 * as it is until the next publication. Icons and opening the space are jobs handed over with
 * `confier`. Dates go through ICU, whose formatters are kept in a table without a lock, hence the
 * need for a single thread.
 */
#include "Corvane/Reglages/Espaces/ModeleLigneEspace.h"

#include "Corvane/Fenetres/RangeurFenetres.h"
#include "Corvane/Reglages/Espaces/ModeleReglagesEspaces.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Fondations/Texte.h"
#include "CorvaneCore/Pages/PagesWeb.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Both sides store 16-bit UTF-16 units, so the buffer is copied without conversion. The length is
// given because ICU's buffer may lack a final zero.
QString depuisIcu(const icu::UnicodeString &texte)
{
    return QString(reinterpret_cast<const QChar *>(texte.getBuffer()), texte.length());
}

icu::UnicodeString versIcu(const QString &texte)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(texte.utf16()), int32_t(texte.size()));
}

// Un format par langue et fuseau, gardé : le bâtir coûte bien plus que s'en servir, et une page en montre
// des centaines. Fil principal.
icu::SimpleDateFormat *formatCourt(const QLocale &locale, const QTimeZone &fuseau)
{
    // The formatters live on the heap behind shared pointers, so a returned address stays valid
    // when the table grows. The key joins language and zone, for example "en-GB|Europe/London". A
    // failure below stores nothing, so the next call tries again.
    static QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> formats;
    const QString cle = locale.bcp47Name() + u'|' + QString::fromUtf8(fuseau.id());
    if (const auto trouve = formats.constFind(cle); trouve != formats.constEnd())
        return trouve->get();
    UErrorCode statut = U_ZERO_ERROR;
    const icu::Locale langue(locale.name().toUtf8().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generateur(
        icu::DateTimePatternGenerator::createInstance(langue, statut));
    if (U_FAILURE(statut))
        return nullptr;
    // "j" asks for the hour cycle usual in the language: five past two in the afternoon can read
    // 14:05 or 2:05 PM. ICU picks the order and the separators.
    const icu::UnicodeString motif = generateur->getBestPattern(icu::UnicodeString(u"dMMMjmm"), statut);
    if (U_FAILURE(statut))
        return nullptr;
    auto format = std::make_shared<icu::SimpleDateFormat>(motif, langue, statut);
    if (U_FAILURE(statut))
        return nullptr;
    // The formatter takes ownership of the zone, so it must not be deleted here.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(versIcu(QString::fromUtf8(fuseau.id()))));
    formats.insert(cle, format);
    return format.get();
}

} // namespace

// `nom_` stays empty until `montrerChamp`. The starting fold is kept apart from `deplie_`, which
// moves with the row.
ModeleLigneEspace::ModeleLigneEspace(PortRangeur &rangeur, Setup setup, bool deplie, std::function<void()> bip)
    : rangeur_(rangeur)
    , setup_(std::move(setup))
    , deplie_(deplie)
    , deplieDepart_(deplie)
    , bip_(std::move(bip))
{}

void ModeleLigneEspace::valider()
{
    const QString rogne = Texte::rognerEspaces(nom_);
    // The row also calls this when it is destroyed, so an untouched name must write nothing.
    // Spaces around the name do not count as a change.
    if (rogne == setup_.nom)
        return;
    // Stays false when the rangeur is busy, when the change is not run or when `renommer` refuses;
    // all three lead to the name in force below. For a space "Travail", typing " Bureau " asks for
    // "Bureau", and a refusal brings back "Travail" unless the settings hold a newer name.
    bool renomme = false;
    if (!rangeur_.occupe()) {
        const QUuid id = setup_.id;
        rangeur_.modifier([&](ReglagesFenetres &reglages) { renomme = reglages.renommer(id, rogne); });
    }
    if (renomme)
        return;
    // Le nom en vigueur : celui des réglages, l'espace ayant pu être renommé ailleurs.
    nom_ = setup_.nom;
    for (const Setup &actuel : rangeur_.reglages().setups) {
        if (actuel.id == setup_.id) {
            nom_ = actuel.nom;
            break;
        }
    }
}

// A disposition the user has not touched follows the starting fold, not the row's current one:
// folding and unfolding the row does not change it.
bool ModeleLigneEspace::dispositionDepliee(const QUuid &disposition) const
{
    for (const auto &[id, deplie] : dispositionsDepliees_) {
        if (id == disposition)
            return deplie;
    }
    return deplieDepart_;
}

void ModeleLigneEspace::deplierDisposition(const QUuid &disposition, bool deplie)
{
    // An existing pair is updated in place, so each identifier has at most one pair and the first
    // match is the right one.
    for (auto &[id, valeur] : dispositionsDepliees_) {
        if (id == disposition) {
            valeur = deplie;
            return;
        }
    }
    dispositionsDepliees_.append({disposition, deplie});
}

void ModeleLigneEspace::modifier(const std::function<void(Setup &)> &changement)
{
    const QUuid id = setup_.id;
    // The space is looked up in the settings received by the change, not in `setup_`, which may be
    // behind. The `return` leaves the lambda only, once the first match is changed.
    rangeur_.modifier([&](ReglagesFenetres &reglages) {
        for (Setup &setup : reglages.setups) {
            if (setup.id == id) {
                changement(setup);
                return;
            }
        }
    });
}

void ModeleLigneEspace::retirerAppli(const QString &appli)
{
    modifier([&appli](Setup &setup) {
        setup.applis.removeIf([&appli](const AppliNommee &nommee) { return nommee.appli == appli; });
    });
}

void ModeleLigneEspace::retirerPage(const QString &idPage)
{
    modifier([&idPage](Setup &setup) {
        setup.pages.removeIf([&idPage](const PageSetup &page) { return page.id() == idPage; });
    });
}

// Compares identifiers, not names. With A, B and C proposed, A already in the space and C ignored,
// only B remains.
QList<ChoixAppli> ModeleLigneEspace::applisAAjouter() const
{
    QSet<QString> deja;
    for (const AppliNommee &nommee : setup_.applis)
        deja.insert(nommee.appli);
    const ReglagesFenetres &reglages = rangeur_.reglages();
    QList<ChoixAppli> gardees;
    for (const ChoixAppli &choix : ChoixAppli::proposees(rangeur_)) {
        if (!deja.contains(choix.identifiant) && !reglages.estIgnoree(choix.identifiant))
            gardees.append(choix);
    }
    return gardees;
}

void ModeleLigneEspace::ajouterAppli(const ChoixAppli &appli)
{
    // Added at the end without looking for a duplicate: `applisAAjouter` has already left out
    // those of the known space.
    modifier([&appli](Setup &setup) { setup.applis.append(AppliNommee{appli.identifiant, appli.nom}); });
}

void ModeleLigneEspace::retirerFenetre(qsizetype index, const QUuid &disposition, const FenetreEnregistree &attendue)
{
    modifier([&](Setup &setup) {
        for (Disposition &place : setup.dispositions) {
            if (place.id != disposition)
                continue;
            // The index alone is not enough. If A, B, C was shown and the user removes B (index 1)
            // when the list has become B, C, index 1 now holds C: it differs from the expected
            // window and nothing is removed.
            if (index >= 0 && index < place.fenetres.size() && place.fenetres.at(index) == attendue)
                place.fenetres.removeAt(index);
            return;
        }
    });
}

void ModeleLigneEspace::definirMasquerLesAutres(bool valeur)
{
    modifier([valeur](Setup &setup) { setup.masquerLesAutres = valeur; });
}

void ModeleLigneEspace::definirRetenirIcones(bool valeur)
{
    rangeur_.confier(&PortRangeur::retenirIcones, valeur, setup_.id);
}

void ModeleLigneEspace::passer()
{
    // Hands over the whole space as last published, whereas the icons option passes its identifier
    // alone.
    rangeur_.confier(&PortRangeur::lancer, setup_);
}

QString ModeleLigneEspace::titreOubli()
{
    return Localisation::texte(u"Oublier la place des fenêtres sur ces écrans ?");
}

QString ModeleLigneEspace::messageOubli() const
{
    return aOublier_ ? libelle(*aOublier_) : QString();
}

void ModeleLigneEspace::confirmerOubli()
{
    // Taken and cleared in one step, before the busy test, so that each way out leaves no request
    // waiting. The rangeur may have become busy while the sheet was open, even though the row's
    // buttons were active when it was opened.
    const std::optional<Disposition> place = std::exchange(aOublier_, std::nullopt);
    if (rangeur_.occupe()) {
        if (bip_)
            bip_();
        return;
    }
    if (!place)
        return;
    const QUuid id = place->id;
    modifier([id](Setup &setup) {
        setup.dispositions.removeIf([id](const Disposition &disposition) { return disposition.id == id; });
    });
}

// With Mail and Notes, three pages, no disposition and icons not kept, the French text is "Mail,
// Notes · Pages : 3 · Icônes : non". The page count appears even at zero; the places are left out
// when there are none.
QString ModeleLigneEspace::resume(const Setup &setup)
{
    QStringList parties;
    if (setup.applis.isEmpty()) {
        parties.append(Localisation::texte(u"Aucune application"));
    } else {
        QStringList noms;
        for (const AppliNommee &nommee : setup.applis)
            noms.append(nommee.nomAppli);
        parties.append(noms.join(u", "_s));
    }
    parties.append(Localisation::texte(u"Pages : %1").arg(setup.pages.size()));
    if (!setup.dispositions.isEmpty()) {
        QStringList places;
        for (const Disposition &disposition : setup.dispositions) {
            places.append(ModeleReglagesEspaces::titreJeu(disposition.ecrans) + u" ("_s +
                          RangeurFenetres::compteFenetres(disposition.fenetres.size()) + u')');
        }
        parties.append(Localisation::texte(u"Places pour %1").arg(places.join(u", "_s)));
    }
    parties.append(setup.retenirIcones ? Localisation::texte(u"Icônes : oui") : Localisation::texte(u"Icônes : non"));
    return parties.join(u" · "_s);
}

QString ModeleLigneEspace::dateCourte(const QDateTime &date, const QLocale &locale, const QTimeZone &fuseau)
{
    icu::SimpleDateFormat *format = formatCourt(locale, fuseau);
    // Without a formatter, or for an invalid date whose milliseconds would mean nothing, Qt's
    // short format is used. Otherwise ICU takes the same count of milliseconds since the epoch,
    // and the zone is already in the formatter.
    if (!format || !date.isValid())
        return locale.toString(date.toTimeZone(fuseau), QLocale::ShortFormat);
    icu::UnicodeString texte;
    format->format(UDate(date.toMSecsSinceEpoch()), texte);
    return depuisIcu(texte);
}

QString ModeleLigneEspace::libelle(const Disposition &disposition, const QLocale &locale, const QTimeZone &fuseau)
{
    // The three values are replaced in a single `arg` call, so a screen name that contains "%2" is
    // not taken for a placeholder.
    return Localisation::texte(u"%1 ; fenêtres : %2 ; enregistrée le %3")
        .arg(ModeleReglagesEspaces::titreJeu(disposition.ecrans), QString::number(disposition.fenetres.size()),
             dateCourte(disposition.enregistreeLe, locale, fuseau));
}

QString ModeleLigneEspace::libelle(const Disposition &disposition)
{
    return libelle(disposition, Localisation::partagee().locale(), QTimeZone::systemTimeZone());
}

QString ModeleLigneEspace::textePage(const PageSetup &page)
{
    return page.titre.isEmpty() ? PagesWeb::adresseAffichee(page.adresse) : page.titre;
}

QString ModeleLigneEspace::aidePage(const PageSetup &page)
{
    // Gives the address even when the page has a title, so that it can still be read beside
    // `textePage`.
    return PagesWeb::adresseAffichee(page.adresse);
}

} // namespace corvane
