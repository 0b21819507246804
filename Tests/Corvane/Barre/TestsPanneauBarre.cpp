#include "Corvane/Barre/PiloteBarre.h"

#include "Corvane/Barre/CompteurPeintures.h"

#include "Corvane/Assistant/TextesAssistant.h"
#include "Corvane/Barre/Mesures.h"
#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Barre/Vues/StyleBarre.h"
#include "Corvane/Barre/Vues/VueResultats.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/Socle/Icones.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/ActivationSimulee.h"
#include "Plateforme/Simule/GestionnaireFenetresSimule.h"
#include "Plateforme/Simule/SourceIconesSimulee.h"

#include <QApplication>
#include <QBackingStore>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>

#include <xcb/xcb.h>

#include <algorithm>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using essais::attendre;
using essais::PiloteBarre;
using Mode = ModeleBarre::Mode;

namespace {

// Le vrai panneau et sa vue, rendus hors écran, sur le modèle du pilote. Une autre fenêtre (4242) avait le
// clavier avant l'ouverture.
class PanneauDeLaBarre : public testing::Test
{
protected:
    RemplacementLocalisation francais{LangueInterface::fr};
    PiloteBarre barre{PiloteBarre::fenetreDeLEssai};
    plateforme::ActivationSimulee activation;
    plateforme::GestionnaireFenetresSimule fenetres;
    QList<std::optional<OngletReglages>> reglages;
    ControleurBarre controleur{barre.modele, [this](std::optional<OngletReglages> onglet) { reglages.append(onglet); },
                               activation, fenetres};

    void SetUp() override { activation.active = 4242; }

    PanneauBarre &panneau() { return controleur.panneau(); }
    ChampTexte &champ() { return controleur.vue().saisie().champ(); }

    void ouvrir()
    {
        controleur.afficher();
        ASSERT_TRUE(attendre([&] { return panneau().isActiveWindow() && champ().hasFocus(); }));
    }

    // Le tour suivant de la boucle : la hauteur se reprend après le changement.
    static void tour() { QCoreApplication::processEvents(); }

    // Une pression et son relâchement, adressés comme le fait Qt : au contrôle qui a le clavier.
    void appuyer(int cle, Qt::KeyboardModifiers modificateurs = {}, const QString &texte = {}, bool repetee = false)
    {
        QWidget *cible = panneau().focusWidget() ? panneau().focusWidget() : &panneau();
        QKeyEvent pression(QEvent::KeyPress, cle, modificateurs, texte, repetee);
        QApplication::sendEvent(cible, &pression);
        QKeyEvent relache(QEvent::KeyRelease, cle, modificateurs, texte, repetee);
        QApplication::sendEvent(cible, &relache);
        tour();
    }

    void verifierChaqueMode();

