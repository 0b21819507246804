// L'extraction d'une archive de mise à jour quelconque : jamais de plantage, rien d'écrit hors du dossier
// d'extraction, aucun lien qui en sorte, les tailles bornées, une progression qui va de 0 à 1 sans reculer.
#include "EssaiFichier.h"
#include "Verifier.h"

#include "Plateforme/Linux/ArchiveTar.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace plateforme;

namespace {

// Chaque fichier extrait passe par fsync : en mémoire quand la machine le permet, sinon le fuzzeur se traîne.
const QTemporaryDir &dossierExtraction()
{
    static const QTemporaryDir dossier(QFileInfo(u"/dev/shm"_s).isWritable()
                                           ? u"/dev/shm/pimlet-tar-XXXXXX"_s
                                           : QDir::tempPath() + u"/pimlet-tar-XXXXXX"_s);
    if (!dossier.isValid())
        std::abort();
    return dossier;
}

// Un lien extrait ne mène que plus bas que lui : ni chemin absolu, ni « .. ».
bool cibleInterne(const QString &cible)
{
    if (cible.isEmpty() || cible.startsWith(u'/'))
        return false;
    return !cible.split(u'/').contains(u".."_s);
}

// La cible d'un lien telle qu'écrite, sans la résoudre.
QString lien(const QString &chemin)
{
    char tampon[4096];
    const ssize_t n = ::readlink(QFile::encodeName(chemin).constData(), tampon, sizeof tampon);
    verifier(n > 0 && std::size_t(n) < sizeof tampon);
    return QFile::decodeName(QByteArray(tampon, n));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    if (taille > 1024 * 1024)
        return 0;
    const QString archive = essais::poserFichier(u"maj.tar"_s, donnees, taille);
    const QDir parent(dossierExtraction().path());
    const QString cible = parent.filePath(u"cible"_s);
    QDir(cible).removeRecursively();
    verifier(parent.mkdir(u"cible"_s));

    ArchiveTar::Limites limites;
    limites.tailleMax = 256 * 1024;
    limites.entreesMax = 64;
    QList<double> parts;
    const auto echec = ArchiveTar::extraire(archive, cible, limites, [&](double part) { parts.append(part); });

    double avant = 0;
    for (const double part : parts) {
        verifier(part >= avant && part <= 1.0);
        avant = part;
    }
    if (!echec)
        verifier(!parts.isEmpty() && parts.last() == 1.0);

    // Rien à côté du dossier d'extraction.
    verifier(parent.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) ==
             QStringList{u"cible"_s});
    // Les liens restent dedans, les fichiers ordinaires tiennent dans la borne.
    qint64 total = 0;
    QDirIterator entrees(cible, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entrees.hasNext()) {
        const QFileInfo entree(entrees.next());
        if (entree.isSymLink())
            verifier(cibleInterne(lien(entree.filePath())));
        else if (entree.isFile())
            total += entree.size();
    }
    verifier(total <= limites.tailleMax);
    QDir(cible).removeRecursively();
    return 0;
}
