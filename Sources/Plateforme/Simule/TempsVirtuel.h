#pragma once

#include "Plateforme/Horloge.h"
#include "Plateforme/Planificateur.h"

#include <map>
#include <memory>

namespace plateforme {

// Horloge et minuteries qui n'avancent que quand on le leur dit.
// Les échéances se comptent sur le temps depuis le démarrage, comme celles de QTimer.
class TempsVirtuel final : public Horloge, public Planificateur
{
public:
    // Par défaut : le 1er mai 2024 à 8 h 30 UTC, fuseau UTC. Une date invalide lève std::invalid_argument.
    explicit TempsVirtuel(QDateTime depart = QDateTime(QDate(2024, 5, 1), QTime(8, 30), QTimeZone::utc()),
                          QTimeZone fuseau = QTimeZone::utc());

    QDateTime maintenant() const override;
    Duree depuisDemarrage() const override;
    Duree depuisDemarrageAvecVeille() const override;
    QTimeZone fuseau() const override;

    IdMinuterie apres(Duree delai, std::function<void()> action) override;
    IdMinuterie repeter(Duree intervalle, std::function<void()> action) override;
    void annuler(IdMinuterie id) override;

    // Fait passer `duree` (≥ 0) et déclenche, dans l'ordre de leurs échéances (à égalité, dans l'ordre où elles ont
    // été programmées), toutes les minuteries échues, l'horloge réglée sur l'échéance de chacune ; y compris celles
    // qu'une action programme dans la fenêtre. avancer(0) déclenche ce qui est échu maintenant.
    void avancer(Duree duree);
    // Veille de `duree` (≥ 0) : la date et le temps avec veille avancent, pas le temps depuis le démarrage.
    // Aucune minuterie ne part donc : comme avec QTimer, la veille les retarde d'autant.
    void mettreEnVeille(Duree duree);
    void fixerFuseau(QTimeZone fuseau);
    std::size_t minuteriesEnAttente() const;

private:
    struct Minuterie
    {
        Duree echeance{};
        // Ordre de programmation, pour départager deux échéances égales.
        quint64 rang = 0;
        Duree intervalle{};
        bool repetee = false;
        std::shared_ptr<std::function<void()>> action;
    };

    IdMinuterie programmer(Duree delai, Duree intervalle, bool repetee, std::function<void()> action);
    void allerA(Duree instant);

    QDateTime depart_;
    QTimeZone fuseau_;
    Duree depuisDemarrage_{};
    Duree veille_{};
    std::map<IdMinuterie, Minuterie> minuteries_;
    IdMinuterie prochainId_ = 1;
    quint64 prochainRang_ = 0;
};

} // namespace plateforme
