/*
 * Picks an icon theme that is present on disk and sets it in Qt. appliquer extends Qt's search
 * paths, then choisir tries Qt's current theme, the GTK settings through themeGtk, and a fixed
 * list of complete themes. Each candidate has to pass installe, which looks through the same theme
 * folders that Qt is given.
 */
#include "Plateforme/Linux/ThemeIcones.h"

#include "Plateforme/Linux/ReglagesGtk.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>

#include <array>

using namespace Qt::StringLiterals;

namespace plateforme::ThemeIcones {

namespace {

// Les thèmes complets que Debian livre, dans l'ordre où l'on s'y replie.
constexpr std::array<QStringView, 5> themesComplets{themeDeRepli, u"breeze", u"elementary-xfce", u"Papirus", u"Tango"};

// Un nom de thème est un nom de dossier, rien d'autre.
bool nomValable(const QString &nom)
{
    // The name is joined to a folder path in installe, so a slash, “.” or “..” would test some
    // other folder.
    return !nom.isEmpty() && !nom.contains(u'/') && nom != u"." && nom != u"..";
}

} // namespace

Dossiers Dossiers::depuisEnvironnement()
{
    Dossiers dossiers;
    // XDG_CONFIG_HOME d'abord, puis XDG_CONFIG_DIRS.
    const QStringList configuration = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    for (qsizetype i = 0; i < configuration.size(); ++i) {
        dossiers.fichiersGtk.append(configuration[i] + u"/gtk-3.0/settings.ini"_s);
        dossiers.fichiersGtk.append(configuration[i] + u"/gtk-4.0/settings.ini"_s);
        // The GTK 2 files go in once, right after the first configuration folder. With folders A
        // and B the order is A's two files, the GTK 2 files, B's two files, then /etc.
        if (i == 0) {
            const QString gtkrc = qEnvironmentVariable("GTK2_RC_FILES");
            if (!gtkrc.isEmpty())
                dossiers.fichiersGtk.append(gtkrc.split(u':', Qt::SkipEmptyParts));
            else
                dossiers.fichiersGtk.append(QDir::homePath() + u"/.gtkrc-2.0"_s);
        }
    }
    dossiers.fichiersGtk.append(u"/etc/gtk-3.0/settings.ini"_s);
    dossiers.fichiersGtk.append(u"/etc/gtk-2.0/gtkrc"_s);
    dossiers.themes.append(QDir::homePath() + u"/.icons"_s);
    for (const QString &donnees : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        dossiers.themes.append(donnees + u"/icons"_s);
    return dossiers;
}

bool installe(const QString &nom, const Dossiers &dossiers)
{
    if (!nomValable(nom))
        return false;
    for (const QString &dossier : dossiers.themes) {
        if (QFileInfo(dossier + u'/' + nom + u"/index.theme"_s).isFile())
            return true;
    }
    return false;
}

std::optional<QString> themeGtk(const Dossiers &dossiers)
{
    for (const QString &fichier : dossiers.fichiersGtk) {
        const std::optional<QString> nom = ReglagesGtk::valeur(fichier, u"gtk-icon-theme-name");
        // A setting that names a missing theme does not end the search; the next file gets its
        // turn.
        if (nom && installe(*nom, dossiers))
            return nom;
    }
    return std::nullopt;
}

std::optional<QString> choisir(const QString &themeDeQt, const Dossiers &dossiers)
{
    // Qt reporting hicolor is treated as no choice at all, though a GTK setting that names hicolor
    // is still accepted below.
    if (themeDeQt != u"hicolor" && installe(themeDeQt, dossiers))
        return themeDeQt;
    if (auto gtk = themeGtk(dossiers))
        return gtk;
    for (const QStringView complet : themesComplets) {
        if (installe(complet.toString(), dossiers))
            return complet.toString();
    }
    return std::nullopt;
}

QString appliquer(const Dossiers &dossiers)
{
    // Qt cherche les thèmes là où l'on a vu qu'ils sont installés, en plus de ses propres dossiers.
    QStringList chemins = QIcon::themeSearchPaths();
    // Appending keeps Qt's own folders first, and the test avoids listing one twice.
    for (const QString &dossier : dossiers.themes) {
        if (!chemins.contains(dossier))
            chemins.append(dossier);
    }
    QIcon::setThemeSearchPaths(chemins);
    QIcon::setFallbackThemeName(u"hicolor"_s);
    // When choisir finds nothing, the current theme name is left alone and only the hicolor
    // fallback helps.
    if (const auto theme = choisir(QIcon::themeName(), dossiers); theme && *theme != QIcon::themeName())
        QIcon::setThemeName(*theme);
    return QIcon::themeName();
}

} // namespace plateforme::ThemeIcones
