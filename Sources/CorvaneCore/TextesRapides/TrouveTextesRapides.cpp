#include "CorvaneCore/TextesRapides/TrouveTextesRapides.h"

#include "CorvaneCore/Fondations/Texte.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace corvane::TrouveTextesRapides {

namespace {

// Clé de tri d'un texte qui commence par la saisie : mot le plus court d'abord, puis les points
// de code de la forme canonique composée.
struct CleTri
{
    qsizetype longueur = 0;
    QList<uint> points;

    bool operator<(const CleTri &autre) const
    {
        if (longueur != autre.longueur)
            return longueur < autre.longueur;
        return std::lexicographical_compare(points.begin(), points.end(), autre.points.begin(), autre.points.end());
    }
};

} // namespace

QList<TexteRapide> chercher(QStringView saisie, const QList<TexteRapide> &textes)
{
    const QString requete = TexteRapide::cle(Texte::rogner(saisie));
    if (requete.isEmpty())
        return {};

    QList<TexteRapide> exacts;
    for (const TexteRapide &t : textes) {
        if (!t.actif)
            continue;
        const QString sansPrefixe = t.cleSansPrefixe();
        if (TexteRapide::memesCles(t.cle(), requete) ||
            (!sansPrefixe.isEmpty() && TexteRapide::memesCles(sansPrefixe, requete)))
            exacts.append(t);
    }
    if (Texte::estLettreOuNombre(Texte::premierPoint(requete)))
        return exacts;

    QList<TexteRapide> autres;
    std::vector<CleTri> cles;
    for (const TexteRapide &t : textes) {
        if (!t.actif || exacts.contains(t))
            continue;
        const QString cle = t.cle();
        if (!TexteRapide::cleCommencePar(cle, requete))
            continue;
        autres.append(t);
        cles.push_back({Texte::longueur(cle), cle.normalized(QString::NormalizationForm_C).toUcs4()});
    }
    std::vector<std::size_t> ordre(cles.size());
    std::iota(ordre.begin(), ordre.end(), std::size_t{0});
    std::stable_sort(ordre.begin(), ordre.end(), [&](std::size_t a, std::size_t b) { return cles[a] < cles[b]; });

    QList<TexteRapide> resultat = exacts;
    for (std::size_t i = 0; i < ordre.size() && i < static_cast<std::size_t>(autresMax); ++i)
        resultat.append(autres.at(static_cast<qsizetype>(ordre[i])));
    return resultat;
}

} // namespace corvane::TrouveTextesRapides
