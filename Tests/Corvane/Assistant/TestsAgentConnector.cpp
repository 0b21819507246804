/*
 * Plays scripted sequences of request states against the polling loop of AgentConnector, on a
 * virtual clock. ConnecteurJoue supplies each reading, suivre turns them into a stream of states,
 * and consommer records what comes out, when, and how the stream ends. Tests build the whole
 * chain, advance the clock, then compare the instants of the readings with those of the delivered
 * states. They cover the pace, the time limit, retried and final errors, cancellation and
 * abandonment, then recevoir, which reduces the stream to one answer or one error.
 */
#include "Corvane/Assistant/AgentConnector.h"
#include "Corvane/Assistant/ImpressionRelais.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "commun/IssueTache.h"

#include <gtest/gtest.h>

#include <ostream>

#include <deque>
#include <exception>
#include <variant>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using plateforme::Annulation;
using plateforme::Duree;
using plateforme::ErreurHttp;
using plateforme::TacheAnnulee;
using plateforme::TempsVirtuel;

namespace {

// Une lecture d'état jouée d'avance : un état ou une erreur, le temps qu'elle prend, et une veille de la
// machine juste après (l'horloge du suivi saute, aucune minuterie ne part).
struct Lecture
{
    // Holds exactly one of the two: a state that the reading returns, or an error that it throws.
    std::variant<EtatDemande, ErreurRelais> issue;
    Duree duree{};
    Duree veilleApres{};
};

Lecture etat(EtatDemande e, Duree duree = {})
{
    return {std::move(e), duree, {}};
}

Lecture echec(ErreurRelais e)
{
    return {std::move(e), {}, {}};
}

// The passing error used throughout: the follow-up retries after it instead of closing at once.
const ErreurRelais horsLigne = ErreurRelais::reseau(ErreurHttp::Code::connexionPerdue);

// Un connecteur qui rejoue ses lectures ; la dernière se répète. Il note l'instant de chaque lecture.
class ConnecteurJoue final : public AgentConnector
{
public:
    // The list must not be empty, since its last element is read at every call.
    ConnecteurJoue(TempsVirtuel &temps, std::deque<Lecture> lectures)
        : temps_(temps)
        , lectures_(std::move(lectures))
    {}

    const Agent &agent() const override { return agent_; }
    QCoro::Task<DemandeID> envoyer(QString, Annulation) override { co_return DemandeID(u"inutile"_s); }

    // Replays one reading: it notes the instant, lets the scripted duration pass, applies the
    // sleep, then throws or returns. Cancelling during the wait interrupts the reading before its
    // result is used.
    QCoro::Task<EtatDemande> etat(DemandeID demande, Annulation annulation) override
    {
        EXPECT_EQ(demande, DemandeID(u"d-1"_s));
        instants.push_back(temps_.depuisDemarrage());
        // Copied, not referenced, because the element may be removed just below. The last one is
        // never removed, so a single-element script repeats without end.
        const Lecture lecture = lectures_.size() > 1 ? lectures_.front() : lectures_.back();
        if (lectures_.size() > 1)
            lectures_.pop_front();
        // A reading without duration does not suspend, so no timer is created and its result is
        // available at the same instant.
        if (lecture.duree > Duree::zero())
            co_await temps_.attendre(lecture.duree, annulation);
        // Comes after the wait, so the jump falls between this reading and whatever the follow-up
        // does next.
        temps_.mettreEnVeille(lecture.veilleApres);
        if (const auto *erreur = std::get_if<ErreurRelais>(&lecture.issue))
            throw *erreur;
        co_return std::get<EtatDemande>(lecture.issue);
    }

