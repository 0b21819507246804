/*
 * Checks SortieAudioPulse against a real PulseAudio server started for each test, with a temporary
 * folder as its home and a null sink as its output. The port under test changes or reads the
 * volume, and pactl, a second client on the same socket, confirms it from outside or prepares the
 * state. Volumes are fractions on the port's side and raw integers on pactl's side, where 65536
 * stands for 1.0. The last test needs no server: it points the port at a socket that does not
 * exist.
 */
#include "Corvane/Barre/CommandesSysteme.h"
#include "Plateforme/Linux/SortieAudioPulse.h"
#include "commun/Patience.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace plateforme;

namespace {

// Un serveur PulseAudio à l'essai, sur sa propre prise, avec pour seule sortie une sortie factice : rien ne
// sonne et le son de la machine n'est pas touché.
class SonSurServeur : public testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(u"pulseaudio"_s).isEmpty() ||
            QStandardPaths::findExecutable(u"pactl"_s).isEmpty())
            GTEST_SKIP() << "pulseaudio ou pactl n'est pas installé";
        ASSERT_TRUE(dossier.isValid());
        prise = dossier.filePath(u"natif"_s);
        auto environnement = QProcessEnvironment::systemEnvironment();
        // Home, runtime and configuration folders all move into the temporary folder, and the
        // session bus and display are withdrawn, so the server neither reads the user's settings
        // nor joins the running session.
        environnement.insert(u"HOME"_s, dossier.path());
        environnement.insert(u"XDG_RUNTIME_DIR"_s, dossier.path());
        environnement.insert(u"XDG_CONFIG_HOME"_s, dossier.filePath(u"config"_s));
        environnement.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
        environnement.remove(u"DISPLAY"_s);
        serveur.setProcessEnvironment(environnement);
        serveur.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // With -n the default start script is not loaded, so the two -L modules make up the setup.
        // The negative idle time keeps the server alive between clients, and auth-anonymous lets
        // them in without a shared cookie.
        serveur.start(u"pulseaudio"_s,
                      {u"-n"_s, u"--daemonize=no"_s, u"--exit-idle-time=-1"_s, u"--disable-shm=yes"_s,
                       u"--use-pid-file=no"_s, u"--log-level=error"_s, u"-L"_s, u"module-null-sink sink_name=factice"_s,
                       u"-L"_s, u"module-native-protocol-unix auth-anonymous=1 socket="_s + prise});
        // This only proves that the process was launched; its socket may come later, hence the
        // polling that follows.
        ASSERT_TRUE(serveur.waitForStarted(borne::patienceMs));
        // Prêt quand pactl lui parle.
        ASSERT_TRUE(borne::attendreQue([this] { return pactl({u"info"_s}).has_value(); }))
            << "le serveur de son ne répond pas";
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp skipped or failed, so the server may not have
        // been started.
        if (serveur.state() != QProcess::NotRunning) {
            serveur.terminate();
            if (!serveur.waitForFinished(5000))
                serveur.kill();
            serveur.waitForFinished();
        }
    }

    // Ce que pactl, un autre client, lit ou fait sur le serveur.
    std::optional<QString> pactl(const QStringList &arguments)
    {
        // Nothing is returned on a timeout, a crash or a non-zero exit code, which keeps a failure
        // distinct from an empty answer.
        QProcess client;
        auto environnement = QProcessEnvironment::systemEnvironment();
        environnement.insert(u"HOME"_s, dossier.path());
        // Ses réponses se lisent en anglais (« Mute: yes »), quelle que soit la langue demandée aux essais.
        environnement.remove(u"LANGUAGE"_s);
        environnement.insert(u"LC_ALL"_s, u"C"_s);
        client.setProcessEnvironment(environnement);
        client.start(u"pactl"_s, QStringList{u"-s"_s, u"unix:"_s + prise} + arguments);
        if (!client.waitForFinished(borne::patienceMs) || client.exitStatus() != QProcess::NormalExit ||
            client.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(client.readAllStandardOutput());
    }
    // Les volumes bruts de chaque canal de la sortie factice.
    QList<int> volumes()
    {
        QList<int> liste;
        const auto sortie = pactl({u"get-sink-volume"_s, u"factice"_s}).value_or(QString());
        // Takes the number between a colon and a slash: "front-left: 32768 / 50%" gives 32768, and
        // the percentage is passed over because no colon precedes it. A failed pactl gives an
        // empty list.
        static const QRegularExpression canal(u":\\s*(\\d+)\\s*/"_s);
        for (auto trouve = canal.globalMatch(sortie); trouve.hasNext();)
            liste.append(trouve.next().captured(1).toInt());
        return liste;
    }
    bool coupee() { return pactl({u"get-sink-mute"_s, u"factice"_s}).value_or(QString()).contains(u"yes"_s); }

    SortieAudioPulse sortie() const { return SortieAudioPulse((u"unix:"_s + prise).toUtf8()); }

    QTemporaryDir dossier;
    QString prise;
    QProcess serveur;
};

