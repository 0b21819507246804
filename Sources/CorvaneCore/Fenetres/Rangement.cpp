/*
 * Plans which open window goes to which frame, without moving anything. planifier lists the
 * windows still free, lets the disposition place its share, then applies the active rules in list
 * order. All steps read one Entree and write to one Brouillon, where a later placement of a window
 * replaces the earlier one. That order matters twice: a rule's cell overrides the disposition, and
 * a rule's grid can stop above a window at the frame already planned for it. Whatever cannot be
 * placed is recorded as a Manque.
 */
#include "CorvaneCore/Fenetres/Rangement.h"

#include "CorvaneCore/Fenetres/AssociationFenetres.h"
#include "CorvaneCore/Fenetres/CorrespondanceEcrans.h"

#include <QSet>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace corvane {

// Hashes the same three fields that the defaulted equality compares, so equal origins share a
// hash, as QHash requires.
size_t qHash(const Placement::Origine &origine, size_t graine)
{
    return qHashMulti(graine, static_cast<int>(origine.genre), origine.id, origine.indice);
}

// Like the five factories after it, takes its arguments by value and moves them into the matching
// alternative of cas.
Manque Manque::ecranDebranche(QString nomEcran, FenetreEnregistree fenetre)
{
    return {EcranDebranche{std::move(nomEcran), std::move(fenetre)}};
}

Manque Manque::fenetreAbsente(FenetreEnregistree fenetre)
{
    return {FenetreAbsente{std::move(fenetre)}};
}

Manque Manque::ecranDeRegleAbsent(QString regle, QString ecran)
{
    return {EcranDeRegleAbsent{std::move(regle), std::move(ecran)}};
}

Manque Manque::caseVide(QString regle, CibleFenetre cible)
{
    return {CaseVide{std::move(regle), std::move(cible)}};
}

Manque Manque::caseHorsGrille(QString regle, CibleFenetre cible)
{
    return {CaseHorsGrille{std::move(regle), std::move(cible)}};
}

Manque Manque::deuxRegles(QString premiere, QString seconde, FenetrePresente fenetre)
{
    return {DeuxRegles{std::move(premiere), std::move(seconde), std::move(fenetre)}};
}

bool Manque::passager() const
{
    // Only these two cases can be cured by a window opening later. SuiviRangement::issue uses the
    // answer to decide whether more attempts are worthwhile.
    return std::holds_alternative<FenetreAbsente>(cas) || std::holds_alternative<CaseVide>(cas);
}

namespace Rangement {

namespace {

// Les identifiants de paquet dans l'ordre de leurs valeurs scalaires Unicode : l'ordre des unités
// UTF-16 placerait à tort les caractères hors du plan de base avant U+E000…U+FFFF.
struct OrdreScalaires
{
    // Moves surrogates above the rest of the 16-bit range: U+FF5E becomes 0xF75E, while the high
    // surrogate 0xD83D becomes 0xF83D, so a character outside the basic plane sorts after U+FF5E.
    static char16_t cle(char16_t u) { return u >= 0xE000 ? u - 0x800 : (u >= 0xD800 ? u + 0x2000 : u); }
    bool operator()(const QString &a, const QString &b) const
    {
        const qsizetype commun = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < commun; ++i) {
            if (a[i] != b[i])
                return cle(a[i].unicode()) < cle(b[i].unicode());
        }
        // With a common prefix the shorter string comes first. Equal strings give false, as
        // std::map needs to treat them as one key.
        return a.size() < b.size();
    }
};

using Origine = Placement::Origine;
using Satisfaites = QHash<Origine, qint64>;

// Ce que toutes les étapes lisent. Les titres ne sont normalisés qu'une fois par plan, au premier
// besoin, quel que soit le nombre de cibles qui les testent.
struct Entree
{
    // These three are references to planifier's arguments, so an Entree must not outlive that
    // call.
    const QList<EcranDecrit> &ecrans;
    const QList<FenetrePresente> &presentes;
    const Satisfaites &satisfaites;
    // Indices dans `presentes` des fenêtres que rien n'a encore servies, dans leur ordre.
    std::vector<qsizetype> candidates;
    // One slot per entry of presentes, sized by planifier before any step runs. It is mutable so
    // that reconnue, which is const, can fill it.
    mutable std::vector<std::optional<QString>> titres;