    // Start of each reading since the clock began, noted before its duration is spent.
    std::vector<Duree> instants;

private:
    TempsVirtuel &temps_;
    std::deque<Lecture> lectures_;
    Agent agent_ = Agent::talvir();
};

// What the consumer saw. etats and instantsRendus grow together, one instant per state. fini tells
// a closed stream from one still waiting, and erreur stays null when the stream ended normally.
struct IssueDuSuivi
{
    std::vector<EtatDemande> etats;
    std::vector<Duree> instantsRendus;
    bool fini = false;
    std::exception_ptr erreur;
    // Le consommateur s'arrête de lui-même après autant d'états.
    std::size_t arretApres = 0;
};

// Drains the stream into issue. The stream is taken by value so that the coroutine owns it, while
// temps and issue are references that must outlive the task.
QCoro::Task<> consommer(QCoro::AsyncGenerator<EtatDemande> flux, const TempsVirtuel &temps, IssueDuSuivi &issue)
{
    try {
        // Each co_await resumes the follow-up until its next state, so the pauses, the readings
        // and their errors all happen inside this line.
        for (auto it = co_await flux.begin(); it != flux.end(); co_await ++it) {
            issue.etats.push_back(*it);
            issue.instantsRendus.push_back(temps.depuisDemarrage());
            // Tested after the push, when the size is at least 1; the default 0 therefore never
            // stops the loop.
            if (issue.etats.size() == issue.arretApres)
                break;
        }
    } catch (...) {
        // Catches everything, cancellation included, so that each test can check the exact type
        // afterwards.
        issue.erreur = std::current_exception();
    }
    // Reached after a normal end, an early stop or an error alike.
    issue.fini = true;
}

// L'erreur qui a clos le flux.
template <typename E>
std::optional<E> erreurDe(const IssueDuSuivi &issue)
{
    // An exception pointer selects the other overload, so this is not a recursive call. The result
    // is empty when there is no error or when it has another type.
    return ::erreurDe<E>(issue.erreur);
}

// A follow-up already running once constructed: the coroutine starts inside the initialiser of
// tache. Members are initialised in the order of their declaration, so tache must stay last, after
// everything it refers to.
struct Suivi
{
    explicit Suivi(std::deque<Lecture> lectures, RythmeSuivi rythme = RythmeSuivi::standard())
        : connecteur(temps, std::move(lectures))
        , tache(consommer(connecteur.suivre(DemandeID(u"d-1"_s), rythme, temps, temps, jeton), temps, issue))
    {}

    TempsVirtuel temps;
    Annulation jeton;
    ConnecteurJoue connecteur;
    IssueDuSuivi issue;
    QCoro::Task<> tache;
};

// The tests use multiples of half a second, which a double holds exactly, so the instants can be
// compared by equality.
std::vector<Duree> secondes(std::initializer_list<double> valeurs)
{
    std::vector<Duree> resultat;
    for (const double v : valeurs)
        resultat.push_back(std::chrono::duration_cast<Duree>(std::chrono::duration<double>(v)));
    return resultat;
}

} // namespace

TEST(Suivi, rendChaqueEtatUneFoisJusquAuFinal)
{
    Suivi suivi({etat(EtatDemande::enAttente()), etat(EtatDemande::enAttente()), etat(EtatDemande::enCours()),
                 etat(EtatDemande::repondu(u"x"_s))});
    // La première lecture part tout de suite.
    EXPECT_EQ(suivi.connecteur.instants, secondes({0}));
    // Goes well past the final state at 4.5 s, to show that no reading follows it.
    suivi.temps.avancer(10s);
    EXPECT_EQ(suivi.connecteur.instants, secondes({0, 1.5, 3, 4.5}));
    EXPECT_EQ(suivi.issue.etats,
              (std::vector{EtatDemande::enAttente(), EtatDemande::enCours(), EtatDemande::repondu(u"x"_s)}));
    // The reading at 1.5 s found the same waiting state as the first and produced nothing; the
    // change is delivered at 3 s.
    EXPECT_EQ(suivi.issue.instantsRendus, secondes({0, 3, 4.5}));
    EXPECT_TRUE(suivi.issue.fini);
    EXPECT_FALSE(suivi.issue.erreur);
    EXPECT_EQ(suivi.temps.minuteriesEnAttente(), 0u);
}

