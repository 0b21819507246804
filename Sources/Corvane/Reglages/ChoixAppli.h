#pragma once

#include "Corvane/Fenetres/LecteurFenetres.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace corvane {

class PortRangeur;

// Une application offerte dans les menus des pages des fenêtres et des espaces.
struct ChoixAppli
{
    // L'identifiant de son entrée de bureau, qui la désigne.
    QString identifiant;
    QString nom;

    bool operator==(const ChoixAppli &) const = default;

    // Les applications ouvertes (chacune une fois, la première gardée, sous son propre nom), puis chaque
    // identifiant de `enPlus` pas encore vu, nommé par `nommer` ; le tout dans l'ordre des noms du gestionnaire
    // de fichiers, les noms égaux gardant cet ordre. Refait à chaque appel.
    static QList<ChoixAppli> proposees(const QList<AppliOuverte> &ouvertes, const QStringList &enPlus,
                                       const std::function<QString(const QString &)> &nommer);
    // Les applications ouvertes que lit le rangeur, les autres nommées par lui.
    static QList<ChoixAppli> proposees(const PortRangeur &rangeur, const QStringList &enPlus = {});
};

} // namespace corvane
