// La fenêtre des réglages et celle d'accueil, hors écran : l'onglet choisi change la barre, le bandeau et la
// page ensemble ; une autre langue refait tout le contenu ; l'accueil suit l'état des réglages.

#include <gtest/gtest.h>

#include "Corvane/Reglages/BancReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/BoutonSection.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Reglages/VueAccueil.h"
#include "Corvane/Reglages/VueReglages.h"
#include "Corvane/Socle/CharteReglages.h"
#include "CorvaneCore/Assistant/Agent.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

struct VueReglagesTest : testing::Test, essais::BancReglages
{
    VueReglagesTest() { creerEtat(); }
    // Les contenus remplacés partent au tour suivant de la boucle.
    ~VueReglagesTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::unique_ptr<VueReglages> vue(bool sansDefilement = false)
    {
        return std::make_unique<VueReglages>(VueReglages::Magasins::sansDelegue(*etat), sansDefilement,
                                             Localisation::partagee());
    }

    // Les textes montrés dans ce widget et ses enfants.
    static QStringList textesDe(const QWidget &racine)
    {
        QStringList textes;
        for (const QLabel *etiquette : racine.findChildren<QLabel *>())
            textes.append(etiquette->text());
        for (const QAbstractButton *bouton : racine.findChildren<QAbstractButton *>())
            textes.append(bouton->text());
        for (const TexteReglages *texte : racine.findChildren<TexteReglages *>())
            textes.append(texte->texte());
        for (const BoutonSection *bouton : racine.findChildren<BoutonSection *>())
            textes.append(bouton->titre());
        return textes;
    }
};

} // namespace

TEST_F(VueReglagesTest, LOngletChoisiChangeLaBarreLeBandeauEtLaPageEnsemble)
{
    const auto fenetre = vue();
    EXPECT_EQ(fenetre->size(), QSize(900, 700));
    EXPECT_EQ(fenetre->barreLaterale()->width(), 230);
    EXPECT_EQ(fenetre->texteBandeau(), u"Général"_s);
    for (const OngletReglages onglet : ongletsReglages) {
        SCOPED_TRACE(brut(onglet).toStdString());
        QScrollArea *avant = fenetre->defilement();
        avant->verticalScrollBar()->setValue(avant->verticalScrollBar()->maximum());
        etat->setOnglet(onglet);
        EXPECT_EQ(fenetre->texteBandeau(), titre(onglet));
        ASSERT_NE(fenetre->page(), nullptr);
        EXPECT_EQ(fenetre->page()->objectName(), brut(onglet));
        const QStringList textes = textesDe(*fenetre->page());
        EXPECT_TRUE(textes.contains(titre(onglet)));
        EXPECT_TRUE(textes.contains(introduction(onglet)));
        for (const OngletReglages autre : ongletsReglages)
            EXPECT_EQ(fenetre->barreLaterale()->bouton(autre)->choisie(), autre == onglet);
        // Chaque onglet repart d'un défilement neuf, en haut. Général, déjà choisi, garde le sien : sa page, plus
        // haute que la fenêtre, reste où on l'a fait défiler.
        if (onglet != OngletReglages::general) {
            EXPECT_NE(fenetre->defilement(), avant);
            EXPECT_EQ(fenetre->defilement()->verticalScrollBar()->value(), 0);
        }
        EXPECT_EQ(fenetre->size(), QSize(900, 700));
    }
}

TEST_F(VueReglagesTest, UnClicDansLaBarreLateraleChoisitLOnglet)
{
    const auto fenetre = vue();
    for (const OngletReglages onglet : {OngletReglages::compte, OngletReglages::textes, OngletReglages::general}) {
        BoutonSection *bouton = fenetre->barreLaterale()->bouton(onglet);
        // Son nom pour l'accessibilité est le titre de l'onglet.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(bouton);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), titre(onglet));
        bouton->click();
        EXPECT_EQ(etat->onglet(), onglet);
        EXPECT_EQ(fenetre->texteBandeau(), titre(onglet));
    }
}

