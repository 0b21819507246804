#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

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
    return environnement;
}
