/*
 * Works out where desktop icons go, as pure geometry on a grid whose ranks run down each column,
 * starting from the right. The step comes either from the icons already in place (`mesure`) or
 * from display settings (`calcule`), and the functions of `GrilleBureau` convert between ranks and
 * points with it. `ranger` sorts all the icons and fills the cells in order. `planifier` first
 * carries recorded places over to the present screens, then gives the remaining icons the cells
 * still free.
 */
#include "CorvaneCore/Fenetres/GrilleBureau.h"

#include "CorvaneCore/Fenetres/CorrespondanceEcrans.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

namespace corvane {

namespace {

// Au-delà, une zone ou un pas retouchés à la main ne feraient que des cases inutiles ; le produit
// de deux comptes tient encore dans un entier.
constexpr double comptePlafond = 1'000'000;

// Un pas non fini ou sous un point vaut un point.
double pasUtile(double valeur)
{
    // Keeps the step usable as a divisor in the functions below.
    return std::isfinite(valeur) && valeur >= 1 ? valeur : 1;
}

// Le quotient tronqué, au moins 1 ; un quotient non fini n'est jamais converti.
qint64 compte(double quotient)
{
    // Written as a negation so that a NaN also gives 1. An infinite quotient passes and is capped
    // by the minimum below.
    if (!(quotient >= 1))
        return 1;
    return static_cast<qint64>(std::min(quotient, comptePlafond));
}

bool contient(const QRectF &cadre, const QPointF &point)
{
    const QRectF r = cadre.normalized();
    // Left and top edges are inside, right and bottom edges are not, so a point on the border of
    // two adjoining screens belongs to one only: x = 1440 is on the screen that starts there.
    return r.left() <= point.x() && point.x() < r.right() && r.top() <= point.y() && point.y() < r.bottom();
}

bool surUnEcran(const QPointF &point, const QList<EcranDecrit> &ecrans)
{
    return std::any_of(ecrans.cbegin(), ecrans.cend(), [&](const EcranDecrit &e) { return contient(e.cadre, point); });
}

bool estFini(const QPointF &point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

} // namespace

QList<QList<QPointF>> PasGrille::regrouper(const QList<QPointF> &points, Axe axe)
{
    const auto valeur = [axe](const QPointF &p) { return axe == Axe::x ? p.x() : p.y(); };
    QList<QPointF> tries;
    for (const QPointF &p : points) {
        // Un NaN rendrait le tri incohérent.
        if (!std::isnan(valeur(p)))
            tries.append(p);
    }
    std::stable_sort(tries.begin(), tries.end(),
                     [&](const QPointF &a, const QPointF &b) { return valeur(a) < valeur(b); });
    QList<QList<QPointF>> groupes;
    for (const QPointF &p : std::as_const(tries)) {
        // Compared with the last point of the group, not the first, so a group may spread wider
        // than 2: 10, 12, 14, 17 gives {10, 12, 14} and {17}.
        if (!groupes.isEmpty() && valeur(p) - valeur(groupes.last().last()) <= 2)
            groupes.last().append(p);
        else
            groupes.append({p});
    }
    return groupes;
}

std::optional<double> PasGrille::plusFrequent(const QList<double> &ecarts)
{
    // Compté en nombres à virgule : un écart démesuré n'est jamais converti en entier.
    std::map<double, qsizetype> frequences;
    for (const double ecart : ecarts) {
        if (!std::isfinite(ecart))
            continue;
        const double arrondi = std::round(ecart);
        // The threshold applies after rounding: 31.5 counts as 32. Negative gaps are dropped here
        // too.
        if (arrondi >= 32)
            ++frequences[arrondi];
    }
    std::optional<double> meilleur;
    qsizetype fois = 0;
    // The map runs in ascending order and only a strictly higher count replaces the best, so 96,
    // 96, 110, 110 gives 96.
    for (const auto &[valeur, n] : frequences) {
        if (n > fois) {
            meilleur = valeur;
            fois = n;
        }
    }
    if (fois < 2)
        return std::nullopt;
    return meilleur;
}

std::optional<PasGrille> PasGrille::mesure(const QList<QPointF> &points)
{
    QList<QPointF> finis;
    for (const QPointF &p : points) {
        if (estFini(p))
            finis.append(p);
    }
    // Columns are found first, then rows inside each column. Column means at 100, 200 and 300 give
    // two gaps of 100, hence a width of 100. Row gaps from all the columns are pooled, so two
    // columns can supply one gap each.
    const QList<QList<QPointF>> colonnes = regrouper(finis, Axe::x);
    QList<double> ecartsColonnes;
    QList<double> ecartsLignes;
    std::optional<double> xPrecedent;
    for (const QList<QPointF> &colonne : colonnes) {
        double somme = 0;
        for (const QPointF &p : colonne)
            somme += p.x();
        const double x = somme / double(colonne.size());
        if (xPrecedent)
            ecartsColonnes.append(x - *xPrecedent);
        xPrecedent = x;

        const QList<QList<QPointF>> lignes = regrouper(colonne, Axe::y);
        for (qsizetype i = 1; i < lignes.size(); ++i)
            ecartsLignes.append(lignes[i].first().y() - lignes[i - 1].first().y());
    }
    const std::optional<double> largeur = plusFrequent(ecartsColonnes);
    const std::optional<double> hauteur = plusFrequent(ecartsLignes);
    if (!largeur || !hauteur)
        return std::nullopt;
    // Only the spacing is measured, so the offsets stay at zero.
    return PasGrille{*largeur, *hauteur, 0, 0};
}

PasGrille PasGrille::calcule(double tailleIcone, double espacement, double tailleTexte)
{
    // Icon 64, spacing 54 and text 12 give a width of 64 + 54 + 6 = 124 and a height of 30 + 64 +
    // 18 = 112.
    return PasGrille{std::round(tailleIcone + espacement + 6),
                     std::round(tailleTexte * 2 * 1.25 + (tailleIcone + espacement * 0.3333333333333333)), -4, -16};
}

namespace GrilleBureau {

qint64 lignesParColonne(const QRectF &zone, const PasGrille &pas)
{
    return compte(zone.normalized().height() / pasUtile(pas.hauteur));
}

qint64 colonnes(const QRectF &zone, const PasGrille &pas)
{
    return compte(zone.normalized().width() / pasUtile(pas.largeur));
}

qint64 cases(const QRectF &zone, const PasGrille &pas)
{
    // At least 1 even for an empty zone, which `centre` needs for its upper bound.
    return lignesParColonne(zone, pas) * colonnes(zone, pas);
}

qint64 empilees(qint64 nombre, const QRectF &zone, const PasGrille &pas)
{
    return std::max<qint64>(0, nombre - cases(zone, pas));
}

QPointF centre(qint64 rang, const QRectF &zone, const PasGrille &pas)
{
    const QRectF z = zone.normalized();
    const qint64 lignes = lignesParColonne(zone, pas);
    // Ranks past the end share the last cell, and a negative rank goes to the first.
    const qint64 k = std::clamp<qint64>(rang, 0, cases(zone, pas) - 1);
    const qint64 c = k / lignes;
    const qint64 r = k % lignes;
    // Columns are counted leftwards from the right edge. For a zone at (0, 25) of 1440 by 800,
    // with step 124 by 112 and offsets -4 and -16, there are 7 rows; rank 8 is column 1, row 1,
    // hence (1250, 177).
    return QPointF(z.right() - (double(c) + 0.5) * pasUtile(pas.largeur) + pas.decalageX,
                   z.top() + (double(r) + 0.5) * pasUtile(pas.hauteur) + pas.decalageY);
}

std::optional<qint64> rang(const QPointF &point, const QRectF &zone, const PasGrille &pas)
{
    const QRectF z = zone.normalized();
    // Inverse of `centre`: the offsets are taken off before dividing. In the same example, (1250,
    // 177) gives 186 / 124 = 1.5 and 168 / 112 = 1.5, so column 1, row 1 and rank 8. A point in
    // the strip left over beyond the last whole column or row has no rank.
    const double c = std::floor((z.right() - (point.x() - pas.decalageX)) / pasUtile(pas.largeur));
    const double r = std::floor((point.y() - pas.decalageY - z.top()) / pasUtile(pas.hauteur));
    const qint64 nc = colonnes(zone, pas);
    const qint64 nl = lignesParColonne(zone, pas);
    // Comparés avant toute conversion : un NaN ou un infini n'a pas de case.
    if (!(c >= 0 && c < double(nc) && r >= 0 && r < double(nl)))
        return std::nullopt;
    return static_cast<qint64>(c) * nl + static_cast<qint64>(r);
}

QList<IconeBureau> trier(const QList<IconeBureau> &icones, TriBureau tri)
{
    const Texte::OrdreFinder ordre;
    QList<IconeBureau> triees = icones;
    std::stable_sort(triees.begin(), triees.end(), [&](const IconeBureau &a, const IconeBureau &b) {
        if (a.estDisque != b.estDisque)
            return a.estDisque;
        if (tri == TriBureau::type) {
            // A zero result falls through to the name comparison at the end.
            if (const int c = ordre.comparer(a.genre, b.genre))
                return c < 0;
        } else if (tri == TriBureau::date) {
            // Items without a date come after dated ones; among dated ones the newest comes first.
            // Testing presence first also keeps the dereference below valid.
            if (a.modifieLe.has_value() != b.modifieLe.has_value())
                return a.modifieLe.has_value();
            if (a.modifieLe && *a.modifieLe != *b.modifieLe)
                return *a.modifieLe > *b.modifieLe;
        }
        return ordre.comparer(a.nom, b.nom) < 0;
    });
    return triees;
}

QList<PlaceIcone> ranger(const QList<IconeBureau> &icones, TriBureau tri, const QRectF &zone, const PasGrille &pas)
{
    QList<PlaceIcone> places;
    const QList<IconeBureau> triees = trier(icones, tri);
    places.reserve(triees.size());
    // Each icon gets an entry, even past the last cell, where `centre` puts them all at the same
    // point.
    for (qsizetype i = 0; i < triees.size(); ++i)
        places.append(PlaceIcone{triees[i].nom, centre(i, zone, pas)});
    return places;
}

} // namespace GrilleBureau

std::optional<QPointF> RestitutionIcones::replacer(const QPointF &point, const QList<EcranDecrit> &ecrans,
                                                   const QHash<QString, EcranDecrit> &associes,
                                                   const QList<EcranDecrit> &branches)
{
    const auto depart =
        std::find_if(ecrans.cbegin(), ecrans.cend(), [&](const EcranDecrit &e) { return contient(e.cadre, point); });
    // No recorded screen explains this point, so it is kept unchanged if a present screen contains
    // it.
    if (depart == ecrans.cend()) {
        if (surUnEcran(point, branches))
            return point;
        return std::nullopt;
    }
    const QRectF cadreDepart = depart->cadre.normalized();
    std::optional<QRectF> cadreArrivee;
    // An explicit match wins; the shared origin (0, 0) is only a fallback for a screen without
    // one.
    if (const auto associe = associes.constFind(depart->identifiant); associe != associes.cend()) {
        cadreArrivee = associe->cadre.normalized();
    } else if (cadreDepart.topLeft() == QPointF(0, 0)) {
        // L'écran principal d'alors va sur l'écran principal d'aujourd'hui.
        for (const EcranDecrit &ecran : branches) {
            if (ecran.cadre.normalized().topLeft() == QPointF(0, 0)) {
                cadreArrivee = ecran.cadre.normalized();
                break;
            }
        }
    }
    if (!cadreArrivee)
        return std::nullopt;
    // A shift without scaling, so the distance to the top left corner is kept. From a screen at
    // (1440, 0) to one at (-1920, 0), the point (1500, 100) becomes (-1860, 100). On a smaller
    // screen it may fall outside, hence the check below.
    const QPointF porte = point - cadreDepart.topLeft() + cadreArrivee->topLeft();
    if (surUnEcran(porte, branches))
        return porte;
    return std::nullopt;
}

RestitutionIcones RestitutionIcones::planifier(const PlaceIcones &enregistrees, const QList<IconeBureau> &presentes,
                                               const QList<EcranDecrit> &ecrans, const QRectF &zone,
                                               const PasGrille &pas)
{
    // If a name was recorded twice, its first place wins.
    QHash<QString, QPointF> places;
    for (const PlaceIcone &place : enregistrees.icones) {
        if (!places.contains(place.nom))
            places.insert(place.nom, place.position);
    }
    const QHash<QString, EcranDecrit> associes = CorrespondanceEcrans::associer(enregistrees.ecrans, ecrans);

    RestitutionIcones plan;
    QSet<QString> vus;
    QList<IconeBureau> nouvelles;
    QList<IconeBureau> horsEcran;
    for (const IconeBureau &icone : presentes) {
        const bool dejaVue = vus.contains(icone.nom);
        vus.insert(icone.nom);
        const auto place = places.constFind(icone.nom);
        // A recorded place serves one icon only: a second present icon of the same name is treated
        // as new, so that the two do not land on the same point.
        if (dejaVue || place == places.cend()) {
            nouvelles.append(icone);
            continue;
        }
        if (const std::optional<QPointF> point = replacer(*place, enregistrees.ecrans, associes, ecrans))
            plan.positions.append(PlaceIcone{icone.nom, *point});
        else
            horsEcran.append(icone);
    }
    // Counted before the other icons are added to the same list.
    plan.remises = plan.positions.size();
    plan.horsEcran = horsEcran.size();
    plan.nouvelles = nouvelles.size();

    // Only restored icons that fall within the grid block a cell; one on another screen takes
    // none.
    QSet<qint64> occupees;
    for (const PlaceIcone &place : std::as_const(plan.positions)) {
        if (const std::optional<qint64> r = GrilleBureau::rang(place.position, zone, pas))
            occupees.insert(*r);
    }

    // Icons whose screen is gone are served first, in the order received, then the new ones by
    // name.
    const QList<IconeBureau> autres = horsEcran + GrilleBureau::trier(nouvelles, TriBureau::nom);
    const qint64 total = GrilleBureau::cases(zone, pas);
    qint64 curseur = 0;
    for (const IconeBureau &icone : autres) {
        // Ends because the occupied ranks are all below `total`. With 4 cells, 0 and 2 occupied,
        // three icons get ranks 1, 3 and 4; the last counts as stacked and `centre` brings it back
        // to cell 3.
        while (occupees.contains(curseur))
            ++curseur;
        if (curseur >= total)
            ++plan.empilees;
        plan.positions.append(PlaceIcone{icone.nom, GrilleBureau::centre(curseur, zone, pas)});
        ++curseur;
    }

    // `vus` holds the name of every present icon, including those that could not be restored, so
    // only names that are really absent count.
    for (auto it = places.cbegin(); it != places.cend(); ++it) {
        if (!vus.contains(it.key()))
            ++plan.disparues;
    }
    return plan;
}

} // namespace corvane
