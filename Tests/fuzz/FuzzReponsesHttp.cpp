// Les réponses du relais et du serveur des comptes, octet pour octet, à travers le vrai transport : un serveur
// en boucle locale écrit l'entrée (après un premier octet qui choisit l'appel) comme réponse HTTP brute à chaque
// connexion. Jamais de plantage ; seules les erreurs propres à chaque client sortent ; une réponse rendue par
// le transport a un statut HTTP et un corps dans sa borne.
#include "Verifier.h"

#include "Corvane/Assistant/RelaisConnector.h"
#include "Corvane/Compte/ClientCompte.h"
#include "CorvaneCore/Fondations/Adresse.h"
#include "Plateforme/Linux/TransportQt.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <exception>

using namespace Qt::StringLiterals;
using namespace corvane;
using plateforme::ErreurHttp;

namespace {

// Chaque connexion reçoit `reponse`, une fois la requête lue (en-têtes et corps annoncé), puis est fermée.
class ServeurBrut
{
public:
    ServeurBrut()
    {
        verifier(serveur_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&serveur_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *prise = serveur_.nextPendingConnection()) {
                QObject::connect(prise, &QTcpSocket::disconnected, prise, &QObject::deleteLater);
                QObject::connect(prise, &QTcpSocket::readyRead, prise, [this, prise] { lire(prise); });
            }
        });
    }

    QString adresse(QStringView chemin) const
    {
        return u"http://127.0.0.1:%1%2"_s.arg(serveur_.serverPort()).arg(chemin);
    }

    QByteArray reponse;

private:
    void lire(QTcpSocket *prise)
    {
        QByteArray recu = prise->property("recu").toByteArray() + prise->readAll();
        prise->setProperty("recu", recu);
        const qsizetype fin = recu.indexOf("\r\n\r\n");
        if (fin < 0)
            return;
        qsizetype longueur = 0;
        for (const QByteArray &ligne : recu.left(fin).split('\n')) {
            if (ligne.toLower().startsWith("content-length:"))
                longueur = ligne.mid(15).trimmed().toLongLong();
        }
        if (recu.size() < fin + 4 + longueur || prise->property("repondu").toBool())
            return;
        prise->setProperty("repondu", true);
        prise->write(reponse);
        prise->disconnectFromHost();
    }

    QTcpServer serveur_;
};

// Mène la tâche à son terme sur la boucle d'événements ; rend l'erreur qu'elle a levée.
template <typename T>
std::exception_ptr mener(QCoro::Task<T> tache, std::optional<T> *valeur = nullptr)
{
    std::exception_ptr erreur;
    bool finie = false;
    QEventLoop boucle;
    const auto suivre = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(tache);
            } else {
                T resultat = co_await std::move(tache);
                if (valeur)
                    *valeur = std::move(resultat);
            }
        } catch (...) {
            erreur = std::current_exception();
        }
        finie = true;
        boucle.quit();
    };
    const QCoro::Task<> suivi = suivre();
    if (!finie)
        boucle.exec();
    return erreur;
}

// Seules les erreurs de type E (ou aucune) sont admises.
template <typename E>
void seulement(const std::exception_ptr &erreur)
{
    if (!erreur)
        return;
    try {
        std::rethrow_exception(erreur);
    } catch (const E &) {
    } catch (...) {
        std::abort();
    }
}

struct Banc
{
    ServeurBrut serveur;
    plateforme::TransportQt transport;
    RelaisConnector relais{Agent(u"talvir"_s, u"Hal"_s), *Adresse::analyser(serveur.adresse(u"/relais/")), transport,
                           []() -> QCoro::Task<std::optional<QString>> { co_return u"cle-de-boucle-7f3a"_s; }};
    ClientCompte compte{*Adresse::analyser(serveur.adresse(u"/")), transport};
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    QLoggingCategory::setFilterRules(u"*=false"_s);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    if (taille < 1 || taille > 64 * 1024)
        return 0;
    static Banc *banc = new Banc;
    banc->serveur.reponse = QByteArray(reinterpret_cast<const char *>(donnees) + 1, qsizetype(taille - 1));
    const QString jeton = u"pml_"_s + QString(43, u'a');

    switch (donnees[0] % 6) {
    case 0: {
        plateforme::RequeteHttp requete;
        requete.adresse = QUrl(banc->serveur.adresse(u"/brut"));
        requete.tailleMax = 4096;
        std::optional<plateforme::ReponseHttp> reponse;
        const std::exception_ptr erreur = mener(banc->transport.envoyer(requete, {}), &reponse);
        seulement<ErreurHttp>(erreur);
        if (reponse) {
            verifier(reponse->statut >= 100 && reponse->statut <= 599);
            verifier(reponse->corps.size() <= requete.tailleMax);
        }
        break;
    }
    case 1:
        seulement<ErreurRelais>(mener(banc->relais.envoyer(u"Que dit la météo ?"_s, {})));
        break;
    case 2: {
        std::optional<EtatDemande> etat;
        seulement<ErreurRelais>(mener(banc->relais.etat(DemandeID(u"d-42"_s), {}), &etat));
        break;
    }
    case 3:
        seulement<ErreurCompte>(mener(banc->compte.etat(jeton)));
        break;
    case 4:
        seulement<ErreurCompte>(mener(banc->compte.appareils(jeton)));
        break;
    default: {
        std::optional<Reception> reception;
        seulement<ErreurCompte>(mener(banc->compte.recevoir(jeton, 0), &reception));
        break;
    }
    }
    return 0;
}
