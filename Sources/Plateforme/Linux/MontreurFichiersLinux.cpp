/*
 * Turns a request to show an element into an asynchronous D-Bus call, and opens the parent folder
 * instead either at once, when the bus is down, or later, when the reply is an error.
 */
#include "Plateforme/Linux/MontreurFichiersLinux.h"

#include "CorvaneCore/Fondations/Journal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace plateforme {

MontreurFichiersLinux::MontreurFichiersLinux(QDBusConnection bus, EspaceTravail &espace, QObject *parent)
    : QObject(parent)
    , bus_(std::move(bus))
    , espace_(espace)
{}

corvane::Adresse MontreurFichiersLinux::dossierDe(const corvane::Adresse &element)
{
    const QString chemin = element.cheminFichier();
    const qsizetype barre = chemin.lastIndexOf(u'/');
    // Covers both no slash (-1) and a slash only at the start (0): "/a.txt" gives "/", while
    // "/home/x/a.txt" gives "/home/x".
    const QString dossier = barre <= 0 ? QStringLiteral("/") : chemin.left(barre);
    return corvane::Adresse::depuisChemin(dossier, corvane::Adresse::Dossier::oui);
}

void MontreurFichiersLinux::montrer(const corvane::Adresse &element)
{
    // The element is captured by copy, since the reply handler can run this after montrer has
    // returned and the caller's reference is gone.
    const auto repli = [this, element] {
        if (!espace_.ouvrir(dossierDe(element)))
            qCCritical(corvane::Journal::barre, "dossier de l'élément non ouvert");
    };
    if (!bus_.isConnected()) {
        repli();
        return;
    }
    QDBusMessage appel = QDBusMessage::createMethodCall(service.toString(), chemin.toString(), interface.toString(),
                                                        QStringLiteral("ShowItems"));
    // ShowItems expects a list of URIs, then a startup id, left empty here.
    appel << QStringList{element.texte()} << QString();
    auto *attente = new QDBusPendingCallWatcher(bus_.asyncCall(appel), this);
    // With this as context, the handler no longer runs once the object is destroyed, so the
    // captured pointer stays valid whenever it does.
    connect(attente, &QDBusPendingCallWatcher::finished, this, [repli](QDBusPendingCallWatcher *fini) {
        fini->deleteLater();
        if (fini->isError()) {
            qCInfo(corvane::Journal::barre, "gestionnaire de fichiers muet : %s", qUtf8Printable(fini->error().name()));
            repli();
        }
    });
}

} // namespace plateforme
