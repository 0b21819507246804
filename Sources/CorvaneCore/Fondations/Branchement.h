#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace corvane {

// L'endroit où un fil est donné, pris chez l'appelant par les arguments par défaut : clang 14 n'a pas le
// std::source_location de la bibliothèque de g++ 12.
struct EndroitDuFil
{
    const char *fichier;
    unsigned ligne;
    const char *fonction;
};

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
        Branchement(F &&f, const char *fichier = __builtin_FILE(), unsigned ligne = __builtin_LINE(),
                    const char *fonction = __builtin_FUNCTION())
        : Branchement(std::forward<F>(f), EndroitDuFil{fichier, ligne, fonction})
    {}
    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, Branchement> && !std::is_null_pointer_v<std::decay_t<F>> &&
             std::is_constructible_v<std::function<Signature>, F>) Branchement(F &&f, EndroitDuFil ou)
        : std::function<Signature>(std::forward<F>(f))
    {
        if (!static_cast<const std::function<Signature> &>(*this))
            throw std::logic_error(std::string("fil vide donné en ") + ou.fichier + ':' + std::to_string(ou.ligne) +
                                   " (" + ou.fonction + ')');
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
        BranchementFacultatif(F &&f, const char *fichier = __builtin_FILE(), unsigned ligne = __builtin_LINE(),
                              const char *fonction = __builtin_FUNCTION())
        : Base(Branchement<Signature>(std::forward<F>(f), EndroitDuFil{fichier, ligne, fonction}))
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
