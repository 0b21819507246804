/*
 * Tries global shortcuts on a test X server, with key presses sent by xdotool and a second X
 * client competing for the same keys. A press goes from the server to the TouchesGlobalesX11 port,
 * whose callback notes the registration number in numeros, while RaccourciGlobal, built on that
 * port, counts the presses of its own shortcut in appuis. The second client shows what the server
 * really holds: it can grab a combination only if nobody else has it. The last test puts
 * EtatReglages on top and records a new shortcut from a focused window.
 */
#include "commun/Patience.h"
#include "commun/ServeurX.h"

#include "Corvane/Clavier/RaccourciGlobal.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Plateforme/Linux/ClavierX11.h"
#include "Plateforme/Linux/GestionnaireFenetresX11.h"
#include "Plateforme/Linux/TouchesGlobalesX11.h"
#include "Plateforme/Simule/ClavierSimule.h"
#include "Plateforme/Simule/SessionSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QList>
#include <QThread>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>

using namespace corvane;
using namespace plateforme;
using namespace Qt::StringLiterals;
using Mod = Raccourci::Modificateurs;

namespace {

// Une autre application du bureau, qui saisit des touches pour elle.
class AutreClient
{
public:
    explicit AutreClient(const QString &affichage)
        : connexion_(xcb_connect(affichage.toLocal8Bit().constData(), nullptr))
        , racine_(xcb_setup_roots_iterator(xcb_get_setup(connexion_)).data->root)
    {}
    ~AutreClient() { xcb_disconnect(connexion_); }
    // A copy would disconnect the same connection a second time.
    AutreClient(const AutreClient &) = delete;
    AutreClient &operator=(const AutreClient &) = delete;

