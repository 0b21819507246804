#pragma once

#include "CorvaneCore/Classement/Resultats.h"
#include "CorvaneCore/Fondations/Adresse.h"
#include "CorvaneCore/Fondations/DossierPersonnel.h"

#include <QString>

#include <optional>

namespace corvane {

// Une ligne de résultat de la barre.
struct LigneResultat
{
    // Le dossier qui contient le fichier, le dossier personnel écrit « ~ ».
    static QString dossierAbrege(const Adresse &fichier, const QString &maison = dossierPersonnelParDefaut());

    // Ce que la ligne d'un résultat montre, dans la langue de l'interface. `accessibilite` : le programme peut
    // coller (sans elle, choisir un texte rapide le copie seulement).
    static QString titre(const Resultat &resultat);
    static QString sousTitre(const Resultat &resultat, bool accessibilite,
                             const QString &maison = dossierPersonnelParDefaut());
};

// L'en-tête d'une section : son titre, rien pour le bloc de tête.
struct EnTeteSection
{
    static std::optional<QString> titre(GenreSection genre);
};

} // namespace corvane
