/*
 * Finds icons and default applications from desktop entries, icon themes, the MIME database and
 * association lists. A desktop entry goes through iconeEntree, then imageHorsTheme when the themes
 * lack the name, while other files go straight to iconeMime. For applications, applicationPour
 * builds an ordered set of list files, premiereInstallee reads them and entreeInstallee keeps the
 * first identifier whose entry exists. The order of the folders in dossiers_ settles which match
 * wins, and the lists are read again on each request.
 */
#include "Plateforme/Linux/SourceIconesLinux.h"

#include "CorvaneCore/Lecture/Lecture.h"
#include "Plateforme/Linux/FichiersCles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

// Les fichiers d'entrée et de listes viennent d'autres programmes : un fichier plus gros n'est pas lu.
constexpr qint64 tailleMaximale = 1 << 20;

// La valeur d'une clé dans une section d'un fichier à la manière des entrées de bureau ; rien quand le
// fichier, la section ou la clé manque.
std::optional<QString> lireCle(const QString &chemin, QStringView section, QStringView cle)
{
    const corvane::Lecture<QByteArray> octets = corvane::LecteurFichiers::lire(chemin, tailleMaximale);
    // A failed read is treated like a missing key, so callers simply move on to their next source.
    if (!std::holds_alternative<QByteArray>(octets))
        return std::nullopt;
    const QString contenu = QString::fromUtf8(std::get<QByteArray>(octets));
    bool dansSection = false;
    for (const FichiersCles::Ligne &ligne : FichiersCles::lignes(contenu)) {
        // Each group line switches the section on or off, so an Icon key in another group of the
        // same entry is not picked up. The first match wins.
        if (ligne.groupe)
            dansSection = *ligne.groupe == section;
        else if (dansSection && ligne.cle == cle)
            return ligne.valeur.toString();
    }
    return std::nullopt;
}

QStringList identifiants(const std::optional<QString> &valeur)
{
    // “a.desktop;b.desktop;” gives two identifiers; the closing semicolon adds no empty one.
    return valeur ? valeur->split(u';', Qt::SkipEmptyParts) : QStringList();
}

} // namespace

