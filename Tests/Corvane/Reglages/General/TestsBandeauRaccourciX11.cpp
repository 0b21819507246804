// La touche d'ouverture changée depuis la page Générale, sur un bureau X avec un gestionnaire de fenêtres : le
// programme assemblé, ses touches globales saisies sur ce serveur. « Changer le raccourci » d'un clic, la
// combinaison tapée au clavier (xdotool) : les touches du bandeau la montrent, elle ouvre la barre et les
// préférences la gardent. Échap annule ; pendant l'enregistrement, même une touche que le gestionnaire de
// fenêtres tient arrive au programme.

#include "commun/Patience.h"
#include "commun/ServeurX.h"

#include "Corvane/Application/Delegue.h"
#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Reglages/General/BandeauRaccourci.h"
#include "Corvane/Reglages/General/CartesRaccourci.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Reglages/VueReglages.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Linux/ClavierX11.h"
#include "Plateforme/Linux/GestionnaireFenetresX11.h"
#include "Plateforme/Linux/TouchesGlobalesX11.h"
#include "Plateforme/Systeme.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// Contrôle-Option et une lettre, rangés comme la touche d'ouverture les range (codes du clavier de référence).
Raccourci generalControleOption(quint16 code, const QString &lettre)
{
    return Raccourci{code, Raccourci::Modificateurs::controle | Raccourci::Modificateurs::option, lettre};
}

class GeneralSurX : public SurServeurXEtXdotool
{
protected:
    void SetUp() override
    {
        SurServeurXEtXdotool::SetUp();
        if (IsSkipped())
            return;
        // La première frappe synthétique d'une connexion fait relâcher un instant à openbox toutes ses touches, le
        // temps de les saisir à nouveau : Alt-Espace, essayé par la page dans cet intervalle, serait libre. Les
        // touches de ces essais viennent donc d'une connexion qui a déjà frappé, avant qu'openbox ne démarre.
        clavier_ = xcb_connect(serveur().affichage().toLocal8Bit().constData(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(clavier_), 0);
        frapper({codeMajuscule});
        ASSERT_TRUE(serveur().demarrerGestionnaire()) << "openbox ne démarre pas";
        ASSERT_TRUE(dossier.isValid());
        // Le programme sur le système simulé, sauf ses touches globales, saisies pour de vrai sur ce serveur, et ses
        // fenêtres, qui y reçoivent les touches tapées.
        systeme.touchesGlobales = std::make_unique<plateforme::TouchesGlobalesX11>(serveur().affichage().toLocal8Bit());
        systeme.fenetres = std::make_unique<plateforme::GestionnaireFenetresX11>();
        preferences.definirRaccourci(ctrlAltK);
        systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
        PortApplication::Parametres parametres;
        parametres.serviceCle = u"fr.pimlet.Pimlet"_s;
        parametres.dossierRaccourcis = dossier.path();
        parametres.fichierFenetres = dossier.filePath(u"fenetres.json"_s);
        delegue = std::make_unique<Delegue>(systeme, preferences, parametres);
        ASSERT_TRUE(attendreQue([&] { return delegue->etatReglages().raccourci() == ctrlAltK; }));
        xdotool({u"mousemove"_s, u"--sync"_s, u"300"_s, u"300"_s});
        delegue->afficherReglages(OngletReglages::general, true);
        ASSERT_TRUE(attendreQue([&] {
            return delegue->fenetreReglages() && delegue->fenetreReglages()->isActiveWindow();
        })) << "la fenêtre des réglages n'a pas le clavier";
        bandeau = delegue->vueReglages()->page()->findChild<BandeauRaccourci *>();
        ASSERT_NE(bandeau, nullptr);
    }

    void TearDown() override
    {
        if (clavier_)
            xcb_disconnect(clavier_);
        delegue.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ServeurX::rattraper();
    }

    // Un clic de souris au milieu du bouton, comme une main.
    void cliquer(const QWidget &bouton) const
    {
        const QPoint point = bouton.mapToGlobal(QPoint(bouton.width() / 2, bouton.height() / 2));
        xdotool(
            {u"mousemove"_s, u"--sync"_s, QString::number(point.x()), QString::number(point.y()), u"click"_s, u"1"_s});
    }

    void commencer()
    {
        EtatReglages &etat = delegue->etatReglages();
        ASSERT_EQ(bandeau->boutonPrincipal()->text(), u"Changer le raccourci"_s);
        cliquer(*bandeau->boutonPrincipal());
        ASSERT_TRUE(attendreQue([&] { return etat.enregistrement(); })) << "le clic n'a pas lancé l'enregistrement";
        EXPECT_TRUE(bandeau->inviteVisible());
        EXPECT_EQ(bandeau->boutonPrincipal()->text(), u"Annuler"_s);
        EXPECT_EQ(bandeau->sonnette()->legende()->texte(), u"Échap pour annuler"_s);
    }

    // Les touches (codes du clavier de référence) enfoncées dans l'ordre puis relâchées, par la connexion qui a
    // déjà frappé.
    void frapper(const std::vector<quint16> &touches) const
    {
        for (const quint16 touche : touches)
            xcb_test_fake_input(clavier_, XCB_KEY_PRESS, plateforme::ClavierX11::codeX(touche), XCB_CURRENT_TIME,
                                XCB_NONE, 0, 0, 0);
        for (auto touche = touches.rbegin(); touche != touches.rend(); ++touche)
            xcb_test_fake_input(clavier_, XCB_KEY_RELEASE, plateforme::ClavierX11::codeX(*touche), XCB_CURRENT_TIME,
                                XCB_NONE, 0, 0, 0);
        std::free(xcb_get_input_focus_reply(clavier_, xcb_get_input_focus(clavier_), nullptr));
    }

    // Alt-Espace refusé à un autre client : openbox le tient.
    bool openboxTientAltEspace() const
    {
        plateforme::TouchesGlobalesX11 sonde(serveur().affichage().toLocal8Bit());
        const auto essai =
            sonde.enregistrer(Raccourci::parDefaut().codeTouche, plateforme::TouchesGlobales::option, 1, true);
        if (essai.reference)
            sonde.retirer(*essai.reference);
        return essai.issue == plateforme::TouchesGlobales::Issue::dejaPrise;
    }

    static constexpr quint16 codeMajuscule = 56;
    static constexpr quint16 codeOption = 58;
    xcb_connection_t *clavier_ = nullptr;

    // La barre s'ouvre sur cette combinaison : le programme dit l'appui reçu, puis la barre affichée.
    bool ouvreLaBarre(const QString &touches)
    {
        journal.vider();
        xdotool({u"key"_s, touches});
        return attendreQue([&] { return journal.mentionne(u"barre affichée"); });
    }

    const Raccourci ctrlAltK = generalControleOption(40, u"k"_s);
    RemplacementLocalisation enFrancais{LangueInterface::fr};
    Journal::Capture journal;
    QTemporaryDir dossier;
    plateforme::Systeme systeme = plateforme::systemeSimule();
    Preferences preferences{*systeme.defauts};
    std::unique_ptr<Delegue> delegue;
    BandeauRaccourci *bandeau = nullptr;
};

} // namespace

