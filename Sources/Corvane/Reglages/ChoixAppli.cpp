/*
 * Builds the list of applications a menu offers. Open applications come first and extra
 * identifiers after them, an identifier already met is dropped, and the result is sorted by shown
 * name. The overload that takes a rangeur only supplies the open applications and the naming
 * function, then hands over to the other. Nothing is kept between calls.
 */
#include "Corvane/Reglages/ChoixAppli.h"

#include "Corvane/Fenetres/PortRangeur.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QCollator>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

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
        // An open application without a name is shown under its identifier, so its row is not
        // blank.
        choix.append({ouverte.identifiant, ouverte.nom.isEmpty() ? ouverte.identifiant : ouverte.nom});
    }
    for (const QString &identifiant : enPlus) {
        if (vus.contains(identifiant))
            continue;
        vus.insert(identifiant);
        // Calling an empty std::function throws, hence the test; without a naming function the
        // identifier stands as the name.
        choix.append({identifiant, nommer ? nommer(identifiant) : identifiant});
    }
    // L'ordre du gestionnaire de fichiers, sa première comparaison (sans la casse, les nombres par leur
    // valeur) faite sur des clés prises une fois : la collation coûte, et un menu peut offrir des centaines
    // d'applications. À clés égales, l'ordre complet départage.
    const QLocale langue = Localisation::partagee().locale();
    const Texte::OrdreFinder ordre(langue);
    // The C locale carries no language rules to collate by, so US English takes its place.
    QCollator collation(langue.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : langue);
    collation.setNumericMode(true);
    collation.setCaseSensitivity(Qt::CaseInsensitive);
    // Each key travels with the index of its choice, so choix must not be reordered before the
    // sorted copy is made.
    std::vector<std::pair<QCollatorSortKey, qsizetype>> cles;
    cles.reserve(std::size_t(choix.size()));
    for (qsizetype i = 0; i < choix.size(); ++i)
        cles.emplace_back(collation.sortKey(choix.at(i).nom), i);
    // With numeric mode "Foto 2" comes before "Foto 10", since 2 < 10. When both comparisons give
    // equality, the stable sort keeps the order of insertion, open applications first.
    std::stable_sort(cles.begin(), cles.end(), [&](const auto &a, const auto &b) {
        if (const int premier = a.first.compare(b.first); premier != 0)
            return premier < 0;
        return ordre.comparer(choix.at(a.second).nom, choix.at(b.second).nom) < 0;
    });
    QList<ChoixAppli> triees;
    triees.reserve(choix.size());
    for (const auto &[cle, rang] : cles)
        triees.append(choix.at(rang));
    choix = std::move(triees);
    return choix;
}

QList<ChoixAppli> ChoixAppli::proposees(const PortRangeur &rangeur, const QStringList &enPlus)
{
    // Capturing the rangeur by reference is enough: the function is called only while the list is
    // being built.
    return proposees(rangeur.applisOuvertes(), enPlus,
                     [&rangeur](const QString &identifiant) { return rangeur.nomAppli(identifiant); });
}

} // namespace corvane
