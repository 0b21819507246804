#include "Plateforme/Linux/DossiersNavigateursLinux.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using corvane::Navigateur;
using plateforme::DossiersNavigateursLinux;

namespace {

TEST(DossiersNavigateursLinux, ChromeEtChromiumDansLaConfigurationEtSafariAbsentDeLaMaison)
{
    const DossiersNavigateursLinux dossiers;
    const QString configuration = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_EQ(DossiersNavigateursLinux::chromeParDefaut(), configuration + u"/google-chrome"_s);
    EXPECT_EQ(DossiersNavigateursLinux::chromiumParDefaut(), configuration + u"/chromium"_s);
    EXPECT_EQ(dossiers.dossier(Navigateur::safari), QDir::homePath() + u"/Library/Safari"_s);
    // Safari se cherche encore, mais n'existe pas ici : on ne le montre pas.
    EXPECT_FALSE(dossiers.surCeSysteme(Navigateur::safari));
    EXPECT_TRUE(dossiers.surCeSysteme(Navigateur::chrome));
    EXPECT_EQ(dossiers.nom(Navigateur::safari), u"Safari"_s);
}

TEST(DossiersNavigateursLinux, ChromeLuLaOuIlExisteSinonChromium)
{
    QTemporaryDir maison;
    const QString chrome = maison.filePath(u"google-chrome"_s);
    const QString chromium = maison.filePath(u"chromium"_s);
    const DossiersNavigateursLinux dossiers(chrome, chromium, maison.filePath(u"Library/Safari"_s));
    const auto lu = [&] { return std::pair{dossiers.nom(Navigateur::chrome), dossiers.dossier(Navigateur::chrome)}; };

    // Ni l'un ni l'autre : Chrome, comme toujours, s'y lit absent.
    EXPECT_EQ(lu(), std::pair(u"Google Chrome"_s, chrome));
    // Le profil de Chromium seul : c'est lui qu'on lit, sous son nom.
    ASSERT_TRUE(QDir().mkpath(chromium + u"/Default"_s));
    EXPECT_EQ(lu(), std::pair(u"Chromium"_s, chromium));
    // Les deux : Chrome l'emporte.
    ASSERT_TRUE(QDir().mkpath(chrome + u"/Default"_s));
    EXPECT_EQ(lu(), std::pair(u"Google Chrome"_s, chrome));
}

} // namespace
