// Le vrai programme en vérification du lanceur : plateforme hors écran, maison temporaire, ports simulés. Les
// lignes écrites sont comparées ; les tailles d'images, selon un motif.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Holds what one run printed and returned. The lines are already split and have lost the final
// newline, while erreurs keeps the error stream as one raw text.
struct SortieAlfred
{
    // Stays at -1 until lancer fills it, so a default-built value does not look like a successful
    // exit.
    int code = -1;
    QStringList lignes;
    QString erreurs;
};

class AlfredBinaire : public testing::Test
{
protected:
    // gtest builds a new fixture for each test, so each starts with an empty home. Two runs inside
    // one test share it.
    QTemporaryDir maison;

    // Used both for the --raccourcis option and by a test that plants a raccourcis.json before the
    // start, so the two agree on the folder.
    QString dossierRaccourcis() const { return maison.filePath(u"verif"_s); }

    SortieAlfred lancer(const QStringList &arguments)
    {
        // Starts from the inherited environment so the executable still finds what it needs to
        // run. The inserts below then replace the values that would tie it to the user's own
        // session.
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        environnement.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environnement.insert(u"PIMLET_PLATEFORME"_s, u"simulee"_s);
        environnement.insert(u"HOME"_s, maison.path());
        environnement.insert(u"TMPDIR"_s, maison.path());
        // Changing HOME is not enough: XDG variables already set in the session would take
        // precedence over it.
        for (const auto &[variable, sous] :
             {std::pair(u"XDG_CONFIG_HOME"_s, u"config"_s), std::pair(u"XDG_DATA_HOME"_s, u"donnees"_s),
              std::pair(u"XDG_CACHE_HOME"_s, u"cache"_s), std::pair(u"XDG_RUNTIME_DIR"_s, u"execution"_s)}) {
            QDir(maison.path()).mkpath(sous);
            // The XDG rules want the runtime folder open to its owner alone (0700), while mkpath
            // follows the umask and usually leaves more access.
            QFile::setPermissions(maison.filePath(sous), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            environnement.insert(variable, maison.filePath(sous));
        }
        environnement.insert(u"LANG"_s, u"fr_FR.UTF-8"_s);
        QProcess processus;
        processus.setProcessEnvironment(environnement);
        processus.start(QStringLiteral(PIMLET_EXECUTABLE),
                        QStringList{u"--raccourcis"_s, dossierRaccourcis(), u"--langue"_s, u"fr"_s} + arguments);
        // An EXPECT, because ASSERT cannot be used in a function that returns a value. After a
        // timeout the code goes on and returns the values of an unfinished run.
        EXPECT_TRUE(processus.waitForFinished(60000));
        QString texte = QString::fromUtf8(processus.readAllStandardOutput());
        // Without this, split would add an empty last entry: "a\nb\n" must give two lines, not
        // three.
        if (texte.endsWith(u'\n'))
            texte.chop(1);
        // Splitting an empty text would give a list of one empty string, hence the separate case
        // that lets tests check isEmpty.
        return {processus.exitCode(), texte.isEmpty() ? QStringList() : texte.split(u'\n'),
                QString::fromUtf8(processus.readAllStandardError())};
    }

    // The parent folder is created first because the program has not run yet. A failed ASSERT
    // leaves this helper but not the test that called it.
    void ecrireFichier(const QString &chemin, const QByteArray &octets)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(chemin).absolutePath()));
        QFile fichier(chemin);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        ASSERT_EQ(fichier.write(octets), octets.size());
    }
};

// The motif is a regular expression, so callers escape literal text such as paths. A top-level
// alternative would need its own group, since ^a|b$ anchors each half on one side only.
void verifierMotif(const QString &ligne, const QString &motif)
{
    EXPECT_TRUE(QRegularExpression(u'^' + motif + u'$').match(ligne).hasMatch()) << ligne.toStdString();
}

} // namespace

