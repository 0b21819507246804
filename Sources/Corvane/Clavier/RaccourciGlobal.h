#pragma once

#include "CorvaneCore/Clavier/IssueRaccourci.h"
#include "CorvaneCore/Clavier/Raccourci.h"
#include "Plateforme/TouchesGlobales.h"

#include <functional>
#include <optional>

namespace corvane {

// La touche d'ouverture de la barre, enregistrée pour tout le système, et ses pressions. Une seule
// combinaison à la fois : chaque enregistrement retire d'abord la précédente. Fil principal.
class RaccourciGlobal
{
public:
    enum class Mode
    {
        // Exclusif, puis partagé quand la touche est prise : celui du programme.
        exclusifOuPartage,
        // Une touche prise reste prise.
        exclusifSeul,
        // Un seul essai, partagé, compté comme enregistré quand il réussit.
        partageSeul,
    };

    // Le numéro des enregistrements de la touche d'ouverture ; les sondes prennent `numeroSonde`, dont
    // les pressions ne sont jamais traitées.
    static constexpr quint32 numero = 1;
    static constexpr quint32 numeroSonde = 2;

    // Aucune touche n'est enregistrée avant `enregistrer`. `touches` doit survivre à l'objet.
    RaccourciGlobal(plateforme::TouchesGlobales &touches, std::function<void()> action);
    ~RaccourciGlobal();
    RaccourciGlobal(const RaccourciGlobal &) = delete;
    RaccourciGlobal &operator=(const RaccourciGlobal &) = delete;

    // Remplace l'enregistrement : un échec ne laisse donc aucune touche.
    IssueRaccourci enregistrer(const Raccourci &raccourci, Mode mode = Mode::exclusifOuPartage);
    void retirer();
    const std::optional<Raccourci> &actuel() const { return actuel_; }

    // Le masque de modificateurs du registre ; les bits inconnus tombent.
    static quint32 modificateursSysteme(Raccourci::Modificateurs modificateurs);
    // La combinaison pourrait-elle être enregistrée seule, maintenant ? Un essai sous `numeroSonde`,
    // retiré aussitôt.
    static bool estLibre(plateforme::TouchesGlobales &touches, const Raccourci &raccourci);

private:
    void recevoir(quint32 numeroRecu);

    plateforme::TouchesGlobales &touches_;
    std::function<void()> action_;
    plateforme::TouchesGlobales::Jeton gestionnaire_ = 0;
    std::optional<plateforme::TouchesGlobales::Reference> reference_;
    std::optional<Raccourci> actuel_;
};

} // namespace corvane
