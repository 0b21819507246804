#include "Plateforme/Linux/MotsDePasseSecretService.h"

#include "CorvaneCore/Fondations/Journal.h"

#include <QStringDecoder>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <functional>
#include <future>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

struct Issue
{
    QKeychain::Error erreur = QKeychain::NoError;
    QString message;
    QByteArray donnees;
};

// Le fil des tâches du trousseau, pour toute la vie du processus : QtKeychain range ses tâches
// dans une file unique attachée au fil qui l'a créée la première fois.
QObject *contexteTrousseau()
{
    static QObject *contexte = [] {
        auto *fil = new QThread;
        fil->setObjectName(u"trousseau"_s);
        fil->start();
        auto *objet = new QObject;
        objet->moveToThread(fil);
        return objet;
    }();
    return contexte;
}

Issue executer(const std::function<QKeychain::Job *()> &creer)
{
    QObject *contexte = contexteTrousseau();
    if (QThread::currentThread() == contexte->thread()) {
        // Attendre ici bloquerait le fil qui doit faire la tâche.
        return {QKeychain::OtherError, u"appel depuis le fil du trousseau"_s, {}};
    }
    std::promise<Issue> promesse;
    std::future<Issue> futur = promesse.get_future();
    QMetaObject::invokeMethod(
        contexte,
        [&creer, &promesse] {
            QKeychain::Job *tache = creer();
            tache->setAutoDelete(true);
            tache->setInsecureFallback(false);
            QObject::connect(tache, &QKeychain::Job::finished, [&promesse](QKeychain::Job *finie) {
                Issue issue{finie->error(), finie->errorString(), {}};
                if (const auto *lecture = qobject_cast<QKeychain::ReadPasswordJob *>(finie))
                    issue.donnees = lecture->binaryData();
                promesse.set_value(std::move(issue));
            });
            tache->start();
        },
        Qt::QueuedConnection);
    return futur.get();
}

qint32 statut(const Issue &issue, const char *operation, const MotsDePasse::Requete &requete)
{
    qint32 code = MotsDePasse::erreurInterne;
    switch (issue.erreur) {
    case QKeychain::NoError:
        return MotsDePasse::reussi;
    case QKeychain::EntryNotFound:
        return MotsDePasse::introuvable;
    case QKeychain::AccessDeniedByUser:
        code = MotsDePasse::annuleParUtilisateur;
        break;
    case QKeychain::AccessDenied:
        code = MotsDePasse::accesRefuse;
        break;
    case QKeychain::NoBackendAvailable:
        code = MotsDePasse::indisponible;
        break;
    case QKeychain::NotImplemented:
        code = MotsDePasse::nonPrisEnCharge;
        break;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::OtherError:
        break;
    }
    // Le message vient du service de secrets : il ne porte jamais le secret.
    qCCritical(corvane::Journal::general, "trousseau : %s refusée (service %s, compte %s) : %s, statut %d", operation,
               qUtf8Printable(requete.service), qUtf8Printable(requete.compte), qUtf8Printable(issue.message),
               int(code));
    return code;
}

} // namespace

MotsDePasse::Lecture MotsDePasseSecretService::lire(const Requete &requete)
{
    const Issue issue = executer([&requete] {
        auto *tache = new QKeychain::ReadPasswordJob(requete.service);
        tache->setKey(requete.compte);
        return tache;
    });
    const qint32 code = statut(issue, "lecture", requete);
    if (code != reussi)
        return {code, std::nullopt};
    return {reussi, issue.donnees};
}

qint32 MotsDePasseSecretService::mettreAJour(const Requete &requete, const QByteArray &donnees)
{
    // QtKeychain écrit sans distinguer création et mise à jour : on demande d'abord si l'élément existe.
    const Lecture existant = lire(requete);
    if (existant.statut != reussi)
        return existant.statut;
    return ajouter(requete, donnees, QString());
}

qint32 MotsDePasseSecretService::ajouter(const Requete &requete, const QByteArray &donnees, const QString &)
{
    const Issue issue = executer([&requete, &donnees] {
        auto *tache = new QKeychain::WritePasswordJob(requete.service);
        tache->setKey(requete.compte);
        // Du texte quand c'en est, pour que les outils du bureau montrent le secret tel quel.
        auto decodeur = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString texte = decodeur(donnees);
        if (decodeur.hasError())
            tache->setBinaryData(donnees);
        else
            tache->setTextData(texte);
        return tache;
    });
    return statut(issue, "écriture", requete);
}

qint32 MotsDePasseSecretService::supprimer(const Requete &requete)
{
    const Issue issue = executer([&requete] {
        auto *tache = new QKeychain::DeletePasswordJob(requete.service);
        tache->setKey(requete.compte);
        return tache;
    });
    return statut(issue, "suppression", requete);
}

} // namespace plateforme
