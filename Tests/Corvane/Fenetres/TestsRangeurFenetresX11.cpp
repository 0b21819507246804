/*
 * Lets the window arranger place a real window on a live X server and measures where it lands. The
 * fixture writes a desktop entry, starts the window manager and launches a small client; the test
 * then saves a one-cell grid rule to disk and builds the arranger from that file. The arrangement
 * runs as a coroutine, and the frame is read back through a separate reader, so the check does not
 * rest on the arranger's own report. X11, clock and scheduler are the real ones, while idle time,
 * activation, defaults and catalogue are simulated.
 */
#include "commun/ServeurX.h"

#include "Corvane/Fenetres/RangeurFenetres.h"
#include "Plateforme/Linux/Attente.h"
#include "Plateforme/Linux/HorlogeSysteme.h"
#include "Plateforme/Linux/PlanificateurQt.h"
#include "Plateforme/Linux/ServeurFenetresX11.h"
#include "Plateforme/Simule/ActivationSimulee.h"
#include "Plateforme/Simule/CatalogueApplicationsSimule.h"
#include "Plateforme/Simule/DefautsMemoire.h"
#include "Plateforme/Simule/InactiviteSimulee.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// Gives the arrangement, which returns nothing, a value once it has completed. The arranger is
// taken by reference and must outlive the task.
QCoro::Task<bool> rangementSurX(corvane::RangeurFenetres &rangeur)
{
    QCoro::Task<> rangement = rangeur.rangerSansVerrou(std::nullopt, false, false, {});
    co_await std::move(rangement);
    co_return true;
}

// Un rangement entier sur un vrai bureau : openbox, la fenêtre d'essai, une règle d'une case.
class RangeurSurX : public SurServeurXEtXdotool
{
protected:
    void SetUp() override
    {
        SurServeurXEtXdotool::SetUp();
        // A skip raised in the parent's SetUp only leaves that function, so it has to be checked
        // again here before the server is used.
        if (IsSkipped())
            return;
        ASSERT_TRUE(donnees.isValid());
        ASSERT_TRUE(QDir(donnees.path()).mkpath(u"applications"_s));
        QFile entree(donnees.filePath(u"applications/org.exemple.Rangee.desktop"_s));
        ASSERT_TRUE(entree.open(QIODevice::WriteOnly));
        entree.write("[Desktop Entry]\nType=Application\nName=Rangée\nExec=" PIMLET_FENETRE_X11
                     "\nStartupWMClass=FenetreX11\n");
        // Closing flushes the entry to disk, where it must be before the applications are read.
        entree.close();
        ASSERT_TRUE(serveur().demarrerGestionnaire()) << "openbox ne démarre pas";
        // Personne ne tape pendant l'essai.
        inactivite.derniereFrappe.reset();
    }

    void TearDown() override
    {
        // The client is null when the test was skipped or stopped before the launch. Waiting after
        // the kill keeps QProcess from being destroyed while its process still runs.
        if (client) {
            client->kill();
            client->waitForFinished();
        }
    }

    qint64 lancerClient()
    {
        client = std::make_unique<QProcess>();
        client->start(QStringLiteral(PIMLET_FENETRE_X11), {});
        EXPECT_TRUE(client->waitForReadyRead(10000)) << "la fenêtre d'essai ne démarre pas";
        const qint64 pid = client->processId();
        const QDeadlineTimer echeance(std::chrono::seconds(10));
        const auto listee = [&] {
            const corvane::LecteurFenetres lecteur(serveurFenetres);
            const auto applis = lecteur.applisOuvertes();
            return std::any_of(applis.cbegin(), applis.cend(), [&](const auto &a) { return a.pid == pid; });
        };
        // The client's first output does not prove that its window is listed yet, so the list is
        // polled every 10 ms or so, for ten seconds at most, with Qt events served in between.
        while (!listee() && !echeance.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        EXPECT_TRUE(listee()) << "la fenêtre n'apparaît pas parmi les applications";
        return pid;
    }

    // Order matters in these fields: the window server is built from the path of this folder and
    // from the scheduler, so both come before it.
    QTemporaryDir donnees;
    QTemporaryDir reglages;
    plateforme::HorlogeSysteme horloge;
    plateforme::PlanificateurQt planificateur;
    plateforme::ServeurFenetresX11 serveurFenetres{{donnees.path()}, planificateur};
    plateforme::DefautsMemoire defauts;
    plateforme::InactiviteSimulee inactivite{horloge};
    plateforme::ActivationSimulee activation;
    plateforme::CatalogueApplicationsSimule catalogue;
    std::unique_ptr<QProcess> client;
};

TEST_F(RangeurSurX, UneRegleRangeLaFenetreDansSaCaseEnUneTentative)
{
    const qint64 pid = lancerClient();
    const QList<corvane::EcranDecrit> ecrans = corvane::Ecrans(serveurFenetres).decrire();
    ASSERT_FALSE(ecrans.isEmpty());

    // La case en haut à gauche d'une grille de deux sur deux.
    corvane::RegleGrille regle;
    regle.id = QUuid::createUuid();
    regle.nom = u"Quart"_s;
    regle.ecran = ecrans[0].identifiant;
    regle.colonnes = 2;
    regle.lignes = 2;
    regle.cases = {corvane::CibleFenetre{
        QUuid::createUuid(), u"org.exemple.Rangee.desktop"_s, {}, corvane::CibleFenetre::ModeTitre::contient}};
    corvane::ReglagesFenetres r;
    r.regles = {regle};
    const QString fichier = reglages.filePath(u"fenetres.json"_s);
    r.ecrire(fichier);
    // The expected frame comes from the same grid functions, with the rule's two columns and two
    // rows; index 0 is the top left cell.
    const QRectF cible = corvane::Grille::cases(corvane::Grille::zone(ecrans[0], 0, {}), 2, 2).value(0);

    corvane::RangeurFenetres rangeur(
        fichier, {serveurFenetres, defauts, horloge, planificateur, inactivite, activation, catalogue});
    const auto issue = terminer(rangementSurX(rangeur), std::chrono::seconds(30));
    ASSERT_TRUE(issue.finie);
    ASSERT_TRUE(rangeur.rapport());
    EXPECT_EQ(rangeur.rapport()->lignes, QStringList{u"Fenêtres placées : 1"_s});
    EXPECT_TRUE(rangeur.rapport()->problemes.isEmpty()) << rangeur.rapport()->problemes.join(u'\n').toStdString();

    const corvane::LecteurFenetres lecteur(serveurFenetres);
    QList<corvane::AppliOuverte> applis;
    // Other windows may be open on the desktop, so only the application with the client's pid is
    // kept.
    for (const auto &appli : lecteur.applisOuvertes()) {
        if (appli.pid == pid)
            applis.append(appli);
    }
    const auto relues = terminer(lecteur.fenetres(applis));
    ASSERT_TRUE(relues.valeur);
    ASSERT_EQ(relues.valeur->size(), 1);
    const QRectF cadre = relues.valeur->at(0).cadre;
    // Two pixels of difference are accepted on each coordinate and each dimension.
    EXPECT_LE(std::abs(cadre.x() - cible.x()), 2);
    EXPECT_LE(std::abs(cadre.y() - cible.y()), 2);
    EXPECT_LE(std::abs(cadre.width() - cible.width()), 2);
    EXPECT_LE(std::abs(cadre.height() - cible.height()), 2);
}

} // namespace
