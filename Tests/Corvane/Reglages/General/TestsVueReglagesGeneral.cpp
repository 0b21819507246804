// La page Générale hors écran, sur le banc des réglages : ce qu'elle montre suit l'état (carte d'une touche prise
// ou partagée, enregistrement, ouverture à la session, autorisations), ses boutons agissent par les opérations de
// l'état, et quitter la page arrête un enregistrement. Les deux images de la page (claire, sombre) s'écrivent
// dans le dossier que donne PIMLET_IMAGES_GENERAL.

#include <gtest/gtest.h>

#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/MisesAJour/MisesAJour.h"
#include "Corvane/Reglages/BancReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Reglages/General/BandeauRaccourci.h"
#include "Corvane/Reglages/General/CartesRaccourci.h"
#include "Corvane/Reglages/General/VueReglagesGeneral.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "Corvane/Reglages/Kit/Pastille.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Reglages/VueAccueil.h"
#include "Corvane/Reglages/VueReglages.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Assistant/Agent.h"
#include "CorvaneCore/Fondations/Langues.h"
#include "Plateforme/Linux/ClavierX11.h"
#include "Plateforme/Systeme.h"
#include "commun/AccueilInerte.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QScrollArea>

using namespace corvane;
using namespace Qt::StringLiterals;

// Les gestes de la page sont tous dits : un oublié ne compile pas.
static_assert(!std::is_default_constructible_v<ActionsGeneral>);

namespace {

using ModGeneral = Raccourci::Modificateurs;

struct PageGeneraleTest : testing::Test, essais::BancReglages
{
    PageGeneraleTest() { creerEtat(); }
    ~PageGeneraleTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::unique_ptr<VueReglagesGeneral> page(ActionsGeneral actions = ActionsGeneral::sansDelegue(),
                                             MisesAJour *misesAJour = nullptr)
    {
        auto vue = std::make_unique<VueReglagesGeneral>(*etat, misesAJour, Localisation::partagee(), actions);
        vue->resize(640, 1200);
        return vue;
    }

    static Raccourci ctrlOptionL() { return Raccourci{37, ModGeneral::controle | ModGeneral::option, u"l"_s}; }
};

} // namespace

TEST_F(PageGeneraleTest, UneToucheLibreNAAucuneCarteEtDonneSesTouches)
{
    ASSERT_TRUE(etat->reprendre().ouvreLaBarre());
    const auto vue = page();
    EXPECT_EQ(vue->carte(), nullptr);
    EXPECT_EQ(vue->bandeau()->touches(), (QStringList{u"Alt"_s, u"Espace"_s}));
    EXPECT_TRUE(vue->bandeau()->boutonParDefaut()->isHidden());
    // Sans gestionnaire des mises à jour, la page finit sur les autorisations.
    EXPECT_EQ(vue->groupeMisesAJour(), nullptr);
}

TEST_F(PageGeneraleTest, UneTouchePriseMontreSaCarteEtLeRepliLaRetire)
{
    occuper(ctrlOptionL(), plateforme::TouchesGlobalesSimulees::Occupation::priseSeule, -9870);
    creerEtat(ctrlOptionL());
    etat->reprendre();
    const auto vue = page();
    ASSERT_NE(vue->carte(), nullptr);
    EXPECT_EQ(vue->carte()->genre(), CarteRaccourci::Genre::prise);
    EXPECT_EQ(vue->carte()->textes().constFirst(), u"Ctrl+Alt+L est déjà utilisé sur cet ordinateur"_s);
    // La carte propose le repli : pas de « Par défaut » à côté, même pour une autre touche que celle par défaut.
    EXPECT_TRUE(vue->bandeau()->boutonParDefaut()->isHidden());
    ASSERT_NE(vue->carte()->boutonRepli(), nullptr);
    EXPECT_EQ(vue->carte()->boutonRepli()->text(), u"Utiliser Alt+Espace"_s);
    EXPECT_TRUE(vue->bandeau()->sonnette()->legendeEnErreur());

    vue->carte()->boutonRepli()->click();
    EXPECT_EQ(etat->raccourci(), Raccourci::parDefaut());
    EXPECT_EQ(vue->carte(), nullptr);
    EXPECT_FALSE(vue->bandeau()->sonnette()->legendeEnErreur());
}

