/*
 * Checks the state behind the settings window: the opening shortcut, its recording from the
 * keyboard, the retries when another program holds the key, and the permissions shown to the user.
 * Each test builds the state on a bench of simulated services, calls `reprendre` when the shortcut
 * should be in service, then acts through key presses, signals or virtual time. Results are read
 * from the state itself, from the global registration and from the log of requests made to the
 * simulated registry. Since time is virtual, delays are checked to the millisecond without
 * waiting, and the number of pending timers shows whether anything was left behind.
 */
#include <gtest/gtest.h>

#include "Corvane/Reglages/BancReglages.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Linux/ClavierX11.h"
#include "Plateforme/Simule/ClavierSimule.h"
#include "Plateforme/Simule/SessionSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Simule/TouchesGlobalesSimulees.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include <chrono>
#include <memory>

using namespace corvane;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using plateforme::TouchesGlobales;
using plateforme::TouchesGlobalesSimulees;
using Occupation = TouchesGlobalesSimulees::Occupation;
using Mod = Raccourci::Modificateurs;
using Occasion = ReessaiRaccourci::Occasion;

// La sonde des touches libres se donne avec les dépendances : sans elle, elles ne se bâtissent pas. Entre
// accolades : clang 14 ne bâtit pas un agrégat entre parenthèses.
template <typename... Parts>
constexpr bool dependancesAvec = requires(Parts &...parts)
{
    // The braces are tried inside a `requires` expression, so a set of parts that cannot build the
    // aggregate gives false instead of stopping the compilation.
    EtatReglages::Dependances{parts...};
};
// Six parts, without the probe, must be rejected. The two assertions differ only by that last
// part, so the refusal can only be due to its absence.
static_assert(!dependancesAvec<plateforme::Planificateur, plateforme::Horloge, TouchesGlobales, plateforme::Session,
                               plateforme::Clavier, plateforme::GestionnaireFenetres>);
// With the probe the aggregate builds. The home folder that some tests pass as an eighth part is
// not needed here, so it may be omitted.
static_assert(
    dependancesAvec<plateforme::Planificateur, plateforme::Horloge, TouchesGlobales, plateforme::Session,
                    plateforme::Clavier, plateforme::GestionnaireFenetres, Branchement<bool(const Raccourci &)>>);

namespace {

const Raccourci optionEspace = Raccourci::parDefaut();
// The number is the key's reference place on the keyboard and the letter the character shown for
// it. `commandeK` uses the same place, so only the modifier tells the two combinations apart.
const Raccourci controleK{40, Mod::controle, u"k"_s};
const Raccourci commandeK{40, Mod::commande, u"k"_s};

// The status the simulated registry is given for a refusal. The tests check the message shown to
// the user, which does not contain this number.
constexpr qint32 statutRefus = -9870;

// Une fenêtre qui compte les touches qui lui arrivent.
class Cible : public QWidget
{
public:
    int touches = 0;

protected:
    // Counts the press without passing it on. A count that stays at zero shows that the recording
    // kept the key from the window.
    void keyPressEvent(QKeyEvent *) override { ++touches; }
};

// Inherits from the bench as well as from the test class, so `etat`, `temps`, `session` and the
// other simulated services are used by their bare names.
struct EtatReglagesTest : testing::Test, essais::BancReglages
{
    // Never shown: events are sent to it directly, so it needs neither a screen nor focus.
    Cible cible;

    void creer(const Raccourci &raccourci = optionEspace) { creerEtat(raccourci); }

    void occuper(const Raccourci &cle, Occupation occupation) { BancReglages::occuper(cle, occupation, statutRefus); }

    // Une pression de touche à la place de référence `code`, envoyée à une fenêtre de l'application.
    void presser(quint16 code, int cle, Qt::KeyboardModifiers modificateurs = {}, const QString &texte = {})
    {
        // The place is converted to an X11 code and passed as the native scan code, because a
        // shortcut is recorded by physical place and not just by the Qt key.
        QKeyEvent evenement(QEvent::KeyPress, cle, modificateurs, plateforme::ClavierX11::codeX(code), 0, 0, texte);
        // `sendEvent` goes through the application's event filters before reaching the widget, so
        // a listener can take the press first, as it would with a real one.
        QCoreApplication::sendEvent(&cible, &evenement);
    }

