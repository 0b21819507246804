// Les essais d'installation sans clic : une compilation déjà essayée sans succès ne s'installe plus seule, et les
// réglages le disent.

#include "Corvane/MisesAJour/MisesAJour.h"

#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Journal.h"

namespace corvane {

// Without a build number there is no record to compare with, so the attempt is allowed.
bool MisesAJour::essaiPermis(const std::optional<QString> &compilation) const
{
    if (!compilation)
        return true;
    return EssaisInstallation::permis(preferences_.essaisInstallation(), *compilation, essaiEnCours_,
                                      horloge_.maintenant());
}

void MisesAJour::noterEssai()
{
    // Calling this again for the build already being tried changes nothing, so one attempt is
    // counted once however often the method runs.
    if (!compilationVisee_ || essaiEnCours_ == compilationVisee_)
        return;
    const EssaisInstallation essais =
        EssaisInstallation::noter(preferences_.essaisInstallation(), *compilationVisee_, horloge_.maintenant());
    preferences_.definirEssaisInstallation(essais);
    essaiEnCours_ = compilationVisee_;
    qCInfo(Journal::majs, "essai %lld d'installation sans clic de la compilation %s", essais.nombre,
           qUtf8Printable(*compilationVisee_));
    actualiserEssais();
}

// Ends the running attempt but leaves the stored count alone: noterEssai has already saved it, and
// essaiPermis will read it next time.
void MisesAJour::essaiRate()
{
    if (!essaiEnCours_)
        return;
    qCInfo(Journal::majs, "essai d'installation sans clic de la compilation %s raté", qUtf8Printable(*essaiEnCours_));
    essaiEnCours_.reset();
    actualiserEssais();
}

// To be called after a change to the choice, the target build, the running attempt or the stored
// record, since the result depends on these four. The signal goes out only when the result flips.
void MisesAJour::actualiserEssais()
{
    const bool ratee =
        choix_ == ChoixMiseAJour::automatique &&
        EssaisInstallation::abandonnee(preferences_.essaisInstallation(), compilationVisee_, essaiEnCours_);
    if (ratee == installationRatee_)
        return;
    installationRatee_ = ratee;
    Q_EMIT installationRateeChange();
}

} // namespace corvane
