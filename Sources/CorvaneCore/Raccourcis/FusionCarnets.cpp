/*
 * Merges the carnets of several Macs into the local one. fusionner drives it: the local carnet,
 * converted to a CarnetPartage, is placed first, and the list goes through a chain of steps, each
 * fed by the one before. Outdated ready-made searches leave, one version is chosen per id,
 * deletion marks erase what they cover, shortcuts with the same identity key become one, and equal
 * words are told apart. Only then are targets and texts adapted to this Mac and the local order
 * restored. The paquets table, keyed by uuid text, travels beside the shortcuts and follows them
 * when an id changes.
 */
#include "CorvaneCore/Raccourcis/FusionCarnets.h"

#include "CorvaneCore/Fondations/Correspondance.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"
#include "CorvaneCore/Raccourcis/PartageCarnet.h"
#include "CorvaneCore/Raccourcis/RecherchesPretes.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace corvane::SynchroRaccourcis {

namespace {

// Smallest possible value, so an undated version loses to a dated one and two undated ones tie. It
// is also a sentinel: estVivante rules it out before subtracting, since maintenant - le could
// overflow.
constexpr qint64 passeLointain = std::numeric_limits<qint64>::min();

// Les dates comparées en millisecondes ; une date absente (ou invalide) est le passé lointain.
qint64 instant(const std::optional<QDateTime> &date)
{
    return date && date->isValid() ? date->toMSecsSinceEpoch() : passeLointain;
}

qint64 instant(const QDateTime &date)
{
    return date.isValid() ? date.toMSecsSinceEpoch() : passeLointain;
}

QString texteUUID(const QUuid &id)
{
    return JSONEncoder::uuid(id).toString();
}

// Un autre carnet que `j` figure-t-il dans l'ensemble ?
bool autreQue(const QHash<QString, QSet<qsizetype>> &table, const QString &pret, qsizetype j)
{
    // For the set {1}, the answer is false when j is 1 and true when j is 0; with two members or
    // more, one necessarily differs from j.
    const auto it = table.constFind(pret);
    if (it == table.constEnd())
        return false;
    return it->size() > 1 || (it->size() == 1 && !it->contains(j));
}

// Une marque compte encore à `maintenant` : au plus 90 jours d'âge, ou datée dans l'avenir.
bool estVivante(const MarqueSuppression &marque, qint64 maintenant)
{
    const qint64 le = instant(marque.le);
    if (le == passeLointain)
        return false;
    // dureeMarques is in seconds, hence the factor 1000. Future dates are settled first, so the
    // subtraction is only made when le is the earlier one.
    return maintenant <= le || double(maintenant - le) <= dureeMarques * 1000.0;
}

} // namespace

// Two passes: the first notes, per pret, which carnets hold a dated copy, a touched copy, or none
// although it was offered; the second filters each carnet against the others. The tables come from
// the unfiltered input, so a removal in one carnet can't change the decision for the next.
QList<CarnetPartage> sansPretsDepassees(const QList<CarnetPartage> &carnets)
{
    QHash<QString, QSet<qsizetype>> dates;
    QHash<QString, QSet<qsizetype>> touches;
    QHash<QString, QSet<qsizetype>> abandons;
    for (qsizetype i = 0; i < carnets.size(); ++i) {
        const CarnetPartage &carnet = carnets.at(i);
        QSet<QString> tenus;
        for (const RaccourciPerso &r : carnet.raccourcis) {
            if (r.pret)
                tenus.insert(*r.pret);
        }
        // Offered but no longer held means dropped there. This is read from pretsProposes alone,
        // so it still works once the deletion mark has expired.
        for (const QString &pret : carnet.pretsProposes) {
            if (!tenus.contains(pret))
                abandons[pret].insert(i);
        }
        for (const RaccourciPerso &r : carnet.raccourcis) {
            if (!r.pret)
                continue;
            if (r.modifieLe)
                dates[*r.pret].insert(i);
            // A copy switched off or altered without a date counts as touched but does not enter
            // dates: it is a weaker sign, used below only against active, intact copies.
            if (r.modifieLe || !r.actif || !RecherchesPretes::estIntacte(r))
                touches[*r.pret].insert(i);
        }
    }

    QList<CarnetPartage> resultat = carnets;
    for (qsizetype j = 0; j < resultat.size(); ++j) {
        QList<RaccourciPerso> &raccourcis = resultat[j].raccourcis;
        raccourcis.removeIf([&](const RaccourciPerso &r) {
            if (!r.pret || r.modifieLe)
                return false;
            // A dated copy elsewhere beats an undated one, even if that one was altered or
            // switched off here.
            if (autreQue(dates, *r.pret, j))
                return true;
            // Without a date elsewhere, only an untouched copy gives way. Example: carnet 0 holds
            // an active, intact copy and carnet 1 an undated one switched off; touches is {1}, so
            // the copy in 0 goes and the one in 1 stays.
            return r.actif && RecherchesPretes::estIntacte(r) &&
                   (autreQue(touches, *r.pret, j) || autreQue(abandons, *r.pret, j));
        });
    }
    return resultat;
}

