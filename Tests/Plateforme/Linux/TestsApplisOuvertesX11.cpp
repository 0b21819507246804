/*
 * Runs ApplisOuvertesX11 against a test X server with a real window manager, using small windowed
 * programs as targets. lancer starts one and waits until it is listed; from then on its process
 * number ties the list, the commands and the QProcess together. CommandesSysteme sits on top of
 * the same applis and filters what it lets through, so some tests call both levels. Windows come
 * and go with a delay, hence the waits through borne::attendreQue rather than a single look.
 */
#include "commun/Patience.h"
#include "commun/ServeurX.h"

#include "Corvane/Barre/CommandesSysteme.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Linux/ApplisOuvertesX11.h"
#include "Plateforme/Simule/DisquesSimules.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "commun/ActionsSimulees.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

using namespace plateforme;
using namespace Qt::StringLiterals;

namespace {

// Asks for a new list at each call, which lets lancer and the tests poll it; nullopt when no
// listed application has this process number.
std::optional<plateforme::AppliOuverte> trouver(const ApplisOuvertes &applis, qint64 pid)
{
    for (const auto &appli : applis.lister()) {
        if (appli.pid == pid)
            return appli;
    }
    return std::nullopt;
}

// Un bureau X avec un gestionnaire de fenêtres (qui tient _NET_CLIENT_LIST) et une entrée de bureau pour
// l'application d'essai.
class ApplisSurX : public SurServeurX
{
protected:
    void SetUp() override
    {
        SurServeurX::SetUp();
        // GTEST_SKIP in the base SetUp leaves only that function, so the skip must be tested here
        // before going on.
        if (IsSkipped())
            return;
        ASSERT_TRUE(donnees.isValid());
        ASSERT_TRUE(QDir(donnees.path()).mkpath(u"applications"_s));
        QFile entree(donnees.filePath(u"applications/org.exemple.Essai.desktop"_s));
        ASSERT_TRUE(entree.open(QIODevice::WriteOnly));
        // StartupWMClass ties windows of that class to this entry; the French name differs from
        // the plain one, so the tests see which was chosen.
        entree.write("[Desktop Entry]\nType=Application\nName=Essai\nName[fr]=Essai en français\n"
                     "Icon=essai-icone\nExec=essai\nStartupWMClass=FenetreX11\n");
        entree.close();

        ASSERT_TRUE(serveur().demarrerGestionnaire()) << "openbox ne démarre pas";
    }

    void TearDown() override
    {
        for (auto &client : clients) {
            client->kill();
            client->waitForFinished();
        }
    }

    // Lance une application à fenêtre et attend que le gestionnaire la liste.
    QProcess &lancer(const QStringList &arguments = {})
    {
        auto client = std::make_unique<QProcess>();
        client->start(QStringLiteral(PIMLET_FENETRE_X11), arguments);
        // EXPECT and not ASSERT, which needs a function returning void. The first output shows
        // that the program runs, the wait below that the window manager lists it.
        EXPECT_TRUE(client->waitForReadyRead(borne::patienceMs)) << "la fenêtre d'essai ne démarre pas";
        clients.push_back(std::move(client));
        // The unique_ptr keeps the QProcess in place, so the reference stays valid when the vector
        // grows.
        auto &lance = *clients.back();
        EXPECT_TRUE(borne::attendreQue([&] { return trouver(applis, lance.processId()).has_value(); }))
            << "la fenêtre n'apparaît pas dans _NET_CLIENT_LIST";
        return lance;
    }

    corvane::RemplacementLocalisation enFrancais{corvane::LangueInterface::fr};
    QTemporaryDir donnees;
    // Takes the path of donnees, which must be declared above; the desktop entry is written later,
    // in SetUp.
    ApplisOuvertesX11 applis{{donnees.path()}};
    std::vector<std::unique_ptr<QProcess>> clients;
};

} // namespace

TEST_F(ApplisSurX, ListeUneFenetreParSonProcessusEtSonEntreeDeBureau)
{
    auto &client = lancer();
    const auto appli = trouver(applis, client.processId());
    ASSERT_TRUE(appli.has_value());
    EXPECT_EQ(*appli, (plateforme::AppliOuverte{client.processId(), u"Essai en français"_s,
                                                u"org.exemple.Essai.desktop"_s, u"essai-icone"_s, true}));
    EXPECT_EQ(applis.pidCourant(), QCoreApplication::applicationPid());
}

