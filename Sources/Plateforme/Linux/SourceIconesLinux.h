#pragma once

#include "Plateforme/SourceIcones.h"

#include <QMimeDatabase>
#include <QStringList>

namespace plateforme {

// Les icônes d'un bureau XDG : entrées « .desktop » et leur clé Icon, thème d'icônes, types MIME, et
// l'application associée aux adresses https dans les listes « mimeapps.list ».
class SourceIconesLinux final : public SourceIcones
{
public:
    // Les dossiers de la norme XDG, chacun dans son ordre de priorité.
    struct Dossiers
    {
        // XDG_CONFIG_HOME puis XDG_CONFIG_DIRS.
        QStringList configuration;
        // XDG_DATA_HOME puis XDG_DATA_DIRS.
        QStringList donnees;
        // XDG_CURRENT_DESKTOP, en minuscules.
        QStringList bureaux;
        // Où chercher une image nommée que les thèmes n'ont pas : ~/.icons, les dossiers « icons » des données,
        // puis /usr/share/pixmaps.
        QStringList images;

        static Dossiers depuisEnvironnement();
    };

    explicit SourceIconesLinux(Dossiers dossiers = Dossiers::depuisEnvironnement());

    QIcon iconeFichier(const QString &chemin) override;
    QIcon iconeType(const QString &type) override;
    std::optional<QString> typeConnu(const QString &type) override;
    QString typeGenerique() override;
    std::optional<QString> applicationWeb() override;
    QIcon symboleGlobe() override;
    // Le chemin de l'entrée de bureau installée qui ouvre ce type (« inode/directory », un schéma
    // « x-scheme-handler/… ») d'après les listes d'associations, dans l'ordre de la norme.
    std::optional<QString> applicationPour(const QString &type) const;

private:
    QIcon iconeEntree(const QString &chemin) const;
    QIcon imageHorsTheme(const QString &nom) const;
    QIcon iconeMime(const QMimeType &type) const;
    std::optional<QString> entreeInstallee(const QString &identifiant) const;
    std::optional<QString> premiereInstallee(const QStringList &fichiers, const QString &section,
                                             const QString &type) const;

    Dossiers dossiers_;
    QMimeDatabase types_;
};

} // namespace plateforme