TEST_F(PageGeneraleTest, LaCarteOuvreLePanneauDuClavierParLActionDuProgramme)
{
    occuper(ctrlOptionL(), plateforme::TouchesGlobalesSimulees::Occupation::priseSeule, -9870);
    creerEtat(ctrlOptionL());
    etat->reprendre();
    QList<ModeleGeneral::PanneauClavier> ouverts;
    ActionsGeneral actions = ActionsGeneral::sansDelegue();
    actions.ouvrirPanneauClavier = [&](ModeleGeneral::PanneauClavier panneau) { ouverts.append(panneau); };
    const auto vue = page(actions);
    auto *carte = qobject_cast<CarteRaccourciPris *>(vue->carte());
    ASSERT_NE(carte, nullptr);
    EXPECT_EQ(carte->boutonReglages()->text(), u"Réglages du clavier"_s);
    carte->boutonReglages()->click();
    EXPECT_EQ(ouverts, QList{ModeleGeneral::PanneauClavier::clavier});
}

TEST_F(PageGeneraleTest, ChangerPuisParDefautPendantLEnregistrementEssaieLaToucheParDefaut)
{
    creerEtat(ctrlOptionL());
    ASSERT_TRUE(etat->reprendre().ouvreLaBarre());
    const auto vue = page();
    BandeauRaccourci *bandeau = vue->bandeau();
    EXPECT_FALSE(bandeau->boutonParDefaut()->isHidden());
    bandeau->boutonPrincipal()->click();
    EXPECT_TRUE(etat->enregistrement());
    EXPECT_TRUE(bandeau->inviteVisible());
    EXPECT_TRUE(bandeau->touches().isEmpty());
    EXPECT_EQ(bandeau->boutonPrincipal()->text(), u"Annuler"_s);
    EXPECT_EQ(bandeau->sonnette()->legende()->texte(), u"Échap pour annuler"_s);

    appliques.clear();
    bandeau->boutonParDefaut()->click();
    EXPECT_FALSE(etat->enregistrement());
    // L'enregistrement finit d'abord (la touche en service reprise), puis la touche par défaut est essayée.
    EXPECT_EQ(appliques, (QList<Raccourci>{ctrlOptionL(), Raccourci::parDefaut()}));
    EXPECT_EQ(etat->raccourci(), Raccourci::parDefaut());
    EXPECT_TRUE(bandeau->boutonParDefaut()->isHidden());
    EXPECT_EQ(bandeau->touches(), (QStringList{u"Alt"_s, u"Espace"_s}));
}

TEST_F(PageGeneraleTest, LeBandeauGardeSaHauteurPendantLEnregistrement)
{
    ASSERT_TRUE(etat->reprendre().ouvreLaBarre());
    const auto vue = page();
    vue->show();
    BandeauRaccourci *bandeau = vue->bandeau();
    const auto hauteur = [&] {
        QCoreApplication::processEvents();
        vue->layout()->activate();
        return bandeau->height();
    };
    const int avant = hauteur();
    const int touches = bandeau->zoneTouches()->height();
    bandeau->boutonPrincipal()->click();
    ASSERT_TRUE(bandeau->inviteVisible());
    EXPECT_EQ(hauteur(), avant);
    EXPECT_EQ(bandeau->zoneTouches()->height(), touches);
    bandeau->boutonPrincipal()->click();
    EXPECT_FALSE(bandeau->inviteVisible());
    EXPECT_EQ(hauteur(), avant);
}

