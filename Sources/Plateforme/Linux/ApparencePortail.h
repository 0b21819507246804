#pragma once

#include "Plateforme/ApparenceBureau.h"

#include <QDBusConnection>
#include <QObject>

class QDBusPendingCallWatcher;
class QDBusMessage;

namespace plateforme {

// La préférence du bureau telle que le portail des réglages la donne (org.freedesktop.appearance,
// color-scheme), lue au départ et à chaque arrivée du portail, puis suivie. Sans portail, aucune. Fil principal.
class ApparencePortail final : public QObject, public ApparenceBureau
{
    Q_OBJECT

public:
    explicit ApparencePortail(QDBusConnection bus, QObject *parent = nullptr);

    Preference preference() const override { return preference_; }

    // La valeur de color-scheme : 1 sombre, 2 claire, toute autre (ou pas un nombre) aucune.
    static Preference depuisValeur(const QVariant &valeur);

Q_SIGNALS:
    // Une lecture s'est achevée, réussie ou non.
    void lectureFinie();

private Q_SLOTS:
    void surReglageChange(const QDBusMessage &message);

private:
    void lire();
    void lireAncienne();
    void surReponse(QDBusPendingCallWatcher *appel, bool ancienne);
    void retenir(Preference preference);

    QDBusConnection bus_;
    Preference preference_ = Preference::aucune;
};

} // namespace plateforme
