/*
 * Drives the sync engine against a played server and a virtual clock, so that a pass can be
 * stopped at an exact second and inspected. A pass downloads, reads the notebook, copies it when
 * needed, merges and writes, deposits, lists the devices, then saves its state. The server and the
 * notebook hooks leave their traces in plain lists held by the test bench, and the tests compare
 * those traces, the outcome returned and the engine's state. Settings on the bench must be made
 * before a request is launched, because the engine runs at once up to its first wait.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Compte/MoteurSynchro.h"
#include "CorvaneCore/Raccourcis/RecherchesPretes.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "commun/IssueTache.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

using namespace corvane;
using namespace Qt::StringLiterals;
using Genre = RaccourciPerso::Genre;

namespace {

QUuid uid(int n)
{
    // The number is padded to twelve decimal digits, so uid(40) ends in 000000000040 and stays a
    // well-formed UUID.
    return QUuid::fromString(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QChar(u'0')));
}

const QDateTime derniere = QDateTime::fromString(u"2024-01-01T10:00:00Z"_s, Qt::ISODate);

// Without a date the shortcut counts as unchanged since the last sync, which makes it a candidate
// for removal after a long absence.
RaccourciPerso raccourci(int id, const QString &mot, const QString &cible, std::optional<QDateTime> date = {})
{
    return RaccourciPerso{uid(id), mot, u"T"_s, Genre::adresse, cible, true, std::nullopt, date};
}

CarnetPartage recu(QList<RaccourciPerso> raccourcis)
{
    return CarnetPartage(u"B"_s, std::move(raccourcis), {}, {}, {});
}

// Keeps the notebook's order, so comparing two results also checks that the survivors were not
// reordered.
QList<QUuid> ids(const CarnetRaccourcis &carnet)
{
    QList<QUuid> liste;
    for (const RaccourciPerso &r : carnet.raccourcis)
        liste.append(r.id);
    return liste;
}

} // namespace

TEST(MoteurSynchro, OublierLesSupprimesPendantLAbsence)
{
    const RaccourciPerso ancien = raccourci(1, u"doc"_s, u"https://doc.fr"_s);
    const RaccourciPerso modifieApres = raccourci(2, u"neuf"_s, u"https://neuf.fr"_s, derniere.addSecs(1));
    // The limit is strict: a change dated exactly at the last sync does not protect the shortcut,
    // whereas one second later, as in the entry above, does.
    const RaccourciPerso modifieALInstant = raccourci(3, u"pile"_s, u"https://pile.fr"_s, derniere);
    const RaccourciPerso memeCle = raccourci(4, u"Dépôt"_s, u"https://Depot.fr/"_s);
    RaccourciPerso google = RecherchesPretes::toutes(LangueInterface::fr).first();
    // A known id lets the expected lists name this ready-made search, which has to be matched with
    // its German counterpart by something other than that id.
    google.id = uid(5);
    CarnetRaccourcis local({ancien, modifieApres, modifieALInstant, memeCle, google}, {u"google"_s});
    local.supprimes = {MarqueSuppression{uid(9), std::nullopt, derniere}};

    RaccourciPerso googleAilleurs = RecherchesPretes::toutes(LangueInterface::de).first();
    const CarnetPartage temoin = recu({raccourci(40, u"depot"_s, u"https://depot.fr"_s)});
    const CarnetPartage inconnu = recu({googleAilleurs, ancien});

    struct Cas
    {
        const char *nom;
        QList<CarnetPartage> autres, temoins;
        QList<QUuid> restants;
    } const cas[] = {
        {"sans témoin", {temoin}, {}, ids(local)},
        {"témoin seul", {temoin}, {temoin}, {uid(2), uid(4)}},
        {"présence cherchée dans tous les reçus", {temoin, inconnu}, {temoin}, {uid(1), uid(2), uid(4), uid(5)}},
    };
    for (const Cas &c : cas) {
        // In the last case the witness alone decides that cleaning may happen, but presence is
        // looked up in both notebooks received: 1 and 5 are found in the second, 4 in the first, 2
        // was changed later, and 3 is the one that goes.
        const CarnetRaccourcis resultat =
            MoteurSynchro::oublierLesSupprimesPendantLAbsence(local, c.autres, c.temoins, derniere);
        EXPECT_EQ(ids(resultat), c.restants) << c.nom;
        EXPECT_EQ(resultat.pretsProposes, local.pretsProposes) << c.nom;
        // Removal leaves no deletion mark behind: the list of marks is the same before and after,
        // as are the proposed searches and the version.
        EXPECT_EQ(resultat.supprimes, local.supprimes) << c.nom;
        EXPECT_EQ(resultat.version, local.version) << c.nom;
    }
}

// ---- La passe, menée en temps virtuel : chaque appel au serveur dure une seconde, sauf réglage.

namespace {

using namespace std::chrono_literals;
using Cas = ErreurCompte::Cas;
using Issue = MoteurSynchro::Issue;
using plateforme::TempsVirtuel;

// Ce que le serveur joué rend, et ce qu'il a vu.
struct Jeu
{
    // At zero the call does not suspend at all, so a whole pass finishes inside the request that
    // starts it.
    plateforme::Duree duree = 1s;
    Reception reception;
    QList<AppareilSynchronise> appareils;
    // L'échec de chaque appel, quand il en a un ; `autreEchec` lève une erreur qui n'est pas du compte.
    std::optional<ErreurCompte> echecRecevoir, echecDeposer, echecAppareils;
    bool autreEchec = false;

    // Calls and starting points are noted before the wait, so a pending call is already visible; a
    // deposited notebook is noted after it, once the call has succeeded.
    QStringList appels;
    QList<qint64> depuis;
    QList<CarnetPartage> deposes;
};

class ServeurJoue final : public ServeurSynchro
{
public:
    ServeurJoue(TempsVirtuel &temps, Jeu &jeu)
        : temps_(temps)
        , jeu_(jeu)
    {}

    // The methods are const but still record, since they write through a reference to the bench's
    // data. The failure is raised after the wait, so a refused call takes as long as a successful
    // one.
    QCoro::Task<Reception> recevoir(QString, qint64 depuis) const override
    {
        jeu_.appels.append(u"recevoir"_s);
        jeu_.depuis.append(depuis);
        co_await attendre();
        lever(jeu_.echecRecevoir);
        co_return jeu_.reception;
    }
    QCoro::Task<> deposer(QString, QString, CarnetPartage carnet) const override
    {
        jeu_.appels.append(u"deposer"_s);
        co_await attendre();
        // Must stay before the append, otherwise a refused deposit would be listed among those the
        // server accepted.
        lever(jeu_.echecDeposer);
        jeu_.deposes.append(std::move(carnet));
    }
    QCoro::Task<QList<AppareilSynchronise>> appareils(QString) const override
    {
        jeu_.appels.append(u"appareils"_s);
        co_await attendre();
        lever(jeu_.echecAppareils);
        co_return jeu_.appareils;
    }

private:
    QCoro::Task<> attendre() const
    {
        if (jeu_.duree > plateforme::Duree::zero())
            co_await temps_.attendre(jeu_.duree);
    }
    void lever(const std::optional<ErreurCompte> &echec) const
    {
        if (!echec)
            return;
        // This flag has no effect alone: an error must also be set for the call, and it is then
        // replaced by an exception foreign to the account errors.
        if (jeu_.autreEchec)
            throw std::runtime_error("panne");
        throw *echec;
    }

    // Both are references to members of the bench, so the server must not be used once the bench
    // is gone.
    TempsVirtuel &temps_;
    Jeu &jeu_;
};

const QString ceMac = u"ce-mac"_s;

AppareilSynchronise appareil(const QString &id, bool ici = false)
{
    return AppareilSynchronise{id, u"Mac "_s + id, std::nullopt, ici};
}

CarnetRecu recuDe(const QString &appareil, QList<RaccourciPerso> raccourcis)
{
    return CarnetRecu{appareil, u"Mac "_s + appareil, recu(std::move(raccourcis))};
}

// Un moteur branché sur un carnet et un état tenus par l'essai.
struct Banc
{
    // Members are built in declaration order, whatever this list says: the clock, the played data,
    // the notebook and the journal exist before the engine that is handed references to them.
    // Moving the engine higher in the struct would break that.
    explicit Banc(EtatSynchro depart = EtatSynchro(u"lea@exemple.fr"_s, ceMac))
        : temps(QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate))
        , moteur(std::make_shared<ServeurJoue>(temps, jeu), u"jeton"_s, std::move(depart), branchements())
    {
        jeu.appareils = {appareil(ceMac, true)};
    }

    MoteurSynchro::Branchements branchements()
    {
        const ContexteMac contexte{
            .dossierPersonnel = u"/home/lea"_s,
            .existe = [](const QString &) { return true; },
            .appliPourPaquet = [](const QString &) { return std::optional<QString>(); },
            .paquetDeLAppli = [](const QString &) { return std::optional<QString>(); },
        };
        // Each hook writes to the journal before deciding its result, so refused attempts are
        // counted as well. The hooks capture the bench itself and read its settings when called,
        // which lets a test change them between two passes.
        return MoteurSynchro::Branchements(
            [this] {
                journal.append(u"lire"_s);
                // An empty optional here is how the notebook is reported as read-only.
                return carnet;
            },
            [this](const CarnetRaccourcis &nouveau) {
                journal.append(u"ecrire"_s);
                if (!ecritureReussie)
                    return false;
                carnet = nouveau;
                return true;
            },
            [this] {
                journal.append(u"copie"_s);
                return copieReussie;
            },
            [this](const EtatSynchro &etat) {
                journal.append(u"etat"_s);
                // A refused state appears in the journal but not among the saved ones, which is
                // how tests tell an attempt from a success.
                if (!etatGarde)
                    return false;
                enregistres.append(etat);
                return true;
            },
            contexte, u"  Mac de Léa\n"_s, [this] { return temps.maintenant(); });
    }

    // Lance une demande ; son issue arrive dans `issue` quand elle finit.
    std::shared_ptr<IssueTache<Issue>> demander(bool apresUnGeste = false)
    {
        auto issue = std::make_shared<IssueTache<Issue>>();
        issues.push_back(issue);
        // The task starts straight away and runs until its first wait. It is stored so that it
        // lives as long as the bench, and the outcome is shared between the list and the caller
        // for the same reason.
        taches.push_back(attraper(moteur.synchroniser(apresUnGeste), *issue));
        return issue;
    }
    // Une demande menée jusqu'au bout.
    Issue passe(bool apresUnGeste = false)
    {
        const auto issue = demander(apresUnGeste);
        // Three calls of one second fit well within this; the bench's clock moves by ten seconds
        // at every use, which matters to tests that compare dates after a second pass.
        temps.avancer(10s);
        EXPECT_TRUE(issue->finie);
        return issue->valeur.value_or(Issue::arretee());
    }

    TempsVirtuel temps;
    Jeu jeu;
    std::optional<CarnetRaccourcis> carnet = CarnetRaccourcis({raccourci(1, u"doc"_s, u"https://doc.fr"_s)}, {});
    bool ecritureReussie = true;
    bool copieReussie = true;
    bool etatGarde = true;
    QStringList journal;
    QList<EtatSynchro> enregistres;
    MoteurSynchro moteur;
    // Declared after the engine, so these are destroyed before it, and the tasks go before the
    // outcomes they fill in.
    std::vector<std::shared_ptr<IssueTache<Issue>>> issues;
    std::vector<QCoro::Task<>> taches;
};

// The copy date is set along with the sync date, so a pass from this state makes no first-sync
// copy.
EtatSynchro dejaSynchronise(const QDateTime &derniere, qint64 repere = 7)
{
    EtatSynchro etat(u"lea@exemple.fr"_s, ceMac);
    etat.derniereSynchro = derniere;
    etat.repere = repere;
    etat.copieFaiteLe = derniere;
    return etat;
}

} // namespace

// Moves the clock one second at a time, one server call per step, to prove the order of the steps
// and what has already been done while each call is pending.
TEST(MoteurSynchro, PremiereSynchroCopieAvantToutPuisSuspendAChaqueAppel)
{
    Banc banc;
    banc.jeu.reception = {5, {recuDe(u"b"_s, {raccourci(2, u"wiki"_s, u"https://wiki.fr"_s)})}, 0};
    banc.jeu.appareils = {appareil(u"c"_s), appareil(ceMac, true), appareil(u"b"_s)};
    const auto issue = banc.demander();

    // Le téléchargement attend : rien n'est lu avant sa réponse.
    EXPECT_EQ(banc.jeu.appels, QStringList{u"recevoir"_s});
    EXPECT_EQ(banc.jeu.depuis, QList<qint64>{0});
    EXPECT_TRUE(banc.journal.isEmpty());
    EXPECT_TRUE(banc.moteur.enCours());

    // Téléchargé : lecture, copie, état gardé à l'instant, fusion, écriture ; puis le dépôt attend.
    banc.temps.avancer(1s);
    EXPECT_EQ(banc.journal, (QStringList{u"lire"_s, u"copie"_s, u"etat"_s, u"ecrire"_s}));
    ASSERT_EQ(banc.enregistres.size(), 1);
    // The clock now shows 10:00:01 but the copy is dated 10:00:00: the pass uses the time at which
    // it began, and the dates checked further down follow the same rule.
    EXPECT_EQ(banc.enregistres[0].copieFaiteLe, banc.temps.maintenant().addSecs(-1));
    // This early save records the copy alone. The sync date stays empty until the pass is
    // complete, so an interruption here still leaves a first sync to do.
    EXPECT_FALSE(banc.enregistres[0].derniereSynchro);
    EXPECT_EQ(banc.jeu.appels, (QStringList{u"recevoir"_s, u"deposer"_s}));
    ASSERT_EQ(banc.carnet->raccourcis.size(), 2);

    banc.temps.avancer(1s);
    EXPECT_EQ(banc.jeu.appels, (QStringList{u"recevoir"_s, u"deposer"_s, u"appareils"_s}));
    EXPECT_FALSE(issue->finie);
    banc.temps.avancer(1s);
    ASSERT_TRUE(issue->finie);

    const QDateTime debut = QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate);
    EXPECT_EQ(*issue->valeur, Issue::faite({debut, 2, 1, 0, true, true}));
    ASSERT_EQ(banc.jeu.deposes.size(), 1);
    // The hook gave the name with spaces in front and a line break behind; it is published
    // trimmed.
    EXPECT_EQ(banc.jeu.deposes[0].nomMac, u"Mac de Léa"_s);
    EXPECT_EQ(banc.jeu.deposes[0].raccourcis.size(), 2);
    const EtatSynchro &etat = banc.moteur.etat();
    EXPECT_EQ(etat.repere, 5);
    EXPECT_EQ(etat.derniereSynchro, debut);
    EXPECT_EQ(etat.depotLe, debut);
    // The fingerprint is taken from the bytes of the notebook as published, so the next pass can
    // tell whether there is anything new to deposit.
    EXPECT_EQ(etat.empreinteDepot, MoteurSynchro::empreinte(banc.jeu.deposes[0].donnees()));
    EXPECT_EQ(etat.empreinteDepot->size(), 64);
    EXPECT_EQ(etat.autresAppareils, 2);
    // This Mac is left out, and the ids come out as b, c although the server listed c first.
    EXPECT_EQ(etat.appareilsConnus, (QStringList{u"b"_s, u"c"_s}));
    // Two saves in all: one just after the copy, one at the end of the pass.
    ASSERT_EQ(banc.enregistres.size(), 2);
    EXPECT_EQ(banc.enregistres.last(), etat);
    EXPECT_FALSE(banc.moteur.enCours());
}

TEST(MoteurSynchro, UnePremiereSynchroRateeAuDepotNeRecopiePasMaisRepartDeZero)
{
    Banc banc;
    banc.jeu.echecDeposer = ErreurCompte(Cas::serviceIndisponible);
    EXPECT_EQ(banc.passe(), Issue::refus(ErreurCompte(Cas::serviceIndisponible)));
    // The copy date survives the refusal because it was saved before the download was merged; that
    // is what spares the second pass another copy.
    EXPECT_TRUE(banc.moteur.etat().copieFaiteLe);
    EXPECT_FALSE(banc.moteur.etat().empreinteDepot);

    banc.jeu.echecDeposer.reset();
    banc.journal.clear();
    EXPECT_EQ(banc.passe().cas, Issue::Cas::faite);
    EXPECT_FALSE(banc.journal.contains(u"copie"_s));
    // The list covers both passes: the position did not move after the failure, so the second
    // download starts from 0 again.
    EXPECT_EQ(banc.jeu.depuis, (QList<qint64>{0, 0}));
}

// Un état qui ne se garde pas ne fait pas passer la passe pour réussie : son bilan reste, le moteur garde l'état
// en mémoire et la passe suivante reprend de là.
TEST(MoteurSynchro, UnEtatQuiNeSeGardePasSeDit)
{
    Banc banc;
    banc.jeu.reception = {5, {recuDe(u"b"_s, {raccourci(2, u"wiki"_s, u"https://wiki.fr"_s)})}, 0};
    banc.etatGarde = false;
    const QDateTime debut = QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate);
    const Issue issue = banc.passe();
    EXPECT_EQ(issue, Issue::etatNonEnregistre({debut, 0, 1, 0, true, true}));
    EXPECT_TRUE(issue.passeFinie());
    // Both saves are tried, after the copy and at the end, and both are refused; the first refusal
    // does not stop the pass.
    EXPECT_EQ(banc.journal.count(u"etat"_s), 2);
    EXPECT_TRUE(banc.enregistres.isEmpty());
    EXPECT_EQ(banc.moteur.etat().repere, 5);
    EXPECT_EQ(banc.moteur.etat().derniereSynchro, debut);

    // Gardé de nouveau : la passe suivante part du repère tenu en mémoire, sans recopier le carnet.
    banc.etatGarde = true;
    banc.journal.clear();
    EXPECT_EQ(banc.passe().cas, Issue::Cas::faite);
    EXPECT_EQ(banc.jeu.depuis, (QList<qint64>{0, 5}));
    EXPECT_FALSE(banc.journal.contains(u"copie"_s));
    ASSERT_EQ(banc.enregistres.size(), 1);
    EXPECT_EQ(banc.enregistres.last(), banc.moteur.etat());
}

// With nothing received there is nothing to merge into the file, yet the deposit goes ahead
// because the starting state holds no fingerprint to compare with.
TEST(MoteurSynchro, SansCarnetRecuRienNEstEcritMaisLeCarnetEstDepose)
{
    Banc banc(dejaSynchronise(QDateTime::fromString(u"2024-04-30T10:00:00Z"_s, Qt::ISODate)));
    const CarnetRaccourcis avant = *banc.carnet;
    const Issue issue = banc.passe();
    ASSERT_EQ(issue.cas, Issue::Cas::faite);
    EXPECT_FALSE(issue.bilan->ecrit);
    EXPECT_TRUE(issue.bilan->depose);
    EXPECT_EQ(*banc.carnet, avant);
    EXPECT_FALSE(banc.journal.contains(u"ecrire"_s));
    EXPECT_EQ(banc.jeu.depuis, QList<qint64>{7});
    // Ce Mac seul dans la liste : aucun autre, une liste vide et non absente.
    EXPECT_EQ(issue.bilan->autresMacs, 0);
    EXPECT_EQ(banc.moteur.etat().appareilsConnus, QStringList{});
}

TEST(MoteurSynchro, LongueAbsenceAuDelaDeQuatreVingtDixJoursPile)
{
    const QDateTime maintenant = QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate);
    // 7,776,000 seconds are 90 days of 86,400. At exactly that gap the download still starts from
    // position 7; one second more and it restarts from 0.
    for (const auto &[ecart, depuis] :
         {std::pair{qint64(7'776'000), qint64(7)}, std::pair{qint64(7'776'001), qint64(0)}}) {
        Banc banc(dejaSynchronise(maintenant.addSecs(-ecart)));
        EXPECT_EQ(banc.passe().cas, Issue::Cas::faite);
        EXPECT_EQ(banc.jeu.depuis, QList<qint64>{depuis}) << ecart;
    }
}

// A witness is a Mac already known at the last sync whose notebook has been received. After 100
// days, "doc" is missing from b: it is forgotten if b was known, kept if only z was, and kept if
// an entry was ignored, as the download is then incomplete.
TEST(MoteurSynchro, LongueAbsenceOublieCeQueLesTemoinsNOntPlus)
{
    const QDateTime maintenant = QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate);
    const QDateTime derniere = maintenant.addDays(-100);
    const RaccourciPerso garde = raccourci(2, u"wiki"_s, u"https://wiki.fr"_s);

    struct Ligne
    {
        const char *nom;
        QStringList connus;
        qint64 ignores;
        bool oublie;
    } const cas[] = {
        {"un témoin", {u"b"_s}, 0, true},
        {"aucun témoin", {u"z"_s}, 0, false},
        {"une entrée ignorée", {u"b"_s}, 1, false},
    };
    for (const Ligne &c : cas) {
        EtatSynchro etat = dejaSynchronise(derniere);
        etat.appareilsConnus = c.connus;
        Banc banc(etat);
        banc.carnet->raccourcis.append(garde);
        banc.jeu.reception = {12, {recuDe(u"b"_s, {garde})}, c.ignores};
        const Issue issue = banc.passe();
        ASSERT_EQ(issue.cas, Issue::Cas::faite) << c.nom;
        // The full download depends on the absence alone, so the three rows restart from 0, even
        // those where nothing is removed.
        EXPECT_EQ(banc.jeu.depuis, QList<qint64>{0}) << c.nom;
        // « doc » n'est plus chez le témoin, inchangé depuis : il part, après une copie du fichier.
        EXPECT_EQ(banc.carnet->parId(uid(1)) == nullptr, c.oublie) << c.nom;
        // The copy is made when the cleaning really removes something; the starting state already
        // has its first copy, so no other reason applies here.
        EXPECT_EQ(banc.journal.contains(u"copie"_s), c.oublie) << c.nom;
        EXPECT_NE(banc.carnet->parId(uid(2)), nullptr) << c.nom;
        EXPECT_EQ(issue.bilan->ignores, c.ignores) << c.nom;
        // Une entrée ignorée garde l'ancien repère : la prochaine passe redemande.
        EXPECT_EQ(banc.moteur.etat().repere, c.ignores == 0 ? 12 : 7) << c.nom;
        EXPECT_EQ(banc.moteur.etat().derniereSynchro, maintenant) << c.nom;
    }
}

// The rows frame the one-day limit: 86,399 seconds after the last deposit the same notebook is not
// sent again, at 86,400 it is. A missing deposit date, or another fingerprint after just 10
// seconds, also leads to a deposit.
TEST(MoteurSynchro, LeMemeCarnetNEstRedeposeQuApresUnJour)
{
    const QDateTime maintenant = QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate);
    struct Ligne
    {
        std::optional<qint64> depotIlYA;
        bool memeEmpreinte;
        bool depose;
    } const cas[] = {{86'399, true, false}, {86'400, true, true}, {std::nullopt, true, true}, {10, false, true}};
    for (const Ligne &c : cas) {
        // L'empreinte du carnet tel qu'il sera publié, prise sur un premier banc.
        Banc temoin;
        // This pass is a first sync and the ones below are not, yet their fingerprints must agree:
        // both benches start with the same notebook and Mac name, and the fingerprint depends on
        // the content published.
        temoin.passe();
        const QString empreinte = *temoin.moteur.etat().empreinteDepot;

        EtatSynchro etat = dejaSynchronise(maintenant.addSecs(-60));
        etat.empreinteDepot = c.memeEmpreinte ? empreinte : QString(64, u'0');
        if (c.depotIlYA)
            etat.depotLe = maintenant.addSecs(-*c.depotIlYA);
        Banc banc(etat);
        const Issue issue = banc.passe();
        ASSERT_EQ(issue.cas, Issue::Cas::faite);
        EXPECT_EQ(issue.bilan->depose, c.depose) << c.depotIlYA.value_or(-1);
        EXPECT_EQ(banc.jeu.appels.contains(u"deposer"_s), c.depose);
        // A skipped deposit leaves the old date in place. Were it refreshed at each pass, the day
        // would never run out for a Mac that syncs often.
        EXPECT_EQ(banc.moteur.etat().depotLe, c.depose ? std::optional<QDateTime>(maintenant) : etat.depotLe);
    }
}

TEST(MoteurSynchro, UnRefusDurableSeRepeteUneHeureSaufApresUnGeste)
{
    Banc banc;
    // Calls take no time, so the clock moves solely through the explicit steps below and the
    // one-hour limit can be tested to the second.
    banc.jeu.duree = {};
    const auto demande = [&](bool geste) {
        banc.jeu.appels.clear();
        const auto issue = banc.demander(geste);
        EXPECT_TRUE(issue->finie);
        return issue->valeur.value_or(Issue::arretee());
    };
    const Issue refus = Issue::refus(ErreurCompte(Cas::tropDAppareils));
    banc.jeu.echecRecevoir = ErreurCompte(Cas::tropDAppareils);
    EXPECT_EQ(demande(false), refus); // 10:00:00

    // Un geste passe outre ; un refus passager ne remplace pas le souvenir.
    banc.temps.avancer(1800s); // 10:30:00
    banc.jeu.echecRecevoir = ErreurCompte(Cas::horsLigne);
    // The request made by a gesture really reaches the server, as the call list shows, and it
    // returns the new refusal rather than the remembered one.
    EXPECT_EQ(demande(true), Issue::refus(ErreurCompte(Cas::horsLigne)));
    EXPECT_EQ(banc.jeu.appels, QStringList{u"recevoir"_s});

    banc.jeu.echecRecevoir.reset();
    banc.temps.avancer(1799s); // 10:59:59
    // The server would accept by now, but the refusal of 10:00:00 is given back without a call:
    // the offline error at 10:30:00 neither erased it nor restarted its hour.
    EXPECT_EQ(demande(false), refus);
    EXPECT_TRUE(banc.jeu.appels.isEmpty());

    banc.temps.avancer(1s); // 11:00:00
    // Exactly one hour after the refusal it no longer holds, and a request without a gesture goes
    // through.
    EXPECT_EQ(demande(false).cas, Issue::Cas::faite);
    EXPECT_EQ(banc.jeu.appels, (QStringList{u"recevoir"_s, u"deposer"_s, u"appareils"_s}));

    // Effacé par la passe finie.
    banc.jeu.echecRecevoir = ErreurCompte(Cas::serviceIndisponible);
    demande(false);
    // The call list is cleared at each request, so it describes this second one alone: finding a
    // download there proves that the refusal just before was not remembered.
    demande(false);
    EXPECT_EQ(banc.jeu.appels, QStringList{u"recevoir"_s});
}

TEST(MoteurSynchro, LesRefusPassagersNeSontJamaisRetenus)
{
    for (const ErreurCompte &erreur : {ErreurCompte::reponseInattendue(500), ErreurCompte(Cas::horsLigne)}) {
        Banc banc;
        banc.jeu.echecRecevoir = erreur;
        EXPECT_EQ(banc.passe(), Issue::refus(erreur));
        banc.jeu.appels.clear();
        // Ten seconds after the first refusal, far inside the hour a durable one would last, the
        // server is asked again.
        banc.passe();
        EXPECT_EQ(banc.jeu.appels, QStringList{u"recevoir"_s});
    }
}

// Makes each step of a pass fail in turn, and checks which calls were made, what reached the
// notebook and what the state kept. The later the failure, the more is already done, but the
// position and the sync date stay put throughout.
TEST(MoteurSynchro, TableDesEchecs)
{
    const QDateTime maintenant = QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate);
    const Issue horsLigne = Issue::refus(ErreurCompte(Cas::horsLigne));
    const Issue service = Issue::refus(ErreurCompte(Cas::serviceIndisponible));
    struct Ligne
    {
        const char *nom;
        std::function<void(Banc &)> regler;
        Issue attendue;
        // Appels faits, écritures du carnet réussies, états gardés.
        QStringList appels;
        bool carnetEcrit;
        qsizetype etatsGardes;
        bool depotRetenu;
    };
    const RaccourciPerso neuf = raccourci(3, u"neuf"_s, u"https://neuf.fr"_s);
    // Without something to receive the notebook would not be written at all, so the rows about
    // writing and later steps need this new entry to show whether it arrived.
    const auto recoitUnNeuf = [neuf](Banc &b) { b.jeu.reception = {9, {recuDe(u"b"_s, {neuf})}, 0}; };
    const Ligne cas[] = {
        {"téléchargement refusé",
         [](Banc &b) { b.jeu.echecRecevoir = ErreurCompte(Cas::serviceIndisponible); },
         service,
         {u"recevoir"_s},
         false,
         0,
         false},
        {"téléchargement en panne",
         [](Banc &b) {
             b.jeu.echecRecevoir = ErreurCompte(Cas::serviceIndisponible);
             // The error set above is then replaced by a plain runtime error, which the engine
             // reports as being offline instead of letting it escape.
             b.jeu.autreEchec = true;
         },
         horsLigne,
         {u"recevoir"_s},
         false,
         0,
         false},
        {"carnet en lecture seule",
         [](Banc &b) { b.carnet.reset(); },
         Issue::carnetEnLectureSeule(),
         {u"recevoir"_s},
         false,
         0,
         false},
        {"écriture ratée",
         [&](Banc &b) {
             recoitUnNeuf(b);
             b.ecritureReussie = false;
         },
         Issue::ecritureImpossible(),
         {u"recevoir"_s},
         false,
         0,
         false},
        {"dépôt refusé",
         [&](Banc &b) {
             recoitUnNeuf(b);
             b.jeu.echecDeposer = ErreurCompte(Cas::serviceIndisponible);
         },
         service,
         {u"recevoir"_s, u"deposer"_s},
         true,
         0,
         false},
        {"liste des Macs refusée",
         [&](Banc &b) {
             recoitUnNeuf(b);
             // By this point the deposit has succeeded, so its date is kept in memory although no
             // state is saved; the next pass can then avoid sending the same notebook again.
             b.jeu.echecAppareils = ErreurCompte(Cas::sessionInvalide);
         },
         Issue::refus(ErreurCompte(Cas::sessionInvalide)),
         {u"recevoir"_s, u"deposer"_s, u"appareils"_s},
         true,
         0,
         true},
    };
    for (const Ligne &c : cas) {
        const EtatSynchro depart = dejaSynchronise(maintenant.addSecs(-60));
        Banc banc(depart);
        c.regler(banc);
        EXPECT_EQ(banc.passe(), c.attendue) << c.nom;
        EXPECT_EQ(banc.jeu.appels, c.appels) << c.nom;
        // The first half guards the read-only row, where the bench holds no notebook to look into.
        EXPECT_EQ(banc.carnet && banc.carnet->parId(uid(3)), c.carnetEcrit) << c.nom;
        EXPECT_EQ(banc.enregistres.size(), c.etatsGardes) << c.nom;
        // Le repère et la date de la dernière passe ne bougent pas : la prochaine redemande tout.
        EXPECT_EQ(banc.moteur.etat().repere, depart.repere) << c.nom;
        EXPECT_EQ(banc.moteur.etat().derniereSynchro, depart.derniereSynchro) << c.nom;
        EXPECT_EQ(banc.moteur.etat().depotLe.has_value(), c.depotRetenu) << c.nom;
    }

    // Les copies ratées : avant la première synchro, puis avant le nettoyage d'une longue absence.
    Banc premiere;
    // No copy means no writing: the pass stops before the merge is written, and the copy date
    // stays empty so that the next pass tries the copy again.
    premiere.copieReussie = false;
    EXPECT_EQ(premiere.passe(), Issue::ecritureImpossible());
    EXPECT_FALSE(premiere.moteur.etat().copieFaiteLe);
    EXPECT_TRUE(premiere.enregistres.isEmpty());
    EXPECT_FALSE(premiere.journal.contains(u"ecrire"_s));

    EtatSynchro absent = dejaSynchronise(maintenant.addDays(-100));
    absent.appareilsConnus = QStringList{u"b"_s};
    Banc nettoyage(absent);
    nettoyage.copieReussie = false;
    nettoyage.jeu.reception = {3, {recuDe(u"b"_s, {raccourci(2, u"wiki"_s, u"https://wiki.fr"_s)})}, 0};
    EXPECT_EQ(nettoyage.passe(), Issue::ecritureImpossible());
    EXPECT_NE(nettoyage.carnet->parId(uid(1)), nullptr);
    // "doc" is missing from the known Mac b and would have been removed, but since the copy failed
    // it stays, and the whole state is left as it was, position included.
    EXPECT_EQ(nettoyage.moteur.etat(), absent);
}

// Three requests made during a pass are answered at once and together cause one more pass, not
// three. That extra pass happens only if the first succeeds; after a failure the waiting requests
// are dropped rather than sent to a server that has just refused.
TEST(MoteurSynchro, LesDemandesPendantUnePasseEnFontUneSeuleDePlus)
{
    for (const bool reussie : {true, false}) {
        Banc banc(dejaSynchronise(QDateTime::fromString(u"2024-05-01T09:00:00Z"_s, Qt::ISODate)));
        if (!reussie)
            banc.jeu.echecAppareils = ErreurCompte(Cas::serviceIndisponible);
        const auto premiere = banc.demander();
        QList<std::shared_ptr<IssueTache<Issue>>> suivantes;
        for (int i = 0; i < 3; ++i) {
            suivantes.append(banc.demander(i == 1));
            ASSERT_TRUE(suivantes.last()->finie);
            EXPECT_EQ(*suivantes.last()->valeur, Issue::dejaEnCours());
        }
        banc.temps.avancer(30s);
        ASSERT_TRUE(premiere->finie);
        // Réussie : une passe de plus, dont la première demande reçoit l'issue ; ratée : aucune.
        EXPECT_EQ(banc.jeu.appels.count(u"recevoir"_s), reussie ? 2 : 1);
        // The first pass begins at 10:00:00 and makes three calls of one second, so the extra one
        // begins at 10:00:03; the first request returns the result of that later pass.
        if (reussie)
            EXPECT_EQ(premiere->valeur->bilan->le, QDateTime::fromString(u"2024-05-01T10:00:03Z"_s, Qt::ISODate));
        else
            EXPECT_EQ(premiere->valeur->cas, Issue::Cas::refus);
        EXPECT_FALSE(banc.moteur.enCours());
    }
}

TEST(MoteurSynchro, ArreterPrendEffetApresChaqueAppelReussi)
{
    const QDateTime maintenant = QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate);
    // Arrêté pendant le n-ième appel (0 : le téléchargement).
    for (int pendant = 0; pendant < 3; ++pendant) {
        const EtatSynchro depart = dejaSynchronise(maintenant.addSecs(-60));
        Banc banc(depart);
        banc.jeu.reception = {9, {recuDe(u"b"_s, {raccourci(3, u"neuf"_s, u"https://neuf.fr"_s)})}, 0};
        const auto issue = banc.demander();
        // After n seconds, n calls have ended and the next is pending: with 1, the download is
        // over and the deposit is waiting.
        banc.temps.avancer(std::chrono::seconds(pendant));
        ASSERT_EQ(banc.jeu.appels.size(), pendant + 1);
        banc.moteur.arreter();
        banc.temps.avancer(1s);
        ASSERT_TRUE(issue->finie) << pendant;
        EXPECT_EQ(*issue->valeur, Issue::arretee()) << pendant;
        EXPECT_EQ(banc.jeu.appels.size(), pendant + 1) << pendant;
        // Arrêté au téléchargement : ni carnet lu, ni état. Plus tard, le carnet est déjà écrit
        // mais l'état gardé reste celui du départ.
        EXPECT_EQ(banc.journal.contains(u"lire"_s), pendant > 0) << pendant;
        EXPECT_TRUE(banc.enregistres.isEmpty()) << pendant;
        // Stopped during the deposit, the engine does not record its date although the server
        // accepted it; the date is there when the stop comes one call later.
        EXPECT_EQ(banc.moteur.etat().depotLe.has_value(), pendant == 2) << pendant;
        EXPECT_EQ(banc.moteur.etat().derniereSynchro, depart.derniereSynchro);

        banc.jeu.appels.clear();
        // Stopping is final: even a request made by a gesture gets the stopped outcome, without
        // any call.
        const auto apres = banc.demander(true);
        ASSERT_TRUE(apres->finie);
        EXPECT_EQ(*apres->valeur, Issue::arretee());
        EXPECT_TRUE(banc.jeu.appels.isEmpty());
    }

    // Un appel qui échoue après l'arrêt dit son refus.
    Banc refus;
    refus.jeu.echecRecevoir = ErreurCompte(Cas::serviceIndisponible);
    const auto issue = refus.demander();
    refus.moteur.arreter();
    refus.temps.avancer(1s);
    // The refusal takes precedence over the stop, so a failure is not hidden behind the stopped
    // outcome.
    EXPECT_EQ(*issue->valeur, Issue::refus(ErreurCompte(Cas::serviceIndisponible)));
}

// The server's mark is enough to recognise this Mac: "autre-id" differs from the engine's own id,
// yet it is neither counted among the others nor kept among the known devices.
TEST(MoteurSynchro, UnMacMarqueCeMacNEstJamaisCompte)
{
    Banc banc;
    banc.jeu.appareils = {AppareilSynchronise{u"autre-id"_s, u"Mac de Léa"_s, std::nullopt, true}, appareil(u"b"_s)};
    const Issue issue = banc.passe();
    EXPECT_EQ(issue.bilan->autresMacs, 1);
    EXPECT_EQ(banc.moteur.etat().appareilsConnus, QStringList{u"b"_s});
}

// Les fils du moteur et du contexte de ce Mac se donnent tous à la construction : un oubli ne compile pas, une
// fonction vide est refusée là où elle est donnée, plutôt que d'être sautée ou appelée au milieu d'une passe.
static_assert(!std::is_default_constructible_v<ContexteMac>);

TEST(MoteurSynchro, UnFilVideEstRefuseALaConstruction)
{
    const auto rien = [](const QString &) { return std::optional<QString>(); };
    const auto contexte = [&](std::function<bool(const QString &)> existe) {
        return ContexteMac{u"/home/lea"_s, LangueInterface::fr, std::move(existe), rien, rien};
    };
    // The other hooks are fixed and valid, so an exception can come only from the one under test.
    const auto branchements = [&](std::function<bool()> copie, std::function<QDateTime()> horloge) {
        return MoteurSynchro::Branchements(
            [] { return std::optional<CarnetRaccourcis>(); }, [](const CarnetRaccourcis &) { return true; },
            std::move(copie), [](const EtatSynchro &) { return true; }, contexte([](const QString &) { return false; }),
            u"Mac"_s, std::move(horloge));
    };
    const auto vrai = [] { return true; };
    const auto maintenant = [] { return derniere; };
    // The check happens when the context is built, before any engine exists, and the two lines
    // after it show the same for the engine's own hooks.
    EXPECT_THROW(contexte(std::function<bool(const QString &)>()), std::logic_error);
    EXPECT_THROW(branchements(std::function<bool()>(), maintenant), std::logic_error);
    EXPECT_THROW(branchements(vrai, std::function<QDateTime()>()), std::logic_error);
    // The counterpart of the refusals above: with both hooks present the same construction
    // succeeds, so the exceptions were due to the empty function.
    EXPECT_NO_THROW(branchements(vrai, maintenant));
}
