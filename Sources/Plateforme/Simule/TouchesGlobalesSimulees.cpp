/*
 * Plays a registry of global shortcuts, weighing what other applications hold against our own
 * registrations. enregistrer() derives an answer from both, logs the request with that answer, and
 * stores a registration only when it is accepted; appuyer() then looks up the stored entries and
 * passes their numbers to the installed handlers.
 */
#include "Plateforme/Simule/TouchesGlobalesSimulees.h"

#include <vector>

namespace plateforme {

void TouchesGlobalesSimulees::occuper(quint16 codeTouche, quint32 modificateurs, Occupation occupation,
                                      qint32 codeErreur)
{
    autres_[{codeTouche, modificateurs}] = Etat{occupation, codeErreur};
}

TouchesGlobales::Essai TouchesGlobalesSimulees::enregistrer(quint16 codeTouche, quint32 modificateurs, quint32 numero,
                                                            bool exclusif)
{
    Demande demande{codeTouche, modificateurs, numero, exclusif, Issue::enregistree};
    const auto autre = autres_.find({codeTouche, modificateurs});
    // A combination never described through occuper() counts as free.
    const Occupation occupation = autre == autres_.end() ? Occupation::libre : autre->second.occupation;
    bool tenueSeule = occupation == Occupation::priseSeule;
    bool ecoutee = occupation == Occupation::partagee;
    for (const auto &[reference, enregistrement] : enregistrements_) {
        if (enregistrement.codeTouche == codeTouche && enregistrement.modificateurs == modificateurs) {
            tenueSeule = tenueSeule || enregistrement.exclusif;
            ecoutee = true;
        }
    }
    Essai essai;
    // A system refusal wins over the rest. Otherwise sharing works only if nobody is exclusive: on
    // a combination marked partagee, exclusif = true gives dejaPrise and exclusif = false
    // succeeds.
    if (occupation == Occupation::refusee)
        essai = Essai::refus(Issue::refusee, autre->second.codeErreur);
    else if (tenueSeule || (exclusif && ecoutee))
        essai = Essai::refus(Issue::dejaPrise);
    demande.issue = essai.issue;
    // Logged before the early return, so refusals appear too.
    demandes_.append(demande);
    if (!essai.enregistree())
        return essai;
    // References only grow, which lets the map's key order stand for registration order.
    essai.reference = prochaineReference_++;
    enregistrements_[*essai.reference] = Enregistrement{*essai.reference, codeTouche, modificateurs, numero, exclusif};
    return essai;
}

void TouchesGlobalesSimulees::retirer(Reference reference)
{
    enregistrements_.erase(reference);
}

TouchesGlobales::Jeton TouchesGlobalesSimulees::installer(std::function<void(quint32)> recevoir)
{
    return gestionnaires_.installer(std::move(recevoir));
}

void TouchesGlobalesSimulees::desinstaller(Jeton jeton)
{
    gestionnaires_.desinstaller(jeton);
}

int TouchesGlobalesSimulees::appuyer(quint16 codeTouche, quint32 modificateurs)
{
    // Numbers are copied first: a handler may register or remove shortcuts, which would disturb a
    // loop over the map.
    std::vector<quint32> numeros;
    for (const auto &[reference, enregistrement] : enregistrements_) {
        if (enregistrement.codeTouche == codeTouche && enregistrement.modificateurs == modificateurs)
            numeros.push_back(enregistrement.numero);
    }
    int remises = 0;
    for (const quint32 numero : numeros)
        remises += gestionnaires_.remettre(numero);
    return remises;
}

QList<TouchesGlobalesSimulees::Enregistrement> TouchesGlobalesSimulees::enregistrements() const
{
    QList<Enregistrement> liste;
    for (const auto &[reference, enregistrement] : enregistrements_)
        liste.append(enregistrement);
    return liste;
}

} // namespace plateforme
