#pragma once

#include "Plateforme/Alimentation.h"
#include "Plateforme/Planificateur.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace plateforme {

// La session et l'alimentation sous Linux : le gestionnaire de sessions (« org.freedesktop.login1 », sur le bus
// du système) verrouille, met en veille, éteint, redémarre et ferme la session ; l'économiseur d'écran de la
// session (« org.freedesktop.ScreenSaver ») se lance ; les écrans s'éteignent par l'extension DPMS du serveur X.
// Aucun appel n'attend sa réponse : un refus qui arrive ensuite est journalisé et annoncé par `refusee`.
class AlimentationLinux final : public QObject, public Alimentation
{
    Q_OBJECT

public:
    static constexpr QStringView serviceLogind = u"org.freedesktop.login1";
    static constexpr QStringView cheminLogind = u"/org/freedesktop/login1";
    static constexpr QStringView interfaceLogind = u"org.freedesktop.login1.Manager";
    static constexpr QStringView serviceEconomiseur = u"org.freedesktop.ScreenSaver";
    static constexpr QStringView cheminEconomiseur = u"/org/freedesktop/ScreenSaver";
    // Le temps que la touche qui a choisi la commande soit relâchée : sinon, elle rallume aussitôt les écrans.
    static constexpr std::chrono::milliseconds delaiEcrans{500};

    // `session` : notre session (XDG_SESSION_ID) ; sans elle, le gestionnaire prend celle de l'appelant.
    // `affichage` : le serveur X des écrans, vide pour celui de DISPLAY. Le planificateur doit survivre au port.
    AlimentationLinux(QDBusConnection systeme, QDBusConnection session, std::optional<QString> idSession,
                      QByteArray affichage, Planificateur &planificateur, QObject *parent = nullptr);
    ~AlimentationLinux() override;

    [[nodiscard]] bool demander(Demande demande) override;

Q_SIGNALS:
    // Une demande partie est refusée plus tard.
    void refusee();

private:
    bool appelerLogind(const QString &methode, const QVariantList &arguments);
    bool appeler(QDBusConnection &bus, const QString &service, const QString &chemin, const QString &interface,
                 const QString &methode, const QVariantList &arguments);
    bool eteindreEcrans();

    QDBusConnection systeme_;
    QDBusConnection session_;
    QString idSession_;
    QByteArray affichage_;
    Planificateur &planificateur_;
    std::shared_ptr<char> vivant_ = std::make_shared<char>();
};

} // namespace plateforme
