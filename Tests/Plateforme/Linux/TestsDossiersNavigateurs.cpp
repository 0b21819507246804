#include "Plateforme/Linux/DossiersNavigateursLinux.h"

#include "CorvaneCore/Pages/LecteurNavigateurs.h"
#include "commun/VariableDetournee.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using plateforme::DossiersNavigateursLinux;

namespace {

TEST(DossiersNavigateursLinux, ChromeEtChromiumDansLaConfigurationEtSafariSansDossier)
{
    // Une maison qui aurait le dossier de Safari d'un autre système : on ne l'y cherche pas.
    QTemporaryDir maison;
    ASSERT_TRUE(QDir().mkpath(maison.filePath(u"Library/Safari"_s)));
    const VariableDetournee garde("HOME", maison.path());

    const DossiersNavigateursLinux dossiers;
    const QString configuration = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_EQ(DossiersNavigateursLinux::chromeParDefaut(), configuration + u"/google-chrome"_s);
    EXPECT_EQ(DossiersNavigateursLinux::chromiumParDefaut(), configuration + u"/chromium"_s);
    EXPECT_EQ(dossiers.dossier(Navigateur::safari), QString());
    EXPECT_FALSE(dossiers.surCeSysteme(Navigateur::safari));
    EXPECT_TRUE(dossiers.surCeSysteme(Navigateur::chrome));
    EXPECT_EQ(dossiers.nom(Navigateur::safari), u"Safari"_s);

    // Sans dossier, sa lecture répond « absent », sans rien ouvrir.
    const LecturePages lue = LecteurNavigateurs::lire(
        {SourcePages::favorisSafari, SourcePages::historiqueSafari}, dossiers.dossier(Navigateur::chrome),
        dossiers.dossier(Navigateur::safari), [](const ElementPage &) { return 0.0; });
    ASSERT_TRUE(lue.etats.contains(Navigateur::safari));
    EXPECT_EQ(lue.etats.at(Navigateur::safari).cas, EtatNavigateur::Cas::absent);
}

TEST(DossiersNavigateursLinux, ChromeLuLaOuIlExisteSinonChromium)
{
    QTemporaryDir maison;
    const QString chrome = maison.filePath(u"google-chrome"_s);
    const QString chromium = maison.filePath(u"chromium"_s);
    const DossiersNavigateursLinux dossiers(chrome, chromium);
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
