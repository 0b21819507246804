#pragma once

#include "commun/Patience.h"
#include <QFile>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace essais {

// Un tube nommé là où un lecteur attend un fichier ; faux quand il n'a pas pu être créé.
inline bool creerTube(const QString &chemin)
{
    return ::mkfifo(QFile::encodeName(chemin).constData(), 0600) == 0;
}

// Lance `action` et rend vrai quand elle a fini sans qu'aucun des `tubes` ait dû être débloqué. Un
// lecteur qui en ouvre un en bloquant attendrait un écrivain pour toujours : passé un délai, une
// garde joue cet écrivain (le lecteur lit alors un fichier vide), si bien que l'essai échoue au lieu
// de pendre. Quand tout va bien, rien n'attend.
inline bool finitSansBloquer(const QStringList &tubes, const std::function<void()> &action)
{
    std::mutex verrou;
    std::condition_variable fin;
    bool finie = false;
    bool debloque = false;
    std::thread garde([&] {
        std::unique_lock attente(verrou);
        if (fin.wait_for(attente, borne::patience, [&] { return finie; }))
            return;
        while (!finie) {
            for (const QString &tube : tubes) {
                const int fd = ::open(QFile::encodeName(tube).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    debloque = true;
                    ::close(fd);
                }
            }
            fin.wait_for(attente, std::chrono::milliseconds(50));
        }
    });
    action();
    {
        const std::lock_guard verrouille(verrou);
        finie = true;
    }
    fin.notify_all();
    garde.join();
    return !debloque;
}

} // namespace essais