TEST_F(PageGeneraleTest, QuitterLOngletPendantLEnregistrementReprendLaToucheEnService)
{
    VueReglages fenetre(VueReglages::Magasins::sansDelegue(*etat), true, Localisation::partagee());
    fenetre.show();
    auto *bandeau = fenetre.page()->findChild<BandeauRaccourci *>();
    ASSERT_NE(bandeau, nullptr);
    bandeau->boutonPrincipal()->click();
    ASSERT_TRUE(etat->enregistrement());
    appliques.clear();
    etat->setOnglet(OngletReglages::raccourcis);
    EXPECT_FALSE(etat->enregistrement());
    EXPECT_EQ(appliques, QList{Raccourci::parDefaut()});
}

TEST_F(PageGeneraleTest, FermerLaFenetrePendantLEnregistrementReprendLaToucheSansTomber)
{
    auto fenetre =
        std::make_unique<VueReglages>(VueReglages::Magasins::sansDelegue(*etat), true, Localisation::partagee());
    fenetre->show();
    auto *bandeau = fenetre->page()->findChild<BandeauRaccourci *>();
    ASSERT_NE(bandeau, nullptr);
    bandeau->boutonPrincipal()->click();
    ASSERT_TRUE(etat->enregistrement());
    appliques.clear();
    fenetre.reset();
    EXPECT_FALSE(etat->enregistrement());
    EXPECT_EQ(appliques, QList{Raccourci::parDefaut()});
}

// L'accueil ouvert et la page Générale derrière lui montrent le même état de l'ouverture à la session à chaque
// instant : le souhait de l'accueil, puis l'entrée en place ; l'accueil fermé, l'entrée seule.
TEST_F(PageGeneraleTest, LAccueilEtLaPageMontrentLaMemeOuvertureALaSession)
{
    const auto vue = page();
    StyleBascule *page = vue->interrupteurOuverture();
    EXPECT_FALSE(page->isChecked());
    Agent agent;
    auto accueil = std::make_unique<VueAccueil>(*etat, Localisation::partagee(), agent, actionsAccueilInertes());
    StyleBascule *bienvenue = accueil->interrupteur();
    const auto pareils = [&](bool allumes, const char *moment) {
        EXPECT_EQ(bienvenue->isChecked(), allumes) << moment;
        EXPECT_EQ(page->isChecked(), allumes) << moment;
    };
    pareils(true, "à l'ouverture de l'accueil");
    EXPECT_FALSE(session.elementDeSessionInscrit());
    bienvenue->click();
    pareils(false, "éteint dans l'accueil");
    bienvenue->click();
    pareils(true, "rallumé dans l'accueil");
    page->click();
    pareils(false, "éteint dans la page");
    EXPECT_FALSE(session.elementDeSessionInscrit());
    page->click();
    pareils(true, "allumé dans la page");
    EXPECT_TRUE(session.elementDeSessionInscrit());
    EXPECT_FALSE(bienvenue->isEnabled());
    page->click();
    pareils(false, "retiré dans la page");
    EXPECT_FALSE(session.elementDeSessionInscrit());
    // Refusé par le système : l'un et l'autre reviennent à l'état réel.
    session.refusReglage = u"refus"_s;
    page->click();
    pareils(false, "refusé");
    session.refusReglage.reset();
    accueil.reset();
    EXPECT_FALSE(page->isChecked());
}

TEST_F(PageGeneraleTest, LOuvertureALaSessionRefuseeRevientEtDitPourquoi)
{
    session.refusReglage = u"refus"_s;
    const auto vue = page();
    StyleBascule *interrupteur = vue->interrupteurOuverture();
    EXPECT_FALSE(interrupteur->isChecked());
    EXPECT_TRUE(vue->detailsOuverture().isEmpty());
    interrupteur->click();
    EXPECT_FALSE(interrupteur->isChecked());
    ASSERT_EQ(vue->detailsOuverture().size(), 1);
    EXPECT_EQ(vue->detailsOuverture().constFirst()->texte(), u"Le système n'a pas pu changer ce réglage."_s);
    EXPECT_EQ(vue->detailsOuverture().constFirst()->ton(), DetailLigne::Ton::erreur);
    EXPECT_TRUE(vue->boutonOuverture()->isHidden());

    session.refusReglage.reset();
    interrupteur->click();
    EXPECT_TRUE(interrupteur->isChecked());
    EXPECT_TRUE(session.elementDeSessionInscrit());
    EXPECT_TRUE(vue->detailsOuverture().isEmpty());
}

