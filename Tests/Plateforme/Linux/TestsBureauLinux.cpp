// Le bureau sous Linux : il ne se lit ni ne se place ; les préférences de ses domaines sont des fichiers JSON.

#include "Plateforme/Linux/BureauLinux.h"
#include "commun/TubeNomme.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace plateforme;

namespace {

void ecrireDomaine(const QTemporaryDir &dossier, const QString &nom, const QByteArray &contenu)
{
    QFile fichier(dossier.filePath(nom));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(contenu);
}

// Un refus définitif (événement non traité), et non un gestionnaire injoignable qu'un nouvel essai trouverait.
TEST(BureauLinux, lireEtPlacerRepondentQueLeBureauNeSaitPasFaire)
{
    QTemporaryDir dossier;
    BureauLinux bureau(dossier.path());
    const auto lecture = bureau.lire();
    ASSERT_TRUE(std::holds_alternative<Bureau::InfosErreur>(lecture));
    EXPECT_EQ(std::get<Bureau::InfosErreur>(lecture).numero, -1708);
    const auto placement = bureau.placer({u"A"_s}, {1}, {2});
    ASSERT_TRUE(std::holds_alternative<Bureau::InfosErreur>(placement));
    EXPECT_EQ(std::get<Bureau::InfosErreur>(placement).numero, -1708);
}

TEST(BureauLinux, unDomaineEstUnFichierJsonDansLeDossierDuProgramme)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    ASSERT_NO_FATAL_FAILURE(ecrireDomaine(
        dossier, u"com.apple.finder.json"_s,
        R"({"CreateDesktop": false, "DesktopViewSettings": {"IconViewSettings": {"iconSize": 48, "arrangeBy": "grid"}}})"));
    ASSERT_NO_FATAL_FAILURE(ecrireDomaine(dossier, u"com.apple.WindowManager.json"_s, R"(["pas", "un objet"])"));
    ASSERT_NO_FATAL_FAILURE(ecrireDomaine(dossier, u"abime.json"_s, R"({"GloballyEnabled": tr)"));
    BureauLinux bureau(dossier.path());

    const QVariantMap finder = bureau.preferences(u"com.apple.finder"_s);
    EXPECT_EQ(finder.value(u"CreateDesktop"_s), QVariant(false));
    const QVariantMap icones = finder.value(u"DesktopViewSettings"_s).toMap().value(u"IconViewSettings"_s).toMap();
    EXPECT_EQ(icones.value(u"iconSize"_s).toDouble(), 48);
    EXPECT_EQ(icones.value(u"arrangeBy"_s), QVariant(u"grid"_s));

    EXPECT_TRUE(bureau.preferences(u"com.apple.WindowManager"_s).isEmpty());
    EXPECT_TRUE(bureau.preferences(u"abime"_s).isEmpty());
    EXPECT_TRUE(bureau.preferences(u"absent"_s).isEmpty());
    // Un nom de domaine ne sort pas du dossier, même vers un fichier qui existe.
    ASSERT_TRUE(QDir(dossier.path()).mkdir(u"programme"_s));
    BureauLinux dansLeSousDossier(dossier.filePath(u"programme"_s));
    EXPECT_TRUE(dansLeSousDossier.preferences(u"../com.apple.finder"_s).isEmpty());
}

// Un tube ou un fichier démesuré à la place d'un domaine : le domaine est vide, et rien n'attend.
TEST(BureauLinux, unDomaineQuiNEstPasUnFichierSageEstVide)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    ASSERT_TRUE(essais::creerTube(dossier.filePath(u"tube.json"_s)));
    ASSERT_TRUE(QDir(dossier.path()).mkdir(u"dossier.json"_s));
    QByteArray enorme = R"({"a": ")";
    enorme += QByteArray(2 * 1024 * 1024, 'x');
    enorme += R"("})";
    ASSERT_NO_FATAL_FAILURE(ecrireDomaine(dossier, u"enorme.json"_s, enorme));
    BureauLinux bureau(dossier.path());
    for (const QString &domaine : {u"tube"_s, u"dossier"_s, u"enorme"_s}) {
        QVariantMap lu{{u"rien"_s, true}};
        EXPECT_TRUE(essais::finitSansBloquer({dossier.filePath(u"tube.json"_s)}, [&] {
            lu = bureau.preferences(domaine);
        })) << domaine.toStdString();
        EXPECT_TRUE(lu.isEmpty()) << domaine.toStdString();
    }
}

} // namespace
