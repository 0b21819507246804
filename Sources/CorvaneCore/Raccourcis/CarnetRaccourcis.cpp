/*
 * Keeps the user's shortcuts, the ready-made ones already proposed and the marks of deleted ones,
 * and handles their validation, saving, deletion, import and storage. Every word is compared in
 * folded form, and `validerAvec` holds the rules shared by single saves and imports; only the way
 * of finding a word's owner differs. Saves, deletions and imports take the date from the caller
 * and pass it through `alaSeconde`. A deletion leaves a `MarqueSuppression` behind, so the removal
 * itself stays recorded in the notebook.
 */
#include "CorvaneCore/Raccourcis/CarnetRaccourcis.h"

#include "CorvaneCore/Fondations/Correspondance.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Fondations/Texte.h"
#include "CorvaneCore/Pages/AdressesSensibles.h"
#include "CorvaneCore/Raccourcis/RecherchesPretes.h"
#include "CorvaneCore/Raccourcis/SynchroRaccourcis.h"

#include <QJsonArray>

#include <functional>

using namespace Qt::StringLiterals;

namespace corvane {

// `genre` only matters for an empty target, and `titre` only for a word already taken; the other
// cases ignore both.
QString ErreurRaccourci::texte(RaccourciPerso::Genre genre) const
{
    switch (cas) {
    case Cas::motVide:
        return Localisation::texte(u"Choisissez le mot à taper dans la barre.");
    case Cas::motReserve:
        return Localisation::texte(u"Un mot qui commence par @ est réservé à l'assistant.");
    case Cas::motDejaPris:
        return Localisation::texte(u"Ce mot ouvre déjà « %1 ».").arg(Localisation::citation(titre));
    case Cas::cibleVide:
        switch (genre) {
        case RaccourciPerso::Genre::adresse:
            return Localisation::texte(u"Indiquez l'adresse à ouvrir.");
        case RaccourciPerso::Genre::appli:
            return Localisation::texte(u"Choisissez l'application.");
        case RaccourciPerso::Genre::fichier:
            return Localisation::texte(u"Choisissez le fichier ou le dossier.");
        }
        // Reached only by a value outside the known kinds; the message is then empty.
        break;
    case Cas::adresseInvalide:
        return Localisation::texte(u"Cette adresse ne peut pas s'ouvrir : vérifiez-la.");
    case Cas::carnetEnLectureSeule:
        return Localisation::texte(u"Vos raccourcis sont en lecture seule : rien n'a été enregistré.");
    }
    return {};
}

CarnetRaccourcis::CarnetRaccourcis(QList<RaccourciPerso> raccourcis, QStringList pretsProposes)
    : raccourcis(std::move(raccourcis))
    , pretsProposes(std::move(pretsProposes))
{}

namespace {

namespace D = DecodageJSON;

QList<RaccourciPerso> lireRaccourcis(const QJsonValue &v)
{
    return D::elements(v, RaccourciPerso::depuisJSON);
}

QList<MarqueSuppression> lireMarques(const QJsonValue &v)
{
    return D::elements(v, MarqueSuppression::depuisJSON);
}

QStringList lireTextes(const QJsonValue &v)
{
    return D::elements(v, D::texte);
}

using Proprietaire = std::function<const RaccourciPerso *(const QString &motPlie)>;

// La validation, le propriétaire d'un mot étant cherché par `proprietaire` (mot déjà plié).
ValidationRaccourci validerAvec(const RaccourciPerso &raccourci, const Proprietaire &proprietaire)
{
    // Everything is done on a cleaned copy, which is what the caller receives on success. The
    // order of the tests decides which error is reported when several apply: word, then its owner,
    // then target, then address.
    RaccourciPerso propre = raccourci;
    propre.mot = Correspondance::resserrer(raccourci.mot);
    propre.titre = Texte::rogner(raccourci.titre);
    propre.cible = Texte::rogner(raccourci.cible);
    if (propre.mot.isEmpty())
        return ErreurRaccourci{ErreurRaccourci::Cas::motVide, {}};
    if (propre.mot.startsWith(u'@'))
        return ErreurRaccourci{ErreurRaccourci::Cas::motReserve, {}};
    // The word is folded here because `Proprietaire` expects it already folded.
    if (const RaccourciPerso *autre = proprietaire(Correspondance::normaliser(propre.mot)))
        return ErreurRaccourci::motDejaPris(autre->titreAffiche(u""));
    if (propre.cible.isEmpty())
        return ErreurRaccourci{ErreurRaccourci::Cas::cibleVide, {}};
    if (propre.genre == RaccourciPerso::Genre::adresse) {
        const std::optional<QString> adresse = RaccourciPerso::adresseNormalisee(propre.cible);
        if (!adresse)
            return ErreurRaccourci{ErreurRaccourci::Cas::adresseInvalide, {}};
        // The normalised form replaces what was typed, so it is the one stored.
        propre.cible = *adresse;
    }
    // Not an error: a shortcut without a title takes its cleaned word, so an accepted one always
    // has a title.
    if (propre.titre.isEmpty())
        propre.titre = propre.mot;
    return propre;
}

qsizetype indiceDe(const QList<RaccourciPerso> &raccourcis, const QUuid &id)
{
    for (qsizetype i = 0; i < raccourcis.size(); ++i) {
        if (raccourcis.at(i).id == id)
            return i;
    }
    return -1;
}

bool porteUnSecret(const RaccourciPerso &raccourci)
{
    if (raccourci.genre != RaccourciPerso::Genre::adresse)
        return false;
    // The query marker is removed from a copy of the target before the analysis. A target that
    // still cannot be analysed counts as carrying no secret.
    const std::optional<Adresse> adresse =
        Adresse::analyser(QString(raccourci.cible).remove(RaccourciPerso::marqueRequete.toString()));
    return adresse && AdressesSensibles::porteUnSecret(*adresse);
}

} // namespace

CarnetRaccourcis CarnetRaccourcis::lire(const QString &chemin)
{
    return Fichiers::lireCarnet<CarnetRaccourcis>(chemin, versionActuelle, [](const QJsonObject &objet) {
        CarnetRaccourcis carnet;
        carnet.raccourcis = D::elementsAuMieux(objet, u"raccourcis", RaccourciPerso::depuisJSON);
        carnet.pretsProposes = D::elementsAuMieux(objet, u"pretsProposes", D::texte);
        carnet.supprimes = D::elementsAuMieux(objet, u"supprimes", MarqueSuppression::depuisJSON);
        return carnet;
    });
}

void CarnetRaccourcis::ecrire(const QString &chemin) const
{
    // Refused before touching the file: writing back a notebook from a newer version could lose
    // what this one does not know.
    if (ecritParUneVersionPlusRecente())
        throw Erreur(version);
    Fichiers::ecrireDonnees(chemin, versJSON());
}

QJsonObject CarnetRaccourcis::versJSON() const
{
    QJsonArray tableauRaccourcis;
    for (const RaccourciPerso &raccourci : raccourcis)
        tableauRaccourcis.append(raccourci.versJSON());
    QJsonArray tableauSupprimes;
    for (const MarqueSuppression &marque : supprimes)
        tableauSupprimes.append(marque.versJSON());
    return QJsonObject{
        {u"version"_s, version},
        {u"raccourcis"_s, tableauRaccourcis},
        {u"pretsProposes"_s, QJsonArray::fromStringList(pretsProposes)},
        {u"supprimes"_s, tableauSupprimes},
    };
}

CarnetRaccourcis CarnetRaccourcis::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = D::objet(valeur);
    CarnetRaccourcis carnet;
    // Each key may be absent: the version then becomes the current one and the lists are empty.
    carnet.version = D::optionnel(objet, u"version", D::entier).value_or(versionActuelle);
    carnet.raccourcis = D::optionnel(objet, u"raccourcis", lireRaccourcis).value_or(QList<RaccourciPerso>());
    carnet.pretsProposes = D::optionnel(objet, u"pretsProposes", lireTextes).value_or(QStringList());
    carnet.supprimes = D::optionnel(objet, u"supprimes", lireMarques).value_or(QList<MarqueSuppression>());
    return carnet;
}

