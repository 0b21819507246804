/*
 * Reads and sets the volume and mute switch of the default sink, making blocking calls out of
 * PulseAudio's asynchronous client library. A public method opens a Connexion, checks pret(),
 * starts an operation, then lets terminer run the loop until the callback has filled a local
 * result. One deadline, started with the Connexion, covers connecting and all later waits, so the
 * read and the write in reglerVolume share it. Only the server address and the limit outlive a
 * call.
 */
#include "Plateforme/Linux/SortieAudioPulse.h"

#include "CorvaneCore/Fondations/Journal.h"

#include <QDeadlineTimer>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/volume.h>

#include <cmath>
#include <functional>

namespace plateforme {

namespace {

// La sortie par défaut, telle que le serveur la résout lui-même.
constexpr const char *sortieParDefaut = "@DEFAULT_SINK@";

// Ce qu'on sait de la sortie par défaut.
struct EtatSortie
{
    pa_cvolume volume{};
    bool muet = false;
};

// Une boucle et une connexion au serveur, le temps d'une commande ; tout y est attendu jusqu'à l'échéance.
class Connexion
{
public:
    // A failure at any step returns early with pret_ still false, so callers must test pret()
    // before they use contexte().
    Connexion(const QByteArray &serveur, std::chrono::milliseconds limite)
        : echeance_(limite)
        , boucle_(pa_mainloop_new())
    {
        if (!boucle_)
            return;
        contexte_ = pa_context_new(pa_mainloop_get_api(boucle_), "Pimlet");
        if (!contexte_)
            return;
        // An empty address becomes null, which leaves the choice of server to the library. With
        // the no-autospawn flag, an absent server is a failure and is not started.
        if (pa_context_connect(contexte_, serveur.isEmpty() ? nullptr : serveur.constData(), PA_CONTEXT_NOAUTOSPAWN,
                               nullptr) < 0)
            return;
        // The wait also ends when the connection fails, hence the second look at the state to tell
        // ready from lost.
        pret_ = attendre([this] {
                    const auto etat = pa_context_get_state(contexte_);
                    return etat == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(etat);
                }) &&
                pa_context_get_state(contexte_) == PA_CONTEXT_READY;
        if (!pret_)
            qCCritical(corvane::Journal::general(), "son : serveur injoignable (%s)",
                       pa_strerror(pa_context_errno(contexte_)));
    }
    ~Connexion()
    {
        // The context runs on the loop's API, so it has to go before the loop is freed.
        if (contexte_) {
            pa_context_disconnect(contexte_);
            pa_context_unref(contexte_);
        }
        if (boucle_)
            pa_mainloop_free(boucle_);
    }
    Connexion(const Connexion &) = delete;
    Connexion &operator=(const Connexion &) = delete;

    bool pret() const { return pret_; }
    pa_context *contexte() const { return contexte_; }

    // Sert la boucle jusqu'à la condition, l'échéance ou la perte du serveur.
    bool attendre(const std::function<bool()> &condition)
    {
        while (!condition()) {
            if (echeance_.hasExpired())
                return false;
            // The poll timeout is in microseconds: 1500 ms left gives 1,500,000. The floor of 1 ms
            // keeps it above zero, since a negative timeout would block without limit.
            const qint64 reste = std::max<qint64>(1, echeance_.remainingTime());
            if (pa_mainloop_prepare(boucle_, static_cast<int>(reste * 1000)) < 0 || pa_mainloop_poll(boucle_) < 0 ||
                pa_mainloop_dispatch(boucle_) < 0)
                return false;
        }
        return true;
    }

