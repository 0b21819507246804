/*
 * Reads a scenario's command line into a value, then plays that scenario on the event loop. depuis
 * accepts any name, so the calling mode must check it with scenarioInconnu before it launches
 * anything. lancerScenario imposes the appearance and language at once but queues the scenario
 * itself, which starts only if qApp exists and its loop runs.
 */
#include "Corvane/Essai/LigneScenario.h"

#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

namespace corvane {

std::optional<QString> LigneScenario::valeurApres(const QStringList &arguments, QStringView interrupteur)
{
    // Le chemin du programme n'est jamais un interrupteur.
    const qsizetype i = arguments.indexOf(interrupteur, 1);
    if (i < 1 || i + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(i + 1);
}

std::optional<LigneScenario> LigneScenario::depuis(const QStringList &arguments, QStringView interrupteur)
{
    const qsizetype position = arguments.indexOf(interrupteur, 1);
    // A search from 1 gives -1 or at least 1, so this refuses an absent switch and one with no
    // name after it.
    if (position < 1 || position + 1 >= arguments.size())
        return std::nullopt;
    LigneScenario ligne;
    ligne.scenario = arguments.at(position + 1);
    // L'argument libre est celui qui suit le nom du scénario du mode, pas un mot pareil plus tôt (la valeur
    // d'un autre interrupteur) ; tel quel, même s'il commence par « -- ».
    if (position + 2 < arguments.size())
        ligne.argument = arguments.at(position + 2);
    ligne.capture = valeurApres(arguments, u"--capture");
    ligne.apparence = ModeEssai::apparenceNommee(valeurApres(arguments, u"--apparence"));
    if (const std::optional<QString> langue = valeurApres(arguments, u"--langue"))
        ligne.langue = langueDepuisCode(*langue);
    if (const std::optional<QString> dossier = valeurApres(arguments, u"--raccourcis"))
        ligne.dossierRaccourcis = QDir::cleanPath(QDir::current().absoluteFilePath(*dossier));
    return ligne;
}

std::optional<QString> LigneScenario::scenarioInconnu(const QString &scenario, std::span<const char16_t *const> noms)
{
    for (const char16_t *nom : noms) {
        if (scenario == QStringView(nom))
            return std::nullopt;
    }
    return Localisation::texte(u"scénario inconnu : « %1 »").arg(scenario);
}

QString LigneScenario::dossierEssai() const
{
    return dossierRaccourcis.value_or(Raccourcis::dossierEssaiParDefaut());
}

void LigneScenario::lancerScenario(std::function<QCoro::Task<>(ProgrammeEssai &)> jouer,
                                   ProgrammeEssai &programme) const
{
    ModeEssai::imposer(apparence, langue);
    QMetaObject::invokeMethod(
        qApp,
        [jouer = std::move(jouer), suivi = QPointer<ProgrammeEssai>(&programme)] {
            ModeEssai::terminer([&jouer, &suivi] {
                // This lambda captures nothing on purpose: it is destroyed before the coroutine
                // ends, and its captures would go with it. Passed by value as parameters, jouer
                // and suivi are copied into the coroutine's frame and last as long as the task.
                return [](std::function<QCoro::Task<>(ProgrammeEssai &)> jouer,
                          QPointer<ProgrammeEssai> suivi) -> QCoro::Task<> {
                    // The program may have been destroyed before this turn of the loop; the task
                    // then ends without playing anything.
                    if (suivi)
                        co_await jouer(*suivi);
                }(jouer, suivi);
            });
        },
        Qt::QueuedConnection);
}

} // namespace corvane
