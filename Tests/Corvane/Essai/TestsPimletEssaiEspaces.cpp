// Les étapes des espaces jouées par le vrai programme hors écran sur la plateforme simulée, dans une maison à lui :
// les lignes écrites, le fichier de « --fichier », les images, et les dossiers d'essai retirés.

#include "Corvane/Essai/PimletHorsEcran.h"
#include "CorvaneCore/Fenetres/ReglagesFenetres.h"
#include "commun/Patience.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Runs the program in its own process for each workspace step, then judges it by its exit code,
// its output lines and the files it leaves. Launches share nothing in memory: a workspace saved by
// one reaches the next through the file named after "--fichier", so the save has to come first in
// a test. That file and the images are kept under a folder of their own, next to the execution
// folder where leftover trial folders are looked for.
class PimletEspaces : public SurPimletHorsEcran
{
protected:
    QString fichier() const { return ailleurs.filePath(u"fenetres-essai.json"_s); }
    QString image(const QString &nom) const { return ailleurs.filePath(nom); }

    // Les dossiers d'essai des fenêtres laissés dans le dossier d'exécution du programme.
    QStringList dossiersRestants() const
    {
        // QDir::Dirs keeps folders only, and the pattern accepts any suffix after the last dash. A
        // missing execution folder also gives an empty list.
        return QDir(ailleurs.filePath(u"execution"_s)).entryList({u"pimlet-essai-fenetres-*"_s}, QDir::Dirs);
    }
};

} // namespace

TEST_F(PimletEspaces, EnregistrerDeuxFoisGardeUnEspacePuisLeLancerParSonNomPlie)
{
    // The arguments go as a list, so the name « Mon atelier » stays one argument despite its
    // space.
    const QStringList enregistrer{u"--essai"_s, u"espaces-enregistrer"_s, u"Mon atelier"_s, u"--fichier"_s, fichier()};
    // Ni fenêtre ni navigateur sur la plateforme simulée : un espace vide, mais enregistré pour l'écran hors écran ;
    // le rapport dit qu'il n'y avait aucune fenêtre.
    const QStringList attendues{u"Aucune fenêtre enregistrée"_s, u"  Espace de travail « Mon atelier » ; pages : 0"_s,
                                u"  ! Aucune fenêtre n'était ouverte : ouvrez vos applis et placez vos fenêtres, puis "
                                u"enregistrez de nouveau."_s,
                                u"espace « Mon atelier » :  ; pages : 0 ; dispositions : 1 ; icônes : 0"_s};
    // The second save uses the same name and must report exactly what the first did, with no sign
    // of a duplicate.
    for (int fois = 0; fois < 2; ++fois) {
        const SortiePimlet sortie = lancer(enregistrer);
        EXPECT_EQ(sortie.code, 0) << sortie.erreurs.toStdString();
        EXPECT_EQ(sortie.lignes, attendues) << sortie.lignes.join(u'\n').toStdString();
    }
    // One workspace after two saves: a name already present does not add a second entry.
    ASSERT_EQ(corvane::ReglagesFenetres::lire(fichier()).setups.size(), 1);

    // The name differs from the saved one by its capitals and by the spaces around it, yet it is
    // found. The report then shows the name as it was saved, not as it was typed.
    const SortiePimlet lance =
        lancer({u"--essai"_s, u"espaces-lancer"_s, u"  MON Atelier "_s, u"--fichier"_s, fichier()});
    EXPECT_EQ(lance.code, 0) << lance.erreurs.toStdString();
    // Stops here if lines are lacking, since at(0) below needs at least one.
    ASSERT_GE(lance.lignes.size(), 2);
    // The duration depends on the run, so only the shape of the line is fixed.
    EXPECT_TRUE(QRegularExpression(u"^espace lancé en \\d+ s$"_s).match(lance.lignes.at(0)).hasMatch())
        << lance.lignes.at(0).toStdString();
    EXPECT_EQ(lance.lignes.mid(1), (QStringList{u"Rangement selon « Mon atelier »"_s, u"  Fenêtres placées : 0"_s}))
        << lance.lignes.join(u'\n').toStdString();

    // « Atelier » is only a part of « Mon atelier »: a partial name finds nothing. The program
    // says so and still ends with 0, because the command line itself was valid.
    const SortiePimlet absent = lancer({u"--essai"_s, u"espaces-lancer"_s, u"Atelier"_s, u"--fichier"_s, fichier()});
    EXPECT_EQ(absent.code, 0) << absent.erreurs.toStdString();
    EXPECT_EQ(absent.lignes, QStringList{u"aucun espace « Atelier »"_s}) << absent.lignes.join(u'\n').toStdString();

    // Sans « --fichier », la ligne n'est pas acceptée : rien n'est joué.
    const SortiePimlet sansFichier = lancer({u"--essai"_s, u"espaces-enregistrer"_s, u"Mon atelier"_s});
    // Code 2 marks a refused command line, unlike the 0 of a workspace that was not found.
    EXPECT_EQ(sansFichier.code, 2);
    EXPECT_TRUE(sansFichier.lignes.isEmpty());
}

