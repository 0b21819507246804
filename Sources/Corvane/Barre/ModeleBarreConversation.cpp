// La conversation du modèle de la barre avec l'assistant : la question envoyée ou reprise, son suivi jusqu'à la
// réponse ou l'échec, la phrase d'un échec, et la réponse marquée vue une fois montrée.

#include "Corvane/Barre/ModeleBarre.h"

#include "Corvane/Assistant/RelaisConnector.h"
#include "Corvane/Assistant/TextesAssistant.h"
#include "Corvane/Barre/RechercheFichiers.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace corvane {

namespace {

// Counts what a reader sees as characters, not UTF-16 units: an "e" followed by a combining accent
// counts as one. The finder starts at 0 and moves from boundary to boundary until -1, so "ab"
// stops at 1 then 2 and gives 2, and an empty text gives 0.
qsizetype caracteres(const QString &texte)
{
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texte);
    qsizetype n = 0;
    while (limites.toNextBoundary() != -1)
        ++n;
    return n;
}

} // namespace

// Callers modify a copy and pass it here, so the comparison sees the old and new values and
// conversationChangee is emitted only for a real difference. It does not emit change(): callers
// follow with annoncer.
void ModeleBarre::definirConversation(std::optional<Conversation> conversation)
{
    if (conversation == conversation_)
        return;
    conversation_ = std::move(conversation);
    Q_EMIT conversationChangee();
}

void ModeleBarre::marquerVue()
{
    // Only a final state can be marked as seen, and only once. From then on, ouverture no longer
    // brings this conversation back by itself.
    if (!conversation_ || !conversation_->etat.estFinal() || conversation_->vue)
        return;
    Conversation vue = *conversation_;
    vue.vue = true;
    definirConversation(std::move(vue));
    annoncer();
}

void ModeleBarre::demander(const QString &texte)
{
    const QString question = texte.trimmed();
    if (question.isEmpty())
        return;
    // Asking again the question already in progress does not send a second request. Once its state
    // is final, the same question starts a new one.
    if (conversation_ && !conversation_->etat.estFinal() && conversation_->question == question) {
        // La demande en cours continue : on la montre.
        if (mode_ != Mode::conversation) {
            mode_ = Mode::conversation;
            annoncer();
        }
        return;
    }
    // The minimum display time concerns retries only. A start time left over from an earlier retry
    // would delay the answer to this new question.
    reessaiDepuis_.reset();
    lancer({question, Conversation::Etat::envoi(), false, std::nullopt, false}, std::nullopt);
}

void ModeleBarre::reessayer()
{
    if (!conversation_ || !conversation_->etat.estFinal())
        return;
    // The time since startup is used to measure a duration, which a change of the system's date
    // must not distort.
    reessaiDepuis_ = services_.horloge.depuisDemarrage();
    const QString question = conversation_->question;
    // When the last failure allows it and the request has an identifier, that same request is
    // followed again. The state starts at `attente` because nothing has to be sent. A failure that
    // occurred while sending left no identifier, so the question is sent anew below.
    if (conversation_->reprenable && conversation_->demande) {
        const DemandeID demande = *conversation_->demande;
        lancer({question, Conversation::Etat::attente(services_.horloge.maintenant()), false, demande, false}, demande);
        return;
    }
    lancer({question, Conversation::Etat::envoi(), false, std::nullopt, false}, std::nullopt);
}

