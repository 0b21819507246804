// Le rangeur de fenêtres sur le serveur simulé, en temps virtuel : ses réglages et leur fichier, ses tâches, les
// textes du rapport, les rangements, le lancement et le masquage des applications, le rangement du démarrage.

#include "Corvane/Fenetres/BancRangeur.h"
#include "Corvane/Fenetres/RangeurFenetres.h"

#include "CorvaneCore/Fondations/Journal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;

namespace {

using FenetreSimulee = plateforme::ServeurFenetresSimule::Fenetre;
using IssueRangeur = RangeurFenetres::Issue;

// The integrated screen is 1440 × 900 and its top 25 points are reserved, so the usable part runs
// from y = 25 to y = 900. A one-case rule must give a window exactly this rectangle.
const QRectF utileRangeur(0, 25, 1440, 875);

// The first test expects the rangeur to describe the simulated server's default screen with these
// exact values. The windows, rules and choices built below point at the same identifier, so
// changing it here alone would make them refer to a screen that is not plugged in.
EcranDecrit ecranRangeur()
{
    return EcranDecrit{u"5A8B1C2D-0000-4000-8000-000000000001"_s, u"Écran intégré"_s, QRectF(0, 0, 1440, 900),
                       utileRangeur};
}

// The application name is the last segment of the identifier in capitals: "app.b" gives "B". That
// is why the expected problem lines of workspace tests read "B « Partie »" and not "app.b « Partie
// »".
FenetreEnregistree enregistreeRangeur(const QString &appli, const QString &titre, QRectF cadre)
{
    return FenetreEnregistree{appli, appli.section(u'.', -1).toUpper(), titre, ecranRangeur().identifiant, cadre};
}

// Wraps the windows in a single layout for the integrated screen alone. Identifiers are random on
// each call, so a test that links a choice to this workspace must reuse the id of the returned
// object.
Setup espaceRangeur(const QString &nom, QList<FenetreEnregistree> fenetres)
{
    Setup setup;
    setup.id = QUuid::createUuid();
    setup.nom = nom;
    setup.dispositions.append(Disposition{QUuid::createUuid(),
                                          nom,
                                          QDateTime(QDate(2024, 1, 1), QTime(), QTimeZone::utc()),
                                          {ecranRangeur()},
                                          std::move(fenetres)});
    return setup;
}

// Une règle d'une case sur l'écran intégré : toute fenêtre de l'application prend toute la partie utile.
RegleGrille regleRangeur(const QString &nom, const QString &appli, const QString &titre = {})
{
    RegleGrille regle;
    regle.id = QUuid::createUuid();
    regle.nom = nom;
    regle.ecran = ecranRangeur().identifiant;
    // The title is searched with "contient", so the default empty title matches whatever title the
    // window has.
    regle.cases.append(CibleFenetre{QUuid::createUuid(), appli, titre, CibleFenetre::ModeTitre::contient});
    return regle;
}

// Sets only the title and the frame. Tests that need a stubborn window then change the other
// fields (bounds, minimum size, refusal) before handing it to the bench, which passes it on to the
// server.
FenetreSimulee fenetreRangeur(const QString &titre, QRectF cadre)
{
    FenetreSimulee fenetre;
    fenetre.titre = titre;
    fenetre.cadre = cadre;
    return fenetre;
}

// The bench drives coroutines that return nothing, so the result comes out through a reference.
// The referenced object must live until the coroutine ends; callers ensure this by running it
// through mener() in the same scope.
QCoro::Task<> lancerRangeur(RangeurFenetres &rangeur, QSet<QString> gardees, RangeurFenetres::Lancement &resultat)
{
    resultat = co_await rangeur.lancerManquantes(std::move(gardees));
}

// Same arrangement as lancerRangeur(): the set is written only once the awaited call has finished.
QCoro::Task<> horsBureauRangeur(RangeurFenetres &rangeur, QList<Manque> manques, QSet<QString> &resultat)
{
    resultat = co_await rangeur.applisHorsBureau(std::move(manques));
}

// Adds to the shared bench what these tests need: populating the server, driving a coroutine while
// moving the virtual clock, and reading back the report and frames. No real time passes; a test
// moves forward only when temps is advanced.
struct BancRangeur : essais::BaseRangeur
{
    qint32 appli(const QString &identifiant, QList<FenetreSimulee> fenetres = {})
    {
        // The pid goes in as 0 and the one returned by the server is used from then on, both for
        // attaching the windows and for the caller's later checks.
        const qint32 pid = serveur.ajouterAppli({0, identifiant, identifiant.section(u'.', -1).toUpper()});
        for (const FenetreSimulee &fenetre : fenetres)
            serveur.ajouterFenetre(pid, fenetre);
        return pid;
    }

    // Mène la coroutine jusqu'au bout en temps virtuel ; rend le temps qu'elle a pris.
    plateforme::Duree mener(QCoro::Task<> tache)
    {
        // Written by the wrapper coroutine through a reference, and read by the loop below after
        // each step.
        bool fini = false;
        const plateforme::Duree debut = temps.depuisDemarrage();
        // The lambda captures nothing: the task and the flag are parameters, so they are held in
        // the coroutine frame. Captures would belong to the temporary lambda, which is gone at the
        // end of this statement while the coroutine may still be suspended. A QCoro task starts at
        // once, so work that needs no waiting is already finished before the loop.
        [](QCoro::Task<> tache, bool &fini) -> QCoro::Task<> {
            co_await std::move(tache);
            fini = true;
        }(std::move(tache), fini);
        // At most 2000 steps of 100 ms, that is 200 s of virtual time, well above the 60 s the
        // longest arrangement here takes. Durations come out as multiples of 100 ms, and a
        // coroutine that never waits gives exactly zero because the loop is not entered.
        for (int pas = 0; !fini && pas < 2000; ++pas)
            temps.avancer(100ms);
        EXPECT_TRUE(fini);
        return temps.depuisDemarrage() - debut;
    }

    // Calls the arrangement directly, without the startup wait. With no workspace given, the
    // rangeur picks one from its settings, or uses the rules alone. The returned duration is what
    // tests use to tell which time limit ended the attempts.
    plateforme::Duree ranger(std::optional<Setup> setup = std::nullopt, bool auDemarrage = false, bool rouvrir = false,
                             QStringList problemes = {})
    {
        return mener(rangeur->rangerSansVerrou(std::move(setup), auDemarrage, rouvrir, std::move(problemes)));
    }

    RangeurFenetres::Rapport rapport() const
    {
        // A missing report is recorded as a failure, then replaced by an empty one, so the
        // caller's comparisons fail in turn instead of dereferencing an empty optional.
        EXPECT_TRUE(rangeur->rapport());
        return rangeur->rapport().value_or(RangeurFenetres::Rapport{});
    }

