/*
 * Reads folders and file properties through opendir, readdir and lstat, and leaves existence and
 * link resolution to QFileInfo. Paths pass through QFile::encodeName on the way to the system
 * calls, and entry names through QFile::decodeName on the way back. The NomsFichiers helpers work
 * on the text alone and never touch the disk; proprietes combines them to recognise a package by
 * the extension of its last path element.
 */
#include "CorvaneCore/Applis/GestionnaireFichiers.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <dirent.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Les extensions des dossiers que le bureau d'Apple montre comme un seul fichier.
const QSet<QString> &extensionsDePaquets()
{
    // Entries must stay in lower case, because proprietes lowers the extension before looking it
    // up.
    static const QSet<QString> extensions{u"app"_s,         u"bundle"_s,     u"framework"_s, u"plugin"_s,
                                          u"kext"_s,        u"appex"_s,      u"xpc"_s,       u"prefpane"_s,
                                          u"saver"_s,       u"pkg"_s,        u"mpkg"_s,      u"rtfd"_s,
                                          u"qlgenerator"_s, u"mdimporter"_s, u"wdgt"_s,      u"component"_s};
    return extensions;
}

} // namespace

namespace NomsFichiers {

QString dernierComposant(const QString &chemin)
{
    QStringView vue(chemin);
    // Stopping at one character keeps the view from becoming empty: "/A/B.app//" gives "B.app",
    // while "/" alone gives an empty name.
    while (vue.size() > 1 && vue.endsWith(u'/'))
        vue.chop(1);
    return vue.mid(vue.lastIndexOf(u'/') + 1).toString();
}

QString extension(const QString &nom)
{
    const qsizetype point = nom.lastIndexOf(u'.');
    // A point at position 0 does not start an extension: ".profile" has none, "a.tar.gz" has "gz".
    return point > 0 ? nom.mid(point + 1) : QString();
}

QString sansExtension(const QString &nom)
{
    const qsizetype point = nom.lastIndexOf(u'.');
    return point > 0 ? nom.left(point) : nom;
}

} // namespace NomsFichiers

std::optional<QStringList> GestionnaireFichiers::contenu(const QString &dossier) const
{
    DIR *flux = opendir(QFile::encodeName(dossier).constData());
    if (!flux)
        return std::nullopt;
    QStringList chemins;
    // A folder already ending in a slash, such as "/", must not yield paths with a double slash.
    const QString prefixe = dossier.endsWith(u'/') ? dossier : dossier + u'/';
    while (const dirent *entree = readdir(flux)) {
        const QString nom = QFile::decodeName(entree->d_name);
        if (nom == u"."_s || nom == u".."_s)
            continue;
        chemins.append(prefixe + nom);
    }
    closedir(flux);
    return chemins;
}

std::optional<GestionnaireFichiers::Proprietes> GestionnaireFichiers::proprietes(const QString &chemin) const
{
    struct stat etat
    {};
    if (lstat(QFile::encodeName(chemin).constData(), &etat) != 0)
        return std::nullopt;
    Proprietes resultat;
    resultat.dossier = S_ISDIR(etat.st_mode);
    // The extension alone is not enough: a plain file or a symbolic link named "x.app" is not a
    // package.
    resultat.paquet =
        resultat.dossier &&
        extensionsDePaquets().contains(NomsFichiers::extension(NomsFichiers::dernierComposant(chemin)).toLower());
    return resultat;
}

bool GestionnaireFichiers::existe(const QString &chemin) const
{
    return QFileInfo::exists(chemin);
}

QString GestionnaireFichiers::nomAffiche(const QString &chemin) const
{
    return NomsFichiers::dernierComposant(chemin);
}

QString GestionnaireFichiers::cheminReel(const QString &chemin) const
{
    const QString reel = QFileInfo(chemin).canonicalFilePath();
    // canonicalFilePath is empty when the path does not exist, hence the fallback.
    return reel.isEmpty() ? chemin : reel;
}

const GestionnaireFichiers &GestionnaireFichiers::parDefaut()
{
    static const GestionnaireFichiers gestionnaire;
    return gestionnaire;
}

} // namespace corvane
