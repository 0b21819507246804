#include "Corvane/Reglages/ChoixAppli.h"

#include "Corvane/Fenetres/PortRangeur.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QSet>

#include <algorithm>

namespace corvane {

QList<ChoixAppli> ChoixAppli::proposees(const QList<AppliOuverte> &ouvertes, const QStringList &enPlus,
                                        const std::function<QString(const QString &)> &nommer)
{
    QSet<QString> vus;
    QList<ChoixAppli> choix;
    choix.reserve(ouvertes.size() + enPlus.size());
    for (const AppliOuverte &ouverte : ouvertes) {
        if (ouverte.identifiant.isEmpty() || vus.contains(ouverte.identifiant))
            continue;
        vus.insert(ouverte.identifiant);
        choix.append({ouverte.identifiant, ouverte.nom.isEmpty() ? ouverte.identifiant : ouverte.nom});
    }
    for (const QString &identifiant : enPlus) {
        if (vus.contains(identifiant))
            continue;
        vus.insert(identifiant);
        choix.append({identifiant, nommer ? nommer(identifiant) : identifiant});
    }
    const Texte::OrdreFinder ordre(Localisation::partagee().locale());
    std::stable_sort(choix.begin(), choix.end(),
                     [&ordre](const ChoixAppli &a, const ChoixAppli &b) { return ordre(a.nom, b.nom); });
    return choix;
}

QList<ChoixAppli> ChoixAppli::proposees(const PortRangeur &rangeur, const QStringList &enPlus)
{
    return proposees(rangeur.applisOuvertes(), enPlus,
                     [&rangeur](const QString &identifiant) { return rangeur.nomAppli(identifiant); });
}

} // namespace corvane
