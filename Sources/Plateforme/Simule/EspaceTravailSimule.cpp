#include "Plateforme/Simule/EspaceTravailSimule.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace plateforme {

bool EspaceTravailSimule::ouvrir(const corvane::Adresse &adresse)
{
    ouvertures.append(adresse);
    if (schemasRefuses.contains(adresse.schema().value_or(QString()).toLower()))
        return false;
    return !(adresse.estFichier() && cheminsRefuses.contains(adresse.cheminFichier()));
}

void EspaceTravailSimule::lancerAppli(const corvane::Adresse &emplacement, FinLancement fin)
{
    lancements.append(emplacement);
    std::optional<QString> erreur;
    const auto refus = lancementsRefuses.constFind(emplacement.cheminFichier());
    if (refus != lancementsRefuses.cend())
        erreur = *refus;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [fin = std::move(fin), erreur] { fin(erreur); }, Qt::QueuedConnection);
}

} // namespace plateforme