const RaccourciPerso *CarnetRaccourcis::parId(const QUuid &id) const
{
    const qsizetype indice = indiceDe(raccourcis, id);
    // The pointer designates an element of `raccourcis`: it must not be kept once the list
    // changes.
    return indice >= 0 ? &raccourcis.at(indice) : nullptr;
}

const RaccourciPerso *CarnetRaccourcis::proprietaire(QStringView mot, const std::optional<QUuid> &sauf) const
{
    // Folded here, so callers may pass a word as typed. Inactive shortcuts also own their word,
    // and the first in list order wins.
    const QString plie = Correspondance::normaliser(mot);
    for (const RaccourciPerso &raccourci : raccourcis) {
        if (sauf && raccourci.id == *sauf)
            continue;
        if (raccourci.motNormalise() == plie)
            return &raccourci;
    }
    return nullptr;
}

ValidationRaccourci CarnetRaccourcis::valider(const RaccourciPerso &raccourci) const
{
    // The shortcut's own id is set aside, otherwise saving an existing one without changing its
    // word would conflict with itself.
    return validerAvec(raccourci, [&](const QString &motPlie) { return proprietaire(motPlie, raccourci.id); });
}

ValidationRaccourci CarnetRaccourcis::enregistrer(const RaccourciPerso &raccourci, const QDateTime &le)
{
    RaccourciPerso date = raccourci;
    // Dated before validation because the validated copy is what gets stored. On an error the
    // notebook is left unchanged.
    date.modifieLe = SynchroRaccourcis::alaSeconde(le);
    ValidationRaccourci resultat = valider(date);
    if (const auto *propre = std::get_if<RaccourciPerso>(&resultat)) {
        const qsizetype indice = indiceDe(raccourcis, propre->id);
        // An existing shortcut is replaced in place and keeps its rank; a new one goes to the end.
        if (indice >= 0)
            raccourcis[indice] = *propre;
        else
            raccourcis.append(*propre);
    }
    return resultat;
}