TEST_F(VueReglagesTest, LeClavierParcourtLaBarreLateraleDansSonOrdre)
{
    const auto fenetre = vue();
    QList<QWidget *> ordre;
    QWidget *courant = fenetre->barreLaterale()->bouton(OngletReglages::general);
    for (std::size_t i = 0; i < ongletsReglages.size(); ++i) {
        ordre.append(courant);
        EXPECT_TRUE(courant->focusPolicy() & Qt::TabFocus);
        do {
            courant = courant->nextInFocusChain();
        } while (!(courant->focusPolicy() & Qt::TabFocus));
    }
    ASSERT_EQ(std::size_t(ordre.size()), ongletsReglages.size());
    for (std::size_t i = 0; i < ongletsReglages.size(); ++i)
        EXPECT_EQ(ordre[qsizetype(i)], fenetre->barreLaterale()->bouton(ongletsReglages[i]));
}

TEST_F(VueReglagesTest, LAnneauDuFocusNeResteQueSurLOngletChoisi)
{
    const auto fenetre = vue();
    fenetre->show();
    fenetre->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre.get()));
    BarreLateraleReglages *barre = fenetre->barreLaterale();
    BoutonSection *general = barre->bouton(OngletReglages::general);
    const auto anneaux = [barre] {
        QList<OngletReglages> avecAnneau;
        for (const OngletReglages onglet : ongletsReglages) {
            if (barre->bouton(onglet)->anneauVisible())
                avecAnneau.append(onglet);
        }
        return avecAnneau;
    };
    // Général, ni choisi ni au clavier, tel qu'il doit rester.
    etat->setOnglet(OngletReglages::compte);
    if (QWidget *avant = QApplication::focusWidget())
        avant->clearFocus();
    QApplication::processEvents();
    const QImage generalSeul = general->grab().toImage();

    // Le clavier venu par Tab sur Général, puis un clic sur Raccourcis : plus aucun anneau sur Général.
    general->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(anneaux(), QList{OngletReglages::general});
    BoutonSection *raccourcis = barre->bouton(OngletReglages::raccourcis);
    QTest::mouseClick(raccourcis, Qt::LeftButton, {}, raccourcis->rect().center());
    EXPECT_EQ(etat->onglet(), OngletReglages::raccourcis);
    EXPECT_TRUE(raccourcis->hasFocus());
    EXPECT_EQ(anneaux(), QList<OngletReglages>{});
    QApplication::processEvents();
    EXPECT_EQ(general->grab().toImage(), generalSeul);

    // Au clavier, un onglet choisi d'ailleurs prend le clavier et son anneau.
    general->setFocus(Qt::TabFocusReason);
    etat->setOnglet(OngletReglages::compte);
    EXPECT_EQ(anneaux(), QList{OngletReglages::compte});

    // Le clavier dans la page qui s'en va : il revient au bouton de l'onglet choisi.
    etat->setOnglet(OngletReglages::general);
    QApplication::processEvents();
    QWidget *dansLaPage = nullptr;
    for (QWidget *controle : fenetre->page()->findChildren<QWidget *>()) {
        if ((controle->focusPolicy() & Qt::TabFocus) && controle->isVisibleTo(fenetre.get())) {
            dansLaPage = controle;
            break;
        }
    }
    ASSERT_NE(dansLaPage, nullptr);
    dansLaPage->setFocus(Qt::TabFocusReason);
    etat->setOnglet(OngletReglages::espaces);
    EXPECT_TRUE(barre->bouton(OngletReglages::espaces)->hasFocus());
    EXPECT_EQ(anneaux(), QList{OngletReglages::espaces});
}