void ModeleBarre::lancer(Conversation conversation, std::optional<DemandeID> reprise)
{
    // Only one request is followed at a time. The former task sees its cancellation after its next
    // wait and leaves without touching the new conversation.
    if (tacheAgent_)
        tacheAgent_->annuler();
    // A final state held back from the previous attempt would otherwise overwrite the new
    // conversation when its timer fired.
    if (etatDiffere_ != 0) {
        services_.planificateur.annuler(etatDiffere_);
        etatDiffere_ = 0;
    }
    if (rechercheDifferee_ != 0) {
        services_.planificateur.annuler(rechercheDifferee_);
        rechercheDifferee_ = 0;
    }
    fichiers_->arreter();

    saisie_ = conversation.question;
    // The length and the question are taken now, because the conversation is moved away just
    // below. The journal receives the length, not the text of the question.
    const qsizetype longueur = caracteres(conversation.question);
    const QString question = conversation.question;
    definirConversation(std::move(conversation));
    mode_ = Mode::conversation;
    annoncer();
    qCInfo(Journal::agent, "demande %s (%lld caractères)", reprise ? "reprise" : "envoyée",
           static_cast<long long>(longueur));

    // The model keeps one copy to cancel with, and the task tests the other after each wait.
    plateforme::Annulation annulation;
    tacheAgent_ = annulation;
    // The returned task is not kept: a QCoro coroutine starts at once and goes on without its Task
    // object. Its parameters are passed by value so that they live as long as it does.
    tacheDemande(QPointer<ModeleBarre>(this), question, std::move(reprise), annulation);
}

void ModeleBarre::changerEtat(Conversation::Etat etat, bool reprenable)
{
    // After a retry, a final state is held until 700 ms have passed. A failure after 200 ms is
    // shown 500 ms later; after 900 ms it is shown immediately. Intermediate states pass without
    // delay and leave the start time in place.
    if (etat.estFinal() && reessaiDepuis_) {
        const plateforme::Duree ecoule = services_.horloge.depuisDemarrage() - *reessaiDepuis_;
        if (ecoule < envoiVisible) {
            const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(envoiVisible - ecoule);
            QPointer<ModeleBarre> moi(this);
            // Conversion to milliseconds truncates, so a remainder under 1 ms would become 0; the
            // minimum keeps a real delay.
            etatDiffere_ = services_.planificateur.apres(std::max(reste, std::chrono::milliseconds(1)),
                                                         [moi, etat = std::move(etat), reprenable] {
                                                             if (!moi)
                                                                 return;
                                                             moi->etatDiffere_ = 0;
                                                             // The start time is cleared before the second call,
                                                             // which then applies the state instead of holding it
                                                             // back again.
                                                             moi->reessaiDepuis_.reset();
                                                             moi->changerEtat(etat, reprenable);
                                                         });
            return;
        }
    }
    if (etat.estFinal())
        reessaiDepuis_.reset();
    if (conversation_) {
        // Starting from a copy keeps the question and the request identifier, which a later retry
        // may need.
        Conversation suite = *conversation_;
        suite.etat = std::move(etat);
        suite.reprenable = reprenable;
        definirConversation(std::move(suite));
        annoncer();
    }
    // If the bar is hidden or showing something else, the final state stays unseen and ouverture
    // will present it.
    if (estAffichee() && mode_ == Mode::conversation)
        marquerVue();
}