void CarnetRaccourcis::supprimer(const QUuid &idDonne, const QDateTime &le)
{
    // Copié : l'identifiant peut venir du raccourci même qu'on retire.
    const QUuid id = idDonne;
    const qsizetype indice = indiceDe(raccourcis, id);
    if (indice < 0)
        return;
    // The removed shortcut is kept long enough to compute the identity key its mark carries.
    const RaccourciPerso parti = raccourcis.takeAt(indice);
    // At most one mark per id: an earlier one gives way to the new date.
    supprimes.removeIf([&](const MarqueSuppression &marque) { return marque.id == id; });
    supprimes.append(MarqueSuppression{id, SynchroRaccourcis::cle(parti), SynchroRaccourcis::alaSeconde(le)});
}

bool CarnetRaccourcis::proposerPrets(const QList<RaccourciPerso> &prets)
{
    bool change = false;
    for (const RaccourciPerso &pret : prets) {
        // What counts is having been proposed, not being present: a ready-made shortcut the user
        // has deleted does not come back.
        if (!pret.pret || pretsProposes.contains(*pret.pret))
            continue;
        pretsProposes.append(*pret.pret);
        change = true;
        // Recorded as proposed even when its word is taken, so it will not be offered later if the
        // word becomes free.
        if (!proprietaire(pret.mot))
            raccourcis.append(pret);
    }
    return change;
}