    // Les enregistrements de la touche d'ouverture demandés au registre (sondes à part).
    qsizetype essais() const
    {
        qsizetype nombre = 0;
        // A request counts only if it carries the opening shortcut's number and is exclusive.
        // Probes for a free key go through the same registry and would otherwise inflate the
        // number of attempts.
        for (const auto &demande : touches.demandes())
            nombre += demande.numero == RaccourciGlobal::numero && demande.exclusif;
        return nombre;
    }
};

} // namespace

TEST_F(EtatReglagesTest, ACreationLitLesAutorisationsSansRienEnregistrer)
{
    // Set before `creer`, because the permissions are read during construction.
    session.inscrit = true;
    clavier.confiance = false;
    creer();
    EXPECT_EQ(etat->raccourci(), optionEspace);
    EXPECT_FALSE(etat->enregistrement());
    EXPECT_FALSE(etat->messageRaccourci());
    EXPECT_FALSE(etat->raccourciPris());
    EXPECT_FALSE(etat->aidePartage());
    EXPECT_TRUE(etat->ouvertureSession());
    EXPECT_FALSE(etat->ouvertureAApprouver());
    EXPECT_TRUE(etat->accesComplet());
    EXPECT_FALSE(etat->accessibilite());
    EXPECT_EQ(etat->onglet(), OngletReglages::general);
    // Building the state must not take the key: that is left to `reprendre`, which the caller runs
    // when it is ready.
    EXPECT_TRUE(touches.demandes().isEmpty());
}

TEST_F(EtatReglagesTest, ReprendreUneToucheLibreNeLaissePasDAideNiDeMinuterie)
{
    creer();
    EXPECT_EQ(etat->reprendre(), IssueRaccourci::enregistre());
    EXPECT_EQ(global.actuel(), optionEspace);
    EXPECT_FALSE(etat->messageRaccourci());
    EXPECT_FALSE(etat->raccourciPris());
    EXPECT_FALSE(etat->reessai().enAttente);
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
}

TEST_F(EtatReglagesTest, UneTouchePriseAuDemarrageEstReessayeeTrenteSecondesApres)
{
    occuper(controleK, Occupation::priseSeule);
    creer(controleK);
    // The capture must exist before the retry, since it is used to find the line logged at that
    // moment.
    const Journal::Capture capture;
    EXPECT_EQ(etat->reprendre(), IssueRaccourci::dejaPris());
    EXPECT_EQ(etat->messageRaccourci(), u"Ce raccourci est déjà pris : pour l'instant, il n'ouvre pas Pimlet."_s);
    ASSERT_TRUE(etat->raccourciPris());
    // In order: the key that was refused, who holds it, the fallback offered, and whether a retry
    // is waiting.
    EXPECT_EQ(*etat->raccourciPris(),
              (AideRaccourciPris{controleK, AideRaccourciPris::Cause::autre, optionEspace, true}));
    EXPECT_TRUE(etat->reessai().enAttente);
    EXPECT_EQ(essais(), 1);

    // Stops 100 ms before the deadline to show that nothing happens early. The key is then freed,
    // and the attempt still comes only when the full 30 seconds are reached: freeing a key
    // triggers nothing by itself.
    temps.avancer(29900ms);
    EXPECT_EQ(essais(), 1);
    occuper(controleK, Occupation::libre);
    temps.avancer(100ms);
    EXPECT_EQ(essais(), 2);
    EXPECT_TRUE(capture.mentionne(u"raccourci pris : nouvel essai (minuterie)"));
    EXPECT_EQ(global.actuel(), controleK);
    EXPECT_FALSE(etat->messageRaccourci());
    EXPECT_FALSE(etat->raccourciPris());
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
}

