#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <optional>

// Fait tourner la boucle d'événements jusqu'à la fin d'une tâche qui parle à un vrai serveur ; au-delà de la
// garde, l'essai échoue au lieu de rester pendu.
template <typename T>
struct IssueTache
{
    std::optional<T> valeur;
    std::exception_ptr erreur;
    bool finie = false;

    template <typename E>
    std::optional<E> erreurDe() const
    {
        if (!erreur)
            return std::nullopt;
        try {
            std::rethrow_exception(erreur);
        } catch (const E &e) {
            return e;
        } catch (...) {
        }
        return std::nullopt;
    }
};

template <typename T>
IssueTache<T> terminer(QCoro::Task<T> tache, std::chrono::milliseconds garde = std::chrono::seconds(20))
{
    IssueTache<T> issue;
    QEventLoop boucle;
    auto enveloppe = [&]() -> QCoro::Task<> {
        try {
            issue.valeur = co_await std::move(tache);
        } catch (...) {
            issue.erreur = std::current_exception();
        }
        issue.finie = true;
        boucle.quit();
    };
    const QCoro::Task<> suivi = enveloppe();
    if (!issue.finie) {
        QTimer::singleShot(garde, &boucle, &QEventLoop::quit);
        boucle.exec();
    }
    return issue;
}
