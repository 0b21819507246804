// Le relevé de la relance : écrit juste avant d'installer et quand le cadre relance le programme, relu une seule
// fois au démarrage suivant pour dire ce qui s'est installé.

#include "Corvane/MisesAJour/MisesAJour.h"

#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Journal.h"

namespace corvane {

void MisesAJour::ecrireRelance(bool automatique)
{
    InstallationAutomatique::Relance relance;
    relance.versionAvant = version();
    relance.compilationAvant = compilation();
    relance.instant = horloge_.maintenant();
    relance.reglages = reglagesOuverts();
    relance.automatique = automatique;
    preferences_.definirRelanceMiseAJour(relance);
}

std::optional<InstallationAutomatique::Relance> MisesAJour::reprendreApresRelance()
{
    // Lu par un seul démarrage, quoi qu'il en ressorte.
    const std::optional<InstallationAutomatique::Relance> relance = preferences_.relanceMiseAJour();
    preferences_.definirRelanceMiseAJour(std::nullopt);
    const std::optional<InstallationAutomatique::Issue> issue =
        InstallationAutomatique::issue(relance, version(), compilation(), horloge_.maintenant());
    if (!issue)
        return std::nullopt;
    if (issue->versionInstallee) {
        const char *genre = !relance->automatique   ? "l'installation"
                            : *relance->automatique ? "l'installation automatique"
                                                    : "l'installation demandée";
        qCInfo(Journal::majs, "relancée après %s : %s", genre, qUtf8Printable(*issue->versionInstallee));
        montrerAvisAJour(*issue->versionInstallee);
    } else {
        qCCritical(Journal::majs, "relancée sans la nouvelle version : toujours %s", qUtf8Printable(version()));
    }
    return relance;
}

} // namespace corvane
