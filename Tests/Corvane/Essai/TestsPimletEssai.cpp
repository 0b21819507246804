#include "Corvane/Essai/PimletHorsEcran.h"
#include "CorvaneCore/Fondations/Langues.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/TextesRapides/CarnetTextesRapides.h"
#include "Plateforme/Linux/ServeurBoucle.h"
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
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Le vrai programme, hors écran, sur la plateforme simulée, dans une maison et des dossiers à lui.
class PimletEssai : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(maison.isValid());
        environnement = environnementPimletHorsEcran(maison.path(), maison.path());
    }

    SortiePimlet lancer(const QString &ligne, const QList<QByteArray> &entree = {})
    {
        return lancerPimletHorsEcran(environnement, ligne, entree);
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
        {u"--essai maj-pilote --etape nulle-part"_s, {}, u"ÉCHEC : etapeInconnue(\"nulle-part\")\n"_s, 2},
    };
    for (const auto &c : cas) {
        const SortiePimlet issue = lancer(c.ligne, c.entree);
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
        {u"--essai-textes"_s, u"pimlet : « --essai-textes » attend un nom de scénario\n"_s},
        // Un nom de scénario mal tapé : rien ne démarre, la ligne est refusée comme les autres.
        {u"--essai-textes zqzz"_s, u"pimlet : scénario inconnu : « zqzz »\n"_s},
        {u"--essai-alfred zqzz --raccourcis "_s + maison.filePath(u"verif"_s),
         u"pimlet : scénario inconnu : « zqzz »\n"_s},
        // Une durée que le programme ne tient pas n'est pas ramenée à un jour.
        {u"--essai tenir-raccourci --combinaison cmd-espace --duree 99999999999999999999"_s,
         u"pimlet : durée refusée : « 99999999999999999999 » (trop grande pour un nombre entier de secondes)\n"_s},
        {u"--essai-textes ecoute inf"_s, u"pimlet : durée refusée : « inf » (un nombre fini de secondes)\n"_s},
        {u"--essai-textes ecoute -inf"_s, u"pimlet : durée refusée : « -inf » (un nombre fini de secondes)\n"_s},
        {u"--essai-textes ecoute nan"_s, u"pimlet : durée refusée : « nan » (un nombre fini de secondes)\n"_s},
        // Le refus nomme l'interrupteur tapé, pas un autre qui n'est que sa valeur.
        {u"--essai-synchro --essai-textes"_s,
         u"pimlet : durée refusée : « --essai-textes » (un nombre entier de secondes, plus grand que 0)\n"_s},
        {u""_s, u"pimlet : PIMLET_PLATEFORME=simulee ne sert qu'aux modes de vérification\n"_s},
    };
    for (const auto &c : cas) {
        const SortiePimlet issue = lancer(c.ligne);
        EXPECT_EQ(issue.code, 2) << c.ligne.toStdString();
        EXPECT_EQ(issue.sortie, QString()) << c.ligne.toStdString();
        EXPECT_EQ(issue.erreurs, c.erreur) << c.ligne.toStdString();
    }
}

TEST_F(PimletEssai, UneLigneDEchecSortAvecUnDansChaqueMode)
{
    const QString illisible = maison.filePath(u"fenetres.json"_s);
    QFile fichier(illisible);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("{ pas du json");
    fichier.close();
    const struct
    {
        QString ligne;
        QString derniere;
    } cas[] = {
        {u"--essai-textes barre 2+3 --raccourcis "_s + maison.filePath(u"verif"_s),
         u"ÉCHEC : pas de texte rapide en tête"_s},
        {u"--essai fenetres-plan --fichier "_s + illisible, u"ÉCHEC : "_s},
    };
    for (const auto &c : cas) {
        const SortiePimlet issue = lancer(c.ligne);
        EXPECT_EQ(issue.code, 1) << c.ligne.toStdString() << issue.sortie.toStdString();
        const QStringList lignes = issue.sortie.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lignes.isEmpty()) << c.ligne.toStdString();
        EXPECT_TRUE(lignes.last().startsWith(c.derniere)) << issue.sortie.toStdString();
        EXPECT_EQ(lignes.filter(QRegularExpression(u"^ÉCHEC : "_s)).size(), 1) << issue.sortie.toStdString();
    }
    // La fiche dit ce qu'elle montre, puis se dessine.
    const SortiePimlet fiche = lancer(u"--essai-alfred fiche /opt/Outils/Calcul.app"_s);
    EXPECT_EQ(fiche.code, 0) << fiche.sortie.toStdString();
    EXPECT_TRUE(fiche.sortie.startsWith(u"fiche : genre appli, nom « Calcul », mot vide true\nvue 0,0 480×"_s))
        << fiche.sortie.toStdString();
}