TEST(Suivi, laPauseCommenceApresLaLecture)
{
    Suivi suivi({etat(EtatDemande::enCours(), 500ms), etat(EtatDemande::enCours(), 500ms),
                 etat(EtatDemande::repondu(u"x"_s), 500ms)});
    suivi.temps.avancer(10s);
    // Each reading lasts 0.5 s and the 1.5 s pause starts when it ends: 0 + 0.5 + 1.5 = 2, then 4.
    // With a fixed period the second would start at 1.5 s.
    EXPECT_EQ(suivi.connecteur.instants, secondes({0, 2, 4}));
    EXPECT_EQ(suivi.issue.instantsRendus, secondes({0.5, 4.5}));
}

TEST(Suivi, uneErreurPassagereNArriveJamaisAuConsommateur)
{
    Suivi suivi({echec(horsLigne), echec(ErreurRelais::relaisIndisponible(503)), etat(EtatDemande::enCours()),
                 etat(EtatDemande::repondu(u"ok"_s))});
    // At this point the first reading has failed and the second is not due until 1.5 s: the
    // consumer has received neither a state nor an error.
    suivi.temps.avancer(1s);
    EXPECT_TRUE(suivi.issue.etats.empty());
    suivi.temps.avancer(10s);
    EXPECT_EQ(suivi.issue.etats, (std::vector{EtatDemande::enCours(), EtatDemande::repondu(u"ok"_s)}));
    // The failures at 0 and 1.5 s use the ordinary pace, so the first successful reading falls at
    // 3 s.
    EXPECT_EQ(suivi.issue.instantsRendus, secondes({3, 4.5}));
    EXPECT_FALSE(suivi.issue.erreur);
}

TEST(Suivi, uneErreurDurableClotLeFluxAussitot)
{
    Suivi suivi({etat(EtatDemande::enAttente()), echec(horsLigne), echec(ErreurRelais(ErreurRelais::Cas::cleRefusee)),
                 etat(EtatDemande::enCours())});
    suivi.temps.avancer(60s);
    // The passing failure at 1.5 s is retried, the refused key at 3 s is not: the fourth scripted
    // reading is never requested, even after a minute.
    EXPECT_EQ(suivi.connecteur.instants, secondes({0, 1.5, 3}));
    EXPECT_EQ(suivi.issue.etats, std::vector{EtatDemande::enAttente()});
    EXPECT_EQ(erreurDe<ErreurRelais>(suivi.issue), ErreurRelais(ErreurRelais::Cas::cleRefusee));
}