// La fenêtre ouverte sur un autre onglet que Général, puis rouverte sur un autre encore : le clavier et son
// anneau sont sur l'onglet choisi, pas sur le premier bouton de la barre ; Tab part de lui.
TEST_F(VueReglagesTest, OuverteSurUnOngletLeClavierEstSurLui)
{
    etat->setOnglet(OngletReglages::fenetres);
    FenetreSimple fenetre(u"Réglages de Pimlet"_s, vue().release());
    auto *contenu = qobject_cast<VueReglages *>(fenetre.contenu());
    ASSERT_TRUE(contenu);
    const auto anneaux = [contenu] {
        QList<OngletReglages> avecAnneau;
        for (const OngletReglages onglet : ongletsReglages) {
            if (contenu->barreLaterale()->bouton(onglet)->anneauVisible())
                avecAnneau.append(onglet);
        }
        return avecAnneau;
    };
    // Rouverte : l'onglet changé fenêtre cachée, le clavier ne revient pas à l'ancien.
    for (const OngletReglages onglet : {OngletReglages::fenetres, OngletReglages::compte}) {
        SCOPED_TRACE(brut(onglet).toStdString());
        etat->setOnglet(onglet);
        fenetre.montrer(true);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&fenetre));
        BoutonSection *choisi = contenu->barreLaterale()->bouton(onglet);
        EXPECT_EQ(QApplication::focusWidget(), choisi);
        EXPECT_EQ(anneaux(), QList{onglet});
        fenetre.close();
    }
    fenetre.montrer(true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenetre));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), contenu->barreLaterale()->bouton(OngletReglages::pages));
    EXPECT_EQ(anneaux(), QList{OngletReglages::pages});
}

TEST_F(VueReglagesTest, UneAutreLangueRefaitToutLeContenu)
{
    const auto fenetre = vue();
    etat->setOnglet(OngletReglages::pages);
    QWidget *barreAvant = fenetre->barreLaterale();
    EXPECT_EQ(fenetre->constructions(), 1);
    Localisation::partagee().appliquer(LangueInterface::en);
    EXPECT_EQ(fenetre->constructions(), 2);
    EXPECT_NE(fenetre->barreLaterale(), barreAvant);
    EXPECT_EQ(fenetre->texteBandeau(), u"Web pages"_s);
    EXPECT_EQ(fenetre->barreLaterale()->bouton(OngletReglages::general)->titre(), u"General"_s);
    EXPECT_TRUE(fenetre->barreLaterale()->bouton(OngletReglages::pages)->choisie());
    EXPECT_EQ(fenetre->locale().language(), QLocale::English);
    // Plus un texte français nulle part.
    for (const QString &texte : textesDe(*fenetre))
        EXPECT_FALSE(texte.contains(u"Général"_s) || texte.contains(u"Pages web"_s)) << texte.toStdString();
    EXPECT_EQ(fenetre->size(), QSize(900, 700));
}

namespace {

// Une touche pressée dans ce contrôle, qu'il laisse remonter à sa fenêtre s'il ne la prend pas.
void presserDansLaFenetre(QWidget *controle, int touche, Qt::KeyboardModifiers modificateurs = Qt::NoModifier)
{
    QKeyEvent pression(QEvent::KeyPress, touche, modificateurs);
    QCoreApplication::sendEvent(controle, &pression);
    QKeyEvent relache(QEvent::KeyRelease, touche, modificateurs);
    QCoreApplication::sendEvent(controle, &relache);
}

} // namespace

