#pragma once

#include <QtGlobal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

// Le temps qu'un fil a passé prêt à tourner sans processeur pour lui (la file de l'ordonnanceur : deuxième champ de
// /proc/…/schedstat, en nanosecondes). Sur une machine chargée, l'absence d'une boucle d'événements qui n'est faite
// que de ce temps ne dit rien du programme : une attente bloquée ou un calcul du fil, eux, n'y entrent pas. Zéro
// quand le noyau ne le compte pas.
namespace attenteProcesseur {

inline std::chrono::nanoseconds lue(const char *chemin)
{
    const int descripteur = ::open(chemin, O_RDONLY | O_CLOEXEC);
    if (descripteur < 0)
        return {};
    char texte[128] = {};
    const ssize_t lus = ::read(descripteur, texte, sizeof texte - 1);
    ::close(descripteur);
    if (lus <= 0)
        return {};
    char *suite = nullptr;
    std::strtoull(texte, &suite, 10);
    return std::chrono::nanoseconds(std::strtoll(suite, nullptr, 10));
}

// Ce fil-ci.
inline std::chrono::nanoseconds deCeFil()
{
    return lue("/proc/thread-self/schedstat");
}

// Le fil principal d'un autre processus, celui de sa boucle d'événements : son numéro est celui du processus.
inline std::chrono::nanoseconds duFilPrincipal(qint64 processus)
{
    const std::string chemin =
        "/proc/" + std::to_string(processus) + "/task/" + std::to_string(processus) + "/schedstat";
    return lue(chemin.c_str());
}

} // namespace attenteProcesseur
