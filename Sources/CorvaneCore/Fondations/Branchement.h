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
// à la construction (std::logic_error), avec l'endroit où le fil est donné. La fonction est tenue en privé : ni
// échange ni affectation par une std::function ne vident un fil, et un fil déplacé reste branché (il se copie).
template <typename Signature>
class Branchement;

template <typename Resultat, typename... Arguments>
class Branchement<Resultat(Arguments...)>
{
    using Fonction = std::function<Resultat(Arguments...)>;

public:
    Branchement() = delete;
    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, Branchement> && !std::is_null_pointer_v<std::decay_t<F>> &&
             std::is_constructible_v<Fonction, F>)
        Branchement(F &&f, const char *fichier = __builtin_FILE(), unsigned ligne = __builtin_LINE(),
                    const char *fonction = __builtin_FUNCTION())
        : Branchement(std::forward<F>(f), EndroitDuFil{fichier, ligne, fonction})
    {}
    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, Branchement> && !std::is_null_pointer_v<std::decay_t<F>> &&
             std::is_constructible_v<Fonction, F>) Branchement(F &&f, EndroitDuFil ou)
        : fonction_(std::forward<F>(f))
    {
        if (!fonction_)
            throw std::logic_error(std::string("fil vide donné en ") + ou.fichier + ':' + std::to_string(ou.ligne) +
                                   " (" + ou.fonction + ')');
    }
    // Sans déplacement : un fil déplacé garderait une fonction vide.
    Branchement(const Branchement &) = default;
    Branchement &operator=(const Branchement &) = default;
    ~Branchement() = default;

    Resultat operator()(Arguments... arguments) const { return fonction_(std::forward<Arguments>(arguments)...); }

private:
    Fonction fonction_;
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
};

} // namespace corvane
