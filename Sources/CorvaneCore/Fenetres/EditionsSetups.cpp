/*
 * Edits the saved setups and answers the questions the name field and the menu ask about them.
 * Saving merges a fresh capture into the setup of that name, or creates one, then records it as
 * the last opened for the captured screens. Renaming and deleting keep the copies of the name and
 * the per-screen choices in step with the list of setups. The menu functions change nothing and
 * rely on `ChoixSetup`, so what they show agrees with what it picks.
 */
#include "CorvaneCore/Fenetres/EditionsSetups.h"

#include "CorvaneCore/Fenetres/ChoixSetup.h"
#include "CorvaneCore/Fenetres/CorrespondanceEcrans.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace corvane {

Setup ReglagesFenetres::enregistrerSetup(const QString &nom, const Disposition &capture,
                                         const QList<AppliNommee> &applis, const QList<PageSetup> &pages,
                                         const std::optional<PlaceIcones> &icones, const QDateTime &le)
{
    const QString nomRogne = Texte::rogner(nom);
    Setup setup;
    // An existing setup keeps its id and its recorded name. What is edited from here on is a copy;
    // the list itself changes only at the write-back below.
    if (std::optional<Setup> existant = ChoixSetup::nomme(nomRogne, setups)) {
        setup = std::move(*existant);
    } else {
        setup.id = QUuid::createUuid();
        setup.nom = nomRogne;
        setup.modifieLe = le;
    }

    Disposition copie = capture;
    copie.nom = setup.nom;
    // One disposition per set of screen identifiers: a capture on known screens replaces that one,
    // while those for other screens stay.
    const auto meme = std::find_if(setup.dispositions.begin(), setup.dispositions.end(),
                                   [&](const Disposition &d) { return d.memesEcrans(capture.ecrans); });
    if (meme != setup.dispositions.end()) {
        // The old id is carried over so that the disposition keeps its identity; the rest, date
        // included, comes from the new capture.
        copie.id = meme->id;
        *meme = std::move(copie);
    } else {
        setup.dispositions.append(std::move(copie));
    }

    // Unlike the dispositions, applications and pages are not kept per set of screens: the new
    // lists replace the old ones entirely.
    setup.applis = applis;
    setup.pages = PageSetup::retenues(pages);
    // When the setup doesn't retain icons, or none were captured, the places saved earlier stay as
    // they are.
    if (setup.retenirIcones && icones) {
        setup.icones.removeIf([&](const PlaceIcones &p) { return p.memesEcrans(icones->ecrans); });
        setup.icones.append(*icones);
    }
    setup.modifieLe = le;

    // Written back in place by id, because the order of the list matters: it settles ties in
    // `ChoixSetup::automatique`.
    const auto place = std::find_if(setups.begin(), setups.end(), [&](const Setup &s) { return s.id == setup.id; });
    if (place != setups.end())
        *place = setup;
    else
        setups.append(setup);

    // From now on `ChoixSetup::enCours` finds this setup for these screens.
    ChoixParEcrans::fixer(setup.id, capture.ecrans, dernierLance);
    return setup;
}

bool ReglagesFenetres::renommer(const QUuid &id, const QString &nom)
{
    const QString nomRogne = Texte::rogner(nom);
    if (nomRogne.isEmpty())
        return false;
    const auto setup = std::find_if(setups.begin(), setups.end(), [&](const Setup &s) { return s.id == id; });
    if (setup == setups.end())
        return false;
    // The name is refused when another setup bears it; finding the setup itself is no conflict, so
    // keeping its own name succeeds.
    if (const std::optional<Setup> porteur = ChoixSetup::nomme(nomRogne, setups); porteur && porteur->id != id)
        return false;
    setup->nom = nomRogne;
    // Dispositions carry a copy of the setup's name, as set when saving, and must follow it.
    for (Disposition &disposition : setup->dispositions)
        disposition.nom = nomRogne;
    return true;
}

void ReglagesFenetres::supprimer(const QUuid &id)
{
    setups.removeIf([&](const Setup &s) { return s.id == id; });
    // Choices refer to a setup by id alone, so those that named the deleted one go with it, both
    // for startup and for the last opened.
    const auto nommant = [&](const ChoixParEcrans &choix) { return choix.setup == id; };
    demarrage.removeIf(nommant);
    dernierLance.removeIf(nommant);
}

