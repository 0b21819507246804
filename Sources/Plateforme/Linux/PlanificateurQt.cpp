#include "Plateforme/Linux/PlanificateurQt.h"

#include <QTimer>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace plateforme {

namespace {

// Un QTimer tient son délai en millisecondes sur un int : un délai plus long se fait en plusieurs pas.
constexpr std::chrono::milliseconds pasMaximal{std::numeric_limits<int>::max()};

} // namespace

Planificateur::IdMinuterie PlanificateurQt::apres(Duree delai, std::function<void()> action)
{
    return programmer(std::max(delai, Duree::zero()), Duree::zero(), false, std::move(action));
}

Planificateur::IdMinuterie PlanificateurQt::repeter(Duree intervalle, std::function<void()> action)
{
    if (intervalle <= Duree::zero())
        throw std::invalid_argument("intervalle de répétition nul ou négatif");
    return programmer(intervalle, intervalle, true, std::move(action));
}

void PlanificateurQt::annuler(IdMinuterie id)
{
    const auto it = minuteries_.find(id);
    if (it != minuteries_.end())
        retirer(it);
}

Planificateur::IdMinuterie PlanificateurQt::programmer(Duree delai, Duree intervalle, bool repetee,
                                                       std::function<void()> action)
{
    const IdMinuterie id = prochainId_++;
    auto *qtimer = new QTimer(&racine_);
    qtimer->setSingleShot(true);
    // Une minuterie grossière peut partir jusqu'à 5 % trop tôt ; une attente ne doit jamais finir avant son délai.
    qtimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(qtimer, &QTimer::timeout, qtimer, [this, id] { declencher(id); });
    auto &minuterie = minuteries_[id];
    minuterie = Minuterie{qtimer, std::make_shared<std::function<void()>>(std::move(action)), intervalle, repetee, {}};
    armer(minuterie, delai);
    return id;
}

void PlanificateurQt::armer(Minuterie &minuterie, Duree delai)
{
    const auto millisecondes = std::chrono::ceil<std::chrono::milliseconds>(delai);
    const auto pas = std::min(millisecondes, pasMaximal);
    minuterie.reste = millisecondes - pas;
    minuterie.qtimer->start(pas);
}

void PlanificateurQt::declencher(IdMinuterie id)
{
    const auto it = minuteries_.find(id);
    if (it == minuteries_.end())
        return;
    Minuterie &minuterie = it->second;
    if (minuterie.reste > Duree::zero()) {
        armer(minuterie, minuterie.reste);
        return;
    }
    // L'action peut annuler sa propre minuterie : on la garde en vie le temps de l'appel.
    const auto action = minuterie.action;
    if (minuterie.repetee)
        armer(minuterie, minuterie.intervalle);
    else
        retirer(it);
    (*action)();
}

void PlanificateurQt::retirer(std::unordered_map<IdMinuterie, Minuterie>::iterator it)
{
    QTimer *qtimer = it->second.qtimer;
    minuteries_.erase(it);
    qtimer->stop();
    // Il est peut-être en train d'émettre : détruit au retour dans la boucle, ou avec le planificateur.
    qtimer->deleteLater();
}

} // namespace plateforme