bool passeAvant(const RaccourciPerso &a, const RaccourciPerso &b)
{
    const qint64 da = instant(a.modifieLe);
    const qint64 db = instant(b.modifieLe);
    if (da != db)
        return da > db;
    // Same date, or none on either side: the content decides, so the choice doesn't depend on
    // arrival order. This also serves as a sort predicate and must remain a strict order.
    return contenuAvant(contenu(a), contenu(b));
}

QList<RaccourciPerso> departagerLesMots(const QList<RaccourciPerso> &raccourcis)
{
    // pris receives the words of the whole list before any new one is invented; otherwise a
    // numbered word could take one that a later group already holds.
    QSet<QString> pris;
    QHash<QString, QList<RaccourciPerso>> groupes;
    QStringList mots;
    for (const RaccourciPerso &r : raccourcis) {
        const QString plie = r.motNormalise();
        pris.insert(plie);
        auto it = groupes.find(plie);
        if (it == groupes.end()) {
            mots.append(plie);
            it = groupes.insert(plie, {});
        }
        it->append(r);
    }
    std::sort(mots.begin(), mots.end(), [](const QString &a, const QString &b) { return comparerTextes(a, b) < 0; });

    QList<RaccourciPerso> resultat;
    resultat.reserve(raccourcis.size());
    for (const QString &plie : mots) {
        QList<RaccourciPerso> &membres = groupes[plie];
        std::stable_sort(membres.begin(), membres.end(), passeAvant);
        for (qsizetype i = 1; i < membres.size(); ++i) {
            RaccourciPerso &membre = membres[i];
            // Example: with "g" twice and "g 2" once, pris holds both words, so the second "g"
            // skips "g 2" and becomes "g 3". Only mot changes: the date stays, so the rename
            // doesn't make this version look more recent.
            for (qint64 n = 2;; ++n) {
                const QString candidat = membre.mot + u' ' + QString::number(n);
                const QString candidatPlie = Correspondance::normaliser(candidat);
                if (!pris.contains(candidatPlie)) {
                    membre.mot = candidat;
                    pris.insert(candidatPlie);
                    break;
                }
            }
        }
        resultat.append(membres);
    }
    return resultat;
}

