// Le bureau sous Linux : il ne se lit ni ne se place, et les préférences de ses domaines n'y existent pas.

#include "Plateforme/Linux/BureauLinux.h"
#include "commun/TubeNomme.h"
#include "commun/VariableDetournee.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace plateforme;

namespace {

// Un refus définitif (événement non traité), et non un gestionnaire injoignable qu'un nouvel essai trouverait.
TEST(BureauLinux, lireEtPlacerRepondentQueLeBureauNeSaitPasFaire)
{
    BureauLinux bureau;
    const auto lecture = bureau.lire();
    ASSERT_TRUE(std::holds_alternative<Bureau::InfosErreur>(lecture));
    EXPECT_EQ(std::get<Bureau::InfosErreur>(lecture).numero, -1708);
    const auto placement = bureau.placer({u"A"_s}, {1}, {2});
    ASSERT_TRUE(std::holds_alternative<Bureau::InfosErreur>(placement));
    EXPECT_EQ(std::get<Bureau::InfosErreur>(placement).numero, -1708);
}

// Les domaines de préférences sont ceux de l'autre système : absents, sans rien lire du disque, même quand le
// dossier du programme tient un fichier à leur nom ou un tube qui bloquerait sa lecture.
TEST(BureauLinux, lesDomainesDePreferencesSontAbsentsSansLireLeDisque)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const VariableDetournee configuration("XDG_CONFIG_HOME", dossier.path());
    const QString programme = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    ASSERT_TRUE(programme.startsWith(dossier.path())) << programme.toStdString();
    ASSERT_TRUE(QDir().mkpath(programme));
    QFile finder(QDir(programme).filePath(u"com.apple.finder.json"_s));
    ASSERT_TRUE(finder.open(QIODevice::WriteOnly));
    finder.write(R"({"CreateDesktop": false, "DesktopViewSettings": {"IconViewSettings": {"iconSize": 48}}})");
    finder.close();
    const QString tube = QDir(programme).filePath(u"com.apple.WindowManager.json"_s);
    ASSERT_TRUE(essais::creerTube(tube));
    BureauLinux bureau;
    for (const QString &domaine : {u"com.apple.finder"_s, u"com.apple.WindowManager"_s, u"absent"_s}) {
        QVariantMap lu{{u"rien"_s, true}};
        EXPECT_TRUE(essais::finitSansBloquer({tube}, [&] { lu = bureau.preferences(domaine); }))
            << domaine.toStdString();
        EXPECT_TRUE(lu.isEmpty()) << domaine.toStdString();
    }
}

} // namespace
