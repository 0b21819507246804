// La page des textes rapides sur le vrai magasin, dessinée hors écran : la carte de l'Accessibilité et sa
// relecture toutes les 2 s au temps virtuel, le premier texte à l'affichage, la lecture seule, le bouton
// d'en-tête, la bande de la barre et sa phrase de repli.

#include "Corvane/Reglages/General/VueReglagesGeneral.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/EnteteSection.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "Corvane/Reglages/Kit/Pastille.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Reglages/PiloteListeReglages.h"
#include "Corvane/Reglages/TextesRapides/BancPageTextesRapides.h"
#include "Corvane/Reglages/TextesRapides/CarteDansLaBarre.h"
#include "Corvane/Reglages/TextesRapides/FicheTexteRapide.h"
#include "Corvane/Reglages/TextesRapides/ListeTextesRapides.h"
#include "Corvane/Reglages/TextesRapides/VueReglagesTextesRapides.h"
#include "Corvane/Reglages/VueReglages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace std::chrono_literals;
using CartePage = ModeleReglagesTextesRapides::Carte;

namespace {

using BancPage = essais::BancPageTextesRapides;

// Builds pages on a store made by the bench and counts how often a page asks to open the system
// settings. A page keeps working with the bench's clock and windows, so it has to die before the
// fixture; the tests get this by holding it in a local variable.
class PageTextes : public testing::Test
{
protected:
    BancPage banc;
    // Raised by the callback given to the page, so a test can tell that a click went through
    // exactly once.
    int ouvertures = 0;

    // With montrer at false the page is built but stays hidden, for a test that needs its state
    // before the first display. The callback captures the fixture, one more reason for the page
    // not to outlive it.
    std::unique_ptr<VueReglagesTextesRapides> page(TextesRapides &magasin, bool montrer = true)
    {
        auto vue =
            std::make_unique<VueReglagesTextesRapides>(magasin, banc.temps, banc.fenetres, [this] { ++ouvertures; });
        vue->resize(644, 900);
        if (montrer)
            vue->show();
        // Called after show and before the return, so that a test reads the page once this turn is
        // done; the tests repeat the call after a change whose effect they read on the widgets.
        BancPage::tourner();
        return vue;
    }
};

// One row of the decision table: the two inputs of ModeleReglagesTextesRapides::carte and the card
// they must give.
struct CasCarte
{
    bool accessibilite;
    bool autorisationManquante;
    CartePage carte;
};

class EtatsCarteTextes : public testing::TestWithParam<CasCarte>
{};

} // namespace

// The choice depends on two booleans and nothing else here, so it is tested with neither a page
// nor a store.
TEST_P(EtatsCarteTextes, LaCarteSeChoisitDansCetOrdre)
{
    EXPECT_EQ(ModeleReglagesTextesRapides::carte(GetParam().accessibilite, GetParam().autorisationManquante),
              GetParam().carte);
}

// The four rows cover the whole table. A granted accessibility wins whatever the second flag says;
// without it, the second flag decides between asking and showing no card.
INSTANTIATE_TEST_SUITE_P(Cas, EtatsCarteTextes,
                         testing::Values(CasCarte{true, false, CartePage::accordee},
                                         CasCarte{true, true, CartePage::accordee},
                                         CasCarte{false, true, CartePage::aDonner},
                                         CasCarte{false, false, CartePage::rien}));