TEST_F(AlfredBinaire, LaCaptureDesReglagesEcritSonImage)
{
    const QString image = maison.filePath(u"reglages.png"_s);
    const SortieAlfred sortie = lancer({u"--essai-alfred"_s, u"reglages"_s, u"--capture"_s, image});
    EXPECT_EQ(sortie.code, 0) << sortie.erreurs.toStdString();
    ASSERT_EQ(sortie.lignes.size(), 2) << sortie.lignes.join(u'\n').toStdString();
    // La vraie fenêtre des réglages, à sa taille, sur l'onglet des raccourcis.
    verifierMotif(sortie.lignes.at(0), u"vue 0,0 900×700 dessinée hors écran, fenêtre visible : false"_s);
    verifierMotif(sortie.lignes.at(1), u"capture : "_s + QRegularExpression::escape(image) + u" \\(\\d+×\\d+\\)"_s);
    // Reads the file back from disk, so a capture line printed without a readable image behind it
    // does not pass.
    const QImage lue(image, "PNG");
    ASSERT_FALSE(lue.isNull());
    EXPECT_EQ(lue.size(), QSize(900, 700));
}

TEST_F(AlfredBinaire, LaBarreDecritUnRaccourciDuCarnetEtSaCapture)
{
    // Un carnet d'exemple dans le dossier de la vérification : un raccourci de recherche.
    ecrireFichier(QDir(dossierRaccourcis()).filePath(u"raccourcis.json"_s), R"({
  "raccourcis" : [
    {
      "actif" : true,
      "cible" : "https:\/\/fr.wiktionary.org\/wiki\/{query}",
      "genre" : "adresse",
      "id" : "0B9E3A5E-1C2D-4E5F-8A9B-0C1D2E3F4A5B",
      "mot" : "wiki",
      "titre" : "Wiktionnaire"
    }
  ],
  "version" : 1
})");
    const QString image = maison.filePath(u"barre.png"_s);
    // The query is a single argument with a space in it: wiki is the mot of the shortcut above,
    // and chat takes the place of {query} in its target.
    const SortieAlfred sortie = lancer({u"--essai-alfred"_s, u"barre"_s, u"wiki chat"_s, u"--capture"_s, image});
    EXPECT_EQ(sortie.code, 0) << sortie.erreurs.toStdString();
    const QStringList &lignes = sortie.lignes;
    // Five is the least the checks below suppose: the header, the selection, one result, the view
    // and the capture.
    ASSERT_GE(lignes.size(), 5) << lignes.join(u'\n').toStdString();
    verifierMotif(lignes.at(0), u"« wiki chat » : \\d+ résultats"_s);
    EXPECT_EQ(lignes.at(1), u"  sélection : raccourci : wiki (adresse) ← « chat »"_s);
    EXPECT_TRUE(lignes.contains(u"    raccourci : wiki (adresse) ← « chat » → https://fr.wiktionary.org/wiki/chat"_s))
        << lignes.join(u'\n').toStdString();
    // Counted from the end, because the number of result lines before it is left open, as is the
    // height of the bar.
    verifierMotif(lignes.at(lignes.size() - 2), u"vue 0,0 680×\\d+ dessinée hors écran, fenêtre visible : false"_s);
    verifierMotif(lignes.last(), u"capture : "_s + QRegularExpression::escape(image) + u" \\(\\d+×\\d+\\)"_s);
}

