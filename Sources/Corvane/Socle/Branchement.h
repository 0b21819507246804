#pragma once

#include <functional>
#include <type_traits>
#include <utility>

namespace corvane {

// Un fil qu'une pièce reçoit à sa construction : une fonction qu'il faut donner, sans valeur par défaut ni
// fonction vide. Un fil oublié ne compile pas.
template <typename Signature>
class Branchement : public std::function<Signature>
{
public:
    Branchement() = delete;
    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, Branchement> && !std::is_null_pointer_v<std::decay_t<F>> &&
             std::is_constructible_v<std::function<Signature>, F>) Branchement(F &&f)
        : std::function<Signature>(std::forward<F>(f))
    {}
};

} // namespace corvane
