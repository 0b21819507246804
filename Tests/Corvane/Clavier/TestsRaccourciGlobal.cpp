/*
 * Checks a global shortcut object against a simulated key registry, covering modifier masks, the
 * order of exclusive and shared attempts, delivery of presses, the probe for a free key, and
 * cleanup on destruction. The fixture tests share one registry and one shortcut whose action
 * counts presses, while the mode table builds a new registry for each case so that attempts do not
 * mix. Assertions read the registry in two ways: what is registered now, and the history of
 * attempts, which keeps those that failed or were released.
 */
#include <gtest/gtest.h>

#include "Corvane/Clavier/RaccourciGlobal.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/Simule/TouchesGlobalesSimulees.h"

using namespace corvane;
using namespace Qt::StringLiterals;
using plateforme::TouchesGlobales;
using plateforme::TouchesGlobalesSimulees;
using Occupation = TouchesGlobalesSimulees::Occupation;
using Mode = RaccourciGlobal::Mode;
using Mod = Raccourci::Modificateurs;

namespace {

const Raccourci optionEspace = Raccourci::parDefaut();
constexpr quint32 masqueOption = TouchesGlobales::option;

// Declaration order matters: the shortcut is built from the registry and its action writes to the
// counter, so both must come first and are destroyed last. GoogleTest builds a new fixture for
// each test, so the count starts at 0.
struct RaccourciGlobalTest : testing::Test
{
    TouchesGlobalesSimulees touches;
    int appuis = 0;
    RaccourciGlobal raccourci{touches, [this] { ++appuis; }};
};

} // namespace