TEST_F(AlfredBinaire, LImportDesRecherchesDAlfredSeRelit)
{
    const QString fichier = maison.filePath(u"prefs.plist"_s);
    // Entry B alone has enabled set to false. The first output line reports it as cut off, yet the
    // import line counts both entries as added and none as disabled.
    ecrireFichier(fichier, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>customSites</key><dict>
<key>A</key><dict><key>keyword</key><string>cnrtl</string><key>url</key><string>https://www.cnrtl.fr/definition/{query}</string></dict>
<key>B</key><dict><key>keyword</key><string>legi</string><key>url</key><string>https://www.legifrance.gouv.fr/search?q={query}</string><key>enabled</key><false/></dict>
</dict></dict></plist>
)");
    const SortieAlfred sortie = lancer({u"--essai-alfred"_s, u"import"_s, fichier});
    EXPECT_EQ(sortie.code, 0) << sortie.erreurs.toStdString();
    ASSERT_EQ(sortie.lignes.size(), 3) << sortie.lignes.join(u'\n').toStdString();
    EXPECT_EQ(sortie.lignes.at(0), u"fichier d'Alfred : 2 recherches lues, 2 avec {query}, 1 coupées"_s);
    const QRegularExpressionMatch bilan =
        QRegularExpression(
            u"^import : 2 ajoutés dont 0 désactivés, 0 mots déjà pris, 0 invalides ; carnet (\\d+) → (\\d+)$"_s)
            .match(sortie.lignes.at(1));
    ASSERT_TRUE(bilan.hasMatch()) << sortie.lignes.at(1).toStdString();
    // The size of the notebook before the import is not assumed, only the difference: 5 → 7 would
    // pass, 5 → 6 would not.
    EXPECT_EQ(bilan.captured(2).toInt(), bilan.captured(1).toInt() + 2);
    EXPECT_EQ(sortie.lignes.at(2), u"relu sur le disque : %1 raccourcis, mots uniques true"_s.arg(bilan.captured(2)));

    // Un fichier absent : l'erreur du lecteur, et la sortie en échec.
    const SortieAlfred absent = lancer({u"--essai-alfred"_s, u"import"_s, maison.filePath(u"absent.plist"_s)});
    // A scenario that starts and then fails exits with 1, and its message goes to standard output.
    // A refused command line exits with 2 and writes to the error stream.
    EXPECT_EQ(absent.code, 1);
    ASSERT_EQ(absent.lignes.size(), 1);
    EXPECT_TRUE(absent.lignes.first().startsWith(u"ÉCHEC : "_s)) << absent.lignes.first().toStdString();
}

TEST_F(AlfredBinaire, LesCommandesDuSystemeAgissentSurLesPortsSimules)
{
    const SortieAlfred corbeille = lancer({u"--essai-alfred"_s, u"systeme"_s, u"afficherCorbeille"_s});
    EXPECT_EQ(corbeille.code, 0) << corbeille.erreurs.toStdString();
    EXPECT_EQ(corbeille.lignes, QStringList{u"afficherCorbeille : true"_s});

    const SortieAlfred eteindre = lancer({u"--essai-alfred"_s, u"systeme"_s, u"eteindre"_s});
    // A refused gesture still exits with 0, so the refusal can be told from the printed line
    // alone.
    EXPECT_EQ(eteindre.code, 0);
    EXPECT_EQ(eteindre.lignes, QStringList{u"REFUS : geste non sûr ou inconnu : eteindre"_s});

    const SortieAlfred volume = lancer({u"--essai-alfred"_s, u"volume"_s});
    EXPECT_EQ(volume.code, 0);
    // One step is 0.0625: 0.5 goes up to 0.5625 and comes back, then mute goes on and off, so the
    // last line equals the first. The extra parentheses keep the macro from splitting its
    // arguments at the commas inside the braces.
    EXPECT_EQ(volume.lignes, (QStringList{u"départ : 0.5, muet false"_s, u"monter : true → 0.5625"_s,
                                          u"baisser : true → 0.5"_s, u"couper : true → muet true"_s,
                                          u"rétablir : true → muet false"_s, u"remis : 0.5, muet false"_s}));
}

TEST_F(AlfredBinaire, UneLigneSansScenarioEstRefuseeEtUnNomInconnuLeDit)
{
    const SortieAlfred sans = lancer({u"--essai-alfred"_s});
    EXPECT_EQ(sans.code, 2);
    EXPECT_TRUE(sans.lignes.isEmpty());
    EXPECT_EQ(sans.erreurs, u"pimlet : « --essai-alfred » attend un nom de scénario\n"_s);

    // Un nom mal tapé : refusé comme la ligne sans scénario.
    const SortieAlfred inconnu = lancer({u"--essai-alfred"_s, u"Barre"_s});
    // Names are compared with their case: barre is a scenario used above, Barre is not.
    EXPECT_EQ(inconnu.code, 2);
    EXPECT_TRUE(inconnu.lignes.isEmpty());
    EXPECT_EQ(inconnu.erreurs, u"pimlet : scénario inconnu : « Barre »\n"_s);
}
