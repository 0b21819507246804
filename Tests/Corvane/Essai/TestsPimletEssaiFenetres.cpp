// Les sept étapes des fenêtres jouées par le vrai programme hors écran, sur la plateforme simulée (un écran, aucune
// fenêtre), dans une maison à lui : les lignes écrites, le fichier donné écrit ou laissé, les images, et les
// refus de la ligne de commande.

#include "Corvane/Essai/PimletHorsEcran.h"
#include "CorvaneCore/Fenetres/ReglagesFenetres.h"
#include "commun/Patience.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Drives the window steps through separate runs of the program and compares the lines, exit codes
// and files with what one simulated screen without windows must give. Saving, planning and
// arranging form a chain held together by the file passed to each launch, while other tests give
// an absent or unreadable file, or none at all. Exit codes separate the outcomes: 0 for a step
// played, 1 for a step that failed, 2 for a refused command line. The screen line below is shared
// by the tests that list screens; its usable area starts 25 lower and is 25 shorter, 25 + 875
// making the full 900.
const QString ecranPimletSimule = u"écran « Écran intégré » 5A8B1C2D : 0,0 1440×900, utile 0,25 1440×875"_s;

// The given file lives apart from the home's own settings file, so a test can check that the first
// was written and the second was never created.
class PimletFenetres : public SurPimletHorsEcran
{
protected:
    // Un fichier des réglages des fenêtres donné ailleurs que dans la maison.
    QString fichierDonne() const { return ailleurs.filePath(u"essai-fenetres.json"_s); }
};

} // namespace

TEST_F(PimletFenetres, LeReleveDitLAccessibiliteEtLEcranSimule)
{
    const SortiePimlet sortie = lancer({u"--essai"_s, u"fenetres-releve"_s});
    EXPECT_EQ(sortie.code, 0) << sortie.erreurs.toStdString();
    EXPECT_EQ(sortie.lignes, (QStringList{u"accessibilité : ✓"_s, ecranPimletSimule}));
}

TEST_F(PimletFenetres, EnregistrerPuisPlanifierPuisRangerSurLeMemeFichier)
{
    const QString fichier = fichierDonne();
    // The variable is reused by the four launches of this test, each one relying on the file left
    // by the one before.
    SortiePimlet sortie = lancer({u"--essai"_s, u"fenetres-enregistrer"_s, u"--fichier"_s, fichier});
    EXPECT_EQ(sortie.code, 0) << sortie.erreurs.toStdString();
    // « fenêtres » même pour aucune.
    EXPECT_EQ(sortie.lignes, (QStringList{u"disposition « Écran intégré » : 0 fenêtres, écrite dans "_s + fichier,
                                          ecranPimletSimule}));
    // The file is read back with the application's own reader, which proves more than its mere
    // presence.
    const corvane::ReglagesFenetres ecrits = corvane::ReglagesFenetres::lire(fichier);
    ASSERT_EQ(ecrits.setups.size(), 1);
    // No name was given on the command line, so the workspace takes the name of the screen.
    EXPECT_EQ(ecrits.setups[0].nom, u"Écran intégré"_s);

    // Le même nom une seconde fois : toujours un seul espace.
    sortie = lancer({u"--essai"_s, u"fenetres-enregistrer"_s, u"--fichier"_s, fichier});
    EXPECT_EQ(sortie.code, 0) << sortie.erreurs.toStdString();
    EXPECT_EQ(corvane::ReglagesFenetres::lire(fichier).setups.size(), 1);

    sortie = lancer({u"--essai"_s, u"fenetres-plan"_s, u"--fichier"_s, fichier});
    EXPECT_EQ(sortie.code, 0) << sortie.erreurs.toStdString();
    // The screen is the same as at the save, so the saved layout is the one chosen. The plan only
    // announces it and moves nothing.
    EXPECT_EQ(sortie.lignes, (QStringList{u"disposition choisie : « Écran intégré » ; règles actives : 0"_s,
                                          u"rien n'a été déplacé"_s}));

    sortie = lancer({u"--essai"_s, u"fenetres-ranger"_s, u"--fichier"_s, fichier});
    EXPECT_EQ(sortie.code, 0) << sortie.erreurs.toStdString();
    // Both of the first two lines are read by index below.
    ASSERT_GE(sortie.lignes.size(), 2) << sortie.lignes.join(u'\n').toStdString();
    // With no window to move, the arrangement has nothing to wait for and the duration is exactly
    // 0.
    EXPECT_EQ(sortie.lignes[0], u"rangement terminé en 0 s"_s);
    EXPECT_FALSE(sortie.lignes[1].isEmpty());
    // The second line is the report's title: its wording is left free, but it must not be indented
    // as the detail lines are.
    EXPECT_FALSE(sortie.lignes[1].startsWith(u' '));
    // Le fichier de l'utilisateur n'a jamais été touché.
    EXPECT_FALSE(QFile::exists(fichierFenetresMaison()));
}