TEST_F(PageTextes, LesTroisEtatsDeLaCarte)
{
    // Accordée, même avec un carnet vide.
    {
        // This block ends the life of the first page before the bench is asked for a second store,
        // so the two pages do not overlap.
        TextesRapides &magasin = banc.creerTextes({}, true);
        auto vue = page(magasin);
        CarteAccessibiliteTextes *carte = vue->carteAccessibilite();
        EXPECT_EQ(carte->etat(), CartePage::accordee);
        EXPECT_TRUE(carte->isVisible());
        ASSERT_NE(carte->pastille(), nullptr);
        EXPECT_EQ(carte->pastille()->genre(), Pastille::Genre::accordee);
        EXPECT_EQ(carte->pastille()->texte(), u"Accessibilité accordée"_s);
    }
    // Pas de confiance, un carnet vide : pas de carte du tout ; le premier texte la fait paraître « À donner ».
    TextesRapides &magasin = banc.creerTextes({}, false);
    auto vue = page(magasin);
    CarteAccessibiliteTextes *carte = vue->carteAccessibilite();
    EXPECT_EQ(carte->etat(), CartePage::rien);
    EXPECT_FALSE(carte->isVisible());
    // Elle ne prend pas de place : sans avis non plus, la liste est en haut de la page.
    EXPECT_EQ(vue->listeEtFiche()->y(), 0);
    // An empty optional means that the text was saved. In terms of the table above, this first
    // text moves the inputs from false and false to false and true, which turns no card into « À
    // donner ».
    ASSERT_EQ(magasin.enregistrer(BancPage::texte(u"/rdv"_s, u"Rendez-vous"_s)), std::nullopt);
    BancPage::tourner();
    EXPECT_EQ(carte->etat(), CartePage::aDonner);
    EXPECT_TRUE(carte->isVisible());
    ASSERT_NE(carte->ligne(), nullptr);
    EXPECT_EQ(carte->ligne()->ligne()->titre()->texte(), u"Accessibilité"_s);
    EXPECT_EQ(carte->ligne()->pastille()->genre(), Pastille::Genre::aDonner);
    EXPECT_EQ(carte->ligne()->pastille()->texte(), u"À donner"_s);
    EXPECT_TRUE(carte->ligne()->consigne()->texte().startsWith(u"Aucune autorisation à donner sur ce bureau"_s));
    EXPECT_TRUE(carte->ligne()->bouton()->isVisible());
    // The button does not open anything itself: it calls the callback received by the page, hence
    // one count in ouvertures.
    carte->ligne()->bouton()->click();
    EXPECT_EQ(ouvertures, 1);
}

// The simulated keyboard's permission changes without telling anyone, so the store learns of it
// only when the page has it read again. The test moves virtual time and looks at the store first,
// then at the card.
TEST_F(PageTextes, LaConfianceSeRelitToutesLesDeuxSecondesTantQueLaPageEstLa)
{
    TextesRapides &magasin = banc.creerTextes({BancPage::texte(u"/rdv"_s, u"Rendez-vous"_s)}, false);
    auto vue = page(magasin);
    EXPECT_TRUE(vue->modele().verifie());
    EXPECT_EQ(vue->carteAccessibilite()->etat(), CartePage::aDonner);

    // Accordée dans les réglages du système : la carte change au plus 2 s plus tard.
    banc.clavier.confiance = true;
    // 1999 ms and then 1 ms frame the period: a shorter one would fail the first expectation, a
    // longer one the second.
    banc.temps.avancer(1999ms);
    EXPECT_FALSE(magasin.accessibilite());
    banc.temps.avancer(1ms);
    EXPECT_TRUE(magasin.accessibilite());
    BancPage::tourner();
    EXPECT_EQ(vue->carteAccessibilite()->etat(), CartePage::accordee);

    // Retirée : « À donner » revient.
    banc.clavier.confiance = false;
    banc.temps.avancer(2s);
    BancPage::tourner();
    EXPECT_EQ(vue->carteAccessibilite()->etat(), CartePage::aDonner);

    // La page quitte l'écran : plus de relecture.
    vue->hide();
    // Hiding the page must stop the reading. The 10 s that follow would have held five readings,
    // and the store still has the old answer after them.
    EXPECT_FALSE(vue->modele().verifie());
    banc.clavier.confiance = true;
    banc.temps.avancer(10s);
    EXPECT_FALSE(magasin.accessibilite());
    // Elle revient : la relecture reprend.
    vue->show();
    // One full period after the return is enough, so showing the page again restarts the reading
    // without anything else being called.
    banc.temps.avancer(2s);
    EXPECT_TRUE(magasin.accessibilite());
}

