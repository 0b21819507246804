#pragma once

#include "commun/Patience.h"

#include <QByteArray>
#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Un flot de connexions muettes vers une prise locale, tenues par un processus à lui jusqu'à ce qu'on les lâche.
// Ses tubes s'ouvrent à la construction et le processus à `lancer` : un essai qui compte ses descripteurs entre
// les deux y trouve déjà les tubes. L'enfant ne fait que des appels système : sans danger après fork dans un
// processus à plusieurs fils.
class FlotDeConnexions
{
public:
    FlotDeConnexions()
        : tubes_(::pipe2(pret_, O_CLOEXEC) == 0 && ::pipe2(fin_, O_CLOEXEC) == 0)
    {}
    ~FlotDeConnexions() { lacher(); }
    FlotDeConnexions(const FlotDeConnexions &) = delete;
    FlotDeConnexions &operator=(const FlotDeConnexions &) = delete;

    bool tubes() const { return tubes_; }

    // L'enfant prend cette limite de descripteurs, ouvre `nombre` connexions à la prise `chemin` et les tient ;
    // faux sans tubes, avec un chemin trop long ou si le fork échoue.
    bool lancer(const QByteArray &chemin, int nombre, const rlimit &limite)
    {
        return fourcher(chemin, [&](const sockaddr_un &adresse) {
            if (::setrlimit(RLIMIT_NOFILE, &limite) != 0)
                ::_exit(2);
            for (int i = 0; i < nombre; ++i) {
                const int prise = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (prise < 0 || ::connect(prise, reinterpret_cast<const sockaddr *>(&adresse), sizeof adresse) != 0)
                    ::_exit(3);
            }
            char octet = 1;
            if (::write(pret_[1], &octet, 1) != 1)
                ::_exit(4);
            // Jusqu'à ce que l'essai ferme son bout.
            while (::read(fin_[0], &octet, 1) > 0) {
            }
            ::_exit(0);
        });
    }

    // L'enfant ouvre des connexions aussi vite qu'il le peut jusqu'à ce qu'on le lâche, sans rien y dire ; il en
    // tient au plus `tenues` (au plus 1 024), les plus anciennes refermées. Il est prêt quand il en a ouvert autant.
    bool inonder(const QByteArray &chemin, int tenues)
    {
        constexpr int tenuesMax = 1024;
        if (tenues < 1 || tenues > tenuesMax)
            return false;
        return fourcher(chemin, [&](const sockaddr_un &adresse) {
            int anneau[tenuesMax];
            std::fill(anneau, anneau + tenues, -1);
            // Une connexion qui attend sa place ne retient pas la fin plus de 100 ms.
            const timeval attente{0, 100'000};
            for (long ouvertes = 0;; ++ouvertes) {
                if (ouvertes == tenues) {
                    char octet = 1;
                    if (::write(pret_[1], &octet, 1) != 1)
                        ::_exit(4);
                }
                pollfd guet{fin_[0], POLLIN, 0};
                if (::poll(&guet, 1, 0) != 0)
                    ::_exit(0);
                int &place = anneau[ouvertes % tenues];
                if (place >= 0)
                    ::close(place);
                place = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (place < 0 || ::setsockopt(place, SOL_SOCKET, SO_SNDTIMEO, &attente, sizeof attente) != 0)
                    ::_exit(3);
                // Refusée ou en attente trop longue : la suivante.
                ::connect(place, reinterpret_cast<const sockaddr *>(&adresse), sizeof adresse);
            }
        });
    }

    // Toutes les connexions sont ouvertes, au bout de `attenteMs` au plus.
    bool pret(int attenteMs = 0) const
    {
        pollfd guet{pret_[0], POLLIN, 0};
        return pret_[0] >= 0 && ::poll(&guet, 1, attenteMs) == 1;
    }

    // Lâche le flot : l'enfant ferme ses connexions et finit. Sa fin est attendue en servant `servir` (une prise
    // de ce processus-ci peut avoir encore à l'accueillir), puis, passé la patience, il est tué. Rend son statut
    // de fin (code 2 : limite, 3 : connexion, ou prise pour l'inondation, 4 : écriture), rien s'il a été tué ou
    // jamais lancé.
    std::optional<int> lacher(const std::function<void()> &servir = [] { QCoreApplication::processEvents(); })
    {
        for (int *bout : {&fin_[1], &pret_[0], &fin_[0], &pret_[1]})
            fermer(*bout);
        if (enfant_ <= 0)
            return std::nullopt;
        const pid_t enfant = std::exchange(enfant_, -1);
        int statut = -1;
        if (borne::attendreQue([&] { return ::waitpid(enfant, &statut, WNOHANG) == enfant; }, borne::patience, servir))
            return statut;
        ::kill(enfant, SIGKILL);
        ::waitpid(enfant, nullptr, 0);
        return std::nullopt;
    }

private:
    // Lance l'enfant, qui joue `enfant` sur l'adresse de la prise `chemin` et n'en revient pas ; faux sans tubes,
    // avec un chemin trop long, un enfant déjà lancé ou si le fork échoue.
    template <typename Enfant>
    bool fourcher(const QByteArray &chemin, Enfant &&enfant)
    {
        sockaddr_un adresse{};
        adresse.sun_family = AF_UNIX;
        if (!tubes_ || enfant_ >= 0 || static_cast<std::size_t>(chemin.size()) >= sizeof adresse.sun_path)
            return false;
        std::memcpy(adresse.sun_path, chemin.constData(), chemin.size());
        enfant_ = ::fork();
        if (enfant_ < 0)
            return false;
        if (enfant_ == 0) {
            ::close(pret_[0]);
            ::close(fin_[1]);
            enfant(adresse);
            ::_exit(0);
        }
        fermer(pret_[1]);
        fermer(fin_[0]);
        return true;
    }

    static void fermer(int &bout)
    {
        if (bout >= 0)
            ::close(bout);
        bout = -1;
    }

    int pret_[2] = {-1, -1};
    int fin_[2] = {-1, -1};
    bool tubes_;
    pid_t enfant_ = -1;
};