    // La hauteur montrée du panneau, sa forme, celle de la vue et celle de l'image rendue suivent `Mesures` ;
    // la fenêtre elle-même garde toujours la même taille.
    void verifierHauteur(const char *etape)
    {
        tour();
        const double voulue = Mesures::hauteur(barre.modele);
        const int montree = panneau().hauteurVisible();
        EXPECT_LE(std::abs(montree - voulue), 0.5) << etape;
        EXPECT_EQ(panneau().forme(), QRegion(0, 0, 680, montree)) << etape;
        EXPECT_LE(std::abs(controleur.vue().height() - voulue), 0.5) << etape;
        EXPECT_LE(std::abs(panneau().contenu()->grab().deviceIndependentSize().height() - voulue), 0.5) << etape;
        EXPECT_EQ(panneau().size(), QSize(680, PanneauBarre::hauteurFenetre)) << etape;
    }
};

// Avec les places vides comme avec les vues qui les occupent.
void PanneauDeLaBarre::verifierChaqueMode()
{
    ouvrir();
    const int haut = panneau().y();
    verifierHauteur("recherche vide");
    EXPECT_EQ(panneau().hauteurVisible(), 60);
    EXPECT_EQ(VueBarre::contenu(barre.modele), VueBarre::Contenu::aucun);

    barre.taper(u"2+2"_s);
    verifierHauteur("résultats");
    EXPECT_EQ(VueBarre::contenu(barre.modele), VueBarre::Contenu::resultats);
    EXPECT_EQ(controleur.vue().emplacement(VueBarre::Emplacement::resultats)->height(),
              Mesures::hauteurListe(barre.modele.sections()));
    EXPECT_TRUE(controleur.vue().emplacement(VueBarre::Emplacement::piedBarre)->isVisible());
    EXPECT_FALSE(controleur.vue().emplacement(VueBarre::Emplacement::conversation)->isVisible());

    barre.modele.demander(u"Quelle heure est-il ?"_s);
    verifierHauteur("conversation");
    EXPECT_EQ(panneau().hauteurVisible(), 453);
    EXPECT_EQ(controleur.vue().emplacement(VueBarre::Emplacement::conversation)->height(), 392);

    barre.nommerAvecPages(9);
    verifierHauteur("nommer");
    EXPECT_EQ(panneau().hauteurVisible(), 130);
    barre.modele.definirPagesDepliees(true);
    barre.temps.avancer(10ms);
    verifierHauteur("nommer, pages dépliées");
    EXPECT_EQ(panneau().hauteurVisible(), 322);
    EXPECT_EQ(controleur.vue().emplacement(VueBarre::Emplacement::recapitulatif)->height(), 322 - 96);
    // Le haut n'a jamais bougé : la barre grandit et rétrécit vers le bas.
    EXPECT_EQ(panneau().y(), haut);
}

TEST_F(PanneauDeLaBarre, LaHauteurSuitLeModeleDansChaqueMode)
{
    verifierChaqueMode();
}

TEST_F(PanneauDeLaBarre, GarnieDeSesVuesLaHauteurSuitEncoreLeModele)
{
    plateforme::SourceIconesSimulee source;
    Icones icones{source};
    controleur.vue().garnir({icones, [] { return true; }, barre.temps, barre.temps, barre.espace});
    EXPECT_NE(dynamic_cast<vues::VueResultats *>(controleur.vue().emplacement(VueBarre::Emplacement::resultats)),
              nullptr);
    verifierChaqueMode();
    // La liste montre les lignes du modèle : la dernière étape en est à nommer, revenir aux résultats.
    barre.modele.quitterNommage();
    barre.taper(u"2+2"_s);
    tour();
    auto *liste = static_cast<vues::VueResultats *>(controleur.vue().emplacement(VueBarre::Emplacement::resultats));
    EXPECT_TRUE(liste->isVisible());
    qsizetype lignes = 0;
    for (const SectionResultats &section : barre.modele.sections())
        lignes += section.resultats.size();
    EXPECT_GT(lignes, 0);
    EXPECT_EQ(liste->lignes().size(), lignes);
}

// À l'ouverture, au tour de boucle suivant, la barre vide répète la liste d'une première lettre : ses lignes et
// leurs icônes sont faites, et rien de ce qui est montré ne change, ni le modèle ni la taille.
TEST_F(PanneauDeLaBarre, OuverteEtVideElleRepeteUnePremiereLettreSansRienMontrer)
{
    plateforme::SourceIconesSimulee source;
    Icones icones{source};
    controleur.vue().garnir({icones, [] { return true; }, barre.temps, barre.temps, barre.espace});
    QList<ElementAppli> lecteurs;
    for (int i = 0; i < 12; ++i) {
        const QString titre = u"Lecteur %1"_s.arg(i);
        lecteurs.append({Adresse::depuisChemin(u"/opt/lecteur%1.desktop"_s.arg(i)), titre, {titre}});
    }
    barre.chargerApplis(lecteurs);
    source.demandes.clear();
    const int redimensionnements = controleur.redimensionnements();
    ouvrir();
    const QRect cadre = panneau().cadreVisible();
    ASSERT_TRUE(attendre([&] { return !source.demandes.isEmpty(); })) << "les icônes des lecteurs de sa liste";
    tour();
    auto *liste = static_cast<vues::VueResultats *>(controleur.vue().emplacement(VueBarre::Emplacement::resultats));
    EXPECT_TRUE(barre.modele.saisie().isEmpty());
    EXPECT_TRUE(barre.modele.sections().isEmpty());
    EXPECT_FALSE(liste->isVisible());
    EXPECT_TRUE(liste->lignes().isEmpty());
    EXPECT_EQ(panneau().cadreVisible(), cadre);
    EXPECT_EQ(controleur.redimensionnements(), redimensionnements);

    // La première lettre reprend les lignes faites, sans rien redemander au bureau.
    const QStringList demandes = source.demandes;
    const qsizetype faites = liste->findChildren<vues::LigneResultat *>().size();
    barre.taper(u"e"_s);
    tour();
    EXPECT_FALSE(liste->lignes().isEmpty());
    EXPECT_EQ(liste->findChildren<vues::LigneResultat *>().size(), faites);
    EXPECT_EQ(source.demandes, demandes);
}

// La répétition de l'ouverture trace aussi la tuile de chaque commande, même de celles que sa lettre ne montre pas :
// leur ligne ne trace plus rien. Une commande venue après l'ouverture trace la sienne à son premier dessin.
TEST_F(PanneauDeLaBarre, OuverteEtVideElleTraceLesTuilesDeToutesLesCommandes)
{
    plateforme::SourceIconesSimulee source;
    Icones icones{source};
    controleur.vue().garnir({icones, [] { return true; }, barre.temps, barre.temps, barre.espace});
    // Ni titre ni nom avec un « e » ; des symboles qu'aucun autre essai ne trace.
    const ElementCommande radio{u"essai.radio"_s, u"Radio"_s, u"Son"_s, u"essai.tuile.radio"_s, {u"radio"_s}};
    const ElementCommande venue{u"essai.plus"_s, u"Plus"_s, u"Tard"_s, u"essai.tuile.plus"_s, {u"plus"_s}};
    barre.publierCommandes({radio});
    ouvrir();
    tour();
    ASSERT_TRUE(std::ranges::none_of(barre.modele.sectionsPour(u"e"_s), [&](const SectionResultats &section) {
        return section.resultats.contains(Resultat::commande(radio));
    }));
    const auto tracesDeLaLigne = [&](const ElementCommande &commande) {
        const int avant = vues::StyleBarre::tracesEnMemoire();
        vues::LigneResultat ligne(Resultat::commande(commande), false, icones, {});
        ligne.resize(680, 44);
        QImage image(ligne.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        ligne.render(&image);
        return vues::StyleBarre::tracesEnMemoire() - avant;
    };
    EXPECT_EQ(tracesDeLaLigne(radio), 0);
    barre.publierCommandes({radio, venue});
    EXPECT_EQ(tracesDeLaLigne(venue), 1);
}

// La répétition de l'ouverture dessine d'avance le pied de la première lettre, dans un double né sous la barre : le
// pied de la barre, fait avant d'y être posé, a la même clé. La première lettre ne le trace pas de nouveau : ni son
// nom, ni ses indications. En sombre, où l'écart se voyait aussi à l'œil.
TEST_F(PanneauDeLaBarre, LePiedDeLaPremiereLettreEstCeluiQueLOuvertureADessine)
{
    CharteReglages::imposer(Apparence::sombre);
    const auto rendre = qScopeGuard([] { CharteReglages::imposer(std::nullopt); });
    plateforme::SourceIconesSimulee source;
    Icones icones{source};
    controleur.vue().garnir({icones, [] { return true; }, barre.temps, barre.temps, barre.espace});
    barre.chargerApplis({{Adresse::depuisChemin(u"/opt/Tetris.desktop"_s), u"Tetris"_s, {u"Tetris"_s}}});
    ouvrir();
    tour();
    // La lettre, puis la mise en page du pied qu'elle montre, sans rien peindre : le pied est peint seul, ensuite.
    barre.taper(u"e"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget *pied = controleur.vue().emplacement(VueBarre::Emplacement::piedBarre);
    ASSERT_TRUE(pied->isVisible());
    ASSERT_EQ(pied->size(), QSize(VueBarre::largeur, int(Mesures::pied)));
    const int avant = vues::StyleBarre::tracesEnMemoire();
    (void)pied->grab();
    EXPECT_EQ(vues::StyleBarre::tracesEnMemoire() - avant, 0);
}

TEST_F(PanneauDeLaBarre, LePanneauNeChangeDeTailleQuePourUnVraiChangement)
{
    ouvrir();
    const QRect avant = panneau().geometry();
    const int redimensionnements = controleur.redimensionnements();
    // Des changements publiés sans changement de hauteur : option, survol, sélection.
    barre.modele.definirOptionEnfoncee(true);
    barre.modele.definirMajordomeSurvole(true);
    barre.modele.definirMajordomeSurvole(false);
    tour();
    EXPECT_EQ(controleur.redimensionnements(), redimensionnements);

    barre.taper(u"2+2"_s);
    tour();
    const double apres = Mesures::hauteur(barre.modele);
    EXPECT_EQ(controleur.redimensionnements(), redimensionnements + 1);
    EXPECT_EQ(panneau().cadreVisible(), QRect(avant.x(), avant.y(), 680, int(apres)));
    EXPECT_EQ(panneau().geometry(), avant) << "la fenêtre ne change pas de taille";
    barre.taper(u"+1"_s);
    tour();
    EXPECT_EQ(controleur.redimensionnements(), redimensionnements + 1) << "même liste, même hauteur";
}

TEST_F(PanneauDeLaBarre, SePlaceSousLaSourisA24PourCentDuHaut)
{
    QScreen *ecran = QGuiApplication::primaryScreen();
    ASSERT_NE(ecran, nullptr);
    const QRect v = ecran->availableGeometry();
    QCursor::setPos(v.center());
    ouvrir();
    // Centrée, son haut à 24 % de la hauteur visible.
    EXPECT_NEAR(panneau().x() + 340, v.x() + v.width() / 2.0, 0.5);
    EXPECT_NEAR(panneau().y(), v.y() + 0.24 * v.height(), 0.5);
    EXPECT_EQ(panneau().cadreVisible().size(), QSize(680, 60));
}

TEST_F(PanneauDeLaBarre, EchapFermeEtRendLeClavierALaFenetreDAvant)
{
    ouvrir();
    EXPECT_TRUE(controleur.estAffichee());
    EXPECT_TRUE(barre.modele.estAffichee());
    appuyer(Qt::Key_Escape);
    EXPECT_FALSE(controleur.estAffichee());
    EXPECT_FALSE(barre.modele.estAffichee());
    EXPECT_EQ(activation.activations, QList<quint64>{4242});
}

TEST_F(PanneauDeLaBarre, UnClicAilleursFermeSansReprendreLeClavier)
{
    ouvrir();
    QWidget ailleurs;
    ailleurs.show();
    ailleurs.activateWindow();
    ASSERT_TRUE(attendre([&] { return ailleurs.isActiveWindow(); }));
    EXPECT_FALSE(controleur.estAffichee());
    EXPECT_TRUE(activation.activations.isEmpty());
}

TEST_F(PanneauDeLaBarre, LesTouchesVontAuModele)
{
    ouvrir();
    barre.taper(u"2+2"_s);
    tour();
    // Entrée tenue : les répétitions ne valident pas.
    appuyer(Qt::Key_Return, {}, u"\r"_s, true);
    EXPECT_TRUE(controleur.estAffichee());
    EXPECT_EQ(barre.pressePapiers.compteChangements(), 0) << "rien de copié";

    appuyer(Qt::Key_Down);
    EXPECT_EQ(barre.modele.selection(), std::min<int>(1, int(barre.modele.resultats().size()) - 1));
    appuyer(Qt::Key_Up);
    EXPECT_EQ(barre.modele.selection(), 0);

    // Ctrl tient lieu de Commande : la question part à l'assistant, Maj en plus n'y change rien.
    appuyer(Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, u"\r"_s);
    EXPECT_EQ(barre.connecteur.questions, QStringList{u"2+2"_s});
    EXPECT_EQ(barre.modele.mode(), Mode::conversation);
    // En conversation, les flèches vont au champ.
    appuyer(Qt::Key_Down);
    EXPECT_TRUE(controleur.estAffichee());

    // Ctrl-virgule ferme avant d'ouvrir les réglages.
    appuyer(Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_FALSE(controleur.estAffichee());
    EXPECT_EQ(reglages, (QList<std::optional<OngletReglages>>{std::nullopt}));
}

TEST_F(PanneauDeLaBarre, OptionSeuleSeSuit)
{
    ouvrir();
    QKeyEvent pression(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(&champ(), &pression);
    EXPECT_TRUE(barre.modele.optionEnfoncee());
    QKeyEvent maj(QEvent::KeyPress, Qt::Key_Shift, Qt::AltModifier);
    QApplication::sendEvent(&champ(), &maj);
    EXPECT_FALSE(barre.modele.optionEnfoncee()) << "Option avec Maj n'est plus Option seule";
    QKeyEvent relacheMaj(QEvent::KeyRelease, Qt::Key_Shift, Qt::AltModifier | Qt::ShiftModifier);
    QApplication::sendEvent(&champ(), &relacheMaj);
    EXPECT_TRUE(barre.modele.optionEnfoncee());
    QKeyEvent relache(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(&champ(), &relache);
    EXPECT_FALSE(barre.modele.optionEnfoncee());
}

TEST_F(PanneauDeLaBarre, UnTexteEnCompositionGardeSesTouches)
{
    ouvrir();
    QInputMethodEvent compose(u"ni"_s, {});
    QApplication::sendEvent(&champ(), &compose);
    ASSERT_TRUE(champ().compose());
    appuyer(Qt::Key_Escape);
    EXPECT_TRUE(controleur.estAffichee()) << "Échap va à la méthode de saisie";
    appuyer(Qt::Key_Return, Qt::ControlModifier, u"\r"_s);
    EXPECT_TRUE(barre.connecteur.questions.isEmpty());

    QInputMethodEvent valide;
    valide.setCommitString(u"你"_s);
    QApplication::sendEvent(&champ(), &valide);
    EXPECT_FALSE(champ().compose());
    EXPECT_EQ(barre.modele.saisie(), u"你"_s);
    appuyer(Qt::Key_Escape);
    EXPECT_FALSE(controleur.estAffichee());
}

TEST_F(PanneauDeLaBarre, UnCaractereTapeAilleursVaAuChamp)
{
    ouvrir();
    champ().clearFocus();
    ASSERT_FALSE(champ().hasFocus());
    appuyer(Qt::Key_X, {}, u"x"_s);
    EXPECT_TRUE(champ().hasFocus());
    EXPECT_EQ(barre.modele.saisie(), u"x"_s);
    // Déjà au champ, la touche n'est pas dérangée.
    appuyer(Qt::Key_Y, {}, u"y"_s);
    EXPECT_EQ(barre.modele.saisie(), u"xy"_s);
}

TEST_F(PanneauDeLaBarre, UneToucheDUneAutreFenetreNEstPasCelleDeLaBarre)
{
    ouvrir();
    QLineEdit autre;
    autre.setAttribute(Qt::WA_ShowWithoutActivating);
    autre.show();
    QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&autre, &echap);
    EXPECT_TRUE(controleur.estAffichee());
}

TEST_F(PanneauDeLaBarre, ChaqueOuvertureSelectionneLeTexteDAvant)
{
    ouvrir();
    appuyer(Qt::Key_A, {}, u"a"_s);
    appuyer(Qt::Key_B, {}, u"b"_s);
    EXPECT_EQ(barre.modele.saisie(), u"ab"_s);
    EXPECT_FALSE(champ().hasSelectedText());
    // Rouvrir sans fermer : l'ouverture est rejouée, le texte resélectionné.
    controleur.afficher();
    ASSERT_TRUE(attendre([&] { return champ().selectedText() == u"ab"_s; }));
    EXPECT_EQ(barre.ouverturesDites, 2);
    appuyer(Qt::Key_C, {}, u"c"_s);
    EXPECT_EQ(barre.modele.saisie(), u"c"_s);

    // Un texte posé par le modèle s'affiche ; un texte égal n'est pas réécrit (le curseur reste).
    barre.modele.modifierSaisie(u"posé"_s);
    EXPECT_EQ(champ().text(), u"posé"_s);
    champ().setCursorPosition(1);
    barre.modele.definirOptionEnfoncee(true);
    EXPECT_EQ(champ().cursorPosition(), 1);
}

TEST_F(PanneauDeLaBarre, LeChampEtSonIcone)
{
    EXPECT_EQ(ChampSaisie::indication(barre.modele), TextesAssistant::indicationBarre(barre.modele.agent()));
    EXPECT_EQ(champ().placeholderText(), ChampSaisie::indication(barre.modele));
    EXPECT_FALSE(ChampSaisie::versLAgent(barre.modele));
    barre.taper(u"@assistant bonjour"_s);
    EXPECT_TRUE(ChampSaisie::versLAgent(barre.modele));
    EXPECT_TRUE(controleur.vue().saisie().bouton().icone().versLAgent());
    barre.effacerTout();
    barre.modele.demander(u"Bonjour"_s);
    EXPECT_TRUE(ChampSaisie::versLAgent(barre.modele));

    barre.nommerAvecPages(0, u"@assistant"_s);
    EXPECT_FALSE(ChampSaisie::versLAgent(barre.modele)) << "jamais en nommant un espace";
    EXPECT_EQ(champ().placeholderText(), u"Nom de l'espace de travail"_s);
    EXPECT_EQ(champ().text(), u"@assistant"_s);
    // La lecture des onglets se finit avant la fin de l'essai.
    barre.temps.avancer(10ms);
}

// L'invitation du champ vide tient entière dans le champ, dans chaque langue, que l'assistant ait un nom ou non :
// écrite à la taille du champ quand elle y tient, sinon juste assez petite, jamais coupée.
TEST_F(PanneauDeLaBarre, LInvitationTientDansLeChampDansChaqueLangue)
{
    ouvrir();
    Agent sansNom = barre.modele.agent();
    sansNom.nom.reset();
    Agent nomme = barre.modele.agent();
    nomme.nom = u"Talvir"_s;
    // Ce que le champ peint au-delà du bord gauche de son cadre de texte (le curseur y clignote) : le bord droit
    // de l'encre.
    const auto bordDroit = [](const QImage &image, int gauche) {
        int droit = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = gauche; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) > 40)
                    droit = std::max(droit, x);
            }
        }
        return droit;
    };
    for (const LangueInterface langue : toutesLesLangues) {
        RemplacementLocalisation remplacement(langue);
        for (const Agent &agent : {sansNom, nomme}) {
            const QString invitation = TextesAssistant::indicationBarre(agent);
            SCOPED_TRACE(invitation.toStdString());
            champ().actualiser(QString(), invitation, barre.modele.ouvertures());
            const QRect cadre = champ().cadreTexte();
            ASSERT_GT(cadre.width(), 400);
            const QFont police = champ().policeIndication();
            EXPECT_LE(QFontMetricsF(police).horizontalAdvance(invitation), cadre.width());
            EXPECT_GE(police.pixelSize(), 16) << "trop petite pour se lire";
            QFont pleine = police;
            pleine.setPixelSize(ChampTexte::taillePolice);
            if (QFontMetricsF(pleine).horizontalAdvance(invitation) <= cadre.width()) {
                EXPECT_EQ(police.pixelSize(), ChampTexte::taillePolice) << "réduite sans besoin";
            }

            // Peinte entière : l'encre finit où finit le texte entier écrit à cette taille, pas sur des points
            // de suspension au bord.
            QImage peinte(champ().size(), QImage::Format_ARGB32_Premultiplied);
            peinte.fill(Qt::transparent);
            champ().render(&peinte, QPoint(), QRegion(), QWidget::DrawChildren);
            QImage entiere(champ().size(), QImage::Format_ARGB32_Premultiplied);
            entiere.fill(Qt::transparent);
            {
                QPainter peintre(&entiere);
                peintre.setFont(police);
                peintre.setPen(Qt::black);
                peintre.drawText(cadre, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, invitation);
            }
            const int gauche = cadre.left() + 4;
            EXPECT_NEAR(bordDroit(peinte, gauche), bordDroit(entiere, gauche), 1);
            EXPECT_LT(bordDroit(peinte, gauche), cadre.right() + 1);
        }
    }
}

// L'icône dessinée : les étoiles à la couleur d'accent, sinon l'image du majordome ou, sans elle, la loupe.
TEST_F(PanneauDeLaBarre, LIconeDessineCeQueDitLeModele)
{
    IconeChamp icone;
    QPalette palette = icone.palette();
    palette.setColor(QPalette::Highlight, QColor(255, 0, 0));
    palette.setColor(QPalette::PlaceholderText, QColor(0, 0, 255));
    icone.setPalette(palette);
    const auto compter = [&](QColor couleur) {
        const QImage pixels = icone.grab().toImage();
        int n = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                n += QColor(pixels.pixel(x, y)) == couleur;
        return n;
    };
    // L'image du majordome n'est pas livrée : la loupe la remplace.
    EXPECT_GT(compter(QColor(0, 0, 255)), 10);
    EXPECT_EQ(compter(QColor(255, 0, 0)), 0);
    icone.definirVersLAgent(true);
    EXPECT_GT(compter(QColor(255, 0, 0)), 10);
    icone.definirVersLAgent(false);
    QImage majordome(28, 28, QImage::Format_ARGB32);
    majordome.fill(QColor(0, 255, 0));
    icone.definirLoupe(majordome);
    EXPECT_EQ(compter(QColor(0, 255, 0)), 28 * 28);
}

TEST_F(PanneauDeLaBarre, LeBoutonDuMajordome)
{
    EXPECT_EQ(BoutonMajordome::opacites(false, true), (BoutonMajordome::Opacites{0, 0}));
    EXPECT_EQ(BoutonMajordome::opacites(true, true), (BoutonMajordome::Opacites{0.32, 0.7}));
    EXPECT_EQ(BoutonMajordome::opacites(true, false), (BoutonMajordome::Opacites{0.18, 0.45}));

    ouvrir();
    BoutonMajordome &bouton = controleur.vue().saisie().bouton();
    EXPECT_EQ(bouton.zone().toolTip(), u"Réglages"_s);
    EXPECT_EQ(bouton.accessibleName(), u"Réglages"_s);
    // L'icône à 20 du bord, le champ à 14 de l'icône.
    EXPECT_EQ(bouton.icone().mapTo(&controleur.vue(), QPoint(0, 0)).x(), 20);
    EXPECT_EQ(champ().mapTo(&controleur.vue(), QPoint(0, 0)).x(), 20 + 28 + 14);

    QEnterEvent entree(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&bouton.zone(), &entree);
    EXPECT_TRUE(barre.modele.majordomeSurvole());
    QEvent sortie(QEvent::Leave);
    QApplication::sendEvent(&bouton.zone(), &sortie);
    EXPECT_FALSE(barre.modele.majordomeSurvole());
    QApplication::sendEvent(&bouton.zone(), &entree);
    const auto cliquer = [&](QPointF relache) {
        QMouseEvent appui(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                          {});
        QApplication::sendEvent(&bouton.zone(), &appui);
        QMouseEvent fin(QEvent::MouseButtonRelease, relache, relache, Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(&bouton.zone(), &fin);
    };
    cliquer(QPointF(80, 10));
    EXPECT_TRUE(reglages.isEmpty()) << "relâché hors de la zone";
    EXPECT_TRUE(controleur.estAffichee());
    cliquer(QPointF(12, 12));
    EXPECT_EQ(reglages, (QList<std::optional<OngletReglages>>{std::nullopt}));
    EXPECT_FALSE(controleur.estAffichee());
    EXPECT_FALSE(barre.modele.majordomeSurvole()) << "fermer la barre éteint le survol";
}

// Le panneau garni de ses vues, deux applications au catalogue, ouvert.
class PanneauGarni : public PanneauDeLaBarre
{
protected:
    void SetUp() override
    {
        PanneauDeLaBarre::SetUp();
        controleur.vue().garnir({icones, [] { return true; }, barre.temps, barre.temps, barre.espace});
        barre.chargerApplis({{Adresse::depuisChemin(u"/opt/Notes.desktop"_s), u"Notes"_s, {u"Notes"_s}},
                             {Adresse::depuisChemin(u"/opt/Nautilus.desktop"_s), u"Nautilus"_s, {u"Nautilus"_s}}});
        ouvrir();
    }

    // Jusqu'à ce que les demandes en chaîne d'une frappe soient toutes passées.
    static void calme()
    {
        for (int i = 0; i < 5; ++i)
            tour();
    }

    plateforme::SourceIconesSimulee source;
    Icones icones{source};
};

// Une frappe qui change la liste, sa hauteur et les indications du pied se peint en une fois : ce que ses
// mises en page demandent en chaîne est réglé avant le dessin, pas dans un second.
TEST_F(PanneauGarni, ChaqueFrappeSePeintEnUneFois)
{
    calme();
    // Toute repeinte d'une fenêtre translucide passe par le panneau lui-même.
    essais::CompteurPeintures compteur;
    compteur.suivre(&panneau());
    for (const QString &saisie : {u"n"_s, u"no"_s, u"not"_s, u"2"_s, u"2+2"_s, u"n"_s, u""_s}) {
        compteur.remettreAZero();
        barre.modele.modifierSaisie(saisie);
        calme();
        EXPECT_EQ(compteur.peintures(&panneau()), 1) << saisie.toStdString();
    }
}

// La barre qui grandit et rétrécit ne repeint que son bas et ce qui a bougé : ce qu'elle garde de l'image
// d'avant est bien ce qu'elle montrerait peinte entière.
TEST_F(PanneauGarni, ChangerDeHauteurNeLaissePasDeTraces)
{
    QBackingStore *stock = panneau().backingStore();
    ASSERT_NE(stock, nullptr);
    ASSERT_EQ(stock->paintDevice()->devType(), int(QInternal::Image));
    for (const QString &saisie : {u"n"_s, u"nau"_s, u"2+2"_s, u"n"_s, u""_s, u"no"_s}) {
        barre.modele.modifierSaisie(saisie);
        calme();
        const QRect montree(0, 0, 680, panneau().hauteurVisible());
        const auto image = [&] { return static_cast<QImage *>(stock->paintDevice())->copy(montree); };
        const QImage gardee = image();
        panneau().repaint();
        EXPECT_EQ(gardee, image()) << saisie.toStdString();
    }
}

// Le gestionnaire de fenêtres découpe son cadre à la forme de la barre après elle : ce qu'un agrandissement
// découvre n'est visible, et peint à l'écran, qu'à l'exposition qui suit. Chaque exposition va donc à Qt, qui
// recopie son image.
TEST_F(PanneauDeLaBarre, ChaqueExpositionVaAQt)
{
    struct Panneau : PanneauBarre
    {
        using PanneauBarre::PanneauBarre;
        bool recopiee(int y, int hauteur, int suivantes = 0)
        {
            xcb_expose_event_t expose{};
            expose.response_type = XCB_EXPOSE;
            expose.x = 0;
            expose.y = quint16(y);
            expose.width = 680;
            expose.height = quint16(hauteur);
            expose.count = quint16(suivantes);
            qintptr resultat = 0;
            return !nativeEvent("xcb_generic_event_t", &expose, &resultat);
        }
    } p{fenetres};
    p.show();
    p.definirHauteurVisible(500);
    EXPECT_TRUE(p.recopiee(60, 440)) << "la part découverte";
    EXPECT_TRUE(p.recopiee(0, 60)) << "le haut";
    p.definirHauteurVisible(100);
    p.definirHauteurVisible(300);
    EXPECT_TRUE(p.recopiee(100, 100, 1));
    EXPECT_TRUE(p.recopiee(200, 100, 0));
}

TEST_F(PanneauDeLaBarre, LeFondArrondiEtTranslucide)
{
    ouvrir();
    const QImage image = panneau().grab(QRect(0, 0, 680, panneau().hauteurVisible())).toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "coin arrondi";
    EXPECT_GT(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 200);
    EXPECT_LT(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
}

} // namespace