TEST_F(VueReglagesTest, EchapOuCtrlWFermentLaFenetre)
{
    for (const auto &[touche, modificateurs] :
         {std::pair{int(Qt::Key_Escape), Qt::KeyboardModifiers()},
          std::pair{int(Qt::Key_W), Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        SCOPED_TRACE(touche);
        auto *contenu = vue().release();
        FenetreSimple fenetre(u"Réglages de Pimlet"_s, contenu);
        int fermetures = 0;
        QObject::connect(&fenetre, &FenetreSimple::fermee, [&fermetures] { ++fermetures; });
        fenetre.montrer(true);
        ASSERT_TRUE(fenetre.isVisible());
        presserDansLaFenetre(contenu->barreLaterale()->bouton(OngletReglages::textes), touche, modificateurs);
        EXPECT_FALSE(fenetre.isVisible());
        EXPECT_EQ(fermetures, 1);
    }
}

TEST_F(VueReglagesTest, SansDefilementLaHauteurSuitLaPage)
{
    const auto fenetre = vue(true);
    EXPECT_EQ(fenetre->defilement(), nullptr);
    EXPECT_EQ(fenetre->width(), 900);
    fenetre->adjustSize();
    EXPECT_NE(fenetre->height(), 700);
    EXPECT_EQ(fenetre->page()->parentWidget()->parentWidget(), fenetre->barreLaterale()->parentWidget());
}

TEST_F(VueReglagesTest, LaFenetreCacheeSeMetALaTailleDeSonContenu)
{
    FenetreSimple fenetre(u"Réglages de Pimlet"_s, vue().release());
    fenetre.montrer(false);
    EXPECT_TRUE(fenetre.isVisible());
    EXPECT_EQ(fenetre.size(), QSize(900, 700));
    // Visible, elle ne bouge pas quand on la remontre.
    fenetre.move(fenetre.pos() + QPoint(37, 21));
    const QPoint place = fenetre.pos();
    fenetre.montrer(true);
    EXPECT_EQ(fenetre.pos(), place);
    fenetre.close();
    EXPECT_FALSE(fenetre.isVisible());
    fenetre.montrer(false);
    EXPECT_TRUE(fenetre.isVisible());
    EXPECT_EQ(fenetre.size(), QSize(900, 700));
}

namespace {

// La clarté moyenne d'une image, de 0 à 255.
double clarteMoyenne(const QImage &image)
{
    double somme = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            somme += image.pixelColor(x, y).lightness();
    }
    return image.isNull() ? -1 : somme / (double(image.width()) * image.height());
}

} // namespace

// La barre de défilement de la page, un compteur, le menu d'un champ et une liste déroulante se dessinent dans
// l'apparence des réglages, et en changent avec elle, fenêtre ouverte ; la palette de l'application reste celle
// du bureau (claire ici).
TEST_F(VueReglagesTest, LesControlesStandardSuiventLApparence)
{
    CharteReglages::imposer(Apparence::sombre);
    etat->setOnglet(OngletReglages::general);
    FenetreSimple fenetre(u"Réglages de Pimlet"_s, vue().release());
    fenetre.montrer(false);
    QCoreApplication::processEvents();
    auto *contenu = qobject_cast<VueReglages *>(fenetre.contenu());
    ASSERT_TRUE(contenu && contenu->defilement() && contenu->page()->layout());
    // Une page plus haute que la fenêtre : elle défile.
    auto *haute = new QWidget;
    haute->setMinimumHeight(2000);
    contenu->page()->layout()->addWidget(haute);
    haute->show();
    QCoreApplication::processEvents();
    QScrollBar *barre = contenu->defilement()->verticalScrollBar();
    ASSERT_TRUE(barre->isVisible()) << "la page tient sans défiler";
    auto *champ = new QLineEdit(contenu->page());
    auto *liste = new QComboBox(contenu->page());
    liste->addItems({u"Un"_s, u"Deux"_s});
    auto *compteur = new QSpinBox(contenu->page());
    compteur->show();
    for (const Apparence apparence : {Apparence::sombre, Apparence::claire, Apparence::sombre}) {
        SCOPED_TRACE(apparence == Apparence::sombre ? "sombre" : "claire");
        CharteReglages::imposer(apparence);
        QCoreApplication::processEvents();
        const bool sombre = apparence == Apparence::sombre;
        const double defilement = clarteMoyenne(barre->grab().toImage());
        EXPECT_EQ(defilement < 128, sombre) << defilement;
        const double champCompteur = clarteMoyenne(compteur->grab().toImage());
        EXPECT_EQ(champCompteur < 128, sombre) << champCompteur;
        std::unique_ptr<QMenu> menu(champ->createStandardContextMenu());
        menu->popup(QPoint(10, 10));
        QCoreApplication::processEvents();
        const double fond = clarteMoyenne(menu->grab().toImage());
        EXPECT_EQ(fond < 128, sombre) << fond;
        menu->close();
        liste->showPopup();
        QCoreApplication::processEvents();
        QWidget *deroulee = liste->view()->window();
        ASSERT_NE(deroulee, &fenetre);
        const double deroulement = clarteMoyenne(deroulee->grab().toImage());
        EXPECT_EQ(deroulement < 128, sombre) << deroulement;
        liste->hidePopup();
    }
    CharteReglages::imposer(std::nullopt);
}

namespace {

// Les gestes de l'accueil sont tous dits, les boutons absents aussi : un oublié ne compile pas.
static_assert(!std::is_default_constructible_v<VueAccueil::Actions>);
// L'état seul ne fait pas les magasins : leurs fils sont donnés, ou ceux sans délégué nommés.
static_assert(!std::is_constructible_v<VueReglages::Magasins, EtatReglages &>);

struct VueAccueilTest : testing::Test, essais::BancReglages
{
    Agent agent;
    int commences = 0;
    int ouverturesDisque = 0;
    int ouverturesAccessibilite = 0;
    int changements = 0;
    bool demandeMontree = false;
    // Le système a les panneaux des autorisations : le délégué donne alors leurs boutons.
    bool panneaux = true;

    ~VueAccueilTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::unique_ptr<VueAccueil> accueil()
    {
        VueAccueil::Actions actions{
            .commencer = [this] { ++commences; },
            .ouvrirAccesComplet = std::nullopt,
            .ouvrirAccessibilite = std::nullopt,
            .ouvrirOuvertureSession = std::nullopt,
            .demandeAccessibiliteMontree = [this] { return demandeMontree; },
            .changerRaccourci = [this] { ++changements; },
        };
        if (panneaux) {
            actions.ouvrirAccesComplet = [this] { ++ouverturesDisque; };
            actions.ouvrirAccessibilite = [this] { ++ouverturesAccessibilite; };
        }
        return std::make_unique<VueAccueil>(*etat, Localisation::partagee(), agent, std::move(actions));
    }
};

} // namespace

// Alt+Espace pris au démarrage (le menu de fenêtre du gestionnaire) : l'accueil ne promet pas la touche, il dit
// qu'elle est prise et offre le repli libre ; une pression sur « Utiliser … » le prend, et l'accueil le montre.
TEST_F(VueAccueilTest, UneTouchePriseNeSePrometPasEtLeRepliSePrendDUnePression)
{
    occuper(Raccourci::parDefaut(), plateforme::TouchesGlobalesSimulees::Occupation::priseSeule, -9878);
    creerEtat(Raccourci::parDefaut(), Raccourci::repli());
    ASSERT_FALSE(etat->reprendre().ouvreLaBarre());
    const auto vue = accueil();
    EXPECT_FALSE(vue->ligneTouche().touche);
    EXPECT_EQ(vue->ligneTouche().titre, u"Alt+Espace est déjà utilisé sur cet ordinateur"_s);
    ASSERT_NE(vue->boutonRepli(), nullptr);
    EXPECT_EQ(vue->boutonRepli()->text(), u"Utiliser Alt+Maj+Espace"_s);
    ASSERT_NE(vue->boutonChanger(), nullptr);
    vue->boutonChanger()->click();
    EXPECT_EQ(changements, 1);

    vue->boutonRepli()->click();
    EXPECT_EQ(global.actuel(), Raccourci::repli());
    EXPECT_EQ(vue->ligneTouche().touche, u"Alt+Maj+Espace"_s);
    EXPECT_EQ(vue->boutonRepli(), nullptr);
    EXPECT_EQ(vue->boutonChanger(), nullptr);
}

// Libre, la touche se montre comme toujours ; le temps d'enregistrer une autre touche aussi.
TEST_F(VueAccueilTest, UneToucheLibreSeMontre)
{
    creerEtat(Raccourci::parDefaut(), Raccourci::repli());
    ASSERT_TRUE(etat->reprendre().ouvreLaBarre());
    const auto vue = accueil();
    EXPECT_EQ(vue->ligneTouche().touche, u"Alt+Espace"_s);
    EXPECT_EQ(vue->boutonRepli(), nullptr);
    etat->commencerEnregistrement();
    EXPECT_EQ(vue->ligneTouche().touche, u"Alt+Espace"_s);
    etat->annulerEnregistrement();
}

TEST_F(VueAccueilTest, LOuvertureDejaEnPlaceEstCocheeGriseeEtPasRetouchee)
{
    session.inscrit = true;
    creerEtat();
    const auto vue = accueil();
    EXPECT_TRUE(vue->interrupteur()->isChecked());
    EXPECT_FALSE(vue->interrupteur()->isEnabled());
    vue->boutonCommencer()->click();
    EXPECT_EQ(commences, 1);
    EXPECT_TRUE(session.reglagesDemandes.isEmpty());
}

TEST_F(VueAccueilTest, LInterrupteurDecocheNeFaitQueCommencer)
{
    creerEtat();
    const auto vue = accueil();
    EXPECT_TRUE(vue->interrupteur()->isChecked());
    EXPECT_TRUE(vue->interrupteur()->isEnabled());
    vue->interrupteur()->click();
    EXPECT_FALSE(vue->ouvrirALaSession());
    vue->boutonCommencer()->click();
    EXPECT_EQ(commences, 1);
    EXPECT_TRUE(session.reglagesDemandes.isEmpty());
    // Recoché : « Commencer » inscrit d'abord, et l'interrupteur se grise, coché.
    vue->interrupteur()->click();
    vue->boutonCommencer()->click();
    EXPECT_EQ(session.reglagesDemandes, QList<bool>{true});
    EXPECT_EQ(commences, 2);
    EXPECT_FALSE(vue->interrupteur()->isEnabled());
    EXPECT_TRUE(vue->interrupteur()->isChecked());
}

TEST_F(VueAccueilTest, LesLignesSuiventLesAutorisationsSurPlace)
{
    creerEtat();
    etat->essaiAutorisations(false, false, false);
    const auto vue = accueil();
    BoutonReglages *ouvrir = vue->ligneAccesComplet()->boutonOuvrir();
    EXPECT_FALSE(ouvrir->isHidden());
    ouvrir->click();
    EXPECT_EQ(ouverturesDisque, 1);
    etat->essaiAutorisations(false, false, true);
    // La même ligne, son bouton caché : l'accès est accordé.
    EXPECT_EQ(vue->ligneAccesComplet()->boutonOuvrir(), ouvrir);
    EXPECT_TRUE(ouvrir->isHidden());
    EXPECT_FALSE(vue->ligneAccessibilite()->boutonOuvrir()->isHidden());
    // Après la première demande, la consigne devient la longue à la relecture suivante.
    demandeMontree = true;
    etat->essaiAutorisations(false, false, true);
    const QStringList textes = vue->ligneAccessibilite()->textes();
    ASSERT_EQ(textes.size(), 3);
    EXPECT_TRUE(textes.at(2).contains(u"retirez Pimlet de la liste"_s));
}

// Un système sans ces panneaux : les lignes disent comment accorder, sans bouton qui n'ouvrirait rien.
TEST_F(VueAccueilTest, SansLesPanneauxLesLignesNOntPasDeBouton)
{
    creerEtat();
    etat->essaiAutorisations(false, false, false);
    panneaux = false;
    const auto vue = accueil();
    EXPECT_TRUE(vue->ligneAccesComplet()->boutonOuvrir()->isHidden());
    EXPECT_TRUE(vue->ligneAccessibilite()->boutonOuvrir()->isHidden());
    EXPECT_EQ(vue->ligneAccessibilite()->textes().size(), 3);
    panneaux = true;
    const auto avec = accueil();
    EXPECT_FALSE(avec->ligneAccessibilite()->boutonOuvrir()->isHidden());
    avec->ligneAccessibilite()->boutonOuvrir()->click();
    EXPECT_EQ(ouverturesAccessibilite, 1);
}

TEST_F(VueAccueilTest, LInterrupteurSeBasculeAussiParSonLibelle)
{
    creerEtat();
    const auto vue = accueil();
    TexteReglages *libelle = nullptr;
    for (TexteReglages *texte : vue->findChildren<TexteReglages *>()) {
        if (texte->texte() == u"Ouvrir Pimlet à l'ouverture de session"_s)
            libelle = texte;
    }
    ASSERT_NE(libelle, nullptr);
    QTest::mouseClick(libelle, Qt::LeftButton, {}, QPoint(4, libelle->height() / 2));
    EXPECT_FALSE(vue->interrupteur()->isChecked());
    EXPECT_FALSE(vue->ouvrirALaSession());
}

// L'accueil et chaque onglet des réglages ne montrent que les contrôles du kit, et l'accueil a le fond de la
// charte, clair comme sombre : plus de case à cocher, de bouton ni de liste déroulante de Qt au gris du bureau.
TEST_F(VueAccueilTest, LAccueilEtLesReglagesSontDansLaCharte)
{
    creerEtat();
    etat->essaiAutorisations(false, false, false);
    const auto vue = accueil();
    VueReglages reglages(VueReglages::Magasins::sansDelegue(*etat), true, Localisation::partagee());
    const auto controlesDuBureau = [](const QWidget &racine) {
        QStringList trouves;
        for (const QWidget *controle : racine.findChildren<QWidget *>()) {
            const bool pris =
                qobject_cast<const QCheckBox *>(controle) || qobject_cast<const QPushButton *>(controle) ||
                (qobject_cast<const QComboBox *>(controle) && !controle->inherits("corvane::MenuReglages"));
            if (pris)
                trouves.append(QString::fromLatin1(controle->metaObject()->className()));
        }
        return trouves;
    };
    EXPECT_EQ(controlesDuBureau(*vue), QStringList{});
    for (const OngletReglages onglet : ongletsReglages) {
        etat->setOnglet(onglet);
        EXPECT_EQ(controlesDuBureau(reglages), QStringList{}) << brut(onglet).toStdString();
    }

    vue->adjustSize();
    for (const Apparence apparence : {Apparence::claire, Apparence::sombre}) {
        CharteReglages::imposer(apparence);
        const QImage image = vue->grab().toImage();
        CharteReglages::imposer(std::nullopt);
        const QColor fond = CharteReglages::fenetre.pour(apparence);
        EXPECT_EQ(image.pixelColor(2, 2).rgb(), fond.rgb()) << int(apparence);
        EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3).rgb(), fond.rgb()) << int(apparence);
    }
}

