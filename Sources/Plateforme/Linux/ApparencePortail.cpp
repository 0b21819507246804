#include "Plateforme/Linux/ApparencePortail.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

const QString service = u"org.freedesktop.portal.Desktop"_s;
const QString chemin = u"/org/freedesktop/portal/desktop"_s;
const QString interfaceReglages = u"org.freedesktop.portal.Settings"_s;
const QString espaceApparence = u"org.freedesktop.appearance"_s;
const QString cleSchema = u"color-scheme"_s;

// Les anciens portails enveloppent la valeur deux fois ; on retire chaque enveloppe.
QVariant deballer(QVariant valeur)
{
    for (int i = 0; i < 3 && valeur.metaType() == QMetaType::fromType<QDBusVariant>(); ++i)
        valeur = qvariant_cast<QDBusVariant>(valeur).variant();
    return valeur;
}

} // namespace

ApparencePortail::ApparencePortail(QDBusConnection bus, corvane::BranchementFacultatif<Preference()> repli,
                                   QObject *parent)
    : ApparenceBureau(parent)
    , bus_(std::move(bus))
    , repli_(std::move(repli))
{
    // Avant toute réponse, le repli : sans portail, les fenêtres se montrent d'emblée dans l'apparence choisie.
    if (repli_)
        preference_ = (*repli_)();
    // Le message entier plutôt que ses arguments : le slot ne dépend pas des types que QtDBus connaît déjà.
    bus_.connect(service, chemin, interfaceReglages, u"SettingChanged"_s, this, SLOT(surReglageChange(QDBusMessage)));
    // Un portail lancé après nous : sa réponse remplace l'absence.
    auto *veille = new QDBusServiceWatcher(service, bus_, QDBusServiceWatcher::WatchForRegistration, this);
    connect(veille, &QDBusServiceWatcher::serviceRegistered, this, [this] { lire(); });
    lire();
}

ApparencePortail::Preference ApparencePortail::depuisValeur(const QVariant &valeur)
{
    const QVariant nue = deballer(valeur);
    bool nombre = false;
    const uint code = nue.toUInt(&nombre);
    if (!nombre || nue.metaType() == QMetaType::fromType<QString>())
        return Preference::aucune;
    switch (code) {
    case 1:
        return Preference::sombre;
    case 2:
        return Preference::claire;
    default:
        return Preference::aucune;
    }
}

void ApparencePortail::lire()
{
    QDBusMessage appel = QDBusMessage::createMethodCall(service, chemin, interfaceReglages, u"ReadOne"_s);
    appel << espaceApparence << cleSchema;
    auto *attente = new QDBusPendingCallWatcher(bus_.asyncCall(appel), this);
    connect(attente, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *fini) { surReponse(fini, false); });
}

void ApparencePortail::lireAncienne()
{
    QDBusMessage appel = QDBusMessage::createMethodCall(service, chemin, interfaceReglages, u"Read"_s);
    appel << espaceApparence << cleSchema;
    auto *attente = new QDBusPendingCallWatcher(bus_.asyncCall(appel), this);
    connect(attente, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *fini) { surReponse(fini, true); });
}

void ApparencePortail::surReponse(QDBusPendingCallWatcher *appel, bool ancienne)
{
    appel->deleteLater();
    const QDBusPendingReply<QDBusVariant> reponse = *appel;
    if (reponse.isError()) {
        // Un portail d'avant ReadOne ne connaît que Read.
        if (!ancienne && reponse.error().type() == QDBusError::UnknownMethod) {
            lireAncienne();
            return;
        }
        // Pas de portail, ou pas de préférence : la palette décidera.
        retenir(Preference::aucune);
    } else {
        retenir(depuisValeur(reponse.argumentAt(0)));
    }
    Q_EMIT lectureFinie();
}

void ApparencePortail::surReglageChange(const QDBusMessage &message)
{
    // Le message entier : sa valeur enveloppée se lit sans que le type en soit connu d'avance.
    const QVariantList arguments = message.arguments();
    if (arguments.size() == 3 && arguments.at(0).toString() == espaceApparence &&
        arguments.at(1).toString() == cleSchema)
        retenir(depuisValeur(arguments.at(2)));
}

void ApparencePortail::retenir(Preference portail)
{
    // Une préférence du portail l'emporte ; sans elle, le repli est relu.
    const Preference preference = portail == Preference::aucune && repli_ ? (*repli_)() : portail;
    if (preference == preference_)
        return;
    preference_ = preference;
    Q_EMIT changee();
}

} // namespace plateforme