    // The caller must pass the word already normalised, since only the window's title is
    // normalised here. The application is compared first, so titles of other applications are
    // never normalised for this target. An empty word accepts any window of the application.
    bool reconnue(const CibleFenetre &cible, const QString &motNormalise, qsizetype indice) const
    {
        const FenetrePresente &fenetre = presentes[indice];
        if (fenetre.appli != cible.appli)
            return false;
        if (motNormalise.isEmpty())
            return true;
        std::optional<QString> &titre = titres[static_cast<std::size_t>(indice)];
        if (!titre)
            titre = normaliserTitre(fenetre.titre);
        return CibleFenetre::titreConvient(cible.mode, motNormalise, *titre);
    }
};

// Ce qu'un plan accumule au fil des étapes.
struct Brouillon
{
    // Par `id` de fenêtre : un placement ultérieur de la même fenêtre remplace le précédent.
    std::map<qint64, Placement> placements;
    PlanRangement plan;
    // `id` de fenêtre → nom de la règle qui l'a placée.
    QHash<qint64, QString> proprietaires;

    void placer(const FenetrePresente &fenetre, const QRectF &cadre, const Origine &origine)
    {
        // The placement is keyed by window but the attribution by origin. If the disposition and
        // then a rule place window 7, one placement remains, with the rule's frame, while both
        // origins stay attributed to 7; SuiviRangement::noter can then satisfy them together.
        placements.insert_or_assign(fenetre.id, Placement{fenetre, cadre, origine});
        plan.attributions.insert(origine, fenetre.id);
    }
};

// Works one application at a time: gathers the recorded windows not yet satisfied, pairs their
// titles with those of the free windows, then places each pair or records why it could not.
void appliquerDisposition(const Disposition &disposition, const Entree &entree, Brouillon &brouillon)
{
    const QHash<QString, EcranDecrit> retrouves = CorrespondanceEcrans::associer(disposition.ecrans, entree.ecrans);
    QHash<QString, const EcranDecrit *> enregistres;
    for (const EcranDecrit &ecran : disposition.ecrans) {
        // When an identifier is repeated, the first screen recorded under it is kept.
        if (!enregistres.contains(ecran.identifiant))
            enregistres.insert(ecran.identifiant, &ecran);
    }

    // The map's order fixes the order in which applications are handled, and so that of the
    // manques. Within a group, indices stay in the order of disposition.fenetres.
    std::map<QString, std::vector<qsizetype>, OrdreScalaires> groupes;
    for (qsizetype i = 0; i < disposition.fenetres.size(); ++i)
        groupes[disposition.fenetres[i].appli].push_back(i);

    for (const auto &groupe : groupes) {
        const QString &appli = groupe.first;
        const std::vector<qsizetype> &indices = groupe.second;
        std::vector<qsizetype> enAttente;
        QStringList attendus;
        for (const qsizetype i : indices) {
            if (!entree.satisfaites.contains(Origine::disposition(disposition.id, i))) {
                // enAttente and attendus grow together, so position k in one describes position k
                // in the other. The original index i must be kept, because it is part of the
                // origin.
                enAttente.push_back(i);
                attendus.append(disposition.fenetres[i].titre);
            }
        }
        if (enAttente.empty())
            continue;

        std::vector<qsizetype> miennes;
        QStringList titres;
        for (const qsizetype c : entree.candidates) {
            if (entree.presentes[c].appli == appli) {
                // miennes and titres are parallel too: a position returned by the pairing leads
                // back through miennes to an index in presentes.
                miennes.push_back(c);
                titres.append(entree.presentes[c].titre);
            }
        }
        // Counts all present windows, not just the free ones. With one recorded window and two
        // open, of which one is already taken, seule stays false although a single candidate is
        // left.
        const auto ouvertes = std::count_if(entree.presentes.begin(), entree.presentes.end(),
                                            [&](const FenetrePresente &fenetre) { return fenetre.appli == appli; });
        const bool seule = indices.size() == 1 && ouvertes == 1;
        const QMap<qsizetype, qsizetype> paires = AssociationFenetres::associer(attendus, titres, seule);

        // paires links positions, not window indices. With enAttente {2, 5} and the pair 1 → 0,
        // disposition.fenetres[5] receives the window at miennes[0].
        for (std::size_t k = 0; k < enAttente.size(); ++k) {
            const FenetreEnregistree &fenetre = disposition.fenetres[enAttente[k]];
            const EcranDecrit *enregistre = enregistres.value(fenetre.ecran, nullptr);
            const auto present = retrouves.constFind(fenetre.ecran);
            // L'écran est jugé avant l'appariement : débranché, la fenêtre l'est aussi, ouverte ou non.
            if (!enregistre || present == retrouves.constEnd()) {
                // If the disposition does not describe the screen, there is no name to show and
                // its identifier stands in.
                brouillon.plan.manques.append(
                    Manque::ecranDebranche(enregistre ? enregistre->nom : fenetre.ecran, fenetre));
                continue;
            }
            const auto paire = paires.constFind(static_cast<qsizetype>(k));
            if (paire == paires.constEnd()) {
                brouillon.plan.manques.append(Manque::fenetreAbsente(fenetre));
                continue;
            }
            // The frame was recorded relative to the old screen, so it is carried over to the
            // matching present one.
            brouillon.placer(entree.presentes[miennes[static_cast<std::size_t>(*paire)]],
                             Coordonnees::replacer(fenetre.cadre, *enregistre, *present),
                             Origine::disposition(disposition.id, enAttente[k]));
        }
    }
}

// Runs in three steps whose order matters: choose a window for each case, compute the zone, then
// place. The zone must leave out the chosen windows, so it cannot be computed first.
void appliquerRegle(const RegleGrille &regle, const Entree &entree, Brouillon &brouillon)
{
    const std::optional<EcranDecrit> ecran = CorrespondanceEcrans::trouver(regle.ecran, entree.ecrans);
    if (!ecran) {
        brouillon.plan.manques.append(Manque::ecranDeRegleAbsent(regle.nom, regle.ecran));
        return;
    }

    // Chaque case prend la première fenêtre encore libre que sa cible reconnaît, même une fenêtre
    // que la disposition ou une règle précédente a placée.
    std::vector<bool> sorties(entree.candidates.size(), false);
    std::vector<const FenetrePresente *> choisies(static_cast<std::size_t>(regle.cases.size()), nullptr);
    QSet<qint64> idsChoisis;
    for (qsizetype i = 0; i < regle.cases.size(); ++i) {
        // A satisfied case takes no window, but it keeps its rank, so the cases after it do not
        // shift.
        if (entree.satisfaites.contains(Origine::regle(regle.id, i)))
            continue;
        const CibleFenetre &cible = regle.cases[i];
        const QString mot = normaliserTitre(cible.titreContient);
        for (std::size_t c = 0; c < entree.candidates.size(); ++c) {
            // sorties is local to the rule: it stops two cases of one rule from taking the same
            // window, while conflicts between rules are detected further down.
            if (!sorties[c] && entree.reconnue(cible, mot, entree.candidates[c])) {
                sorties[c] = true;
                const FenetrePresente &fenetre = entree.presentes[entree.candidates[c]];
                choisies[static_cast<std::size_t>(i)] = &fenetre;
                idsChoisis.insert(fenetre.id);
                break;
            }
        }
    }

    // La grille s'arrête au-dessus de la fenêtre désignée, là où ce plan la met s'il la déplace.
    QList<QRectF> dessous;
    if (regle.auDessusDe) {
        const QString mot = normaliserTitre(regle.auDessusDe->titreContient);
        for (qsizetype p = 0; p < entree.presentes.size(); ++p) {
            const FenetrePresente &fenetre = entree.presentes[p];
            // Every present window is examined, including those already settled, because they
            // still occupy the screen. Windows chosen for this grid are skipped so that the grid
            // is not bounded by its own content.
            if (idsChoisis.contains(fenetre.id) || !entree.reconnue(*regle.auDessusDe, mot, p))
                continue;
            const auto place = brouillon.placements.find(fenetre.id);
            dessous.append(place != brouillon.placements.end() ? place->second.cadre : fenetre.cadre);
        }
    }
    const QRectF zone = Grille::zone(*ecran, regle.margeHaut, dessous);

    for (qsizetype i = 0; i < regle.cases.size(); ++i) {
        const Origine origine = Origine::regle(regle.id, i);
        if (entree.satisfaites.contains(origine))
            continue;
        // The grid is tested before the window, so a case beyond it is reported as such whether or
        // not a window was found. In a 2 by 2 grid, ranks 0 to 3 exist and a fifth target, i = 4,
        // is out.
        const std::optional<QRectF> cellule = Grille::caseDeRang(zone, regle.colonnes, regle.lignes, i);
        if (!cellule) {
            brouillon.plan.manques.append(Manque::caseHorsGrille(regle.nom, regle.cases[i]));
            continue;
        }
        const FenetrePresente *fenetre = choisies[static_cast<std::size_t>(i)];
        if (!fenetre) {
            brouillon.plan.manques.append(Manque::caseVide(regle.nom, regle.cases[i]));
            continue;
        }
        // Only rules register as owners, so a window placed by the disposition can still be taken
        // here. Between two rules the earlier one keeps the window, and this case gets no
        // attribution.
        const auto proprietaire = brouillon.proprietaires.constFind(fenetre->id);
        if (proprietaire != brouillon.proprietaires.constEnd()) {
            brouillon.plan.manques.append(Manque::deuxRegles(*proprietaire, regle.nom, *fenetre));
            continue;
        }
        brouillon.proprietaires.insert(fenetre->id, regle.nom);
        brouillon.placer(*fenetre, *cellule, origine);
    }
}

} // namespace