// Runs the follow-up to its time limit and checks which error closes it: the passing failure if
// the last reading ended in one, otherwise the exceeded delay.
TEST(Suivi, finDuTempsAccorde)
{
    struct Cas
    {
        const char *nom;
        std::deque<Lecture> lectures;
        RythmeSuivi rythme;
        std::size_t lecturesAttendues;
        std::vector<EtatDemande> etats;
        // Rien : délai dépassé.
        std::optional<ErreurRelais> erreur;
    };
    Lecture sautApresAttente = etat(EtatDemande::enAttente());
    // One second beyond the 180 s limit, so the time is already spent when the first reading is
    // over.
    sautApresAttente.veilleApres = 181s;
    Lecture sautApresEchec = echec(horsLigne);
    sautApresEchec.veilleApres = 181s;
    const std::deque<Lecture> echecFinal = [] {
        // 120 readings spaced by 1.5 s occupy 0 to 178.5 s; the failure added after them is
        // therefore the one read at 180 s.
        std::deque<Lecture> lectures(120, etat(EtatDemande::enAttente()));
        lectures.push_back(echec(ErreurRelais::relaisIndisponible(502)));
        return lectures;
    }();
    // The failure at 0 s is forgotten once the next reading succeeds, so the end of the time is
    // reported as an exceeded delay.
    const std::deque<Lecture> echecPuisSucces{echec(horsLigne), etat(EtatDemande::enCours())};
    const Cas cas[] = {
        {"jamais de fin : 121 lectures, de 0 à 180 s",
         {etat(EtatDemande::enAttente())},
         RythmeSuivi::standard(),
         121,
         {EtatDemande::enAttente()},
         std::nullopt},
        {"l'horloge saute après la première lecture",
         {sautApresAttente},
         RythmeSuivi::standard(),
         1,
         {EtatDemande::enAttente()},
         std::nullopt},
        {"saut après un échec passager : cet échec l'emporte",
         {sautApresEchec},
         RythmeSuivi::standard(),
         1,
         {},
         horsLigne},
        {"dernière lecture en échec passager à 180 s",
         echecFinal,
         RythmeSuivi::standard(),
         121,
         {EtatDemande::enAttente()},
         ErreurRelais::relaisIndisponible(502)},
        {"un échec effacé par une lecture réussie",
         echecPuisSucces,
         RythmeSuivi::standard(),
         121,
         {EtatDemande::enCours()},
         std::nullopt},
        {"délai nul : une seule lecture",
         {etat(EtatDemande::enAttente())},
         RythmeSuivi{1s, 0s},
         1,
         {EtatDemande::enAttente()},
         std::nullopt},
    };
    for (const auto &c : cas) {
        Suivi suivi(c.lectures, c.rythme);
        // Well beyond 180 s, so that each case has time to close.
        suivi.temps.avancer(400s);
        EXPECT_EQ(suivi.connecteur.instants.size(), c.lecturesAttendues) << c.nom;
        // 121 readings are 120 pauses of 1.5 s, which puts the last exactly at the limit: a
        // reading at 180 s is still made.
        if (c.lecturesAttendues == 121) {
            EXPECT_EQ(suivi.connecteur.instants.back(), 180s) << c.nom;
        }
        EXPECT_EQ(suivi.issue.etats, c.etats) << c.nom;
        ASSERT_TRUE(suivi.issue.fini) << c.nom;
        if (c.erreur) {
            EXPECT_EQ(erreurDe<ErreurRelais>(suivi.issue), c.erreur) << c.nom;
        } else {
            EXPECT_EQ(erreurDe<ErreurSuivi>(suivi.issue), ErreurSuivi::delaiDepasse()) << c.nom;
        }
    }
}

// Un relais dont chaque lecture échoue de la même façon (une réponse coupée à chaque fois) : la conversation
// échoue avec cette cause après quelques lectures, sans attendre la fin des 180 s.
TEST(Suivi, desEchecsDeMemeSorteALaSuiteClosentLeSuivi)
{
    const ErreurRelais indisponible = ErreurRelais::relaisIndisponible(503);
    // Expands blocks of (count, reading) into a flat script. As the last element repeats when
    // replayed, a final block of 1 stands for an unlimited series.
    const auto repeter = [](std::initializer_list<std::pair<int, Lecture>> blocs) {
        std::deque<Lecture> lectures;
        for (const auto &[nombre, lecture] : blocs)
            lectures.insert(lectures.end(), static_cast<std::size_t>(nombre), lecture);
        return lectures;
    };
    struct Cas
    {
        const char *nom;
        std::deque<Lecture> lectures;
        std::vector<Duree> instants;
        std::size_t lecturesAttendues;
        // Rien : délai dépassé.
        std::optional<ErreurRelais> erreur;
    };
    // Five consecutive failures of one sort close the follow-up, at 6 s when they start at once.
    // Four failures, a success, then five more make 10 readings. A different status in the middle
    // restarts the count in the same way: 4 + 1 + 5 = 10, where treating 502 and 503 alike would
    // stop at the fifth.
    const Cas cas[] = {
        {"toujours coupée", {echec(horsLigne)}, secondes({0, 1.5, 3, 4.5, 6}), 5, horsLigne},
        {"toujours le même statut", {echec(indisponible)}, secondes({0, 1.5, 3, 4.5, 6}), 5, indisponible},
        {"une lecture réussie remet le compte à zéro",
         repeter({{4, echec(horsLigne)}, {1, etat(EtatDemande::enAttente())}, {1, echec(horsLigne)}}),
         {},
         10,
         horsLigne},
        {"deux sortes qui alternent : retentées jusqu'à la fin du temps",
         [] {
             std::deque<Lecture> lectures;
             // 60 pairs fill readings 1 to 120, with no two neighbours of the same sort. The 502
             // that follows is reading 121, at 180 s, and its distinct status shows that the error
             // reported is the last one.
             for (int i = 0; i < 60; ++i) {
                 lectures.push_back(echec(horsLigne));
                 lectures.push_back(echec(ErreurRelais::relaisIndisponible(503)));
             }
             lectures.push_back(echec(ErreurRelais::relaisIndisponible(502)));
             return lectures;
         }(),
         {},
         121,
         ErreurRelais::relaisIndisponible(502)},
        {"un autre statut n'est pas la même sorte",
         repeter(
             {{4, echec(indisponible)}, {1, echec(ErreurRelais::relaisIndisponible(502))}, {1, echec(indisponible)}}),
         {},
         10,
         indisponible},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Suivi suivi(c.lectures);
        suivi.temps.avancer(400s);
        ASSERT_TRUE(suivi.issue.fini);
        EXPECT_EQ(suivi.connecteur.instants.size(), c.lecturesAttendues);
        // An empty list means that only the number of readings matters for this case.
        if (!c.instants.empty()) {
            EXPECT_EQ(suivi.connecteur.instants, c.instants);
        }
        EXPECT_EQ(erreurDe<ErreurRelais>(suivi.issue), c.erreur);
        EXPECT_EQ(suivi.temps.minuteriesEnAttente(), 0u);
    }
}

