#include "Corvane/Socle/InstanceUnique.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "commun/FlotDeConnexions.h"
#include "commun/Patience.h"

#include "Plateforme/Simule/TempsVirtuel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace corvane;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Issue = InstanceUnique::Issue;

namespace {

// Sert la boucle jusqu'à ce que la condition tienne ; faux au bout d'une minute.
bool attendre(const std::function<bool()> &condition)
{
    QDeadlineTimer limite(borne::patience);
    while (!condition() && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

class InstanceUniqueTest : public testing::Test
{
protected:
    QTemporaryDir racine;
    QString dossier = racine.filePath(u"prise"_s);
    plateforme::TempsVirtuel temps;
    InstanceUnique premiere{dossier, temps};
    QList<QList<QUrl>> relances;

    void SetUp() override
    {
        QObject::connect(&premiere, &InstanceUnique::relance,
                         [this](const QList<QUrl> &liens) { relances.append(liens); });
    }

    // Un second lancement, comme un autre processus : il attend sa réponse pendant que la première instance
    // sert sa boucle ici.
    Issue lancer(const QStringList &arguments, const QString &donnees = {})
    {
        const QString d = dossier;
        QFuture<Issue> issue = QtConcurrent::run([d, arguments, donnees] {
            plateforme::TempsVirtuel sonTemps;
            InstanceUnique seconde(d, sonTemps);
            return seconde.demarrer(arguments, donnees);
        });
        EXPECT_TRUE(attendre([&issue] { return issue.isFinished(); }));
        return issue.result();
    }

    // Un client brut qui écrit ces octets et attend que la première instance lui réponde ou raccroche.
    QByteArray envoyerBrut(const QByteArray &octets)
    {
        QLocalSocket prise;
        prise.connectToServer(premiere.chemin());
        EXPECT_TRUE(prise.waitForConnected(borne::patienceMs));
        prise.write(octets);
        prise.flush();
        EXPECT_TRUE(attendre([&prise] { return prise.state() == QLocalSocket::UnconnectedState; }));
        return prise.readAll();
    }
};

TEST_F(InstanceUniqueTest, LeSecondLancementPasseSesLiensEtSArrete)
{
    ASSERT_EQ(premiere.demarrer({u"pimlet"_s}), Issue::principale);
    struct stat infos
    {};
    ASSERT_EQ(::stat(QFile::encodeName(dossier).constData(), &infos), 0);
    EXPECT_EQ(infos.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(premiere.chemin()).constData(), &infos), 0);
    EXPECT_TRUE(S_ISSOCK(infos.st_mode));
    EXPECT_EQ(infos.st_mode & 077, 0u);

    EXPECT_EQ(lancer({u"pimlet"_s, u"--verbeux"_s, u"pimlet://connexion?t=abc123"_s, u"https://exemple.fr/"_s,
                      u"PIMLET://connexion?t=def"_s}),
              Issue::transmise);
    ASSERT_TRUE(attendre([this] { return relances.size() == 1; }));
    EXPECT_EQ(relances.at(0),
              (QList<QUrl>{QUrl(u"pimlet://connexion?t=abc123"_s), QUrl(u"PIMLET://connexion?t=def"_s)}));

    // Sans lien : une réouverture.
    EXPECT_EQ(lancer({u"pimlet"_s}), Issue::transmise);
    ASSERT_TRUE(attendre([this] { return relances.size() == 2; }));
    EXPECT_TRUE(relances.at(1).isEmpty());
}

TEST_F(InstanceUniqueTest, LaPriseDUnProgrammeMortEstRemplacee)
{
    ASSERT_TRUE(InstanceUnique::dossierPrive(dossier, true));
    // Une prise liée puis fermée sans être retirée : le fichier reste, personne n'écoute.
    const int morte = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    const QByteArray chemin = QFile::encodeName(premiere.chemin());
    ASSERT_LT(static_cast<std::size_t>(chemin.size()), sizeof adresse.sun_path);
    std::memcpy(adresse.sun_path, chemin.constData(), chemin.size());
    ASSERT_EQ(::bind(morte, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse), 0);
    ::close(morte);
    ASSERT_TRUE(QFileInfo::exists(premiere.chemin()));

    ASSERT_EQ(premiere.demarrer({u"pimlet"_s}), Issue::principale);
    EXPECT_EQ(lancer({u"pimlet"_s, u"pimlet://connexion?t=x"_s}), Issue::transmise);
    ASSERT_TRUE(attendre([this] { return relances.size() == 1; }));
    EXPECT_EQ(relances.at(0), QList<QUrl>{QUrl(u"pimlet://connexion?t=x"_s)});
}

TEST_F(InstanceUniqueTest, UnMessageTropLongOuIllisibleEstRefuseSansSuite)
{
    ASSERT_EQ(premiere.demarrer({u"pimlet"_s}), Issue::principale);
    const auto avecLongueur = [](quint32 longueur, const QByteArray &charge) {
        QByteArray octets(4, Qt::Uninitialized);
        qToBigEndian(longueur, octets.data());
        return octets + charge;
    };
    struct Cas
    {
        const char *nom;
        QByteArray octets;
    };
    const Cas cas[] = {
        {"longueur annoncée démesurée", avecLongueur(0x7FFFFFFF, "pimlet://connexion?t=a")},
        {"charge au-delà de la limite",
         avecLongueur(InstanceUnique::tailleMax + 1, QByteArray(InstanceUnique::tailleMax + 1, 'a'))},
        {"pas un lien du programme", InstanceUnique::message({u"https://exemple.fr/"_s})},
        {"UTF-8 invalide", avecLongueur(3, "\xff\xfe\xfd")},
        {"ligne vide entre deux liens", avecLongueur(22, "pimlet://a\n\npimlet://b")},
        {"octets après le message", InstanceUnique::message({u"pimlet://connexion?t=a"_s}) + "zz"},
        {"trop de liens", InstanceUnique::message(QStringList(InstanceUnique::liensMax + 1, u"pimlet://x"_s))},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_TRUE(envoyerBrut(c.octets).isEmpty());
        EXPECT_TRUE(relances.isEmpty());
    }

    // Un message commencé puis abandonné : coupé au bout du délai, sans rien transmettre.
    QLocalSocket lente;
    lente.connectToServer(premiere.chemin());
    ASSERT_TRUE(lente.waitForConnected(borne::patienceMs));
    lente.write(InstanceUnique::message({u"pimlet://connexion?t=a"_s}).left(10));
    lente.flush();
    // Le délai part quand la première instance accueille la connexion : le temps avance jusqu'à la coupure.
    EXPECT_TRUE(attendre([&] {
        temps.avancer(InstanceUnique::delaiLecture);
        return lente.state() == QLocalSocket::UnconnectedState;
    }));
    EXPECT_TRUE(relances.isEmpty());

    // La première instance écoute toujours.
    EXPECT_EQ(envoyerBrut(InstanceUnique::message({u"pimlet://connexion?t=ok"_s})), QByteArray("\x01"));
    ASSERT_EQ(relances.size(), 1);
    EXPECT_EQ(relances.at(0), QList<QUrl>{QUrl(u"pimlet://connexion?t=ok"_s)});
}

// Le plus grand descripteur ouvert par ce processus.
int plusGrandDescripteur()
{
    int plusGrand = 2;
    for (const QString &nom : QDir(u"/proc/self/fd"_s).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        plusGrand = std::max(plusGrand, nom.toInt());
    return plusGrand;
}

// Des connexions qui ne disent rien, bien plus que le programme n'a de descripteurs libres : la prise ne se ferme
// pas, le dit une fois, n'en garde qu'un nombre borné, et un lancement suivant lui passe encore ses liens.
TEST_F(InstanceUniqueTest, UnFlotDeConnexionsAuDelaDesDescripteursNeFermePasLaPrise)
{
    Journal::Capture journal;
    ASSERT_EQ(premiere.demarrer({u"pimlet"_s}), Issue::principale);
    // UBSan vérifie le type d'un objet qu'il rencontre pour la première fois en ouvrant un tube : sans descripteur
    // libre, il le croirait invalide. Une connexion refusée puis coupée passe d'abord par le même chemin.
    EXPECT_TRUE(envoyerBrut(InstanceUnique::message({u"https://exemple.fr/"_s})).isEmpty());
    const QByteArray chemin = QFile::encodeName(premiere.chemin());
    ASSERT_LT(static_cast<std::size_t>(chemin.size()), sizeof(sockaddr_un::sun_path));
    FlotDeConnexions connexions;
    ASSERT_TRUE(connexions.tubes());
    constexpr int flot = 300;

    // Ce processus-ci n'a plus que six descripteurs libres le temps du flot : la limite juste au-dessus du plus
    // grand, les trous d'en dessous bouchés. Tout est rendu à la fin de l'essai.
    rlimit avant{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &avant), 0);
    std::vector<int> bouchons;
    const auto rendre = std::shared_ptr<void>(nullptr, [&bouchons, avant](void *) {
        ::setrlimit(RLIMIT_NOFILE, &avant);
        for (const int bouchon : bouchons)
            ::close(bouchon);
    });
    rlimit basse = avant;
    basse.rlim_cur = static_cast<rlim_t>(plusGrandDescripteur() + 1 + 6);
    ASSERT_LT(basse.rlim_cur, avant.rlim_max);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &basse), 0);
    for (int bouchon; (bouchon = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        bouchons.push_back(bouchon);
    ASSERT_GE(bouchons.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        ::close(bouchons.back());
        bouchons.pop_back();
    }

    // Le flot vient d'un autre processus, qui reprend sa pleine limite et tient ses connexions jusqu'à la fin.
    ASSERT_TRUE(connexions.lancer(chemin, flot, avant));
    const auto pretALire = [&] { return connexions.pret(); };
    const auto signale = [&] { return journal.mentionne(u"non accueillie, la prise écoute toujours"); };
    // La première instance accueille le flot pendant que sa boucle tourne ; sans la prise, rien n'arriverait.
    EXPECT_TRUE(attendre([&] { return (pretALire() && signale()) || !QFileInfo::exists(premiere.chemin()); }));
    EXPECT_TRUE(signale());
    EXPECT_TRUE(QFileInfo::exists(premiere.chemin()));
    EXPECT_LE(premiere.connexionsOuvertes(), InstanceUnique::connexionsMax);

    // La limite rendue, le lancement suivant arrive derrière le flot et passe ses liens.
    ::setrlimit(RLIMIT_NOFILE, &avant);
    EXPECT_EQ(lancer({u"pimlet"_s, u"pimlet://connexion?t=apres"_s}), Issue::transmise);
    ASSERT_TRUE(attendre([this] { return relances.size() == 1; }));
    EXPECT_EQ(relances.at(0), QList<QUrl>{QUrl(u"pimlet://connexion?t=apres"_s)});
    EXPECT_LE(premiere.connexionsOuvertes(), InstanceUnique::connexionsMax);
    const QList<Journal::Ligne> lignes = journal.lignes();
    const auto signalements = std::count_if(lignes.cbegin(), lignes.cend(), [](const Journal::Ligne &ligne) {
        return ligne.message.contains(u"non accueillie"_s);
    });
    EXPECT_EQ(signalements, 1);

    const std::optional<int> statut = connexions.lacher();
    ASSERT_TRUE(statut);
    EXPECT_TRUE(WIFEXITED(*statut) && WEXITSTATUS(*statut) == 0) << "2 : limite, 3 : connexion, 4 : écriture";
}

// Des connexions ouvertes qui ne disent rien : au-delà de la borne, les plus anciennes sont coupées d'abord.
TEST_F(InstanceUniqueTest, LesConnexionsMuettesSontBorneesLesPlusAnciennesCoupees)
{
    ASSERT_EQ(premiere.demarrer({u"pimlet"_s}), Issue::principale);
    std::vector<std::unique_ptr<QLocalSocket>> muettes;
    for (qsizetype i = 0; i < InstanceUnique::connexionsMax + 4; ++i) {
        muettes.push_back(std::make_unique<QLocalSocket>());
        muettes.back()->connectToServer(premiere.chemin());
        ASSERT_TRUE(muettes.back()->waitForConnected(borne::patienceMs));
        // Chacune accueillie avant la suivante : l'ordre d'arrivée est celui de l'essai.
        ASSERT_TRUE(
            attendre([&] { return premiere.connexionsOuvertes() == std::min(i + 1, InstanceUnique::connexionsMax); }));
    }
    // Les quatre premières sont coupées ; les autres attendent encore leur message.
    EXPECT_TRUE(attendre([&] {
        return std::all_of(muettes.begin(), muettes.begin() + 4,
                           [](const auto &prise) { return prise->state() == QLocalSocket::UnconnectedState; });
    }));
    for (auto it = muettes.begin() + 4; it != muettes.end(); ++it)
        EXPECT_EQ((*it)->state(), QLocalSocket::ConnectedState);
    // La dernière parle encore : son message passe.
    muettes.back()->write(InstanceUnique::message({u"pimlet://connexion?t=derniere"_s}));
    muettes.back()->flush();
    ASSERT_TRUE(attendre([this] { return relances.size() == 1; }));
    EXPECT_EQ(relances.at(0), QList<QUrl>{QUrl(u"pimlet://connexion?t=derniere"_s)});
}

// Un client brut, connecté à la prise (en file d'attente tant qu'elle ne l'accueille pas), qui a déjà écrit ces
// octets. -1 en cas d'échec.
int connecter(const QString &chemin, const QByteArray &octets = {})
{
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    const QByteArray natif = QFile::encodeName(chemin);
    if (static_cast<std::size_t>(natif.size()) >= sizeof adresse.sun_path)
        return -1;
    std::memcpy(adresse.sun_path, natif.constData(), natif.size());
    const int prise = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (prise < 0 || ::connect(prise, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) != 0 ||
        ::send(prise, octets.constData(), static_cast<std::size_t>(octets.size()), MSG_NOSIGNAL) != octets.size()) {
        if (prise >= 0)
            ::close(prise);
        return -1;
    }
    return prise;
}

// Ce que le client lit sans attendre : un octet, la fin du flux (0), ou rien encore (-1).
int lireSansAttendre(int prise)
{
    char octet = 0;
    const ssize_t lus = ::recv(prise, &octet, 1, MSG_DONTWAIT);
    return lus == 1 ? static_cast<unsigned char>(octet) : lus == 0 ? 0 : -1;
}

// Tout arrive d'un coup, avant que la boucle tourne : un lancement qui a commencé son message, un autre qui l'a
// fini, puis bien plus de connexions muettes que la borne. Le premier reste, le second est servi, et seules les
// plus anciennes des muettes sont coupées.
TEST_F(InstanceUniqueTest, AuDelaDeLaBorneLesLancementsQuiParlentPassentAvantLesMuettes)
{
    ASSERT_EQ(premiere.demarrer({u"pimlet"_s}), Issue::principale);
    const QByteArray debut = InstanceUnique::message({u"pimlet://connexion?t=debut"_s});
    const int commence = connecter(premiere.chemin(), debut.first(2));
    const int complet = connecter(premiere.chemin(), InstanceUnique::message({u"pimlet://connexion?t=complet"_s}));
    ASSERT_GE(commence, 0);
    ASSERT_GE(complet, 0);
    constexpr qsizetype enTrop = 5;
    std::vector<int> muettes;
    const auto fermer = std::shared_ptr<void>(nullptr, [&](void *) {
        for (const int prise : muettes)
            ::close(prise);
        ::close(commence);
        ::close(complet);
    });
    for (qsizetype i = 0; i < InstanceUnique::connexionsMax + enTrop - 1; ++i) {
        muettes.push_back(connecter(premiere.chemin()));
        ASSERT_GE(muettes.back(), 0);
    }

    // L'accusé ne se lit qu'une fois.
    const auto accuse = [](int prise) {
        int lu = -1;
        attendre([&] { return (lu = lu >= 0 ? lu : lireSansAttendre(prise)) >= 0; });
        return lu;
    };
    ASSERT_EQ(accuse(complet), 1);
    ASSERT_TRUE(attendre([&] { return relances.size() == 1; }));
    EXPECT_EQ(relances.at(0), QList<QUrl>{QUrl(u"pimlet://connexion?t=complet"_s)});
    ASSERT_TRUE(attendre([&] { return lireSansAttendre(muettes.at(enTrop - 1)) == 0; }));
    EXPECT_EQ(premiere.connexionsOuvertes(), InstanceUnique::connexionsMax);
    for (qsizetype i = 0; i < static_cast<qsizetype>(muettes.size()); ++i)
        EXPECT_EQ(lireSansAttendre(muettes.at(i)), i < enTrop ? 0 : -1) << "muette " << i;
    EXPECT_EQ(lireSansAttendre(commence), -1);

    // La suite du message commencé passe.
    ASSERT_EQ(::send(commence, debut.constData() + 2, static_cast<std::size_t>(debut.size() - 2), MSG_NOSIGNAL),
              debut.size() - 2);
    ASSERT_TRUE(attendre([&] { return relances.size() == 2; }));
    EXPECT_EQ(relances.at(1), QList<QUrl>{QUrl(u"pimlet://connexion?t=debut"_s)});
    EXPECT_EQ(accuse(commence), 1);
}

// Un flot de connexions aussi vif qu'un processus peut l'ouvrir, qui ne s'arrête pas : un lancement y passe
// quand même ses liens.
TEST_F(InstanceUniqueTest, UnLancementPasseSesLiensAuMilieuDUnFlotIninterrompu)
{
    ASSERT_EQ(premiere.demarrer({u"pimlet"_s}), Issue::principale);
    FlotDeConnexions flot;
    ASSERT_TRUE(flot.tubes());
    ASSERT_TRUE(flot.inonder(QFile::encodeName(premiere.chemin()), 256));
    ASSERT_TRUE(attendre([&] { return flot.pret(); })) << "le flot ne passe pas";

    EXPECT_EQ(lancer({u"pimlet"_s, u"pimlet://connexion?t=flot"_s}), Issue::transmise);
    EXPECT_TRUE(attendre([this] { return relances.size() == 1; }));
    EXPECT_EQ(relances.value(0), QList<QUrl>{QUrl(u"pimlet://connexion?t=flot"_s)});
    EXPECT_LE(premiere.connexionsOuvertes(), InstanceUnique::connexionsMax);

    const std::optional<int> statut = flot.lacher();
    ASSERT_TRUE(statut);
    EXPECT_TRUE(WIFEXITED(*statut) && WEXITSTATUS(*statut) == 0) << "3 : prise, 4 : écriture";
}

// Un programme qui tient les données sans qu'on le joigne (sa prise effacée, ou une autre prise) : aucun second
// ne démarre sur elles, et le suivant démarre dès qu'il est parti.
TEST_F(InstanceUniqueTest, UnSecondProgrammeNeDemarrePasSurDesDonneesTenues)
{
    const QString donnees = racine.filePath(u"donnees"_s);
    ASSERT_EQ(premiere.demarrer({u"pimlet"_s}, donnees), Issue::principale);
    EXPECT_TRUE(QFileInfo::exists(InstanceUnique::cheminVerrou(donnees)));

    // Sa prise effacée par un nettoyage : le lancement suivant ne la remplace pas.
    ASSERT_TRUE(QFile::remove(premiere.chemin()));
    EXPECT_EQ(lancer({u"pimlet"_s, u"pimlet://connexion?t=a"_s}, donnees), Issue::injoignable);
    EXPECT_FALSE(QFileInfo::exists(premiere.chemin()));

    // Une autre prise, ou pas de prise sûre du tout : les données restent à lui.
    {
        InstanceUnique ailleurs(racine.filePath(u"ailleurs"_s), temps);
        EXPECT_EQ(ailleurs.demarrer({u"pimlet"_s}, donnees), Issue::injoignable);
        EXPECT_FALSE(QFileInfo::exists(ailleurs.chemin()));
        const QString ouvert = racine.filePath(u"ouvert"_s);
        ASSERT_TRUE(QDir().mkpath(ouvert));
        ASSERT_EQ(::chmod(QFile::encodeName(ouvert).constData(), 0755), 0);
        InstanceUnique sansPrise(ouvert, temps);
        EXPECT_EQ(sansPrise.demarrer({u"pimlet"_s}, donnees), Issue::injoignable);
    }
    // D'autres données, ou les mêmes une fois leur programme parti, se prennent.
    const QString autres = racine.filePath(u"autres"_s);
    auto tenante = std::make_unique<InstanceUnique>(racine.filePath(u"p1"_s), temps);
    ASSERT_EQ(tenante->demarrer({u"pimlet"_s}, autres), Issue::principale);
    InstanceUnique refusee(racine.filePath(u"p2"_s), temps);
    EXPECT_EQ(refusee.demarrer({u"pimlet"_s}, autres), Issue::injoignable);
    tenante.reset();
    InstanceUnique suivante(racine.filePath(u"p3"_s), temps);
    EXPECT_EQ(suivante.demarrer({u"pimlet"_s}, autres), Issue::principale);
}

// Un verrou qui ne se prend pas sur un fichier ordinaire à nous arrête le lancement, sans prise ouverte, sans rien
// écrire à travers un lien, que la prise soit sûre ou non.
TEST_F(InstanceUniqueTest, UnVerrouQuiNeSePrendPasArreteLeLancement)
{
    const QString donnees = racine.filePath(u"donnees"_s);
    const QString verrou = InstanceUnique::cheminVerrou(donnees);
    const QString cible = racine.filePath(u"cible"_s);
    const auto fichierCible = [&] {
        QFile fichier(cible);
        return fichier.open(QIODevice::WriteOnly) && fichier.write("à garder") == qint64(qstrlen("à garder"));
    };
    struct Cas
    {
        const char *nom;
        std::function<bool()> poser;
    };
    const Cas cas[] = {
        {"un dossier", [&] { return QDir().mkpath(verrou); }},
        {"un lien vers un fichier", [&] { return fichierCible() && QFile::link(cible, verrou); }},
        {"un lien qui ne mène nulle part", [&] { return QFile::link(cible, verrou); }},
        {"un tube nommé", [&] { return ::mkfifo(QFile::encodeName(verrou).constData(), 0600) == 0; }},
    };
    for (const Cas &un : cas) {
        SCOPED_TRACE(un.nom);
        ASSERT_TRUE(QDir(donnees).removeRecursively());
        QFile::remove(cible);
        ASSERT_TRUE(QDir().mkpath(donnees));
        ASSERT_TRUE(un.poser());
        const bool cibleAvant = QFileInfo::exists(cible);
        for (const bool priseSure : {true, false}) {
            const QString prise = racine.filePath(priseSure ? u"sure"_s : u"ouverte"_s);
            ASSERT_TRUE(QDir().mkpath(prise));
            ASSERT_EQ(::chmod(QFile::encodeName(prise).constData(), priseSure ? 0700 : 0755), 0);
            InstanceUnique instance(prise, temps);
            EXPECT_EQ(instance.demarrer({u"pimlet"_s}, donnees), Issue::sansVerrou);
            EXPECT_FALSE(QFileInfo::exists(instance.chemin()));
        }
        EXPECT_EQ(QDir(donnees).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{u"pimlet.instance"_s});
        EXPECT_EQ(QFileInfo::exists(cible), cibleAvant);
        if (cibleAvant) {
            QFile fichier(cible);
            ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
            EXPECT_EQ(fichier.readAll(), QByteArray("à garder"));
        }
    }
}

TEST_F(InstanceUniqueTest, UnProgrammeQuiRaccrocheSansRepondreFaitEchouerLeLancement)
{
    ASSERT_TRUE(InstanceUnique::dossierPrive(dossier, true));
    QLocalServer muet;
    ASSERT_TRUE(muet.listen(premiere.chemin()));
    QObject::connect(&muet, &QLocalServer::newConnection, [&muet] {
        while (QLocalSocket *prise = muet.nextPendingConnection())
            prise->abort();
    });
    EXPECT_EQ(lancer({u"pimlet"_s, u"pimlet://connexion?t=a"_s}), Issue::injoignable);
}

TEST_F(InstanceUniqueTest, UnDossierQuiNEstPasANousSeulsNeSertPas)
{
    ASSERT_TRUE(QDir().mkpath(dossier));
    ASSERT_EQ(::chmod(QFile::encodeName(dossier).constData(), 0755), 0);
    EXPECT_FALSE(InstanceUnique::dossierPrive(dossier, true));
    EXPECT_EQ(premiere.demarrer({u"pimlet"_s}), Issue::seule);
    EXPECT_FALSE(QFileInfo::exists(premiere.chemin()));

    // Un lien symbolique vers un dossier privé n'en est pas un.
    const QString cible = racine.filePath(u"cible"_s);
    ASSERT_TRUE(InstanceUnique::dossierPrive(cible, true));
    const QString lien = racine.filePath(u"lien"_s);
    ASSERT_TRUE(QFile::link(cible, lien));
    EXPECT_FALSE(InstanceUnique::dossierPrive(lien, false));

    // Un dossier à un autre utilisateur, quand nous pouvons le donner.
    if (::getuid() == 0) {
        const QString autre = racine.filePath(u"autre"_s);
        ASSERT_TRUE(InstanceUnique::dossierPrive(autre, true));
        ASSERT_EQ(::chown(QFile::encodeName(autre).constData(), 65534, 65534), 0);
        EXPECT_FALSE(InstanceUnique::dossierPrive(autre, true));
    }
}

TEST_F(InstanceUniqueTest, UnAutreUtilisateurQuiAtteintLaPriseEstRefuse)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "il faut pouvoir devenir un autre utilisateur";
    ASSERT_EQ(premiere.demarrer({u"pimlet"_s}), Issue::principale);
    // Dossier et prise ouverts à tous pour l'essai : seule l'identité de l'autre bout le retient encore.
    ASSERT_EQ(::chmod(QFile::encodeName(racine.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dossier).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(premiere.chemin()).constData(), 0666), 0);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    const QByteArray chemin = QFile::encodeName(premiere.chemin());
    ASSERT_LT(static_cast<std::size_t>(chemin.size()), sizeof adresse.sun_path);
    std::memcpy(adresse.sun_path, chemin.constData(), chemin.size());
    const QByteArray octets = InstanceUnique::message({u"pimlet://connexion?t=intrus"_s});

    // L'enfant ne fait que des appels système : sans danger après fork dans un processus à plusieurs fils.
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int prise = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (prise < 0 || ::connect(prise, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) != 0)
            ::_exit(3);
        // La première instance peut avoir déjà raccroché : l'écriture échoue alors, sans SIGPIPE qui tuerait
        // l'enfant.
        if (::send(prise, octets.constData(), static_cast<std::size_t>(octets.size()), MSG_NOSIGNAL) < 0) {
            // La prise déjà coupée : refusé.
            ::_exit(0);
        }
        char reponse = 0;
        // Fin de flux ou connexion remise à zéro : refusé.
        ::_exit(::read(prise, &reponse, 1) <= 0 ? 0 : 1);
    }
    int statut = -1;
    bool fini = false;
    ASSERT_TRUE(attendre([&] { return fini = fini || ::waitpid(enfant, &statut, WNOHANG) == enfant; }));
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 0) << "2 : identité non changée, 3 : connexion impossible, 1 : accusé reçu";
    EXPECT_TRUE(relances.isEmpty());
}

