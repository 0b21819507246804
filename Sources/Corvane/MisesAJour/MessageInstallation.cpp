// Le message d'installation : montré pendant une installation immédiate ou demandée, avec sa durée estimée
// d'après le téléchargement et ce qui la retient ; retiré quand la retenue dure trop, l'installation attendant
// alors que le programme ne soit plus utilisé.

#include "Corvane/MisesAJour/MisesAJour.h"

#include "Corvane/MisesAJour/PanneauMiseAJour.h"
#include "Corvane/MisesAJour/VueMessageInstallation.h"
#include "Corvane/MisesAJour/VueVersionPrete.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <algorithm>
#include <chrono>

namespace corvane {

namespace {

using InstallationAutomatique::Attente;

// La phrase du message qui attend : celle de la carte de la version prête, ou une phrase générale.
QString phraseAttente(Attente attente)
{
    return VueVersionPrete::explication(attente).value_or(Localisation::texte(u"Pimlet termine ce qui est en cours."));
}

} // namespace

// The duration is refreshed even when the message is already on screen. Otherwise the notice makes
// way for it, and a message panel that exists but is hidden is closed before its pointer is
// replaced.
void MisesAJour::montrerMessage()
{
    actualiserDuree();
    if (visible(message_))
        return;
    fermerPanneau(avis_);
    fermerPanneau(message_);
    message_ = new PanneauMiseAJour(new VueMessageInstallation(*etatMessage_), false, etatMessage_.get(),
                                    planificateur_, fenetres_);
    message_->montrer();
}

void MisesAJour::actualiserDuree()
{
    // Stays empty until the first progress report has set the start time; the estimate is then
    // made without a measured rate.
    std::optional<double> debit;
    if (telechargement_.debut) {
        const double maintenant = std::chrono::duration<double>(horloge_.depuisDemarrage()).count();
        debit = DureeInstallation::debit(telechargement_.recu, maintenant - *telechargement_.debut);
    }
    const double duree = DureeInstallation::estimee(
        DureeInstallation::octetsRestants(telechargement_.attendu, telechargement_.recu), debit);
    etatMessage_->definirDuree(DureeInstallation::arrondi(duree));
}

// Besides the panel, this forgets the download figures, so the next download gets its own start
// time and rate, and it cancels the hold timer.
void MisesAJour::fermerMessage()
{
    fermerPanneau(message_);
    telechargement_ = {};
    oublierRetenue();
}

void MisesAJour::suivreTelechargement(quint64 recu, quint64 attendu)
{
    if (attendu != 0)
        telechargement_.attendu = attendu;
    // The clock starts at the first progress report, not at the request, and later reports keep
    // that start.
    if (!telechargement_.debut)
        telechargement_.debut = std::chrono::duration<double>(horloge_.depuisDemarrage()).count();
    telechargement_.recu = recu;
    if (message_)
        actualiserDuree();
}

// Holds are measured only while a message exists; without one, the call does nothing.
void MisesAJour::releverRetenue(std::optional<Attente> attente)
{
    if (!message_)
        return;
    const RetenueMessage::Effet effet = retenue_.relever(attente, horloge_.maintenant());
    if (effet.genre == RetenueMessage::Effet::Genre::retirer) {
        // Return at once: abandonnerMessage has already closed the message and reset the hold, and
        // going on would write a reason again.
        abandonnerMessage();
        return;
    }
    etatMessage_->definirRaison(effet.raison ? std::optional<QString>(phraseAttente(*effet.raison)) : std::nullopt);
    if (!retenue_.depuis) {
        annulerMinuterie(finRetenue_);
    } else if (!finRetenue_) {
        // One timer serves the whole hold: later calls find finRetenue_ set and do not push the
        // deadline back. A deadline 12 s away gives 12000 ms; one already past gives 0 instead of
        // a negative delay.
        const qint64 restant = std::max<qint64>(0, horloge_.maintenant().msecsTo(*retenue_.echeance()));
        QPointer<MisesAJour> moi(this);
        finRetenue_ = planificateur_.apres(std::chrono::milliseconds(restant), [moi] {
            if (!moi)
                return;
            // The timer has fired, so its identifier is dropped before the re-evaluation. Left in
            // place, it would prevent a new timer from being armed.
            moi->finRetenue_ = 0;
            moi->relire();
        });
    }
}

void MisesAJour::oublierRetenue()
{
    retenue_ = RetenueMessage();
    annulerMinuterie(finRetenue_);
    etatMessage_->definirRaison(std::nullopt);
}

// Gives up the visible, immediate path without losing the update: installer_ and relanceRetenue_
// are kept, and a held relaunch is marked to resume when the program is at rest. The last wait
// reason is forgotten before the watch is looked at again.
void MisesAJour::abandonnerMessage()
{
    qCInfo(Journal::majs,
           "installation retenue depuis %f s : message retiré, elle attend que Pimlet ne soit plus utilisée",
           RetenueMessage::dureeMax);
    fermerMessage();
    installationDemandee_ = false;
    terminerImmediate();
    if (relanceRetenue_)
        relanceAuRepos_ = true;
    derniereAttente_.reset();
    surveillerSiBesoin();
}

PanneauMiseAJour *MisesAJour::panneauMessage() const
{
    return message_;
}

} // namespace corvane
