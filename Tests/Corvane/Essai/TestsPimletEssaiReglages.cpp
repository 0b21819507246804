// Les étapes des réglages, de l'accueil et des pages, jouées par le vrai programme hors écran sur la plateforme
// simulée, dans une maison à lui : les lignes écrites, les images, et la maison laissée intacte.

#include "Corvane/Essai/EmpreintesDossier.h"
#include "Corvane/Essai/PimletHorsEcran.h"
#include "Corvane/MisesAJour/VueVersionPrete.h"
#include "Corvane/Retenue.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/MisesAJour/MiseAJourAutomatique.h"
#include "commun/Patience.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Le vrai programme, hors écran, sur la plateforme simulée ; la maison ne tient que les données de l'utilisateur,
// le dossier temporaire, le cache et le dossier d'exécution sont ailleurs.
class PimletReglages : public SurPimletHorsEcran
{
protected:
    // Images are written outside the home, so that a capture never counts as a change to it.
    QString image(const QString &nom) const { return ailleurs.filePath(nom); }
};

// The pattern must match the whole line, since the anchors are added here. It is read as a regular
// expression: the caller escapes special characters, as in "\\." for the point of a duration.
bool reglagesSuitLeMotif(const QString &ligne, const QString &motif)
{
    return QRegularExpression(u'^' + motif + u'$').match(ligne).hasMatch();
}

// Left without anchors so that it serves both the helper above, which adds them, and the tests
// that need its two groups, width then height.
const QString ligneVueHorsEcran = u"vue 0,0 (\\d+)×(\\d+) dessinée hors écran, fenêtre visible : false"_s;

// Des réglages des fenêtres d'avant les espaces : le programme les migrerait et en garderait une copie.
const QByteArray fenetresAnciennes =
    R"({"version": 2, "dispositions": [{"id": "6F1C2A3B-0000-4000-8000-00000000000A", "nom": "Bureau",
    "enregistreeLe": "2023-01-01T00:00:00Z", "ecrans": [{"identifiant": "E1", "nom": "M",
    "cadre": [[0, 0], [100, 100]], "cadreUtile": [[0, 0], [100, 100]]}], "fenetres": [{"appli": "com.a",
    "nomAppli": "A", "titre": "", "ecran": "E1", "cadre": [[0, 0], [10, 10]]}]}]})";

} // namespace

TEST_F(PimletReglages, ChaqueOngletSeDessineHorsEcranSurLesEchantillons)
{
    // Each case pairs the options of a tab with the size its view must have. Only the cases with
    // "--fenetre" fix the height, at 700; the others fix the width alone.
    const struct
    {
        // These words serve twice: as the end of the command line and as the source of the image's
        // name.
        QString options;
        // La taille attendue de la vue ; 0 : toute hauteur.
        int largeur;
        int hauteur;
    } cas[] = {
        {u"--onglet general --fenetre"_s, 900, 700},
        {u"--onglet general"_s, 900, 0},
        {u"--onglet raccourcis"_s, 900, 0},
        {u"--onglet textes"_s, 900, 0},
        {u"--onglet espaces --deplie"_s, 900, 0},
        {u"--onglet fenetres"_s, 900, 0},
        {u"--onglet pages --fenetre"_s, 900, 700},
        {u"--onglet compte --compte code"_s, 900, 0},
        {u"--onglet compte --compte connecte"_s, 900, 0},
        {u"--onglet compte"_s, 900, 0},
    };
    for (const auto &c : cas) {
        // Builds a distinct file name from the options: "--onglet general --fenetre" loses its
        // dashes, its spaces become hyphens, and the image is reglages-onglet-general-fenetre.png.
        const QString chemin =
            image(u"reglages-"_s + c.options.simplified().remove(u"--"_s).replace(u' ', u'-') + u".png"_s);
        const SortiePimlet sortie =
            lancer(u"--essai reglages --langue fr --apparence clair --capture "_s + chemin + u' ' + c.options);
        EXPECT_EQ(sortie.code, 0) << c.options.toStdString() << sortie.erreurs.toStdString();
        // A wrong count ends the whole test, not just this case, because the lines are then read
        // by position.
        ASSERT_EQ(sortie.lignes.size(), 2) << c.options.toStdString() << sortie.lignes.join(u'\n').toStdString();
        const QRegularExpressionMatch vue =
            QRegularExpression(u'^' + ligneVueHorsEcran + u'$').match(sortie.lignes.at(0));
        ASSERT_TRUE(vue.hasMatch()) << sortie.lignes.at(0).toStdString();
        EXPECT_EQ(vue.captured(1).toInt(), c.largeur) << c.options.toStdString();
        // A height of 0 skips this check, whereas the width is compared for every case.
        if (c.hauteur > 0) {
            EXPECT_EQ(vue.captured(2).toInt(), c.hauteur) << c.options.toStdString();
        }
        verifierCapturePimlet(sortie.lignes.at(1), chemin);
    }
}