TEST_F(PageGeneraleTest, UneAutorisationAccordeeEntreDeuxRelecturesChangeSaLigne)
{
    clavier.confiance = false;
    etat->suivreAutorisations();
    // Un système sans le panneau : la ligne dit quoi faire, sans bouton qui n'ouvrirait rien.
    const auto sansPanneau = page();
    EXPECT_EQ(sansPanneau->ligneAccessibilite()->pastille()->genre(), Pastille::Genre::aDonner);
    EXPECT_TRUE(sansPanneau->ligneAccessibilite()->bouton()->isHidden());
    EXPECT_FALSE(sansPanneau->ligneAccessibilite()->consigne()->isHidden());
    ActionsGeneral actions = ActionsGeneral::sansDelegue();
    actions.ouvrirAccessibilite = [] {};
    const auto vue = page(actions);
    LigneAutorisationReglages *ligne = vue->ligneAccessibilite();
    EXPECT_EQ(ligne->pastille()->genre(), Pastille::Genre::aDonner);
    EXPECT_FALSE(ligne->bouton()->isHidden());
    EXPECT_FALSE(ligne->consigne()->isHidden());
    clavier.confiance = true;
    temps.avancer(EtatReglages::periodeAutorisations);
    EXPECT_EQ(ligne->pastille()->genre(), Pastille::Genre::accordee);
    EXPECT_EQ(ligne->pastille()->texte(), u"Accordée"_s);
    EXPECT_TRUE(ligne->bouton()->isHidden());
    EXPECT_TRUE(ligne->consigne()->isHidden());
    // Le dossier personnel du banc se lit : l'accès complet est accordé.
    EXPECT_EQ(vue->ligneAccesComplet()->pastille()->genre(), Pastille::Genre::accordee);
}

TEST_F(PageGeneraleTest, ChoisirDeutschEnregistreLaLangueEtRefaitLesReglagesEnAllemand)
{
    std::optional<ChoixLangue> retenu;
    ActionsGeneral actions = ActionsGeneral::sansDelegue();
    actions.retenirLangue = [&](const ChoixLangue &choix) { retenu = choix; };
    actions.languesPreferees = [] { return QStringList{u"en-US"_s}; };
    VueReglages::Magasins magasins = VueReglages::Magasins::sansDelegue(*etat);
    magasins.general = actions;
    VueReglages fenetre(magasins, true, Localisation::partagee());
    const int avant = fenetre.constructions();
    auto *menu = fenetre.page()->findChild<QComboBox *>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->itemText(0), u"Automatique (English)"_s);
    const int allemand = menu->findText(u"Deutsch"_s);
    ASSERT_GE(allemand, 0);
    menu->setCurrentIndex(allemand);
    Q_EMIT menu->activated(allemand);
    EXPECT_EQ(retenu, ChoixLangue::langue(LangueInterface::de));
    EXPECT_EQ(Localisation::partagee().langue(), LangueInterface::de);
    EXPECT_EQ(fenetre.constructions(), avant + 1);
    EXPECT_EQ(fenetre.texteBandeau(), u"Allgemein"_s);
}

