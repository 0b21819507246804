/*
 * Answers catalogue queries from a list set by the test, scanning it in order under one mutex that
 * also guards the log of requested languages. Results are returned by value, so callers hold no
 * reference into the guarded data.
 */
#include "Plateforme/Simule/CatalogueApplicationsSimule.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace plateforme {

void CatalogueApplicationsSimule::definir(QList<Appli> applis)
{
    const std::lock_guard garde(verrou_);
    applis_ = std::move(applis);
}

QStringList CatalogueApplicationsSimule::demandes() const
{
    const std::lock_guard garde(verrou_);
    return demandes_;
}

QList<CatalogueApplications::Application> CatalogueApplicationsSimule::lister(const QString &codeLangue) const
{
    const std::lock_guard garde(verrou_);
    // Logged even when the catalogue is empty; the field is mutable because listing is a const
    // operation.
    demandes_.append(codeLangue);
    QList<Application> applications;
    for (const Appli &appli : applis_) {
        Application application;
        application.chemin = appli.chemin;
        application.identifiant = appli.identifiant;
        application.noms.affiche = appli.nom;
        // Drops only the last suffix: "/Apps/Outil 2.1.app" gives "Outil 2.1".
        application.noms.fichier = QFileInfo(appli.chemin).completeBaseName();
        // Without an entry for this exact code, the translated name keeps its default; no related
        // language is tried.
        if (const auto traduit = appli.traductions.constFind(codeLangue); traduit != appli.traductions.cend())
            application.noms.traduit = *traduit;
        if (const auto anglais = appli.traductions.constFind(u"en"_s); anglais != appli.traductions.cend())
            application.noms.anglais = *anglais;
        applications.append(std::move(application));
    }
    return applications;
}

std::optional<QString> CatalogueApplicationsSimule::identifiant(const QString &chemin) const
{
    const std::lock_guard garde(verrou_);
    for (const Appli &appli : applis_) {
        if (appli.chemin == chemin)
            return appli.identifiant;
    }
    return std::nullopt;
}

std::optional<QString> CatalogueApplicationsSimule::chemin(const QString &identifiant) const
{
    const std::lock_guard garde(verrou_);
    for (const Appli &appli : applis_) {
        // With duplicate identifiers the first application wins, here and in `version()`.
        if (appli.identifiant == identifiant)
            return appli.chemin;
    }
    return std::nullopt;
}

std::optional<QString> CatalogueApplicationsSimule::version(const QString &identifiant) const
{
    const std::lock_guard garde(verrou_);
    for (const Appli &appli : applis_) {
        // A known application without a version gives the same empty result as an unknown
        // identifier.
        if (appli.identifiant == identifiant)
            return appli.version;
    }
    return std::nullopt;
}

} // namespace plateforme