// Follows the text held by the store through four displays: built hidden, shown, shown again with
// an emptied editor, and shown again with a text already there. Display fills an empty editor and
// leaves an occupied one alone.
TEST_F(PageTextes, AfficherMetLePremierTexteDansUnEditeurVideSansChasserCeluiQuiYEst)
{
    const QList<TexteRapide> carnet{BancPage::texte(u"/rdv"_s, u"Rendez-vous"_s),
                                    BancPage::texte(u"/sig"_s, u"Élise"_s)};
    TextesRapides &magasin = banc.creerTextes(carnet);
    // Bâtie pour venir à l'écran : le premier texte est déjà là, la vérification attend l'affichage.
    auto vue = page(magasin, false);
    ASSERT_TRUE(magasin.fiche());
    // Compares the whole text and not just its id, so the editor starts from the saved content.
    EXPECT_EQ(*magasin.fiche(), carnet.first());
    EXPECT_FALSE(vue->modele().verifie());
    vue->show();
    EXPECT_TRUE(vue->modele().verifie());
    EXPECT_EQ(*magasin.fiche(), carnet.first());
    BancPage::tourner();
    EXPECT_EQ(vue->listeEtFiche()->idFiche(), carnet.first().id);
    EXPECT_EQ(vue->listeEtFiche()->ficheVide(), nullptr);
    // The list has to mark the same text as the editor, since both follow the one held by the
    // store.
    EXPECT_TRUE(vue->listeEtFiche()->liste()->lignes()->index(0).data(roleChoisie).toBool());

    // L'éditeur vidé pendant que la page était cachée : le premier texte revient quand elle reparaît.
    vue->hide();
    magasin.definirFiche(std::nullopt);
    vue->show();
    ASSERT_TRUE(magasin.fiche());
    EXPECT_EQ(magasin.fiche()->id, carnet.first().id);

    // Un texte créé depuis la barre est déjà dans l'éditeur : il y reste.
    vue->hide();
    // A fresh id, two empty strings and active: a text that is in the editor but not in the
    // notebook.
    const TexteRapide neuf{QUuid::createUuid(), {}, {}, true};
    magasin.montrer(neuf);
    vue->show();
    EXPECT_EQ(magasin.fiche()->id, neuf.id);

    // Un autre texte : un éditeur neuf.
    QWidget *editeur = vue->listeEtFiche()->colonneFiche();
    magasin.montrer(carnet.at(1));
    BancPage::tourner();
    EXPECT_NE(vue->listeEtFiche()->colonneFiche(), editeur);
    EXPECT_EQ(vue->listeEtFiche()->idFiche(), carnet.at(1).id);
}

// With no text to put forward, the store has no current text and the editor's column holds a
// FicheVide instead, which is null in the opposite case.
TEST_F(PageTextes, UnCarnetVideMontreLAccueilALaPlaceDeLEditeur)
{
    TextesRapides &magasin = banc.creerTextes();
    auto vue = page(magasin);
    EXPECT_FALSE(magasin.fiche());
    FicheVide *vide = vue->listeEtFiche()->ficheVide();
    ASSERT_NE(vide, nullptr);
    EXPECT_TRUE(vide->titre()->isVisible());
    EXPECT_EQ(vide->titre()->texte(), u"Aucun texte rapide pour l'instant."_s);
    EXPECT_TRUE(vide->exemple()->isVisible());
    // La paire garde sa hauteur minimale.
    EXPECT_GE(vue->listeEtFiche()->height(), CarteListeEtFiche::hauteurMin);
    EXPECT_EQ(vue->listeEtFiche()->liste()->width(), CarteListeEtFiche::largeurListe);
}

// Read-only blocks what would write to the notebook, meaning a new text and the toggle of a row,
// but not choosing a text to read it.
TEST_F(PageTextes, EnLectureSeuleLeBoutonEstInactifEtLAvisSeMontreEnErreur)
{
    const TexteRapide vieux = BancPage::texte(u"/vieux"_s, u"Texte"_s);
    TextesRapides &magasin = banc.creerTextesEnLectureSeule(vieux);
    auto vue = page(magasin);
    BoutonNouveauTexteRapide bouton(magasin);
    EXPECT_FALSE(bouton.isEnabled());
    EXPECT_TRUE(vue->message()->isVisible());
    EXPECT_EQ(vue->message()->ton(), DetailLigne::Ton::erreur);
    EXPECT_EQ(vue->message()->texte(), *magasin.message());
    ListeTextesRapides *liste = vue->listeEtFiche()->liste();
    ASSERT_EQ(liste->lignes()->rowCount(), 1);
    EXPECT_FALSE(liste->lignes()->index(0).data(roleBasculable).toBool());
    // La ligne se choisit encore.
    magasin.definirFiche(std::nullopt);
    essais::cliquerDans(*liste->vue(), 0);
    ASSERT_TRUE(magasin.fiche());
    EXPECT_EQ(magasin.fiche()->id, vieux.id);
}

// The counterpart of the read-only case: a store that loaded normally gives no notice, and the
// line hides instead of staying empty.
TEST_F(PageTextes, SansAvisDuMagasinPasDeLigneDErreur)
{
    TextesRapides &magasin = banc.creerTextes({BancPage::texte(u"/rdv"_s, u"Rendez-vous"_s)});
    auto vue = page(magasin);
    EXPECT_FALSE(vue->message()->isVisible());
}