// Un nom d'étape mal tapé que seule l'étape lancée connaît : sa ligne reste, et la sortie 2 arrête un script qui
// appelle la vérification. Un refus qui est l'issue attendue d'une vérification finit l'étape normalement.
TEST_F(PimletEssai, UnNomInconnuGardeSaLigneEtSortAvecDeux)
{
    const QString raccourcis = u" --raccourcis "_s + maison.filePath(u"verif"_s);
    const struct
    {
        QString ligne;
        QString sortie;
        int code;
    } cas[] = {
        {u"--essai maj-pilote --etape nope"_s, u"ÉCHEC : etapeInconnue(\"nope\")\n"_s, 2},
        {u"--essai-alfred systeme eteindre"_s + raccourcis, u"REFUS : geste non sûr ou inconnu : eteindre\n"_s, 0},
    };
    for (const auto &c : cas) {
        const SortiePimlet issue = lancer(c.ligne);
        EXPECT_EQ(issue.sortie, c.sortie) << c.ligne.toStdString();
        EXPECT_EQ(issue.code, c.code) << c.ligne.toStdString();
    }
}

// Par défaut, le journal du programme ne dit que ses avertissements et ses erreurs ; les règles de Qt montrent le
// reste.
TEST_F(PimletEssai, LeJournalTaitSesInfosSaufDemande)
{
    const QString ligne = u"--essai-alfred barre ter --raccourcis "_s + maison.filePath(u"verif"_s);
    const SortiePimlet discret = lancer(ligne);
    EXPECT_EQ(discret.code, 0) << discret.erreurs.toStdString();
    EXPECT_FALSE(discret.erreurs.contains(u"catalogue : "_s)) << discret.erreurs.toStdString();
    environnement.insert(u"QT_LOGGING_RULES"_s, u"fr.pimlet.Pimlet.*.info=true"_s);
    const SortiePimlet bavard = lancer(ligne);
    EXPECT_EQ(bavard.code, 0) << bavard.erreurs.toStdString();
    EXPECT_TRUE(bavard.erreurs.contains(u"catalogue : "_s)) << bavard.erreurs.toStdString();
    EXPECT_EQ(bavard.sortie, discret.sortie);
}

TEST_F(PimletEssai, PlateformeInconnueRefusee)
{
    environnement.insert(u"PIMLET_PLATEFORME"_s, u"macos"_s);
    const SortiePimlet issue = lancer(u"--essai trousseau"_s);
    EXPECT_EQ(issue.code, 2);
    EXPECT_EQ(issue.sortie, QString());
    EXPECT_EQ(issue.erreurs, u"pimlet : PIMLET_PLATEFORME ne connaît que « simulee »\n"_s);
}

TEST_F(PimletEssai, EtapesDeLaToucheDOuverture)
{
    // Le dossier d'essai des raccourcis est celui du dossier temporaire : ici, dans la maison de l'essai.
    environnement.insert(u"TMPDIR"_s, maison.path());
    const QString etatLibre =
        u"raccourci ⌘Espace ; aide : aucune ; message : aucun ; fenêtres : [] ; onglet : general ; avis : aucun"_s;
    const struct
    {
        QString ligne;
        QString sortie;
    } cas[] = {
        {u"--essai raccourci"_s, u"⌥Espace : enregistré\n⌃⌥⌘L : enregistré\n⌥Espace : enregistré\n"_s},
        {u"--essai tenir-raccourci --combinaison ctrl-f5 --duree 1"_s,
         u"tenu : ⌃F5 enregistré pour 1 s\ntenu : ⌃F5 rendu\n"_s},
        // Une écoute partagée qui réussit compte comme un enregistrement.
        {u"--essai tenir-raccourci --combinaison ctrl-f5 --duree 1 --partage"_s,
         u"tenu : ⌃F5 enregistré pour 1 s\ntenu : ⌃F5 rendu\n"_s},
        {u"--essai raccourci-pris --combinaison cmd-espace --repli opt-f2 --duree 1"_s,
         u"0 s : "_s + etatLibre + u'\n'},
    };
    for (const auto &c : cas) {
        const SortiePimlet issue = lancer(c.ligne + u" --langue fr"_s);
        EXPECT_EQ(issue.sortie, c.sortie) << c.ligne.toStdString();
        EXPECT_EQ(issue.code, 0) << c.ligne.toStdString() << issue.erreurs.toStdString();
    }
}