TEST(RaccourciGlobal, TraduitLesModificateursEnMasqueDuRegistre)
{
    struct Cas
    {
        Mod modificateurs;
        quint32 masque;
    };
    // The masks combine bit by bit: 0x1000 | 0x800 | 0x200 | 0x100 gives 0x1B00.
    const Cas cas[] = {
        {Mod::commande, 0x100},
        {Mod::majuscule, 0x200},
        {Mod::option, 0x800},
        {Mod::controle, 0x1000},
        {Mod::controle | Mod::option | Mod::majuscule | Mod::commande, 0x1B00},
        // Un bit inconnu tombe.
        {Mod{16} | Mod::option, 0x800},
        {Mod{}, 0},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(RaccourciGlobal::modificateursSysteme(c.modificateurs), c.masque) << c.modificateurs.brut;
}

TEST_F(RaccourciGlobalTest, EnregistreUneToucheLibreEtRetireLaPrecedenteAvantChaqueEssai)
{
    EXPECT_FALSE(raccourci.actuel());
    // Construction alone installs the handler, before any key is registered.
    EXPECT_EQ(touches.gestionnaires(), 1);
    EXPECT_EQ(raccourci.enregistrer(optionEspace), IssueRaccourci::enregistre());
    EXPECT_EQ(raccourci.actuel(), optionEspace);
    // The second call asks for the key already held. It can only succeed if the first registration
    // is dropped before the attempt, which is also why one entry remains and not two.
    EXPECT_EQ(raccourci.enregistrer(optionEspace), IssueRaccourci::enregistre());
    ASSERT_EQ(touches.enregistrements().size(), 1);
    const auto enregistrement = touches.enregistrements().front();
    EXPECT_EQ(enregistrement.codeTouche, 49);
    EXPECT_EQ(enregistrement.modificateurs, masqueOption);
    EXPECT_EQ(enregistrement.numero, RaccourciGlobal::numero);
    EXPECT_TRUE(enregistrement.exclusif);

    raccourci.retirer();
    EXPECT_FALSE(raccourci.actuel());
    EXPECT_TRUE(touches.enregistrements().isEmpty());
}

TEST_F(RaccourciGlobalTest, ClasseChaqueModeSelonCeQueFontLesAutres)
{
    struct Cas
    {
        const char *nom;
        Occupation occupation;
        Mode mode;
        IssueRaccourci attendue;
        // Les essais faits, exclusif ou non, dans l'ordre.
        QList<bool> essais;
    };
    // With both modes allowed, a key others listen to fails the exclusive attempt and then passes
    // the shared one, hence {true, false} and a shared outcome. A system refusal stops after the
    // first attempt, since sharing would not cure it.
    const Cas cas[] = {
        {"libre", Occupation::libre, Mode::exclusifOuPartage, IssueRaccourci::enregistre(), {true}},
        {"tenue seule", Occupation::priseSeule, Mode::exclusifOuPartage, IssueRaccourci::dejaPris(), {true, false}},
        {"écoutée", Occupation::partagee, Mode::exclusifOuPartage, IssueRaccourci::partage(), {true, false}},
        {"écoutée, exclusif seul", Occupation::partagee, Mode::exclusifSeul, IssueRaccourci::dejaPris(), {true}},
        {"libre, partage seul", Occupation::libre, Mode::partageSeul, IssueRaccourci::enregistre(), {false}},
        {"tenue seule, partage seul", Occupation::priseSeule, Mode::partageSeul, IssueRaccourci::dejaPris(), {false}},
        {"refusée", Occupation::refusee, Mode::exclusifOuPartage, IssueRaccourci::refuse(-9870), {true}},
    };
    for (const Cas &c : cas) {
        TouchesGlobalesSimulees registre;
        RaccourciGlobal global(registre, [] {});
        const Raccourci controleK{40, Mod::controle, u"k"_s};
        // Holding another key first lets the last two checks show that a failure also gives up the
        // previous key. This is attempt 0 in the history, which mid(1) skips below.
        global.enregistrer(controleK);
        registre.occuper(49, masqueOption, c.occupation, -9870);
        const auto issue = global.enregistrer(optionEspace, c.mode);
        EXPECT_EQ(issue, c.attendue) << c.nom;
        QList<bool> essais;
        for (const auto &demande : registre.demandes().mid(1))
            essais.append(demande.exclusif);
        EXPECT_EQ(essais, c.essais) << c.nom;
        // Un échec ne laisse aucune touche, pas même la précédente.
        EXPECT_EQ(global.actuel(), issue.ouvreLaBarre() ? std::optional(optionEspace) : std::nullopt) << c.nom;
        EXPECT_EQ(registre.enregistrements().size(), issue.ouvreLaBarre() ? 1 : 0) << c.nom;
    }
}

TEST_F(RaccourciGlobalTest, UnAppuiDeLaToucheDeclencheLActionEtSeJournalise)
{
    raccourci.enregistrer(optionEspace);
    // Opened after the registration, so the message looked for comes from the press.
    const Journal::Capture capture;
    EXPECT_EQ(touches.appuyer(49, masqueOption), 1);
    EXPECT_EQ(appuis, 1);
    EXPECT_TRUE(capture.mentionne(u"raccourci global : appui reçu"));

    raccourci.retirer();
    touches.appuyer(49, masqueOption);
    EXPECT_EQ(appuis, 1);
}

TEST_F(RaccourciGlobalTest, LesAppuisDUnAutreNumeroNeDeclenchentRien)
{
    // Same key and same mask as the default shortcut: only the number tells this registration
    // apart from the object's own.
    touches.enregistrer(49, masqueOption, RaccourciGlobal::numeroSonde, true);
    touches.enregistrer(40, TouchesGlobales::controle, 3, true);
    EXPECT_EQ(touches.appuyer(49, masqueOption), 1);
    EXPECT_EQ(touches.appuyer(40, TouchesGlobales::controle), 1);
    EXPECT_EQ(appuis, 0);
}

TEST_F(RaccourciGlobalTest, LaSondeDitSiUneToucheEstLibreSansLaGarder)
{
    EXPECT_TRUE(RaccourciGlobal::estLibre(touches, optionEspace));
    EXPECT_TRUE(touches.enregistrements().isEmpty());
    // The history holds one attempt while nothing stays registered: the probe really takes the
    // key, then releases it.
    ASSERT_EQ(touches.demandes().size(), 1);
    EXPECT_EQ(touches.demandes().front().numero, RaccourciGlobal::numeroSonde);
    EXPECT_TRUE(touches.demandes().front().exclusif);

    touches.occuper(49, masqueOption, Occupation::partagee);
    EXPECT_FALSE(RaccourciGlobal::estLibre(touches, optionEspace));
    // Celle que nous tenons n'est pas libre non plus.
    const Raccourci controleK{40, Mod::controle, std::nullopt};
    raccourci.enregistrer(controleK);
    EXPECT_FALSE(RaccourciGlobal::estLibre(touches, controleK));
    // The failed probe must leave the object's own registration in place.
    EXPECT_EQ(touches.enregistrements().size(), 1);
}

TEST(RaccourciGlobal, SaDestructionRetireLaToucheEtLeGestionnaire)
{
    TouchesGlobalesSimulees touches;
    {
        // The inner scope destroys the shortcut while the registry is still alive to be inspected.
        RaccourciGlobal raccourci(touches, [] {});
        raccourci.enregistrer(optionEspace);
        EXPECT_EQ(touches.enregistrements().size(), 1);
    }
    EXPECT_TRUE(touches.enregistrements().isEmpty());
    EXPECT_EQ(touches.gestionnaires(), 0);
}
