#include "commun/Patience.h"
#include <gtest/gtest.h>

#include "Version.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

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

// Sans affichage, en français, avec des préférences à part (la langue choisie s'y lit) ; `configuration`
// doit vivre autant que l'environnement.
QProcessEnvironment sansAffichage(const QTemporaryDir &configuration = QTemporaryDir())
{
    auto environnement = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environnement.remove(QString::fromLatin1(variable));
    environnement.insert(QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8"));
    environnement.insert(QStringLiteral("XDG_CONFIG_HOME"), configuration.path());
    return environnement;
}

// La langue choisie dans les préférences du programme, comme la page des réglages l'enregistre.
void choisirLangue(const QTemporaryDir &configuration, const QString &code)
{
    const QString dossier = configuration.filePath(QString::fromLatin1(corvane::version::identifiant));
    ASSERT_TRUE(QDir().mkpath(dossier));
    QFile fichier(dossier + QStringLiteral("/defauts.json"));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("{\"langue\": \"" + code.toUtf8() + "\"}\n");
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

TEST(Demarrage, SansAffichageLeDitDansLaLangueDeLInterface)
{
    const struct
    {
        QString lang;
        // La langue choisie dans les réglages, qui passe devant celle du système.
        QString choisie;
        QString message;
    } cas[] = {
        {QStringLiteral("en_US.UTF-8"), QString(),
         QStringLiteral("pimlet : no display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n")},
        {QStringLiteral("de_DE.UTF-8"), QString(),
         QStringLiteral("pimlet : keine Anzeige: weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt.\n")},
        {QStringLiteral("fr_FR.UTF-8"), QString(),
         QStringLiteral("pimlet : aucun affichage : ni DISPLAY ni WAYLAND_DISPLAY n'est défini.\n")},
        {QStringLiteral("en_US.UTF-8"), QStringLiteral("it"),
         QStringLiteral("pimlet : nessuno schermo: né DISPLAY né WAYLAND_DISPLAY è impostata.\n")},
    };
    for (const auto &c : cas) {
        const QTemporaryDir configuration;
        if (!c.choisie.isEmpty())
            choisirLangue(configuration, c.choisie);
        auto environnement = sansAffichage(configuration);
        environnement.insert(QStringLiteral("LANG"), c.lang);
        const auto sortie = lancer({}, environnement);
        EXPECT_EQ(sortie.code, 1) << c.lang.toStdString();
        EXPECT_EQ(sortie.erreurs, c.message) << c.lang.toStdString();
        EXPECT_EQ(sortie.standard, QString()) << c.lang.toStdString();
    }
}

TEST(Demarrage, LAideDitCommentLancerLesModesDeVerificationEtOuLireLeModeDEmploi)
{
    const QTemporaryDir configuration;
    auto avecAffichage = sansAffichage(configuration);
    avecAffichage.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const struct
    {
        QStringList arguments;
        QProcessEnvironment environnement;
    } cas[] = {
        {{QStringLiteral("--help")}, sansAffichage(configuration)},
        {{QStringLiteral("--help")}, avecAffichage},
        {{QStringLiteral("-h")}, sansAffichage(configuration)},
        // L'aide passe avant tout le reste de la ligne.
        {{QStringLiteral("--essai"), QStringLiteral("trousseau"), QStringLiteral("--help")}, avecAffichage},
    };
    for (const auto &c : cas) {
        const auto sortie = lancer(c.arguments, c.environnement);
        const std::string ligne = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(sortie.code, 0) << ligne;
        EXPECT_EQ(sortie.erreurs, QString()) << ligne;
        const QStringList lignes = sortie.standard.split(u'\n');
        ASSERT_GE(lignes.size(), 3) << ligne;
        EXPECT_EQ(lignes.first(), QStringLiteral("Utilisation : pimlet [lien pimlet:…]")) << ligne;
        // Chaque interrupteur des modes de vérification sur sa ligne, une fois.
        for (const char *interrupteur : {"--essai ", "--essai-alfred ", "--essai-textes ", "--essai-synchro ",
                                         "--importer-cle ", "--verifier-cle ", "--effacer-cle "}) {
            EXPECT_EQ(lignes
                          .filter(QRegularExpression(QStringLiteral("^  ") +
                                                     QRegularExpression::escape(QString::fromLatin1(interrupteur))))
                          .size(),
                      1)
                << interrupteur << "\n"
                << sortie.standard.toStdString();
        }
        EXPECT_EQ(lignes.at(lignes.size() - 2),
                  QStringLiteral("Mode d'emploi : ") + QString::fromUtf8(corvane::version::lisezMoi))
            << sortie.standard.toStdString();
        EXPECT_TRUE(QFile::exists(QString::fromUtf8(corvane::version::lisezMoi)));
        // La dernière ligne finit par son saut de ligne.
        EXPECT_EQ(lignes.last(), QString()) << ligne;
    }

    // Dans la langue de l'interface.
    auto anglais = sansAffichage(configuration);
    anglais.insert(QStringLiteral("LANG"), QStringLiteral("en_GB.UTF-8"));
    const auto sortie = lancer({QStringLiteral("--help")}, anglais);
    EXPECT_EQ(sortie.code, 0);
    EXPECT_TRUE(sortie.standard.startsWith(QStringLiteral("Usage: pimlet [pimlet: link…]\n")))
        << sortie.standard.toStdString();
    EXPECT_TRUE(sortie.standard.contains(QStringLiteral("\n  --essai-textes <scenario> [argument]             a "
                                                        "scenario of the quick texts\n")))
        << sortie.standard.toStdString();
}