// Au clavier, l'accueil se conduit comme un dialogue : Entrée, celle du pavé comprise, presse « Commencer »,
// son bouton par défaut, ou le bouton qui a le clavier ; Échap la ferme comme sa case de fermeture.
TEST_F(VueAccueilTest, EntreePresseCommencerEtEchapFermeLaFenetre)
{
    struct Cas
    {
        const char *nom;
        int touche;
        Qt::KeyboardModifiers modificateurs;
        bool surOuvrir;
        int commences;
        int ouvertures;
        bool fermee;
    };
    for (const Cas &cas : {
             Cas{"Entrée", Qt::Key_Return, {}, false, 1, 0, false},
             Cas{"Entrée du pavé", Qt::Key_Enter, Qt::KeypadModifier, false, 1, 0, false},
             Cas{"Entrée sur « Ouvrir les Réglages »", Qt::Key_Return, {}, true, 0, 1, false},
             Cas{"Échap", Qt::Key_Escape, {}, false, 0, 0, true},
             Cas{"Échap sur « Ouvrir les Réglages »", Qt::Key_Escape, {}, true, 0, 0, true},
         }) {
        SCOPED_TRACE(cas.nom);
        commences = 0;
        ouverturesDisque = 0;
        creerEtat();
        etat->essaiAutorisations(false, false, false);
        auto *vue = accueil().release();
        FenetreSimple fenetre(u"Bienvenue"_s, vue);
        int fermetures = 0;
        QObject::connect(&fenetre, &FenetreSimple::fermee, [&fermetures] { ++fermetures; });
        fenetre.montrer(true);
        QWidget *focus = cas.surOuvrir ? static_cast<QWidget *>(vue->ligneAccesComplet()->boutonOuvrir())
                                       : static_cast<QWidget *>(vue->interrupteur());
        focus->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(fenetre.focusWidget(), focus);
        presserDansLaFenetre(focus, cas.touche, cas.modificateurs);
        EXPECT_EQ(commences, cas.commences);
        EXPECT_EQ(ouverturesDisque, cas.ouvertures);
        EXPECT_EQ(fermetures, cas.fermee ? 1 : 0);
        EXPECT_EQ(fenetre.isVisible(), !cas.fermee);
        // L'interrupteur n'a pas changé : Entrée n'est pas Espace.
        EXPECT_TRUE(vue->interrupteur()->isChecked());
    }
}

