/*
 * Exercises the retry loop that repeats a window arrangement until it succeeds, runs out of time
 * or is stopped, along with the judgement of each placement that feeds it. EtatPlacement::evaluer
 * compares the frame asked for with the one obtained, SuiviRangement::noter stores that verdict,
 * and issue sums up an attempt as an IssueTour, the type that Reessais::executer acts on. The loop
 * runs as coroutines on a virtual clock: scripted attempts and pauses write their times into a
 * Deroulement, which the tables then compare in milliseconds.
 */
#include "CorvaneCore/Fenetres/Reessais.h"

#include "AidesFenetres.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <gtest/gtest.h>

#include <QCoroTask>

#include <cmath>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using essais::presente;
using plateforme::Annulation;
using plateforme::TacheAnnulee;
using plateforme::TempsVirtuel;
using Duree = Reessais::Duree;
using Fin = Reessais::Fin;
using Origine = Placement::Origine;

namespace {

// Une tentative scriptée : le temps qu'elle prend, puis son issue.
struct Tour
{
    Duree travail;
    IssueTour issue;
};

// Filled while the coroutines run. A finished run sets fin and a cancelled one sets annulee
// instead; finA is written in both cases, so −1 means the run had still not ended when the clock
// stopped advancing.
struct Deroulement
{
    std::optional<Fin> fin;
    bool annulee = false;
    // Depuis le début du rangement, en millisecondes.
    std::vector<qint64> debutsDesTours;
    std::vector<qint64> pauses;
    qint64 finA = -1;
};

qint64 ms(Duree d)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

// The task is taken by value so that it lives in this coroutine's frame while it is awaited. The
// two references must outlive the run, which derouler ensures by advancing the clock before
// returning. Cancellation becomes a flag here; no other exception type is caught.
QCoro::Task<> mener(QCoro::Task<Fin> tache, Deroulement &deroulement, const std::function<Duree()> &ecoule)
{
    try {
        deroulement.fin = co_await std::move(tache);
    } catch (const TacheAnnulee &) {
        deroulement.annulee = true;
    }
    deroulement.finA = ms(ecoule());
}

// Mène un rangement en temps virtuel ; au-delà du script, la dernière tentative se répète. `annulerAu`
// annule le jeton des pauses au début de cette tentative.
Deroulement derouler(const Reessais &cadence, const std::vector<Tour> &script, int annulerAu = 0)
{
    TempsVirtuel temps;
    Annulation jeton;
    Deroulement deroulement;
    // Times are counted from this reading, so the expected values do not depend on where the
    // virtual clock starts.
    const Duree debut = temps.depuisDemarrage();
    const std::function<Duree()> ecoule = [&] { return temps.depuisDemarrage() - debut; };
    auto attendre = [&](Duree duree) -> QCoro::Task<> {
        // The pause is logged before it is awaited, so one that fails on cancellation still
        // appears in the list. The value is the duration requested by the loop, shortened or not.
        deroulement.pauses.push_back(ms(duree));
        co_await temps.attendre(duree, jeton);
    };
    auto tour = [&](int numero) -> QCoro::Task<IssueTour> {
        deroulement.debutsDesTours.push_back(ms(ecoule()));
        // Attempts are numbered from 1, so the default of 0 cancels nothing. Cancelling here
        // reaches the pauses alone: the attempt in progress goes on and returns its scripted
        // outcome.
        if (numero == annulerAu)
            jeton.annuler();
        // Attempt 1 reads entry 0, and the index is capped at the last entry, which then repeats.
        // The script must hold at least one entry, because size() − 1 would wrap around on an
        // empty one.
        const Tour &t = script[std::min<std::size_t>(static_cast<std::size_t>(numero - 1), script.size() - 1)];
        // This wait takes no token, so cancelling does not cut an attempt short. Zero work skips
        // the wait altogether and the attempt ends at the instant it began.
        if (t.travail > Duree::zero())
            co_await temps.attendre(t.travail);
        co_return t.issue;
    };
    QCoro::Task<> course = mener(cadence.executer(ecoule, attendre, tour), deroulement, ecoule);
    // Ten minutes exceed the longest limit used here, 60 s, so the run has time to end within this
    // call. That matters because the coroutines hold references to local variables; the timer
    // count then shows that no pause was left behind.
    temps.avancer(10min);
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
    return deroulement;
}

std::vector<qint64> deSecondes(std::initializer_list<double> secondes)
{
    std::vector<qint64> liste;
    // Rounding rather than truncating keeps a product that lands just below a whole millisecond
    // from losing one; 2.5 gives 2500.
    for (const double s : secondes)
        liste.push_back(static_cast<qint64>(std::llround(s * 1000)));
    return liste;
}

// Each value is computed from the start rather than added to the previous one, so rounding errors
// do not pile up. suite(0, 2, 31) gives 0, 2000, up to 60000: the number is a count of values, not
// of intervals.
std::vector<qint64> suite(double debut, double pas, int nombre)
{
    std::vector<qint64> liste;
    for (int i = 0; i < nombre; ++i)
        liste.push_back(static_cast<qint64>(std::llround((debut + pas * i) * 1000)));
    return liste;
}

} // namespace

