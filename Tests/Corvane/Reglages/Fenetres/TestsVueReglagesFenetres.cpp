// La page des fenêtres et la fiche d'une règle, hors écran, sur le vrai rangeur et son fichier : ce que les lignes
// des options de lancement appliquent, ce que la fiche rend ou oublie, une marge retouchée à la main.

#include "Corvane/Fenetres/BancRangeur.h"
#include "Corvane/Reglages/BancReglages.h"
#include "Corvane/Reglages/ChoixAppli.h"
#include "Corvane/Reglages/Fenetres/CiblePicker.h"
#include "Corvane/Reglages/Fenetres/VueEditeurRegle.h"
#include "Corvane/Reglages/Fenetres/VueReglagesFenetres.h"
#include "Corvane/Reglages/Kit/BoutonMenu.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/ChampReglages.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "Corvane/Reglages/Kit/MenuReglages.h"
#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Reglages/VueReglages.h"
#include "Corvane/Socle/CharteReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
using namespace corvane;

// Les gestes de la page sont tous dits : un oublié ne compile pas.
static_assert(!std::is_default_constructible_v<VueReglagesFenetres::Actions>);

namespace {

struct PageFenetresTest : testing::Test, essais::BaseRangeur
{
    essais::BancReglages reglagesBanc;
    EtatReglages &etat = reglagesBanc.creerEtat();
    std::unique_ptr<QWidget> fenetre = std::make_unique<QWidget>();
    VueReglagesFenetres *page = nullptr;

    ~PageFenetresTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    VueReglagesFenetres &ouvrirPage(const ReglagesFenetres &reglages)
    {
        creer(reglages);
        const VueReglagesFenetres::Actions actions{.proposer =
                                                       [](const QStringList &) {
                                                           return QList<ChoixAppli>{
                                                               {u"org.exemple.Notes.desktop"_s, u"Notes"_s},
                                                               {u"org.exemple.Claude.desktop"_s, u"Claude"_s}};
                                                       },
                                                   .ouvrirAccessibilite = std::nullopt,
                                                   .demandeAccessibiliteMontree = [] { return false; }};
        page = new VueReglagesFenetres(*rangeur, etat, actions, fenetre.get());
        fenetre->resize(640, 900);
        fenetre->show();
        return *page;
    }

    QByteArray contenu() const
    {
        QFile fichier(chemin());
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
    }
};

} // namespace

// Montrée puis quittée sans frappe, une ligne ne coupe pas de nouveau des arguments qui ont des blancs ou sont
// vides ; tapée, elle s'applique à Entrée, et au départ de la page sans Entrée.
TEST_F(PageFenetresTest, UneLigneDeLancementNAppliqueQueCeQuOnATape)
{
    ReglagesFenetres depart;
    depart.lancements = {
        LancementAppli{u"org.exemple.Notes.desktop"_s, u"Notes"_s, {u"--titre=Mes notes"_s, QString()}},
        LancementAppli{u"org.exemple.Claude.desktop"_s, u"Claude"_s, {u"-x"_s}}};
    ouvrirPage(depart);
    const QByteArray avant = contenu();
    ASSERT_EQ(page->lignesLancement().size(), 2);
    EXPECT_EQ(page->lignesLancement()[0]->champ()->texte(), u"--titre=Mes notes "_s);
    delete page;
    EXPECT_EQ(contenu(), avant);
    EXPECT_EQ(rangeur->reglages().lancements, depart.lancements);

    ouvrirPage(ReglagesFenetres::lire(chemin()));
    QLineEdit *ligne = page->lignesLancement()[1]->champ()->ligne();
    ligne->setFocus();
    QTest::keyClicks(ligne, u" -scale 90"_s);
    QTest::keyClick(ligne, Qt::Key_Return);
    EXPECT_EQ(ReglagesFenetres::lire(chemin()).lancements[1].arguments, (QStringList{u"-x"_s, u"-scale"_s, u"90"_s}));
    QTest::keyClicks(page->lignesLancement()[1]->champ()->ligne(), u" -y"_s);
    // Un autre onglet : la page part, le texte s'applique.
    delete page;
    EXPECT_EQ(ReglagesFenetres::lire(chemin()).lancements[1].arguments,
              (QStringList{u"-x"_s, u"-scale"_s, u"90"_s, u"-y"_s}));
    EXPECT_EQ(ReglagesFenetres::lire(chemin()).lancements[0], depart.lancements[0]);
}