TEST(Suivi, annulerPendantLaPauseArreteLesLectures)
{
    Suivi suivi({etat(EtatDemande::enAttente())});
    // Readings took place at 0 and 1.5 s; at 2 s the follow-up is in the pause that would end at 3
    // s.
    suivi.temps.avancer(2s);
    ASSERT_EQ(suivi.connecteur.instants.size(), 2u);
    suivi.jeton.annuler();
    suivi.temps.avancer(60s);
    EXPECT_EQ(suivi.connecteur.instants.size(), 2u);
    EXPECT_TRUE(suivi.issue.fini);
    EXPECT_TRUE(erreurDe<TacheAnnulee>(suivi.issue));
    // Cancelling must also withdraw the timer of the interrupted pause.
    EXPECT_EQ(suivi.temps.minuteriesEnAttente(), 0u);
}

TEST(Suivi, annulerPendantUneLectureLaCoupe)
{
    // The reading would last 10 s and is cancelled after 1 s, so its state must never reach the
    // consumer.
    Suivi suivi({etat(EtatDemande::enCours(), 10s)});
    suivi.temps.avancer(1s);
    suivi.jeton.annuler();
    suivi.temps.avancer(60s);
    EXPECT_EQ(suivi.connecteur.instants.size(), 1u);
    EXPECT_TRUE(suivi.issue.etats.empty());
    EXPECT_TRUE(erreurDe<TacheAnnulee>(suivi.issue));
}

TEST(Suivi, abandonnerLeFluxArreteLeSuivi)
{
    TempsVirtuel temps;
    ConnecteurJoue connecteur(temps, {etat(EtatDemande::enAttente()), etat(EtatDemande::enCours())});
    IssueDuSuivi issue;
    // The consumer leaves after the first state, although the script has another one ready.
    issue.arretApres = 1;
    const QCoro::Task<> tache =
        consommer(connecteur.suivre(DemandeID(u"d-1"_s), RythmeSuivi::standard(), temps, temps, {}), temps, issue);
    // Already true before the clock moves: the first reading takes no time, so the consumer stops
    // while tache is being initialised.
    EXPECT_TRUE(issue.fini);
    temps.avancer(60s);
    EXPECT_EQ(connecteur.instants.size(), 1u);
    // Dropping the stream leaves neither a pending pause nor a later reading.
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
}

