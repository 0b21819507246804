#pragma once

#include "commun/IssueTache.h"
#include "commun/Patience.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <optional>

// Fait tourner la boucle d'événements jusqu'à la fin d'une tâche qui parle à un vrai serveur ; au-delà de la
// garde, l'essai échoue au lieu de rester pendu.
template <typename T>
IssueTache<T> terminer(QCoro::Task<T> tache, std::chrono::milliseconds garde = borne::patience)
{
    IssueTache<T> issue;
    QEventLoop boucle;
    const auto fin = [&]() -> QCoro::Task<> {
        co_await attraper(std::move(tache), issue);
        boucle.quit();
    };
    const QCoro::Task<> suivi = fin();
    if (!issue.finie) {
        QTimer::singleShot(garde, &boucle, &QEventLoop::quit);
        boucle.exec();
    }
    return issue;
}