TEST_F(EtatReglagesTest, UneToucheToujoursPriseEstReessayeeToutesLesTrenteSecondes)
{
    occuper(controleK, Occupation::priseSeule);
    creer(controleK);
    etat->reprendre();
    temps.avancer(30s);
    temps.avancer(30s);
    // Attempts at 0, 30 and 60 seconds make three.
    EXPECT_EQ(essais(), 3);
    // Une minuterie partie trop tôt ne réessaie pas, mais se réarme pour l'échéance.
    temps.avancer(10s);
    // At 70 seconds the last attempt is only 10 seconds old, so this call is too early and must
    // not count. The 20 seconds that follow lead to 90, where the fourth attempt is due, as if the
    // early call had not taken place.
    etat->reessayer(Occasion::minuterie);
    EXPECT_EQ(essais(), 3);
    temps.avancer(20s);
    EXPECT_EQ(essais(), 4);
    // Re-arming replaces the timer. A second one left pending would double the attempts from then
    // on.
    EXPECT_EQ(temps.minuteriesEnAttente(), 1u);
}

TEST_F(EtatReglagesTest, LActivationEtLOuvertureDesReglagesReessaientApresUneSeconde)
{
    occuper(controleK, Occupation::priseSeule);
    creer(controleK);
    etat->reprendre();
    temps.avancer(500ms);
    // The signal is emitted by hand, which imitates the application coming to the front without
    // any real window being activated.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    etat->reessayer(Occasion::ouvertureReglages);
    // Only half a second has gone by since the first attempt, so neither occasion is allowed to
    // retry.
    EXPECT_EQ(essais(), 1);

    temps.avancer(500ms);
    // The full second has now passed, but leaving the foreground is not an occasion to retry; the
    // activation just after is.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(essais(), 1);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(essais(), 2);
    temps.avancer(1s);
    etat->reessayer(Occasion::ouvertureReglages);
    // The delay runs from the latest attempt, whatever caused it: with attempts at 0 and 1 second,
    // opening the settings at 2 seconds is allowed.
    EXPECT_EQ(essais(), 3);

    // Libre enfin : plus d'essai en attente, l'activation ne fait plus rien.
    occuper(controleK, Occupation::libre);
    temps.avancer(1s);
    etat->reessayer(Occasion::activation);
    EXPECT_EQ(essais(), 4);
    temps.avancer(5s);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    etat->reessayer(Occasion::ouvertureReglages);
    EXPECT_EQ(essais(), 4);
}

TEST_F(EtatReglagesTest, UnMessageOuUneAideInchangesNeSontPasRepublies)
{
    occuper(controleK, Occupation::priseSeule);
    creer(controleK);
    // The spies are set before `reprendre`, so the first failure is counted. The second attempt,
    // at 30 seconds, ends the same way and must leave each count at 1.
    QSignalSpy message(etat.get(), &EtatReglages::messageRaccourciChange);
    QSignalSpy aide(etat.get(), &EtatReglages::raccourciPrisChange);
    QSignalSpy partage(etat.get(), &EtatReglages::aidePartageChange);
    etat->reprendre();
    temps.avancer(30s);
    EXPECT_EQ(essais(), 2);
    EXPECT_EQ(message.count(), 1);
    EXPECT_EQ(aide.count(), 1);
    EXPECT_EQ(partage.count(), 0);
}