TEST_F(SonSurServeur, LeVolumeEtLaCoupureDeLaSortieParDefaut)
{
    auto port = sortie();
    ASSERT_EQ(port.volume(), 1.0f);
    ASSERT_EQ(port.muet(), false);

    EXPECT_TRUE(port.reglerVolume(0.5f));
    // 0.5 × 65536 = 32768, on both channels of the null sink.
    EXPECT_EQ(volumes(), (QList<int>{32768, 32768}));
    EXPECT_FLOAT_EQ(*port.volume(), 0.5f);

    EXPECT_TRUE(port.reglerMuet(true));
    EXPECT_TRUE(coupee());
    EXPECT_EQ(port.muet(), true);
    EXPECT_TRUE(port.reglerMuet(false));
    EXPECT_FALSE(coupee());
}

TEST_F(SonSurServeur, LesPasDeLaBarreSurLaVraieSortie)
{
    auto port = sortie();
    ASSERT_TRUE(port.reglerVolume(0.5f));
    ASSERT_TRUE(port.reglerMuet(true));
    // Monter rétablit le son et ajoute un seizième.
    EXPECT_TRUE(corvane::Volume::changer(port, corvane::Volume::pas));
    EXPECT_FALSE(coupee());
    // 32768 plus a sixteenth of 65536, that is 4096, makes 36864.
    EXPECT_EQ(volumes(), (QList<int>{36864, 36864}));
    EXPECT_TRUE(corvane::Volume::basculerMuet(port));
    EXPECT_TRUE(coupee());
    EXPECT_TRUE(corvane::Volume::basculerMuet(port));
    EXPECT_FALSE(coupee());
}

TEST_F(SonSurServeur, LEquilibreDesCanauxResteQuandLeVolumeChange)
{
    ASSERT_TRUE(pactl({u"set-sink-volume"_s, u"factice"_s, u"16384"_s, u"65536"_s}));
    auto port = sortie();
    // Le canal le plus fort fait le niveau.
    EXPECT_FLOAT_EQ(*port.volume(), 1.0f);
    EXPECT_TRUE(port.reglerVolume(0.5f));
    // The loudest channel goes from 65536 to 32768 and the other follows in the same ratio, from
    // 16384 to 8192.
    EXPECT_EQ(volumes(), (QList<int>{8192, 32768}));
}

TEST(SortieAudioPulse, SansServeurRienNiFauxSansAttendre)
{
    QTemporaryDir dossier;
    // Building the port succeeds without a server; the failure shows in the calls.
    SortieAudioPulse port((u"unix:"_s + dossier.filePath(u"personne"_s)).toUtf8());
    QElapsedTimer ecoule;
    ecoule.start();
    EXPECT_EQ(port.volume(), std::nullopt);
    EXPECT_EQ(port.muet(), std::nullopt);
    EXPECT_FALSE(port.reglerVolume(0.5f));
    EXPECT_FALSE(port.reglerMuet(true));
    EXPECT_FALSE(port.reglerVolume(std::numeric_limits<float>::quiet_NaN()));
    // The limit covers the five calls together, so none may sit through a long connection timeout.
    EXPECT_LT(ecoule.elapsed(), 2000);
}

} // namespace
