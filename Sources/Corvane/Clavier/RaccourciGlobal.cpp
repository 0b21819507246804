/*
 * Registers one system-wide key combination through the TouchesGlobales port and runs a callback
 * when it is pressed. The constructor installs a handler that leads to recevoir; enregistrer then
 * drops the previous registration, tries the new one according to the mode, and keeps its
 * reference and combination if the result opens the bar. retirer gives the reference back, and the
 * destructor does this before it uninstalls the handler. estLibre needs no object and probes under
 * a number that recevoir ignores.
 */
#include "Corvane/Clavier/RaccourciGlobal.h"

#include "CorvaneCore/Fondations/Journal.h"

namespace corvane {

using plateforme::TouchesGlobales;

namespace {

// Ce que le port a répondu, dans les statuts qu'IssueRaccourci classe.
qint32 statutDe(const TouchesGlobales::Essai &essai)
{
    switch (essai.issue) {
    case TouchesGlobales::Issue::enregistree:
        return IssueRaccourci::statutEnregistre;
    case TouchesGlobales::Issue::dejaPrise:
        return IssueRaccourci::statutDejaPris;
    // Falls out of the switch to statutParametre, as does a refusal whose code would read as a
    // success.
    case TouchesGlobales::Issue::toucheInconnue:
        break;
    case TouchesGlobales::Issue::refusee:
        // Un refus n'est jamais un succès, même sans code.
        if (essai.codeErreur != IssueRaccourci::statutEnregistre)
            return essai.codeErreur;
        break;
    }
    return IssueRaccourci::statutParametre;
}

} // namespace

RaccourciGlobal::RaccourciGlobal(TouchesGlobales &touches, std::function<void()> action)
    : touches_(touches)
    , action_(std::move(action))
{
    // Le registre ne garde pas l'objet : le gestionnaire part avec lui.
    gestionnaire_ = touches_.installer([this](quint32 numeroRecu) { recevoir(numeroRecu); });
}

RaccourciGlobal::~RaccourciGlobal()
{
    retirer();
    touches_.desinstaller(gestionnaire_);
}

quint32 RaccourciGlobal::modificateursSysteme(Raccourci::Modificateurs modificateurs)
{
    using M = Raccourci::Modificateurs;
    quint32 masque = 0;
    if (modificateurs.contient(M::commande))
        masque |= TouchesGlobales::commande;
    if (modificateurs.contient(M::majuscule))
        masque |= TouchesGlobales::majuscule;
    if (modificateurs.contient(M::option))
        masque |= TouchesGlobales::option;
    if (modificateurs.contient(M::controle))
        masque |= TouchesGlobales::controle;
    return masque;
}

IssueRaccourci RaccourciGlobal::enregistrer(const Raccourci &raccourci, Mode mode)
{
    retirer();
    const quint32 masque = modificateursSysteme(raccourci.modificateurs);
    std::optional<TouchesGlobales::Reference> obtenue;
    // An attempt fills obtenue only when it succeeds, so after a fallback from exclusive to shared
    // the reference kept is the one from the attempt that worked.
    const auto essai = [&](bool exclusif) {
        const auto reponse = touches_.enregistrer(raccourci.codeTouche, masque, numero, exclusif);
        if (reponse.enregistree())
            obtenue = reponse.reference;
        return statutDe(reponse);
    };
    // Serves as the second attempt in the single-attempt modes: it answers "already taken" without
    // touching the registry.
    const auto pris = [] { return IssueRaccourci::statutDejaPris; };
    IssueRaccourci issue;
    switch (mode) {
    case Mode::exclusifOuPartage:
        issue = IssueRaccourci::essayer([&] { return essai(true); }, [&] { return essai(false); });
        break;
    case Mode::exclusifSeul:
        issue = IssueRaccourci::essayer([&] { return essai(true); }, pris);
        break;
    case Mode::partageSeul:
        issue = IssueRaccourci::essayer([&] { return essai(false); }, pris);
        break;
    }
    // On failure both fields stay empty, because retirer() cleared them at the start.
    if (issue.ouvreLaBarre()) {
        reference_ = obtenue;
        actuel_ = raccourci;
    }
    return issue;
}

void RaccourciGlobal::retirer()
{
    if (reference_)
        touches_.retirer(*reference_);
    reference_.reset();
    actuel_.reset();
}

bool RaccourciGlobal::estLibre(TouchesGlobales &touches, const Raccourci &raccourci)
{
    const auto reponse =
        touches.enregistrer(raccourci.codeTouche, modificateursSysteme(raccourci.modificateurs), numeroSonde, true);
    // The reference is tested rather than the outcome, so whatever the probe obtained is given
    // back before the answer is returned.
    if (reponse.reference)
        touches.retirer(*reponse.reference);
    return reponse.enregistree();
}

void RaccourciGlobal::recevoir(quint32 numeroRecu)
{
    // Les sondes et les touches d'autres parties du programme ne nous regardent pas.
    if (numeroRecu != numero)
        return;
    qCInfo(Journal::general(), "raccourci global : appui reçu");
    if (action_)
        action_();
}

} // namespace corvane