// « Grille vide », puis « Annuler » : rien d'écrit ; le modèle enregistré : la règle et l'option de Telegram.
TEST_F(PageFenetresTest, LaFicheRendSaRegleSeulementAEnregistrer)
{
    ouvrirPage({});
    const QByteArray avant = contenu();
    page->ajoutRegle()->click();
    ASSERT_TRUE(page->ajoutRegle()->menu());
    page->ajoutRegle()->menu()->actions().value(0)->trigger();
    ASSERT_TRUE(page->fiche());
    VueEditeurRegle *fiche = page->fiche();
    // Sans case, pas d'enregistrement, même par Entrée.
    EXPECT_FALSE(fiche->boutonEnregistrer()->isEnabled());
    QTest::keyClick(fiche, Qt::Key_Return);
    EXPECT_TRUE(page->fiche());
    fiche->boutonAnnuler()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(page->fiche());
    EXPECT_FALSE(page->modele().regleEditee());
    EXPECT_EQ(contenu(), avant);

    page->ajoutRegle()->click();
    page->ajoutRegle()->menu()->actions().value(1)->trigger();
    fiche = page->fiche();
    ASSERT_TRUE(fiche);
    EXPECT_TRUE(fiche->boutonEnregistrer()->isEnabled());
    EXPECT_EQ(fiche->ciblesCases().size(), 6);
    QTest::keyClick(fiche, Qt::Key_Return);
    const ReglagesFenetres lus = ReglagesFenetres::lire(chemin());
    ASSERT_EQ(lus.regles.size(), 1);
    EXPECT_EQ(lus.regles[0].cases.size(), 6);
    EXPECT_EQ(lus.lancements, QList<LancementAppli>{LancementAppli::telegramDesktop90()});
    ASSERT_EQ(page->lignesRegles().size(), 1);
}

// Une marge retouchée à la main qui n'est pas un nombre fini : la fiche s'ouvre, la montre bornée, et un pas
// l'écrit ; les cases au-delà de la grille montrent l'avertissement et ferment l'ajout.
TEST_F(PageFenetresTest, UneMargeInfinieSeMontreBorneeEtLaFicheSOuvre)
{
    RegleGrille regle;
    regle.id = QUuid::createUuid();
    regle.nom = u"Retouchée"_s;
    regle.ecran = u"Dell"_s;
    regle.colonnes = 1;
    regle.lignes = 1;
    regle.margeHaut = std::numeric_limits<double>::infinity();
    regle.cases = {CibleFenetre{QUuid::createUuid(), u"org.exemple.Notes.desktop"_s, {}, {}},
                   CibleFenetre{QUuid::createUuid(), u"org.exemple.Absente.desktop"_s, u"Projet"_s, {}}};
    ReglagesFenetres depart;
    ouvrirPage(depart);
    page->modele().editer(regle);
    EditeurRegle editeur(regle, {});
    VueEditeurRegle fiche(
        editeur,
        [](const QStringList &enPlus) {
            QList<ChoixAppli> applis{{u"org.exemple.Notes.desktop"_s, u"Notes"_s}};
            for (const QString &appli : enPlus)
                if (appli != u"org.exemple.Notes.desktop")
                    applis.append({appli, appli});
            return applis;
        },
        {}, etat.fenetres());
    EXPECT_EQ(fiche.pasMarge()->libelle()->texte(), u"Marge en haut : 300 pixels"_s);
    EXPECT_FALSE(fiche.pasMarge()->plus()->isEnabled());
    EXPECT_TRUE(std::isinf(fiche.editeur().regle.margeHaut));
    EXPECT_TRUE(fiche.avertissement()->isVisibleTo(&fiche));
    EXPECT_FALSE(fiche.aide()->isVisibleTo(&fiche));
    EXPECT_FALSE(fiche.ajouterCase()->isEnabled());
    EXPECT_FALSE(fiche.boutonEnregistrer()->isEnabled());
    // L'application d'une case qui ne tourne pas reste offerte.
    ASSERT_EQ(fiche.ciblesCases().size(), 2);
    EXPECT_GE(fiche.ciblesCases()[1]->menuAppli()->findData(u"org.exemple.Absente.desktop"_s), 0);
    fiche.pasMarge()->moins()->click();
    EXPECT_EQ(fiche.editeur().regle.margeHaut, 295);
    fiche.pasColonnes()->plus()->click();
    EXPECT_FALSE(fiche.avertissement()->isVisibleTo(&fiche));
    EXPECT_TRUE(fiche.boutonEnregistrer()->isEnabled());
}