TEST_F(PimletFenetres, LePlanSurUnFichierAbsentNeChoisitRienEtNeLeCreePas)
{
    const QString fichier = fichierDonne();
    const SortiePimlet sortie = lancer({u"--essai"_s, u"fenetres-plan"_s, u"--fichier"_s, fichier});
    // A missing file counts as empty settings, not as a failure: no layout, no rule, code 0.
    EXPECT_EQ(sortie.code, 0) << sortie.erreurs.toStdString();
    EXPECT_EQ(sortie.lignes,
              (QStringList{u"disposition choisie : aucune ; règles actives : 0"_s, u"rien n'a été déplacé"_s}));
    EXPECT_FALSE(QFile::exists(fichier));
}

TEST_F(PimletFenetres, LePlanSurUnFichierIllisibleEchoue)
{
    const QString fichier = fichierDonne();
    // The same QFile object writes the content here and reads it again at the end of the test.
    QFile illisible(fichier);
    ASSERT_TRUE(illisible.open(QIODevice::WriteOnly));
    illisible.write("{ pas du json");
    // Closing flushes the text to disk before the program is launched to read it.
    illisible.close();
    const SortiePimlet sortie = lancer({u"--essai"_s, u"fenetres-plan"_s, u"--fichier"_s, fichier});
    // The command line is valid and the step itself fails, hence 1 and not 2.
    EXPECT_EQ(sortie.code, 1);
    ASSERT_EQ(sortie.lignes.size(), 1) << sortie.lignes.join(u'\n').toStdString();
    // Only the prefix is fixed, as the rest of the message describes the reading error.
    EXPECT_TRUE(sortie.lignes[0].startsWith(u"ÉCHEC : "_s)) << sortie.lignes[0].toStdString();
    // Le fichier reste tel quel.
    ASSERT_TRUE(illisible.open(QIODevice::ReadOnly));
    // The bytes are compared, so replacing the broken content with fresh settings would be caught.
    EXPECT_EQ(illisible.readAll(), QByteArray("{ pas du json"));
}

TEST_F(PimletFenetres, SansFichierLesEtapesQuiLeDemandentSontRefuseesSansRienEcrire)
{
    for (const QString &etape : {u"fenetres-enregistrer"_s, u"fenetres-plan"_s, u"fenetres-ranger"_s}) {
        const SortiePimlet sortie = lancer({u"--essai"_s, etape});
        EXPECT_EQ(sortie.code, 2) << etape.toStdString();
        EXPECT_TRUE(sortie.lignes.isEmpty()) << sortie.lignes.join(u'\n').toStdString();
        // The refusal goes to the error output and names the step concerned, while the normal
        // output stays empty.
        EXPECT_TRUE(sortie.erreurs.contains(u"l'étape « "_s + etape + u" » demande « --fichier »"_s))
            << sortie.erreurs.toStdString();
    }
    EXPECT_FALSE(QFile::exists(fichierFenetresMaison()));
}