TEST(InstanceUniqueLiens, SeulsLesLiensDuProgrammePassent)
{
    EXPECT_EQ(InstanceUnique::liensDesArguments({u"pimlet"_s, u"pimlet://connexion?t=a"_s, u"-v"_s,
                                                 u"/home/x/fichier"_s, u"pimlet:// espace"_s, u"pimlet:"_s}),
              // Illisible, le lien passe réduit à son schéma : le programme lancé dira qu'il n'est pas valide.
              (QStringList{u"pimlet://connexion?t=a"_s, u"pimlet:"_s, u"pimlet:"_s}));
    // Le premier argument est le programme lui-même.
    EXPECT_TRUE(InstanceUnique::liensDesArguments({u"pimlet://connexion?t=a"_s}).isEmpty());
    EXPECT_EQ(InstanceUnique::liensDesArguments(QStringList(40, u"pimlet://connexion?t=a"_s)).size(),
              InstanceUnique::liensMax);

    const QStringList liens{u"pimlet://connexion?t=a%20b"_s, u"pimlet://connexion?t=%C3%A9"_s};
    const auto relus = InstanceUnique::lireLiens(InstanceUnique::message(liens).mid(4));
    ASSERT_TRUE(relus);
    EXPECT_EQ(*relus, (QList<QUrl>{QUrl(liens.at(0)), QUrl(liens.at(1))}));
}

TEST(InstanceUniqueDossier, LeDossierDExecutionSertQuandIlEstANousSeuls)
{
    QTemporaryDir racine;
    const QString execution = racine.filePath(u"run"_s);
    ASSERT_TRUE(InstanceUnique::dossierPrive(execution, true));
    const QByteArray avant = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(execution));
    EXPECT_EQ(InstanceUnique::dossierParDefaut(), execution);
    ::chmod(QFile::encodeName(execution).constData(), 0777);
    const QString repli = InstanceUnique::dossierParDefaut();
    EXPECT_EQ(repli, QDir::tempPath() + u"/pimlet-"_s + QString::number(::getuid()));
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(InstanceUnique::dossierParDefaut(), repli);
    if (!avant.isNull())
        qputenv("XDG_RUNTIME_DIR", avant);
}

} // namespace