namespace {

// Stores the answer or the error in the caller's variables, which must outlive the task.
QCoro::Task<> recevoir(AgentConnector &connecteur, TempsVirtuel &temps, std::optional<QString> &texte,
                       std::exception_ptr &erreur)
{
    try {
        texte = co_await connecteur.recevoir(DemandeID(u"d-1"_s), RythmeSuivi::standard(), temps, temps, {});
    } catch (...) {
        erreur = std::current_exception();
    }
}

} // namespace

// The four outcomes of recevoir: the text of the answer, an error state turned into ErreurSuivi
// with its reason, the exceeded delay when no final state comes, and a lasting relay error passed
// on unchanged.
TEST(Suivi, recevoirLaReponseOuLErreur)
{
    struct Cas
    {
        const char *nom;
        std::deque<Lecture> lectures;
        std::optional<QString> texte;
        std::optional<ErreurSuivi> erreurSuivi;
        std::optional<ErreurRelais> erreurRelais;
    };
    const Cas cas[] = {
        {"réponse", {etat(EtatDemande::enAttente()), etat(EtatDemande::repondu(u"voilà"_s))}, u"voilà"_s, {}, {}},
        {"erreur de l'assistant",
         {etat(EtatDemande::erreur(u"quota"_s))},
         {},
         ErreurSuivi::agentEnErreur(u"quota"_s),
         {}},
        {"jamais de réponse", {etat(EtatDemande::enCours())}, {}, ErreurSuivi::delaiDepasse(), {}},
        {"clé refusée",
         {echec(ErreurRelais(ErreurRelais::Cas::cleRefusee))},
         {},
         {},
         ErreurRelais(ErreurRelais::Cas::cleRefusee)},
    };
    for (const auto &c : cas) {
        TempsVirtuel temps;
        ConnecteurJoue connecteur(temps, c.lectures);
        std::optional<QString> texte;
        std::exception_ptr erreur;
        const QCoro::Task<> tache = recevoir(connecteur, temps, texte, erreur);
        temps.avancer(400s);
        EXPECT_EQ(texte, c.texte) << c.nom;
        // Wrapped only to reuse erreurDe. Both types are checked in every case, so an error of the
        // wrong type fails, as does an unexpected one beside a text.
        IssueDuSuivi issue;
        issue.erreur = erreur;
        EXPECT_EQ(erreurDe<ErreurSuivi>(issue), c.erreurSuivi) << c.nom;
        EXPECT_EQ(erreurDe<ErreurRelais>(issue), c.erreurRelais) << c.nom;
        EXPECT_EQ(temps.minuteriesEnAttente(), 0u) << c.nom;
    }
}

TEST(EtatDemande, motsDuRelaisEtFinal)
{
    EXPECT_EQ(EtatDemande::repondu(u"a"_s).nom(), u"repondu"_s);
    EXPECT_EQ(EtatDemande::erreur(u"a"_s).nom(), u"erreur"_s);
    EXPECT_EQ(EtatDemande::enAttente().nom(), u"en_attente"_s);
    EXPECT_EQ(EtatDemande::enCours().nom(), u"en_cours"_s);
    EXPECT_TRUE(EtatDemande::repondu({}).estFinal());
    EXPECT_TRUE(EtatDemande::erreur({}).estFinal());
    EXPECT_FALSE(EtatDemande::enCours().estFinal());
    // Equality covers the text as well as the kind of state; the next line keeps the text and
    // changes only the kind.
    EXPECT_NE(EtatDemande::repondu(u"a"_s), EtatDemande::repondu(u"b"_s));
    EXPECT_NE(EtatDemande::repondu(u"a"_s), EtatDemande::erreur(u"a"_s));
    // The expected figures above follow from this pace: 180 / 1.5 = 120 pauses, hence 121
    // readings. Changing it means recomputing them.
    EXPECT_EQ(RythmeSuivi::standard(), (RythmeSuivi{1500ms, 180s}));
}
