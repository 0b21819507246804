/*
 * Keeps the window settings in memory and in step with their file. `charger` comes first and
 * decides whether the session may write at all; `remplacer` then takes each new value and passes
 * it to `ecrire`. A failed write leaves a flag that makes the next `remplacer` or
 * `ecrireEnAttente` try again. Errors end up in the log and in the returned outcome.
 */
#include "CorvaneCore/Fenetres/FichierReglagesFenetres.h"

#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/Fondations/Journal.h"

#include <cerrno>

namespace corvane {

FichierReglagesFenetres::FichierReglagesFenetres(QString chemin, Ouverture ouverture)
    : chemin_(std::move(chemin))
    , ouverture_(ouverture)
{}

void FichierReglagesFenetres::charger(const QDateTime &maintenant, const QTimeZone &fuseau)
{
    // Both early returns below rely on this reset to leave the defaults in place. It also drops a
    // change still waiting to be written, so call `ecrireEnAttente` before loading again.
    reglages_ = ReglagesFenetres();
    lectureSeule_ = false;
    enAttente_ = false;
    misDeCote_.reset();
    ReglagesFenetres lus;
    try {
        lus = ReglagesFenetres::lire(chemin_);
    } catch (const std::exception &erreur) {
        qCCritical(Journal::fenetres, "réglages des fenêtres illisibles : %s", erreur.what());
        if (consultation()) {
            // Lu pour une vérification : il reste où il est, et rien ne l'écrasera.
            lectureSeule_ = true;
            return;
        }
        // Filled in when the move fails, so that the cause can be told apart below.
        std::optional<ErreurFichier> echec;
        misDeCote_ =
            Fichiers::mettreDeCote(chemin_, ReglagesFenetres::copieDeCote(chemin_, maintenant, fuseau), &echec);
        // ENOENT means there is no file left to protect, so the settings stay writable. Another
        // failure, or one without a cause, locks them.
        if (misDeCote_) {
            qCInfo(Journal::fenetres, "réglages des fenêtres mis de côté : %s", qUtf8Printable(*misDeCote_));
        } else if (!echec || echec->code != ENOENT) {
            // Resté en place, il serait écrasé à la première modification.
            qCCritical(Journal::fenetres, "réglages des fenêtres non mis de côté : %s",
                       echec ? echec->what() : "raison inconnue");
            lectureSeule_ = true;
        }
        return;
    }
    // The copy has to be made here, before the first successful write replaces the old content.
    // EEXIST only means that an earlier copy is already there.
    if (!consultation() && ReglagesFenetres::estAvantLesSetups(chemin_)) {
        // La première copie d'avant la migration reste : jamais remplacée.
        const QString copie = ReglagesFenetres::copieAvantMigration(chemin_);
        try {
            Fichiers::copierSansRemplacer(chemin_, copie);
            qCInfo(Journal::fenetres, "réglages d'avant les espaces copiés : %s", qUtf8Printable(copie));
        } catch (const ErreurFichier &erreur) {
            if (erreur.code != EEXIST)
                qCCritical(Journal::fenetres, "réglages d'avant les espaces non copiés : %s", erreur.what());
        }
    }
    // The values read are still kept for use; only writing is blocked.
    if (lus.ecritParUneVersionPlusRecente()) {
        qCInfo(Journal::fenetres, "réglages des fenêtres d'une version plus récente (%lld) : lecture seule",
               qlonglong(lus.version));
        lectureSeule_ = true;
    }
    reglages_ = std::move(lus);
}

FichierReglagesFenetres::Issue FichierReglagesFenetres::remplacer(const ReglagesFenetres &nouveaux)
{
    if (lectureSeule_) {
        qCCritical(Journal::fenetres, "réglages des fenêtres non enregistrés : lecture seule");
        return Issue::refuse;
    }
    if (consultation()) {
        qCWarning(Journal::fenetres, "réglages des fenêtres non enregistrés : ouverts pour les lire seulement");
        return Issue::refuse;
    }
    // An equal value is still written while a write is pending, because memory then already holds
    // what the file lacks.
    if (nouveaux == reglages_ && !enAttente_)
        return Issue::inchange;
    // Même sur un échec d'écriture, la modification reste en mémoire : la prochaine écriture la portera.
    reglages_ = nouveaux;
    return ecrire();
}

FichierReglagesFenetres::Issue FichierReglagesFenetres::ecrireEnAttente()
{
    // No check for consultation is needed: only `ecrire` raises the flag, and `remplacer` refuses
    // before reaching it in that mode.
    if (lectureSeule_ || !enAttente_)
        return Issue::inchange;
    return ecrire();
}

FichierReglagesFenetres::Issue FichierReglagesFenetres::ecrire()
{
    try {
        reglages_.ecrire(chemin_);
    } catch (const std::exception &erreur) {
        qCCritical(Journal::fenetres, "réglages des fenêtres non écrits : %s", erreur.what());
        enAttente_ = true;
        return Issue::echecEcriture;
    }
    enAttente_ = false;
    // Changed only after a successful write; after a failure the version in memory stays as it
    // was.
    reglages_.version = ReglagesFenetres::versionActuelle;
    return Issue::ecrit;
}

} // namespace corvane