TEST_F(PimletReglages, LaFicheModifieeDitCeQuiRetientLInstallation)
{
    // The expected reason comes from the same function as the application's raw wording, for a
    // quick text changed but not saved.
    const QString attente =
        corvane::InstallationAutomatique::brut(corvane::InstallationAutomatique::Attente::texteRapideModifie);
    QString phrase;
    {
        // The sentence depends on the interface language, so French is set for the time of this
        // call, to agree with the "--langue fr" of the launch. The block ends the replacement
        // right after.
        const corvane::RemplacementLocalisation francais{corvane::LangueInterface::fr};
        // If this reason had no explanation, the expected line would carry the fallback text
        // instead.
        phrase = corvane::VueVersionPrete::explication(corvane::InstallationAutomatique::Attente::texteRapideModifie)
                     .value_or(u"aucune raison dite"_s);
    }
    const QString chemin = image(u"fiche-modifiee.png"_s);
    const SortiePimlet sortie =
        lancer(u"--essai reglages --langue fr --onglet textes --fiche-modifiee --capture "_s + chemin);
    EXPECT_EQ(sortie.code, 0) << sortie.erreurs.toStdString();
    // Two lines about the waiting come before the usual view and capture lines.
    ASSERT_EQ(sortie.lignes.size(), 4) << sortie.lignes.join(u'\n').toStdString();
    // The wording is also fixed in full here: a change in the function would otherwise alter the
    // expected line along with it and go unnoticed.
    EXPECT_EQ(attente, u"texte rapide modifié, pas enregistré"_s);
    // The same reason must hold back both the automatic restart and the one asked for by the user.
    EXPECT_EQ(sortie.lignes.at(0),
              u"fiche modifiée : true ; relance automatique : "_s + attente + u" ; sur demande : "_s + attente);
    EXPECT_EQ(sortie.lignes.at(1), u"panneau « version prête » : "_s + phrase);
    EXPECT_TRUE(reglagesSuitLeMotif(sortie.lignes.at(2), ligneVueHorsEcran)) << sortie.lignes.at(2).toStdString();
    verifierCapturePimlet(sortie.lignes.at(3), chemin);
}

TEST_F(PimletReglages, LaFicheDeLaPremiereRegleOuRienSansRegle)
{
    const QString chemin = image(u"fiche-regle.png"_s);
    // No settings file is named, so the form is drawn from the sample settings, which do contain a
    // rule.
    const SortiePimlet fiche =
        lancer(u"--essai reglages --langue fr --onglet fenetres --fiche-regle --capture "_s + chemin);
    EXPECT_EQ(fiche.code, 0) << fiche.erreurs.toStdString();
    ASSERT_EQ(fiche.lignes.size(), 2) << fiche.lignes.join(u'\n').toStdString();
    EXPECT_TRUE(reglagesSuitLeMotif(fiche.lignes.at(0), ligneVueHorsEcran)) << fiche.lignes.at(0).toStdString();
    verifierCapturePimlet(fiche.lignes.at(1), chemin);

    // Des réglages nommés sans règle : la ligne le dit, aucune image n'est faite.
    const QString sansRegle = maison.filePath(u"sans-regle.json"_s);
    const QString aucune = image(u"aucune.png"_s);
    const SortiePimlet rien =
        lancer(u"--essai reglages --fiche-regle --fichier "_s + sansRegle + u" --capture "_s + aucune);
    // Having nothing to draw is a normal outcome, not a failure.
    EXPECT_EQ(rien.code, 0) << rien.erreurs.toStdString();
    EXPECT_EQ(rien.lignes, QStringList{u"aucune règle dans ces réglages : pas de fiche à dessiner"_s});
    EXPECT_FALSE(QFile::exists(aucune));
    // Looking for a rule must not create the file that was named.
    EXPECT_FALSE(QFile::exists(sansRegle));
}

