/*
 * Replaces an installed program directory with a prepared one and starts the new program in the
 * same process. emplacement() derives the prefix from the running executable, creerPreparation()
 * makes an empty sibling for the caller to fill, verifierPreparation() looks for reasons not to
 * proceed, and echanger() swaps the two directories by renaming. No state is kept between calls,
 * and echanger() does not verify anything itself, so the caller must run the check first.
 */
#include "Plateforme/Linux/InstallationSurPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace plateforme::InstallationSurPlace {

namespace {

// Flushes the directory entries, so that a rename made in it survives a power cut. This is best
// effort: a folder that cannot be opened is skipped silently.
void synchroniserDossier(const QString &dossier)
{
    const int fd = ::open(QFile::encodeName(dossier).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// For "/opt/app" and ".maj-" this gives "/opt/app.maj-" plus a random 64-bit number in base 36.
// Nothing checks that the name is free, so callers must create or rename in a way that fails on an
// existing entry. The prefix must not end with "/", which would make fileName() empty.
QString nomLibre(const QString &prefixe, const QString &suffixe)
{
    const QFileInfo info(prefixe);
    const QString hasard = QString::number(QRandomGenerator::system()->generate64(), 36);
    return info.absolutePath() + u"/."_s + info.fileName() + suffixe + hasard;
}

// Les noms d'un dossier (cachés compris), sans suivre de lien.
QStringList noms(const QString &dossier)
{
    return QDir(dossier).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

std::optional<Emplacement> emplacement(const QString &executable)
{
    // canonicalFilePath() is empty for a missing file, which the next test rejects.
    const QFileInfo programme(QFileInfo(executable).canonicalFilePath());
    if (!programme.exists())
        return std::nullopt;
    const QDir bin = programme.dir();
    if (bin.dirName() != u"bin"_s)
        return std::nullopt;
    QDir prefixe = bin;
    // "/bin/app" would give "/" as prefix, and the root has no sibling to be swapped with.
    if (!prefixe.cdUp() || prefixe.isRoot())
        return std::nullopt;
    return Emplacement{prefixe.absolutePath(), u"bin/"_s + programme.fileName()};
}

std::optional<QString> creerPreparation(const QString &prefixe)
{
    for (int essai = 0; essai < 4; ++essai) {
        const QString chemin = nomLibre(prefixe, u".maj-"_s);
        if (::mkdir(QFile::encodeName(chemin).constData(), 0755) == 0)
            return chemin;
        // Only a name collision is worth another draw; other errors, such as a read-only parent,
        // would come back each time.
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Objection> verifierPreparation(const Emplacement &installe, const QString &preparation)
{
    const QFileInfo programme(preparation + u'/' + installe.executableRelatif);
    // isFile() follows links, hence the separate refusal of a symbolic link.
    if (!programme.isFile() || programme.isSymLink() || !programme.isExecutable())
        return Objection{Refus::programmeAbsent,
                         u"l'archive n'a pas de %1 exécutable"_s.arg(installe.executableRelatif)};
    // Tout ce qu'on remplace doit revenir avec la nouvelle version : sinon le dossier sert aussi à d'autres.
    for (const QString &dossier : {QString(), u"bin"_s}) {
        const QString avant = dossier.isEmpty() ? installe.prefixe : installe.prefixe + u'/' + dossier;
        const QString apres = dossier.isEmpty() ? preparation : preparation + u'/' + dossier;
        for (const QString &nom : noms(avant)) {
            // exists() follows links and is false for a dangling one, so isSymLink() is needed to
            // count it as present. Only the top level and "bin" are compared, by name.
            if (!QFileInfo::exists(apres + u'/' + nom) && !QFileInfo(apres + u'/' + nom).isSymLink())
                return Objection{Refus::dossierPartage,
                                 u"%1 contient « %2 », que la nouvelle version n'a pas"_s.arg(avant, nom)};
        }
    }
    return std::nullopt;
}

std::optional<QString> echanger(const QString &prefixe, const QString &preparation)
{
    const QByteArray a = QFile::encodeName(preparation);
    const QByteArray b = QFile::encodeName(prefixe);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0) {
        synchroniserDossier(QFileInfo(prefixe).absolutePath());
        // After the exchange this path holds the old version. It is erased only once the parent
        // folder has been synchronised, and a failed removal does not turn the update into an
        // error.
        QDir(preparation).removeRecursively();
        return std::nullopt;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return QString::fromLocal8Bit(std::strerror(errno));
    // Un système de fichiers sans échange : deux renommages, et l'ancien remis en place si le second échoue.
    const QString ancienne = nomLibre(prefixe, u".ancienne-"_s);
    const QByteArray c = QFile::encodeName(ancienne);
    // From here until the second rename, nothing exists at the prefix path. RENAME_NOREPLACE makes
    // a name already taken an error instead of overwriting it.
    if (::renameat2(AT_FDCWD, b.constData(), AT_FDCWD, c.constData(), RENAME_NOREPLACE) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) != 0) {
        // The reason is read before the rollback, whose own rename could overwrite errno.
        const QString raison = QString::fromLocal8Bit(std::strerror(errno));
        ::rename(c.constData(), b.constData());
        return raison;
    }
    synchroniserDossier(QFileInfo(prefixe).absolutePath());
    QDir(ancienne).removeRecursively();
    return std::nullopt;
}

bool remplacerProcessus(const QString &programme, const QStringList &arguments)
{
    // Owns the bytes that argv points into, so it must outlive the execv() call. The program path
    // comes first, as argv[0]; the arguments must not repeat it.
    std::vector<QByteArray> textes;
    textes.push_back(QFile::encodeName(programme));
    for (const QString &argument : arguments)
        textes.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &texte : textes)
        argv.push_back(texte.data());
    argv.push_back(nullptr);
    // A successful execv() discards the stdio buffers, and text not yet written would be lost with
    // them.
    std::fflush(nullptr);
    ::execv(textes.front().constData(), argv.data());
    return false;
}

} // namespace plateforme::InstallationSurPlace