TEST_F(PageTextes, LeBoutonDEnTeteOuvreUnTexteNeufOuLeFaitAttendre)
{
    TextesRapides &magasin = banc.creerTextes({BancPage::texte(u"/rdv"_s, u"Rendez-vous"_s)});
    BoutonNouveauTexteRapide bouton(magasin);
    EXPECT_TRUE(bouton.isEnabled());
    EXPECT_EQ(bouton.genre(), BoutonReglages::Genre::bleu);
    bouton.click();
    ASSERT_TRUE(magasin.fiche());
    EXPECT_TRUE(magasin.fiche()->mot.isEmpty());
    EXPECT_TRUE(magasin.fiche()->texte.isEmpty());
    EXPECT_TRUE(magasin.fiche()->actif);
    // Opening a new text writes nothing: the notebook still holds the one saved text until the new
    // one is saved.
    EXPECT_EQ(magasin.carnet().textes.size(), 1);
    // Des changements pas enregistrés : le texte neuf attend la question.
    TexteRapide brouillon = *magasin.fiche();
    brouillon.mot = u"/nouveau"_s;
    magasin.definirFiche(brouillon);
    bouton.click();
    EXPECT_EQ(magasin.fiche()->id, brouillon.id);
    // The draft stays in the editor and the new text, with an id of its own, waits beside it.
    // Replacing the draft at once would lose what was typed.
    ASSERT_TRUE(magasin.ficheEnAttente());
    EXPECT_NE(magasin.ficheEnAttente()->id, brouillon.id);
}

TEST_F(PageTextes, LaFenetreDesReglagesPoseLaPageEtSonBoutonSurLOngletDesTextes)
{
    TextesRapides &magasin = banc.creerTextes({BancPage::texte(u"/rdv"_s, u"Rendez-vous"_s)});
    corvane::EtatReglages &etat = banc.creerEtat();
    // The tab is set before the window is built, so its first page is already the one under test.
    etat.setOnglet(OngletReglages::textes);
    VueReglages::Magasins magasins = VueReglages::Magasins::sansDelegue(etat);
    magasins.textesRapides = &magasin;
    VueReglages fenetre(magasins, false, Localisation::partagee());
    ASSERT_NE(fenetre.page(), nullptr);
    EXPECT_NE(fenetre.page()->findChild<VueReglagesTextesRapides *>(), nullptr);
    EnteteSection *entete = fenetre.page()->findChild<EnteteSection *>();
    ASSERT_NE(entete, nullptr);
    EXPECT_NE(qobject_cast<BoutonNouveauTexteRapide *>(entete->action()), nullptr);
}

TEST(BandeDansLaBarre, LaToucheSeMontreQuandElleTientSinonLaPhraseEntiere)
{
    // Declared before the strip so that phrase() is read in French, the language of the expected
    // text.
    const RemplacementLocalisation enFrancais{LangueInterface::fr};
    LigneDansLaBarre ligne(LigneDansLaBarre::phrase());
    EXPECT_EQ(ligne.texte(), u"Tapez le mot puis ↩ : Pimlet colle le texte là où vous étiez."_s);
    ASSERT_NE(ligne.rangee(), nullptr);
    // On screen the sentence is cut in pieces around the key, so the row carries the whole
    // sentence as its accessible name for a screen reader.
    EXPECT_EQ(ligne.rangee()->accessibleName(), ligne.texte());
    ligne.resize(600, ligne.heightForWidth(600));
    ligne.show();
    // At 600 the row fits and the plain sentence is hidden; at 150 the two swap. One of them is
    // visible in both cases, and the height follows because the wrapped sentence takes more lines.
    EXPECT_TRUE(ligne.enTouches(600));
    EXPECT_TRUE(ligne.rangee()->isVisible());
    EXPECT_FALSE(ligne.phraseSeule()->isVisible());
    // Trop étroit pour la rangée : la phrase passe à la ligne.
    ligne.resize(150, ligne.heightForWidth(150));
    EXPECT_FALSE(ligne.enTouches(150));
    EXPECT_FALSE(ligne.rangee()->isVisible());
    EXPECT_TRUE(ligne.phraseSeule()->isVisible());
    EXPECT_GT(ligne.heightForWidth(150), ligne.heightForWidth(600));
}

