#pragma once

#include "CorvaneCore/Applis/ElementAppli.h"
#include "CorvaneCore/Applis/GestionnaireFichiers.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace corvane {

// Les noms d'une application trouvée, avant de devenir un candidat.
struct NomsAppli
{
    // Son propre nom dans la langue de l'interface.
    std::optional<QString> traduit;
    // Le nom que le bureau montre, sans « .app » final.
    QString affiche;
    // Le nom de son fichier sans extension.
    QString fichier;
    // Son propre nom en anglais.
    std::optional<QString> anglais;

    bool operator==(const NomsAppli &) const = default;
};

// Les applications installées, trouvées dans les dossiers d'applications, avec leurs noms traduits.
// Fonctions sans état, de tout fil ; rien n'en sort en erreur.
namespace CatalogueApplis {

// « /Applications », « /System/Applications », puis le dossier Applications de la maison.
QStringList dossiersParDefaut(const QString &maison);
// Les applications hors de ces dossiers : le Finder.
const QStringList &applisSupplementaires();
// L'ancien nom anglais du dossier de localisation de chaque langue de l'interface.
const QHash<QString, QString> &anciensNomsLproj();

// Les applications des dossiers, dans leur ordre, puis les supplémentaires qui existent ; une application
// déjà rencontrée par un autre chemin (lien symbolique) n'est gardée qu'une fois, sous son premier chemin.
QList<ElementAppli> lister(const QStringList &dossiers, const QStringList &supplementaires,
                           const QString &langueInterface,
                           const GestionnaireFichiers &gestionnaire = GestionnaireFichiers::parDefaut());
// Les paquets « .app » du dossier et de ses sous-dossiers simples, un niveau plus bas seulement.
QStringList applications(const QString &sous, int profondeur,
                         const GestionnaireFichiers &gestionnaire = GestionnaireFichiers::parDefaut());
ElementAppli element(const QString &pour, const QString &langueInterface,
                     const GestionnaireFichiers &gestionnaire = GestionnaireFichiers::parDefaut());
// Le candidat d'une application à partir de ses noms : le titre est le nom traduit, sinon le nom affiché ;
// les noms sont titre, affiché, fichier, anglais, sans doublons exacts.
ElementAppli composer(const Adresse &url, const NomsAppli &noms);

// Le nom que donne une liste d'informations ou l'une de ses localisations.
std::optional<QString> nomAffiche(const QVariantMap &dictionnaire);
// Le nom propre de l'application dans cette langue, lu dans ses ressources.
std::optional<QString> nomTraduit(const QString &appli, const QString &langue);

} // namespace CatalogueApplis
} // namespace corvane
