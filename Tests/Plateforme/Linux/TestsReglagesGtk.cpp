// L'apparence sombre lue des réglages de GTK : la préférence elle-même ou un thème « -dark », chaque clé prise au
// premier fichier qui la donne.

#include "Plateforme/Linux/ReglagesGtk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace plateforme;
using PreferenceGtk = ApparenceBureau::Preference;

namespace {

// Écrit chaque texte dans son fichier du dossier, et rend leurs chemins dans l'ordre ; un texte vide n'écrit rien.
QStringList ecrireReglagesGtk(const QTemporaryDir &dossier, const QList<std::pair<QString, QByteArray>> &fichiers)
{
    QStringList chemins;
    for (const auto &[nom, texte] : fichiers) {
        const QString chemin = dossier.filePath(nom);
        chemins.append(chemin);
        if (texte.isEmpty())
            continue;
        QDir().mkpath(QFileInfo(chemin).path());
        QFile fichier(chemin);
        EXPECT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(texte);
    }
    return chemins;
}

} // namespace

TEST(ReglagesGtk, LaPreferenceSombreOuUnThemeSombreDuPremierFichierQuiLeDit)
{
    const QString gtk3 = u"maison/gtk-3.0/settings.ini"_s;
    const QString gtk4 = u"maison/gtk-4.0/settings.ini"_s;
    const QString systeme = u"etc/gtk-3.0/settings.ini"_s;
    const struct
    {
        const char *cas;
        QList<std::pair<QString, QByteArray>> fichiers;
        PreferenceGtk attendue;
    } cas[] = {
        {"aucun fichier", {{gtk3, {}}, {gtk4, {}}}, PreferenceGtk::aucune},
        {"la préférence", {{gtk3, "[Settings]\ngtk-application-prefer-dark-theme=1\n"}}, PreferenceGtk::sombre},
        {"la préférence en mot",
         {{gtk4, "[Settings]\ngtk-application-prefer-dark-theme = true\n"}},
         PreferenceGtk::sombre},
        {"la préférence à faux", {{gtk3, "[Settings]\ngtk-application-prefer-dark-theme=0\n"}}, PreferenceGtk::aucune},
        {"un thème sombre", {{gtk4, "[Settings]\ngtk-theme-name=\"Adwaita-dark\"\n"}}, PreferenceGtk::sombre},
        {"un thème sombre en capitales", {{gtk3, "[Settings]\ngtk-theme-name=Arc-Dark\n"}}, PreferenceGtk::sombre},
        {"un thème clair", {{gtk3, "[Settings]\ngtk-theme-name=Adwaita\n"}}, PreferenceGtk::aucune},
        {"hors du groupe Settings", {{gtk3, "[Autre]\ngtk-application-prefer-dark-theme=1\n"}}, PreferenceGtk::aucune},
        // Ceux de l'utilisateur passent avant ceux du système, clé par clé.
        {"l'utilisateur dit non",
         {{gtk3, "[Settings]\ngtk-application-prefer-dark-theme=0\n"},
          {systeme, "[Settings]\ngtk-application-prefer-dark-theme=1\n"}},
         PreferenceGtk::aucune},
        {"le système le dit seul",
         {{gtk3, "[Settings]\ngtk-theme-name=Adwaita\n"},
          {systeme, "[Settings]\ngtk-application-prefer-dark-theme=1\n"}},
         PreferenceGtk::sombre},
        // GTK 2 n'a pas de préférence sombre.
        {"un gtkrc", {{u"maison/.gtkrc-2.0"_s, "gtk-theme-name=\"Adwaita-dark\"\n"}}, PreferenceGtk::aucune},
    };
    for (const auto &un : cas) {
        SCOPED_TRACE(un.cas);
        QTemporaryDir dossier;
        ASSERT_TRUE(dossier.isValid());
        EXPECT_EQ(ReglagesGtk::apparence(ecrireReglagesGtk(dossier, un.fichiers)), un.attendue);
    }
}
