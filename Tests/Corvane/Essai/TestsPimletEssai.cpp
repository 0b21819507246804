#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

struct Issue
{
    int code = -1;
    QString sortie;
    QString erreurs;
};

// Le vrai programme, hors écran, sur la plateforme simulée, dans une maison et des dossiers à lui.
class PimletEssai : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(maison.isValid());
        const QString execution = maison.filePath(u"execution"_s);
        ASSERT_TRUE(QDir().mkpath(execution));
        QFile::setPermissions(execution, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environnement = QProcessEnvironment::systemEnvironment();
        environnement.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environnement.insert(u"PIMLET_PLATEFORME"_s, u"simulee"_s);
        environnement.insert(u"HOME"_s, maison.path());
        environnement.insert(u"XDG_CONFIG_HOME"_s, maison.filePath(u"config"_s));
        environnement.insert(u"XDG_DATA_HOME"_s, maison.filePath(u"donnees"_s));
        environnement.insert(u"XDG_CACHE_HOME"_s, maison.filePath(u"cache"_s));
        environnement.insert(u"XDG_RUNTIME_DIR"_s, execution);
        environnement.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    }

    Issue lancer(const QString &ligne, const QList<QByteArray> &entree = {})
    {
        QProcess processus;
        processus.setProcessEnvironment(environnement);
        processus.start(QStringLiteral(PIMLET_EXECUTABLE), ligne.split(u' ', Qt::SkipEmptyParts));
        EXPECT_TRUE(processus.waitForStarted(30000));
        // Morceau par morceau : le programme doit lire jusqu'à la fin de l'entrée.
        for (const QByteArray &morceau : entree) {
            processus.write(morceau);
            processus.waitForBytesWritten(30000);
        }
        processus.closeWriteChannel();
        EXPECT_TRUE(processus.waitForFinished(30000)) << ligne.toStdString();
        return {processus.exitStatus() == QProcess::NormalExit ? processus.exitCode() : -1,
                QString::fromUtf8(processus.readAllStandardOutput()),
                QString::fromUtf8(processus.readAllStandardError())};
    }

    QTemporaryDir maison;
    QProcessEnvironment environnement;
};

} // namespace

TEST_F(PimletEssai, EtapesDeLaCle)
{
    const struct
    {
        QString ligne;
        QList<QByteArray> entree;
        QString sortie;
        int code;
    } cas[] = {
        {u"--importer-cle"_s,
         {"abc\n"},
         u"clé enregistrée dans le trousseau (service fr.pimlet.Pimlet, 3 caractères)\n"_s,
         0},
        {u"--importer-cle --service essai.s"_s,
         {"  ab", "cd-", "ef  \n"},
         u"clé enregistrée dans le trousseau (service essai.s, 7 caractères)\n"_s,
         0},
        {u"--importer-cle"_s, {"a b\n"}, u"REFUS : la clé doit être une ligne de 1 à 512 caractères visibles\n"_s, 0},
        {u"--importer-cle"_s, {}, u"REFUS : la clé doit être une ligne de 1 à 512 caractères visibles\n"_s, 0},
        {u"--importer-cle"_s,
         {QByteArray(2, ' ') + QByteArray(600, 'k') + '\n'},
         u"REFUS : la clé doit être une ligne de 1 à 512 caractères visibles\n"_s,
         0},
        {u"--verifier-cle --service s"_s, {}, u"clé absente (service s)\n"_s, 0},
        {u"--effacer-cle --service s"_s, {}, u"clé d'essai effacée (service s)\n"_s, 0},
        {u"--essai trousseau"_s, {}, u"écrite puis relue à l'identique : true\neffacée : true\n"_s, 0},
        {u"--essai reglages"_s, {}, u"ÉCHEC : étape « reglages » non disponible dans cette version\n"_s, 1},
    };
    for (const auto &c : cas) {
        const Issue issue = lancer(c.ligne, c.entree);
        EXPECT_EQ(issue.sortie, c.sortie) << c.ligne.toStdString();
        EXPECT_EQ(issue.code, c.code) << c.ligne.toStdString();
        EXPECT_EQ(issue.erreurs, QString()) << c.ligne.toStdString();
    }
}

TEST_F(PimletEssai, LignesRefuseesSortentAvecDeux)
{
    const struct
    {
        QString ligne;
        QString erreur;
    } cas[] = {
        {u"--essai"_s, u"pimlet : « --essai » attend le nom d'une étape\n"_s},
        {u"--essai nulle-part"_s, u"pimlet : étape inconnue : « nulle-part »\n"_s},
        {u"--essai tenir-raccourci --combinaison cmd-espace --duree inf"_s,
         u"pimlet : durée refusée : « inf » (un nombre entier de secondes, plus grand que 0)\n"_s},
        {u"--effacer-cle"_s,
         u"pimlet : « --effacer-cle » n'efface que la clé d'un autre service que « fr.pimlet.Pimlet », nommé par "
         "« --service »\n"_s},
        {u"--essai-textes saisie"_s,
         u"pimlet : le mode « --essai-textes » n'est pas disponible dans cette version\n"_s},
        {u""_s, u"pimlet : PIMLET_PLATEFORME=simulee ne sert qu'aux modes de vérification\n"_s},
    };
    for (const auto &c : cas) {
        const Issue issue = lancer(c.ligne);
        EXPECT_EQ(issue.code, 2) << c.ligne.toStdString();
        EXPECT_EQ(issue.sortie, QString()) << c.ligne.toStdString();
        EXPECT_EQ(issue.erreurs, c.erreur) << c.ligne.toStdString();
    }
}

TEST_F(PimletEssai, PlateformeInconnueRefusee)
{
    environnement.insert(u"PIMLET_PLATEFORME"_s, u"macos"_s);
    const Issue issue = lancer(u"--essai trousseau"_s);
    EXPECT_EQ(issue.code, 2);
    EXPECT_EQ(issue.sortie, QString());
    EXPECT_EQ(issue.erreurs, u"pimlet : PIMLET_PLATEFORME ne connaît que « simulee »\n"_s);
}
