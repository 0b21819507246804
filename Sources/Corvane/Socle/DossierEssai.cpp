#include "Corvane/Socle/DossierEssai.h"

#include "Corvane/Socle/InstanceUnique.h"
#include "CorvaneCore/Fondations/Fichiers.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Les dossiers créés et pas encore retirés.
QSet<QString> &vivants()
{
    static QSet<QString> dossiers;
    return dossiers;
}

void retirer(const QString &chemin)
{
    // Un lien posé à la place d'un sous-dossier est retiré, jamais suivi.
    QDir(chemin).removeRecursively();
    vivants().remove(chemin);
}

} // namespace

std::optional<QString> DossierEssai::base()
{
    // $XDG_RUNTIME_DIR s'il est à nous seuls, sinon « pimlet-<uid> » du dossier temporaire s'il l'est ; à
    // défaut, le cache de l'utilisateur, qui n'est qu'à lui.
    const QString prive = InstanceUnique::dossierParDefaut();
    if (InstanceUnique::dossierPrive(prive, true))
        return prive;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty() && QDir::isAbsolutePath(cache)) {
        try {
            Fichiers::creerDossiers(cache);
        } catch (const ErreurFichier &) {
            return std::nullopt;
        }
        if (InstanceUnique::dossierPrive(cache, false))
            return cache;
    }
    return std::nullopt;
}

QString DossierEssai::baseOuCache()
{
    return base().value_or(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
}

DossierEssai::DossierEssai(QStringView prefixe)
{
    const std::optional<QString> dossier = base();
    if (!dossier)
        throw ErreurFichier(EACCES, QDir::tempPath(),
                            u"aucun dossier privé pour les dossiers d'essai dans « "_s + QDir::tempPath() + u" »"_s);
    chemin_ = *dossier + u'/' + prefixe.toString() + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Jamais un dossier déjà là : un nom neuf, créé par nous seuls.
    if (::mkdir(QFile::encodeName(chemin_).constData(), 0700) != 0) {
        const int code = errno;
        throw ErreurFichier(code, chemin_, u"création du dossier d'essai « "_s + chemin_ + u" » impossible"_s);
    }
    vivants().insert(chemin_);
}

DossierEssai::~DossierEssai()
{
    retirer(chemin_);
}

void DossierEssai::retirerRestants()
{
    const QSet<QString> restants = vivants();
    for (const QString &chemin : restants)
        retirer(chemin);
}

} // namespace corvane
