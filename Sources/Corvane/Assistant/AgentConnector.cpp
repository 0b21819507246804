/*
 * Turns repeated reads of a request's state into a stream of distinct states, then reduces that
 * stream to one answer text or one exception. suivre loops over the virtual etat, so a connector
 * supplies a single read and inherits the retries, the pauses and the time limit. recevoir
 * consumes that stream and stops at its first final state. The failure count and the last state
 * live in the coroutine's own frame, so two followings on one connector do not mix.
 */
#include "Corvane/Assistant/AgentConnector.h"

#include <cstring>
#include <exception>
#include <optional>
#include <typeinfo>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace corvane {

namespace {

// Deux échecs de même sorte : même type, même description (le cas et son code, jamais un secret).
bool memeSorte(const std::exception_ptr &a, const std::exception_ptr &b)
{
    const auto sorte = [](const std::exception_ptr &erreur) -> std::pair<const std::type_info *, const char *> {
        try {
            std::rethrow_exception(erreur);
        } catch (const std::exception &e) {
            return {&typeid(e), e.what()};
        } catch (...) {
            return {nullptr, ""};
        }
    };
    // The first failure has nothing before it: the null pointer gives false, and suivre starts its
    // count at 1.
    if (!a || !b)
        return false;
    const auto [typeA, texteA] = sorte(a);
    const auto [typeB, texteB] = sorte(b);
    // typeid gives the dynamic type, so two classes thrown under the same base stay distinct.
    // Something not derived from std::exception has a null type and equals nothing, not even
    // itself.
    return typeA && typeB && *typeA == *typeB && std::strcmp(texteA, texteB) == 0;
}

} // namespace

QString EtatDemande::nom() const
{
    switch (cas) {
    case Cas::repondu:
        return u"repondu"_s;
    case Cas::erreur:
        return u"erreur"_s;
    case Cas::enAttente:
        return u"en_attente"_s;
    case Cas::enCours:
        break;
    }
    return u"en_cours"_s;
}

ErreurSuivi::ErreurSuivi(Cas cas, QString message)
    : std::runtime_error(cas == Cas::delaiDepasse ? "suivi : délai dépassé" : "suivi : l'assistant signale une erreur")
    , cas(cas)
    , message(std::move(message))
{}

ErreurSuivi ErreurSuivi::agentEnErreur(QString message)
{
    return ErreurSuivi(Cas::agentEnErreur, std::move(message));
}

ErreurSuivi ErreurSuivi::delaiDepasse()
{
    return ErreurSuivi(Cas::delaiDepasse, {});
}

RythmeSuivi RythmeSuivi::standard()
{
    return RythmeSuivi{1500ms, 180s};
}

QCoro::AsyncGenerator<EtatDemande> AgentConnector::suivre(DemandeID demande, RythmeSuivi rythme,
                                                          const plateforme::Horloge &horloge,
                                                          plateforme::Planificateur &planificateur,
                                                          plateforme::Annulation annulation)
{
    const plateforme::Duree depart = horloge.depuisDemarrageAvecVeille();
    std::optional<EtatDemande> dernierRendu;
    std::exception_ptr erreurPassagere;
    int echecsDeSuite = 0;
    for (;;) {
        if (annulation.estAnnulee())
            throw plateforme::TacheAnnulee();
        std::optional<EtatDemande> lu;
        try {
            lu = co_await etat(demande, annulation);
        } catch (const ErreurPassagere &erreur) {
            if (!erreur.estPassagere())
                throw;
            const std::exception_ptr courante = std::current_exception();
            // Failures A, A, B count 1, 2, 1; five A in a row reach 5 and end the following
            // without another pause.
            echecsDeSuite = memeSorte(courante, erreurPassagere) ? echecsDeSuite + 1 : 1;
            erreurPassagere = courante;
            // Un relais qui échoue toujours de la même façon (une réponse coupée à chaque lecture) ne se
            // remettra pas : la conversation échoue avec sa cause plutôt que d'attendre la fin du temps.
            if (echecsDeSuite >= echecsPassagersMax)
                std::rethrow_exception(courante);
        }
        if (lu) {
            // A good read wipes the earlier failure, so a later timeout is reported as a timeout
            // and not as an old network error.
            erreurPassagere = nullptr;
            echecsDeSuite = 0;
            // Reads of en_attente, en_cours, en_cours, repondu give three states to the consumer.
            const bool nouveau = !dernierRendu || *lu != *dernierRendu;
            dernierRendu = *lu;
            if (nouveau)
                co_yield *lu;
            // Tested before the elapsed time, so an answer read after the limit still counts.
            if (lu->estFinal())
                co_return;
        }
        // Le temps n'est regardé qu'entre deux lectures : une lecture en cours n'est jamais coupée.
        if (horloge.depuisDemarrageAvecVeille() - depart >= rythme.delaiMax) {
            if (erreurPassagere)
                std::rethrow_exception(erreurPassagere);
            throw ErreurSuivi::delaiDepasse();
        }
        co_await planificateur.attendre(rythme.intervalle, annulation);
    }
}

QCoro::Task<QString> AgentConnector::recevoir(DemandeID demande, RythmeSuivi rythme, const plateforme::Horloge &horloge,
                                              plateforme::Planificateur &planificateur,
                                              plateforme::Annulation annulation)
{
    // Nothing is read yet: the generator starts when begin() is awaited below.
    auto flux = suivre(std::move(demande), rythme, horloge, planificateur, std::move(annulation));
    for (auto it = co_await flux.begin(); it != flux.end(); co_await ++it) {
        // The reference points at the value the generator is holding, so it must not be used once
        // the iterator has advanced.
        const EtatDemande &etat = *it;
        if (etat.cas == EtatDemande::Cas::repondu)
            co_return etat.texte;
        if (etat.cas == EtatDemande::Cas::erreur)
            throw ErreurSuivi::agentEnErreur(etat.texte);
    }
    // suivre closes normally after a final state, which the loop has already handled, and
    // otherwise throws. This line gives the coroutine an outcome should the stream end any other
    // way.
    throw ErreurSuivi::delaiDepasse();
}

} // namespace corvane