CarnetRaccourcis::BilanImport CarnetRaccourcis::importer(const QList<RaccourciPerso> &entrants, const QDateTime &le)
{
    BilanImport bilan;
    const QDateTime date = SynchroRaccourcis::alaSeconde(le);
    // Les mots pliés une fois pour tout l'import, tenus à jour avec le carnet.
    QStringList plies;
    // `plies` runs parallel to `raccourcis`: index i designates the same shortcut in both, so
    // every removal or addition below must be made in each.
    plies.reserve(raccourcis.size() + entrants.size());
    for (const RaccourciPerso &raccourci : raccourcis)
        plies.append(raccourci.motNormalise());
    // The result is an index into both lists, or -1. Passing -1 as `saufIndice` excludes nothing.
    const auto premierAvec = [&](const QString &motPlie, qsizetype saufIndice) -> qsizetype {
        for (qsizetype i = 0; i < plies.size(); ++i) {
            if (i != saufIndice && plies.at(i) == motPlie)
                return i;
        }
        return -1;
    };

    for (const RaccourciPerso &entrant : entrants) {
        // Une recherche prête intacte cède son mot à un raccourci importé actif. Le retrait n'a
        // lieu que si le nouveau raccourci entre : on ne fait ici que le prévoir.
        qsizetype aRetirer = -1;
        if (entrant.actif) {
            const qsizetype proprio = premierAvec(Correspondance::normaliser(entrant.mot), -1);
            // The index is looked up again by id because `supprimer` removes the first shortcut
            // with that id; `plies` must lose the same position.
            if (proprio >= 0 && RecherchesPretes::estIntacte(raccourcis.at(proprio)))
                aRetirer = indiceDe(raccourcis, raccourcis.at(proprio).id);
        }

        RaccourciPerso nouveau;
        // An imported shortcut receives a fresh id and the import date. The entrant's own id, date
        // and ready-made identifier are not copied, so it cannot replace an existing shortcut by
        // id.
        nouveau.id = QUuid::createUuid();
        nouveau.mot = entrant.mot;
        nouveau.titre = entrant.titre;
        nouveau.genre = entrant.genre;
        nouveau.cible = entrant.cible;
        nouveau.actif = entrant.actif;
        nouveau.modifieLe = date;
        const ValidationRaccourci resultat =
            validerAvec(nouveau, [&](const QString &motPlie) -> const RaccourciPerso * {
                // The owner is sought as if the shortcut to remove were already gone; otherwise
                // its word would still be seen as taken.
                const qsizetype i = premierAvec(motPlie, aRetirer);
                return i >= 0 ? &raccourcis.at(i) : nullptr;
            });
        if (const auto *erreur = std::get_if<ErreurRaccourci>(&resultat)) {
            if (erreur->cas == ErreurRaccourci::Cas::motDejaPris)
                ++bilan.dejaPris;
            else
                ++bilan.invalides;
            // Nothing has been changed yet, so a refused entrant leaves the ready-made search in
            // place.
            continue;
        }

        if (aRetirer >= 0) {
            // The removal goes through `supprimer` to leave a deletion mark. It comes before the
            // addition, while `aRetirer` still designates the same position in both lists.
            const QUuid idRetire = raccourcis.at(aRetirer).id;
            supprimer(idRetire, le);
            plies.removeAt(aRetirer);
        }
        RaccourciPerso ajoute = std::get<RaccourciPerso>(resultat);
        const bool secret = porteUnSecret(ajoute);
        // An address carrying a secret is still imported, but inactive.
        ajoute.actif = entrant.actif && !secret;
        // Folded before the move on the next line empties `ajoute`. Later entrants see this word:
        // of two entrants using « gh », the second is counted in `dejaPris`.
        plies.append(ajoute.motNormalise());
        raccourcis.append(std::move(ajoute));
        ++bilan.ajoutes;
        // Counts only those the import switched off, not those that arrived inactive. They are
        // also in `ajoutes`: one active entrant with a secret gives 1 and 1.
        if (entrant.actif && secret)
            ++bilan.desactives;
    }
    return bilan;
}

size_t qHash(const CarnetRaccourcis &carnet, size_t graine)
{
    // The version and the three lists all take part, so changing only a deletion mark is enough to
    // change what is hashed.
    return qHashMulti(graine, carnet.version, carnet.raccourcis, carnet.pretsProposes, carnet.supprimes);
}

} // namespace corvane
