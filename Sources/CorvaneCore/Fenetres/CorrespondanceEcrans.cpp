/*
 * Pairs recorded screens with those present, ranks dispositions by how well that pairing goes, and
 * carries window rectangles from one screen to another. The pairing runs in two passes,
 * identifiers first and then name and size, and its result size is what the ranking counts. The
 * rectangle functions normalize their input, so negative widths or heights are accepted.
 * Everything here depends on its arguments alone.
 */
#include "CorvaneCore/Fenetres/CorrespondanceEcrans.h"

#include "CorvaneCore/Fondations/Correspondance.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvane {

namespace {

// Ordre total sur les nombres, NaN après tout le reste : un tri ne doit jamais dépendre d'une
// comparaison incohérente, même sur un fichier retouché à la main.
bool avant(double a, double b)
{
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return a < b;
}

// Compares x first and y only when neither x comes before the other, which includes two NaN
// values.
bool avantParOrigine(const EcranDecrit &a, const EcranDecrit &b)
{
    const QRectF ra = a.cadre.normalized();
    const QRectF rb = b.cadre.normalized();
    if (avant(ra.left(), rb.left()))
        return true;
    if (avant(rb.left(), ra.left()))
        return false;
    return avant(ra.top(), rb.top());
}

// Sizes are compared exactly, without tolerance, and the position is left out since it may have
// changed. A screen that comes back with another resolution is therefore not recognized by this
// test.
bool memeNomEtTaille(const EcranDecrit &a, const EcranDecrit &b)
{
    const QRectF ra = a.cadre.normalized();
    const QRectF rb = b.cadre.normalized();
    return a.nom == b.nom && ra.width() == rb.width() && ra.height() == rb.height();
}

} // namespace

namespace CorrespondanceEcrans {

QHash<QString, EcranDecrit> associer(const QList<EcranDecrit> &enregistres, const QList<EcranDecrit> &presents)
{
    QHash<QString, EcranDecrit> paires;
    std::vector<bool> pris(static_cast<std::size_t>(presents.size()), false);

    // Indices of recorded screens whose identifier was not found. They wait until the identifier
    // pass has ended, otherwise a match by name could take a present screen that a later recorded
    // one would claim by identifier.
    std::vector<qsizetype> restants;
    for (qsizetype i = 0; i < enregistres.size(); ++i) {
        const EcranDecrit &ecran = enregistres[i];
        qsizetype trouve = -1;
        for (qsizetype k = 0; k < presents.size() && trouve < 0; ++k) {
            if (!pris[static_cast<std::size_t>(k)] && presents[k].identifiant == ecran.identifiant)
                trouve = k;
        }
        if (trouve < 0) {
            restants.push_back(i);
            continue;
        }
        pris[static_cast<std::size_t>(trouve)] = true;
        paires.insert(ecran.identifiant, presents[trouve]);
    }

    // Les écrans restants vont par groupes de même nom et même taille, de part et d'autre.
    std::vector<bool> groupe(restants.size(), false);
    for (std::size_t r = 0; r < restants.size(); ++r) {
        if (groupe[r])
            continue;
        const EcranDecrit &modele = enregistres[restants[r]];
        std::vector<const EcranDecrit *> cote;
        // Starting at r is enough: earlier entries already belong to a group.
        for (std::size_t s = r; s < restants.size(); ++s) {
            if (!groupe[s] && memeNomEtTaille(enregistres[restants[s]], modele)) {
                groupe[s] = true;
                cote.push_back(&enregistres[restants[s]]);
            }
        }
        std::vector<qsizetype> libres;
        for (qsizetype k = 0; k < presents.size(); ++k) {
            if (!pris[static_cast<std::size_t>(k)] && memeNomEtTaille(presents[k], modele))
                libres.push_back(k);
        }
        const auto parOrigine = [](const EcranDecrit *a, const EcranDecrit *b) { return avantParOrigine(*a, *b); };
        // Both sides get the same order, so the nth recorded screen meets the nth free one.
        // Recorded twins at x = 0 and 1920, now at x = -1920 and 0, pair as 0 with -1920 and 1920
        // with 0. The stable sort keeps list order when origins are equal.
        std::stable_sort(cote.begin(), cote.end(), parOrigine);
        std::stable_sort(libres.begin(), libres.end(),
                         [&](qsizetype a, qsizetype b) { return avantParOrigine(presents[a], presents[b]); });
        // The shorter side sets the limit; recorded screens beyond it get no entry in the result,
        // which callers read as missing.
        for (std::size_t n = 0; n < std::min(cote.size(), libres.size()); ++n) {
            pris[static_cast<std::size_t>(libres[n])] = true;
            paires.insert(cote[n]->identifiant, presents[libres[n]]);
        }
    }
    return paires;
}

std::optional<EcranDecrit> trouver(QStringView designation, const QList<EcranDecrit> &parmi)
{
    const QString texte = Texte::rognerEspaces(designation);
    if (texte.isEmpty())
        return std::nullopt;
    // The whole list is searched by identifier before any name is tried, so an exact identifier
    // wins over a name match placed earlier.
    for (const EcranDecrit &ecran : parmi) {
        if (ecran.identifiant == texte)
            return ecran;
    }
    const QString plie = Correspondance::normaliser(texte);
    // Folding may leave nothing of a non-empty text, and an empty text is contained in every name:
    // without this exit the first screen would be returned.
    if (plie.isEmpty())
        return std::nullopt;
    for (const EcranDecrit &ecran : parmi) {
        if (Correspondance::normaliser(ecran.nom).contains(plie))
            return ecran;
    }
    return std::nullopt;
}

} // namespace CorrespondanceEcrans

