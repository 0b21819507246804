// Le thème d'icônes tel que l'utilisateur l'a choisi, sous un simple gestionnaire de fenêtres : celui que Qt a lu
// du bureau, sinon celui des réglages de GTK, sinon un thème complet installé.

#include "Plateforme/Linux/ThemeIcones.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <utility>
#include <vector>

using namespace plateforme;
using namespace Qt::StringLiterals;

namespace {

struct CasTheme
{
    const char *nom;
    // Le thème que Qt a trouvé de lui-même (hicolor sous un simple gestionnaire de fenêtres).
    QString themeDeQt;
    // Each name gets an index.theme under usr/icons, which is what makes a theme count as
    // installed in these cases.
    QStringList installes;
    // Fichiers posés (chemin relatif → contenu).
    std::vector<std::pair<QString, QByteArray>> fichiers;
    // Holds no value when no theme can be chosen, as when none is installed.
    std::optional<QString> attendu;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// CasTheme; without it, a failing case would be shown as raw bytes.
void PrintTo(const CasTheme &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class ChoixTheme : public testing::TestWithParam<CasTheme>
{
protected:
    // A fatal failure here keeps the test body from running, so nothing is written under an
    // invalid root.
    void SetUp() override { ASSERT_TRUE(racine.isValid()); }

    // Creates the missing parent folders first, so a case may name a path of any depth. It returns
    // void because the ASSERT macros require it.
    void ecrire(const QString &nom, const QByteArray &contenu) const
    {
        const QString chemin = racine.filePath(nom);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(chemin).path()));
        // The file is closed when it goes out of scope, so its content is on disk before choisir
        // reads it.
        QFile fichier(chemin);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly)) << chemin.toStdString();
        fichier.write(contenu);
    }

    // Les dossiers d'un utilisateur et de son système, tous sous la racine d'essai.
    ThemeIcones::Dossiers dossiers() const
    {
        ThemeIcones::Dossiers d;
        // The order is the precedence: the user's three files, then the system's. When etc names
        // breeze and the user's gtk-4.0 names Papirus, Papirus is expected.
        d.fichiersGtk = {racine.filePath(u"config/gtk-3.0/settings.ini"_s),
                         racine.filePath(u"config/gtk-4.0/settings.ini"_s), racine.filePath(u"maison/.gtkrc-2.0"_s),
                         racine.filePath(u"etc/gtk-3.0/settings.ini"_s)};
        d.themes = {racine.filePath(u"maison/.icons"_s), racine.filePath(u"usr/icons"_s)};
        return d;
    }

    QTemporaryDir racine;
};

TEST_P(ChoixTheme, SuitLeReglageDeLUtilisateur)
{
    const CasTheme &cas = GetParam();
    for (const QString &theme : cas.installes)
        ecrire(u"usr/icons/"_s + theme + u"/index.theme"_s, "[Icon Theme]\nName=" + theme.toUtf8() + "\n");
    for (const auto &[nom, contenu] : cas.fichiers)
        ecrire(nom, contenu);
    EXPECT_EQ(ThemeIcones::choisir(cas.themeDeQt, dossiers()), cas.attendu);
}

// The cases go down the order of choice: Qt's theme if installed, then the GTK files one by one,
// then a complete theme, with Adwaita preferred even when breeze is listed first. A name that is
// not installed passes the turn on: Disparu in the user's file gives way to breeze in the
// system's. The name ../../maison/.icons/x, taken from usr/icons, leads to maison/.icons/x, where
// an index.theme does exist; Adwaita is therefore expected because the name itself is refused, not
// because the theme is absent.
INSTANTIATE_TEST_SUITE_P(
    Cas, ChoixTheme,
    testing::Values(
        CasTheme{"rien d'installé : rien", u"hicolor"_s, {}, {}, std::nullopt},
        CasTheme{"sans réglage : le thème de Debian", u"hicolor"_s, {u"breeze"_s, u"Adwaita"_s}, {}, u"Adwaita"_s},
        CasTheme{"sans réglage ni Adwaita : un autre thème complet", QString(), {u"breeze"_s}, {}, u"breeze"_s},
        CasTheme{
            "le réglage de GTK 3",
            u"hicolor"_s,
            {u"Adwaita"_s, u"Papirus"_s},
            {{u"config/gtk-3.0/settings.ini"_s, "[Settings]\ngtk-theme-name=Adwaita\ngtk-icon-theme-name = Papirus\n"}},
            u"Papirus"_s},
        CasTheme{"entre guillemets, dans ~/.gtkrc-2.0",
                 u"hicolor"_s,
                 {u"Adwaita"_s, u"Papirus"_s},
                 {{u"maison/.gtkrc-2.0"_s,
                   "# lxappearance\ngtk-theme-name=\"Clearlooks\"\ngtk-icon-theme-name=\"Papirus\"\n"}},
                 u"Papirus"_s},
        CasTheme{"l'utilisateur avant le système",
                 u"hicolor"_s,
                 {u"Adwaita"_s, u"Papirus"_s, u"breeze"_s},
                 {{u"etc/gtk-3.0/settings.ini"_s, "[Settings]\ngtk-icon-theme-name=breeze\n"},
                  {u"config/gtk-4.0/settings.ini"_s, "[Settings]\ngtk-icon-theme-name=Papirus\n"}},
                 u"Papirus"_s},
        CasTheme{"un thème nommé mais pas installé : le suivant",
                 u"hicolor"_s,
                 {u"Adwaita"_s, u"breeze"_s},
                 {{u"config/gtk-3.0/settings.ini"_s, "[Settings]\ngtk-icon-theme-name=Disparu\n"},
                  {u"etc/gtk-3.0/settings.ini"_s, "[Settings]\ngtk-icon-theme-name=breeze\n"}},
                 u"breeze"_s},
        CasTheme{"une autre section ne compte pas",
                 u"hicolor"_s,
                 {u"Adwaita"_s, u"Papirus"_s},
                 {{u"config/gtk-3.0/settings.ini"_s, "[Autre]\ngtk-icon-theme-name=Papirus\n"}},
                 u"Adwaita"_s},
        CasTheme{"un nom qui sort du dossier des thèmes ne compte pas",
                 u"hicolor"_s,
                 {u"Adwaita"_s},
                 {{u"maison/.icons/x/index.theme"_s, "[Icon Theme]\n"},
                  {u"config/gtk-3.0/settings.ini"_s, "[Settings]\ngtk-icon-theme-name=../../maison/.icons/x\n"}},
                 u"Adwaita"_s},
        CasTheme{"un thème de l'utilisateur dans ~/.icons",
                 u"hicolor"_s,
                 {u"Adwaita"_s},
                 {{u"maison/.icons/Perso/index.theme"_s, "[Icon Theme]\nName=Perso\n"},
                  {u"config/gtk-3.0/settings.ini"_s, "[Settings]\ngtk-icon-theme-name=Perso\n"}},
                 u"Perso"_s},
        CasTheme{"celui que Qt a lu du bureau passe devant GTK",
                 u"breeze"_s,
                 {u"Adwaita"_s, u"Papirus"_s, u"breeze"_s},
                 {{u"config/gtk-3.0/settings.ini"_s, "[Settings]\ngtk-icon-theme-name=Papirus\n"}},
                 u"breeze"_s},
        CasTheme{"celui du bureau, s'il n'est pas installé, ne compte pas",
                 u"Disparu"_s,
                 {u"Adwaita"_s},
                 {},
                 u"Adwaita"_s}));

} // namespace