    // Attend la fin d'une opération ; faux quand elle n'a pas abouti à temps.
    bool terminer(pa_operation *operation)
    {
        if (!operation)
            return false;
        const bool finie = attendre([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        // Cancelling keeps the callback from running later, when its data pointer would lead to a
        // stack variable that is gone. A true result only means the operation is no longer
        // running; callers still check what the callback stored.
        if (!finie)
            pa_operation_cancel(operation);
        pa_operation_unref(operation);
        return finie;
    }

private:
    QDeadlineTimer echeance_;
    pa_mainloop *boucle_ = nullptr;
    pa_context *contexte_ = nullptr;
    bool pret_ = false;
};

std::optional<EtatSortie> lireSortie(Connexion &connexion)
{
    struct Lecture
    {
        std::optional<EtatSortie> etat;
    } lecture;
    auto *operation = pa_context_get_sink_info_by_name(
        connexion.contexte(), sortieParDefaut,
        [](pa_context *, const pa_sink_info *info, int fin, void *donnees) {
            auto *lu = static_cast<Lecture *>(donnees);
            // The callback comes once with the sink and fin at 0, then again with a non-zero end
            // marker and no sink, which must not touch the result.
            if (fin == 0 && info && pa_cvolume_valid(&info->volume))
                lu->etat = EtatSortie{info->volume, info->mute != 0};
        },
        &lecture);
    if (!connexion.terminer(operation))
        return std::nullopt;
    return lecture.etat;
}

} // namespace

SortieAudioPulse::SortieAudioPulse(QByteArray serveur, std::chrono::milliseconds limite)
    : serveur_(std::move(serveur))
    , limite_(limite)
{}

std::optional<float> SortieAudioPulse::volume()
{
    Connexion connexion(serveur_, limite_);
    const auto etat = connexion.pret() ? lireSortie(connexion) : std::nullopt;
    if (!etat)
        return std::nullopt;
    // The loudest channel stands for the whole sink: channels at 65536 and 32768 read as 1.0.
    return static_cast<float>(pa_cvolume_max(&etat->volume)) / static_cast<float>(PA_VOLUME_NORM);
}

bool SortieAudioPulse::reglerVolume(float niveau)
{
    // NaN, infinities and negative levels are refused here, before the conversion to an unsigned
    // integer.
    if (!std::isfinite(niveau) || niveau < 0.0f)
        return false;
    Connexion connexion(serveur_, limite_);
    if (!connexion.pret())
        return false;
    auto etat = lireSortie(connexion);
    if (!etat)
        return false;
    // Le canal le plus fort prend le niveau, les autres gardent leur rapport à lui : l'équilibre reste.
    const auto cible = static_cast<pa_volume_t>(std::lround(static_cast<double>(niveau) * PA_VOLUME_NORM));
    // For a level of 0.5 the target is 32768, so channels at 65536 and 32768 become 32768 and
    // 16384.
    pa_cvolume_scale(&etat->volume, std::min<pa_volume_t>(cible, PA_VOLUME_MAX));
    struct Reglage
    {
        pa_cvolume volume;
        // Stays at -1 until the server answers, so an operation that ends without an answer also
        // counts as a failure.
        int reussi = -1;
    } reglage{etat->volume};
    auto *operation = pa_context_set_sink_volume_by_name(
        connexion.contexte(), sortieParDefaut, &reglage.volume,
        [](pa_context *, int succes, void *donnees) { static_cast<Reglage *>(donnees)->reussi = succes; }, &reglage);
    return connexion.terminer(operation) && reglage.reussi == 1;
}

std::optional<bool> SortieAudioPulse::muet()
{
    Connexion connexion(serveur_, limite_);
    const auto etat = connexion.pret() ? lireSortie(connexion) : std::nullopt;
    if (!etat)
        return std::nullopt;
    return etat->muet;
}

bool SortieAudioPulse::reglerMuet(bool coupe)
{
    Connexion connexion(serveur_, limite_);
    if (!connexion.pret())
        return false;
    int reussi = -1;
    auto *operation = pa_context_set_sink_mute_by_name(
        connexion.contexte(), sortieParDefaut, coupe ? 1 : 0,
        [](pa_context *, int succes, void *donnees) { *static_cast<int *>(donnees) = succes; }, &reussi);
    return connexion.terminer(operation) && reussi == 1;
}

} // namespace plateforme