TEST_F(PimletEssai, AvisDeTouchePartageeDessineSaCarte)
{
    const QString image = maison.filePath(u"avis.png"_s);
    const struct
    {
        QString ligne;
        QString avis;
    } cas[] = {
        {u"--combinaison ctrl-f5"_s,
         u"avis : « Ctrl+F5 est partagé avec une autre fonction de cet ordinateur » ; repli : ⌥Espace"_s},
        {u"--combinaison ctrl-f5 --sans-repli"_s,
         u"avis : « Ctrl+F5 est partagé avec une autre fonction de cet ordinateur » ; repli : aucun"_s},
        // La touche par défaut n'a pas de repli : ce serait elle-même.
        {u"--combinaison opt-espace"_s,
         u"avis : « Alt+Espace est partagé avec une autre fonction de cet ordinateur » ; repli : aucun"_s},
    };
    for (const auto &c : cas) {
        QFile::remove(image);
        const SortiePimlet issue = lancer(u"--essai avis-partage --langue fr --capture "_s + image + u' ' + c.ligne);
        EXPECT_EQ(issue.code, 0) << c.ligne.toStdString() << issue.erreurs.toStdString();
        const QStringList lignes = issue.sortie.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lignes.size(), 3) << issue.sortie.toStdString();
        EXPECT_EQ(lignes.at(0), c.avis);
        EXPECT_TRUE(lignes.at(1).endsWith(u" dessinée hors écran, fenêtre visible : false"_s))
            << lignes.at(1).toStdString();
        EXPECT_TRUE(lignes.at(2).startsWith(u"capture : "_s + image + u" ("_s)) << lignes.at(2).toStdString();
        EXPECT_FALSE(QImage(image).isNull());
    }
}

// L'accueil du programme démarré : la vraie fenêtre, montrée, sa place, les deux états qu'elle montre, son image.
TEST_F(PimletEssai, LAccueilSOuvreEtSeDessine)
{
    const QString image = maison.filePath(u"accueil.png"_s);
    const SortiePimlet issue = lancer(u"--essai accueil --langue fr --capture "_s + image);
    EXPECT_EQ(issue.code, 0) << issue.sortie.toStdString() << issue.erreurs.toStdString();
    const QStringList lignes = issue.sortie.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lignes.size(), 3) << issue.sortie.toStdString();
    EXPECT_TRUE(QRegularExpression(u"^fenêtre « Bienvenue » affichée : true, cadre -?\\d+,-?\\d+ \\d+×\\d+ sur "
                                   u"l'écran 0,0 \\d+×\\d+$"_s)
                    .match(lignes.at(0))
                    .hasMatch())
        << lignes.at(0).toStdString();
    // La maison de l'essai se lit : l'accès complet est là ; rien n'est inscrit à l'ouverture de session.
    EXPECT_EQ(lignes.at(1), u"accès complet au disque : ✓ ; ouverture de session : 0"_s);
    EXPECT_TRUE(lignes.at(2).startsWith(u"capture : "_s + image + u" (560×"_s)) << lignes.at(2).toStdString();
    EXPECT_FALSE(QImage(image, "PNG").isNull());
}

// Sans affichage ni plateforme Qt imposée, une vérification sur les ports simulés dessine hors écran d'elle-même,
// comme les essais le demandent ; les vrais ports, eux, ont besoin du bureau.
TEST_F(PimletEssai, SansAffichageLaPlateformeSimuleeDessineHorsEcran)
{
    for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environnement.remove(QString::fromLatin1(variable));
    const QString image = maison.filePath(u"accueil.png"_s);
    const SortiePimlet issue = lancer(u"--essai accueil --langue fr --capture "_s + image);
    EXPECT_EQ(issue.code, 0) << issue.sortie.toStdString() << issue.erreurs.toStdString();
    EXPECT_FALSE(issue.erreurs.contains(u"affichage"_s)) << issue.erreurs.toStdString();
    ASSERT_EQ(issue.lignes.size(), 3) << issue.sortie.toStdString();
    verifierCapturePimlet(issue.lignes.at(2), image);

    environnement.remove(u"PIMLET_PLATEFORME"_s);
    const SortiePimlet reelle = lancer(u"--essai accueil"_s);
    EXPECT_EQ(reelle.code, 1);
    EXPECT_EQ(reelle.erreurs, u"pimlet : aucun affichage : ni DISPLAY ni WAYLAND_DISPLAY n'est défini.\n"_s);
}

