/*
 * Finds the quick texts that match a query and words the total shown under the list. `relire`
 * takes the texts; `rangsTrouves` folds the query and compares it with folded copies of each word
 * and text, which `plies` prepares at the first search that needs them. Results are positions in
 * the list received, so they hold only until the next `relire`.
 */
#include "Corvane/Reglages/TextesRapides/ModeleListeTextesRapides.h"

#include "Corvane/Reglages/Kit/CompteListe.h"
#include "CorvaneCore/Fondations/Correspondance.h"
#include "CorvaneCore/Fondations/Localisation.h"

namespace corvane {

ModeleListeTextesRapides::ModeleListeTextesRapides(const QList<TexteRapide> &textes)
{
    relire(textes);
}

void ModeleListeTextesRapides::relire(const QList<TexteRapide> &textes)
{
    textes_ = textes;
    // The folded copies match the texts by position; kept after a change, they would give the
    // ranks of the old list.
    plies_.reset();
}

const QList<ModeleListeTextesRapides::Plie> &ModeleListeTextesRapides::plies() const
{
    // Built once, in the same order and number as `textes_`, then reused for each later query. The
    // reference returned is valid until `relire` drops the copies.
    if (!plies_) {
        QList<Plie> plies;
        plies.reserve(textes_.size());
        // Le pliage des noms du programme : casse, accents et largeur, blancs réduits à une espace.
        for (const TexteRapide &texte : std::as_const(textes_))
            plies.append(Plie{Correspondance::normaliser(texte.mot), Correspondance::normaliser(texte.texte)});
        plies_ = std::move(plies);
    }
    return *plies_;
}

QList<qsizetype> ModeleListeTextesRapides::rangsTrouves(QStringView recherche) const
{
    const QString cherche = Correspondance::normaliser(recherche);
    QList<qsizetype> rangs;
    rangs.reserve(textes_.size());
    // A query that folds to nothing keeps the whole list and does not build the folded copies.
    if (cherche.isEmpty()) {
        for (qsizetype rang = 0; rang < textes_.size(); ++rang)
            rangs.append(rang);
        return rangs;
    }
    const QList<Plie> &pliees = plies();
    for (qsizetype rang = 0; rang < pliees.size(); ++rang) {
        const Plie &plie = pliees.at(rang);
        // Both sides are folded, so "ETE" finds "été". A match in either the word or the text is
        // enough, and ranks are added in rising order, which keeps the notebook's order.
        if (plie.mot.contains(cherche) || plie.texte.contains(cherche))
            rangs.append(rang);
    }
    return rangs;
}

QList<TexteRapide> ModeleListeTextesRapides::trouves(const QList<TexteRapide> &textes, QStringView recherche)
{
    QList<TexteRapide> resultat;
    // The ranks are returned by value, so they outlive the temporary model that computed them, and
    // they index the very list it was given.
    for (const qsizetype rang : ModeleListeTextesRapides(textes).rangsTrouves(recherche))
        resultat.append(textes.at(rang));
    return resultat;
}

QString ModeleListeTextesRapides::compte(const CarnetTextesRapides &carnet)
{
    const qsizetype nombre = carnet.textes.size();
    qint64 actifs = 0;
    for (const TexteRapide &texte : carnet.textes)
        actifs += texte.actif ? 1 : 0;
    // Only exactly 1 takes the singular, so 0 reads "0 textes rapides". With three texts of which
    // two are active, the title is "3 textes rapides" and 2 is passed beside it.
    const QString titre = nombre == 1 ? Localisation::texte(u"1 texte rapide")
                                      : Localisation::texte(u"%1 textes rapides").arg(QString::number(nombre));
    return CompteListe::texte(titre, actifs);
}

} // namespace corvane