// Dans chaque langue, avec une touche d'ouverture de quatre touches et « Par défaut » à côté, la page Générale tient
// dans la largeur de la fenêtre, où rien ne défile de côté : aucun contrôle ne passe son bord droit.
TEST_F(PageGeneraleTest, QuatreTouchesTiennentDansLaLargeurDansChaqueLangue)
{
    const Raccourci::Modificateurs trois[] = {
        ModGeneral::controle | ModGeneral::option | ModGeneral::majuscule,
        ModGeneral::commande | ModGeneral::controle | ModGeneral::majuscule,
        ModGeneral::commande | ModGeneral::option | ModGeneral::majuscule,
        ModGeneral::commande | ModGeneral::controle | ModGeneral::option,
    };
    for (const LangueInterface langue : toutesLesLangues) {
        const RemplacementLocalisation ici(langue);
        for (const Raccourci::Modificateurs modificateurs : trois) {
            const Raccourci quatre{49, modificateurs, std::nullopt};
            SCOPED_TRACE(code(langue).toStdString() + " " + quatre.libelleAffiche().toStdString());
            creerEtat(quatre);
            ASSERT_TRUE(etat->reprendre().ouvreLaBarre());
            VueReglages fenetre(VueReglages::Magasins::sansDelegue(*etat), false, Localisation::partagee());
            fenetre.show();
            QCoreApplication::processEvents();
            auto *bandeau = fenetre.page()->findChild<BandeauRaccourci *>();
            ASSERT_NE(bandeau, nullptr);
            ASSERT_EQ(bandeau->touches().size(), 4);
            ASSERT_FALSE(bandeau->boutonParDefaut()->isHidden());
            const QWidget *vue = fenetre.findChild<QScrollArea *>()->viewport();
            EXPECT_LE(fenetre.page()->width(), vue->width());
            for (const QWidget *enfant : fenetre.page()->findChildren<QWidget *>()) {
                if (!enfant->isVisibleTo(&fenetre))
                    continue;
                const QRect cadre(enfant->mapTo(vue, QPoint()), enfant->size());
                EXPECT_LE(cadre.right(), vue->width() - 1)
                    << enfant->metaObject()->className() << " « " << enfant->accessibleName().toStdString() << " »";
            }
        }
    }
}

