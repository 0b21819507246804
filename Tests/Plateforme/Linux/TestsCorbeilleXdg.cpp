/*
 * Empties and shows a trash folder built in a temporary directory, and checks what is left on
 * disk. The fixture sets up two neighbours: the trash, with its files and info subfolders, and an
 * outside folder whose single file must survive whatever links point to it. A simulated workspace
 * stands in for the desktop: it records the folders opened and can be told to refuse some.
 */
#include "Plateforme/Linux/CorbeilleXdg.h"
#include "Plateforme/Simule/EspaceTravailSimule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace plateforme;

namespace {

// Une corbeille posée dans un dossier à l'essai, et à côté un dossier qu'elle ne doit jamais toucher.
class CorbeilleEssai : public testing::Test
{
protected:
    // The trash path is only named here, not created, because some tests need it to be absent.
    void SetUp() override
    {
        ASSERT_TRUE(dossier.isValid());
        racine = dossier.filePath(u"Trash"_s);
        dehors = dossier.filePath(u"dehors"_s);
        ecrire(dehors + u"/garde.txt"_s);
    }

    void ecrire(const QString &chemin)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(chemin).absolutePath()));
        QFile fichier(chemin);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write("contenu");
    }
    // Hidden and System are needed to notice leftovers such as .cache or a broken link, which a
    // default listing would omit.
    QStringList entrees(const QString &sousDossier) const
    {
        return QDir(racine + u'/' + sousDossier)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dossier;
    QString racine;
    QString dehors;
    EspaceTravailSimule espace;
};

TEST_F(CorbeilleEssai, ViderRetireLesElementsEtLeursFichesSansSuivreLesLiens)
{
    ecrire(racine + u"/files/rapport.odt"_s);
    ecrire(racine + u"/files/.cache"_s);
    ecrire(racine + u"/files/projet/src/main.cpp"_s);
    ecrire(racine + u"/files/lecture seule.txt"_s);
    // Read-only on purpose: the file's own permissions must not keep it in the trash.
    QFile::setPermissions(racine + u"/files/lecture seule.txt"_s, QFileDevice::ReadOwner);
    // Two depths are covered: a link to a folder directly among the elements, and a link to a file
    // inside a trashed folder. Deleting through either would remove garde.txt.
    ASSERT_TRUE(QFile::link(dehors, racine + u"/files/lien vers dehors"_s));
    ASSERT_TRUE(QFile::link(dehors + u"/garde.txt"_s, racine + u"/files/projet/lien.txt"_s));
    for (const auto &fiche :
         {u"rapport.odt"_s, u".cache"_s, u"projet"_s, u"lecture seule.txt"_s, u"lien vers dehors"_s})
        ecrire(racine + u"/info/"_s + fiche + u".trashinfo"_s);

    CorbeilleXdg corbeille(racine, espace);
    EXPECT_TRUE(corbeille.vider());
    EXPECT_EQ(entrees(u"files"_s), QStringList());
    EXPECT_EQ(entrees(u"info"_s), QStringList());
    // Les deux dossiers restent, vides ; ce vers quoi pointaient les liens est intact.
    EXPECT_TRUE(QFileInfo(racine + u"/files"_s).isDir());
    EXPECT_TRUE(QFileInfo(racine + u"/info"_s).isDir());
    EXPECT_TRUE(QFileInfo::exists(dehors + u"/garde.txt"_s));
    EXPECT_TRUE(espace.ouvertures.isEmpty());
}

TEST_F(CorbeilleEssai, UneCorbeilleAbsenteEstDejaVide)
{
    CorbeilleXdg corbeille(racine, espace);
    EXPECT_TRUE(corbeille.vider());
    // Emptying succeeds without creating the folder as a side effect.
    EXPECT_FALSE(QFileInfo::exists(racine));
}

TEST_F(CorbeilleEssai, UnDossierRemplaceParUnLienNEstPasVide)
{
    ASSERT_TRUE(QDir().mkpath(racine));
    // Here the files folder itself is the link, so clearing its content would clear the outside
    // folder. The call must report failure and leave the target alone.
    ASSERT_TRUE(QFile::link(dehors, racine + u"/files"_s));
    ecrire(racine + u"/info/garde.txt.trashinfo"_s);
    CorbeilleXdg corbeille(racine, espace);
    EXPECT_FALSE(corbeille.vider());
    EXPECT_TRUE(QFileInfo::exists(dehors + u"/garde.txt"_s));
}

TEST_F(CorbeilleEssai, AfficherOuvreLeDossierDesElements)
{
    CorbeilleXdg corbeille(racine, espace);
    // Jamais servie : elle se crée, privée, avant de s'ouvrir.
    EXPECT_TRUE(corbeille.afficher());
    const QFileInfo files(racine + u"/files"_s);
    EXPECT_TRUE(files.isDir());
    // The mask keeps the read bits of group and others; an empty result means neither can list the
    // folder.
    EXPECT_EQ(files.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_EQ(espace.ouvertures, QList<corvane::Adresse>{corvane::Adresse::depuisChemin(
                                     racine + u"/files"_s, corvane::Adresse::Dossier::oui)});

    // The folder now exists, so the failure can come only from the workspace's refusal, which has
    // to reach the caller.
    espace.cheminsRefuses.insert(racine + u"/files"_s);
    EXPECT_FALSE(corbeille.afficher());
}

} // namespace
