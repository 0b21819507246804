/*
 * Logs each request, then settles it from sets filled by the test. Immediate refusals come back as
 * false, while late refusals and launch results are queued on the application object, which must
 * therefore exist and run its event loop.
 */
#include "Plateforme/Simule/EspaceTravailSimule.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace plateforme {

bool EspaceTravailSimule::ouvrir(const corvane::Adresse &adresse, EchecOuverture echec)
{
    ouvertures.append(adresse);
    // Lowercased to match the sets: "MAILTO" finds "mailto".
    const QString schema = adresse.schema().value_or(QString()).toLower();
    if (schemasRefuses.contains(schema))
        return false;
    if (adresse.estFichier() && cheminsRefuses.contains(adresse.cheminFichier()))
        return false;
    // Reached only after the immediate refusals, so a refused opening never also calls `echec`.
    if (schemasSansProgramme.contains(schema) && echec) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [echec = std::move(echec), cause = causeRefusTardif] {
                echec(RefusOuverture{cause, QStringLiteral("aucun programme")});
            },
            Qt::QueuedConnection);
    }
    return true;
}

void EspaceTravailSimule::lancerAppli(const corvane::Adresse &emplacement, FinLancement fin)
{
    lancements.append(emplacement);
    std::optional<QString> erreur;
    const auto refus = lancementsRefuses.constFind(emplacement.cheminFichier());
    if (refus != lancementsRefuses.cend())
        erreur = *refus;
    // The outcome is captured now, so changing `lancementsRefuses` before delivery has no effect.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [fin = std::move(fin), erreur] { fin(erreur); }, Qt::QueuedConnection);
}

} // namespace plateforme
