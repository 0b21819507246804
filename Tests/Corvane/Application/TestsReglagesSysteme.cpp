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

using plateforme::Panneau;

TEST(ReglagesSysteme, PanneauOuvertSansJournal)
{
    plateforme::PanneauxSystemeSimules panneaux;
    Journal::Capture capture;
    EXPECT_TRUE(ReglagesSysteme(panneaux).ouvrir(Panneau::clavier));
    EXPECT_EQ(panneaux.demandes, QList<Panneau>{Panneau::clavier});
    EXPECT_TRUE(capture.lignes().isEmpty());
}

// Refusé ou absent, le panneau laisse place à l'accueil quand le système en a un ; un panneau absent n'est pas
// demandé. Ce n'est pas une erreur : la ligne ne se voit qu'au journal détaillé.
TEST(ReglagesSysteme, UnPanneauRefuseOuAbsentSeReplieSurLAccueil)
{
    const struct
    {
        const char *nom;
        QList<Panneau> absents;
        QList<Panneau> refuses;
        QList<Panneau> demandes;
        bool ouvert;
        const char16_t *journal;
    } cas[] = {
        {"refusé",
         {},
         {Panneau::fichiers},
         {Panneau::fichiers, Panneau::accueil},
         true,
         u"Réglages Système : panneau fichiers refusé, accueil ouvert"},
        {"absent",
         {Panneau::fichiers},
         {},
         {Panneau::accueil},
         true,
         u"Réglages Système : panneau fichiers refusé, accueil ouvert"},
        {"refusé, accueil refusé",
         {},
         {Panneau::fichiers, Panneau::accueil},
         {Panneau::fichiers, Panneau::accueil},
         false,
         u"Réglages Système : panneau fichiers refusé, sans accueil"},
        {"absent, sans accueil",
         {Panneau::fichiers, Panneau::accueil},
         {},
         {},
         false,
         u"Réglages Système : panneau fichiers refusé, sans accueil"},
    };
    for (const auto &c : cas) {
        plateforme::PanneauxSystemeSimules panneaux;
        panneaux.absents = c.absents;
        panneaux.refuses = c.refuses;
        Journal::Capture capture;
        EXPECT_EQ(ReglagesSysteme(panneaux).ouvrir(Panneau::fichiers), c.ouvert) << c.nom;
        EXPECT_EQ(panneaux.demandes, c.demandes) << c.nom;
        const Journal::Ligne attendue{QtInfoMsg, u"fr.pimlet.Pimlet.general"_s, QString::fromUtf16(c.journal)};
        EXPECT_EQ(capture.lignes(), QList<Journal::Ligne>{attendue}) << c.nom;
    }
}

// Une vue n'offre de bouton que pour un panneau que le système a ; le bouton l'ouvre.
TEST(ReglagesSysteme, PasDeBoutonPourUnPanneauAbsent)
{
    plateforme::PanneauxSystemeSimules panneaux;
    panneaux.absents = {Panneau::ouvertureSession};
    EXPECT_FALSE(ReglagesSysteme::bouton(panneaux, Panneau::ouvertureSession));
    const BranchementFacultatif<void()> bouton = ReglagesSysteme::bouton(panneaux, Panneau::accessibilite);
    ASSERT_TRUE(bouton);
    (*bouton)();
    EXPECT_EQ(panneaux.demandes, QList<Panneau>{Panneau::accessibilite});

    // Linux n'a que les réglages du clavier, et seulement quand le bureau en a un programme.
    plateforme::PanneauxSystemeLinux bureauLinux(u"openbox"_s, [](const QString &) { return QString(); });
    for (const Panneau panneau :
         {Panneau::accueil, Panneau::clavier, Panneau::accessibilite, Panneau::fichiers, Panneau::ouvertureSession})
        EXPECT_FALSE(ReglagesSysteme::bouton(bureauLinux, panneau)) << ReglagesSysteme::nom(panneau);
}

TEST(ReglagesSysteme, SurLinuxUneSeuleLigneEtRienDAutre)
{
    // Linux n'a ni le panneau ni l'accueil : une ligne au journal détaillé, rien d'autre.
    plateforme::PanneauxSystemeLinux panneaux(plateforme::PanneauxSystemeLinux::courant(),
                                              plateforme::PanneauxSystemeLinux::dansLePath);
    Journal::Capture capture;
    EXPECT_FALSE(ReglagesSysteme(panneaux).ouvrir(Panneau::fichiers));
    ASSERT_EQ(capture.lignes(u"general").size(), 1);
    EXPECT_EQ(capture.lignes(u"general")[0].niveau, QtInfoMsg);
    EXPECT_TRUE(capture.mentionne(u"panneau fichiers refusé, sans accueil"));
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
    EXPECT_EQ(panneaux.demandes, QList<Panneau>{Panneau::fichiers});
    EXPECT_TRUE(montreur.montres.isEmpty());

    // Un système sans ce panneau ni accueil (Linux).
    panneaux.demandes.clear();
    panneaux.absents = {Panneau::fichiers, Panneau::accueil};
    Journal::Capture capture;
    Delegue::ouvrirAccesNavigateur(systeme, Navigateur::chrome);
    EXPECT_TRUE(panneaux.demandes.isEmpty());
    ASSERT_EQ(montreur.montres.size(), 1);
    EXPECT_EQ(montreur.montres[0].texte(), u"file:///home/lea/.config/google-chrome/"_s);
    EXPECT_TRUE(capture.mentionne(u"panneau fichiers refusé, sans accueil"));

    // Un navigateur sans dossier sur ce système : le refus se dit au journal.
    Delegue::ouvrirAccesNavigateur(systeme, Navigateur::safari);
    EXPECT_EQ(montreur.montres.size(), 1);
    EXPECT_TRUE(capture.mentionne(u"accès aux fichiers de safari : aucun dossier à montrer"));
}
