#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <variant>

namespace plateforme {

// Une valeur des préférences de l'utilisateur.
using ValeurDefaut = std::variant<bool, QString, QStringList, QByteArray>;

// Les préférences de l'utilisateur, clé par clé. Fil principal seulement.
class Defauts
{
public:
    virtual ~Defauts() = default;

    // Rien quand la clé n'existe pas.
    virtual std::optional<ValeurDefaut> valeur(QStringView cle) const = 0;
    virtual void ecrire(QStringView cle, const ValeurDefaut &valeur) = 0;
    // Une clé absente n'est pas une erreur.
    virtual void supprimer(QStringView cle) = 0;

    // Lectures typées : rien quand la clé manque ou tient une valeur d'un autre type.
    std::optional<bool> booleen(QStringView cle) const;
    std::optional<QString> texte(QStringView cle) const;
    std::optional<QStringList> textes(QStringView cle) const;
    std::optional<QByteArray> donnees(QStringView cle) const;
};

} // namespace plateforme