TEST_F(GeneralSurX, UneToucheTapeePendantLEnregistrementDevientLaToucheDOuverture)
{
    ASSERT_EQ(bandeau->touches(), (QStringList{u"Ctrl"_s, u"Alt"_s, u"K"_s}));
    commencer();
    xdotool({u"key"_s, u"ctrl+alt+j"_s});
    const Raccourci ctrlAltJ = generalControleOption(38, u"j"_s);
    EtatReglages &etat = delegue->etatReglages();
    ASSERT_TRUE(attendreQue([&] { return !etat.enregistrement(); }));
    EXPECT_TRUE(etat.raccourci().memeCombinaison(ctrlAltJ)) << etat.raccourci().libelle(u"Espace"_s).toStdString();
    EXPECT_EQ(etat.messageRaccourci(), std::nullopt);
    EXPECT_EQ(bandeau->touches(), (QStringList{u"Ctrl"_s, u"Alt"_s, u"J"_s}));
    EXPECT_FALSE(bandeau->inviteVisible());
    EXPECT_EQ(bandeau->boutonPrincipal()->text(), u"Changer le raccourci"_s);
    // Gardée dans les préférences (« raccourci »), et c'est elle qui ouvre la barre désormais.
    EXPECT_TRUE(Preferences(*systeme.defauts).raccourci().memeCombinaison(ctrlAltJ));
    EXPECT_TRUE(ouvreLaBarre(u"ctrl+alt+j"_s)) << "la nouvelle touche n'ouvre pas la barre";
}

TEST_F(GeneralSurX, EchapAnnuleEtLaToucheEnServiceOuvreToujoursLaBarre)
{
    commencer();
    xdotool({u"key"_s, u"Escape"_s});
    EtatReglages &etat = delegue->etatReglages();
    ASSERT_TRUE(attendreQue([&] { return !etat.enregistrement(); }));
    EXPECT_EQ(etat.raccourci(), ctrlAltK);
    EXPECT_EQ(bandeau->touches(), (QStringList{u"Ctrl"_s, u"Alt"_s, u"K"_s}));
    EXPECT_EQ(Preferences(*systeme.defauts).raccourci(), ctrlAltK);
    EXPECT_TRUE(ouvreLaBarre(u"ctrl+alt+k"_s)) << "la touche en service n'ouvre plus la barre";
}

TEST_F(GeneralSurX, PendantLEnregistrementLeProgrammeTientToutLeClavier)
{
    // Le gestionnaire de fenêtres tient Alt-Espace (son menu de fenêtre) : sans prendre le clavier, la page ne
    // la verrait jamais. Elle la reçoit, l'essaie, et dit qu'elle est prise.
    ASSERT_TRUE(openboxTientAltEspace()) << "openbox ne tient pas Alt-Espace";
    commencer();
    frapper({codeOption, Raccourci::parDefaut().codeTouche});
    EtatReglages &etat = delegue->etatReglages();
    ASSERT_TRUE(attendreQue([&] { return !etat.enregistrement(); })) << "Alt-Espace n'est pas arrivé à la page";
    // Ce que la page a retenu à la place, pour comprendre un échec.
    ASSERT_TRUE(etat.raccourciPris().has_value())
        << "raccourci : " << etat.raccourci().libelle(u"Espace"_s).toStdString()
        << ", message : " << etat.messageRaccourci().value_or(u"aucun"_s).toStdString();
    EXPECT_TRUE(etat.raccourciPris()->pris.memeCombinaison(Raccourci::parDefaut()));
    EXPECT_EQ(etat.raccourci(), ctrlAltK);
    EXPECT_TRUE(attendreQue([&] {
        auto *vue = delegue->vueReglages()->page()->findChild<CarteRaccourciPris *>();
        return vue && vue->isVisible();
    })) << "la carte de la touche prise n'est pas montrée";
    EXPECT_FALSE(bandeau->boutonParDefaut()->isVisible());
    // Le clavier est rendu : la touche en service ouvre la barre.
    EXPECT_TRUE(ouvreLaBarre(u"ctrl+alt+k"_s));
}
