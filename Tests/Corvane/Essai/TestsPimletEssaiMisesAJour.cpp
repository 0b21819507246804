// Les étapes des mises à jour jouées par le vrai programme, hors écran, sur la plateforme simulée, dans une maison
// à lui : les lignes écrites, les images non vides à la taille dite, et la maison laissée octet pour octet.

#include "Corvane/Essai/PimletHorsEcran.h"
#include "commun/Patience.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Tout ce que tient un dossier : chaque chemin, avec le contenu de chaque fichier.
QMap<QString, QByteArray> releveMaj(const QString &dossier)
{
    QMap<QString, QByteArray> releve;
    QDirIterator parcours(dossier, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
    while (parcours.hasNext()) {
        const QString chemin = parcours.next();
        QFile fichier(chemin);
        const bool lu = parcours.fileInfo().isFile() && fichier.open(QIODevice::ReadOnly);
        releve.insert(QDir(dossier).relativeFilePath(chemin), lu ? fichier.readAll() : QByteArray("<dossier>"));
    }
    return releve;
}

// Une image qui montre quelque chose : plus d'une couleur.
bool imageNonVideMaj(const QImage &image)
{
    QSet<QRgb> couleurs;
    for (int y = 0; y < image.height() && couleurs.size() < 2; y += 3) {
        for (int x = 0; x < image.width() && couleurs.size() < 2; x += 3)
            couleurs.insert(image.pixel(x, y));
    }
    return couleurs.size() > 1;
}

class PimletEssaiMaj : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(maison.isValid());
        ASSERT_TRUE(images.isValid());
        environnement = environnementPimletHorsEcran(maison.path(), maison.path());
    }

    SortiePimlet lancer(const QString &ligne) { return lancerPimletHorsEcran(environnement, ligne); }

    // Une étape qui ne fait que dessiner : « vue … », puis « capture : … (L×H) » à la même taille, et une image
    // non vide de cette taille. Rend la taille.
    QSize verifierImage(const QString &ligne, const SortiePimlet &sortie, const QString &image)
    {
        EXPECT_EQ(sortie.code, 0) << ligne.toStdString() << sortie.erreurs.toStdString();
        EXPECT_EQ(sortie.lignes.size(), 2) << ligne.toStdString() << " : " << sortie.lignes.join(u'\n').toStdString();
        if (sortie.lignes.size() != 2)
            return {};
        const QRegularExpressionMatch vue =
            QRegularExpression(u"^vue 0,0 (\\d+)×(\\d+) dessinée hors écran, fenêtre visible : false$"_s)
                .match(sortie.lignes.at(0));
        EXPECT_TRUE(vue.hasMatch()) << sortie.lignes.at(0).toStdString();
        const QSize taille(vue.captured(1).toInt(), vue.captured(2).toInt());
        EXPECT_EQ(sortie.lignes.at(1),
                  u"capture : "_s + image + u" ("_s + vue.captured(1) + u'×' + vue.captured(2) + u')');
        const QImage lue(image, "PNG");
        EXPECT_EQ(lue.size(), taille) << ligne.toStdString();
        EXPECT_TRUE(imageNonVideMaj(lue)) << ligne.toStdString();
        return taille;
    }

    QTemporaryDir maison;
    // Les images hors de la maison : elle doit rester telle quelle.
    QTemporaryDir images;
    QProcessEnvironment environnement;
};

} // namespace

TEST_F(PimletEssaiMaj, LaCarteDuPiloteSeDessinePourChaqueEtape)
{
    const QStringList etapes{
        u"recherche"_s,   u"trouvee"_s,      u"trouvee-critique"_s,    u"info-seulement"_s, u"telechargement"_s,
        u"preparation"_s, u"installation"_s, u"installation-longue"_s, u"attente"_s,        u"trop-ancien"_s,
        u"mac"_s,         u"erreur"_s,       u"verification"_s};
    QMap<QString, QSize> tailles;
    for (const QString &etape : etapes) {
        const QString image = images.filePath(u"pilote-"_s + etape + u".png"_s);
        const QString ligne = u"--essai maj-pilote --langue fr --etape "_s + etape + u" --capture "_s + image;
        tailles.insert(etape, verifierImage(ligne, lancer(ligne), image));
    }
    // Sans « --etape » : la carte de la version trouvée.
    const QString image = images.filePath(u"pilote.png"_s);
    const QString ligne = u"--essai maj-pilote --langue fr --capture "_s + image;
    EXPECT_EQ(verifierImage(ligne, lancer(ligne), image), tailles.value(u"trouvee"_s));
    // Une carte qui a les notes et des boutons est plus haute qu'un simple avis de recherche.
    EXPECT_GT(tailles.value(u"trouvee"_s).height(), tailles.value(u"recherche"_s).height());
}

