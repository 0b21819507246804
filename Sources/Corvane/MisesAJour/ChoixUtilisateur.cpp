// Le choix de l'utilisateur (installer seul ou demander) : l'enregistrer puis le donner au cadre, suivre celui que
// les préférences du cadre changent, et la question qui le demande tant qu'il n'y en a pas, reportée quand un
// bouton est enfoncé, quand l'application de devant est en plein écran ou quand le pointeur est sur sa place.

#include "Corvane/MisesAJour/MisesAJour.h"

#include "Corvane/MisesAJour/PanneauMiseAJour.h"
#include "Corvane/MisesAJour/PiloteMisesAJour.h"
#include "Corvane/MisesAJour/VueQuestionMiseAJour.h"
#include "Corvane/MisesAJour/VueVersionPrete.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Journal.h"

namespace corvane {

// --- Le choix ---

void MisesAJour::enregistrer(ChoixMiseAJour choix)
{
    // Handing the choice to the framework is left to appliquerChoix(), so suivreChoixExterne() can
    // record a value that came from the framework without writing it back.
    preferences_.defauts().ecrire(Preferences::Cles::miseAJour, ChoixMisesAJour::brut(choix));
    definirChoix(choix);
    pilote_->etat().definirAutomatique(choix == ChoixMiseAJour::automatique);
    if (etatVersionPrete_)
        etatVersionPrete_->definirChoix(choix);
    actualiserEssais();
    qCInfo(Journal::majs, "mises à jour : %s", qUtf8Printable(ChoixMisesAJour::brut(choix)));
    // Any recorded choice answers the question, including one made in the framework's preferences
    // while the panel was open.
    fermerPanneau(question_);
    surveillerSiBesoin();
}

void MisesAJour::appliquerChoix()
{
    // An unset choice counts as not automatic, which turns automatic downloading off.
    const bool automatique = choix_ == ChoixMiseAJour::automatique;
    plateforme::CadreMisesAJour *cadre = updater();
    if (cadre && cadre->telechargementAutomatique() != automatique)
        cadre->definirTelechargementAutomatique(automatique);
}

void MisesAJour::choisir(ChoixMiseAJour choix)
{
    enregistrer(choix);
    appliquerChoix();
    plateforme::CadreMisesAJour *cadre = updater();
    // Without an updater the choice is still recorded; only the steps that act on it are skipped.
    if (!cadre)
        return;
    // Asking restarts the check cycle, while the automatic choice checks in the background at
    // once, unless installer_ is set.
    if (choix == ChoixMiseAJour::demander)
        cadre->reinitialiserCycle();
    else if (!installer_)
        cadre->verifierEnFond();
}

// Le téléchargement automatique du cadre changé : au tour suivant, il devient le choix, hors des écritures du
// démarrage.
void MisesAJour::telechargementAutomatiqueChange(bool actif)
{
    if (choixExterneSuivi_)
        plusTard([actif](MisesAJour &m) { m.suivreChoixExterne(actif); });
}

void MisesAJour::suivreChoixExterne(bool automatique)
{
    const ChoixMiseAJour cible = automatique ? ChoixMiseAJour::automatique : ChoixMiseAJour::demander;
    // This also absorbs the echo of choisir(): the choice is already recorded when the framework
    // reports the change.
    if (choix_ == cible)
        return;
    // A disabled setting with no recorded choice is not taken as an answer, so the choice stays
    // open.
    if (!automatique && !choix_)
        return;
    qCInfo(Journal::majs, "choix des mises à jour changé dans les préférences du cadre : %s",
           qUtf8Printable(ChoixMisesAJour::brut(cible)));
    enregistrer(cible);
}

// --- La question ---

void MisesAJour::poserQuestion()
{
    using InstallationAutomatique::ReportQuestion;
    // With a button held down, the windows are not read at all. The pointer argument is false for
    // now because the place of the panel is not known until it has been built.
    const bool bouton = alentours_.boutonEnfonce();
    if (const std::optional<ReportQuestion> report = InstallationAutomatique::reportQuestion(
            bouton, false, !bouton && appliDeDevantEnPleinEcran(alentours_.lireDevant()))) {
        reporterQuestion(*report);
        return;
    }
    QPointer<MisesAJour> moi(this);
    auto repondre = [moi](ChoixMiseAJour choix) {
        if (moi)
            moi->choisir(choix);
    };
    QPointer<PanneauMiseAJour> panneau = new PanneauMiseAJour(new VueQuestionMiseAJour(repondre, planificateur_), true,
                                                              nullptr, planificateur_, fenetres_);
    const std::optional<QRectF> cadre = panneau->cadrePrevu();
    // The margin adds 12 on every side: for a frame starting at x = 100, a pointer at 90 at the
    // same height postpones the question, one at 80 does not.
    if (cadre && cadre->adjusted(-12, -12, 12, 12).contains(alentours_.pointeur())) {
        fermerPanneau(panneau);
        reporterQuestion(ReportQuestion::pointeurSurLaPlace);
        return;
    }
    // No reason to postpone remains, so the memory is cleared and the same reason will be logged
    // again if it returns later.
    dernierReport_.reset();
    // With no planned frame the panel is dropped unshown, and no postponement is recorded.
    if (!cadre) {
        fermerPanneau(panneau);
        return;
    }
    qCInfo(Journal::majs, "question des mises à jour automatiques posée");
    fermerPanneau(question_);
    question_ = panneau;
    question_->montrer(cadre);
}

void MisesAJour::reporterQuestion(InstallationAutomatique::ReportQuestion raison)
{
    // Repeated attempts blocked for the same reason log it once; a different reason is logged
    // again.
    if (dernierReport_ == raison)
        return;
    qCInfo(Journal::majs, "question des mises à jour reportée : %s",
           qUtf8Printable(InstallationAutomatique::brut(raison)));
    dernierReport_ = raison;
}

bool MisesAJour::appliDeDevantEnPleinEcran(const Devant &devant)
{
    // When the process or its windows are unknown, the answer is no, so missing information does
    // not hold the question back.
    if (!devant.pid || !devant.fenetres)
        return false;
    QList<QRectF> cadres;
    for (const FenetreServeur &fenetre : *devant.fenetres) {
        // Windows of other processes or on other layers must not make the front application look
        // full screen.
        if (fenetre.pid == *devant.pid && fenetre.couche == 0 && fenetre.cadre.isValid())
            cadres.append(fenetre.cadre);
    }
    return InstallationAutomatique::pleinEcran(cadres, devant.ecrans);
}

PanneauMiseAJour *MisesAJour::panneauQuestion() const
{
    return question_;
}

bool MisesAJour::questionVisible() const
{
    return visible(question_);
}

} // namespace corvane