// Hors écran, sans affichage et le journal par défaut, seul le programme parle sur la sortie d'erreur : rien n'y
// demande à la plateforme de Qt ce qu'elle ne sait pas faire (découper, élever une fenêtre, poser l'icône de la
// zone de notification), qu'elle dirait là. Chaque étape démarre le programme, icône comprise.
TEST_F(PimletEssai, HorsEcranLaSortieDErreurResteMuette)
{
    for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "QT_LOGGING_RULES"})
        environnement.remove(QString::fromLatin1(variable));
    const QString image = maison.filePath(u"general.png"_s);
    const QString lignes[] = {
        // La barre, ses coins découpés faute de composition, et sa hauteur qui suit les résultats.
        u"--essai recherche ter"_s,
        u"--essai-alfred barre ter --raccourcis "_s + maison.filePath(u"verif"_s),
        // Les alertes et les cartes flottantes.
        u"--essai alerte"_s,
        u"--essai avis-partage --combinaison opt-espace"_s,
        u"--essai maj-question"_s,
        // Les images des réglages et l'accueil.
        u"--essai reglages --onglet general --capture "_s + image,
        u"--essai accueil"_s,
        // Le rapport des espaces, refait pendant que la page se dispose.
        u"--essai espaces-occupe"_s,
    };
    for (const QString &ligne : lignes) {
        const SortiePimlet issue = lancer(ligne);
        EXPECT_EQ(issue.code, 0) << ligne.toStdString() << "\n" << issue.sortie.toStdString();
        EXPECT_EQ(issue.erreurs.toStdString(), "") << ligne.toStdString();
    }
    EXPECT_TRUE(QFile::exists(image));
}

TEST_F(PimletEssai, VerificationDesTextesRapides)
{
    // Le dossier de la vérification, dans la maison de l'essai, avec un carnet d'un texte rapide.
    const QString carnets = maison.filePath(u"verif"_s);
    corvane::CarnetTextesRapides({{QUuid::createUuid(), u"abc"_s, u"Alphabet"_s, true}})
        .ecrire(QDir(carnets).filePath(u"textes-rapides.json"_s));
    const QString image = maison.filePath(u"fiche.png"_s);
    const QString vue = u"vue 0,0 \\d+×\\d+ dessinée hors écran, fenêtre visible : false"_s;
    const struct
    {
        QString ligne;
        // Chaque ligne attendue, comme motif.
        QStringList motifs;
        int code = 0;
    } cas[] = {
        {u"--essai-textes clavier"_s,
         {QRegularExpression::escape(
             u"touche de « v » avec ⌘ : 9 (par défaut 9) ; saisie sécurisée : false ; modificateurs tenus : 0"_s)}},
        // La vraie fenêtre des réglages, à sa taille.
        {u"--essai-textes reglages"_s,
         {u"carnet d'essai : 1 textes rapides, accessibilité true"_s,
          u"vue 0,0 900×700 dessinée hors écran, fenêtre visible : false"_s}},
        {u"--essai-textes fiche ab --capture "_s + image,
         {u"fiche « ab » : masquages « abc » par « ab »"_s, vue,
          u"capture : "_s + QRegularExpression::escape(image) + u" \\(\\d+×\\d+\\)"_s}},
        {u"--essai-textes fiche xyz"_s, {u"fiche « xyz » : masquages aucun"_s, vue}},
    };
    for (const auto &c : cas) {
        const SortiePimlet issue = lancer(c.ligne + u" --raccourcis "_s + carnets);
        EXPECT_EQ(issue.code, c.code) << c.ligne.toStdString() << issue.erreurs.toStdString();
        const QStringList lignes = issue.sortie.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lignes.size(), c.motifs.size()) << issue.sortie.toStdString();
        for (qsizetype i = 0; i < lignes.size(); ++i)
            EXPECT_TRUE(QRegularExpression(u'^' + c.motifs.at(i) + u'$').match(lignes.at(i)).hasMatch())
                << lignes.at(i).toStdString();
    }
    EXPECT_FALSE(QImage(image, "PNG").isNull());
}