namespace ChoixDisposition {

std::optional<Disposition> choisir(const QList<Disposition> &dispositions, const QList<EcranDecrit> &ecrans)
{
    struct Candidate
    {
        const Disposition *disposition;
        qsizetype retrouves;
        qsizetype manquants;
    };
    std::optional<Candidate> meilleure;
    for (const Disposition &disposition : dispositions) {
        const qsizetype retrouves = CorrespondanceEcrans::associer(disposition.ecrans, ecrans).size();
        if (retrouves == 0)
            continue;
        // The pointer refers to an element of `dispositions`, which stays unchanged during the
        // loop; the winner is copied only on return.
        const Candidate c{&disposition, retrouves, disposition.ecrans.size() - retrouves};
        if (!meilleure) {
            meilleure = c;
            continue;
        }
        // Completeness outranks the count: a disposition with its single screen found beats one
        // with 2 found out of 3. Between two incomplete ones, 2 found beats 1, and then 1 missing
        // beats 2.
        const bool complete = c.manquants == 0;
        const bool meilleureComplete = meilleure->manquants == 0;
        bool remplace;
        if (complete != meilleureComplete)
            remplace = complete;
        else if (c.retrouves != meilleure->retrouves)
            remplace = c.retrouves > meilleure->retrouves;
        else if (c.manquants != meilleure->manquants)
            remplace = c.manquants < meilleure->manquants;
        else
            remplace = disposition.enregistreeLe > meilleure->disposition->enregistreeLe;
        // The comparisons are strict, so on a full tie, date included, the earlier disposition in
        // the list stays.
        if (remplace)
            meilleure = c;
    }
    if (!meilleure)
        return std::nullopt;
    return *meilleure->disposition;
}

} // namespace ChoixDisposition

namespace Coordonnees {

// The bottom edge becomes the new top. With a height of 1000, a rectangle at y = 100 and 200 high
// has its bottom at 300 and lands at y = 700; a second pass gives 1000 - 900 = 100 again.
QRectF basculer(const QRectF &rectangle, double hauteurEcranPrincipal)
{
    const QRectF r = rectangle.normalized();
    return QRectF(r.left(), hauteurEcranPrincipal - r.bottom(), r.width(), r.height());
}

QRectF ramener(const QRectF &rectangle, const QRectF &zone)
{
    const QRectF r = rectangle.normalized();
    const QRectF z = zone.normalized();
    // The size is cut down before the position is computed, so the zone's right edge minus the
    // width never falls left of the zone. In a zone from 0 to 1000, a width of 300 at x = 900
    // moves to x = 700, and at x = -50 to x = 0.
    const double largeur = std::min(r.width(), z.width());
    const double hauteur = std::min(r.height(), z.height());
    const double x = std::min(std::max(r.left(), z.left()), z.right() - largeur);
    const double y = std::min(std::max(r.top(), z.top()), z.bottom() - hauteur);
    return QRectF(x, y, largeur, hauteur);
}

QRectF replacer(const QRectF &cadre, const EcranDecrit &de, const EcranDecrit &vers)
{
    const QRectF f = cadre.normalized();
    const QRectF s = de.cadre.normalized();
    const QRectF p = vers.cadre.normalized();
    // Offsets are taken from the screen's own origin, so a screen that merely moved in the global
    // space keeps its windows at the same place within it.
    const double dx = f.left() - s.left();
    const double dy = f.top() - s.top();

    const bool autreTaille = s.width() != p.width() || s.height() != p.height();
    // An old width or height of zero would divide by zero below; such a screen falls through to
    // the plain translation.
    if (autreTaille && s.width() > 0 && s.height() > 0) {
        const double sx = p.width() / s.width();
        const double sy = p.height() / s.height();
        // Edges are rounded outward rather than the size, so the scaled window is never cut. Going
        // from 1000 to 1500 points wide with both screens at x = 0, x = 101 and width 301 give
        // edges 151.5 and 603, hence x = 151 and width 452.
        const double gauche = std::floor(p.left() + dx * sx);
        const double haut = std::floor(p.top() + dy * sy);
        const double droite = std::ceil(p.left() + dx * sx + f.width() * sx);
        const double bas = std::ceil(p.top() + dy * sy + f.height() * sy);
        return ramener(QRectF(gauche, haut, droite - gauche, bas - haut), vers.cadreUtile);
    }

    const QRectF translate(p.left() + dx, p.top() + dy, f.width(), f.height());
    const QRectF utileAvant = de.cadreUtile.normalized().translated(-s.left(), -s.top());
    const QRectF utileApres = vers.cadreUtile.normalized().translated(-p.left(), -p.top());
    const bool memePartieUtile = utileAvant.left() == utileApres.left() && utileAvant.top() == utileApres.top() &&
                                 utileAvant.width() == utileApres.width() && utileAvant.height() == utileApres.height();
    // With the usable part unchanged relative to the screen, the window is left exactly where it
    // was, even if it stuck out of that part. Otherwise it is pushed into the new usable part, for
    // instance after a dock changed sides.
    if (memePartieUtile)
        return translate;
    return ramener(translate, vers.cadreUtile);
}

} // namespace Coordonnees

} // namespace corvane