TEST(EtatPlacement, evaluerALaTolerancePres)
{
    const QRectF demande(0, 0, 800, 600);
    struct Cas
    {
        const char *nom;
        QRectF obtenu;
        double tolerance;
        EtatPlacement attendu;
    };
    // The tolerance is inclusive and applies to each coordinate: a gap of 2 passes, 3 does not. A
    // window larger than asked in one dimension is taken as having a minimum size, even if it is
    // also misplaced, whereas a smaller one is a plain gap. The reversed rectangle, x = 802 and
    // width −802, covers 0 to 802, so it is only 2 points too wide and counts as placed.
    const Cas cas[] = {
        {"à deux points près", QRectF(2, -2, 802, 598), 2, EtatPlacement::place()},
        {"trois points à droite", QRectF(3, 0, 800, 600), 2, EtatPlacement::ecart(QRectF(3, 0, 800, 600))},
        {"plus large", QRectF(0, 0, 900, 600), 2, EtatPlacement::tailleMinimale(QSizeF(900, 600))},
        {"moins large", QRectF(0, 0, 700, 600), 2, EtatPlacement::ecart(QRectF(0, 0, 700, 600))},
        {"ailleurs et plus large", QRectF(300, 300, 900, 600), 2, EtatPlacement::tailleMinimale(QSizeF(900, 600))},
        {"plus haute au-delà de la tolérance", QRectF(0, 0, 800, 603), 2,
         EtatPlacement::tailleMinimale(QSizeF(800, 603))},
        {"plus haute dans la tolérance", QRectF(0, 0, 800, 602), 2, EtatPlacement::place()},
        {"à l'envers", QRectF(802, 0, -802, 600), 2, EtatPlacement::place()},
        {"sans tolérance", QRectF(0.5, 0, 800, 600), 0, EtatPlacement::ecart(QRectF(0.5, 0, 800, 600))},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(EtatPlacement::evaluer(demande, c.obtenu, c.tolerance), c.attendu);
    }
    EXPECT_EQ(EtatPlacement::evaluer(demande, demande), EtatPlacement::place());

    // Une valeur non numérique n'est jamais à sa place.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Comparisons with NaN are false, so a check written as "gap greater than tolerance" would let
    // these frames through as placed. The test looks at the kind of state alone, since a stored
    // NaN would not even equal itself.
    for (const QRectF &obtenu : {QRectF(nan, 0, 800, 600), QRectF(0, 0, nan, 600)}) {
        const EtatPlacement etat = EtatPlacement::evaluer(demande, obtenu);
        EXPECT_TRUE(std::holds_alternative<EtatPlacement::Ecart>(etat.cas));
    }
    // A state is final when trying again is pointless: the window is in place, or it refuses to
    // shrink. A gap stays open and calls for another attempt.
    EXPECT_TRUE(EtatPlacement::place().definitif());
    EXPECT_TRUE(EtatPlacement::tailleMinimale(QSizeF(1, 1)).definitif());
    EXPECT_FALSE(EtatPlacement::ecart(QRectF()).definitif());
}

TEST(Reessais, laCadenceGardeLeDelaiDesAbsentesSousLeDelai)
{
    const Reessais preset = Reessais::rangement();
    EXPECT_EQ(preset.duree(), 60s);
    EXPECT_EQ(preset.dureeAbsentes(), 20s);
    EXPECT_EQ(preset.intervalle(), 2s);
    // The limit for absent windows can never exceed the overall one: 30 s requested under a 10 s
    // total is brought down to 10 s.
    const Reessais bornee(10s, 30s, 1s);
    EXPECT_EQ(bornee.dureeAbsentes(), 10s);
}

