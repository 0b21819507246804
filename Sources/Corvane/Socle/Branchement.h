#pragma once

#include <functional>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace corvane {

// Un fil qu'une pièce reçoit à sa construction : une fonction qu'il faut donner, sans valeur par défaut ni
// fonction vide. Un fil oublié ne compile pas ; une fonction vide (std::function vide, pointeur nul) est refusée
// à la construction (std::logic_error), avec l'endroit où le fil est donné.
template <typename Signature>
class Branchement : public std::function<Signature>
{
public:
    Branchement() = delete;
    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, Branchement> && !std::is_null_pointer_v<std::decay_t<F>> &&
             std::is_constructible_v<std::function<Signature>, F>)
        Branchement(F &&f, std::source_location ou = std::source_location::current())
        : std::function<Signature>(std::forward<F>(f))
    {
        if (!static_cast<const std::function<Signature> &>(*this))
            throw std::logic_error(std::string("fil vide donné en ") + ou.file_name() + ':' +
                                   std::to_string(ou.line()) + " (" + ou.function_name() + ')');
    }
};

// Un fil dont l'absence dit quelque chose (« pas de bouton » : le système n'a pas ce panneau) : donné, ou dit
// absent à l'appel (std::nullopt). Pas plus qu'un Branchement il ne s'oublie ; une fonction vide est refusée de
// même, l'absence se dit.
template <typename Signature>
class BranchementFacultatif : public std::optional<Branchement<Signature>>
{
    using Base = std::optional<Branchement<Signature>>;

public:
    BranchementFacultatif() = delete;
    BranchementFacultatif(std::nullopt_t)
        : Base(std::nullopt)
    {}
    BranchementFacultatif(Branchement<Signature> fil)
        : Base(std::move(fil))
    {}
    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, BranchementFacultatif> &&
             !std::is_same_v<std::decay_t<F>, Branchement<Signature>> &&
             !std::is_same_v<std::decay_t<F>, std::nullopt_t> && !std::is_null_pointer_v<std::decay_t<F>> &&
             std::is_constructible_v<std::function<Signature>, F>)
        BranchementFacultatif(F &&f, std::source_location ou = std::source_location::current())
        : Base(Branchement<Signature>(std::forward<F>(f), ou))
    {}

    // Pour une pièce intérieure qui lit encore une fonction vide comme une absence.
    std::function<Signature> fonction() const
    {
        if (!this->has_value())
            return {};
        return static_cast<const std::function<Signature> &>(**this);
    }
};

} // namespace corvane
