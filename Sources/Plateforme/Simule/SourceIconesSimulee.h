#pragma once

#include "Plateforme/SourceIcones.h"

#include <QHash>
#include <QStringList>

namespace plateforme {

// Un bureau imaginaire : chaque demande rend une icône neuve, nommée d'après ce qui a été demandé
// (QIcon::name() vaut « fichier:/chemin », « type:text/plain » ou « globe »), et s'inscrit dans `demandes`.
class SourceIconesSimulee final : public SourceIcones
{
public:
    QIcon iconeFichier(const QString &chemin) override;
    QIcon iconeType(const QString &type) override;
    std::optional<QString> typeConnu(const QString &type) override;
    QString typeGenerique() override { return generique; }
    std::optional<QString> applicationWeb() override;
    QIcon symboleGlobe() override;

    // Les types connus, chacun vers son nom canonique (un alias vers un autre nom).
    QHash<QString, QString> types{
        {QStringLiteral("application/octet-stream"), QStringLiteral("application/octet-stream")}};
    QString generique = QStringLiteral("application/octet-stream");
    std::optional<QString> navigateur;
    bool globe = true;

    // « fichier:… », « type:… », « connu:… », « web », « globe », dans l'ordre des demandes.
    QStringList demandes;

    // Une icône qui porte un nom, sans image.
    static QIcon iconeNommee(const QString &nom);
};

} // namespace plateforme