TEST_F(ApplisSurX, UnPanneauDOutilsNEstPasUneApplicationOrdinaire)
{
    auto &outil = lancer({u"outil"_s, u"-name"_s, u"essai-outil"_s});
    const auto appli = trouver(applis, outil.processId());
    // applis still lists the panel and marks it; leaving it out is the work of CommandesSysteme,
    // as the loop below checks.
    ASSERT_TRUE(appli.has_value());
    EXPECT_FALSE(appli->reguliere);

    // Ni entrée de bureau ni panneau ordinaire : la barre ne la propose pas.
    DisquesSimules disques;
    TempsVirtuel temps;
    ActionsSimulees actions;
    corvane::CommandesSysteme commandes(applis, disques, temps, actions.pour(temps), ActionsSimulees::sansReponse);
    for (const auto &proposee : commandes.applisOuvertes())
        EXPECT_NE(proposee.pid, outil.processId());
    // Refused here although the process is alive and listed; quitter is then called on applis
    // directly, which accepts it.
    EXPECT_FALSE(commandes.forcer(outil.processId()));
    // Un processus tué ne finirait pas normalement : fermé, il se termine de lui-même, sans erreur.
    ASSERT_TRUE(applis.quitter(outil.processId()));
    ASSERT_TRUE(borne::attendreFin(outil));
    EXPECT_EQ(outil.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(outil.exitCode(), 0);
}

TEST_F(ApplisSurX, QuitterFermeSesFenetresEtLApplicationSArreteDElleMeme)
{
    auto &client = lancer();
    DisquesSimules disques;
    TempsVirtuel temps;
    ActionsSimulees actions;
    corvane::CommandesSysteme commandes(applis, disques, temps, actions.pour(temps), ActionsSimulees::sansReponse);
    const auto identifiant = corvane::CommandesSysteme::prefixeQuitter + QString::number(client.processId());
    const auto lignes = commandes.elements(u"quit"_s);
    ASSERT_FALSE(lignes.isEmpty());
    EXPECT_EQ(lignes.front().identifiant, identifiant);
    EXPECT_EQ(lignes.front().titre, u"Quitter Essai en français"_s);

    // Kept now, because QProcess::processId returns 0 once the process has ended, and the number
    // is still needed for the last wait.
    const qint64 pid = client.processId();
    ASSERT_TRUE(commandes.quitter(pid));
    ASSERT_TRUE(borne::attendreFin(client));
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0);
    EXPECT_TRUE(borne::attendreQue([&] { return !trouver(applis, pid).has_value(); }));
}

TEST_F(ApplisSurX, ForcerTueLeProcessus)
{
    auto &client = lancer();
    DisquesSimules disques;
    TempsVirtuel temps;
    ActionsSimulees actions;
    corvane::CommandesSysteme commandes(applis, disques, temps, actions.pour(temps), ActionsSimulees::sansReponse);
    // Ni le groupe de processus, ni ce programme.
    EXPECT_FALSE(commandes.forcer(0));
    EXPECT_FALSE(commandes.forcer(QCoreApplication::applicationPid()));
    EXPECT_FALSE(applis.forcer(0));
    // To POSIX kill, -1 means each process the caller may signal, so it must be turned down before
    // it gets that far.
    EXPECT_FALSE(applis.forcer(-1));

    const qint64 pid = client.processId();
    ASSERT_TRUE(commandes.forcer(pid));
    ASSERT_TRUE(borne::attendreFin(client));
    // CrashExit is how QProcess reports an end by signal; NormalExit would mean the program had
    // ended by itself.
    EXPECT_EQ(client.exitStatus(), QProcess::CrashExit);
    // Parti, il n'est plus visé.
    EXPECT_TRUE(borne::attendreQue([&] { return !trouver(applis, pid).has_value(); }));
    EXPECT_FALSE(commandes.quitter(pid));
}

TEST_F(ApplisSurX, UneFenetreDUneAutreMachineNeDonnePasSonProcessus)
{
    auto &client = lancer();
    const qint64 pid = client.processId();
    const auto fenetres =
        serveur().executer(u"xdotool"_s, {u"search"_s, u"--pid"_s, QString::number(pid)}).sortie.split('\n');
    ASSERT_FALSE(fenetres.isEmpty());
    for (const auto &fenetre : fenetres) {
        // xdotool prints one window per line, and the final newline leaves an empty piece after
        // split.
        if (fenetre.trimmed().isEmpty())
            continue;
        // Son numéro de processus est celui d'une autre machine : ici il peut nommer n'importe quoi.
        const auto issue = serveur().executer(u"xprop"_s, {u"-id"_s, QString::fromLatin1(fenetre.trimmed()), u"-f"_s,
                                                           u"WM_CLIENT_MACHINE"_s, u"8s"_s, u"-set"_s,
                                                           u"WM_CLIENT_MACHINE"_s, u"une-autre-machine"_s});
        ASSERT_EQ(issue.code, 0) << issue.erreurs.toStdString();
    }
    // The process number on the window has not changed; the foreign machine name alone takes it
    // off the list.
    EXPECT_TRUE(borne::attendreQue([&] { return !trouver(applis, pid).has_value(); }));
    EXPECT_FALSE(applis.quitter(pid));
    DisquesSimules disques;
    TempsVirtuel temps;
    ActionsSimulees actions;
    corvane::CommandesSysteme commandes(applis, disques, temps, actions.pour(temps), ActionsSimulees::sansReponse);
    EXPECT_FALSE(commandes.forcer(pid));
    // Both refusals above must have left the process alone, at the level of applis as well as of
    // commandes.
    EXPECT_EQ(client.state(), QProcess::Running);
}