    // Reads the frame the server holds now, not the one requested, so clamping and refusals show.
    // The application must have more than rang windows.
    QRectF cadre(qint32 pid, int rang = 0) { return serveur.etat(*serveur.fenetresDe(pid).at(rang))->cadre; }
};

// --- Le magasin et son fichier

TEST(RangeurFenetres, sansFichierReglagesParDefautEtRienEcritAvantLePremierChangement)
{
    BancRangeur banc;
    RangeurFenetres &rangeur = banc.creer();
    EXPECT_EQ(rangeur.reglages(), ReglagesFenetres());
    EXPECT_FALSE(rangeur.lectureSeule());
    EXPECT_FALSE(rangeur.rapport());
    EXPECT_EQ(rangeur.ecrans(), QList<EcranDecrit>{ecranRangeur()});
    EXPECT_FALSE(QFile::exists(banc.chemin()));

    // The spy must exist before the first modifier() call, since it counts only signals sent after
    // its creation.
    QSignalSpy changes(&rangeur, &PortRangeur::reglagesChange);
    // A closure that leaves the settings equal to what they were gives neither a signal nor a
    // file: the comparison is on the value, not on the fact of having called modifier().
    EXPECT_EQ(rangeur.modifier([](ReglagesFenetres &) {}), IssueRangeur::inchange);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(QFile::exists(banc.chemin()));

    EXPECT_EQ(rangeur.modifier([](ReglagesFenetres &r) { r.triBureau = TriBureau::date; }), IssueRangeur::ecrit);
    EXPECT_EQ(changes.count(), 1);
    // Read again from disk rather than from the rangeur, to prove that the change was written
    // before modifier() returned.
    EXPECT_EQ(ReglagesFenetres::lire(banc.chemin()).triBureau, TriBureau::date);
    EXPECT_FALSE(rangeur.rapport());
}

TEST(RangeurFenetres, illisibleMisDeCoteNommeDansLeRapportPuisFichierNeuf)
{
    BancRangeur banc;
    // The damaged file has to be in place before creer(), because the rangeur reads its settings
    // when it is created.
    QFile fichier(banc.chemin());
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("{ pas du JSON");
    fichier.close();

    RangeurFenetres &rangeur = banc.creer();
    EXPECT_FALSE(rangeur.lectureSeule());
    EXPECT_EQ(rangeur.reglages(), ReglagesFenetres());
    // The suffix carries the time at which the file was set aside. A constant can be expected here
    // because the bench, not the machine's clock, supplies that time.
    const QString deCote = u"fenetres.json.illisible-20240501-083000"_s;
    EXPECT_EQ(banc.rapport().titre,
              u"Vos réglages de fenêtres étaient illisibles : ils ont été gardés à côté, dans « %1 »."_s.arg(deCote));
    EXPECT_TRUE(banc.rapport().echec);
    EXPECT_TRUE(QFile::exists(banc.chemin(deCote)));

    // Setting the damaged file aside frees its name, so the rangeur stays writable and this change
    // creates a new file under the usual name.
    EXPECT_EQ(rangeur.modifier([](ReglagesFenetres &r) { r.reglesAuDemarrage = false; }), IssueRangeur::ecrit);
    EXPECT_FALSE(ReglagesFenetres::lire(banc.chemin()).reglesAuDemarrage);
}

TEST(RangeurFenetres, lectureSeuleRefuseChaqueChangementSansAppelerLaFermeture)
{
    struct Cas
    {
        const char *nom;
        // Prepares the settings file, and its neighbours if needed, before the rangeur is created.
        // An ASSERT in these closures leaves only the closure; the ReadOnly opening further down
        // then stops the test if the file is missing.
        std::function<void(BancRangeur &)> poser;
        QString rapport;
    };
    // Shown by both cases once a change is attempted. It replaces the message specific to the case
    // that was set at creation.
    const QString refus =
        u"Pimlet ne modifie pas ces réglages de fenêtres : ils viennent d'une version plus récente ou sont illisibles."_s;
    const Cas cas[] = {
        {"version plus récente",
         [](BancRangeur &b) {
             QFile f(b.chemin());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // The content is valid JSON, so it is the version number alone that puts the rangeur
             // in read-only mode. The file is closed when f is destroyed at the end of the
             // closure.
             f.write(R"({"version": 4, "reglesAuDemarrage": false})");
         },
         u"Vos réglages de fenêtres viennent d'une version plus récente de Pimlet : mettez-le à jour pour les modifier."_s},
        {"illisible qui ne peut pas partir",
         [](BancRangeur &b) {
             QFile f(b.chemin());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("{ illisible");
             f.close();
             // Toutes les places de côté sont prises.
             const QString base = b.chemin(u"fenetres.json.illisible-20240501-083000"_s);
             // Opening for writing is enough to create an empty file. With the plain name and the
             // suffixes -2 to -100, 100 names are taken, and the rangeur then gives up setting the
             // damaged file aside and becomes read-only.
             QFile(base).open(QIODevice::WriteOnly);
             for (int n = 2; n <= 100; ++n)
                 QFile(base + u'-' + QString::number(n)).open(QIODevice::WriteOnly);
         },
         u"Vos réglages de fenêtres sont illisibles : Pimlet ne les modifiera pas."_s},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        BancRangeur banc;
        c.poser(banc);
        QFile fichier(banc.chemin());
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
        // The bytes are kept before the rangeur exists, so the final comparison covers both its
        // creation and the refused change.
        const QByteArray avant = fichier.readAll();
        fichier.close();

        RangeurFenetres &rangeur = banc.creer();
        EXPECT_TRUE(rangeur.lectureSeule());
        EXPECT_EQ(banc.rapport().titre, c.rapport);
        EXPECT_TRUE(banc.rapport().echec);
        // The closure also changes a setting, so it would alter the settings if it were run. The
        // flag shows that the refusal comes earlier, without running it even on a copy.
        bool appelee = false;
        EXPECT_EQ(rangeur.modifier([&](ReglagesFenetres &r) {
            appelee = true;
            r.triBureau = TriBureau::type;
        }),
                  IssueRangeur::refuse);
        EXPECT_FALSE(appelee);
        EXPECT_EQ(banc.rapport().titre, refus);
        EXPECT_TRUE(banc.rapport().echec);
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
        EXPECT_EQ(fichier.readAll(), avant);
        fichier.close();
    }
}

TEST(RangeurFenetres, ecritureManqueeRapporteeEtRetenteeAuChangementSuivantEtAuDepart)
{
    BancRangeur banc;
    // The directory is created after the rangeur, so the reading at creation found nothing and
    // only writing is blocked.
    RangeurFenetres &rangeur = banc.creer();
    // Un dossier à la place du fichier : l'écriture échoue.
    ASSERT_TRUE(QDir(banc.dossier.path()).mkdir(u"fenetres.json"_s));
    EXPECT_EQ(rangeur.modifier([](ReglagesFenetres &r) { r.triBureau = TriBureau::type; }),
              IssueRangeur::echecEcriture);
    // A failed write does not undo the change: memory keeps the new value, which is what later
    // attempts will write.
    EXPECT_EQ(rangeur.reglages().triBureau, TriBureau::type);
    EXPECT_EQ(banc.rapport().titre, u"Pimlet n'a pas pu enregistrer vos réglages de fenêtres."_s);
    EXPECT_TRUE(banc.rapport().echec);

    ASSERT_TRUE(QDir(banc.dossier.path()).rmdir(u"fenetres.json"_s));
    // Un changement qui ne change rien porte quand même l'écriture manquée.
    EXPECT_EQ(rangeur.modifier([](ReglagesFenetres &) {}), IssueRangeur::ecrit);
    EXPECT_EQ(ReglagesFenetres::lire(banc.chemin()).triBureau, TriBureau::type);

    // Manquée encore, puis retentée une dernière fois au départ du rangeur.
    QFile::remove(banc.chemin());
    // The file has just been removed, so the values read at the end can only come from the last
    // retry.
    ASSERT_TRUE(QDir(banc.dossier.path()).mkdir(u"fenetres.json"_s));
    EXPECT_EQ(rangeur.modifier([](ReglagesFenetres &r) { r.espaceAuDemarrage = false; }), IssueRangeur::echecEcriture);
    ASSERT_TRUE(QDir(banc.dossier.path()).rmdir(u"fenetres.json"_s));
    // Destroying the rangeur triggers the last attempt. The local reference rangeur is dangling
    // from here on and must not be used again.
    banc.rangeur.reset();
    const ReglagesFenetres lus = ReglagesFenetres::lire(banc.chemin());
    EXPECT_FALSE(lus.espaceAuDemarrage);
    // This value was changed before the file was removed. Finding it again shows that the retry
    // writes the complete settings and not only the latest change.
    EXPECT_EQ(lus.triBureau, TriBureau::type);
}

TEST(RangeurFenetres, uneTacheTientLeRangeurOccupeJusquASaFin)
{
    BancRangeur banc;
    RangeurFenetres &rangeur = banc.creer();
    EXPECT_FALSE(rangeur.occupe());
    rangeur.enTache([&banc]() -> QCoro::Task<> { co_await banc.temps.attendre(5s); });
    EXPECT_TRUE(rangeur.occupe());
    EXPECT_EQ(rangeur.tachesEnCours(), 1);
    // The task waits 5 s: at 4.9 s it still counts, and the next 100 ms bring it to exactly 5 s,
    // where the count returns to zero.
    banc.temps.avancer(4900ms);
    EXPECT_TRUE(rangeur.occupe());
    banc.temps.avancer(100ms);
    EXPECT_FALSE(rangeur.occupe());
    EXPECT_EQ(rangeur.tachesEnCours(), 0);
    // No task is running any more, so this shows that the "en cours" state is enough by itself to
    // make the rangeur busy. Code that waits for the rangeur to be free must take both into
    // account.
    rangeur.definirEnCours(true);
    EXPECT_TRUE(rangeur.occupe());
}

// Fixes the search order: saved windows, then the workspace's applications, launches, ignored
// applications, installed applications, and finally the identifier itself. Each identifier placed
// in two sources carries "Perdu" in the one that must lose.
TEST(RangeurFenetres, nomAppliCherchePartoutPuisChezLesInstallees)
{
    BancRangeur banc;
    ReglagesFenetres r;
    // The name has to be qualified: a TEST body is a member of a class derived from testing::Test,
    // which declares its own Setup to catch misspellings of SetUp. That member would hide the
    // type.
    corvane::Setup setup =
        espaceRangeur(u"Travail"_s, {enregistreeRangeur(u"a.fenetre"_s, {}, QRectF(0, 25, 100, 100))});
    // Replaces the name derived by the helper, here "FENETRE", with a text that says which source
    // answered.
    setup.dispositions[0].fenetres[0].nomAppli = u"Depuis la fenêtre"_s;
    setup.applis = {AppliNommee{u"a.fenetre"_s, u"Perdu"_s}, AppliNommee{u"b.espace"_s, u"Depuis l'espace"_s}};
    r.setups = {setup};
    r.lancements = {LancementAppli{u"b.espace"_s, u"Perdu"_s, {}}, LancementAppli{u"c.lance"_s, u"Lancée"_s, {}}};
    r.ignorees = {AppliNommee{u"c.lance"_s, u"Perdu"_s}, AppliNommee{u"d.ignoree"_s, u"Ignorée"_s}};
    banc.catalogue.definir({{u"/usr/share/applications/e.installee.desktop"_s, u"e.installee"_s, u"Installée"_s, {}}});
    RangeurFenetres &rangeur = banc.creer(r);
    const std::pair<QString, QString> cas[] = {
        {u"a.fenetre"_s, u"Depuis la fenêtre"_s},
        {u"b.espace"_s, u"Depuis l'espace"_s},
        {u"c.lance"_s, u"Lancée"_s},
        {u"d.ignoree"_s, u"Ignorée"_s},
        {u"e.installee"_s, u"Installée"_s},
        {u"f.inconnue"_s, u"f.inconnue"_s},
    };
    for (const auto &[appli, nom] : cas)
        EXPECT_EQ(rangeur.nomAppli(appli), nom) << appli.toStdString();
}

TEST(RangeurFenetres, changementDEcransDecritEtDate)
{
    BancRangeur banc;
    RangeurFenetres &rangeur = banc.creer();
    // Moves the clock away from its starting point, so that the date of the screen change cannot
    // be confused with an initial value.
    banc.temps.avancer(7s);
    QSignalSpy ecrans(&rangeur, &RangeurFenetres::ecransChange);
    // The screen has the number 7 but no stable identifier, so the description falls back on
    // "ecran-7".
    banc.serveur.definirEcrans({{u"Dell"_s, 7, std::nullopt, QRectF(0, 0, 2560, 1440), QRectF(0, 0, 2560, 1400)}});
    // The notification is sent by hand: the rangeur is told that the screens changed and reads the
    // server again.
    rangeur.ecransChanges();
    EXPECT_EQ(ecrans.count(), 1);
    ASSERT_EQ(rangeur.ecrans().size(), 1);
    EXPECT_EQ(rangeur.ecrans()[0].identifiant, u"ecran-7"_s);
    // The date uses the clock that includes sleep, not the one mener() uses to measure durations.
    EXPECT_EQ(rangeur.dernierChangementEcrans(), banc.temps.depuisDemarrageAvecVeille());
}

// --- Les textes du rapport

TEST(RangeurFenetres, textesDesManques)
{
    // The expected sentences are in French, so the language is fixed here rather than taken from
    // the machine running the tests.
    RemplacementLocalisation francais(LangueInterface::fr);
    // Plays the part of the installed applications and knows a single one. For the others it
    // returns nothing, and the text then shows the raw identifier, as with org.inconnue.
    const auto installee = [](const QString &appli) -> std::optional<QString> {
        if (appli == u"org.telegram.desktop")
            return u"Telegram"_s;
        return std::nullopt;
    };
    const FenetreEnregistree avecTitre{u"a"_s, u"Notes"_s, u"Courses"_s, u"e"_s, {}};
    const FenetreEnregistree sansTitre{u"b"_s, u"Agenda"_s, {}, u"e"_s, {}};
    const CibleFenetre telegram{QUuid::createUuid(), u"org.telegram.desktop"_s, u"Équipe"_s,
                                CibleFenetre::ModeTitre::exact};
    const CibleFenetre inconnue{QUuid::createUuid(), u"org.inconnue"_s, {}, CibleFenetre::ModeTitre::contient};
    // Nearly every pair covers a variant of wording: with or without a window title, an unnamed
    // screen, a known or unknown application. An empty title in a rule still prints its quotes,
    // and a present window's title is quoted whole, "(2)" included.
    const std::pair<Manque, QString> cas[] = {
        {Manque::ecranDebranche(u"DELL U2720Q"_s, avecTitre),
         u"Notes « Courses » : l'écran « DELL U2720Q » n'est pas branché."_s},
        {Manque::ecranDebranche({}, sansTitre), u"Agenda : l'écran « Écran sans nom » n'est pas branché."_s},
        {Manque::fenetreAbsente(avecTitre), u"Notes « Courses » : la fenêtre n'est pas ouverte."_s},
        {Manque::fenetreAbsente(sansTitre), u"Agenda : la fenêtre semble être sur un autre bureau virtuel."_s},
        {Manque::ecranDeRegleAbsent(u"Agents"_s, u"LG"_s), u"Règle « Agents » : aucun écran « LG » n'est branché."_s},
        {Manque::caseVide(u"Agents"_s, telegram),
         u"Règle « Agents » : aucune fenêtre de Telegram avec « Équipe » dans son titre."_s},
        {Manque::caseVide(u"Agents"_s, inconnue),
         u"Règle « Agents » : aucune fenêtre de org.inconnue avec «  » dans son titre."_s},
        {Manque::caseHorsGrille(u"Agents"_s, telegram),
         u"Règle « Agents » : pas de case pour « Équipe », la grille est pleine."_s},
        {Manque::deuxRegles(u"Un"_s, u"Deux"_s, FenetrePresente{3, u"a"_s, u"(2) Courses"_s, {}}),
         u"Les règles « Un » et « Deux » visent la même fenêtre « (2) Courses » : c'est « Deux » qui la range."_s},
    };
    // The set holds the applications with windows on another virtual desktop. Only "b" is in it,
    // so the same kind of absence gives "n'est pas ouverte" for Notes and "un autre bureau
    // virtuel" for Agenda.
    for (const auto &[manque, attendu] : cas)
        EXPECT_EQ(RangeurFenetres::texte(manque, {u"b"_s}, installee), attendu);
}

TEST(RangeurFenetres, textesDesPlacementsEtTaillesIllisibles)
{
    RemplacementLocalisation francais(LangueInterface::fr);
    const FenetrePresente fenetre{0, u"a"_s, u"Courses"_s, {}};
    // A window that was placed has nothing to report, which is expressed by an empty optional
    // rather than an empty text.
    EXPECT_FALSE(RangeurFenetres::texte(EtatPlacement::place(), fenetre, u"Notes"_s));
    EXPECT_EQ(RangeurFenetres::texte(EtatPlacement::ecart({}), fenetre, u"Notes"_s),
              u"Notes « Courses » : le système n'a pas pu la placer."_s);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infini = std::numeric_limits<double>::infinity();
    // Sizes are cut towards zero, not rounded: 801.9 gives 801 and -3.7 gives -3. NaN, infinities
    // and values beyond a signed 64-bit integer become "?". The limit is about 9.22e18, so 9.3e18
    // is unreadable while 4e18 is written in full. Converting such values without checking them
    // first would be undefined behaviour.
    const std::tuple<double, double, QString> tailles[] = {
        {801.9, 600.4, u"801 × 600"_s}, {-3.7, 0, u"-3 × 0"_s},      {nan, 600, u"? × 600"_s},
        {800, infini, u"800 × ?"_s},    {1e300, -1e300, u"? × ?"_s}, {9.3e18, 4e18, u"? × 4000000000000000000"_s},
    };
    for (const auto &[largeur, hauteur, attendu] : tailles) {
        EXPECT_EQ(RangeurFenetres::texte(EtatPlacement::tailleMinimale(QSizeF(largeur, hauteur)), fenetre, u"Notes"_s),
                  u"Notes « Courses » : l'application impose au moins %1 pixels."_s.arg(attendu));
    }
    EXPECT_EQ(RangeurFenetres::designation(u"Notes"_s, {}), u"Notes"_s);
    // Only an empty title drops the quotes. A title made of one space is kept as it is.
    EXPECT_EQ(RangeurFenetres::designation(u"Notes"_s, u" "_s), u"Notes «   »"_s);
    // Takes over from the French setting still in scope, to check that the quotation marks follow
    // the language as well.
    RemplacementLocalisation anglais(LangueInterface::en);
    EXPECT_EQ(RangeurFenetres::designation(u"Notes"_s, {}), u"Notes"_s);
    EXPECT_EQ(RangeurFenetres::designation(u"Notes"_s, u"Courses"_s), u"Notes “Courses”"_s);
}

// An application is kept when its sufficiently large off-screen windows outnumber the minimised
// ones. For a.trois, 3 against 1 means some are elsewhere; for b.deux, 2 against 2 means
// minimising explains them all.
TEST(RangeurFenetres, fenetresHorsDeLEcranAuDelaDesReduitesSurUnAutreBureau)
{
    BancRangeur banc;
    const QRectF grand(0, 25, 400, 300);
    FenetreSimulee ailleurs = fenetreRangeur(u"x"_s, grand);
    ailleurs.autreBureau = true;
    FenetreSimulee reduite = fenetreRangeur(u"y"_s, grand);
    reduite.reduite = true;
    FenetreSimulee petite = ailleurs;
    // At 99 points wide, these windows are too small to count even though they are 400 high and
    // really are on another desktop.
    petite.cadre = QRectF(0, 0, 99, 400);
    // 3 hors de l'écran dont 1 réduite ; 2 hors de l'écran, toutes deux réduites ; de petites fenêtres seulement.
    banc.appli(u"a.trois"_s, {ailleurs, ailleurs, reduite});
    banc.appli(u"b.deux"_s, {reduite, reduite});
    banc.appli(u"c.petites"_s, {petite, petite});
    RangeurFenetres &rangeur = banc.creer();
    QList<Manque> manques;
    // d.arretee has no process at all: it must simply be missing from the result.
    for (const QString &appli : {u"a.trois"_s, u"b.deux"_s, u"c.petites"_s, u"d.arretee"_s})
        manques.append(Manque::fenetreAbsente(enregistreeRangeur(appli, {}, grand)));
    QSet<QString> resultat;
    banc.mener(horsBureauRangeur(rangeur, manques, resultat));
    EXPECT_EQ(resultat, QSet<QString>{u"a.trois"_s});
}

// --- Le rangement

TEST(RangeurFenetres, sansAccessibiliteLeDrapeauToujoursLeRapportHorsDuDemarrage)
{
    // Without the permission, a startup arrangement stays silent so as not to interrupt the
    // opening of the session, while one that was asked for explains itself. The flag is raised in
    // both cases, so the state can still be read.
    for (const bool auDemarrage : {true, false}) {
        BancRangeur banc;
        banc.serveur.definirApprobation(false);
        RangeurFenetres &rangeur = banc.creer();
        banc.ranger(std::nullopt, auDemarrage);
        EXPECT_TRUE(rangeur.accessibiliteManquante());
        EXPECT_EQ(bool(rangeur.rapport()), !auDemarrage);
        EXPECT_EQ(banc.montres, auDemarrage ? 0 : 1);
        if (!auDemarrage) {
            EXPECT_EQ(banc.rapport().titre, u"Pimlet n'a pas encore l'autorisation Accessibilité."_s);
            EXPECT_TRUE(banc.rapport().echec);
        }
    }
}

TEST(RangeurFenetres, rienARangerDitAucunEspaceSaufAuDemarrage)
{
    for (const bool auDemarrage : {true, false}) {
        BancRangeur banc;
        ReglagesFenetres r;
        r.regles = {regleRangeur(u"Éteinte"_s, u"a"_s)};
        // The only rule is inactive, which must count the same as having no rule.
        r.regles[0].active = false;
        RangeurFenetres &rangeur = banc.creer(r);
        banc.ranger(std::nullopt, auDemarrage, false, {u"Problème de l'appelant"_s});
        EXPECT_FALSE(rangeur.accessibiliteManquante());
        if (auDemarrage) {
            EXPECT_FALSE(rangeur.rapport());
        } else {
            // The caller's problem is not carried into this report. The extra parentheses around
            // the value keep the commas of the braced list from being taken as macro argument
            // separators.
            EXPECT_EQ(banc.rapport(),
                      (RangeurFenetres::Rapport{
                          u"Aucun espace de travail enregistré pour ces écrans."_s, {}, {}, false, true}));
        }
        EXPECT_EQ(banc.montres, auDemarrage ? 0 : 1);
    }
}

TEST(RangeurFenetres, toutEnPlaceUneTentativeRienDeplaceRapportSansProbleme)
{
    BancRangeur banc;
    const QRectF a(0, 25, 700, 500);
    const QRectF b(700, 25, 740, 875);
    banc.appli(u"app.a"_s, {fenetreRangeur(u"Un"_s, a)});
    banc.appli(u"app.b"_s, {fenetreRangeur(u"Deux"_s, b)});
    ReglagesFenetres r;
    r.setups = {
        espaceRangeur(u"Travail"_s, {enregistreeRangeur(u"app.a"_s, {}, a), enregistreeRangeur(u"app.b"_s, {}, b)})};
    // Links this set of screens to the workspace. It is what lets ranger(), called without a
    // workspace, find "Travail".
    r.dernierLance = {ChoixParEcrans{{ecranRangeur()}, r.setups[0].id}};
    RangeurFenetres &rangeur = banc.creer(r);
    Journal::Capture journal;
    // The windows already have their saved frames, so the first attempt succeeds and ends without
    // any waiting. The zero write count that follows shows that the rangeur compares before moving
    // anything.
    EXPECT_EQ(banc.ranger(), plateforme::Duree::zero());
    EXPECT_EQ(banc.serveur.ecritures, 0);
    EXPECT_EQ(banc.rapport(),
              (RangeurFenetres::Rapport{u"Rangement selon « Travail »"_s, {u"Fenêtres placées : 2"_s}, {}, false}));
    // The report exists but is not put in front of the user: with no problem, there is nothing to
    // interrupt them for.
    EXPECT_EQ(banc.montres, 0);
    EXPECT_TRUE(journal.mentionne(u"rangement : 2 placées, 0 problèmes, fin : termine"));
    EXPECT_FALSE(rangeur.accessibiliteManquante());
}

TEST(RangeurFenetres, fenetresDeplaceesEtJugeesAuxDeuxPointsPres)
{
    struct Cas
    {
        const char *nom;
        // La zone où l'application garde sa fenêtre.
        QRectF bornes;
        bool placee;
        qint64 dureeMs;
    };
    // The target starts at x = 0. An application that holds its window at 1.5 is within the
    // two-point tolerance and is accepted at once. At 2.5 it is outside, so attempts go on until
    // the 60 s limit and the window counts as not placed.
    const Cas cas[] = {
        {"libre", QRectF(-5000, -5000, 10000, 10000), true, 0},
        {"1,5 point à côté", QRectF(1.5, 25, 5000, 5000), true, 0},
        {"2,5 points à côté", QRectF(2.5, 25, 5000, 5000), false, 60000},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        BancRangeur banc;
        // The starting frame is far from the target, so even the cases that take no time need a
        // real move.
        FenetreSimulee fenetre = fenetreRangeur(u"Notes"_s, QRectF(300, 300, 200, 200));
        fenetre.bornes = c.bornes;
        const qint32 pid = banc.appli(u"app.a"_s, {fenetre});
        ReglagesFenetres r;
        r.regles = {regleRangeur(u"Tout"_s, u"app.a"_s)};
        banc.creer(r);
        const plateforme::Duree duree = banc.ranger();
        EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(duree).count(), c.dureeMs);
        // In the free case the bounds start at -5000 and do not hold the window back, so the
        // expected edge is the target's 0. Otherwise it is the edge of the bounds.
        EXPECT_NEAR(banc.cadre(pid).left(), c.bornes.left() > 0 ? c.bornes.left() : 0, 0.01);
        const RangeurFenetres::Rapport rapport = banc.rapport();
        EXPECT_EQ(rapport.titre, u"Rangement selon vos règles"_s);
        EXPECT_EQ(rapport.lignes, QStringList{u"Fenêtres placées : %1"_s.arg(c.placee ? 1 : 0)});
        // No workspace, launch or catalogue entry gives a name to app.a here, so the line shows
        // its identifier.
        EXPECT_EQ(rapport.problemes,
                  c.placee ? QStringList() : QStringList{u"app.a « Notes » : le système n'a pas pu la placer."_s});
        EXPECT_EQ(banc.montres, c.placee ? 0 : 1);
    }
}

