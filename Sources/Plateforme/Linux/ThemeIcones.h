#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Le thème d'icônes tel que l'utilisateur l'a choisi. Sous un simple gestionnaire de fenêtres, Qt ne lit le
// réglage d'aucun bureau et n'a que hicolor : les fichiers et bien des applications resteraient sans icône.
namespace plateforme::ThemeIcones {

// Le thème sur lequel on se replie quand rien n'est choisi : celui de Debian (paquet adwaita-icon-theme).
inline constexpr QStringView themeDeRepli = u"Adwaita";

struct Dossiers
{
    // Les réglages de GTK, le premier qui nomme un thème installé l'emportant : ceux de l'utilisateur
    // (gtk-3.0 et gtk-4.0 de XDG_CONFIG_HOME, ~/.gtkrc-2.0), puis ceux du système. Un « .ini » se lit en
    // fichier de clés, un autre en « gtkrc ».
    QStringList fichiersGtk;
    // Les dossiers où sont installés les thèmes : ~/.icons, puis les dossiers « icons » des données.
    QStringList themes;

    static Dossiers depuisEnvironnement();
};

// Le thème installé à ce nom (un dossier qui porte un « index.theme »).
bool installe(const QString &nom, const Dossiers &dossiers);

// Le thème que nomment les réglages de GTK, dans leur ordre de priorité, s'il est installé.
std::optional<QString> themeGtk(const Dossiers &dossiers);

// Le thème à prendre : celui que Qt a lu du bureau quand il en a lu un (autre que hicolor) et qu'il est
// installé ; sinon celui des réglages de GTK ; sinon un thème complet installé ; rien quand aucun ne l'est.
std::optional<QString> choisir(const QString &themeDeQt, const Dossiers &dossiers);

// Pose le thème choisi pour l'application, hicolor en dernier recours ; rend le thème en vigueur.
QString appliquer(const Dossiers &dossiers = Dossiers::depuisEnvironnement());

} // namespace plateforme::ThemeIcones