TEST_F(PimletEspaces, LeMenuDEtatEtSonBlocDesFenetres)
{
    // With no file named, the step succeeds but has no line to write.
    const SortiePimlet vide = lancer({u"--essai"_s, u"espaces-menu"_s});
    EXPECT_EQ(vide.code, 0) << vide.erreurs.toStdString();
    EXPECT_TRUE(vide.lignes.isEmpty());

    // The menu below quotes this workspace, so the test stops if the save fails.
    ASSERT_EQ(lancer({u"--essai"_s, u"espaces-enregistrer"_s, u"Bureau"_s, u"--fichier"_s, fichier()}).code, 0);
    const SortiePimlet menu = lancer({u"--essai"_s, u"espaces-menu"_s, u"--fichier"_s, fichier()});
    EXPECT_EQ(menu.code, 0) << menu.erreurs.toStdString();
    EXPECT_EQ(menu.lignes, (QStringList{
                               u"[Mes fenêtres]"_s,
                               u"Enregistrer mes fenêtres… (Leur place sur vos écrans, avec leurs applis et leurs "
                               u"pages)"_s,
                               u"Remettre mes fenêtres (Espace de travail « Bureau »)"_s,
                               u"À l'ouverture de session : remettre « Bureau »"_s,
                           }))
        << menu.lignes.join(u'\n').toStdString();
}

TEST_F(PimletEspaces, NommerDansLaBarreEtSonImage)
{
    const QString capture = image(u"nommer.png"_s);
    const SortiePimlet sortie = lancer({u"--essai"_s, u"espaces-nommer"_s, u"Desk"_s, u"--capture"_s, capture});
    EXPECT_EQ(sortie.code, 0) << sortie.erreurs.toStdString();
    ASSERT_EQ(sortie.lignes.size(), 4) << sortie.lignes.join(u'\n').toStdString();
    // The catalogue's counts are left free; only the wording around them is checked.
    EXPECT_TRUE(
        QRegularExpression(u"^catalogue : \\d+ applis, \\d+ pages web$"_s).match(sortie.lignes.at(0)).hasMatch())
        << sortie.lignes.at(0).toStdString();
    EXPECT_TRUE(sortie.lignes.at(1).startsWith(u"barre "_s)) << sortie.lignes.at(1).toStdString();
    // The typed name matches no result, and the choice still stands at number 1.
    EXPECT_EQ(sortie.lignes.at(2), u"saisie « Desk » : 0 résultats, choisi n° 1"_s);
    verifierCapturePimlet(sortie.lignes.at(3), capture);
}

TEST_F(PimletEspaces, LaPageOccupeePuisLibreEtSesDeuxImages)
{
    // This path serves only as a base: the step adds its own suffix before the extension, so
    // espaces.png gives espaces-occupe.png and espaces-libre.png.
    const QString capture = image(u"espaces.png"_s);
    const SortiePimlet sortie = lancer({u"--essai"_s, u"espaces-occupe"_s, u"--capture"_s, capture});
    EXPECT_EQ(sortie.code, 0) << sortie.erreurs.toStdString();
    ASSERT_EQ(sortie.lignes.size(), 4) << sortie.lignes.join(u'\n').toStdString();
    EXPECT_EQ(sortie.lignes.at(0), u"occupé : true"_s);
    verifierCapturePimlet(sortie.lignes.at(1), image(u"espaces-occupe.png"_s));
    // Once free again, the page shows the report of an icon restore that had no saved places to
    // use.
    EXPECT_EQ(sortie.lignes.at(2), u"occupé : false ; rapport : Aucune place d'icônes enregistrée pour ces écrans."_s);
    verifierCapturePimlet(sortie.lignes.at(3), image(u"espaces-libre.png"_s));
    // The bare name must not appear as a third image.
    EXPECT_FALSE(QFile::exists(capture));
    EXPECT_TRUE(dossiersRestants().isEmpty()) << dossiersRestants().join(u' ').toStdString();
}