QCoro::Task<> ModeleBarre::tacheDemande(QPointer<ModeleBarre> modele, QString question,
                                        std::optional<DemandeID> reprise, plateforme::Annulation annulation)
{
    // Tout ce qui sert après une attente est relu sur le modèle, qui peut avoir disparu entre-temps.
    try {
        // Up to the first wait, the coroutine runs inside lancer, so the model surely exists.
        // After each wait, it may have been destroyed or the task replaced, hence the repeated
        // double test.
        std::optional<DemandeID> demande = std::move(reprise);
        if (!demande) {
            AgentConnector &connecteur = modele->connecteur_;
            DemandeID envoyee = co_await connecteur.envoyer(question, annulation);
            if (annulation.estAnnulee() || !modele)
                co_return;
            qCInfo(Journal::agent, "demande %s en attente", qUtf8Printable(envoyee.valeur));
            // The identifier is recorded as soon as it is known, before following begins: it is
            // what lets reessayer resume this request after a timeout.
            if (modele->conversation_) {
                Conversation suite = *modele->conversation_;
                suite.demande = envoyee;
                modele->definirConversation(std::move(suite));
            }
            modele->changerEtat(Conversation::Etat::attente(modele->services_.horloge.maintenant()), false);
            demande = std::move(envoyee);
        }
        AgentConnector &connecteur = modele->connecteur_;
        auto flux = connecteur.suivre(*demande, RythmeSuivi::standard(), modele->services_.horloge,
                                      modele->services_.planificateur, annulation);
        // Only an answer or a reported error ends the loop; the other states are simply written to
        // the journal.
        for (auto it = co_await flux.begin(); it != flux.end(); co_await ++it) {
            if (annulation.estAnnulee() || !modele)
                co_return;
            const EtatDemande etat = *it;
            qCInfo(Journal::agent, "demande %s : %s", qUtf8Printable(demande->valeur), qUtf8Printable(etat.nom()));
            if (etat.cas == EtatDemande::Cas::repondu) {
                modele->changerEtat(Conversation::Etat::reponse(etat.texte), false);
                co_return;
            }
            if (etat.cas == EtatDemande::Cas::erreur) {
                modele->changerEtat(
                    Conversation::Etat::erreur(TextesAssistant::erreurSignalee(modele->agent_, etat.texte)), false);
                co_return;
            }
        }
        // Le flux s'est clos sans état final : traité comme la fin du temps accordé.
        throw ErreurSuivi::delaiDepasse();
    } catch (const plateforme::TacheAnnulee &) {
        // A cancellation is not a failure: the conversation is left as it is.
        co_return;
    } catch (...) {
        // A cancelled task may also end with another exception, which must not be shown in the
        // conversation that replaced it.
        if (annulation.estAnnulee() || !modele)
            co_return;
        // The exception is kept as a pointer so that message, aide, estExpliquee and estReprenable
        // can each rethrow it and sort it by type.
        const std::exception_ptr erreur = std::current_exception();
        QString description;
        try {
            std::rethrow_exception(erreur);
        } catch (const std::exception &e) {
            description = QString::fromUtf8(e.what());
        } catch (...) {
            description = QStringLiteral("inconnue");
        }
        // La barre dit l'échec qu'elle explique : le journal n'en garde la raison qu'au niveau info. Une erreur
        // inattendue, que la barre ne sait pas dire, s'écrit comme une erreur.
        if (estExpliquee(erreur))
            qCInfo(Journal::agent, "échec de la demande : %s", qUtf8Printable(description));
        else
            qCCritical(Journal::agent, "échec de la demande : %s", qUtf8Printable(description));
        modele->changerEtat(Conversation::Etat::erreur(message(erreur, modele->agent_), aide(erreur)),
                            estReprenable(erreur));
    }
}

QString ModeleBarre::message(const std::exception_ptr &erreur, const Agent &agent)
{
    try {
        std::rethrow_exception(erreur);
    } catch (const ErreurRelais &e) {
        return TextesAssistant::message(agent, e);
    } catch (const ErreurSuivi &e) {
        // A timeout has its own sentence, since the assistant reported nothing; the other
        // follow-up errors carry a message to quote.
        if (e.cas == ErreurSuivi::Cas::delaiDepasse)
            return TextesAssistant::pasRepondu(agent);
        return TextesAssistant::erreurSignalee(agent, e.message);
    } catch (...) {
    }
    return Localisation::texte(u"Une erreur inattendue est survenue.");
}

QString ModeleBarre::aide(const std::exception_ptr &erreur)
{
    try {
        std::rethrow_exception(erreur);
    } catch (const ErreurRelais &e) {
        return TextesAssistant::aide(e);
    } catch (...) {
    }
    return {};
}

bool ModeleBarre::estExpliquee(const std::exception_ptr &erreur)
{
    try {
        std::rethrow_exception(erreur);
    } catch (const ErreurRelais &) {
        return true;
    } catch (const ErreurSuivi &) {
        return true;
    } catch (...) {
    }
    return false;
}

bool ModeleBarre::estReprenable(const std::exception_ptr &erreur)
{
    // A timeout leaves the request worth following again, and a passing error says so itself. The
    // rest, unknown types included, calls for a new request.
    try {
        std::rethrow_exception(erreur);
    } catch (const ErreurSuivi &e) {
        return e.cas == ErreurSuivi::Cas::delaiDepasse;
    } catch (const ErreurPassagere &e) {
        return e.estPassagere();
    } catch (...) {
    }
    return false;
}

} // namespace corvane