namespace {

// La version gagnante de chaque identifiant, dans l'ordre de première apparition, et le paquet de chacun.
struct Gagnants
{
    QList<RaccourciPerso> raccourcis;
    QHash<QString, QString> paquets;
};

// On a tie the version met first stays, since passeAvant must be true to replace it. A winner is
// overwritten in place, which keeps the order of first appearance and the stored indices valid.
Gagnants versionsGagnantes(const QList<CarnetPartage> &carnets)
{
    QHash<QUuid, qsizetype> indiceGagnant;
    Gagnants gagnants;
    for (const CarnetPartage &carnet : carnets) {
        for (const RaccourciPerso &r : carnet.raccourcis) {
            const auto it = indiceGagnant.constFind(r.id);
            if (it == indiceGagnant.constEnd()) {
                indiceGagnant.insert(r.id, gagnants.raccourcis.size());
                gagnants.raccourcis.append(r);
            } else if (passeAvant(r, gagnants.raccourcis.at(*it))) {
                gagnants.raccourcis[*it] = r;
            } else {
                continue;
            }
            // Reached only when r has just become the winner: the paquet of its carnet replaces
            // the former one. If that carnet gives none, the earlier paquet stays.
            const QString uuid = texteUUID(r.id);
            if (const auto paquet = carnet.paquets.constFind(uuid); paquet != carnet.paquets.constEnd())
                gagnants.paquets.insert(uuid, *paquet);
        }
        for (auto it = carnet.paquets.constBegin(); it != carnet.paquets.constEnd(); ++it) {
            if (!gagnants.paquets.contains(it.key()))
                gagnants.paquets.insert(it.key(), it.value());
        }
    }
    return gagnants;
}

// Les marques de suppression vivantes : par identifiant, la plus récente (à la même seconde, la plus grande
// clé), dans l'ordre de première apparition ; et par clé d'identité, la date de la plus récente.
struct Marques
{
    QHash<QUuid, MarqueSuppression> vivantes;
    QList<QUuid> ordre;
    QHash<QString, qint64> parCle;
};

Marques marquesVivantes(const QList<CarnetPartage> &carnets, qint64 maintenant)
{
    Marques marques;
    for (const CarnetPartage &carnet : carnets) {
        for (const MarqueSuppression &marque : carnet.supprimes) {
            if (!estVivante(marque, maintenant))
                continue;
            const auto it = marques.vivantes.find(marque.id);
            if (it == marques.vivantes.end()) {
                marques.vivantes.insert(marque.id, marque);
                marques.ordre.append(marque.id);
                continue;
            }
            // A mark without a key compares as an empty text, so at equal dates a mark with a
            // non-empty key wins and that key still reaches parCle.
            const qint64 ancien = instant(it->le);
            const qint64 nouveau = instant(marque.le);
            if (ancien < nouveau ||
                (ancien == nouveau && comparerTextes(it->cle.value_or(QString()), marque.cle.value_or(QString())) < 0))
                *it = marque;
        }
    }
    // Done after the choice above, so only the key of the mark retained for each id counts.
    // Several ids may share a key; the latest date is then kept.
    for (const QUuid &id : std::as_const(marques.ordre)) {
        const MarqueSuppression &marque = marques.vivantes[id];
        if (!marque.cle)
            continue;
        const auto it = marques.parCle.find(*marque.cle);
        if (it == marques.parCle.end())
            marques.parCle.insert(*marque.cle, instant(marque.le));
        else
            *it = std::max(*it, instant(marque.le));
    }
    return marques;
}

// Les gagnants qu'aucune marque n'efface, réunis par clé d'identité.
QList<QList<RaccourciPerso>> survivantsParCle(const QList<RaccourciPerso> &gagnants, const Marques &marques)
{
    QHash<QString, qsizetype> indiceGroupe;
    QList<QList<RaccourciPerso>> groupes;
    for (const RaccourciPerso &r : gagnants) {
        // An undated shortcut gets passeLointain, earlier than any live mark, so a matching mark
        // always erases it. At equal dates the deletion wins too; only a later edit lets the
        // shortcut survive.
        const qint64 date = instant(r.modifieLe);
        if (const auto marque = marques.vivantes.constFind(r.id);
            marque != marques.vivantes.constEnd() && date <= instant(marque->le))
            continue;
        // Second test, for the same shortcut present under another id, which the mark's own id
        // would not match.
        const QString cleR = cle(r);
        if (const auto parCle = marques.parCle.constFind(cleR); parCle != marques.parCle.constEnd() && date <= *parCle)
            continue;
        const auto it = indiceGroupe.constFind(cleR);
        if (it == indiceGroupe.constEnd()) {
            indiceGroupe.insert(cleR, groupes.size());
            groupes.append({r});
        } else {
            groupes[*it].append(r);
        }
    }
    return groupes;
}

// Un raccourci par groupe : le contenu du plus récent sous le plus petit identifiant, qui reprend son paquet ;
// et, pour chaque identifiant réuni, celui qui le remplace.
struct Reunion
{
    QList<RaccourciPerso> raccourcis;
    QHash<QUuid, QUuid> remplacements;
};

Reunion reunir(const QList<QList<RaccourciPerso>> &groupes, QHash<QString, QString> &paquets)
{
    Reunion reunion;
    reunion.raccourcis.reserve(groupes.size());
    for (const QList<RaccourciPerso> &groupe : groupes) {
        // A group is created with its first member, so first() is valid. Content and id are then
        // chosen separately: gagnant follows passeAvant, while garde and idGarde follow the
        // smallest uuid text.
        const RaccourciPerso *gagnant = &groupe.first();
        QString garde = texteUUID(gagnant->id);
        QUuid idGarde = gagnant->id;
        for (qsizetype i = 1; i < groupe.size(); ++i) {
            const RaccourciPerso &membre = groupe.at(i);
            if (passeAvant(membre, *gagnant))
                gagnant = &membre;
            const QString uuid = texteUUID(membre.id);
            if (comparerTextes(uuid, garde) < 0) {
                garde = uuid;
                idGarde = membre.id;
            }
        }
        // Example: B is newer, A has the smaller uuid. The result carries B's content under A's
        // id, so B's paquet is copied under A's key, where adapterIci will look for it. If B has
        // none, A's entry stays.
        if (idGarde != gagnant->id) {
            if (const auto paquet = paquets.constFind(texteUUID(gagnant->id)); paquet != paquets.constEnd())
                paquets.insert(garde, *paquet);
        }
        for (const RaccourciPerso &membre : groupe)
            reunion.remplacements.insert(membre.id, idGarde);
        RaccourciPerso fusionne = *gagnant;
        fusionne.id = idGarde;
        reunion.raccourcis.append(std::move(fusionne));
    }
    return reunion;
}

// Adapté à ce Mac : chemins d'ici, recherches prêtes dans sa langue.
void adapterIci(QList<RaccourciPerso> &raccourcis, const QHash<QString, QString> &paquets, const ContexteMac &contexte)
{
    QList<RaccourciPerso> pretsIci;
    for (RaccourciPerso &r : raccourcis) {
        switch (r.genre) {
        case RaccourciPerso::Genre::adresse:
            if (!r.pret || !RecherchesPretes::estIntacte(r))
                break;
            if (pretsIci.isEmpty())
                pretsIci = RecherchesPretes::toutes(contexte.langue);
            // Only title and target change: departagerLesMots has already made mot unique, and
            // replacing it here could bring back a clash. A pret missing from this list keeps its
            // texts.
            for (const RaccourciPerso &pret : std::as_const(pretsIci)) {
                if (pret.pret == r.pret) {
                    r.titre = pret.titre;
                    r.cible = pret.cible;
                    break;
                }
            }
            break;
        case RaccourciPerso::Genre::appli:
        case RaccourciPerso::Genre::fichier: {
            const auto paquet = paquets.constFind(texteUUID(r.id));
            r.cible = cheminLocal(
                r.cible, paquet != paquets.constEnd() ? std::optional<QString>(*paquet) : std::nullopt, contexte);
            break;
        }
        }
    }
}

// L'ordre local d'abord ; les nouveaux venus ensuite, par mot plié puis identifiant.
QList<RaccourciPerso> dansLOrdreLocal(QList<RaccourciPerso> travail, const CarnetRaccourcis &local,
                                      const QHash<QUuid, QUuid> &remplacements)
{
    QHash<QUuid, qsizetype> positions;
    for (qsizetype p = 0; p < local.raccourcis.size(); ++p) {
        const QUuid &id = local.raccourcis.at(p).id;
        // A local shortcut merged into another lends its place to the id that replaced it.
        // Example: X at 0 and Y at 3, both replaced by X, give X position 0, because the first
        // position found is kept.
        const QUuid cleLocale = remplacements.value(id, id);
        if (!positions.contains(cleLocale))
            positions.insert(cleLocale, p);
    }
    struct Place
    {
        qsizetype position;
        QString mot;
        QString uuid;
        qsizetype indice;
    };
    QList<Place> places;
    places.reserve(travail.size());
    for (qsizetype i = 0; i < travail.size(); ++i) {
        const RaccourciPerso &r = travail.at(i);
        const auto position = positions.constFind(r.id);
        // Known shortcuts leave mot and uuid empty, as the sort compares them by position alone;
        // -1 marks a newcomer.
        if (position != positions.constEnd())
            places.append({*position, {}, {}, i});
        else
            places.append({-1, r.motNormalise(), texteUUID(r.id), i});
    }
    std::stable_sort(places.begin(), places.end(), [](const Place &a, const Place &b) {
        const bool connuA = a.position >= 0;
        const bool connuB = b.position >= 0;
        if (connuA && connuB)
            return a.position < b.position;
        if (connuA != connuB)
            return connuA;
        if (const int ordre = comparerTextes(a.mot, b.mot); ordre != 0)
            return ordre < 0;
        return comparerTextes(a.uuid, b.uuid) < 0;
    });

    QList<RaccourciPerso> ranges;
    ranges.reserve(places.size());
    for (const Place &place : std::as_const(places))
        ranges.append(std::move(travail[place.indice]));
    return ranges;
}

// Les marques vivantes, de la plus ancienne à la plus récente, puis par identifiant.
QList<MarqueSuppression> marquesRangees(const Marques &marques)
{
    QList<MarqueSuppression> rangees;
    rangees.reserve(marques.vivantes.size());
    for (const QUuid &id : marques.ordre)
        rangees.append(marques.vivantes.value(id));
    std::sort(rangees.begin(), rangees.end(), [](const MarqueSuppression &a, const MarqueSuppression &b) {
        if (instant(a.le) != instant(b.le))
            return instant(a.le) < instant(b.le);
        return texteUUID(a.id) < texteUUID(b.id);
    });
    return rangees;
}

// Les recherches prêtes déjà proposées ici, puis celles que les autres carnets ont proposées en plus.
QStringList pretsProposes(const CarnetRaccourcis &local, const QList<CarnetPartage> &autres)
{
    QStringList proposes = local.pretsProposes;
    // Extended along the way, so a pret offered by several carnets is added once. Newcomers are
    // sorted separately, which makes their order independent of that of the carnets.
    QSet<QString> dejaLa(local.pretsProposes.cbegin(), local.pretsProposes.cend());
    QStringList venus;
    for (const CarnetPartage &autre : autres) {
        for (const QString &pret : autre.pretsProposes) {
            if (!dejaLa.contains(pret)) {
                dejaLa.insert(pret);
                venus.append(pret);
            }
        }
    }
    std::sort(venus.begin(), venus.end(), [](const QString &a, const QString &b) { return comparerTextes(a, b) < 0; });
    proposes.append(venus);
    return proposes;
}

} // namespace