PlanRangement planifier(const std::optional<Disposition> &disposition, const QList<RegleGrille> &regles,
                        const QList<EcranDecrit> &ecrans, const QList<FenetrePresente> &presentes,
                        const Satisfaites &satisfaites)
{
    Entree entree{ecrans, presentes, satisfaites, {}, {}};
    entree.titres.resize(static_cast<std::size_t>(presentes.size()));
    // Une fenêtre déjà placée pour de bon n'est plus offerte à personne.
    QSet<qint64> prises;
    // Iterating a QHash yields its values, here the ids of the windows that satisfied an origin.
    for (const qint64 id : satisfaites)
        prises.insert(id);
    for (qsizetype i = 0; i < presentes.size(); ++i) {
        if (!prises.contains(presentes[i].id))
            entree.candidates.push_back(i);
    }

    Brouillon brouillon;
    if (disposition)
        appliquerDisposition(*disposition, entree, brouillon);
    for (const RegleGrille &regle : regles) {
        if (regle.active)
            appliquerRegle(regle, entree, brouillon);
    }

    // The std::map is ordered by window id, which gives the ascending order promised for
    // placements.
    brouillon.plan.placements.reserve(static_cast<qsizetype>(brouillon.placements.size()));
    for (auto &[id, placement] : brouillon.placements)
        brouillon.plan.placements.append(std::move(placement));
    // The explicit move is needed because a member of a local object is not moved implicitly on
    // return.
    return std::move(brouillon.plan);
}

} // namespace Rangement

} // namespace corvane
