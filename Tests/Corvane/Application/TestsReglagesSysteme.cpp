#include <gtest/gtest.h>

#include "Corvane/Application/Delegue.h"
#include "Corvane/Application/ReglagesSysteme.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/Linux/PanneauxSystemeLinux.h"
#include "Plateforme/Simule/DossiersNavigateursSimules.h"
#include "Plateforme/Simule/MontreurFichiersSimule.h"
#include "Plateforme/Simule/PanneauxSystemeSimules.h"
#include "Plateforme/Systeme.h"

using namespace corvane;
using namespace Qt::StringLiterals;

TEST(ReglagesSysteme, Adresses)
{
    EXPECT_EQ(ReglagesSysteme::clavier().toString(),
              u"x-apple.systempreferences:com.apple.Keyboard-Settings.extension"_s);
    EXPECT_EQ(ReglagesSysteme::siri().toString(), u"x-apple.systempreferences:com.apple.Siri-Settings.extension"_s);
    EXPECT_EQ(ReglagesSysteme::accueil().toString(), u"x-apple.systempreferences:"_s);
    EXPECT_EQ(ReglagesSysteme::accesComplet().toString(),
              u"x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"_s);
    for (const QUrl *adresse : {&ReglagesSysteme::clavier(), &ReglagesSysteme::siri(), &ReglagesSysteme::accueil(),
                                &ReglagesSysteme::accesComplet()})
        EXPECT_TRUE(adresse->isValid());
}

TEST(ReglagesSysteme, PanneauAccepteSansJournal)
{
    plateforme::PanneauxSystemeSimules panneaux;
    Journal::Capture capture;
    EXPECT_TRUE(ReglagesSysteme(panneaux).ouvrir(ReglagesSysteme::clavier()));
    EXPECT_EQ(panneaux.demandes, QList<QUrl>{ReglagesSysteme::clavier()});
    EXPECT_TRUE(capture.lignes().isEmpty());
}

TEST(ReglagesSysteme, PanneauRefuseJournaliseEtOuvreLAccueil)
{
    plateforme::PanneauxSystemeSimules panneaux;
    panneaux.refusees = {ReglagesSysteme::siri()};
    Journal::Capture capture;
    EXPECT_TRUE(ReglagesSysteme(panneaux).ouvrir(ReglagesSysteme::siri()));
    EXPECT_EQ(panneaux.demandes, (QList<QUrl>{ReglagesSysteme::siri(), ReglagesSysteme::accueil()}));
    // Un panneau que le bureau n'a pas n'est pas une erreur : la ligne ne se voit qu'au journal détaillé.
    const Journal::Ligne attendue{
        QtInfoMsg, u"fr.pimlet.Pimlet.general"_s,
        u"Réglages Système : panneau x-apple.systempreferences:com.apple.Siri-Settings.extension refusé, accueil ouvert"_s};
    EXPECT_EQ(capture.lignes(), QList<Journal::Ligne>{attendue});
}

TEST(ReglagesSysteme, SurLinuxUneSeuleLigneEtRienDAutre)
{
    // Linux n'a ni le panneau ni l'accueil : le refus de l'accueil n'est pas journalisé.
    plateforme::PanneauxSystemeLinux panneaux;
    Journal::Capture capture;
    EXPECT_FALSE(ReglagesSysteme(panneaux).ouvrir(ReglagesSysteme::clavier()));
    ASSERT_EQ(capture.lignes(u"general").size(), 1);
    EXPECT_EQ(capture.lignes(u"general")[0].niveau, QtInfoMsg);
    EXPECT_TRUE(capture.mentionne(u"panneau x-apple.systempreferences:com.apple.Keyboard-Settings.extension refusé"));
}

// « Ouvrir les Réglages » d'un navigateur refusé : sans panneau ni accueil (Linux), le dossier du navigateur est
// montré dans le gestionnaire de fichiers, où se règlent ses droits ; le bouton ne reste jamais sans effet.
TEST(ReglagesSysteme, LAccesAUnNavigateurMontreSonDossierQuandAucunPanneauNeSOuvre)
{
    plateforme::Systeme systeme = plateforme::systemeSimule();
    auto &panneaux = static_cast<plateforme::PanneauxSystemeSimules &>(*systeme.panneaux);
    auto &montreur = static_cast<plateforme::MontreurFichiersSimule &>(*systeme.montreur);
    static_cast<plateforme::DossiersNavigateursSimules &>(*systeme.navigateurs)
        .definir(Navigateur::chrome, u"/home/lea/.config/google-chrome"_s);

    // Le panneau s'ouvre : rien d'autre.
    Delegue::ouvrirAccesNavigateur(systeme, Navigateur::chrome);
    EXPECT_EQ(panneaux.demandes, QList<QUrl>{ReglagesSysteme::accesComplet()});
    EXPECT_TRUE(montreur.montres.isEmpty());

    panneaux.demandes.clear();
    panneaux.refusees = {ReglagesSysteme::accesComplet(), ReglagesSysteme::accueil()};
    Journal::Capture capture;
    Delegue::ouvrirAccesNavigateur(systeme, Navigateur::chrome);
    EXPECT_EQ(panneaux.demandes, (QList<QUrl>{ReglagesSysteme::accesComplet(), ReglagesSysteme::accueil()}));
    ASSERT_EQ(montreur.montres.size(), 1);
    EXPECT_EQ(montreur.montres[0].texte(), u"file:///home/lea/.config/google-chrome/"_s);
    EXPECT_TRUE(capture.mentionne(u"refusé, accueil ouvert"));

    // Un navigateur sans dossier sur ce système : le refus se dit au journal.
    Delegue::ouvrirAccesNavigateur(systeme, Navigateur::safari);
    EXPECT_EQ(montreur.montres.size(), 1);
    EXPECT_TRUE(capture.mentionne(u"accès aux fichiers de safari : aucun dossier à montrer"));
}
