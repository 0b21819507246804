// Les étapes des icônes du bureau jouées par le vrai programme hors écran : sur la plateforme simulée, dont le
// bureau est vide, et sur la vraie plateforme Linux, où le bureau ne répond pas.

#include "Corvane/Essai/PimletHorsEcran.h"
#include "Corvane/Fenetres/FinderBureau.h"
#include "Corvane/Fenetres/RangeurFenetres.h"
#include "CorvaneCore/Fenetres/ReglagesFenetres.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "commun/Patience.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Le vrai programme, hors écran, dans une maison à lui.
class PimletBureau : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(maison.isValid());
        environnement = environnementPimletHorsEcran(maison.path(), maison.path());
    }

    QString fichier() const { return maison.filePath(u"essai-fenetres.json"_s); }

    SortiePimlet lancer(const QString &ligne) { return lancerPimletHorsEcran(environnement, ligne); }

    // La vraie plateforme Linux : sans affichage ni bus de session, le bureau ne répond pas.
    void surLinux()
    {
        environnement.remove(u"PIMLET_PLATEFORME"_s);
        environnement.remove(u"DISPLAY"_s);
        environnement.remove(u"WAYLAND_DISPLAY"_s);
        environnement.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + maison.filePath(u"aucun-bus"_s));
    }

    corvane::RemplacementLocalisation francais{corvane::LangueInterface::fr};
    QTemporaryDir maison;
    QProcessEnvironment environnement;
};

const QString pasParDefautPimlet = u"PasGrille(largeur: 124.0, hauteur: 112.0, decalageX: -4.0, decalageY: -16.0)"_s;

} // namespace

TEST_F(PimletBureau, SurLeBureauSimuleVideChaqueEtapeDitSonCompteRendu)
{
    const SortiePimlet releve = lancer(u"--essai bureau-releve --langue fr"_s);
    EXPECT_EQ(releve.code, 0) << releve.erreurs.toStdString();
    EXPECT_EQ(releve.lignes, (QStringList{u"icônes : 0 ; arrangement :  ; piles : false ; masquées : false"_s,
                                          u"pas mesuré : aucun ; par défaut : "_s + pasParDefautPimlet}));

    // Rien d'enregistré encore : la remise ne bouge rien, et le fichier n'est pas créé.
    const SortiePimlet sansPlace = lancer(u"--essai bureau-remettre --langue fr --fichier "_s + fichier());
    EXPECT_EQ(sansPlace.code, 0) << sansPlace.erreurs.toStdString();
    EXPECT_EQ(sansPlace.lignes, QStringList{u"Aucune place d'icônes enregistrée pour ces écrans."_s});
    EXPECT_FALSE(QFile::exists(fichier()));

    const SortiePimlet enregistre = lancer(u"--essai bureau-enregistrer --langue fr --fichier "_s + fichier());
    EXPECT_EQ(enregistre.code, 0) << enregistre.erreurs.toStdString();
    EXPECT_EQ(enregistre.lignes, (QStringList{u"Place de vos icônes enregistrée"_s, u"  Icônes du bureau : 0"_s}));
    const corvane::ReglagesFenetres ecrits = corvane::ReglagesFenetres::lire(fichier());
    ASSERT_EQ(ecrits.iconesSeules.size(), 1);
    EXPECT_TRUE(ecrits.iconesSeules.first().icones.isEmpty());
    EXPECT_FALSE(ecrits.iconesSeules.first().ecrans.isEmpty());

    const SortiePimlet remis = lancer(u"--essai bureau-remettre --langue fr --fichier "_s + fichier());
    EXPECT_EQ(remis.code, 0) << remis.erreurs.toStdString();
    EXPECT_EQ(remis.lignes, (QStringList{u"Icônes remises en place"_s,
                                         u"  Icônes remises en place : 0 ; nouvelles rangées à la suite : 0"_s}));

    const SortiePimlet range = lancer(u"--essai bureau-ranger type --langue fr --fichier "_s + fichier());
    EXPECT_EQ(range.code, 0) << range.erreurs.toStdString();
    EXPECT_EQ(range.lignes,
              (QStringList{u"Bureau rangé"_s,
                           u"  Icônes alignées : 0 ; "_s + corvane::TrisBureau::libelle(corvane::TriBureau::type)}));
}