SourceIconesLinux::Dossiers SourceIconesLinux::Dossiers::depuisEnvironnement()
{
    Dossiers dossiers;
    dossiers.configuration = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    dossiers.donnees = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // The variable may hold several names in order of preference: “Un:Deux” gives “un” and “deux”,
    // the lower case used in the names of the list files.
    for (const QString &bureau : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        dossiers.bureaux.append(bureau.toLower());
    dossiers.images.append(QDir::homePath() + u"/.icons"_s);
    for (const QString &donnees : std::as_const(dossiers.donnees))
        dossiers.images.append(donnees + u"/icons"_s);
    dossiers.images.append(u"/usr/share/pixmaps"_s);
    return dossiers;
}

SourceIconesLinux::SourceIconesLinux(Dossiers dossiers)
    : dossiers_(std::move(dossiers))
{}

QIcon SourceIconesLinux::iconeFichier(const QString &chemin)
{
    if (chemin.endsWith(u".desktop"_s)) {
        const QIcon icone = iconeEntree(chemin);
        if (!icone.isNull())
            return icone;
        // Une application qui ne nomme pas d'icône, ou une icône introuvable, prend celle des applications.
        const QIcon generique = QIcon::fromTheme(u"application-x-executable"_s);
        if (!generique.isNull())
            return generique;
    }
    // Also reached by a desktop entry when neither its own icon nor the generic one exists; it
    // then gets the icon of its MIME type.
    return iconeMime(types_.mimeTypeForFile(chemin));
}

QIcon SourceIconesLinux::iconeEntree(const QString &chemin) const
{
    const auto nom = lireCle(chemin, u"Desktop Entry", u"Icon");
    if (!nom || nom->isEmpty())
        return {};
    // L'image est chargée plus tard, en bloquant : seul un fichier ordinaire est confié au chargeur.
    if (QFileInfo(*nom).isAbsolute())
        return QFileInfo(*nom).isFile() ? QIcon(*nom) : QIcon();
    // Les entrées anciennes nomment parfois l'icône avec son extension.
    QString theme = *nom;
    // Only these three endings are cut, so a dotted name such as “org.exemple.App” stays whole,
    // while “editeur.png” becomes “editeur”.
    for (const auto extension : {u".png", u".svg", u".xpm"}) {
        if (theme.endsWith(extension))
            theme.chop(QStringView(extension).size());
    }
    // The name is later joined to folder paths, and a slash would let it point outside them.
    if (theme.isEmpty() || theme.contains(u'/'))
        return {};
    const QIcon icone = QIcon::fromTheme(theme);
    return icone.isNull() ? imageHorsTheme(theme) : icone;
}

QIcon SourceIconesLinux::imageHorsTheme(const QString &nom) const
{
    // Hors des thèmes, la norme des thèmes d'icônes cherche une image seule dans ses dossiers de base.
    for (const QString &dossier : dossiers_.images) {
        // The folder outranks the extension: an .svg in the first folder is taken before a .png in
        // the second.
        for (const auto extension : {u".png", u".svg", u".xpm"}) {
            const QFileInfo image(dossier + u'/' + nom + QString::fromUtf16(extension));
            if (image.isFile())
                return QIcon(image.filePath());
        }
    }
    return {};
}

QIcon SourceIconesLinux::iconeMime(const QMimeType &type) const
{
    // The specific name is tried first, then the family's, for example “text-x-python” then
    // “text-x-generic”. The result is a null icon when the theme has neither.
    QIcon icone = QIcon::fromTheme(type.iconName());
    if (icone.isNull())
        icone = QIcon::fromTheme(type.genericIconName());
    return icone;
}

QIcon SourceIconesLinux::iconeType(const QString &type)
{
    return iconeMime(types_.mimeTypeForName(type));
}

std::optional<QString> SourceIconesLinux::typeConnu(const QString &type)
{
    const QMimeType trouve = types_.mimeTypeForName(type);
    if (!trouve.isValid())
        return std::nullopt;
    // The database resolves aliases, so the name returned is the canonical one and may differ from
    // the one asked for.
    return trouve.name();
}

QString SourceIconesLinux::typeGenerique()
{
    return u"application/octet-stream"_s;
}

std::optional<QString> SourceIconesLinux::entreeInstallee(const QString &identifiant) const
{
    // An identifier is a bare file name; with a slash it could lead out of the applications
    // folders.
    if (identifiant.contains(u'/') || !identifiant.endsWith(u".desktop"_s))
        return std::nullopt;
    for (const QString &dossier : dossiers_.donnees) {
        const QString chemin = dossier + u"/applications/"_s + identifiant;
        if (QFileInfo(chemin).isFile())
            return chemin;
    }
    return std::nullopt;
}

std::optional<QString> SourceIconesLinux::premiereInstallee(const QStringList &fichiers, const QString &section,
                                                            const QString &type) const
{
    // Files are taken in order, then the identifiers inside each. Those no longer installed are
    // passed over: “partie.desktop;presente.desktop” gives the second when only that one exists.
    for (const QString &fichier : fichiers) {
        for (const QString &identifiant : identifiants(lireCle(fichier, section, type))) {
            if (const auto chemin = entreeInstallee(identifiant.trimmed()))
                return chemin;
        }
    }
    return std::nullopt;
}

std::optional<QString> SourceIconesLinux::applicationWeb()
{
    return applicationPour(u"x-scheme-handler/https"_s);
}

std::optional<QString> SourceIconesLinux::applicationPour(const QString &type) const
{
    // Ordre des listes de la norme des associations : configuration puis données, propres au bureau d'abord.
    QStringList listes;
    QStringList dossiersListes = dossiers_.configuration;
    for (const QString &dossier : std::as_const(dossiers_.donnees))
        dossiersListes.append(dossier + u"/applications"_s);
    // With configuration folder /c, data folder /d and desktop “b”, the order is
    // /c/b-mimeapps.list, /c/mimeapps.list, /d/applications/b-mimeapps.list,
    // /d/applications/mimeapps.list.
    for (const QString &dossier : std::as_const(dossiersListes)) {
        for (const QString &bureau : std::as_const(dossiers_.bureaux))
            listes.append(dossier + u'/' + bureau + u"-mimeapps.list"_s);
        listes.append(dossier + u"/mimeapps.list"_s);
    }
    // All the lists are searched for a default before any added association is considered, so a
    // default in the last file beats an association added in the first.
    if (const auto choisie = premiereInstallee(listes, u"Default Applications"_s, type))
        return choisie;
    if (const auto ajoutee = premiereInstallee(listes, u"Added Associations"_s, type))
        return ajoutee;
    // Sans préférence, une application qui sait ouvrir ces adresses.
    QStringList caches;
    for (const QString &dossier : std::as_const(dossiers_.donnees))
        caches.append(dossier + u"/applications/mimeinfo.cache"_s);
    return premiereInstallee(caches, u"MIME Cache"_s, type);
}

QIcon SourceIconesLinux::symboleGlobe()
{
    // The second name is only a fallback; the icon is null when the theme has neither.
    for (const auto nom : {u"web-browser", u"applications-internet"}) {
        const QIcon icone = QIcon::fromTheme(QString::fromUtf16(nom));
        if (!icone.isNull())
            return icone;
    }
    return {};
}

} // namespace plateforme