// The row needs exactly two pieces, the text before the symbol and the text after it, and enough
// width for them. With 3 pieces or 1, a needed width of 100 out of 1000 is still refused; with 2
// pieces, 1000 out of 1000 is accepted and 1001 is not.
TEST(BandeDansLaBarre, UneTraductionAvecLeSymboleAilleursOuDeuxFoisGardeLaPhraseSeule)
{
    EXPECT_EQ(LigneDansLaBarre::morceaux(u"Type the word then ↩ now"_s).size(), 2);
    EXPECT_FALSE(LigneDansLaBarre::enTouches(3, 100, 1000));
    EXPECT_FALSE(LigneDansLaBarre::enTouches(1, 100, 1000));
    EXPECT_FALSE(LigneDansLaBarre::enTouches(2, 1001, 1000));
    EXPECT_TRUE(LigneDansLaBarre::enTouches(2, 1000, 1000));
    LigneDansLaBarre deuxFois(u"↩ puis encore ↩"_s);
    EXPECT_EQ(deuxFois.rangee(), nullptr);
    // Wide enough for this short sentence, so the refusal comes from the repeated symbol and not
    // from the width.
    deuxFois.resize(800, 40);
    EXPECT_FALSE(deuxFois.enTouches(800));
    LigneDansLaBarre sansSymbole(u"Appuyez sur Entrée"_s);
    EXPECT_EQ(sansSymbole.rangee(), nullptr);
}

TEST(BandeDansLaBarre, SansImageDuMajordomeLaBandeNAQueSesTextes)
{
    const RemplacementLocalisation enFrancais{LangueInterface::fr};
    CarteDansLaBarre sansImage(QPixmap(), nullptr);
    EXPECT_FALSE(sansImage.avecMajordome());
    EXPECT_EQ(sansImage.titre()->texte(), u"Dans la barre aussi"_s);
    QPixmap image(60, 120);
    // A new QPixmap with a size is not null but its pixels are undefined; filling it gives the
    // strip a real image.
    image.fill(Qt::red);
    CarteDansLaBarre avecImage(image, nullptr);
    EXPECT_TRUE(avecImage.avecMajordome());
    EXPECT_GE(avecImage.minimumHeight(), 64);
}

// « Ajouter » d'un nouveau texte, pressé au clavier ou à la souris, se grise une fois le texte enregistré : le
// clavier reste dans l'éditeur, il ne passe pas au contrôle d'avant la page (la barre latérale, qui montrerait
// alors deux choix).
TEST_F(PageTextes, AjouterGardeLeClavierDansLEditeur)
{
    TextesRapides &magasin = banc.creerTextes({}, true);
    QWidget fenetre;
    // Stands for the side bar. It comes before the page in the window, so it is where the keyboard
    // could land if focus left the editor.
    auto *general = new BoutonReglages(u"Général"_s, BoutonReglages::Genre::simple, &fenetre);
    auto *vue = new VueReglagesTextesRapides(
        magasin, banc.temps, banc.fenetres, [] {}, &fenetre);
    auto *nouveau = new BoutonNouveauTexteRapide(magasin, &fenetre);
    auto *disposition = new QVBoxLayout(&fenetre);
    disposition->addWidget(general, 0, Qt::AlignLeft);
    disposition->addWidget(nouveau, 0, Qt::AlignRight);
    disposition->addWidget(vue);
    fenetre.resize(900, 760);
    fenetre.show();
    // A widget has the keyboard focus only in an active window; without this the focus
    // expectations below would fail whatever the page does.
    fenetre.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenetre));
    nouveau->click();
    BancPage::tourner();
    auto *fiche = qobject_cast<FicheTexteRapide *>(vue->listeEtFiche()->colonneFiche());
    ASSERT_NE(fiche, nullptr);
    QTest::keyClicks(fiche->champMot()->ligne(), u"/sig"_s);
    QTest::keyClicks(fiche->zoneTexte()->edition(), u"Cordialement"_s);
    QAbstractButton *ajouter = fiche->boutonEnregistrer();
    ASSERT_TRUE(ajouter->isEnabled());
    // click() does not move the focus, unlike a real press, so it is given by hand first. The
    // button then loses it on being disabled, which is the moment under test.
    ajouter->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(ajouter->hasFocus());
    ajouter->click();
    BancPage::tourner();
    ASSERT_EQ(magasin.carnet().textes.size(), 1);
    QWidget *auClavier = QApplication::focusWidget();
    ASSERT_NE(auClavier, nullptr);
    EXPECT_NE(auClavier, general);
    // Asked again after the save, since the page can replace its editor. isAncestorOf is false for
    // the widget itself, hence the second half of the condition.
    auto *ficheMontree = vue->listeEtFiche()->colonneFiche();
    EXPECT_TRUE(ficheMontree->isAncestorOf(auClavier) || auClavier == ficheMontree)
        << auClavier->metaObject()->className();
}
