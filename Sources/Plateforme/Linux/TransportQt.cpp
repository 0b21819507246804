#include "Plateforme/Linux/TransportQt.h"

#include "CorvaneCore/Fondations/Journal.h"

#include <QCoroSignal>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

struct DetruireAuRetour
{
    void operator()(QNetworkReply *reponse) const { reponse->deleteLater(); }
};

ErreurHttp::Code codePour(QNetworkReply::NetworkError erreur)
{
    switch (erreur) {
    case QNetworkReply::ConnectionRefusedError:
        return ErreurHttp::Code::connexionRefusee;
    case QNetworkReply::HostNotFoundError:
        return ErreurHttp::Code::hoteIntrouvable;
    // Une interruption que nous n'avons pas demandée est celle du délai d'inactivité.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return ErreurHttp::Code::delaiDepasse;
    case QNetworkReply::SslHandshakeFailedError:
        return ErreurHttp::Code::securite;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return ErreurHttp::Code::connexionPerdue;
    case QNetworkReply::ProtocolUnknownError:
        return ErreurHttp::Code::adresseRefusee;
    case QNetworkReply::ProtocolFailure:
        return ErreurHttp::Code::reponseInvalide;
    default:
        return ErreurHttp::Code::autre;
    }
}

// Les erreurs que Qt tire du seul statut HTTP (400, 401, 404, 500…) : la réponse est arrivée entière, c'est au
// client d'en juger. Une réponse malformée ou coupée reste un échec.
bool vientDuStatut(QNetworkReply::NetworkError erreur)
{
    return erreur >= QNetworkReply::ContentAccessDenied && erreur != QNetworkReply::ProtocolFailure;
}

// Pour les journaux : jamais la requête ni l'identité, qui peuvent porter un secret.
QString adresseJournal(const QUrl &adresse)
{
    return adresse.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

} // namespace

TransportQt::TransportQt()
{
    acces_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    acces_.setCache(nullptr);
}

QCoro::Task<ReponseHttp> TransportQt::envoyer(RequeteHttp requete, Annulation annulation)
{
    return echanger(std::move(requete), nullptr, {}, std::move(annulation));
}

QCoro::Task<ReponseHttp> TransportQt::telecharger(RequeteHttp requete, QIODevice &destination, Progression progression,
                                                  Annulation annulation)
{
    return echanger(std::move(requete), &destination, std::move(progression), std::move(annulation));
}

QCoro::Task<ReponseHttp> TransportQt::echanger(RequeteHttp requete, QIODevice *destination, Progression progression,
                                               Annulation annulation)
{
    if (annulation.estAnnulee())
        throw TacheAnnulee();
    if (const auto code = refus(requete))
        throw ErreurHttp(*code);

    QNetworkRequest demande(requete.adresse);
    demande.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    demande.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    demande.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    const auto delai = std::chrono::ceil<std::chrono::milliseconds>(requete.delai).count();
    demande.setTransferTimeout(static_cast<int>(std::clamp<qint64>(delai, 1, std::numeric_limits<int>::max())));
    for (const auto &[nom, valeur] : requete.entetes)
        demande.setRawHeader(nom, valeur);

    const bool sansCorps = requete.corps.isEmpty() && requete.methode == "GET";
    std::unique_ptr<QNetworkReply, DetruireAuRetour> reponse(
        sansCorps ? acces_.get(demande) : acces_.sendCustomRequest(demande, requete.methode, requete.corps));

    enum class Arret
    {
        aucun,
        annule,
        tropGrande,
        ecriture,
        tropLong
    };
    Arret arret = Arret::aucun;
    QByteArray corps;
    qint64 recus = 0;
    qint64 annonces = -1;
    // L'arrêt passe par la boucle : jamais au milieu d'un signal de la réponse, ni de l'annulation.
    const auto arreter = [&arret, reponse = QPointer<QNetworkReply>(reponse.get())](Arret pourquoi) {
        if (arret != Arret::aucun)
            return;
        arret = pourquoi;
        QMetaObject::invokeMethod(reponse, &QNetworkReply::abort, Qt::QueuedConnection);
    };
    const auto lire = [&] {
        if (arret != Arret::aucun)
            return;
        const QByteArray morceau = reponse->readAll();
        recus += morceau.size();
        if (recus > requete.tailleMax) {
            arreter(Arret::tropGrande);
            return;
        }
        if (!destination)
            corps += morceau;
        else if (destination->write(morceau) != morceau.size()) {
            arreter(Arret::ecriture);
            return;
        }
        if (progression && !morceau.isEmpty())
            progression(recus, annonces);
    };
    // Les connexions meurent avec ce gardien, à la fin de l'appel.
    const QObject gardien;
    QObject::connect(reponse.get(), &QNetworkReply::metaDataChanged, &gardien, [&] {
        const QVariant annoncee = reponse->header(QNetworkRequest::ContentLengthHeader);
        if (annoncee.isValid())
            annonces = annoncee.toLongLong();
        if (annoncee.isValid() && annoncee.toLongLong() > requete.tailleMax)
            arreter(Arret::tropGrande);
    });
    QObject::connect(reponse.get(), &QNetworkReply::readyRead, &gardien, lire);
    // Le délai d'inactivité de Qt repart à chaque octet reçu : la durée totale se borne à part.
    QTimer echeance;
    if (requete.delaiTotal) {
        const auto total = std::chrono::ceil<std::chrono::milliseconds>(*requete.delaiTotal).count();
        echeance.setSingleShot(true);
        echeance.setTimerType(Qt::PreciseTimer);
        QObject::connect(&echeance, &QTimer::timeout, &gardien, [&] { arreter(Arret::tropLong); });
        echeance.start(static_cast<int>(std::clamp<qint64>(total, 1, std::numeric_limits<int>::max())));
    }
    const auto rappel = annulation.surAnnulation([&] { arreter(Arret::annule); });
    const auto retrait = qScopeGuard([&] { annulation.retirerRappel(rappel); });

    if (!reponse->isFinished())
        co_await qCoro(reponse.get(), &QNetworkReply::finished);
    lire();

    if (arret == Arret::annule)
        throw TacheAnnulee();
    const QVariant statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError erreur = reponse->error();
    std::optional<ErreurHttp::Code> echec;
    if (arret == Arret::tropGrande)
        echec = ErreurHttp::Code::reponseTropGrande;
    else if (arret == Arret::ecriture)
        echec = ErreurHttp::Code::autre;
    else if (arret == Arret::tropLong)
        echec = ErreurHttp::Code::delaiDepasse;
    else if (erreur != QNetworkReply::NoError && !(statut.isValid() && vientDuStatut(erreur)))
        echec = codePour(erreur);
    else if (!statut.isValid() || statut.toInt() < 100 || statut.toInt() > 599)
        // Hors de 100 à 599, un statut n'est pas du HTTP (« 002 », « 999 ») : rien qu'un client puisse juger.
        echec = ErreurHttp::Code::reponseInvalide;
    if (echec) {
        qCCritical(corvane::Journal::general, "Appel HTTP %s %s en échec : %s", requete.methode.constData(),
                   qUtf8Printable(adresseJournal(requete.adresse)), ErreurHttp::nom(*echec));
        throw ErreurHttp(*echec);
    }
    co_return ReponseHttp{statut.toInt(), reponse->rawHeaderPairs(), std::move(corps)};
}

} // namespace plateforme