// La touche d'ouverture change pendant que la page est là, par chacun des chemins d'une personne : le repli de
// l'accueil (la touche de départ prise), une combinaison tapée après « Changer le raccourci », « Par défaut ». Dans
// chaque langue, de une à quatre touches, la fenêtre qu'on voit ensuite est celle qu'on bâtirait avec cette touche :
// les touches et les boutons du bandeau se rangent de nouveau, rien n'y reste coupé ni à l'étroit.
TEST_F(PageGeneraleTest, LaPageSeRangeDeNouveauQuandLaToucheChange)
{
    const Raccourci f5{96, {}, std::nullopt};
    const Raccourci quatre{49, ModGeneral::controle | ModGeneral::option | ModGeneral::majuscule, std::nullopt};
    enum class Chemin
    {
        accueil,
        enregistrement,
        parDefaut,
    };
    // La touche de départ a le moins de touches possible, ou le plus, que le bandeau ait à se ranger autrement.
    const struct
    {
        Chemin chemin;
        Raccourci depart;
        Raccourci arrivee;
    } cas[] = {
        {Chemin::accueil, quatre, f5},
        {Chemin::accueil, f5, Raccourci::parDefaut()},
        {Chemin::accueil, f5, Raccourci::repli()},
        {Chemin::accueil, f5, quatre},
        {Chemin::enregistrement, quatre, f5},
        {Chemin::enregistrement, f5, Raccourci::repli()},
        {Chemin::enregistrement, f5, quatre},
        {Chemin::parDefaut, quatre, Raccourci::parDefaut()},
    };
    // Tapée au clavier : la touche à sa place de référence, avec ses modificateurs.
    const auto taper = [](const Raccourci &cle, QWidget &fenetre) {
        Qt::KeyboardModifiers drapeaux;
        if (cle.modificateurs.contient(ModGeneral::controle))
            drapeaux |= Qt::ControlModifier;
        if (cle.modificateurs.contient(ModGeneral::option))
            drapeaux |= Qt::AltModifier;
        if (cle.modificateurs.contient(ModGeneral::majuscule))
            drapeaux |= Qt::ShiftModifier;
        const bool espace = cle.codeTouche == 49;
        QKeyEvent pression(QEvent::KeyPress, espace ? Qt::Key_Space : Qt::Key_F5, drapeaux,
                           plateforme::ClavierX11::codeX(cle.codeTouche), 0, 0, espace ? u" "_s : QString());
        QCoreApplication::sendEvent(&fenetre, &pression);
    };
    // Les demandes de disposition remontent d'un parent à chaque tour de la boucle : on la laisse au repos.
    const auto image = [](QWidget &fenetre) {
        for (int tour = 0; tour < 30; ++tour)
            QCoreApplication::processEvents();
        return fenetre.grab().toImage();
    };
    Agent agent;
    for (const LangueInterface langue : toutesLesLangues) {
        const RemplacementLocalisation ici(langue);
        for (const auto &un : cas) {
            const char *chemins[] = {"accueil", "enregistrement", "par-defaut"};
            const std::string nom = code(langue).toStdString() + "-" + chemins[int(un.chemin)] + "-" +
                                    un.arrivee.libelleAffiche().toStdString();
            SCOPED_TRACE(nom);
            using Occupation = plateforme::TouchesGlobalesSimulees::Occupation;
            for (const Raccourci &depart : {f5, quatre})
                occuper(depart, Occupation::libre, 1);
            if (un.chemin == Chemin::accueil)
                occuper(un.depart, Occupation::priseSeule, -9878);
            creerEtat(un.depart, un.arrivee);
            etat->reprendre();
            VueReglages vivante(VueReglages::Magasins::sansDelegue(*etat), false, Localisation::partagee());
            vivante.show();
            image(vivante);
            auto *bandeau = vivante.page()->findChild<BandeauRaccourci *>();
            ASSERT_NE(bandeau, nullptr);
            switch (un.chemin) {
            case Chemin::accueil: {
                VueAccueil accueil(*etat, Localisation::partagee(), agent, actionsAccueilInertes());
                ASSERT_NE(accueil.boutonRepli(), nullptr);
                accueil.boutonRepli()->click();
                break;
            }
            case Chemin::enregistrement:
                bandeau->boutonPrincipal()->click();
                ASSERT_TRUE(etat->enregistrement());
                taper(un.arrivee, vivante);
                break;
            case Chemin::parDefaut:
                bandeau->boutonParDefaut()->click();
                break;
            }
            ASSERT_TRUE(etat->raccourci().memeCombinaison(un.arrivee))
                << etat->raccourci().libelleAffiche().toStdString();
            ASSERT_TRUE(etat->actif().has_value());
            const QImage vue = image(vivante);
            VueReglages neuve(VueReglages::Magasins::sansDelegue(*etat), false, Localisation::partagee());
            neuve.show();
            const QImage attendue = image(neuve);
            if (vue != attendue) {
                const QString chemin = QDir::temp().filePath(QString::fromStdString(nom));
                vue.save(chemin + u"-vue.png"_s);
                attendue.save(chemin + u"-attendue.png"_s);
                ADD_FAILURE() << "la page changée en place n'est pas la page neuve : voir " << chemin.toStdString()
                              << "-{vue,attendue}.png";
            }
        }
    }
}