// Sans « --fichier », ou avec un ordre inconnu, la ligne est refusée : rien sur la sortie, et le programme ne
// démarre pas pour de bon.
TEST_F(PimletBureau, UneLigneSansFichierOuAvecUnOrdreInconnuNEcritRien)
{
    const QString lignes[] = {
        u"--essai bureau-enregistrer"_s,
        u"--essai bureau-remettre"_s,
        u"--essai bureau-ranger nom"_s,
        u"--essai bureau-ranger couleur --fichier "_s + fichier(),
        u"--essai bureau-ranger Nom --fichier "_s + fichier(),
    };
    for (const QString &ligne : lignes) {
        const SortiePimlet sortie = lancer(ligne);
        EXPECT_EQ(sortie.code, 2) << ligne.toStdString();
        EXPECT_TRUE(sortie.lignes.isEmpty()) << ligne.toStdString() << " : " << sortie.lignes.join(u'\n').toStdString();
        EXPECT_FALSE(sortie.erreurs.isEmpty()) << ligne.toStdString();
    }
    EXPECT_FALSE(QFile::exists(fichier()));
}

// Les lignes et les codes de sortie restent ceux d'un bureau qui refuse ; seuls les mots disent qu'il n'offre rien.
TEST_F(PimletBureau, SurLaVraiePlateformeLinuxLeBureauNOffrePasDeRangerSesIcones)
{
    surLinux();
    const QString sansRangement = u"Ce bureau n'offre aucun moyen de ranger ses icônes."_s;

    const SortiePimlet releve = lancer(u"--essai bureau-releve --langue fr"_s);
    EXPECT_EQ(releve.lignes, QStringList{u"ÉCHEC : "_s + sansRangement}) << releve.erreurs.toStdString();
    EXPECT_EQ(releve.code, 1);

    const SortiePimlet enregistre = lancer(u"--essai bureau-enregistrer --langue fr --fichier "_s + fichier());
    EXPECT_EQ(enregistre.code, 0) << enregistre.erreurs.toStdString();
    EXPECT_EQ(enregistre.lignes, (QStringList{u"Place des icônes non enregistrée"_s, u"  ! "_s + sansRangement}));
    // Rien de relevé : le fichier n'est pas écrit.
    EXPECT_FALSE(QFile::exists(fichier()));

    const SortiePimlet range = lancer(u"--essai bureau-ranger date --langue fr --fichier "_s + fichier());
    EXPECT_EQ(range.code, 0) << range.erreurs.toStdString();
    EXPECT_EQ(range.lignes, (QStringList{u"Bureau non rangé"_s, u"  ! "_s + sansRangement}));

    const SortiePimlet sansPlace = lancer(u"--essai bureau-remettre --langue fr --fichier "_s + fichier());
    EXPECT_EQ(sansPlace.code, 0) << sansPlace.erreurs.toStdString();
    EXPECT_EQ(sansPlace.lignes, QStringList{u"Aucune place d'icônes enregistrée pour ces écrans."_s});

    // Des places notées sans écran valent pour tous les écrans : la remise lit le bureau, qui n'offre rien.
    corvane::ReglagesFenetres reglages;
    reglages.iconesSeules = {corvane::PlaceIcones{
        {}, QDateTime(QDate(2026, 1, 1), QTime(), QTimeZone::utc()), {corvane::PlaceIcone{u"Projets"_s, {10, 10}}}}};
    reglages.ecrire(fichier());
    const SortiePimlet remis = lancer(u"--essai bureau-remettre --langue fr --fichier "_s + fichier());
    EXPECT_EQ(remis.code, 0) << remis.erreurs.toStdString();
    EXPECT_EQ(remis.lignes, (QStringList{u"Icônes non remises en place"_s, u"  ! "_s + sansRangement}));
}