TEST_F(PimletReglages, UneTouchePriseOuPartageeDitSonAideEtDessineLaPage)
{
    // The end of the line common to every taken shortcut, including the « partagé » part, which is
    // false for them and true only for the shared one.
    const QString pris = u"Ce raccourci est déjà pris : pour l'instant, il n'ouvre pas Pimlet. ; partagé : false"_s;
    // The cases vary one thing at a time: a fallback or none, a shortcut taken by another program
    // or by the system's own search, then a shortcut that is merely shared and gives no help
    // message.
    const struct
    {
        QString options;
        QString ligne;
    } cas[] = {
        {u"--raccourci-pris ctrl-opt-f5"_s, u"⌃⌥F5 pris (autre), repli ⌥Espace, en attente true ; message : "_s + pris},
        {u"--raccourci-pris ctrl-opt-f5 --sans-repli"_s,
         u"⌃⌥F5 pris (autre), repli aucun, en attente true ; message : "_s + pris},
        {u"--raccourci-pris cmd-espace"_s,
         u"⌘Espace pris (siriOuSpotlight), repli ⌥Espace, en attente true ; message : "_s + pris},
        {u"--raccourci-partage ctrl-f5"_s, u"aucune aide ; message : aucun ; partagé : true"_s},
        // Les options de l'échantillon ne servent pas ici.
        {u"--raccourci-pris ctrl-opt-f5 --fiche-regle --fiche-modifiee"_s,
         u"⌃⌥F5 pris (autre), repli ⌥Espace, en attente true ; message : "_s + pris},
    };
    for (const auto &c : cas) {
        const QString chemin = image(u"pris.png"_s);
        // Every case draws to the same path. Without this removal, a case that draws nothing could
        // pass on the image left by the one before.
        QFile::remove(chemin);
        const SortiePimlet sortie =
            lancer(u"--essai reglages --langue fr --onglet general --capture "_s + chemin + u' ' + c.options);
        EXPECT_EQ(sortie.code, 0) << c.options.toStdString() << sortie.erreurs.toStdString();
        // One line about the shortcut is added before the two lines of the drawing.
        ASSERT_EQ(sortie.lignes.size(), 3) << c.options.toStdString() << sortie.lignes.join(u'\n').toStdString();
        // The same opening words are expected for the shared shortcut, whose line goes on with «
        // aucune aide ».
        EXPECT_EQ(sortie.lignes.at(0), u"raccourci pris : "_s + c.ligne);
        EXPECT_TRUE(reglagesSuitLeMotif(sortie.lignes.at(1), ligneVueHorsEcran)) << sortie.lignes.at(1).toStdString();
        verifierCapturePimlet(sortie.lignes.at(2), chemin);
    }
}

TEST_F(PimletReglages, LOngletDesPagesSurLesVraisNavigateurs)
{
    const QString chemin = image(u"pages-reglages.png"_s);
    const SortiePimlet sortie = lancer(u"--essai pages-reglages --langue fr --capture "_s + chemin);
    EXPECT_EQ(sortie.code, 0) << sortie.erreurs.toStdString();
    ASSERT_EQ(sortie.lignes.size(), 2) << sortie.lignes.join(u'\n').toStdString();
    // This page has a fixed size, so the numbers are written out instead of being captured.
    EXPECT_TRUE(
        reglagesSuitLeMotif(sortie.lignes.at(0), u"vue 0,0 900×700 dessinée hors écran, fenêtre visible : false"_s))
        << sortie.lignes.at(0).toStdString();
    verifierCapturePimlet(sortie.lignes.at(1), chemin);
}

