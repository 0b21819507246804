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
    plies_.clear();
    plies_.reserve(textes.size());
    // Le pliage des noms du programme : casse, accents et largeur, blancs réduits à une espace.
    for (const TexteRapide &texte : textes)
        plies_.append(Plie{Correspondance::normaliser(texte.mot), Correspondance::normaliser(texte.texte)});
}

QList<qsizetype> ModeleListeTextesRapides::rangsTrouves(QStringView recherche) const
{
    const QString cherche = Correspondance::normaliser(recherche);
    QList<qsizetype> rangs;
    rangs.reserve(plies_.size());
    for (qsizetype rang = 0; rang < plies_.size(); ++rang) {
        const Plie &plie = plies_.at(rang);
        if (cherche.isEmpty() || plie.mot.contains(cherche) || plie.texte.contains(cherche))
            rangs.append(rang);
    }
    return rangs;
}

QList<TexteRapide> ModeleListeTextesRapides::trouves(const QList<TexteRapide> &textes, QStringView recherche)
{
    QList<TexteRapide> resultat;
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
    const QString titre = nombre == 1 ? Localisation::texte(u"1 texte rapide")
                                      : Localisation::texte(u"%1 textes rapides").arg(QString::number(nombre));
    return CompteListe::texte(titre, actifs);
}

} // namespace corvane
