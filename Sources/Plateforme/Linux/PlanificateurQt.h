#pragma once

#include "Plateforme/Planificateur.h"

#include <QObject>

#include <memory>
#include <unordered_map>

class QTimer;

namespace plateforme {

// Minuteries QTimer sur la boucle du fil qui crée le planificateur. Délais arrondis à la milliseconde supérieure.
class PlanificateurQt final : public Planificateur
{
public:
    PlanificateurQt() = default;

    IdMinuterie apres(Duree delai, std::function<void()> action) override;
    IdMinuterie repeter(Duree intervalle, std::function<void()> action) override;
    void annuler(IdMinuterie id) override;

private:
    struct Minuterie
    {
        QTimer *qtimer = nullptr;
        std::shared_ptr<std::function<void()>> action;
        Duree intervalle{};
        bool repetee = false;
        // Ce qui reste du délai au-delà de ce qu'un QTimer peut tenir en une fois.
        Duree reste{};
    };

    IdMinuterie programmer(Duree delai, Duree intervalle, bool repetee, std::function<void()> action);
    void armer(Minuterie &minuterie, Duree delai);
    void declencher(IdMinuterie id);
    void retirer(std::unordered_map<IdMinuterie, Minuterie>::iterator it);

    // Parent des QTimer : ils partent avec le planificateur.
    QObject racine_;
    std::unordered_map<IdMinuterie, Minuterie> minuteries_;
    IdMinuterie prochainId_ = 1;
};

} // namespace plateforme
