#pragma once

#include "CorvaneCore/Applis/CatalogueApplis.h"

#include <QList>
#include <QString>

#include <optional>

namespace plateforme {

// Les applications que le bureau déclare lui-même, à côté des paquets d'applications trouvés dans les
// dossiers. Les règles du titre et des noms restent au-dessus (CatalogueApplis::composer).
class CatalogueApplications
{
public:
    struct Application
    {
        // Le fichier qui la déclare.
        QString chemin;
        // L'identifiant que le bureau lui donne.
        QString identifiant;
        corvane::NomsAppli noms;

        bool operator==(const Application &) const = default;
    };

    virtual ~CatalogueApplications() = default;

    // Les applications, avec leurs noms dans la langue (code de langue de l'interface : « fr », « pt-BR » …)
    // et en anglais. Sans état : appelé de n'importe quel fil, jamais en erreur.
    virtual QList<Application> lister(const QString &codeLangue) const = 0;
    // L'identifiant de l'application déclarée à ce chemin, ou rien quand le chemin n'en déclare pas.
    virtual std::optional<QString> identifiant(const QString &chemin) const = 0;
    // Le fichier de l'application que le bureau déclare sous cet identifiant, ou rien.
    virtual std::optional<QString> chemin(const QString &identifiant) const = 0;
    // La version que l'application déclarée sous cet identifiant dit d'elle-même (son entrée, les métadonnées
    // que son paquet installe), telle qu'écrite ; rien quand elle n'est pas déclarée ou ne la dit pas.
    virtual std::optional<QString> version(const QString &identifiant) const = 0;
};

} // namespace plateforme
