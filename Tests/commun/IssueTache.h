#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>

// L'erreur d'un type donné qu'une tâche a levée ; rien pour une autre erreur ou aucune.
template <typename E>
std::optional<E> erreurDe(const std::exception_ptr &erreur)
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

// Ce qu'une tâche a rendu ou levé, et si elle a fini.
template <typename T>
struct IssueTache
{
    std::optional<T> valeur;
    std::exception_ptr erreur;
    bool finie = false;

    template <typename E>
    std::optional<E> erreurDe() const
    {
        return ::erreurDe<E>(erreur);
    }
};

// Suit une tâche jusqu'au bout ; l'issue doit lui survivre.
template <typename T>
QCoro::Task<> attraper(QCoro::Task<T> tache, IssueTache<T> &issue)
{
    try {
        issue.valeur = co_await std::move(tache);
    } catch (...) {
        issue.erreur = std::current_exception();
    }
    issue.finie = true;
}
