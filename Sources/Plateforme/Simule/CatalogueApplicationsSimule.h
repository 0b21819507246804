#pragma once

#include "Plateforme/CatalogueApplications.h"

#include <QHash>
#include <QStringList>

#include <mutex>

namespace plateforme {

// Un bureau imaginaire : les applications qu'on lui a données, leur nom traduit pris dans `traductions`
// selon la langue demandée. Chaque liste demandée s'inscrit dans `demandes`. Sûr entre les fils, car le
// catalogue se lit en arrière-plan.
class CatalogueApplicationsSimule final : public CatalogueApplications
{
public:
    struct Appli
    {
        QString chemin;
        QString identifiant;
        QString nom;
        // Code de langue → nom dans cette langue (« en » sert de nom anglais).
        QHash<QString, QString> traductions;
        std::optional<QString> version = std::nullopt;
    };

    void definir(QList<Appli> applis);
    // Les codes de langue des listes demandées, dans l'ordre.
    QStringList demandes() const;

    QList<Application> lister(const QString &codeLangue) const override;
    std::optional<QString> identifiant(const QString &chemin) const override;
    std::optional<QString> chemin(const QString &identifiant) const override;
    std::optional<QString> version(const QString &identifiant) const override;

private:
    mutable std::mutex verrou_;
    QList<Appli> applis_;
    mutable QStringList demandes_;
};

} // namespace plateforme
