#pragma once

#include "CorvaneCore/Fondations/Adresse.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Ce que les sources confient au classement de la barre, hors applications : fichiers et commandes.
namespace corvane {

// Un fichier trouvé par la recherche de fichiers ; seul son nom est comparé à la saisie.
struct ElementFichier
{
    Adresse url;
    QString nom;
    std::optional<QString> typeContenu;
    std::optional<QDateTime> dernierUsage;

    friend bool operator==(const ElementFichier &, const ElementFichier &) = default;
};

// Une commande de la barre ou du menu d'état ; l'identifiant pointé est ce que l'application
// exécute (« fenetres.enregistrer », « espaces.lancer. » suivi d'un identifiant d'espace).
struct ElementCommande
{
    QString identifiant;
    QString titre;
    QString sousTitre;
    // Nom de l'image de symbole montrée à côté.
    QString symbole;
    QStringList noms;

    friend bool operator==(const ElementCommande &, const ElementCommande &) = default;
};

size_t qHash(const ElementFichier &fichier, size_t graine = 0);
size_t qHash(const ElementCommande &commande, size_t graine = 0);

} // namespace corvane