// La fiche du modèle de Telegram (six cases) tient à sa taille sans défilement ; chaque ligne de case reste dans la
// largeur de la fiche, et un nom d'application trop long pour son menu finit par une ellipse.
TEST_F(PageFenetresTest, LaFicheDuModeleTientSansDefilementEtCoupeLesLongsNomsDUneEllipse)
{
    const QString longNom = u"Telegram Desktop, la messagerie"_s;
    VueEditeurRegle fiche(
        EditeurRegle(RegleGrille::modeleAgentsTelegram(), {}),
        [longNom](const QStringList &enPlus) {
            QList<ChoixAppli> applis;
            for (const QString &appli : enPlus)
                applis.append({appli, appli == Applis::telegramDesktop ? longNom : u"Claude"_s});
            return applis;
        },
        {}, etat.fenetres());
    fiche.show();
    QCoreApplication::processEvents();
    EXPECT_LE(fiche.height(), VueEditeurRegle::hauteurMax);
    auto *defilement = fiche.findChild<QScrollArea *>();
    ASSERT_TRUE(defilement);
    EXPECT_EQ(defilement->verticalScrollBar()->maximum(), 0)
        << fiche.height() << " " << defilement->viewport()->height() << " " << defilement->widget()->height();
    EXPECT_FALSE(defilement->verticalScrollBar()->isVisible());
    ASSERT_EQ(fiche.ciblesCases().size(), 6);
    const int largeurVue = defilement->viewport()->width();
    for (qsizetype rang = 0; rang < 6; ++rang) {
        auto *menu = qobject_cast<MenuReglages *>(fiche.ciblesCases()[rang]->menuAppli());
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->currentText(), longNom);
        EXPECT_LE(menu->width(), 160 + 2 * OutilsControles::margeFocus);
        EXPECT_TRUE(menu->texteMontre().startsWith(u"Telegram"_s)) << menu->texteMontre().toStdString();
        EXPECT_TRUE(menu->texteMontre().endsWith(u'…')) << menu->texteMontre().toStdString();
        for (QAbstractButton *bouton : fiche.boutonsCase(rang))
            EXPECT_LE(bouton->mapTo(defilement->viewport(), QPoint(bouton->width(), 0)).x(), largeurVue) << rang;
    }
}

// Des réglages illisibles, mis de côté : l'avis en tête de la page le dit d'une croix rouge, jamais de la coche
// verte de la réussite, dans les deux apparences.
TEST_F(PageFenetresTest, DesReglagesIllisiblesSeMontrentEnEchec)
{
    for (const Apparence apparence : {Apparence::claire, Apparence::sombre}) {
        SCOPED_TRACE(apparence == Apparence::sombre ? "sombre" : "claire");
        CharteReglages::imposer(apparence);
        {
            QFile fichier(chemin());
            ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
            fichier.write("{ pas du JSON");
        }
        creer();
        page = new VueReglagesFenetres(*rangeur, etat,
                                       {.proposer = VueReglagesFenetres::Actions::applisDuRangeur(*rangeur),
                                        .ouvrirAccessibilite = std::nullopt,
                                        .demandeAccessibiliteMontree = [] { return false; }},
                                       fenetre.get());
        fenetre->resize(640, 900);
        fenetre->show();
        // La fenêtre déjà montrée ne montre pas d'elle-même la page du second tour.
        page->show();
        ASSERT_TRUE(rangeur->rapport());
        EXPECT_TRUE(rangeur->rapport()->titre.startsWith(u"Vos réglages de fenêtres étaient illisibles"_s));
        QCoreApplication::processEvents();
        ASSERT_TRUE(page->rapport());
        const QImage image = page->rapport()->grab().toImage();
        int rouges = 0;
        int verts = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb point = image.pixel(x, y);
                rouges += point == CharteReglages::rouge.couleur().rgb();
                verts += point == CharteReglages::vert.couleur().rgb();
            }
        }
        // Le disque de 15 points : bien plus que quelques points d'un bord adouci.
        EXPECT_GT(rouges, 40);
        EXPECT_EQ(verts, 0);
        delete page;
        page = nullptr;
    }
    CharteReglages::imposer(std::nullopt);
}

