#pragma once

#include "CorvaneCore/Fondations/Branchement.h"
#include "Plateforme/ApparenceBureau.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>

class QDBusPendingCallWatcher;
class QDBusMessage;

namespace plateforme {

// La préférence du bureau telle que le portail des réglages la donne (org.freedesktop.appearance,
// color-scheme), lue au départ et à chaque arrivée du portail, puis suivie. Sans réponse du portail, ou quand il
// n'a pas de préférence, celle que donne `repli` (les réglages de GTK, sous un simple gestionnaire de fenêtres),
// lue au départ et chaque fois que le portail n'en a pas ; sans repli (dit absent : std::nullopt), aucune.
// Fil principal.
class ApparencePortail final : public ApparenceBureau
{
    Q_OBJECT

public:
    ApparencePortail(QDBusConnection bus, corvane::BranchementFacultatif<Preference()> repli,
                     QObject *parent = nullptr);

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
    // Ce que dit le portail, ou aucune sans réponse.
    void retenir(Preference portail);

    QDBusConnection bus_;
    corvane::BranchementFacultatif<Preference()> repli_;
    Preference preference_ = Preference::aucune;
};

} // namespace plateforme
