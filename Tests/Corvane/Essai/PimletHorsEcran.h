#pragma once

#include "commun/Patience.h"
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

// L'environnement du vrai programme hors écran, sur la plateforme simulée : ses réglages et ses données dans
// `maison` ; son dossier temporaire, son cache et son dossier d'exécution (privé) dans `ailleurs`, qui peut être
// la maison elle-même.
inline QProcessEnvironment environnementPimletHorsEcran(const QString &maison, const QString &ailleurs)
{
    const QDir dossierMaison(maison);
    const QDir dossierAilleurs(ailleurs);
    const QString execution = dossierAilleurs.filePath(QStringLiteral("execution"));
    EXPECT_TRUE(QDir().mkpath(execution)) << execution.toStdString();
    QFile::setPermissions(execution, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environnement.insert(QStringLiteral("PIMLET_PLATEFORME"), QStringLiteral("simulee"));
    environnement.insert(QStringLiteral("HOME"), maison);
    environnement.insert(QStringLiteral("TMPDIR"), ailleurs);
    environnement.insert(QStringLiteral("XDG_CONFIG_HOME"), dossierMaison.filePath(QStringLiteral("config")));
    environnement.insert(QStringLiteral("XDG_DATA_HOME"), dossierMaison.filePath(QStringLiteral("donnees")));
    environnement.insert(QStringLiteral("XDG_CACHE_HOME"), dossierAilleurs.filePath(QStringLiteral("cache")));
    environnement.insert(QStringLiteral("XDG_RUNTIME_DIR"), execution);
    environnement.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // En français, la langue des textes du code : sous la langue C seule, le programme parlerait anglais.
    environnement.insert(QStringLiteral("LANGUAGE"), QStringLiteral("fr"));
    return environnement;
}

// Ce que le programme a rendu : son code (-1 s'il n'a pas fini de lui-même), sa sortie telle quelle et en lignes
// (sans le dernier saut de ligne), ses erreurs.
struct SortiePimlet
{
    int code = -1;
    QString sortie;
    QStringList lignes;
    QString erreurs;
};

// Le vrai programme sur ces arguments dans cet environnement, l'entrée écrite morceau par morceau (il doit lire
// jusqu'à sa fin), attendu en servant la boucle d'événements : un serveur joué par l'essai doit pouvoir lui
// répondre.
inline SortiePimlet lancerPimletHorsEcran(const QProcessEnvironment &environnement, const QStringList &arguments,
                                          const QList<QByteArray> &entree = {})
{
    QProcess processus;
    processus.setProcessEnvironment(environnement);
    processus.start(QStringLiteral(PIMLET_EXECUTABLE), arguments);
    EXPECT_TRUE(processus.waitForStarted(borne::patienceMs));
    for (const QByteArray &morceau : entree) {
        processus.write(morceau);
        processus.waitForBytesWritten(borne::patienceMs);
    }
    processus.closeWriteChannel();
    QEventLoop boucle;
    QObject::connect(&processus, &QProcess::finished, &boucle, &QEventLoop::quit);
    QTimer::singleShot(borne::patienceMs, &boucle, &QEventLoop::quit);
    if (processus.state() != QProcess::NotRunning)
        boucle.exec();
    EXPECT_EQ(processus.state(), QProcess::NotRunning) << arguments.join(u' ').toStdString();
    SortiePimlet issue;
    issue.code = processus.exitStatus() == QProcess::NormalExit ? processus.exitCode() : -1;
    issue.sortie = QString::fromUtf8(processus.readAllStandardOutput());
    QString sansFin = issue.sortie;
    if (sansFin.endsWith(u'\n'))
        sansFin.chop(1);
    if (!sansFin.isEmpty())
        issue.lignes = sansFin.split(u'\n');
    issue.erreurs = QString::fromUtf8(processus.readAllStandardError());
    return issue;
}

// La même, la ligne coupée à ses espaces.
inline SortiePimlet lancerPimletHorsEcran(const QProcessEnvironment &environnement, const QString &ligne,
                                          const QList<QByteArray> &entree = {})
{
    return lancerPimletHorsEcran(environnement, ligne.split(u' ', Qt::SkipEmptyParts), entree);
}

// La ligne de la capture dit le chemin et la taille ; l'image a cette taille et n'est pas d'une seule couleur.
inline void verifierCapturePimlet(const QString &ligne, const QString &chemin)
{
    const QRegularExpressionMatch lue =
        QRegularExpression(QStringLiteral("^capture : ") + QRegularExpression::escape(chemin) +
                           QStringLiteral(" \\((\\d+)×(\\d+)\\)$"))
            .match(ligne);
    ASSERT_TRUE(lue.hasMatch()) << ligne.toStdString();
    const QImage png(chemin, "PNG");
    ASSERT_FALSE(png.isNull()) << chemin.toStdString();
    EXPECT_EQ(png.width(), lue.captured(1).toInt()) << chemin.toStdString();
    EXPECT_EQ(png.height(), lue.captured(2).toInt()) << chemin.toStdString();
    bool plusieursCouleurs = false;
    const QRgb premier = png.pixel(0, 0);
    for (int y = 0; y < png.height() && !plusieursCouleurs; y += 3) {
        for (int x = 0; x < png.width() && !plusieursCouleurs; x += 3)
            plusieursCouleurs = png.pixel(x, y) != premier;
    }
    EXPECT_TRUE(plusieursCouleurs) << chemin.toStdString();
}

// Le vrai programme hors écran : ses données dans `maison`, son dossier temporaire, son cache et son dossier
// d'exécution dans `ailleurs`, de sorte que la maison ne tienne que ce qu'il y écrit pour l'utilisateur.
class SurPimletHorsEcran : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(maison.isValid());
        ASSERT_TRUE(ailleurs.isValid());
        environnement = environnementPimletHorsEcran(maison.path(), ailleurs.path());
    }

    // Le fichier des réglages des fenêtres que lit le programme de cette maison.
    QString fichierFenetresMaison() const
    {
        return maison.filePath(QStringLiteral("donnees/fr.pimlet.Pimlet/fenetres.json"));
    }

    SortiePimlet lancer(const QStringList &arguments) { return lancerPimletHorsEcran(environnement, arguments); }
    SortiePimlet lancer(const QString &ligne) { return lancerPimletHorsEcran(environnement, ligne); }

    QTemporaryDir maison;
    QTemporaryDir ailleurs;
    QProcessEnvironment environnement;
};
