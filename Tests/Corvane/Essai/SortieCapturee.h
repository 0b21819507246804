#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>

#include <unistd.h>

namespace corvane::essais {

// Ce qu'une fonction écrit sur le descripteur 1, le temps de l'appel : les lignes du compte rendu. La sortie
// d'origine revient même quand la fonction lève.
inline QStringList sortieDe(const std::function<void()> &fonction)
{
    struct Detour
    {
        std::FILE *fichier = std::tmpfile();
        int sauvegarde = -1;

        Detour()
        {
            std::fflush(stdout);
            sauvegarde = ::dup(STDOUT_FILENO);
            ::dup2(::fileno(fichier), STDOUT_FILENO);
        }
        ~Detour()
        {
            ::dup2(sauvegarde, STDOUT_FILENO);
            ::close(sauvegarde);
            std::fclose(fichier);
        }
        Detour(const Detour &) = delete;
        Detour &operator=(const Detour &) = delete;
    } detour;
    fonction();
    std::rewind(detour.fichier);
    QByteArray octets;
    char tampon[4096];
    for (std::size_t lus; (lus = std::fread(tampon, 1, sizeof tampon, detour.fichier)) > 0;)
        octets.append(tampon, qsizetype(lus));
    QStringList lignes = QString::fromUtf8(octets).split(u'\n');
    // La dernière ligne finit par un saut de ligne : rien après lui.
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    return lignes;
}

} // namespace corvane::essais