TEST(Reessais, executerEnTempsVirtuel)
{
    struct Cas
    {
        const char *nom;
        Reessais cadence;
        std::vector<Tour> script;
        Fin fin;
        std::vector<qint64> debutsDesTours;
        std::vector<qint64> pauses;
        qint64 finA;
    };
    const Reessais preset = Reessais::rangement();
    const std::vector<qint64> deuxSecondes(30, 2000);
    // Limits are checked after an attempt, and the pause is cut to the time left. At 59 s it lasts
    // 1 s instead of 2, which leaves a last attempt at exactly 60 s. The absent-window limit
    // applies according to the latest outcome: work of 15 s, a 2 s pause and 4 s more reach 21 s,
    // yet an attempt still in progress earns another pause; at 23 s only absent windows remain,
    // past 20 s, and the run stops.
    const Cas cas[] = {
        {"fini d'emblée", preset, {{0s, IssueTour::fini}}, Fin::termine, {0}, {}, 0},
        // Les deux délais comptent depuis le début, pas depuis le dernier progrès.
        {"toujours en cours",
         preset,
         {{0s, IssueTour::enCours}},
         Fin::delaiEcoule,
         suite(0, 2, 31),
         deuxSecondes,
         60000},
        {"en cours à 59 s : pause d'une seconde",
         preset,
         {{59s, IssueTour::enCours}, {0s, IssueTour::enCours}},
         Fin::delaiEcoule,
         deSecondes({0, 60}),
         deSecondes({1}),
         60000},
        {"absentes à 25 s", preset, {{25s, IssueTour::absentesSeulement}}, Fin::delaiEcoule, {0}, {}, 25000},
        {"absentes seulement",
         preset,
         {{0s, IssueTour::absentesSeulement}},
         Fin::delaiEcoule,
         suite(0, 2, 11),
         std::vector<qint64>(10, 2000),
         20000},
        {"en cours puis absentes après 20 s",
         preset,
         {{15s, IssueTour::enCours}, {4s, IssueTour::enCours}, {0s, IssueTour::absentesSeulement}},
         Fin::delaiEcoule,
         deSecondes({0, 17, 23}),
         deSecondes({2, 2}),
         23000},
        {"interrompu à la troisième",
         preset,
         {{0s, IssueTour::enCours}, {0s, IssueTour::absentesSeulement}, {1s, IssueTour::interrompu}},
         Fin::interrompu,
         deSecondes({0, 2, 4}),
         deSecondes({2, 2}),
         5000},
        {"fini à la deuxième",
         preset,
         {{500ms, IssueTour::enCours}, {0s, IssueTour::fini}},
         Fin::termine,
         deSecondes({0, 2.5}),
         deSecondes({2}),
         2500},
        {"pause raccourcie au délai",
         Reessais(10s, 10s, 3s),
         {{0s, IssueTour::enCours}},
         Fin::delaiEcoule,
         deSecondes({0, 3, 6, 9, 10}),
         deSecondes({3, 3, 3, 1}),
         10000},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const Deroulement d = derouler(c.cadence, c.script);
        // An optional without a value differs from any Fin, so a run that never ended or was
        // cancelled fails here as well.
        EXPECT_EQ(d.fin, c.fin);
        EXPECT_FALSE(d.annulee);
        EXPECT_EQ(d.debutsDesTours, c.debutsDesTours);
        EXPECT_EQ(d.pauses, c.pauses);
        EXPECT_EQ(d.finA, c.finA);
    }
}

TEST(Reessais, lEchecDUnePauseArreteLeRangement)
{
    // Le jeton est annulé pendant la deuxième tentative : la pause qui suit échoue et rien ne reprend.
    const Deroulement d = derouler(Reessais::rangement(), {{0s, IssueTour::enCours}}, 2);
    EXPECT_TRUE(d.annulee);
    EXPECT_FALSE(d.fin);
    EXPECT_EQ(d.debutsDesTours, deSecondes({0, 2}));
    EXPECT_EQ(d.pauses, deSecondes({2, 2}));
    // The second pause was requested, hence two entries in the list, but it failed at once: the
    // run ends at 2000 and not at 4000.
    EXPECT_EQ(d.finA, 2000);
}