TEST(RangeurFenetres, tailleMinimaleDefinitiveEtFenetreAbsenteJusquAVingtSecondes)
{
    BancRangeur banc;
    FenetreSimulee grande = fenetreRangeur(u"Grande"_s, QRectF(0, 0, 1000, 800));
    // The saved size, 400 × 300, is below this minimum. Trying again could not change that, so
    // this window does not prolong the arrangement: with the 60 s allowed for an ordinary
    // misplacement, the total would not be 20 s.
    grande.tailleMin = QSizeF(801.9, 600.4);
    const qint32 pid = banc.appli(u"app.a"_s, {grande});
    ReglagesFenetres r;
    r.setups = {espaceRangeur(u"Travail"_s, {enregistreeRangeur(u"app.a"_s, u"Grande"_s, QRectF(10, 30, 400, 300)),
                                             enregistreeRangeur(u"app.b"_s, u"Partie"_s, QRectF(0, 25, 100, 100))})};
    banc.creer(r);
    Journal::Capture journal;
    const plateforme::Duree duree = banc.ranger(r.setups[0]);
    // Des tentatives toutes les 2 s pour la fenêtre absente, jusqu'à 20 s du début.
    EXPECT_EQ(duree, 20s);
    // The position asked for is respected even though the size is the one the application imposes.
    // The window still does not count as placed.
    EXPECT_EQ(banc.cadre(pid), QRectF(10, 30, 801.9, 600.4));
    const RangeurFenetres::Rapport rapport = banc.rapport();
    EXPECT_EQ(rapport.lignes, QStringList{u"Fenêtres placées : 0"_s});
    // Missing windows come before placement failures, whatever the order of the workspace, where
    // "Grande" is first. The size shown is cut to whole points.
    EXPECT_EQ(rapport.problemes, (QStringList{u"B « Partie » : la fenêtre n'est pas ouverte."_s,
                                              u"A « Grande » : l'application impose au moins 801 × 600 pixels."_s}));
    EXPECT_TRUE(journal.mentionne(u"rangement : 0 placées, 2 problèmes, fin : delaiEcoule"));
    EXPECT_EQ(banc.montres, 1);
}

