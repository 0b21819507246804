#include <gtest/gtest.h>

#include "Corvane/Application/ReglagesSysteme.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/Linux/PanneauxSystemeLinux.h"
#include "Plateforme/Simule/PanneauxSystemeSimules.h"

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
    ReglagesSysteme(panneaux).ouvrir(ReglagesSysteme::clavier());
    EXPECT_EQ(panneaux.demandes, QList<QUrl>{ReglagesSysteme::clavier()});
    EXPECT_TRUE(capture.lignes().isEmpty());
}

TEST(ReglagesSysteme, PanneauRefuseJournaliseEtOuvreLAccueil)
{
    plateforme::PanneauxSystemeSimules panneaux;
    panneaux.refusees = {ReglagesSysteme::siri()};
    Journal::Capture capture;
    ReglagesSysteme(panneaux).ouvrir(ReglagesSysteme::siri());
    EXPECT_EQ(panneaux.demandes, (QList<QUrl>{ReglagesSysteme::siri(), ReglagesSysteme::accueil()}));
    const Journal::Ligne attendue{
        QtCriticalMsg, u"fr.pimlet.Pimlet.general"_s,
        u"Réglages Système : panneau x-apple.systempreferences:com.apple.Siri-Settings.extension refusé, accueil ouvert"_s};
    EXPECT_EQ(capture.lignes(), QList<Journal::Ligne>{attendue});
}

TEST(ReglagesSysteme, SurLinuxUneSeuleLigneEtRienDAutre)
{
    // Linux n'a ni le panneau ni l'accueil : le refus de l'accueil n'est pas journalisé.
    plateforme::PanneauxSystemeLinux panneaux;
    Journal::Capture capture;
    ReglagesSysteme(panneaux).ouvrir(ReglagesSysteme::clavier());
    ASSERT_EQ(capture.lignes(u"general").size(), 1);
    EXPECT_TRUE(capture.mentionne(u"panneau x-apple.systempreferences:com.apple.Keyboard-Settings.extension refusé"));
}