TEST_F(PimletFenetres, LesCommandesDeLaBarrePourUnTexte)
{
    // Sans « --fichier » : le fichier de l'utilisateur, absent ici, lu sans être créé.
    SortiePimlet sortie = lancer({u"--essai"_s, u"fenetres-commandes"_s, u"ranger"_s, u"--langue"_s, u"fr"_s});
    EXPECT_EQ(sortie.code, 0) << sortie.erreurs.toStdString();
    EXPECT_EQ(sortie.lignes,
              (QStringList{
                  u"[commandes]"_s,
                  u"  Ranger mon bureau : Par nom (bureau.ranger.nom)"_s,
                  u"  Ranger mes fenêtres : Selon vos règles, ou enregistrez d'abord un espace de travail "
                  u"(fenetres.ranger)"_s,
                  u"  Ranger mon bureau par type : Aligner les icônes en grille sur l'écran principal "
                  u"(bureau.ranger.type)"_s,
                  u"  Ranger mon bureau par date : Aligner les icônes en grille sur l'écran principal "
                  u"(bureau.ranger.date)"_s,
                  // Les sections que le classement ajoute pour tout texte, par leur description.
                  u"[agent]"_s,
                  u"  agent : Votre assistant ← « ranger »"_s,
                  u"[web]"_s,
                  u"  web : duckduckgo.com"_s,
              }))
        << sortie.lignes.join(u'\n').toStdString();
    // Reading the default settings must not create their file.
    EXPECT_FALSE(QFile::exists(fichierFenetresMaison()));

    // Avec un espace pour ces écrans, la ligne le nomme, et l'espace a sa commande.
    ASSERT_EQ(lancer({u"--essai"_s, u"fenetres-enregistrer"_s, u"--fichier"_s, fichierDonne()}).code, 0);
    // The same text is searched again, this time with a saved workspace; the window command then
    // names it in place of the advice to save one first.
    sortie = lancer(
        {u"--essai"_s, u"fenetres-commandes"_s, u"ranger"_s, u"--fichier"_s, fichierDonne(), u"--langue"_s, u"fr"_s});
    EXPECT_EQ(sortie.code, 0) << sortie.erreurs.toStdString();
    // Only this line is looked for, because the saved workspace also brings a command of its own
    // to the list.
    EXPECT_TRUE(sortie.lignes.contains(u"  Ranger mes fenêtres : Selon « Écran intégré » (fenetres.ranger)"_s))
        << sortie.lignes.join(u'\n').toStdString();
}

TEST_F(PimletFenetres, LAccueilEtLesAutorisationsRefuseesSontDessines)
{
    for (const QString &etape : {u"fenetres-accueil"_s, u"fenetres-refus"_s}) {
        // Each step gets an image named after it, so one drawing cannot pass for the other.
        const QString image = ailleurs.filePath(etape + u".png"_s);
        const SortiePimlet sortie = lancer({u"--essai"_s, etape, u"--capture"_s, image, u"--langue"_s, u"fr"_s});
        EXPECT_EQ(sortie.code, 0) << sortie.erreurs.toStdString();
        ASSERT_EQ(sortie.lignes.size(), 2) << sortie.lignes.join(u'\n').toStdString();
        // The two groups keep the announced width and height, which the capture line and the PNG
        // are then compared with.
        const QRegularExpressionMatch vue =
            QRegularExpression(u"^vue 0,0 (\\d+)×(\\d+) dessinée hors écran, fenêtre visible : false$"_s)
                .match(sortie.lignes[0]);
        // The groups are empty without a match, so the checks below would mean nothing.
        ASSERT_TRUE(vue.hasMatch()) << sortie.lignes[0].toStdString();
        EXPECT_EQ(sortie.lignes[1],
                  u"capture : "_s + image + u" ("_s + vue.captured(1) + u'×' + vue.captured(2) + u')');
        const QImage png(image);
        ASSERT_FALSE(png.isNull()) << image.toStdString();
        EXPECT_EQ(png.width(), vue.captured(1).toInt());
        // Only the refused permissions page has a fixed width. The welcome page just has to agree
        // with the size it announces.
        if (etape == u"fenetres-refus") {
            EXPECT_EQ(png.width(), 560);
        }
    }
}
