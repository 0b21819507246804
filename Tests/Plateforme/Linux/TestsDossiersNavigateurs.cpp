#include "Plateforme/Linux/DossiersNavigateursLinux.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;
using corvane::Navigateur;
using plateforme::DossiersNavigateursLinux;

namespace {

TEST(DossiersNavigateursLinux, ChromeDansLaConfigurationEtSafariAbsentDeLaMaison)
{
    const DossiersNavigateursLinux dossiers;
    EXPECT_EQ(dossiers.dossier(Navigateur::chrome),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/google-chrome"_s);
    EXPECT_EQ(dossiers.dossier(Navigateur::safari), QDir::homePath() + u"/Library/Safari"_s);
    EXPECT_EQ(DossiersNavigateursLinux(u"/c"_s, u"/s"_s).dossier(Navigateur::chrome), u"/c"_s);
}

} // namespace
