/*
 * Replays preset answers keyed by script text and handler name, and records what callers asked
 * for. A script object only forwards its text to the host, which runs the matching handler on the
 * calling thread and, when the answer carries a delay, blocks that thread until the planner's time
 * has passed. One mutex guards the programming and the records, while pending delays belong to the
 * main thread and take no lock. That thread must keep processing events for a delayed execution to
 * finish.
 */
#include "Plateforme/Simule/AutomatisationSimulee.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace plateforme {

namespace {

// Le réveil d'une exécution arrêtée sur un délai, partagé entre son fil et le fil principal.
struct Reveil
{
    std::mutex verrou;
    std::condition_variable condition;
    // Remembers a release that comes before the wait begins, and filters out spurious wake-ups;
    // without it, an early notification would be lost.
    bool libre = false;

    void liberer()
    {
        {
            const std::lock_guard garde(verrou);
            libre = true;
        }
        condition.notify_all();
    }

    void attendre()
    {
        std::unique_lock garde(verrou);
        condition.wait(garde, [this] { return libre; });
    }
};

bool surFilPrincipal()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

// Holds the host by reference, so the host must outlive the scripts it creates. Two scripts with
// the same text share handlers, refusals and counters, since the text is the only key.
class AutomatisationSimulee::ScriptSimule final : public Automatisation::Script
{
public:
    ScriptSimule(AutomatisationSimulee &hote, QString source)
        : hote_(hote)
        , source_(std::move(source))
    {}

    [[nodiscard]] std::optional<InfosErreur> compiler() override { return hote_.compiler(source_); }

    [[nodiscard]] std::variant<DescripteurAE, InfosErreur> executer(const Evenement &evenement) override
    {
        return hote_.executer(source_, evenement);
    }

private:
    AutomatisationSimulee &hote_;
    QString source_;
};

AutomatisationSimulee::Reponse AutomatisationSimulee::Reponse::valeur(DescripteurAE valeur, Duree delai)
{
    return {std::move(valeur), delai};
}

AutomatisationSimulee::Reponse AutomatisationSimulee::Reponse::erreur(int numero, Duree delai)
{
    return {InfosErreur{numero, QStringLiteral("erreur %1").arg(numero)}, delai};
}

AutomatisationSimulee::AutomatisationSimulee(Planificateur &planificateur)
    : planificateur_(planificateur)
{}

// Une exécution encore arrêtée repart, pour que le fil de son script puisse finir.
AutomatisationSimulee::~AutomatisationSimulee()
{
    // Cancels first because the timer's callback uses this object; releasing then lets the blocked
    // thread return from its wait.
    for (const auto &[id, liberer] : reveils_) {
        planificateur_.annuler(id);
        liberer();
    }
}

void AutomatisationSimulee::programmer(const QString &source, const QString &gestionnaire, Gestionnaire reponse)
{
    const QMutexLocker garde(&verrou_);
    gestionnaires_[source].insert(gestionnaire, std::move(reponse));
}

void AutomatisationSimulee::programmer(const QString &source, const QString &gestionnaire, Reponse reponse)
{
    // Takes no lock here: the other overload locks the same non-recursive mutex, and holding it
    // twice would deadlock.
    programmer(source, gestionnaire, [reponse](const Evenement &) { return reponse; });
}

void AutomatisationSimulee::refuserCompilation(const QString &source, InfosErreur infos)
{
    const QMutexLocker garde(&verrou_);
    compilationsRefusees_.insert(source, std::move(infos));
}

void AutomatisationSimulee::refuserCreation(const QString &source)
{
    const QMutexLocker garde(&verrou_);
    creationsRefusees_.insert(source);
}

void AutomatisationSimulee::fixerAutorisation(const QString &identifiant, int statut)
{
    const QMutexLocker garde(&verrou_);
    statuts_.insert(identifiant, statut);
}

QList<AutomatisationSimulee::Appel> AutomatisationSimulee::appels() const
{
    const QMutexLocker garde(&verrou_);
    return appels_;
}

int AutomatisationSimulee::compilations(const QString &source) const
{
    const QMutexLocker garde(&verrou_);
    return compilations_.value(source);
}

QList<AutomatisationSimulee::Demande> AutomatisationSimulee::demandes() const
{
    const QMutexLocker garde(&verrou_);
    return demandes_;
}

std::unique_ptr<Automatisation::Script> AutomatisationSimulee::creerScript(const QString &source)
{
    const QMutexLocker garde(&verrou_);
    if (creationsRefusees_.contains(source))
        return nullptr;
    return std::make_unique<ScriptSimule>(*this, source);
}

int AutomatisationSimulee::autorisationAutomatiser(const QString &identifiant)
{
    const QMutexLocker garde(&verrou_);
    demandes_.append({identifiant, surFilPrincipal()});
    return statuts_.value(identifiant, autorisationAccordee);
}

std::optional<Automatisation::InfosErreur> AutomatisationSimulee::compiler(const QString &source)
{
    const QMutexLocker garde(&verrou_);
    ++compilations_[source];
    const auto refus = compilationsRefusees_.constFind(source);
    if (refus != compilationsRefusees_.cend())
        return *refus;
    return std::nullopt;
}

std::variant<DescripteurAE, Automatisation::InfosErreur> AutomatisationSimulee::executer(const QString &source,
                                                                                         const Evenement &evenement)
{
    QString nom;
    // Only this class and identifier pair yields a handler name. Any other event, or a missing or
    // non-text parameter, leaves the name empty and ends in erreurNonCompris, yet the call is
    // still recorded.
    if (evenement.classe == codeAE("ascr") && evenement.identifiant == codeAE("psbr"))
        nom = evenement.parametre(codeAE("snam")).value_or(DescripteurAE()).valeurTexte().value_or(QString());

    Gestionnaire gestionnaire;
    {
        const QMutexLocker garde(&verrou_);
        appels_.append({source, nom, evenement});
        // Copied out so the handler stays usable once the lock is dropped, even if it is
        // reprogrammed meanwhile; an unknown text or name yields an empty function.
        gestionnaire = gestionnaires_.value(source).value(nom);
    }
    if (nom.isEmpty() || !gestionnaire)
        return InfosErreur{erreurNonCompris, QStringLiteral("gestionnaire inconnu")};

    // Appelé hors du verrou : un gestionnaire peut relever ce que l'hôte a reçu.
    const Reponse reponse = gestionnaire(evenement);
    if (reponse.delai > Duree::zero())
        attendre(reponse.delai);
    return reponse.issue;
}

// Must run off the main thread: the queued call needs that thread's event loop, so waiting there
// would block the very work that ends the wait.
void AutomatisationSimulee::attendre(Duree delai)
{
    auto reveil = std::make_shared<Reveil>();
    // Le planificateur ne sert que sur le fil principal : on lui confie le délai là-bas.
    QMetaObject::invokeMethod(
        &contexte_,
        [this, delai, reveil] {
            // The timer's number is known only once apres has returned, yet its callback needs it
            // to remove its own entry, so both share this holder.
            const auto id = std::make_shared<Planificateur::IdMinuterie>(0);
            *id = planificateur_.apres(delai, [this, id, reveil] {
                reveils_.erase(*id);
                reveil->liberer();
            });
            reveils_.emplace(*id, [reveil] { reveil->liberer(); });
        },
        Qt::QueuedConnection);
    reveil->attendre();
}

} // namespace plateforme
