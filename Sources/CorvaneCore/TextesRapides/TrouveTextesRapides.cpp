/*
 * Finds the active texts to offer for what is typed. Keys are computed once in Prepares; a search
 * then makes one pass for exact matches and, when the input starts with a symbol, a second for
 * other words beginning with it. Both sides go through TexteRapide::cle, so they are compared in
 * the same form.
 */
#include "CorvaneCore/TextesRapides/TrouveTextesRapides.h"

#include "CorvaneCore/Fondations/Texte.h"

#include <algorithm>
#include <vector>

namespace corvane::TrouveTextesRapides {

namespace {

// Mot le plus court d'abord, puis les points de code de la forme canonique composée.
bool avant(const Prepare *a, const Prepare *b)
{
    if (a->longueurCle != b->longueurCle)
        return a->longueurCle < b->longueurCle;
    return std::lexicographical_compare(a->points.begin(), a->points.end(), b->points.begin(), b->points.end());
}

} // namespace

// Members initialise in declaration order, so texte, then cle, must stay declared ahead of the
// members computed from them.
Prepare::Prepare(TexteRapide texte_)
    : texte(std::move(texte_))
    , cle(texte.cle())
    , cleSansPrefixe(texte.cleSansPrefixe())
    , longueurCle(Texte::longueur(cle))
    , points(cle.normalized(QString::NormalizationForm_C).toUcs4())
{}

Prepares::Prepares(const QList<TexteRapide> &textes)
{
    liste.reserve(textes.size());
    for (const TexteRapide &t : textes)
        liste.append(Prepare(t));
}

QList<TexteRapide> chercher(QStringView saisie, const QList<TexteRapide> &textes)
{
    return chercher(saisie, Prepares(textes));
}

QList<TexteRapide> chercher(QStringView saisie, const Prepares &textes)
{
    const QString requete = TexteRapide::cle(Texte::rogner(saisie));
    if (requete.isEmpty())
        return {};

    QList<TexteRapide> exacts;
    for (const Prepare &p : textes.liste) {
        if (!p.texte.actif)
            continue;
        if (TexteRapide::memesCles(p.cle, requete) ||
            (!p.cleSansPrefixe.isEmpty() && TexteRapide::memesCles(p.cleSansPrefixe, requete)))
            exacts.append(p.texte);
    }
    if (Texte::estLettreOuNombre(Texte::premierPoint(requete)))
        return exacts;

    std::vector<const Prepare *> autres;
    for (const Prepare &p : textes.liste) {
        // A word equal to the request also begins with it, so without this check it would be
        // returned twice.
        if (!p.texte.actif || exacts.contains(p.texte))
            continue;
        if (TexteRapide::cleCommencePar(p.cle, requete))
            autres.push_back(&p);
    }
    // Stable, so words that compare equal keep the order of the given list.
    std::stable_sort(autres.begin(), autres.end(), avant);

    QList<TexteRapide> resultat = exacts;
    // The cap leaves exact matches out: 2 exact and 7 others give 2 + 4 = 6 results.
    for (std::size_t i = 0; i < autres.size() && i < static_cast<std::size_t>(autresMax); ++i)
        resultat.append(autres[i]->texte);
    return resultat;
}

} // namespace corvane::TrouveTextesRapides
