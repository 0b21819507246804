#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>

// Chaque fichier du dossier, sous-dossiers compris, et l'empreinte de son contenu : de quoi voir qu'une étape n'a
// rien écrit.
inline QMap<QString, QByteArray> empreintesDossier(const QString &dossier)
{
    QMap<QString, QByteArray> empreintes;
    QDirIterator parcours(dossier, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (parcours.hasNext()) {
        const QString chemin = parcours.next();
        QFile fichier(chemin);
        EXPECT_TRUE(fichier.open(QIODevice::ReadOnly)) << chemin.toStdString();
        empreintes.insert(QDir(dossier).relativeFilePath(chemin),
                          QCryptographicHash::hash(fichier.readAll(), QCryptographicHash::Sha256));
    }
    return empreintes;
}
