#pragma once

#include "Corvane/Essai/ModeEssai.h"
#include "CorvaneCore/Fondations/Langues.h"

#include <QCoroTask>

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>
#include <span>

namespace corvane {

class ProgrammeEssai;

// Ce que partagent les modes de vérification à scénarios : l'interrupteur du mode suivi du nom du scénario,
// son argument libre, et les interrupteurs communs.
struct LigneScenario
{
    QString scenario;
    // Ce qui suit le nom du scénario, tel quel ; vide quand le nom est le dernier argument.
    QString argument;
    std::optional<QString> capture;
    std::optional<ModeEssai::Apparence> apparence;
    std::optional<LangueInterface> langue;
    // Le dossier des raccourcis de la vérification, donné par « --raccourcis » (chemin absolu) ; sans lui,
    // celui par défaut.
    std::optional<QString> dossierRaccourcis;

    // Les arguments du processus, le chemin du programme en tête ; rien sans `interrupteur` suivi d'une valeur.
    // Tout nom de scénario est accepté ici : chaque mode refuse les siens (`scenarioInconnu`).
    static std::optional<LigneScenario> depuis(const QStringList &arguments, QStringView interrupteur);
    // Le refus d'un nom qui n'est pas dans `noms`, dans la langue de l'interface ; rien pour un nom connu.
    static std::optional<QString> scenarioInconnu(const QString &scenario, std::span<const char16_t *const> noms);
    // L'argument qui suit le premier argument égal à `interrupteur` (le chemin du programme exclu), tel quel.
    static std::optional<QString> valeurApres(const QStringList &arguments, QStringView interrupteur);

    // Le dossier des carnets de la vérification.
    QString dossierEssai() const;
    // Applique l'apparence et la langue, puis joue le scénario dans une tâche du fil principal, au premier tour
    // de la boucle, et demande la fin du programme quand il a fini ; rend la main aussitôt. `jouer` vit autant
    // que la tâche.
    void lancerScenario(std::function<QCoro::Task<>(ProgrammeEssai &)> jouer, ProgrammeEssai &programme) const;

    bool operator==(const LigneScenario &) const = default;
};

} // namespace corvane
