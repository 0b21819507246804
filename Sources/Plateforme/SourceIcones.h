#pragma once

#include <QIcon>
#include <QString>

#include <optional>

namespace plateforme {

// Ce que le bureau sait des icônes : celle d'un fichier ou d'une application, celle d'un type de contenu,
// et l'application qui ouvre les adresses web. Les types de contenu sont ceux du système (types MIME ici).
class SourceIcones
{
public:
    virtual ~SourceIcones() = default;

    // L'icône du fichier à ce chemin (celle d'une application pour une application) ; une icône générique
    // pour un chemin qui n'existe pas.
    virtual QIcon iconeFichier(const QString &chemin) = 0;
    // L'icône générique d'un type de contenu connu.
    virtual QIcon iconeType(const QString &type) = 0;
    // Le nom canonique du type quand le système le connaît (un alias donne son type).
    virtual std::optional<QString> typeConnu(const QString &type) = 0;
    // Le type des données quelconques, quand rien de plus précis n'est connu.
    virtual QString typeGenerique() = 0;
    // Le chemin de l'application qui ouvrirait une adresse https, s'il y en a une.
    virtual std::optional<QString> applicationWeb() = 0;
    // Le symbole d'un globe ; une icône nulle quand le système n'en a pas.
    virtual QIcon symboleGlobe() = 0;
};

} // namespace plateforme
