#pragma once

#include "Plateforme/Annulation.h"
#include "Plateforme/Horloge.h"

#include <QtGlobal>

#include <coroutine>
#include <functional>

namespace plateforme {

class Planificateur;

// L'attente en cours d'un `co_await` : elle vit dans le cadre de la coroutine. Détruite avant son réveil, elle
// retire sa minuterie et son rappel, si bien que rien ne reprend jamais un cadre détruit. Le planificateur doit
// lui survivre.
class AttenteEnCours
{
public:
    AttenteEnCours(Planificateur &planificateur, Duree delai, Annulation annulation);
    AttenteEnCours(const AttenteEnCours &) = delete;
    AttenteEnCours &operator=(const AttenteEnCours &) = delete;
    ~AttenteEnCours();

    bool await_ready() const noexcept { return annulation_.estAnnulee(); }
    void await_suspend(std::coroutine_handle<> suite);
    // Lance TacheAnnulee si le jeton a été annulé avant le réveil.
    void await_resume() const;

private:
    void reprendre();
    void surAnnulation();

    Planificateur &planificateur_;
    Duree delai_;
    Annulation annulation_;
    std::coroutine_handle<> suite_;
    quint64 minuterie_ = 0;
    Annulation::IdRappel rappel_ = 0;
    bool annulee_ = false;
};

// Ce que rend `attendre` : une simple description, que `co_await` change en AttenteEnCours.
// g++ 12 recopie l'objet attendu dans le cadre ; celui-ci peut l'être, l'attente en cours non.
struct Attente
{
    Planificateur *planificateur;
    Duree delai;
    Annulation annulation;

    AttenteEnCours operator co_await() const { return AttenteEnCours(*planificateur, delai, annulation); }
};

// Minuteries sur la boucle principale : tout se déclenche sur le fil qui possède le planificateur.
// Une action peut annuler sa minuterie ou une autre, ou en programmer de nouvelles, pendant qu'elle s'exécute.
class Planificateur
{
public:
    // Jamais 0 : une minuterie a un identifiant qui ne resservira pas.
    using IdMinuterie = quint64;

    Planificateur() = default;
    Planificateur(const Planificateur &) = delete;
    Planificateur &operator=(const Planificateur &) = delete;
    virtual ~Planificateur() = default;

    // Une fois, après `delai` (un délai négatif vaut zéro : au tour suivant).
    virtual IdMinuterie apres(Duree delai, std::function<void()> action) = 0;
    // Toutes les `intervalle` ; un intervalle nul ou négatif lève std::invalid_argument.
    virtual IdMinuterie repeter(Duree intervalle, std::function<void()> action) = 0;
    // Identifiant inconnu ou minuterie déjà partie : sans effet.
    virtual void annuler(IdMinuterie id) = 0;

    // À attendre dans une coroutine ; un jeton annulé la réveille au tour suivant par TacheAnnulee.
    Attente attendre(Duree delai, Annulation annulation = {});
};

} // namespace plateforme