TEST(RangeurFenetres, uneApplicationMuetteCompteAbsenteEtSesLecturesPrennentDuTemps)
{
    BancRangeur banc;
    const qint32 muette = banc.appli(u"app.muette"_s, {fenetreRangeur(u"Muette"_s, QRectF(300, 300, 200, 200))});
    // The application runs and has a window but does not answer. The rangeur cannot tell this from
    // a missing window, hence the problem text expected below.
    banc.serveur.appli(muette)->muette = true;
    ReglagesFenetres r;
    r.regles = {regleRangeur(u"Tout"_s, u"app.muette"_s)};
    banc.creer(r);
    // Chaque tentative attend 0,5 s la liste de ses fenêtres ; la dernière commence à 20 s.
    EXPECT_EQ(banc.ranger(), 20500ms);
    EXPECT_EQ(banc.cadre(muette), QRectF(300, 300, 200, 200));
    EXPECT_EQ(banc.rapport().problemes,
              QStringList{u"Règle « Tout » : aucune fenêtre de app.muette avec «  » dans son titre."_s});
}

TEST(RangeurFenetres, laMainRepriseArreteALaTentativeSuivante)
{
    struct Cas
    {
        const char *nom;
        bool auDemarrage;
        // Quand l'utilisateur tape, depuis le début du rangement.
        plateforme::Duree frappe;
        bool arrete;
    };
    // A keystroke in the first second is ignored, since it may belong to the gesture that started
    // the arrangement. At 900 ms the attempts therefore run to their 60 s limit; at 3 s they stop.
    const Cas cas[] = {
        {"dans la première seconde", false, 900ms, false},
        {"après", false, 3s, true},
        {"après, au démarrage", true, 3s, true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        BancRangeur banc;
        FenetreSimulee fenetre = fenetreRangeur(u"Têtue"_s, QRectF(300, 300, 200, 200));
        // The window never accepts a move, so only the keystroke or the time limit can end the
        // attempts.
        fenetre.refuse = true;
        banc.appli(u"app.a"_s, {fenetre});
        ReglagesFenetres r;
        r.regles = {regleRangeur(u"Tout"_s, u"app.a"_s)};
        banc.creer(r);
        // Scheduled just before the arrangement, with no time passing in between, so the delay is
        // also counted from its start.
        banc.temps.apres(c.frappe, [&banc] { banc.inactivite.frapper(); });
        const plateforme::Duree duree = banc.ranger(std::nullopt, c.auDemarrage);
        const RangeurFenetres::Rapport rapport = banc.rapport();
        if (c.arrete) {
            // Tentatives à 0, 2 et 4 s : la troisième voit la frappe de 3 s.
            EXPECT_EQ(duree, 4s);
            EXPECT_EQ(rapport.lignes,
                      (QStringList{u"Fenêtres placées : 0"_s, u"Arrêté dès que vous avez repris la main."_s}));
        } else {
            EXPECT_EQ(duree, 60s);
            EXPECT_EQ(rapport.lignes, QStringList{u"Fenêtres placées : 0"_s});
        }
        EXPECT_EQ(rapport.problemes, QStringList{u"app.a « Têtue » : le système n'a pas pu la placer."_s});
        // At startup the report is kept for later reading but not shown, even when it contains a
        // problem.
        EXPECT_EQ(banc.montres, c.auDemarrage ? 0 : 1);
    }
}

TEST(RangeurFenetres, applisManquantesLanceesDansLOrdreAvecLeursArgumentsEtProblemesEnOrdre)
{
    BancRangeur banc;
    const QRectF cible(0, 25, 720, 875);
    banc.serveur.installer(
        {u"app.b"_s, u"B"_s, {fenetreRangeur(u"Doc"_s, QRectF(5, 5, 50, 50))}, 3s, 500ms, std::nullopt});
    // The last field makes the launch fail. app.a is not declared to the server at all, which is
    // the other way of being missing: not installed.
    banc.serveur.installer({u"app.c"_s, u"C"_s, {}, 1s, {}, u"plantée"_s});
    banc.appli(u"app.deja"_s);
    ReglagesFenetres r;
    corvane::Setup setup = espaceRangeur(u"Travail"_s, {enregistreeRangeur(u"app.b"_s, {}, cible)});
    // The order matters for what is expected below. The application of the saved window, app.b, is
    // launched before those of this list, and the running and ignored applications are skipped.
    setup.applis = {AppliNommee{u"app.c"_s, u"Calcul"_s}, AppliNommee{u"app.a"_s, u"Absente"_s},
                    AppliNommee{u"app.deja"_s, u"Déjà là"_s}, AppliNommee{u"app.ignoree"_s, u"Ignorée"_s}};
    r.setups = {setup};
    // Arguments are attached to the identifier, apart from the workspace. Those of app.deja must
    // not appear anywhere, since it is already running and is not launched again.
    r.lancements = {LancementAppli{u"app.b"_s, u"B"_s, {u"-scale"_s, u"90"_s}},
                    LancementAppli{u"app.deja"_s, u"Déjà là"_s, {u"--non"_s}}};
    r.ignorees = {AppliNommee{u"app.ignoree"_s, u"Ignorée"_s}};
    banc.activation.active = 42;
    RangeurFenetres &rangeur = banc.creer(r);
    // Tapé pendant les lancements, avant le début des tentatives : ne compte pas. La première application lancée
    // prend le premier plan.
    banc.temps.apres(2s, [&banc] { banc.inactivite.frapper(); });
    // Imitates a launched application taking the foreground. Without this change, the active
    // window would still be 42 and there would be nothing to restore.
    banc.temps.apres(3s, [&banc] { banc.activation.active = 77; });
    banc.ranger(setup, false, true, {u"Problème de l'appelant"_s});

    // Only launches really requested from the server appear here. app.c is among them although it
    // fails; app.a is not, because it is known to be missing before any attempt.
    EXPECT_EQ(banc.serveur.lancements, (QList<plateforme::ServeurFenetresSimule::Lancement>{
                                           {u"app.b"_s, {u"-scale"_s, u"90"_s}}, {u"app.c"_s, {}}}));
    // The caller's problems come first, then applications not installed, then failed launches.
    // app.c precedes app.a in the workspace, so this order is by kind and not by position.
    EXPECT_EQ(banc.rapport().problemes,
              (QStringList{u"Problème de l'appelant"_s, u"Absente n'est pas installée sur cet ordinateur."_s,
                           u"Calcul n'a pas pu être ouverte."_s}));
    EXPECT_EQ(banc.rapport().lignes, QStringList{u"Fenêtres placées : 1"_s});
    // La fenêtre active avant les lancements l'est de nouveau.
    EXPECT_EQ(banc.activation.activations, QList<quint64>{42});
    EXPECT_FALSE(rangeur.rapport()->guideTelegram);
}

TEST(RangeurFenetres, manqueDeTelegramProposeLeGuide)
{
    BancRangeur banc;
    ReglagesFenetres r;
    // Telegram is not running on the bench, so the rule's case stays empty. That single problem is
    // enough to offer the guide.
    r.regles = {regleRangeur(u"Agents"_s, Applis::telegramDesktop.toString(), u"Équipe"_s)};
    banc.creer(r);
    banc.ranger();
    EXPECT_TRUE(banc.rapport().guideTelegram);
    EXPECT_EQ(
        banc.rapport().problemes,
        QStringList{u"Règle « Agents » : aucune fenêtre de com.tdesktop.Telegram avec « Équipe » dans son titre."_s});
    // Nothing was launched, so the foreground was not taken and no window must be activated again.
    EXPECT_TRUE(banc.activation.activations.isEmpty());
}

// --- Lancer et masquer

TEST(RangeurFenetres, masquerLesAutresNeTouchePasAuxGardeesNiALaPlace)
{
    BancRangeur banc;
    const qint32 autre = banc.appli(u"app.autre"_s);
    const qint32 gardee = banc.appli(u"app.gardee"_s);
    // The Finder is not in the set of applications to keep: it must be spared by the rangeur
    // itself, as must the ignored application and the process that runs the rangeur.
    const qint32 finder = banc.appli(Applis::finder.toString());
    const qint32 ignoree = banc.appli(u"app.ignoree"_s);
    // The fourth field, false here and true for app.masquee, marks applications that must not be
    // hidden. The fifth says whether the application is already hidden.
    const qint32 outil = banc.serveur.ajouterAppli({0, u"app.outil"_s, u"Outil"_s, false});
    const qint32 masquee = banc.serveur.ajouterAppli({0, u"app.masquee"_s, u"M"_s, true, true});
    const qint32 moi = banc.serveur.ajouterAppli({banc.serveur.pidCourant(), u"fr.pimlet.Pimlet"_s, u"Pimlet"_s});
    ReglagesFenetres r;
    r.ignorees = {AppliNommee{u"app.ignoree"_s, u"I"_s}};
    RangeurFenetres &rangeur = banc.creer(r);
    rangeur.masquerLesAutres({u"app.gardee"_s});
    EXPECT_TRUE(banc.serveur.appli(autre)->masquee);
    for (const qint32 pid : {gardee, finder, ignoree, outil, moi})
        EXPECT_FALSE(banc.serveur.appli(pid)->masquee) << pid;
    EXPECT_TRUE(banc.serveur.appli(masquee)->masquee);
}

TEST(RangeurFenetres, lancerManquantesSansRienALancer)
{
    BancRangeur banc;
    banc.appli(u"app.a"_s);
    RangeurFenetres &rangeur = banc.creer();
    RangeurFenetres::Lancement lancement;
    // Filled with stray values on purpose: the result must replace them entirely, so empty lists
    // at the end prove that it was really written.
    lancement.problemes = {u"x"_s};
    lancement.lancees = {u"y"_s};
    banc.mener(lancerRangeur(rangeur, {u"app.a"_s}, lancement));
    EXPECT_TRUE(lancement.problemes.isEmpty());
    EXPECT_TRUE(lancement.lancees.isEmpty());
    EXPECT_TRUE(banc.serveur.lancements.isEmpty());
}

// --- Le démarrage

struct DemarrageRangeur
{
    BancRangeur banc;
    // Le moment (depuis l'appel) où le rangement a pris le verrou.
    std::optional<plateforme::Duree> range;
    // Virtual time of the call, used as the origin for range.
    plateforme::Duree appel{};

    void demarrer(const ReglagesFenetres &r, bool rouvrir = false)
    {
        RangeurFenetres &rangeur = banc.creer(r);
        // Connected before the call so that no change of state can be missed. Only the first
        // passage to "en cours" is kept; its release and any later passage leave range alone. The
        // closure holds this, so the object must stay in place while the rangeur lives.
        QObject::connect(&rangeur, &PortRangeur::enCoursChange, &rangeur, [this] {
            if (banc.rangeur->enCours() && !range)
                range = banc.temps.depuisDemarrage() - appel;
        });
        appel = banc.temps.depuisDemarrage();
        rangeur.rangerAuDemarrageSiBesoin(rouvrir);
    }

    // Advances for up to 100 s of virtual time until the rangeur is free. It cannot be used when a
    // test holds the "en cours" state itself, because the rangeur would stay busy.
    void finir()
    {
        for (int pas = 0; banc.rangeur->occupe() && pas < 1000; ++pas)
            banc.temps.avancer(100ms);
        EXPECT_FALSE(banc.rangeur->occupe());
    }
};

TEST(RangeurFenetres, demarrageSansRienAFaireNeProgrammeRien)
{
    ReglagesFenetres sansRien;
    ReglagesFenetres interrupteursCoupes;
    // There is a workspace and a rule, so only the two switches keep startup from acting.
    interrupteursCoupes.setups = {espaceRangeur(u"Travail"_s, {})};
    interrupteursCoupes.regles = {regleRangeur(u"R"_s, u"app.a"_s)};
    interrupteursCoupes.espaceAuDemarrage = false;
    interrupteursCoupes.reglesAuDemarrage = false;
    for (const ReglagesFenetres &r : {sansRien, interrupteursCoupes}) {
        DemarrageRangeur d;
        d.demarrer(r);
        EXPECT_FALSE(d.banc.rangeur->occupe());
        // Not being busy is not enough: a pending timer would mean that something was still going
        // to happen later.
        EXPECT_EQ(d.banc.temps.minuteriesEnAttente(), 0u);
    }
}

TEST(RangeurFenetres, demarrageAttendLeCalmeDesEcrans)
{
    struct Cas
    {
        const char *nom;
        // Les changements d'écrans, depuis l'appel.
        QList<plateforme::Duree> changements;
        // Worked out from the call. Calm screens start the arrangement at 3 s. A change at 4 s
        // asks for 2 s of calm, hence 6 s. With a change every second the calm never comes, and
        // the wait is abandoned after 15 s: 3 + 15 = 18 s.
        plateforme::Duree attendu;
    };
    QList<plateforme::Duree> chaqueSeconde;
    // The changes go on until 30 s, well past 18 s, so it is the limit on waiting and not the end
    // of the changes that starts the arrangement.
    for (int s = 1; s <= 30; ++s)
        chaqueSeconde.append(std::chrono::seconds(s));
    const Cas cas[] = {
        {"écrans calmes", {}, 3s},
        // L'attente commence à 3 s : un changement juste avant, un autre une seconde après son début.
        {"un changement une seconde après le début de l'attente", {2500ms, 4s}, 6s},
        {"des changements chaque seconde", chaqueSeconde, 18s},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        DemarrageRangeur d;
        // Le rangeur existe depuis longtemps : seul l'appel compte.
        ReglagesFenetres r;
        r.regles = {regleRangeur(u"R"_s, u"app.a"_s)};
        d.demarrer(r);
        // demarrer() does not advance the clock, so these moments are counted from the same origin
        // as the call.
        for (const plateforme::Duree moment : c.changements)
            d.banc.temps.apres(moment, [&d] { d.banc.rangeur->ecransChanges(); });
        d.finir();
        // Must stop the test if the arrangement never began, because range is dereferenced just
        // below.
        ASSERT_TRUE(d.range);
        // À une demi-seconde près : l'attente regarde les écrans toutes les demi-secondes au plus.
        EXPECT_NEAR(std::chrono::duration<double>(*d.range).count(), std::chrono::duration<double>(c.attendu).count(),
                    0.5);
    }
}

TEST(RangeurFenetres, demarrageRangePuisMasqueLesAutresMemeQuandUnRangementTourneDeja)
{
    for (const bool dejaEnCours : {false, true}) {
        SCOPED_TRACE(dejaEnCours);
        DemarrageRangeur d;
        const qint32 autre = d.banc.appli(u"app.autre"_s);
        const qint32 pid = d.banc.appli(u"app.a"_s, {fenetreRangeur(u"Un"_s, QRectF(9, 99, 50, 50))});
        ReglagesFenetres r;
        corvane::Setup setup = espaceRangeur(u"Matin"_s, {enregistreeRangeur(u"app.a"_s, {}, QRectF(0, 25, 500, 400))});
        setup.masquerLesAutres = true;
        setup.applis = {AppliNommee{u"app.a"_s, u"A"_s}};
        r.setups = {setup};
        // The startup choice associates this set of screens with the workspace by its id. It is
        // separate from dernierLance, used by arrangements that are asked for.
        r.demarrage = {ChoixParEcrans{{ecranRangeur()}, setup.id}};
        d.demarrer(r, false);
        if (dejaEnCours) {
            // Imitates another arrangement already under way before the startup wait has had time
            // to end. The change itself triggers the observer, so range is cleared to record only
            // what startup does afterwards.
            d.banc.rangeur->definirEnCours(true);
            d.range.reset();
        }
        // Counts tasks instead of calling finir(): in the second case the "en cours" state is held
        // to the end, so occupe() would never become false.
        for (int pas = 0; d.banc.rangeur->tachesEnCours() > 0 && pas < 1000; ++pas)
            d.banc.temps.avancer(100ms);
        EXPECT_EQ(d.banc.rangeur->tachesEnCours(), 0);
        // Hiding the other applications does not depend on the arrangement: it takes place in both
        // cases, and app.a is spared because it belongs to the workspace.
        EXPECT_TRUE(d.banc.serveur.appli(autre)->masquee);
        EXPECT_FALSE(d.banc.serveur.appli(pid)->masquee);
        if (dejaEnCours) {
            // Startup neither takes over the arrangement under way nor reports anything about it,
            // and the window keeps its original frame.
            EXPECT_FALSE(d.range);
            EXPECT_FALSE(d.banc.rangeur->rapport());
            EXPECT_EQ(d.banc.cadre(pid), QRectF(9, 99, 50, 50));
        } else {
            EXPECT_EQ(d.banc.cadre(pid), QRectF(0, 25, 500, 400));
            EXPECT_EQ(d.banc.rapport().titre, u"Rangement selon « Matin »"_s);
            EXPECT_FALSE(d.banc.rangeur->enCours());
        }
    }
}

TEST(RangeurFenetres, demarrageAvecLesSeulesReglesNeMasqueRien)
{
    DemarrageRangeur d;
    const qint32 autre = d.banc.appli(u"app.autre"_s);
    const qint32 pid = d.banc.appli(u"app.a"_s, {fenetreRangeur(u"Un"_s, QRectF(9, 99, 50, 50))});
    ReglagesFenetres r;
    corvane::Setup setup = espaceRangeur(u"Matin"_s, {});
    // The workspace asks for the others to be hidden, but its startup switch is off. Only the rule
    // applies, so this request must be ignored along with the rest of the workspace.
    setup.masquerLesAutres = true;
    r.setups = {setup};
    r.espaceAuDemarrage = false;
    r.regles = {regleRangeur(u"R"_s, u"app.a"_s)};
    d.demarrer(r);
    d.finir();
    // The rule has a single case, so the window fills the whole usable part of the screen.
    EXPECT_EQ(d.banc.cadre(pid), utileRangeur);
    EXPECT_EQ(d.banc.rapport().titre, u"Rangement selon vos règles"_s);
    EXPECT_FALSE(d.banc.serveur.appli(autre)->masquee);
}

} // namespace