TEST(SuiviRangement, noterNeSatisfaitQueSurUnEtatDefinitif)
{
    const QUuid disposition = QUuid::createUuid();
    const QUuid regle = QUuid::createUuid();
    const FenetrePresente f = presente(5, u"org.tg"_s, u"VEILLE"_s);
    const Placement p{f, QRectF(0, 0, 800, 600), Origine::regle(regle, 0)};
    PlanRangement plan;
    plan.placements = {p};
    // Two origins point to window 5 and one to window 6. Judging window 5 must serve both of its
    // origins and leave the third alone.
    plan.attributions = {
        {Origine::disposition(disposition, 0), 5}, {Origine::regle(regle, 0), 5}, {Origine::regle(regle, 1), 6}};

    SuiviRangement suivi;
    suivi.noter(p, EtatPlacement::ecart(QRectF(10, 0, 800, 600)), plan);
    EXPECT_TRUE(suivi.satisfaites.isEmpty());
    // The verdict is stored under the window id, so the next one for the same window replaces it.
    // While the gap is the latest verdict, the plan counts as still in progress.
    EXPECT_EQ(suivi.etats.value(5).etat, EtatPlacement::ecart(QRectF(10, 0, 800, 600)));
    EXPECT_EQ(suivi.issue(plan), IssueTour::enCours);
    EXPECT_EQ(suivi.nombrePlacees(), 0);

    suivi.noter(p, EtatPlacement::place(), plan);
    EXPECT_EQ(suivi.satisfaites,
              (QHash<Origine, qint64>{{Origine::disposition(disposition, 0), 5}, {Origine::regle(regle, 0), 5}}));
    EXPECT_EQ(suivi.issue(plan), IssueTour::fini);
    EXPECT_EQ(suivi.nombrePlacees(), 1);

    // Un écart noté plus tard ne retire rien de ce qui est satisfait.
    suivi.noter(p, EtatPlacement::ecart(QRectF()), plan);
    EXPECT_EQ(suivi.satisfaites.size(), 2);
    EXPECT_EQ(suivi.nombrePlacees(), 0);

    // Une taille minimale est définitive, sans compter comme placée.
    SuiviRangement minimale;
    minimale.noter(p, EtatPlacement::tailleMinimale(QSizeF(900, 600)), plan);
    EXPECT_EQ(minimale.satisfaites.size(), 2);
    EXPECT_EQ(minimale.nombrePlacees(), 0);
    EXPECT_EQ(minimale.issue(plan), IssueTour::fini);
}

TEST(SuiviRangement, issueSelonLesEcartsPuisLesManquesPassagers)
{
    const FenetreEnregistree enregistree{u"a"_s, u"A"_s, QString(), u"E"_s, QRectF(0, 0, 10, 10)};
    // The qualifier is required: inside its own initialiser, the bare name would designate the
    // variable being declared.
    const CibleFenetre cible = essais::cible(u"a"_s, QString());
    const FenetrePresente f1 = presente(1, u"a"_s, QString());
    const FenetrePresente f2 = presente(2, u"a"_s, QString());
    const Placement p1{f1, QRectF(0, 0, 10, 10), Origine::regle(QUuid::createUuid(), 0)};
    const Placement p2{f2, QRectF(0, 0, 10, 10), Origine::regle(QUuid::createUuid(), 1)};

    SuiviRangement suivi;
    // The empty plans carry no attributions, so these calls record verdicts without serving any
    // origin. Window 1 keeps a gap and window 2 is in place for all the cases below.
    suivi.noter(p1, EtatPlacement::ecart(QRectF(5, 5, 10, 10)), {});
    suivi.noter(p2, EtatPlacement::place(), {});

    struct Cas
    {
        const char *nom;
        QList<Placement> placements;
        QList<Manque> manques;
        IssueTour attendue;
    };
    // A gap outweighs any shortfall, then a transient shortfall means that only absent windows
    // remain, and the rest counts as finished. Only windows placed by the plan at hand are looked
    // up: with p2 alone, the gap noted for window 1 does not matter. Window 3 has no verdict at
    // all and does not hold the run open.
    const Cas cas[] = {
        {"un débranché seul", {}, {Manque::ecranDebranche(u"DELL"_s, enregistree)}, IssueTour::fini},
        {"un écart et une case vide", {p1}, {Manque::caseVide(u"R"_s, cible)}, IssueTour::enCours},
        {"une case vide", {p2}, {Manque::caseVide(u"R"_s, cible)}, IssueTour::absentesSeulement},
        {"une fenêtre absente", {}, {Manque::fenetreAbsente(enregistree)}, IssueTour::absentesSeulement},
        {"manques définitifs",
         {p2},
         {Manque::caseHorsGrille(u"R"_s, cible), Manque::deuxRegles(u"R"_s, u"S"_s, f2),
          Manque::ecranDeRegleAbsent(u"R"_s, u"LG"_s)},
         IssueTour::fini},
        // Un placement jamais jugé ne compte pas comme un écart.
        {"placement sans jugement",
         {Placement{presente(3, u"a"_s, QString()), QRectF(), p1.origine}},
         {},
         IssueTour::fini},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        PlanRangement plan;
        plan.placements = c.placements;
        plan.manques = c.manques;
        EXPECT_EQ(suivi.issue(plan), c.attendue);
    }
}
