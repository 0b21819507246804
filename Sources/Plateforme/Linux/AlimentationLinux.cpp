/*
 * Turns each session or power request into either an asynchronous D-Bus call or a DPMS request to
 * the X server. Requests for D-Bus all go through one sending method, which reports an unreachable
 * bus at once and a refusal later, by signal. Screens take another path: support is checked
 * immediately, then the scheduler runs the switch-off after a delay, on a fresh connection. A true
 * result therefore means that the request has started, not that it has succeeded.
 */
#include "Plateforme/Linux/AlimentationLinux.h"

#include "CorvaneCore/Fondations/Journal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include <xcb/dpms.h>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

// Une connexion au serveur X le temps d'une demande.
struct ConnexionX
{
    explicit ConnexionX(const QByteArray &affichage)
        : connexion(xcb_connect(affichage.isEmpty() ? nullptr : affichage.constData(), nullptr))
    {}
    // xcb_connect returns a connection object even when it fails, so disconnecting without a test
    // is correct and frees it in both cases.
    ~ConnexionX() { xcb_disconnect(connexion); }
    ConnexionX(const ConnexionX &) = delete;
    ConnexionX &operator=(const ConnexionX &) = delete;

    bool valide() const { return xcb_connection_has_error(connexion) == 0; }

    xcb_connection_t *connexion;
};

// Le serveur sait éteindre ses écrans : l'extension est là et l'affichage s'y prête.
bool dpmsDisponible(xcb_connection_t *connexion)
{
    // This data belongs to the connection's cache and must not be freed, unlike the reply below,
    // which the caller owns.
    const auto *extension = xcb_get_extension_data(connexion, &xcb_dpms_id);
    if (!extension || !extension->present)
        return false;
    auto *capable = xcb_dpms_capable_reply(connexion, xcb_dpms_capable(connexion), nullptr);
    // The answer is copied out before the reply is freed; a missing reply counts as "no".
    const bool oui = capable && capable->capable;
    free(capable);
    return oui;
}

} // namespace

AlimentationLinux::AlimentationLinux(QDBusConnection systeme, QDBusConnection session, std::optional<QString> idSession,
                                     QByteArray affichage, Planificateur &planificateur, QObject *parent)
    : QObject(parent)
    , systeme_(std::move(systeme))
    , session_(std::move(session))
    , idSession_(idSession.value_or(QString()))
    , affichage_(std::move(affichage))
    , planificateur_(planificateur)
{}

AlimentationLinux::~AlimentationLinux() = default;

bool AlimentationLinux::demander(Demande demande)
{
    switch (demande) {
    case Demande::verrouiller:
        return appelerLogind(u"LockSession"_s, {idSession_});
    case Demande::veille:
        // Interactif : l'agent d'autorisation du bureau peut demander le mot de passe quand il le faut.
        return appelerLogind(u"Suspend"_s, {true});
    case Demande::eteindre:
        return appelerLogind(u"PowerOff"_s, {true});
    case Demande::redemarrer:
        return appelerLogind(u"Reboot"_s, {true});
    case Demande::fermerSession:
        return appelerLogind(u"TerminateSession"_s, {idSession_});
    case Demande::economiseur:
        return appeler(session_, serviceEconomiseur.toString(), cheminEconomiseur.toString(),
                       serviceEconomiseur.toString(), u"SetActive"_s, {true});
    case Demande::ecranEnVeille:
        return eteindreEcrans();
    }
    // Reached only by a value outside the cases above; the switch has no default.
    return false;
}

bool AlimentationLinux::appelerLogind(const QString &methode, const QVariantList &arguments)
{
    return appeler(systeme_, serviceLogind.toString(), cheminLogind.toString(), interfaceLogind.toString(), methode,
                   arguments);
}

bool AlimentationLinux::appeler(QDBusConnection &bus, const QString &service, const QString &chemin,
                                const QString &interface, const QString &methode, const QVariantList &arguments)
{
    if (!bus.isConnected()) {
        qCCritical(corvane::Journal::general(), "%s : bus injoignable", qUtf8Printable(methode));
        return false;
    }
    QDBusMessage appel = QDBusMessage::createMethodCall(service, chemin, interface, methode);
    appel.setArguments(arguments);
    // The watcher is a child of this object, so destroying the object drops the pending reply
    // instead of calling back into it.
    auto *attente = new QDBusPendingCallWatcher(bus.asyncCall(appel), this);
    connect(attente, &QDBusPendingCallWatcher::finished, this, [this, methode](QDBusPendingCallWatcher *fini) {
        fini->deleteLater();
        if (!fini->isError())
            return;
        qCCritical(corvane::Journal::general(), "%s refusé : %s", qUtf8Printable(methode),
                   qUtf8Printable(fini->error().name()));
        Q_EMIT refusee();
    });
    return true;
}

bool AlimentationLinux::eteindreEcrans()
{
    {
        // This first connection serves only to give the caller an immediate refusal. The block
        // closes it before the delay starts, so none stays open while waiting.
        const ConnexionX x(affichage_);
        if (!x.valide() || !dpmsDisponible(x.connexion)) {
            qCCritical(corvane::Journal::general(), "écrans : le serveur X ne sait pas les éteindre (DPMS)");
            return false;
        }
    }
    // The scheduler outlives this object, so the delayed task may run after destruction. The weak
    // pointer expires with the object, and it must be tested before any member is touched.
    std::weak_ptr<char> vivant = vivant_;
    planificateur_.apres(delaiEcrans, [this, vivant] {
        if (vivant.expired())
            return;
        const ConnexionX x(affichage_);
        bool eteints = false;
        if (x.valide() && dpmsDisponible(x.connexion)) {
            // Comme « xset dpms force off » : DPMS doit être actif pour que le niveau forcé tienne.
            xcb_dpms_enable(x.connexion);
            // The checked request waits for the server's verdict: a null error means accepted.
            // That is why success is read here and not assumed after sending.
            auto *erreur =
                xcb_request_check(x.connexion, xcb_dpms_force_level_checked(x.connexion, XCB_DPMS_DPMS_MODE_OFF));
            eteints = erreur == nullptr;
            free(erreur);
        }
        if (!eteints) {
            qCCritical(corvane::Journal::general(), "écrans : extinction refusée par le serveur X");
            Q_EMIT refusee();
        }
    });
    return true;
}

} // namespace plateforme