TEST_F(VueAccueilTest, UneAutreLangueRefaitLAccueil)
{
    creerEtat();
    const auto vue = accueil();
    EXPECT_EQ(vue->boutonCommencer()->text(), u"Commencer"_s);
    Localisation::partagee().appliquer(LangueInterface::en);
    EXPECT_EQ(vue->constructions(), 2);
    EXPECT_EQ(vue->boutonCommencer()->text(), u"Get Started"_s);
    EXPECT_EQ(vue->width(), 560);
}

// Le souhait d'ouvrir Pimlet à la session ne vit que tant que l'accueil est ouvert : une autre langue refait
// l'accueil ouvert sans le remettre à oui, et l'accueil fermé, refait lui aussi, n'en souhaite plus aucun ; la page
// Générale, refaite à son tour, montre alors l'entrée seule. Rouvert, il repart de oui.
TEST_F(VueAccueilTest, LeSouhaitNeVitQueTantQueLAccueilEstOuvertMemeAUneAutreLangue)
{
    creerEtat();
    auto *vue = accueil().release();
    FenetreSimple fenetre(u"Bienvenue"_s, vue);
    fenetre.montrer(true);
    ASSERT_EQ(etat->souhaitOuvertureSession(), std::optional(true));
    vue->interrupteur()->click();
    ASSERT_EQ(etat->souhaitOuvertureSession(), std::optional(false));

    Localisation::partagee().appliquer(LangueInterface::de);
    EXPECT_EQ(vue->constructions(), 2);
    EXPECT_FALSE(vue->interrupteur()->isChecked());
    EXPECT_EQ(etat->souhaitOuvertureSession(), std::optional(false));

    fenetre.close();
    EXPECT_FALSE(etat->souhaitOuvertureSession().has_value());
    Localisation::partagee().appliquer(LangueInterface::en);
    EXPECT_EQ(vue->constructions(), 3);
    EXPECT_FALSE(etat->souhaitOuvertureSession().has_value());
    EXPECT_FALSE(session.elementDeSessionInscrit());
    const auto page =
        std::make_unique<VueReglages>(VueReglages::Magasins::sansDelegue(*etat), false, Localisation::partagee());
    const auto *general = page->findChild<VueReglagesGeneral *>();
    ASSERT_NE(general, nullptr);
    EXPECT_FALSE(general->interrupteurOuverture()->isChecked());

    fenetre.montrer(true);
    EXPECT_EQ(etat->souhaitOuvertureSession(), std::optional(true));
    EXPECT_TRUE(vue->interrupteur()->isChecked());
}