namespace {

QStringList lignesDe(const QString &sortie)
{
    QString texte = sortie;
    if (texte.endsWith(u'\n'))
        texte.chop(1);
    return texte.isEmpty() ? QStringList() : texte.split(u'\n');
}

bool suitLeMotif(const QString &ligne, const QString &motif)
{
    return QRegularExpression(u'^' + motif + u'$').match(ligne).hasMatch();
}

} // namespace

TEST_F(PimletEssai, EtapesDeLaBarreSurLeProgrammeDemarre)
{
    const QString image = maison.filePath(u"barre.png"_s);
    const struct
    {
        QString ligne;
        // Les motifs des lignes qui suivent celle du catalogue.
        QStringList motifs;
    } cas[] = {
        {u"--essai recherche calc --capture "_s + image,
         {u"barre -?\\d+,-?\\d+ 680×\\d+, contenu 0,0 680×\\d+, écran .+"_s,
          u"saisie « calc » : \\d+ résultats, choisi n° 1"_s, u"(  \\[\\w+\\]|    .+)"_s,
          u"capture : "_s + QRegularExpression::escape(image) + u" \\(\\d+×\\d+\\)"_s}},
        {u"--essai recherche 2+3 --ouvrir"_s,
         {u"barre .+"_s, u"saisie « 2\\+3 » : \\d+ résultats, choisi n° 1"_s, u"(  \\[\\w+\\]|    .+)"_s,
          u"Entrée sur « calcul : 5 » ; barre encore affichée : false"_s,
          u"Réglages affichés : false, devant : false, onglet : general"_s}},
        {u"--essai pages-barre tetris --capture "_s + image,
         {u"(  \\[\\w+\\]|    .+)"_s, u"vue 0,0 680×\\d+ dessinée hors écran, fenêtre visible : false"_s,
          u"capture : "_s + QRegularExpression::escape(image) + u" \\(\\d+×\\d+\\)"_s}},
        {u"--essai majordome"_s,
         {u"survol : majordome éclairé true"_s,
          u"clic : barre affichée (true|false), Réglages affichés true, au clavier (true|false)"_s}},
    };
    for (const auto &c : cas) {
        QFile::remove(image);
        const SortiePimlet issue = lancer(c.ligne);
        EXPECT_EQ(issue.code, 0) << c.ligne.toStdString() << issue.erreurs.toStdString();
        const QStringList lignes = lignesDe(issue.sortie);
        ASSERT_FALSE(lignes.isEmpty()) << c.ligne.toStdString();
        EXPECT_TRUE(suitLeMotif(lignes.first(), u"catalogue : \\d+ applis, \\d+ pages web"_s))
            << lignes.first().toStdString();
        // Chaque ligne suit le motif suivant, ou le même quand il se répète (les sections).
        qsizetype motif = 0;
        for (const QString &ligne : lignes.mid(1)) {
            while (motif < c.motifs.size() && !suitLeMotif(ligne, c.motifs.at(motif)))
                ++motif;
            ASSERT_LT(motif, c.motifs.size()) << c.ligne.toStdString() << " : " << ligne.toStdString();
        }
        EXPECT_TRUE(suitLeMotif(lignes.last(), c.motifs.last())) << issue.sortie.toStdString();
        if (c.ligne.contains(image)) {
            EXPECT_FALSE(QImage(image, "PNG").isNull()) << c.ligne.toStdString();
        }
    }
}

