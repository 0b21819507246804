#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Les lignes « clé=valeur » du groupe [Desktop Entry] ; QSettings lirait les listes à sa façon.
QMap<QString, QString> entreeBureau(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QMap<QString, QString> cles;
    bool dansLeGroupe = false;
    while (!fichier.atEnd()) {
        const QString ligne = QString::fromUtf8(fichier.readLine()).trimmed();
        if (ligne.startsWith(u'['))
            dansLeGroupe = ligne == u"[Desktop Entry]"_s;
        else if (dansLeGroupe && ligne.contains(u'='))
            cles.insert(ligne.section(u'=', 0, 0), ligne.section(u'=', 1));
    }
    return cles;
}

TEST(Installation, LeProgrammeSonEntreeDeBureauEtSonIconeSontEnPlace)
{
    const QString cmake = QStandardPaths::findExecutable(u"cmake"_s);
    if (cmake.isEmpty())
        GTEST_SKIP() << "cmake n'est pas installé";
    QTemporaryDir prefixe;
    ASSERT_TRUE(prefixe.isValid());
    QProcess installation;
    installation.start(cmake,
                       {u"--install"_s, QStringLiteral(PIMLET_DOSSIER_CONSTRUCTION), u"--prefix"_s, prefixe.path()});
    ASSERT_TRUE(installation.waitForFinished(120000));
    ASSERT_EQ(installation.exitCode(), 0) << installation.readAllStandardError().constData();

    const QFileInfo programme(prefixe.filePath(u"bin/pimlet"_s));
    EXPECT_TRUE(programme.isFile() && programme.isExecutable());

    // Le mode d'emploi installé, que l'aide du programme installé nomme.
    const QFileInfo lisezMoi(prefixe.filePath(u"share/doc/Pimlet/README.md"_s));
    EXPECT_TRUE(lisezMoi.isFile());
    QProcess aide;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(u"LANGUAGE"_s, u"fr"_s);
    // Sans langue choisie dans des préférences.
    environnement.insert(u"XDG_CONFIG_HOME"_s, prefixe.filePath(u"config"_s));
    aide.setProcessEnvironment(environnement);
    aide.start(programme.filePath(), {u"--help"_s});
    ASSERT_TRUE(aide.waitForFinished(60000));
    EXPECT_EQ(aide.exitCode(), 0);
    const QStringList lignes = QString::fromUtf8(aide.readAllStandardOutput()).split(u'\n');
    ASSERT_GE(lignes.size(), 2);
    EXPECT_EQ(lignes.at(lignes.size() - 2), u"Mode d'emploi : "_s + lisezMoi.canonicalFilePath());

    const QString entree = prefixe.filePath(u"share/applications/fr.pimlet.Pimlet.desktop"_s);
    const auto cles = entreeBureau(entree);
    ASSERT_FALSE(cles.isEmpty()) << "entrée de bureau absente";
    EXPECT_EQ(cles.value(u"Type"_s), u"Application"_s);
    EXPECT_EQ(cles.value(u"Exec"_s), u"pimlet %u"_s);
    EXPECT_EQ(cles.value(u"MimeType"_s), u"x-scheme-handler/pimlet;"_s);
    EXPECT_TRUE(cles.value(u"Categories"_s).split(u';').contains(u"Utility"_s));
    EXPECT_FALSE(cles.contains(u"NoDisplay"_s));
    EXPECT_FALSE(cles.contains(u"Hidden"_s));

    // L'icône nommée par l'entrée est là où le thème hicolor la cherche, et c'est bien un SVG.
    QFile icone(prefixe.filePath(u"share/icons/hicolor/scalable/apps/"_s + cles.value(u"Icon"_s) + u".svg"_s));
    ASSERT_TRUE(icone.open(QIODevice::ReadOnly)) << "icône absente";
    QXmlStreamReader svg(&icone);
    ASSERT_TRUE(svg.readNextStartElement());
    EXPECT_EQ(svg.name(), u"svg"_s);
    while (!svg.atEnd())
        svg.readNext();
    EXPECT_FALSE(svg.hasError()) << qPrintable(svg.errorString());

    const QString validateur = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    if (validateur.isEmpty())
        GTEST_SKIP() << "desktop-file-validate n'est pas installé";
    QProcess validation;
    validation.start(validateur, {entree});
    ASSERT_TRUE(validation.waitForFinished(30000));
    EXPECT_EQ(validation.exitCode(), 0);
    EXPECT_EQ(validation.readAll(), QByteArray()) << "avertissements de desktop-file-validate";
}

} // namespace
