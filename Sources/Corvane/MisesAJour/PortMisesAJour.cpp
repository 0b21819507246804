#include "Corvane/MisesAJour/PortMisesAJour.h"

#include "Corvane/Application/Preferences.h"
#include "Corvane/MisesAJour/MisesAJour.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"

using namespace Qt::StringLiterals;

namespace corvane {

MisesAJourProvisoires::MisesAJourProvisoires(Preferences &preferences, const plateforme::Horloge &horloge,
                                             QObject *parent)
    : PortMisesAJour(parent)
    , preferences_(preferences)
    , horloge_(horloge)
{}

ElementCommande MisesAJourProvisoires::element() const
{
    const QString titre = Localisation::texte(u"Rechercher les mises à jour…");
    return {identifiantRechercher,
            titre,
            {},
            u"arrow.down.circle"_s,
            {titre, u"Rechercher les mises à jour"_s, u"Check for updates"_s}};
}

ElementMenu MisesAJourProvisoires::elementMenu(std::function<void()> action) const
{
    ElementMenu element;
    element.titre = Localisation::texte(u"Rechercher les mises à jour…");
    element.action = std::move(action);
    return element;
}

void MisesAJourProvisoires::rechercher()
{
    ++recherches_;
    qCInfo(Journal::majs, "recherche de mises à jour demandée : le gestionnaire n'est pas encore là");
}

std::optional<InstallationAutomatique::Relance> MisesAJourProvisoires::reprendreApresRelance()
{
    const std::optional<InstallationAutomatique::Relance> relance = preferences_.relanceMiseAJour();
    if (!relance)
        return std::nullopt;
    preferences_.definirRelanceMiseAJour(std::nullopt);
    if (!InstallationAutomatique::issue(relance, MisesAJour::version(), MisesAJour::compilation(),
                                        horloge_.maintenant()))
        return std::nullopt;
    return relance;
}

} // namespace corvane