CarnetRaccourcis fusionner(const CarnetRaccourcis &local, const QList<CarnetPartage> &autres, const QString &nomMac,
                           const ContexteMac &contexte, const QDateTime &maintenant)
{
    QList<CarnetPartage> carnets;
    carnets.reserve(autres.size() + 1);
    // The local carnet comes first, so its version and paquet are the ones kept on a full tie.
    carnets.append(partage(local, nomMac, contexte));
    carnets.append(autres);
    // Must precede the choice of versions: an untouched copy left in could revive a search dropped
    // elsewhere, or compete with one switched off there without a date.
    carnets = sansPretsDepassees(carnets);

    Gagnants gagnants = versionsGagnantes(carnets);
    const Marques marques = marquesVivantes(carnets, instant(maintenant));
    const Reunion reunion = reunir(survivantsParCle(gagnants.raccourcis, marques), gagnants.paquets);
    // Words are told apart after the reunion; the other way round, two copies of one shortcut
    // sharing a word would be numbered instead of merged.
    QList<RaccourciPerso> travail = departagerLesMots(reunion.raccourcis);
    adapterIci(travail, gagnants.paquets, contexte);

    CarnetRaccourcis resultat;
    resultat.version = local.version;
    resultat.raccourcis = dansLOrdreLocal(std::move(travail), local, reunion.remplacements);
    resultat.supprimes = marquesRangees(marques);
    resultat.pretsProposes = pretsProposes(local, autres);
    return resultat;
}

} // namespace corvane::SynchroRaccourcis
