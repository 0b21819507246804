/*
 * Turns a signal into an ordinary exit of the event loop. The handler only writes a byte to a
 * pipe; a notifier on the read end then calls exit from the loop. The pipe is global because a
 * handler receives no object.
 */
#include "Corvane/Socle/ArretParSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace corvane {

namespace {

// Le gestionnaire de signal ne fait qu'écrire le numéro reçu : la boucle le lit ensuite, hors du signal.
int tubeSignaux[2] = {-1, -1};

extern "C" void signalRecu(int numero)
{
    // The interrupted code may still need errno, which write can change.
    const int erreur = errno;
    const auto octet = static_cast<unsigned char>(numero);
    [[maybe_unused]] const ssize_t ecrit = ::write(tubeSignaux[1], &octet, 1);
    errno = erreur;
}

} // namespace

ArretParSignal::ArretParSignal()
{
    // Non-blocking, so a full pipe cannot stall the handler. On failure the previous signal
    // actions stay in place.
    if (::pipe2(tubeSignaux, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notificateur_ = std::make_unique<QSocketNotifier>(tubeSignaux[0], QSocketNotifier::Read);
    // SIGTERM, 15, gives exit code 143.
    QObject::connect(notificateur_.get(), &QSocketNotifier::activated, [] {
        unsigned char numero = 0;
        if (::read(tubeSignaux[0], &numero, 1) == 1)
            QCoreApplication::exit(128 + numero);
    });
    struct sigaction action
    {};
    action.sa_handler = signalRecu;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < signaux.size(); ++i)
        ::sigaction(signaux[i], &action, &anciens_[i]);
}

ArretParSignal::~ArretParSignal()
{
    if (!notificateur_)
        return;
    // Previous actions return before the pipe closes, so signalRecu no longer writes to a closed
    // descriptor.
    for (std::size_t i = 0; i < signaux.size(); ++i)
        ::sigaction(signaux[i], &anciens_[i], nullptr);
    notificateur_.reset();
    ::close(tubeSignaux[0]);
    ::close(tubeSignaux[1]);
    tubeSignaux[0] = tubeSignaux[1] = -1;
}

} // namespace corvane
