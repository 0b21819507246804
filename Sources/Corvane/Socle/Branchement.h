#pragma once

#include <functional>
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

} // namespace corvane