TEST_F(EtatReglagesTest, EnregistreUneNouvelleToucheAuClavier)
{
    creer();
    etat->reprendre();
    QSignalSpy enregistrement(etat.get(), &EtatReglages::enregistrementChange);
    QSignalSpy raccourci(etat.get(), &EtatReglages::raccourciChange);
    etat->commencerEnregistrement();
    EXPECT_TRUE(etat->enregistrement());
    EXPECT_EQ(suspensions, 1);
    // The key in service is released while recording; otherwise the system would keep it for
    // itself and it could not be pressed again as the new choice.
    EXPECT_FALSE(global.actuel());
    // A second start during a recording must do nothing: suspending twice would disturb what has
    // to be restored at the end.
    etat->commencerEnregistrement();
    EXPECT_EQ(suspensions, 1);

    // Les modificateurs seuls ne font rien ; aucune touche n'atteint la fenêtre.
    presser(59, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(etat->enregistrement());
    EXPECT_FALSE(etat->messageRaccourci());
    // With Control held, the event's text is a control character and not a letter. The recorded
    // shortcut must nevertheless show "k", so that text cannot be taken as it is.
    presser(40, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, u"\x0b"_s);
    EXPECT_EQ(cible.touches, 0);
    EXPECT_FALSE(etat->enregistrement());
    const Raccourci attendu{40, Mod::controle | Mod::option, u"k"_s};
    EXPECT_EQ(etat->raccourci(), attendu);
    EXPECT_EQ(global.actuel(), attendu);
    // Once for the start and once for the end: the ignored repeat and the lone modifier published
    // nothing.
    EXPECT_EQ(enregistrement.count(), 2);
    EXPECT_EQ(raccourci.count(), 1);

    // L'enregistrement fini, les touches vont de nouveau aux fenêtres.
    presser(40, Qt::Key_K);
    EXPECT_EQ(cible.touches, 1);
}

TEST_F(EtatReglagesTest, TraduitChaquePressionPendantLEnregistrement)
{
    struct Cas
    {
        const char *nom;
        quint16 code;
        int cle;
        Qt::KeyboardModifiers modificateurs;
        // Rien : la touche est refusée et l'enregistrement continue.
        std::optional<Raccourci> essayee;
    };
    // Shift does not count as a sufficient modifier, so Shift with A or with Escape is refused,
    // while a function key such as F5 is accepted alone. Escape becomes an ordinary candidate once
    // Alt or Super is held. Keys without a printable character carry none, and Shift with Control
    // gives a capital "A".
    const Cas cas[] = {
        {"Option-Échap", 53, Qt::Key_Escape, Qt::AltModifier, Raccourci{53, Mod::option, std::nullopt}},
        {"Super-Échap", 53, Qt::Key_Escape, Qt::MetaModifier, Raccourci{53, Mod::commande, std::nullopt}},
        {"Majuscule-Échap", 53, Qt::Key_Escape, Qt::ShiftModifier, std::nullopt},
        {"Majuscule-A", 0, Qt::Key_A, Qt::ShiftModifier, std::nullopt},
        {"A", 0, Qt::Key_A, {}, std::nullopt},
        {"F5", 96, Qt::Key_F5, {}, Raccourci{96, Mod{}, std::nullopt}},
        {"Majuscule-Contrôle-A", 0, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier,
         Raccourci{0, Mod::majuscule | Mod::controle, u"A"_s}},
        {"Contrôle-Espace", 49, Qt::Key_Space, Qt::ControlModifier, Raccourci{49, Mod::controle, u" "_s}},
    };
    for (const Cas &c : cas) {
        creer(controleK);
        etat->reprendre();
        // `reprendre` has already applied the starting shortcut; the list is emptied so that its
        // first entry is the one tried by the press.
        appliques.clear();
        etat->commencerEnregistrement();
        presser(c.code, c.cle, c.modificateurs);
        if (c.essayee) {
            EXPECT_FALSE(etat->enregistrement()) << c.nom;
            // `value(0)` gives a default shortcut if the list is empty, so a missing attempt fails
            // the comparison instead of reading past the end.
            EXPECT_EQ(appliques.value(0), *c.essayee) << c.nom;
            EXPECT_EQ(global.actuel(), *c.essayee) << c.nom;
        } else {
            EXPECT_TRUE(etat->enregistrement()) << c.nom;
            EXPECT_TRUE(appliques.isEmpty()) << c.nom;
            EXPECT_EQ(etat->messageRaccourci(), u"Ajoutez Super, Alt ou Ctrl à la touche."_s) << c.nom;
        }
        // In the refused cases the recording is still running here. It is ended and the state
        // destroyed before the next case builds its own, so two listeners never compete for a
        // press.
        etat->annulerEnregistrement();
        etat.reset();
    }
    // Holds for the whole table: refused presses are kept from the window just like accepted ones.
    EXPECT_EQ(cible.touches, 0);
}

TEST_F(EtatReglagesTest, EchapSeulAnnuleEtReprendLaToucheEnService)
{
    occuper(controleK, Occupation::priseSeule);
    creer();
    etat->reprendre();
    etat->commencerEnregistrement();
    // Escape without modifiers is the way out of the recording, which is why it is never tried as
    // a shortcut.
    presser(53, Qt::Key_Escape);
    EXPECT_FALSE(etat->enregistrement());
    EXPECT_EQ(etat->raccourci(), optionEspace);
    EXPECT_EQ(global.actuel(), optionEspace);
    EXPECT_EQ(cible.touches, 0);
}

TEST_F(EtatReglagesTest, UneNouvelleTouchePriseLaisseLAncienneEnService)
{
    occuper(controleK, Occupation::priseSeule);
    creer();
    etat->reprendre();
    etat->commencerEnregistrement();
    presser(40, Qt::Key_K, Qt::ControlModifier);
    // The new key is tried first; when it fails, the previous one is registered again, and the
    // published shortcut never shows the failed choice.
    EXPECT_EQ(etat->raccourci(), optionEspace);
    EXPECT_EQ(global.actuel(), optionEspace);
    EXPECT_EQ(etat->messageRaccourci(), u"Ce raccourci est déjà pris : vous gardez Alt+Espace."_s);
    ASSERT_TRUE(etat->raccourciPris());
    EXPECT_EQ(etat->raccourciPris()->pris, controleK);
    // Le repli est la touche en service : rien à proposer.
    EXPECT_FALSE(etat->raccourciPris()->repli);
    EXPECT_FALSE(etat->raccourciPris()->enAttente);
    // A working shortcut is in service, so there is nothing to wait for and no timer should run,
    // even though a taken key is being reported.
    EXPECT_FALSE(etat->reessai().enAttente);
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
}

TEST_F(EtatReglagesTest, QuandLaNouvelleEtLAncienneSontPrisesCEstLAncienneQuiEstAttendue)
{
    creer(commandeK);
    etat->reprendre();
    // Both keys become taken while the old one is in service. Starting the recording releases it,
    // and by the time the state wants it back it is no longer available.
    occuper(controleK, Occupation::priseSeule);
    occuper(commandeK, Occupation::priseSeule);
    etat->commencerEnregistrement();
    presser(40, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(etat->raccourci(), commandeK);
    EXPECT_FALSE(global.actuel());
    EXPECT_EQ(etat->messageRaccourci(), u"Ce raccourci est déjà pris : pour l'instant, il n'ouvre pas Pimlet."_s);
    ASSERT_TRUE(etat->raccourciPris());
    // The help speaks of the old key, not of the one just typed: it is still the chosen shortcut,
    // and therefore the one the retries will ask for.
    EXPECT_EQ(*etat->raccourciPris(),
              (AideRaccourciPris{commandeK, AideRaccourciPris::Cause::autre, optionEspace, true}));
    EXPECT_TRUE(etat->reessai().enAttente);
    EXPECT_EQ(temps.minuteriesEnAttente(), 1u);
}

TEST_F(EtatReglagesTest, UneToucheRefuseeLeDitSansNommerLeSysteme)
{
    occuper(controleK, Occupation::refusee);
    creer();
    etat->reprendre();
    etat->commencerEnregistrement();
    presser(40, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(etat->messageRaccourci(), u"Le système a refusé ce raccourci."_s);
    // A refusal by the system is not a key held by someone else, so the help offering a fallback
    // must stay empty and only the message differs.
    EXPECT_FALSE(etat->raccourciPris());
    EXPECT_EQ(etat->raccourci(), optionEspace);
    EXPECT_EQ(global.actuel(), optionEspace);
}

TEST_F(EtatReglagesTest, UneTouchePartageePublieLAvisAvecUnRepliLibre)
{
    struct Cas
    {
        const char *nom;
        Raccourci cle;
        Occupation repli;
        std::optional<Raccourci> propose;
    };
    const Cas cas[] = {
        {"repli libre", controleK, Occupation::libre, optionEspace},
        {"repli tenu ailleurs", controleK, Occupation::priseSeule, std::nullopt},
        // Même combinaison que le repli, autre caractère : rien à proposer, et rien à sonder.
        {"repli égal à la touche", Raccourci{49, Mod::option, u" "_s}, Occupation::libre, std::nullopt},
    };
    for (const Cas &c : cas) {
        // Each case has its own registry, so keys occupied by one case cannot affect the next.
        TouchesGlobalesSimulees registre;
        const auto masque = [](const Raccourci &r) { return RaccourciGlobal::modificateursSysteme(r.modificateurs); };
        registre.occuper(c.cle.codeTouche, masque(c.cle), Occupation::partagee);
        // In the third case the key and the fallback are the same combination. Setting the
        // fallback as well would overwrite the shared state just given to it, and the case would
        // no longer test a shared key.
        if (!c.cle.memeCombinaison(optionEspace))
            registre.occuper(optionEspace.codeTouche, masque(optionEspace), c.repli);
        // Declared before `local`, whose callback holds it by reference, so it is destroyed after
        // the state that uses it.
        RaccourciGlobal partage(registre, [] {});
        EtatReglages local(
            c.cle, [&](const Raccourci &cle) { return partage.enregistrer(cle); }, [] {}, optionEspace,
            EtatReglages::Dependances{temps, temps, registre, session, clavier, fenetres, EtatReglages::sonde(registre),
                                      maison.path()});
        QSignalSpy avis(&local, &EtatReglages::aidePartageChange);
        EXPECT_EQ(local.reprendre(), IssueRaccourci::partage()) << c.nom;
        ASSERT_TRUE(local.aidePartage()) << c.nom;
        EXPECT_TRUE(local.raccourciPartage()) << c.nom;
        EXPECT_EQ(*local.aidePartage(), (AideRaccourciPartage{c.cle, c.propose})) << c.nom;
        EXPECT_FALSE(local.messageRaccourci()) << c.nom;
        EXPECT_FALSE(local.raccourciPris()) << c.nom;
        EXPECT_EQ(avis.count(), 1) << c.nom;
        local.reprendre();
        // A shared key does work, so `reprendre` can be called again with the same result, and an
        // identical notice must not be published twice.
        EXPECT_EQ(avis.count(), 1) << c.nom;
    }
}

TEST_F(EtatReglagesTest, CommencerUnEnregistrementSuspendLesNouveauxEssais)
{
    occuper(controleK, Occupation::priseSeule);
    creer(controleK);
    etat->reprendre();
    // Confirms that a timer was really pending; otherwise finding none after the recording starts
    // would prove nothing.
    ASSERT_EQ(temps.minuteriesEnAttente(), 1u);
    etat->commencerEnregistrement();
    EXPECT_FALSE(etat->reessai().enAttente);
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
    // Ni l'activation ni l'ouverture des réglages ne réessaient pendant l'enregistrement.
    temps.avancer(60s);
    // A minute has passed, longer than either delay, so only the recording can be holding back
    // these three occasions.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    etat->reessayer(Occasion::ouvertureReglages);
    etat->reessayer(Occasion::minuterie);
    EXPECT_EQ(essais(), 1);
    EXPECT_TRUE(etat->enregistrement());
}

TEST_F(EtatReglagesTest, UtiliserLeRepliPasseALaToucheProposee)
{
    occuper(controleK, Occupation::priseSeule);
    creer(controleK);
    etat->reprendre();
    etat->commencerEnregistrement();
    // Called in the middle of a recording on purpose: the fallback offered earlier is still
    // usable, and taking it ends the recording and the wait for the other key.
    etat->utiliserRepli();
    EXPECT_FALSE(etat->enregistrement());
    EXPECT_EQ(etat->raccourci(), optionEspace);
    EXPECT_EQ(global.actuel(), optionEspace);
    EXPECT_FALSE(etat->raccourciPris());
    EXPECT_FALSE(etat->messageRaccourci());
    EXPECT_FALSE(etat->reessai().enAttente);
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
}

TEST_F(EtatReglagesTest, UtiliserLeRepliSansRepliNeFaitRienMemePendantUnEnregistrement)
{
    creer();
    etat->reprendre();
    etat->commencerEnregistrement();
    appliques.clear();
    // The default shortcut is in service, so no fallback is on offer. The call has to return
    // before touching anything, or it would cut short a recording the user is still making.
    etat->utiliserRepli();
    EXPECT_TRUE(etat->enregistrement());
    EXPECT_TRUE(appliques.isEmpty());
}

TEST_F(EtatReglagesTest, RemettreParDefautAnnuleLEnregistrementPuisEssaieOptionEspace)
{
    creer(controleK);
    etat->reprendre();
    etat->commencerEnregistrement();
    appliques.clear();
    etat->remettreParDefaut();
    EXPECT_FALSE(etat->enregistrement());
    // The two entries show the order: cancelling first puts the old key back in service, then the
    // default is tried. Should the default fail, there is thus a working key to return to.
    EXPECT_EQ(appliques, (QList<Raccourci>{controleK, optionEspace}));
    EXPECT_EQ(etat->raccourci(), optionEspace);
    EXPECT_EQ(global.actuel(), optionEspace);
}

TEST_F(EtatReglagesTest, RelitLesAutorisationsToutesLesDeuxSecondesPendantLeSuivi)
{
    creer();
    QSignalSpy session_(etat.get(), &EtatReglages::ouvertureSessionChange);
    QSignalSpy approbation(etat.get(), &EtatReglages::ouvertureAApprouverChange);
    QSignalSpy acces(etat.get(), &EtatReglages::accesCompletChange);
    QSignalSpy accessibilite(etat.get(), &EtatReglages::accessibiliteChange);
    // Reads once straight away, then every two seconds. Each signal therefore already has a count
    // of one before any time passes.
    etat->suivreAutorisations();
    EXPECT_EQ(session_.count(), 1);
    EXPECT_EQ(approbation.count(), 1);
    EXPECT_EQ(acces.count(), 1);
    EXPECT_EQ(accessibilite.count(), 1);

    session.inscrit = true;
    clavier.confiance = false;
    // One millisecond before the deadline the old value must still be there, which fixes the
    // interval at exactly two seconds.
    temps.avancer(1999ms);
    EXPECT_FALSE(etat->ouvertureSession());
    temps.avancer(1ms);
    EXPECT_TRUE(etat->ouvertureSession());
    EXPECT_FALSE(etat->accessibilite());
    EXPECT_EQ(accessibilite.count(), 2);
    temps.avancer(2s);
    // Publiées à chaque relecture, changées ou non.
    EXPECT_EQ(session_.count(), 3);
    EXPECT_EQ(acces.count(), 3);

    // Une nouvelle ouverture de fenêtre relit tout de suite et repart pour 2 s.
    temps.avancer(1s);
    etat->suivreAutorisations();
    EXPECT_EQ(session_.count(), 4);
    // The second call came at 5 seconds, so the next reading moves from 6 to 7. Nothing at 6 shows
    // that the old timer was replaced and not left running beside the new one.
    temps.avancer(1s);
    EXPECT_EQ(session_.count(), 4);
    temps.avancer(1s);
    EXPECT_EQ(session_.count(), 5);

    etat->cesserDeSuivre();
    temps.avancer(10s);
    EXPECT_EQ(session_.count(), 5);
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
}

TEST_F(EtatReglagesTest, LAccesCompletEstLaLectureDuDossierPersonnel)
{
    creer();
    EXPECT_TRUE(etat->accesComplet());
    // Only the home folder differs from the fixture's state: it points to a folder that does not
    // exist, and failing to read it is what counts as lacking full access.
    EtatReglages sansDossier(
        optionEspace, [](const Raccourci &) { return IssueRaccourci::enregistre(); }, [] {}, optionEspace,
        EtatReglages::Dependances{temps, temps, touches, session, clavier, fenetres, EtatReglages::sonde(touches),
                                  maison.filePath(u"absent"_s)});
    EXPECT_FALSE(sansDossier.accesComplet());
}

TEST_F(EtatReglagesTest, CesserDeSuivreAnnuleLEnregistrement)
{
    creer();
    etat->reprendre();
    etat->suivreAutorisations();
    etat->commencerEnregistrement();
    // Stopping the follow-up also ends a recording in progress. Otherwise the listener would go on
    // swallowing keys, and the shortcut would stay out of service.
    etat->cesserDeSuivre();
    EXPECT_FALSE(etat->enregistrement());
    EXPECT_EQ(global.actuel(), optionEspace);
    presser(40, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(cible.touches, 1);
}

TEST_F(EtatReglagesTest, RegleLOuvertureALaConnexionEtDitUnRefus)
{
    creer();
    QSignalSpy message(etat.get(), &EtatReglages::messageOuvertureChange);
    etat->reglerOuvertureSession(true);
    EXPECT_TRUE(session.inscrit);
    EXPECT_TRUE(etat->ouvertureSession());
    EXPECT_FALSE(etat->messageOuverture());
    // There was no message before and there is none after, so a success must not publish a change.
    EXPECT_EQ(message.count(), 0);

    session.refusReglage = u"dossier autostart en lecture seule"_s;
    const Journal::Capture capture;
    etat->reglerOuvertureSession(false);
    EXPECT_EQ(etat->messageOuverture(), u"Le système n'a pas pu changer ce réglage."_s);
    EXPECT_TRUE(capture.mentionne(u"ouverture de session : dossier autostart en lecture seule"));
    // The request to turn it off failed, so the state keeps what the session really reports and
    // not what was asked for.
    EXPECT_TRUE(etat->ouvertureSession());
    EXPECT_EQ(message.count(), 1);

    session.refusReglage.reset();
    etat->reglerOuvertureSession(false);
    EXPECT_FALSE(etat->messageOuverture());
    EXPECT_FALSE(etat->ouvertureSession());
    // The second signal is for the message being cleared by the success.
    EXPECT_EQ(message.count(), 2);
}

TEST_F(EtatReglagesTest, LeModeDeVerificationChoisitLesAutorisationsJusquALaRelecture)
{
    creer();
    etat->suivreAutorisations();
    // In order: opening at login, accessibility, full access. The values are forced on the state
    // only; the simulated services still say otherwise, and the next reading two seconds later
    // brings the real values back.
    etat->essaiAutorisations(true, true, false);
    EXPECT_TRUE(etat->ouvertureSession());
    EXPECT_TRUE(etat->accessibilite());
    EXPECT_FALSE(etat->accesComplet());
    temps.avancer(2s);
    EXPECT_FALSE(etat->ouvertureSession());
    EXPECT_TRUE(etat->accesComplet());
}

TEST_F(EtatReglagesTest, LOngletNeSePublieQuEnChangeant)
{
    creer();
    QSignalSpy onglet(etat.get(), &EtatReglages::ongletChange);
    // Choosing the tab already shown must stay silent; only the second call counts.
    etat->setOnglet(OngletReglages::general);
    etat->setOnglet(OngletReglages::compte);
    EXPECT_EQ(etat->onglet(), OngletReglages::compte);
    EXPECT_EQ(onglet.count(), 1);
}

TEST_F(EtatReglagesTest, DetruitAvecSesMinuteriesEtSonEcouteDesTouches)
{
    occuper(controleK, Occupation::priseSeule);
    creer(controleK);
    etat->reprendre();
    etat->suivreAutorisations();
    // Destroyed with both a retry and a permission reading pending. Each must be cancelled, as a
    // timer firing later would call into an object that no longer exists.
    etat.reset();
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
    temps.avancer(60s);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // Neither a minute of virtual time nor an activation leads to a new attempt, so the signal
    // connection went away with the state too.
    EXPECT_EQ(essais(), 1);

    creer();
    etat->commencerEnregistrement();
    // Destroyed during a recording this time: the listener must be removed with it, and the next
    // press has to reach the window.
    etat.reset();
    presser(40, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(cible.touches, 1);
}
