/*
 * Derives the time since login from session records and a clock, both held by reference and so
 * required to outlive the object.
 */
#include "Corvane/Application/DemarrageSession.h"

#include <algorithm>

namespace corvane {

DemarrageSession::DemarrageSession(const plateforme::Session &session, const plateforme::Horloge &horloge)
    : session_(session)
    , horloge_(horloge)
{}

bool DemarrageSession::lanceCommeElementDeSession() const
{
    return session_.lanceCommeElementDeSession();
}

std::optional<double> DemarrageSession::depuisOuvertureDeSession() const
{
    const QString utilisateur = session_.nomUtilisateur();
    // Stays empty until a record matches; taking the maximum makes the records' order irrelevant.
    std::optional<qint64> derniere;
    for (const auto &connexion : session_.connexions()) {
        if (connexion.utilisateur != utilisateur || !connexion.console)
            continue;
        // Les microsecondes de l'enregistrement sont laissées de côté.
        derniere = std::max(derniere.value_or(connexion.secondes), connexion.secondes);
    }
    if (!derniere)
        return std::nullopt;
    // With the clock at 105500 ms and a login at 100 s, gives 5.5; negative if the clock was set
    // back.
    return static_cast<double>(horloge_.maintenant().toMSecsSinceEpoch()) / 1000.0 - static_cast<double>(*derniere);
}

} // namespace corvane
