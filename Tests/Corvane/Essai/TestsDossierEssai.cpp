/*
 * Checks the private directories that verification steps work in: where they are created, with
 * which rights, and when they go away. Each test points the XDG and TMPDIR variables into its own
 * temporary root, and must do so before it asks for a directory. The expected search goes from the
 * runtime directory to a per-user one under the temporary directory, then to the user's cache,
 * skipping a candidate that is open to others or is a link. The last two tests cover directories
 * whose owner is never destroyed in time, removed on request or after a signal.
 */
#include <gtest/gtest.h>

#include "Corvane/Essai/ChoixModeEssai.h"
#include "Corvane/Socle/DossierEssai.h"
#include "CorvaneCore/Fondations/Fichiers.h"
#include "commun/VariableDetournee.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// Uses lstat, so a symbolic link would be examined itself and not its target. The mask keeps the
// nine permission bits.
mode_t droits(const QString &chemin)
{
    struct stat infos
    {};
    EXPECT_EQ(::lstat(QFile::encodeName(chemin).constData(), &infos), 0) << chemin.toStdString();
    return infos.st_mode & 0777;
}

// The root is new for each test and outlives the test body's locals, so the variables are restored
// before it is deleted.
class DossiersEssai : public ::testing::Test
{
protected:
    QTemporaryDir racine;
};

} // namespace

TEST_F(DossiersEssai, DansLeDossierDExecutionRetireQuoiQuIlArrive)
{
    const VariableDetournee execution("XDG_RUNTIME_DIR", racine.path());
    // Declared outside the try block so that the path can still be checked once the directory
    // object is gone.
    QString chemin;
    try {
        const DossierEssai dossier(DossierEssai::prefixeFenetres);
        chemin = dossier.chemin();
        EXPECT_TRUE(QRegularExpression(u"^pimlet-essai-fenetres-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"_s)
                        .match(QFileInfo(chemin).fileName())
                        .hasMatch())
            << chemin.toStdString();
        EXPECT_EQ(QFileInfo(chemin).path(), racine.path());
        EXPECT_EQ(droits(chemin), mode_t(0700));
        // Gives the directory nested content, so that its removal has to be recursive.
        ASSERT_TRUE(QDir().mkpath(chemin + u"/sous/dossier"_s));
        QFile fichier(chemin + u"/sous/fenetres.json"_s);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        // Unwinding closes the file first, then destroys the directory object, whose destructor
        // must do the removal.
        throw std::runtime_error("l'étape échoue");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(QFileInfo::exists(chemin));
    // Deux dossiers de la même étape ne se confondent jamais.
    const DossierEssai premier(DossierEssai::prefixeTextes);
    const DossierEssai second(DossierEssai::prefixeTextes);
    EXPECT_NE(premier.chemin(), second.chemin());
}

TEST_F(DossiersEssai, UnDossierDExecutionPartageEstEcarte)
{
    const QString partage = racine.filePath(u"partage"_s);
    ASSERT_TRUE(QDir().mkdir(partage));
    // An explicit chmod, because the rights given by mkdir depend on the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(partage).constData(), 0777), 0);
    const QString temporaire = racine.filePath(u"tmp"_s);
    ASSERT_TRUE(QDir().mkdir(temporaire));
    const VariableDetournee execution("XDG_RUNTIME_DIR", partage);
    const VariableDetournee tmp("TMPDIR", temporaire);
    const QString attendu = temporaire + u"/pimlet-"_s + QString::number(::getuid());
    // Calling base() also creates the directory: its rights are read just below. For user 1000 the
    // name would be "pimlet-1000".
    EXPECT_EQ(DossierEssai::base(), attendu);
    EXPECT_EQ(droits(attendu), mode_t(0700));

    // Le repli du dossier temporaire, ouvert à tous, est écarté à son tour : le cache de l'utilisateur.
    ASSERT_EQ(::chmod(QFile::encodeName(attendu).constData(), 0777), 0);
    const VariableDetournee cache("XDG_CACHE_HOME", racine.filePath(u"cache"_s));
    // The choice is made again at each call: the directory accepted above is now refused.
    const std::optional<QString> base = DossierEssai::base();
    ASSERT_TRUE(base);
    EXPECT_TRUE(base->startsWith(racine.filePath(u"cache"_s))) << base->toStdString();
    EXPECT_EQ(droits(*base), mode_t(0700));
}

TEST_F(DossiersEssai, UnLienALaPlaceDuDossierPriveEstEcarte)
{
    const QString ailleurs = racine.filePath(u"ailleurs"_s);
    ASSERT_TRUE(QDir().mkdir(ailleurs));
    const QString temporaire = racine.filePath(u"tmp"_s);
    ASSERT_TRUE(QDir().mkdir(temporaire));
    // The target is an ordinary directory, so only a look at the entry itself reveals the link.
    ASSERT_TRUE(QFile::link(ailleurs, temporaire + u"/pimlet-"_s + QString::number(::getuid())));
    const VariableDetournee execution("XDG_RUNTIME_DIR", u""_s);
    const VariableDetournee tmp("TMPDIR", temporaire);
    const VariableDetournee cache("XDG_CACHE_HOME", racine.filePath(u"cache"_s));
    const std::optional<QString> base = DossierEssai::base();
    ASSERT_TRUE(base);
    EXPECT_TRUE(base->startsWith(racine.filePath(u"cache"_s))) << base->toStdString();
}

TEST_F(DossiersEssai, RestantsRetiresALaFin)
{
    const VariableDetournee execution("XDG_RUNTIME_DIR", racine.path());
    // Une étape laissée en suspens : son dossier n'est jamais détruit par elle.
    auto *suspendu = new DossierEssai(DossierEssai::prefixeFenetres);
    const QString chemin = suspendu->chemin();
    // Removes the directory while its object is still alive; the later delete must cope with a
    // directory already gone.
    DossierEssai::retirerRestants();
    EXPECT_FALSE(QFileInfo::exists(chemin));
    delete suspendu;
}

TEST_F(DossiersEssai, UneInterruptionQuitteLaBoucleEtRetireLesDossiers)
{
    const VariableDetournee execution("XDG_RUNTIME_DIR", racine.path());
    // A null new action makes sigaction only read the current one, kept for the comparison at the
    // end.
    struct sigaction avant
    {};
    ::sigaction(SIGTERM, nullptr, &avant);
    auto *suspendu = new DossierEssai(DossierEssai::prefixeTextes);
    const QString chemin = suspendu->chemin();
    // Queued so that the signal is raised once the loop runs. Raised directly here, it would
    // arrive before bouclerEssai had taken charge of it.
    QMetaObject::invokeMethod(
        qApp, [] { ::raise(SIGTERM); }, Qt::QueuedConnection);
    // The usual shell convention for a death by signal: SIGTERM is 15, so 143.
    EXPECT_EQ(bouclerEssai(), 128 + SIGTERM);
    EXPECT_FALSE(QFileInfo::exists(chemin));
    delete suspendu;
    // Hors d'une vérification, le signal retrouve son effet d'avant.
    struct sigaction apres
    {};
    ::sigaction(SIGTERM, nullptr, &apres);
    EXPECT_EQ(apres.sa_handler, avant.sa_handler);
}
