// La commande du mode d'emploi qui lance le programme : elle ne construit que lui, jamais les essais ni les
// mesures. Joué sur une copie du script, avec un cmake qui note ses appels au lieu de construire.

#include "commun/Patience.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// Outcome of one launch of the copied run script, filled by lancerRun and compared field by field
// in the tests.
struct AppelsRun
{
    int code = -1;
    // Une ligne par appel de cmake, ses arguments séparés par des espaces.
    QStringList cmake;
    // Standard output only; what the scripts write to standard error is not captured here.
    QString sortie;
};

// Creates the missing parent directories, writes the whole content and gives the owner read, write
// and execute rights. The first step that fails returns false, a short write included, so callers
// wrap the call in ASSERT_TRUE.
bool ecrireExecutable(const QString &chemin, const QByteArray &contenu)
{
    QFile fichier(chemin);
    if (!QDir().mkpath(QFileInfo(chemin).absolutePath()) || !fichier.open(QIODevice::WriteOnly) ||
        fichier.write(contenu) != contenu.size())
        return false;
    // Closing flushes the buffered bytes; Linux also refuses to execute a file that is still open
    // for writing.
    fichier.close();
    return fichier.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class ScriptRun : public ::testing::Test
{
protected:
    // Lays out a miniature repository under racine: the real run and build scripts, surrounded by
    // stubs for whatever they would call. A failed ASSERT here makes GoogleTest skip the test
    // body.
    void SetUp() override
    {
        ASSERT_TRUE(racine.isValid());
        // Les scripts du dépôt, tels quels, sauf l'installation des paquets.
        for (const char *nom : {"run", "build"}) {
            QFile source(QStringLiteral(PIMLET_DOSSIER_SCRIPTS "/") + QString::fromLatin1(nom));
            ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << nom;
            ASSERT_TRUE(ecrireExecutable(racine.filePath(QStringLiteral("scripts/")) + QString::fromLatin1(nom),
                                         source.readAll()));
        }
        ASSERT_TRUE(ecrireExecutable(racine.filePath(QStringLiteral("scripts/install-deps")), "#!/bin/sh\nexit 0\n"));
        // "$*" joins the arguments with spaces, giving one line per call, and >> appends so that
        // successive calls keep their order. The log path comes from APPELS_CMAKE, which lancerRun
        // sets.
        ASSERT_TRUE(ecrireExecutable(racine.filePath(QStringLiteral("outils/cmake")),
                                     "#!/bin/sh\necho \"$*\" >> \"$APPELS_CMAKE\"\n"));
        // The fake cmake builds nothing, so the program must already be in place. It echoes its
        // arguments, which shows that run passes them on.
        ASSERT_TRUE(ecrireExecutable(racine.filePath(QStringLiteral("build/Sources/Corvane/pimlet")),
                                     "#!/bin/sh\necho \"pimlet lancé : $*\"\n"));
    }

    AppelsRun lancerRun()
    {
        const QString appels = racine.filePath(QStringLiteral("appels"));
        // The fake cmake appends, so a log left by an earlier launch would be counted again.
        QFile::remove(appels);
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        // A value exported in the shell that runs the tests must not reach the scripts.
        environnement.remove(QStringLiteral("PIMLET_BUILD"));
        environnement.insert(QStringLiteral("APPELS_CMAKE"), appels);
        // Placed first, outils hides any installed cmake; the rest of PATH stays available for the
        // ordinary commands.
        environnement.insert(QStringLiteral("PATH"), racine.filePath(QStringLiteral("outils")) + u':' +
                                                         environnement.value(QStringLiteral("PATH")));
        QProcess processus;
        processus.setProcessEnvironment(environnement);
        processus.start(racine.filePath(QStringLiteral("scripts/run")), {QStringLiteral("pimlet:essai")});
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
        EXPECT_TRUE(processus.waitForFinished(borne::patienceMs));
        QFile lu(appels);
        QStringList cmake;
        // Without any cmake call the log does not exist; the list then stays empty and the size
        // check in the test reports it.
        if (lu.open(QIODevice::ReadOnly))
            cmake = QString::fromUtf8(lu.readAll()).split(u'\n', Qt::SkipEmptyParts);
        return {processus.exitCode(), cmake, QString::fromUtf8(processus.readAllStandardOutput())};
    }

    QTemporaryDir racine;
};

} // namespace

TEST_F(ScriptRun, UnDossierNeufNeSeConfigurePasPourLesEssaisNiLesMesures)
{
    const AppelsRun run = lancerRun();
    EXPECT_EQ(run.code, 0);
    const QString dossier = racine.filePath(QStringLiteral("build"));
    // Two calls are expected, configuration then build. ASSERT stops here on another count, since
    // at(0) and at(1) need both entries.
    ASSERT_EQ(run.cmake.size(), 2) << run.cmake.join(u'\n').toStdString();
    EXPECT_TRUE(run.cmake.at(0).contains(QStringLiteral("-DPIMLET_TESTS=OFF"))) << run.cmake.at(0).toStdString();
    EXPECT_TRUE(run.cmake.at(0).contains(QStringLiteral("-DPIMLET_BENCHMARKS=OFF"))) << run.cmake.at(0).toStdString();
    EXPECT_TRUE(run.cmake.at(0).contains(QStringLiteral("-DCMAKE_BUILD_TYPE=Release")))
        << run.cmake.at(0).toStdString();
    EXPECT_EQ(run.cmake.at(1), QStringLiteral("--build ") + dossier + QStringLiteral(" --target pimlet"));
    EXPECT_EQ(run.sortie, QStringLiteral("pimlet lancé : pimlet:essai\n"));
}

TEST_F(ScriptRun, UnDossierDejaConfigureGardeSesOptionsEtNeConstruitQueLeProgramme)
{
    // Configuré avant par scripts/build, essais compris.
    QFile cache(racine.filePath(QStringLiteral("build/CMakeCache.txt")));
    // The build directory already exists, because SetUp put the fake program inside it.
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write("PIMLET_TESTS:BOOL=ON\n");
    cache.close();
    const AppelsRun run = lancerRun();
    EXPECT_EQ(run.code, 0);
    const QString dossier = racine.filePath(QStringLiteral("build"));
    ASSERT_EQ(run.cmake.size(), 2) << run.cmake.join(u'\n').toStdString();
    // Passing the option again would overwrite the ON kept in the cache, so its absence is what
    // preserves the earlier choice.
    EXPECT_FALSE(run.cmake.at(0).contains(QStringLiteral("-DPIMLET_TESTS"))) << run.cmake.at(0).toStdString();
    EXPECT_EQ(run.cmake.at(1), QStringLiteral("--build ") + dossier + QStringLiteral(" --target pimlet"));
    EXPECT_EQ(run.sortie, QStringLiteral("pimlet lancé : pimlet:essai\n"));
}
