#include "commun/Patience.h"
#include <gtest/gtest.h>

#include "Version.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct Sortie
{
    int code;
    QString standard;
    QString erreurs;
};

Sortie lancer(const QStringList &arguments, const QProcessEnvironment &environnement)
{
    QProcess processus;
    processus.setProcessEnvironment(environnement);
    processus.start(QStringLiteral(PIMLET_EXECUTABLE), arguments);
    EXPECT_TRUE(processus.waitForFinished(borne::patienceMs));
    return {processus.exitCode(), QString::fromUtf8(processus.readAllStandardOutput()),
            QString::fromUtf8(processus.readAllStandardError())};
}

QProcessEnvironment sansAffichage()
{
    auto environnement = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environnement.remove(QString::fromLatin1(variable));
    return environnement;
}

} // namespace

TEST(Demarrage, VersionDonneNomEtNumeroSansAffichage)
{
    const auto sortie = lancer({QStringLiteral("--version")}, sansAffichage());
    EXPECT_EQ(sortie.code, 0);
    EXPECT_EQ(sortie.standard, QStringLiteral("Pimlet %1 (%2)\n")
                                   .arg(QString::fromLatin1(corvane::version::numero))
                                   .arg(corvane::version::build));
}

TEST(Demarrage, SansAffichageLeDitEtEchoue)
{
    const auto sortie = lancer({}, sansAffichage());
    EXPECT_NE(sortie.code, 0);
    EXPECT_TRUE(sortie.erreurs.contains(QStringLiteral("aucun affichage"))) << sortie.erreurs.toStdString();
}

TEST(Demarrage, AffichageInjoignableLeDitEtEchoue)
{
    auto environnement = sansAffichage();
    environnement.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9731"));
    const auto sortie = lancer({}, environnement);
    EXPECT_NE(sortie.code, 0);
    EXPECT_TRUE(sortie.erreurs.contains(QStringLiteral(":9731"))) << sortie.erreurs.toStdString();
}