void ReglagesFenetres::remettreAuDemarrage(const std::optional<QUuid> &id, const QList<EcranDecrit> &ecrans)
{
    espaceAuDemarrage = id.has_value();
    // Sans espace, les choix restent : recocher l'option les retrouve.
    if (id)
        ChoixParEcrans::fixer(id, ecrans, demarrage);
}

QList<Disposition> ReglagesFenetres::dispositions() const
{
    QList<Disposition> toutes;
    for (const Setup &setup : setups)
        toutes.append(setup.dispositions);
    return toutes;
}

QList<QList<EcranDecrit>> ReglagesFenetres::jeuxDEcrans() const
{
    QList<QList<EcranDecrit>> jeux;
    QList<QSet<QString>> vus;
    for (const Setup &setup : setups) {
        for (const Disposition &disposition : setup.dispositions) {
            // Sets are compared, so the same screens listed in another order are reported once,
            // with the descriptions from the first disposition that has them.
            const QSet<QString> jeu = EcranDecrit::identifiants(disposition.ecrans);
            if (vus.contains(jeu))
                continue;
            vus.append(jeu);
            jeux.append(disposition.ecrans);
        }
    }
    return jeux;
}

EntreeNom EntreeNom::pour(QStringView nom, const std::optional<ChoixPages> &choix,
                          const std::optional<QString> &existant, const std::optional<QString> &aRemplacer)
{
    if (Texte::rogner(nom).isEmpty() || !choix)
        return EntreeNom{Cas::rien, {}};
    // This comes before the name conflict: the pages must have been shown before a replacement is
    // even proposed.
    if (!choix->vues)
        return EntreeNom{Cas::deplier, {}};
    // A confirmation holds for one name. If the existing setup is Bureau and nothing is agreed
    // yet, the answer is `confirmer` with Bureau; once `aRemplacer` is Bureau, the next call gives
    // `enregistrer`. Typing the name of another existing setup asks again.
    if (existant && (!aRemplacer || *aRemplacer != *existant))
        return EntreeNom{Cas::confirmer, *existant};
    return EntreeNom{Cas::enregistrer, {}};
}

namespace CommandesSetups {

QStringList noms(const Setup &setup, const QString &titre)
{
    // Les deux formes, pour qui tape en anglais comme en français.
    return {titre, setup.nom, u"Passer à "_s + setup.nom, u"Switch to "_s + setup.nom};
}

} // namespace CommandesSetups

namespace MenuFenetres {

bool reglesVisibles(const ReglagesFenetres &reglages)
{
    // Reads the rules directly rather than `reglesDuDemarrage`, so active rules count even when
    // the startup switch is off.
    return std::any_of(reglages.regles.cbegin(), reglages.regles.cend(), [](const RegleGrille &r) { return r.active; });
}

bool reglesAuDemarrage(const ReglagesFenetres &reglages, bool ouvertureSession)
{
    return ouvertureSession && reglages.reglesAuDemarrage;
}

bool remisAuDemarrage(const Setup &setup, const ReglagesFenetres &reglages, const QList<EcranDecrit> &ecrans,
                      bool ouvertureSession)
{
    if (!ouvertureSession || !reglages.espaceAuDemarrage)
        return false;
    // Asks for the actual startup pick instead of looking at the fixed choices, so a setup picked
    // automatically is marked too.
    const std::optional<Setup> choisi = ChoixSetup::auDemarrage(reglages, ecrans);
    return choisi && choisi->id == setup.id;
}

std::optional<Setup> espaceDuRangement(const ReglagesFenetres &reglages, const QList<EcranDecrit> &ecrans)
{
    std::optional<Setup> setup = ChoixSetup::enCours(reglages, ecrans);
    // `enCours` can fall back on a fixed startup choice without checking that it has a disposition
    // for these screens, hence this second test.
    if (setup && setup->disposition(ecrans))
        return setup;
    return std::nullopt;
}

std::optional<Setup> espaceDuDemarrage(const ReglagesFenetres &reglages, const QList<EcranDecrit> &ecrans)
{
    if (std::optional<Setup> setup = ChoixSetup::auDemarrage(reglages, ecrans))
        return setup;
    const Setup *recent = nullptr;
    for (const Setup &setup : reglages.setups) {
        // Strictly later, so the first in the list wins when dates are equal. This fallback
        // ignores the screens, and the result is empty only when there are no setups.
        if (!recent || setup.modifieLe > recent->modifieLe)
            recent = &setup;
    }
    if (!recent)
        return std::nullopt;
    return *recent;
}

} // namespace MenuFenetres

} // namespace corvane