TEST_F(PimletEssai, LaDemandeJointLeRelaisEnBoucleLocale)
{
    const QByteArray cle = "cle-de-boucle-4b2e";
    ServeurBoucle relais([](const ServeurBoucle::Recue &recue) {
        const QList<QPair<QByteArray, QByteArray>> json{{"Content-Type", "application/json"}};
        if (recue.entete("Authorization") != "Bearer cle-de-boucle-4b2e")
            return ServeurBoucle::Reponse{401, R"({"raison":"clé refusée"})", json};
        if (recue.methode == "POST" && recue.chemin == u"/relais/api/demandes")
            return ServeurBoucle::Reponse{201, R"({"id":"d-7"})", json};
        if (recue.methode == "GET" && recue.chemin == u"/relais/api/demandes/d-7")
            return ServeurBoucle::Reponse{200, R"({"etat":"repondu","reponse":"Bonjour de la boucle"})", json};
        return ServeurBoucle::Reponse{404};
    });
    environnement.insert(u"PIMLET_RELAIS_ESSAI"_s, relais.adresse(u"/relais/"_s).toString());
    environnement.insert(u"PIMLET_RELAIS_ESSAI_CLE"_s, QString::fromLatin1(cle));
    const SortiePimlet issue = lancer(u"--essai demande bonjour"_s);
    EXPECT_EQ(issue.code, 0) << issue.erreurs.toStdString();
    const QStringList lignes = lignesDe(issue.sortie);
    QStringList etats;
    for (const QString &ligne : lignes) {
        if (suitLeMotif(ligne, u"\\d+ s : .*"_s))
            etats.append(ligne.section(u" s : "_s, 1));
    }
    ASSERT_FALSE(etats.isEmpty()) << issue.sortie.toStdString();
    EXPECT_EQ(etats.first(), u"envoi"_s);
    EXPECT_EQ(etats.last(), u"réponse (20 caractères)"_s) << issue.sortie.toStdString();
    EXPECT_EQ(lignes.last(), u"« Copier » met la réponse dans le presse-papiers : true"_s)
        << issue.sortie.toStdString();
    // L'inventaire des vues dit la réponse comme on la lit, sans les balises de son texte riche.
    EXPECT_FALSE(issue.sortie.contains(u"white-space"_s)) << issue.sortie.toStdString();
    EXPECT_TRUE(issue.sortie.contains(u" « Bonjour de la boucle »\n"_s)) << issue.sortie.toStdString();
    // La question est partie au relais, avec la clé.
    ASSERT_FALSE(relais.recues.isEmpty());
    EXPECT_EQ(relais.recues.first().methode, QByteArray("POST"));
    EXPECT_TRUE(relais.recues.first().corps.contains("bonjour")) << relais.recues.first().corps.toStdString();

    // Une adresse hors de cette machine n'est jamais jointe : la ligne est refusée.
    environnement.insert(u"PIMLET_RELAIS_ESSAI"_s, u"https://relais.example/"_s);
    const SortiePimlet ailleurs = lancer(u"--essai demande bonjour"_s);
    EXPECT_EQ(ailleurs.code, 2);
    EXPECT_EQ(ailleurs.sortie, QString());
    EXPECT_EQ(ailleurs.erreurs,
              u"pimlet : PIMLET_RELAIS_ESSAI n'accepte qu'une adresse http ou https de cette machine\n"_s);
}

// Une question sans clé d'accès, avec le journal par défaut : la barre dit, dans la langue de l'interface, que Pimlet
// n'est pas encore relié à l'assistant ; les erreurs n'en disent rien, dans aucune langue.
TEST_F(PimletEssai, UneDemandeSansCleNeDitRienSurLesErreurs)
{
    environnement.remove(u"QT_LOGGING_RULES"_s);
    for (const corvane::LangueInterface langue : corvane::toutesLesLangues) {
        const QString code = corvane::code(langue);
        SCOPED_TRACE(code.toStdString());
        const SortiePimlet issue = lancer(u"--essai demande bonjour --langue "_s + code);
        EXPECT_EQ(issue.code, 0) << issue.erreurs.toStdString();
        const QString attendu = u"erreur : "_s + corvane::Localisation::paquetPour(langue)->traduire(
                                                     u"Pimlet n'est pas encore relié à votre assistant.");
        QStringList etats;
        for (const QString &ligne : lignesDe(issue.sortie)) {
            if (suitLeMotif(ligne, u"\\d+ s : .*"_s))
                etats.append(ligne.section(u" s : "_s, 1));
        }
        ASSERT_FALSE(etats.isEmpty()) << issue.sortie.toStdString();
        EXPECT_EQ(etats.last().toStdString(), attendu.toStdString());
        EXPECT_EQ(issue.erreurs.toStdString(), "");
    }
}

TEST_F(PimletEssai, LAlerteDessineSaCarteSansLigneAElle)
{
    const QString image = maison.filePath(u"alerte.png"_s);
    const SortiePimlet issue = lancer(u"--essai alerte --capture "_s + image);
    EXPECT_EQ(issue.code, 0) << issue.erreurs.toStdString();
    const QStringList lignes = lignesDe(issue.sortie);
    ASSERT_EQ(lignes.size(), 2) << issue.sortie.toStdString();
    EXPECT_TRUE(suitLeMotif(lignes.at(0), u"vue 0,0 440×\\d+ dessinée hors écran, fenêtre visible : false"_s))
        << lignes.at(0).toStdString();
    EXPECT_EQ(lignes.at(1).section(u" ("_s, 0, 0), u"capture : "_s + image);
    EXPECT_FALSE(QImage(image, "PNG").isNull());
}
