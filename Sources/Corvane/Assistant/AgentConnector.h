#pragma once

#include "CorvaneCore/Assistant/Agent.h"
#include "Plateforme/Annulation.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Planificateur.h"

#include <QCoroAsyncGenerator>
#include <QCoroTask>
#include <QHashFunctions>
#include <QString>

#include <stdexcept>

namespace corvane {

// L'identifiant d'une demande, tel que le relais l'a donné.
struct DemandeID
{
    explicit DemandeID(QString valeur)
        : valeur(std::move(valeur))
    {}

    QString valeur;

    bool operator==(const DemandeID &) const = default;
};

inline size_t qHash(const DemandeID &demande, size_t graine = 0)
{
    return qHash(demande.valeur, graine);
}

// Où en est une demande. Deux états sont égaux quand ils sont du même cas avec le même texte.
struct EtatDemande
{
    enum class Cas
    {
        repondu,
        erreur,
        enAttente,
        enCours,
    };

    Cas cas = Cas::enAttente;
    // La réponse (Markdown) ou le message d'erreur de l'assistant ; vide pour les deux autres cas.
    QString texte;

    static EtatDemande repondu(QString reponse) { return {Cas::repondu, std::move(reponse)}; }
    static EtatDemande erreur(QString message) { return {Cas::erreur, std::move(message)}; }
    static EtatDemande enAttente() { return {Cas::enAttente, {}}; }
    static EtatDemande enCours() { return {Cas::enCours, {}}; }

    // Le mot du relais : « repondu », « erreur », « en_attente », « en_cours ».
    QString nom() const;
    bool estFinal() const { return cas == Cas::repondu || cas == Cas::erreur; }

    bool operator==(const EtatDemande &) const = default;
};

// La fin d'un suivi sans réponse.
class ErreurSuivi : public std::runtime_error
{
public:
    enum class Cas
    {
        // L'assistant a clos la demande en erreur ; `message` est le sien.
        agentEnErreur,
        delaiDepasse,
    };

    static ErreurSuivi agentEnErreur(QString message);
    static ErreurSuivi delaiDepasse();

    Cas cas;
    QString message;

    friend bool operator==(const ErreurSuivi &a, const ErreurSuivi &b)
    {
        return a.cas == b.cas && a.message == b.message;
    }

private:
    ErreurSuivi(Cas cas, QString message);
};

// Une erreur qui peut disparaître si l'on refait le même appel plus tard.
class ErreurPassagere
{
public:
    virtual bool estPassagere() const = 0;

protected:
    ~ErreurPassagere() = default;
};

// La cadence d'un suivi : la pause entre deux lectures et le temps accordé en tout.
struct RythmeSuivi
{
    plateforme::Duree intervalle{};
    plateforme::Duree delaiMax{};

    // 1,5 s entre deux lectures, 180 s en tout.
    static RythmeSuivi standard();

    bool operator==(const RythmeSuivi &) const = default;
};

// Ce par quoi le programme parle à l'assistant : envoyer une question, lire où en est une demande ; et, pour
// tous, le suivi d'une demande jusqu'à sa réponse.
class AgentConnector
{
public:
    AgentConnector() = default;
    AgentConnector(const AgentConnector &) = delete;
    AgentConnector &operator=(const AgentConnector &) = delete;
    virtual ~AgentConnector() = default;

    virtual const Agent &agent() const = 0;
    // La demande créée pour la question. TacheAnnulee quand le jeton est annulé en chemin.
    virtual QCoro::Task<DemandeID> envoyer(QString texte, plateforme::Annulation annulation) = 0;
    virtual QCoro::Task<EtatDemande> etat(DemandeID demande, plateforme::Annulation annulation) = 0;

    // Autant d'échecs passagers de même sorte à la suite clôt le suivi sur le dernier.
    static constexpr int echecsPassagersMax = 5;

    // Les états successifs d'une demande, chacun une fois : la première lecture tout de suite, puis une
    // après chaque pause, jusqu'à un état final (rendu, puis le flux se clôt), la fin du temps accordé
    // (ErreurSuivi::delaiDepasse, ou la dernière erreur passagère quand la dernière lecture a échoué), une
    // erreur durable (levée telle quelle), `echecsPassagersMax` échecs passagers de même sorte à la suite
    // (le dernier, levé tel quel) ou l'annulation (TacheAnnulee). Les autres erreurs passagères sont
    // retentées. Le temps se lit sur l'horloge, veille comprise, les pauses se prennent au planificateur.
    // Une lecture n'est faite que quand le consommateur demande l'état suivant ; abandonner le flux arrête
    // le suivi. Le connecteur, l'horloge et le planificateur doivent survivre au flux.
    QCoro::AsyncGenerator<EtatDemande> suivre(DemandeID demande, RythmeSuivi rythme, const plateforme::Horloge &horloge,
                                              plateforme::Planificateur &planificateur,
                                              plateforme::Annulation annulation);
    // Le texte de la réponse. ErreurSuivi::agentEnErreur quand l'assistant a clos la demande en erreur ;
    // sinon ce qui a clos le suivi.
    QCoro::Task<QString> recevoir(DemandeID demande, RythmeSuivi rythme, const plateforme::Horloge &horloge,
                                  plateforme::Planificateur &planificateur, plateforme::Annulation annulation);
};

} // namespace corvane