// La fenêtre des réglages sur l'onglet des fenêtres, page entière, en clair et en sombre : le fond suit
// l'apparence, une règle coupée voile ses textes mais pas ses commandes. Avec PIMLET_IMAGES (un dossier), les
// images de la page et de la fiche y sont écrites.
TEST_F(PageFenetresTest, LaPageEntiereDansLesDeuxApparences)
{
    ReglagesFenetres depart;
    RegleGrille agents = RegleGrille::modeleAgentsTelegram();
    RegleGrille notes;
    notes.id = QUuid::createUuid();
    notes.nom = u"Notes à droite"_s;
    notes.active = false;
    notes.ecran = u"DELL"_s;
    notes.colonnes = 2;
    notes.lignes = 1;
    notes.cases = {CibleFenetre{QUuid::createUuid(), u"org.gnome.TextEditor.desktop"_s, {}, {}},
                   CibleFenetre{QUuid::createUuid(), u"org.gnome.Nautilus.desktop"_s, u"Documents"_s, {}}};
    depart.regles = {agents, notes};
    depart.lancements = {LancementAppli::telegramDesktop90()};
    depart.ignorees = {AppliNommee{u"org.gnome.Calculator.desktop"_s, u"Calculatrice"_s}};
    creer(depart);
    catalogue.definir({{u"/usr/share/applications/org.gnome.TextEditor.desktop"_s,
                        u"org.gnome.TextEditor.desktop"_s,
                        u"Éditeur de texte"_s,
                        {},
                        std::nullopt},
                       {u"/usr/share/applications/org.gnome.Nautilus.desktop"_s,
                        u"org.gnome.Nautilus.desktop"_s,
                        u"Fichiers"_s,
                        {},
                        std::nullopt},
                       {u"/usr/share/applications/org.telegram.desktop.desktop"_s,
                        u"org.telegram.desktop.desktop"_s,
                        u"Telegram Desktop"_s,
                        {},
                        u"4.6.5"_s}});
    etat.setOnglet(OngletReglages::fenetres);
    const QString dossierImages = qEnvironmentVariable("PIMLET_IMAGES");

    for (const Apparence apparence : {Apparence::claire, Apparence::sombre}) {
        CharteReglages::imposer(apparence);
        VueReglages::Magasins magasins = VueReglages::Magasins::sansDelegue(etat);
        magasins.rangeur = rangeur.get();
        VueReglages vue(magasins, true, Localisation::partagee());
        // Posée comme à l'écran : les hauteurs des textes suivent leur largeur une fois la page disposée.
        vue.show();
        // La hauteur suit la largeur fixe de la fenêtre : adjustSize la mesurerait à la largeur naturelle des textes,
        // sur une ligne chacun, et écraserait la page.
        for (int tour = 0; tour < 3; ++tour) {
            QCoreApplication::processEvents();
            vue.resize(VueReglages::largeur, vue.heightForWidth(VueReglages::largeur));
        }
        const QImage image = vue.grab().toImage();
        EXPECT_EQ(image.pixelColor(VueReglages::largeur - 4, image.height() - 4).rgb(),
                  CharteReglages::fenetre.couleur().rgb());
        auto *pageVue = vue.page()->findChild<VueReglagesFenetres *>();
        ASSERT_TRUE(pageVue);
        ASSERT_EQ(pageVue->lignesRegles().size(), 2);
        // Chaque texte a la hauteur de ses lignes à sa largeur ; aucun ne passe sous un autre.
        for (TexteReglages *texte : pageVue->findChildren<TexteReglages *>()) {
            const int voulue =
                texte->hasHeightForWidth() ? texte->heightForWidth(texte->width()) : texte->minimumSizeHint().height();
            EXPECT_GE(texte->height(), voulue) << texte->accessibleName().toStdString();
        }
        for (QWidget *ligne : pageVue->lignesRegles())
            EXPECT_GE(ligne->height(), ligne->heightForWidth(ligne->width()));
        ASSERT_EQ(pageVue->lignesLancement().size(), 1);
        const VueLigneLancement *lancement = pageVue->lignesLancement()[0];
        const auto *nomLancement = lancement->findChild<TexteReglages *>();
        ASSERT_TRUE(nomLancement);
        const QRect cadreNom(nomLancement->mapTo(lancement, QPoint()), nomLancement->size());
        const QRect cadreChamp(lancement->champ()->mapTo(lancement, QPoint()), lancement->champ()->size());
        EXPECT_GE(cadreNom.width(), 140);
        EXPECT_LT(cadreNom.right(), cadreChamp.left());
        const auto voiles = [](QWidget *ligne) {
            QList<double> opacites;
            for (QWidget *enfant : ligne->findChildren<QWidget *>()) {
                if (auto *voile = qobject_cast<QGraphicsOpacityEffect *>(enfant->graphicsEffect()))
                    opacites.append(voile->opacity());
            }
            return opacites;
        };
        EXPECT_TRUE(voiles(pageVue->lignesRegles()[0]).isEmpty());
        EXPECT_EQ(voiles(pageVue->lignesRegles()[1]), QList<double>{0.45});
        if (!dossierImages.isEmpty()) {
            const QString suffixe = apparence == Apparence::sombre ? u"-sombre"_s : QString();
            image.save(dossierImages + u"/reglages-fenetres"_s + suffixe + u".png"_s);
            VueEditeurRegle fiche(
                EditeurRegle(agents, rangeur->ecrans()),
                [](const QStringList &enPlus) {
                    QList<ChoixAppli> applis;
                    for (const QString &appli : enPlus)
                        applis.append({appli, appli == Applis::telegramDesktop ? u"Telegram"_s : u"Claude"_s});
                    return applis;
                },
                {}, etat.fenetres());
            fiche.show();
            QCoreApplication::processEvents();
            fiche.grab().save(dossierImages + u"/reglages-fenetres-fiche"_s + suffixe + u".png"_s);
        }
    }
    CharteReglages::imposer(std::nullopt);
}