    // Vrai quand le serveur la lui donne.
    bool saisir(quint8 code, quint16 masque)
    {
        // The checked request followed by xcb_request_check waits for the server's verdict: null
        // means the grab is granted, and an error comes back when another client already holds
        // this key with this mask.
        xcb_generic_error_t *erreur =
            xcb_request_check(connexion_, xcb_grab_key_checked(connexion_, 1, racine_, masque, code,
                                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(erreur);
        return erreur == nullptr;
    }
    void relacher(quint8 code, quint16 masque)
    {
        xcb_ungrab_key(connexion_, code, racine_, masque);
        std::free(xcb_get_input_focus_reply(connexion_, xcb_get_input_focus(connexion_), nullptr));
    }
    // Les modificateurs et verrous allumés selon le serveur.
    quint16 etat()
    {
        auto *reponse = xcb_query_pointer_reply(connexion_, xcb_query_pointer(connexion_, racine_), nullptr);
        const quint16 masque = reponse ? reponse->mask : 0;
        std::free(reponse);
        return masque;
    }

private:
    // Must stay declared before racine_: members are initialised in declaration order, and racine_
    // is read from this connection.
    xcb_connection_t *connexion_;
    xcb_window_t racine_;
};

// Contrôle-Option-K : K est à la place 40 du clavier de référence.
const Raccourci controleOptionK{40, Mod::controle | Mod::option, u"k"_s};
// In X bits, 4 for Control and 8 for Mod1, so 12. The tests add the lock bits themselves: 2 for
// Caps Lock, 16 for Mod2.
constexpr quint16 masqueControleAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

class TouchesGlobalesSurX : public SurServeurX
{
protected:
    void SetUp() override
    {
        SurServeurX::SetUp();
        // A skip in the base SetUp returns from that function alone, so it must be checked here
        // before the server is used.
        if (IsSkipped())
            return;
        touches = std::make_unique<TouchesGlobalesX11>(serveur().affichage().toLocal8Bit());
        ASSERT_TRUE(touches->estConnecte());
        touches->installer([this](quint32 numero) { numeros.append(numero); });
        global = std::make_unique<RaccourciGlobal>(*touches, [this] { ++appuis; });
        autre = std::make_unique<AutreClient>(serveur().affichage());
        // Shortcuts name a place on the reference keyboard, but the other client grabs by X
        // keycode, hence this conversion.
        code = ClavierX11::codeX(controleOptionK.codeTouche);
    }
    void TearDown() override
    {
        // Goes first because it was built on *touches, which must still exist while it is
        // destroyed.
        global.reset();
        autre.reset();
        touches.reset();
    }

    void taper(const QString &touches_)
    {
        // This waits for xdotool to finish, not for the press to be handled. Callers that expect
        // an effect must still poll for it with attendreQue.
        const auto issue = serveur().executer(u"xdotool"_s, {u"key"_s, touches_});
        ASSERT_TRUE(issue.fini && issue.code == 0) << issue.erreurs.toStdString();
    }

    std::unique_ptr<TouchesGlobalesX11> touches;
    std::unique_ptr<RaccourciGlobal> global;
    std::unique_ptr<AutreClient> autre;
    quint8 code = 0;
    int appuis = 0;
    QList<quint32> numeros;
};

} // namespace

TEST_F(TouchesGlobalesSurX, UneToucheLibreSEnregistreEtSaPressionDeclencheLAction)
{
    struct Cas
    {
        Raccourci raccourci;
        QString frappe;
    };
    const Cas cas[] = {
        {controleOptionK, u"ctrl+alt+k"_s},
        // Commande devient Super.
        {Raccourci{40, Mod::commande, u"k"_s}, u"super+k"_s},
        {Raccourci{96, Mod::majuscule, std::nullopt}, u"shift+F5"_s},
    };
    for (const Cas &c : cas) {
        // The fixture lives through the whole loop, so both records are emptied or the counts of
        // the previous shortcut would carry over.
        appuis = 0;
        numeros.clear();
        ASSERT_EQ(global->enregistrer(c.raccourci), IssueRaccourci::enregistre()) << c.frappe.toStdString();
        EXPECT_EQ(global->actuel(), c.raccourci);
        taper(c.frappe);
        EXPECT_TRUE(borne::attendreQue([&] { return appuis == 1; })) << c.frappe.toStdString();
        EXPECT_EQ(numeros, QList<quint32>{1});
        // Une autre combinaison de la même touche n'est pas la nôtre.
        taper(u"k"_s);
        taper(u"ctrl+k"_s);
        // Nothing should happen, so there is no condition to wait for: the test catches up with
        // the server and has the port process its events before checking that the count has not
        // moved.
        ServeurX::rattraper();
        touches->traiter();
        EXPECT_EQ(appuis, 1) << c.frappe.toStdString();
    }
}

TEST_F(TouchesGlobalesSurX, UneToucheSaisieParUnAutreClientEstPriseEtRienNEnReste)
{
    ASSERT_EQ(global->enregistrer(controleOptionK), IssueRaccourci::enregistre());
    global->retirer();
    // L'autre ne tient que la variante Verr. Num. : nos saisies des autres variantes sont rendues.
    ASSERT_TRUE(autre->saisir(code, masqueControleAlt | XCB_MOD_MASK_2));
    // The other client holds mask 12 | 16 = 28, Num Lock on. That one refusal makes the whole
    // registration fail, and the three grabs below, on masks 12, 14 and 30, succeed only if no
    // variant was left behind.
    EXPECT_EQ(global->enregistrer(controleOptionK), IssueRaccourci::dejaPris());
    EXPECT_FALSE(global->actuel());
    EXPECT_FALSE(RaccourciGlobal::estLibre(*touches, controleOptionK));
    EXPECT_EQ(global->enregistrer(controleOptionK, RaccourciGlobal::Mode::partageSeul), IssueRaccourci::dejaPris());
    EXPECT_TRUE(autre->saisir(code, masqueControleAlt));
    EXPECT_TRUE(autre->saisir(code, masqueControleAlt | XCB_MOD_MASK_LOCK));
    EXPECT_TRUE(autre->saisir(code, masqueControleAlt | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2));
}

// Les issues du port par leur nom, et ce qu'en fait la touche d'ouverture.
TEST_F(TouchesGlobalesSurX, ChaqueIssueDuPortPorteSonNom)
{
    // Une place du clavier de référence qui n'a pas de touche X.
    constexpr quint16 sansTouche = 0x7fff;
    ASSERT_EQ(ClavierX11::codeX(sansTouche), 0);
    const auto inconnue = touches->enregistrer(sansTouche, TouchesGlobales::controle, 1, true);
    EXPECT_EQ(inconnue.issue, TouchesGlobales::Issue::toucheInconnue);
    EXPECT_FALSE(inconnue.reference);
    EXPECT_EQ(global->enregistrer(Raccourci{sansTouche, Mod::controle, std::nullopt}),
              IssueRaccourci::refuse(IssueRaccourci::statutParametre));

    // X n'a pas d'écoute partagée : un partage est toujours pris, sans rien saisir.
    const auto partage = touches->enregistrer(40, TouchesGlobales::controle | TouchesGlobales::option, 1, false);
    EXPECT_EQ(partage.issue, TouchesGlobales::Issue::dejaPrise);
    // This grab proves that the refused share took nothing, and it also sets up the next step: the
    // exclusive request below fails because the other client now holds the combination.
    EXPECT_TRUE(autre->saisir(code, masqueControleAlt));

    const auto prise = touches->enregistrer(40, TouchesGlobales::controle | TouchesGlobales::option, 1, true);
    EXPECT_EQ(prise.issue, TouchesGlobales::Issue::dejaPrise);
    EXPECT_EQ(prise.codeErreur, 0);
}

TEST_F(TouchesGlobalesSurX, UneSondeNEstPasPrisePourLaToucheDOuverture)
{
    const Raccourci controleOptionJ{38, Mod::controle | Mod::option, u"j"_s};
    ASSERT_EQ(global->enregistrer(controleOptionK), IssueRaccourci::enregistre());
    // Registers directly on the port, beside RaccourciGlobal, under the probe number. The press
    // must then reach the callback as 2 while appuis stays at 0.
    const auto sonde = touches->enregistrer(38, RaccourciGlobal::modificateursSysteme(controleOptionJ.modificateurs),
                                            RaccourciGlobal::numeroSonde, true);
    ASSERT_TRUE(sonde.enregistree());
    taper(u"ctrl+alt+j"_s);
    EXPECT_TRUE(borne::attendreQue([&] { return !numeros.isEmpty(); }));
    EXPECT_EQ(numeros, QList<quint32>{2});
    EXPECT_EQ(appuis, 0);
    // Given back here, otherwise the check below would not find Control-Option-J free.
    touches->retirer(*sonde.reference);

    // Sonder la touche que nous tenons ne la relâche pas.
    EXPECT_FALSE(RaccourciGlobal::estLibre(*touches, controleOptionK));
    EXPECT_TRUE(RaccourciGlobal::estLibre(*touches, controleOptionJ));
    taper(u"ctrl+alt+k"_s);
    EXPECT_TRUE(borne::attendreQue([&] { return appuis == 1; }));
    EXPECT_FALSE(autre->saisir(code, masqueControleAlt));
}

TEST_F(TouchesGlobalesSurX, VerrNumAllumeLaToucheRepondToujours)
{
    ASSERT_EQ(global->enregistrer(controleOptionK), IssueRaccourci::enregistre());
    taper(u"Num_Lock"_s);
    const bool allume = borne::attendreQue([&] { return autre->etat() & XCB_MOD_MASK_2; });
    // A plain if rather than an assertion, which would leave the test with Num Lock possibly still
    // on. The key is pressed again first, and the failure is reported afterwards.
    if (allume) {
        taper(u"ctrl+alt+k"_s);
        EXPECT_TRUE(borne::attendreQue([&] { return appuis == 1; }));
    }
    taper(u"Num_Lock"_s);
    ASSERT_TRUE(allume) << "Verr. Num. ne s'est pas allumé";
}

TEST_F(TouchesGlobalesSurX, RetirerRelacheLaToucheAuxAutres)
{
    ASSERT_EQ(global->enregistrer(controleOptionK), IssueRaccourci::enregistre());
    EXPECT_FALSE(autre->saisir(code, masqueControleAlt));
    global->retirer();
    EXPECT_TRUE(autre->saisir(code, masqueControleAlt));
    EXPECT_TRUE(autre->saisir(code, masqueControleAlt | XCB_MOD_MASK_LOCK));
    // The other client holds the combination by now, so this press belongs to it and must not
    // count as ours.
    taper(u"ctrl+alt+k"_s);
    ServeurX::rattraper();
    touches->traiter();
    EXPECT_EQ(appuis, 0);
}

TEST_F(TouchesGlobalesSurX, LEnregistrementPrendLaToucheTapeeDansUneFenetreEtLEnregistre)
{
    TempsVirtuel temps;
    SessionSimulee session;
    ClavierSimule clavier;
    GestionnaireFenetresX11 fenetres;
    // EtatReglages acts on the real shortcut through these two functions, so its state and the
    // grabs on the server can be compared. The objects it depends on are declared before it and
    // outlive it.
    EtatReglages etat(
        controleOptionK, [this](const Raccourci &cle) { return global->enregistrer(cle); },
        [this] { global->retirer(); }, Raccourci::parDefaut(),
        EtatReglages::Dependances{temps, temps, *touches, session, clavier, fenetres, EtatReglages::sonde(*touches)});
    ASSERT_EQ(etat.reprendre(), IssueRaccourci::enregistre());

    QLineEdit champ;
    champ.resize(300, 40);
    champ.show();
    ASSERT_TRUE(borne::attendreQue([&] { return champ.windowHandle() && champ.windowHandle()->isExposed(); }));
    champ.activateWindow();
    // The key being recorded arrives as an ordinary press in the focused window, so typing must
    // wait until the field is exposed and has the focus.
    ASSERT_TRUE(borne::attendreQue([&] { return QGuiApplication::focusWindow() == champ.windowHandle(); }));

    etat.commencerEnregistrement();
    // Relâchée le temps de l'enregistrement, la touche en service arrive à la fenêtre… qui ne la voit pas.
    taper(u"ctrl+alt+k"_s);
    EXPECT_TRUE(borne::attendreQue([&] { return !etat.enregistrement(); }));
    EXPECT_EQ(etat.raccourci(), controleOptionK);
    etat.commencerEnregistrement();
    taper(u"super+j"_s);
    const Raccourci superJ{38, Mod::commande, u"j"_s};
    EXPECT_TRUE(borne::attendreQue([&] { return etat.raccourci() == superJ; }));
    EXPECT_FALSE(etat.enregistrement());
    EXPECT_EQ(global->actuel(), superJ);
    // Both presses were taken by the recording, and none of their text reached the field.
    EXPECT_TRUE(champ.text().isEmpty());

    appuis = 0;
    taper(u"super+j"_s);
    EXPECT_TRUE(borne::attendreQue([&] { return appuis == 1; }));
}