TEST_F(PimletReglages, LesPagesLuesPuisClasseesMemeSansRien)
{
    const SortiePimlet sortie = lancer(u"--essai pages tetris"_s);
    EXPECT_EQ(sortie.code, 0) << sortie.erreurs.toStdString();
    // Four lines in all: the reading, one for each of the two browsers, then the ranking. With no
    // page in memory, nothing follows the last one.
    ASSERT_EQ(sortie.lignes.size(), 4) << sortie.lignes.join(u'\n').toStdString();
    // The reading time varies, but the number of pages must be 0.
    EXPECT_TRUE(reglagesSuitLeMotif(sortie.lignes.at(0), u"lecture en \\d+\\.\\d+ seconds : 0 pages en mémoire"_s))
        << sortie.lignes.at(0).toStdString();
    // Les navigateurs simulés n'ont aucun dossier : ils sont absents.
    EXPECT_EQ(sortie.lignes.at(1), u"  chrome : absent"_s);
    EXPECT_EQ(sortie.lignes.at(2), u"  safari : absent"_s);
    // The line ends at its colon: the search is still timed and announced when it has nothing to
    // rank.
    EXPECT_TRUE(reglagesSuitLeMotif(sortie.lignes.at(3), u"« tetris » classée en \\d+\\.\\d+ seconds :"_s))
        << sortie.lignes.at(3).toStdString();
}

// Aucune de ces étapes ne change la maison : ni migration des réglages des fenêtres, ni copie, ni préférence.
TEST_F(PimletReglages, LaMaisonResteIntacteOctetPourOctet)
{
    // QFile does not create missing folders, so the parent of the settings file has to exist
    // first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fichierFenetresMaison()).path()));
    {
        // The block closes the file when it ends, so its content is on disk before the
        // fingerprints are taken.
        QFile fichier(fichierFenetresMaison());
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(fenetresAnciennes);
    }
    // A second file, the preferences, is laid down to show that drawing the settings with other
    // options does not rewrite it.
    ASSERT_TRUE(QDir().mkpath(maison.filePath(u"config/fr.pimlet.Pimlet"_s)));
    {
        QFile preferences(maison.filePath(u"config/fr.pimlet.Pimlet/preferences.json"_s));
        ASSERT_TRUE(preferences.open(QIODevice::WriteOnly));
        preferences.write(R"({"langue": "fr"})");
    }
    // Taken after both files are written and before the first launch: this is the state every
    // launch must leave behind.
    const QMap<QString, QByteArray> avant = empreintesDossier(maison.path());
    // Two entries, one for each file written above. An empty reference would make the comparisons
    // below pass without proving anything.
    ASSERT_EQ(avant.size(), 2);
    const QString chemin = image(u"intacte.png"_s);
    // The lines cover the sample settings as well as the home's own old settings file, named
    // outright with "--fichier": even when a step reads it directly, it must not be migrated.
    const QStringList lignes{
        u"--essai reglages --onglet espaces"_s,
        u"--essai reglages --onglet fenetres --fiche-regle"_s,
        u"--essai reglages --onglet textes --fiche-modifiee --deplie --compte connecte"_s,
        u"--essai reglages --onglet espaces --fichier "_s + fichierFenetresMaison(),
        u"--essai reglages --onglet fenetres --fiche-regle --fichier "_s + fichierFenetresMaison(),
        u"--essai reglages --onglet general --raccourci-pris ctrl-opt-f5"_s,
        u"--essai pages-reglages"_s,
        u"--essai accueil"_s,
        u"--essai pages youtube"_s,
    };
    for (const QString &ligne : lignes) {
        // The image is overwritten from one line to the next; it is outside the home and its
        // content is not checked here.
        const SortiePimlet sortie = lancer(ligne + u" --capture "_s + chemin);
        EXPECT_EQ(sortie.code, 0) << ligne.toStdString() << sortie.lignes.join(u'\n').toStdString();
        // Compared after each launch rather than once at the end, so that a failure names the step
        // that changed something.
        EXPECT_EQ(empreintesDossier(maison.path()), avant) << ligne.toStdString();
    }
}
