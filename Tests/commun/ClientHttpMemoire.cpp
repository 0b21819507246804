// Ce qu'une réponse reçue par le vrai transport coûte en mémoire, mesuré dans un processus à lui : la mémoire
// résidente au repos, après un premier appel, puis son pic pendant l'appel mesuré.
// Usage : ClientHttpMemoire ADRESSE [garder|fichier]. « garder » (par défaut) garde le corps sous la borne
// ordinaire ; « fichier » l'écrit dans /dev/null, borne levée. Écrit « repos K pic K issue NOM », en Kio.
#include "Plateforme/Linux/TransportQt.h"
#include "commun/IssueTache.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QFile>

#include <cstdio>
#include <cstring>

using namespace plateforme;

namespace {

qint64 champKio(const char *nom)
{
    QFile etat(QStringLiteral("/proc/self/status"));
    if (!etat.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &ligne : etat.readAll().split('\n')) {
        if (ligne.startsWith(nom))
            return ligne.mid(qsizetype(std::strlen(nom))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Mène l'appel à son terme ; rend son erreur, ou « reponse ».
const char *mener(QCoro::Task<ReponseHttp> appel)
{
    IssueTache<ReponseHttp> issue;
    QEventLoop boucle;
    const auto suivre = [&]() -> QCoro::Task<> {
        co_await attraper(std::move(appel), issue);
        boucle.quit();
    };
    const QCoro::Task<> suivi = suivre();
    if (!issue.finie)
        boucle.exec();
    if (const auto erreur = issue.erreurDe<ErreurHttp>())
        return ErreurHttp::nom(erreur->code);
    return issue.valeur ? "reponse" : "autre";
}

// Le pic repart de la mémoire résidente du moment.
bool oublierLePic()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 2)
        return 2;
    const QUrl adresse(QString::fromLocal8Bit(argv[1]));
    const bool fichier = argc > 2 && std::strcmp(argv[2], "fichier") == 0;
    TransportQt transport;

    // Ce que le premier appel charge une fois pour toutes (résolveur, bibliothèques) n'est pas à la réponse.
    RequeteHttp repos;
    repos.adresse = adresse;
    repos.adresse.setQuery(QStringLiteral("repos"));
    if (const char *issue = mener(transport.envoyer(repos, {})); std::strcmp(issue, "reponse") != 0) {
        std::fprintf(stderr, "premier appel en échec : %s\n", issue);
        return 1;
    }
    const qint64 resident = champKio("VmRSS:");
    if (resident < 0 || !oublierLePic())
        return 1;

    RequeteHttp requete;
    requete.adresse = adresse;
    QFile neant(QStringLiteral("/dev/null"));
    if (fichier) {
        requete.tailleMax = qint64(4) << 30;
        if (!neant.open(QIODevice::WriteOnly))
            return 1;
    }
    const char *issue = mener(fichier ? transport.telecharger(requete, neant, {}, {}) : transport.envoyer(requete, {}));
    std::printf("repos %lld pic %lld issue %s\n", resident, champKio("VmHWM:"), issue);
    return 0;
}
