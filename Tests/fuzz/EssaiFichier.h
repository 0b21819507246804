#pragma once

// Les lecteurs de fichiers lisent un chemin : chaque entrée du fuzzeur y est posée telle quelle, dans un
// dossier temporaire à lui, retiré à la sortie.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace essais {

inline const QTemporaryDir &dossierFuzz()
{
    static const QTemporaryDir dossier;
    if (!dossier.isValid())
        std::abort();
    return dossier;
}

// Écrit les octets sous `nom` dans le dossier temporaire et rend le chemin.
inline QString poserFichier(const QString &nom, const uint8_t *donnees, size_t taille)
{
    const QString chemin = dossierFuzz().filePath(nom);
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        fichier.write(reinterpret_cast<const char *>(donnees), qint64(taille)) != qint64(taille))
        std::abort();
    return chemin;
}

} // namespace essais
