#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <chrono>
#include <functional>

// Ce qu'un essai attend d'un vrai serveur X, d'un bus, d'une prise ou d'un autre processus finit par arriver,
// tard sur une machine chargée : on l'attend jusqu'à une minute, et cette borne ne sert qu'à ne pas rester
// pendu quand l'essai échoue.
namespace borne {
inline constexpr std::chrono::milliseconds patience = std::chrono::minutes(1);
inline constexpr int patienceMs = int(patience.count());

// La plus longue absence permise à la boucle d'un programme pendant qu'un pair lent ou figé le met à l'épreuve :
// 100 ms ; sous AddressSanitizer, qui ralentit chaque instruction du programme essayé comme de l'essai, le double.
// Sans la garde, l'absence se compte en secondes.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::chrono::milliseconds absenceBoucle{200};
#else
inline constexpr std::chrono::milliseconds absenceBoucle{100};
#endif

// Attend la fin d'un processus lancé. Une boucle d'événements qui a tourné entre-temps a pu la voir déjà :
// waitForFinished répondrait alors faux, le processus n'étant plus là.
inline bool attendreFin(QProcess &processus)
{
    return processus.state() == QProcess::NotRunning || processus.waitForFinished(patienceMs);
}

// Sert le fil (ses événements, ou ce que `servir` fait) jusqu'à la condition, sans tourner à vide ; faux au
// bout de `limite`.
inline bool attendreQue(
    const std::function<bool()> &condition, std::chrono::milliseconds limite = patience,
    const std::function<void()> &servir = [] { QCoreApplication::processEvents(); })
{
    const QDeadlineTimer echeance(limite);
    while (!condition()) {
        if (echeance.hasExpired())
            return false;
        servir();
        QThread::msleep(10);
    }
    return true;
}
} // namespace borne