// Le groupe des mises à jour montre les mêmes réglages que la page soit ouverte avant que le gestionnaire ne
// démarre (une touche prise ouvre les réglages au lancement) ou après : ici, un système sans cadre des mises à
// jour, où cette version ne se met pas à jour.
TEST_F(PageGeneraleTest, LesMisesAJourSeMontrentPareilAvantEtApresLeDemarrage)
{
    plateforme::Systeme systeme = plateforme::systemeSimule();
    systeme.fabriqueMisesAJour = nullptr;
    Preferences preferences{*systeme.defauts};
    MisesAJour misesAJour(systeme, preferences, PortMisesAJour::sansUtilisateur(),
                          MisesAJour::alentoursDuSysteme(systeme));
    etat->reprendre();
    const auto avant = page(ActionsGeneral::sansDelegue(), &misesAJour);
    // Avant le démarrage, rien ne dit encore que le cadre manque.
    ASSERT_FALSE(avant->groupeMisesAJour()->bouton()->isHidden());
    misesAJour.demarrer();
    ASSERT_TRUE(misesAJour.miseAJourEnPanne());
    const auto apres = page(ActionsGeneral::sansDelegue(), &misesAJour);
    for (const VueReglagesGeneral *vue : {avant.get(), apres.get()}) {
        const corvane::GroupeMisesAJour *groupe = vue->groupeMisesAJour();
        ASSERT_NE(groupe, nullptr);
        EXPECT_FALSE(groupe->interrupteur()->isEnabled());
        EXPECT_TRUE(groupe->bouton()->isHidden());
        EXPECT_EQ(groupe->ligneAutomatique()->explication()->texte(),
                  u"Cette version de Pimlet ne se met pas à jour d'elle-même."_s);
    }
}

// Les images de la page pour la documentation, claire et sombre : le bandeau garde sa nuit dans les deux, la
// page prend le fond de son apparence.
TEST_F(PageGeneraleTest, LesDeuxApparencesDeLaPage)
{
    plateforme::Systeme systeme = plateforme::systemeSimule();
    Preferences preferences{*systeme.defauts};
    MisesAJour misesAJour(systeme, preferences, PortMisesAJour::sansUtilisateur(),
                          MisesAJour::alentoursDuSysteme(systeme));
    misesAJour.essaiAJour();
    etat->reprendre();
    clavier.confiance = true;
    etat->essaiAutorisations(true, true, false);
    const QString dossier = qEnvironmentVariable("PIMLET_IMAGES_GENERAL");
    QList<QImage> images;
    for (const auto &[apparence, nom] : {std::pair{ModeEssai::Apparence::claire, u"reglages-general.png"_s},
                                         std::pair{ModeEssai::Apparence::sombre, u"reglages-general-sombre.png"_s}}) {
        ModeEssai::imposer(apparence, std::nullopt);
        VueReglages::Magasins magasins = VueReglages::Magasins::sansDelegue(*etat);
        magasins.misesAJour = &misesAJour;
        auto *vue = new VueReglages(magasins, true, Localisation::partagee());
        // Posée dans sa fenêtre et montrée hors écran : chaque ligne prend la hauteur que son texte demande.
        FenetreSimple cadre(u"Réglages de Pimlet"_s, vue);
        cadre.show();
        QCoreApplication::processEvents();
        cadre.resize(cadre.sizeHint());
        QCoreApplication::processEvents();
        VueReglages &fenetre = *vue;
        QImage image = fenetre.grab().toImage();
        auto *bandeau = fenetre.page()->findChild<BandeauRaccourci *>();
        ASSERT_NE(bandeau, nullptr);
        const QPoint coin = bandeau->mapTo(&fenetre, QPoint(6, bandeau->height() / 2));
        // La nuit du bandeau, sombre dans les deux apparences.
        EXPECT_LT(image.pixelColor(coin).lightness(), 110) << nom.toStdString();
        images.append(image);
        if (!dossier.isEmpty()) {
            ASSERT_TRUE(image.save(QDir(dossier).filePath(nom))) << nom.toStdString();
        }
    }
    ModeEssai::imposer(ModeEssai::Apparence::claire, std::nullopt);
    CharteReglages::imposer(std::nullopt);
    // Le fond de la page : clair d'un côté, sombre de l'autre.
    EXPECT_GT(images.at(0).pixelColor(images.at(0).width() - 4, images.at(0).height() - 4).lightness(), 200);
    EXPECT_LT(images.at(1).pixelColor(images.at(1).width() - 4, images.at(1).height() - 4).lightness(), 80);
}
