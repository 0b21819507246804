#pragma once

#include "commun/Patience.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <tuple>
#include <variant>

namespace essais {

// Le travail de fond revient par la boucle du fil principal : on la fait tourner jusqu'à la condition.
// Rien n'attend une minuterie ; la limite ne sert qu'à ne pas bloquer un essai qui échoue.
template <typename Condition>
bool attendre(Condition condition)
{
    QDeadlineTimer limite(borne::patience);
    while (!condition()) {
        if (limite.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::yieldCurrentThread();
    }
    return true;
}

// Une fonction lente jouée par l'essai : chaque appel (sur un fil de fond) s'inscrit puis attend que l'essai
// lui donne sa réponse, ou l'erreur à lever. Ouverte, elle répond tout de suite par `reponseOuverte`.
// À sa destruction, elle s'ouvre : aucun fil ne reste bloqué.
template <typename Resultat, typename... Arguments>
class Retenue
{
public:
    Retenue() = default;
    Retenue(const Retenue &) = delete;
    Retenue &operator=(const Retenue &) = delete;
    ~Retenue() { ouvrir(); }

    std::function<Resultat(Arguments...)> fonction() const
    {
        return [etat = etat_](Arguments... arguments) {
            std::unique_lock verrou(etat->mutex);
            etat->appels.append(std::tuple<Arguments...>(arguments...));
            etat->condition.wait(verrou, [&] { return etat->ouverte || !etat->reponses.empty(); });
            if (etat->reponses.empty())
                return etat->reponseOuverte;
            auto reponse = std::move(etat->reponses.front());
            etat->reponses.pop_front();
            if (std::holds_alternative<std::exception_ptr>(reponse))
                std::rethrow_exception(std::get<std::exception_ptr>(reponse));
            return std::get<Resultat>(std::move(reponse));
        };
    }

    // La réponse de l'appel le plus ancien qui attend (ou du prochain).
    void repondre(Resultat resultat)
    {
        const std::lock_guard verrou(etat_->mutex);
        etat_->reponses.emplace_back(std::move(resultat));
        etat_->condition.notify_all();
    }

    void echouer(const char *message = "panne")
    {
        const std::lock_guard verrou(etat_->mutex);
        etat_->reponses.emplace_back(std::make_exception_ptr(std::runtime_error(message)));
        etat_->condition.notify_all();
    }

    void ouvrir(Resultat reponse = Resultat())
    {
        const std::lock_guard verrou(etat_->mutex);
        etat_->ouverte = true;
        etat_->reponseOuverte = std::move(reponse);
        etat_->condition.notify_all();
    }

    qsizetype nombreAppels() const
    {
        const std::lock_guard verrou(etat_->mutex);
        return etat_->appels.size();
    }

    QList<std::tuple<Arguments...>> appels() const
    {
        const std::lock_guard verrou(etat_->mutex);
        return etat_->appels;
    }

    // Attend, en faisant tourner la boucle, que `nombre` appels aient commencé.
    bool attendreAppels(qsizetype nombre) const
    {
        return attendre([&] { return nombreAppels() >= nombre; });
    }

private:
    struct Etat
    {
        std::mutex mutex;
        std::condition_variable condition;
        QList<std::tuple<Arguments...>> appels;
        std::deque<std::variant<Resultat, std::exception_ptr>> reponses;
        bool ouverte = false;
        Resultat reponseOuverte{};
    };
    std::shared_ptr<Etat> etat_ = std::make_shared<Etat>();
};

} // namespace essais