TEST_F(PimletEssaiMaj, UneEtapeDuPiloteInconnueNEcritQueSonEchec)
{
    const QString image = images.filePath(u"inconnue.png"_s);
    for (const QString &etape : {u"Trouvee"_s, u"trouvee_critique"_s}) {
        const SortiePimlet sortie = lancer(u"--essai maj-pilote --etape "_s + etape + u" --capture "_s + image);
        // Un nom mal tapé : la ligne de commande est fausse.
        EXPECT_EQ(sortie.code, 2);
        EXPECT_EQ(sortie.lignes, QStringList{u"ÉCHEC : etapeInconnue(\""_s + etape + u"\")"_s});
        EXPECT_FALSE(QFile::exists(image));
    }
}

TEST_F(PimletEssaiMaj, LesCartesEtLaPageGeneraleSeDessinentSansRienChangerALaMaison)
{
    // Une première vérification, pour que ce que le système pose de lui-même au premier lancement soit là.
    lancer(u"--essai maj-recherche --langue fr"_s);
    const QMap<QString, QByteArray> avant = releveMaj(maison.path());
    const struct
    {
        QString etape;
        QSize taille;
    } cas[] = {
        {u"maj-question"_s, {}}, {u"maj-confirmation"_s, {}},     {u"maj-recherche"_s, {}},
        {u"maj-prete"_s, {}},    {u"maj-reglages"_s, {900, 700}}, {u"maj-reglages-prete"_s, {900, 700}},
    };
    for (const auto &c : cas) {
        for (const QString &apparence : {u"clair"_s, u"sombre"_s}) {
            const QString image = images.filePath(c.etape + u'-' + apparence + u".png"_s);
            const QString ligne =
                u"--essai "_s + c.etape + u" --langue fr --apparence "_s + apparence + u" --capture "_s + image;
            const QSize taille = verifierImage(ligne, lancer(ligne), image);
            if (c.taille.isValid()) {
                EXPECT_EQ(taille, c.taille) << ligne.toStdString();
            }
        }
    }
    const SortiePimlet taille = lancer(u"--essai maj-taille --langue fr"_s);
    EXPECT_EQ(taille.code, 0) << taille.erreurs.toStdString();
    const QMap<QString, QByteArray> apres = releveMaj(maison.path());
    EXPECT_EQ(apres.keys(), avant.keys());
    for (auto it = avant.cbegin(); it != avant.cend(); ++it)
        EXPECT_EQ(apres.value(it.key()), it.value()) << it.key().toStdString();
}

TEST_F(PimletEssaiMaj, LaTailleDuPanneauEnQuatreLignes)
{
    const struct
    {
        QString ligne;
        QString apres;
    } cas[] = {
        {u"--essai maj-taille --langue fr"_s, u"de"_s},
        {u"--essai maj-taille --langue fr --langue-apres pt-BR"_s, u"pt-BR"_s},
        {u"--essai maj-taille --langue en --langue-apres en"_s, u"en"_s},
    };
    const QString cadre = u" : -?\\d+,-?\\d+ \\d+×\\d+"_s;
    for (const auto &c : cas) {
        const SortiePimlet sortie = lancer(c.ligne);
        EXPECT_EQ(sortie.code, 0) << c.ligne.toStdString() << sortie.erreurs.toStdString();
        const QString avant = c.ligne.contains(u"--langue en"_s) ? u"en"_s : u"fr"_s;
        const QStringList motifs{
            u"taille \\("_s + avant + u", sans raison\\)"_s + cadre,
            u"taille \\("_s + avant + u", texte rapide modifié\\)"_s + cadre,
            u"taille \\("_s + QRegularExpression::escape(c.apres) + u", texte rapide modifié\\)"_s + cadre,
            u"contenu mesuré à neuf : \\d+×\\d+, panneau visible : false"_s,
        };
        ASSERT_EQ(sortie.lignes.size(), motifs.size()) << sortie.lignes.join(u'\n').toStdString();
        for (qsizetype i = 0; i < motifs.size(); ++i)
            EXPECT_TRUE(QRegularExpression(u'^' + motifs.at(i) + u'$').match(sortie.lignes.at(i)).hasMatch())
                << sortie.lignes.at(i).toStdString();
        // Le panneau a pris la taille de la carte mesurée à neuf.
        const QString dernier = sortie.lignes.at(2).section(u' ', -1);
        EXPECT_EQ(dernier, sortie.lignes.at(3).section(u" : "_s, 1, 1).section(u',', 0, 0)) << c.ligne.toStdString();
    }
}
