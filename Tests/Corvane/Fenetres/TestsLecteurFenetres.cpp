/*
 * Checks window reading and placement, screen descriptions, the accessibility request and
 * application launching against a simulated window server and a virtual clock. The asynchronous
 * tests share one path: applications and windows are set up on serveur, mener drives the task
 * while temps advances, then the result, and often the elapsed virtual time, is compared. Windows
 * must be read before they are placed, because placer takes the records that fenetres returned.
 * Several tests change the server between those two steps to see what becomes of a record already
 * held. The screen and permission tests build their own server instead of using the fixture.
 */
#include "Corvane/Fenetres/LecteurFenetres.h"

#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/DefautsMemoire.h"
#include "Plateforme/Simule/ServeurFenetresSimule.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "commun/IssueTache.h"

#include <limits>

using namespace corvane;
using namespace plateforme;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Simule = ServeurFenetresSimule;

// GoogleTest builds a new fixture for each test, so applications, write counters and virtual time
// do not carry over from one test to the next.
class LecteurSurServeurSimule : public testing::Test
{
protected:
    // Mène la tâche à son terme en faisant passer le temps virtuel ; rend sa valeur et le temps passé.
    template <typename T>
    std::pair<T, Duree> mener(QCoro::Task<T> tache)
    {
        // A QCoro task starts running when it is created, so this one may already be waiting or
        // finished here. The start time is still right, because virtual time moves only through
        // avancer.
        const Duree debut = temps.depuisDemarrage();
        IssueTache<T> issue;
        auto suivi = attraper(std::move(tache), issue);
        // The bound is 1000 steps of 10 ms, or 10 virtual seconds, so a stuck task fails the test
        // instead of hanging it. A task that is already finished takes no step and measures zero;
        // a 500 ms wait takes 50 steps.
        for (int i = 0; i < 1000 && !issue.finie; ++i)
            temps.avancer(10ms);
        // This check matters because the fallback T() looks like a real answer: an empty list, 0,
        // or the nullopt that lancer returns on success. Without it, an unfinished task could pass
        // for a valid result.
        EXPECT_TRUE(issue.finie);
        return {issue.valeur.value_or(T()), temps.depuisDemarrage() - debut};
    }

    qint32 appli(const QString &identifiant, QList<Simule::Fenetre> fenetres = {}, bool muette = false)
    {
        // The pid to use afterwards is the one returned here, not the 0 passed in.
        const qint32 pid =
            serveur.ajouterAppli({0, identifiant, identifiant + u" (nom)"_s, true, false, false, muette});
        for (const auto &fenetre : fenetres)
            serveur.ajouterFenetre(pid, fenetre);
        return pid;
    }

    static Simule::Fenetre fenetre(QString titre, QRectF cadre)
    {
        // Fields left alone keep the simulator's defaults, and the tests count on those describing
        // an ordinary, visible window that accepts changes.
        Simule::Fenetre f;
        f.titre = std::move(titre);
        f.cadre = cadre;
        return f;
    }

    QList<QString> titres(const QList<FenetreAX> &fenetres)
    {
        QList<QString> liste;
        for (const auto &f : fenetres)
            liste.append(f.titre);
        return liste;
    }

    // Declaration order matters: serveur is built on temps and lecteur on serveur, and C++
    // initialises members in this order and destroys them in reverse.
    TempsVirtuel temps;
    Simule serveur{temps};
    LecteurFenetres lecteur{serveur};
};

// Six applications go in and two come out. Each of the four others differs in one respect: a false
// first flag, a true third flag, no identifier, or the pid of the current process.
TEST_F(LecteurSurServeurSimule, NeGardeQueLesApplicationsOrdinairesDesAutres)
{
    serveur.ajouterAppli({0, u"org.exemple.Texte.desktop"_s, u"Texte"_s});
    serveur.ajouterAppli({0, u"org.exemple.Tableau.desktop"_s, QString()});
    serveur.ajouterAppli({0, u"org.exemple.Barre.desktop"_s, u"Barre"_s, false});
    serveur.ajouterAppli({0, u"org.exemple.Partie.desktop"_s, u"Partie"_s, true, false, true});
    serveur.ajouterAppli({0, QString(), u"Sans entrée"_s});
    // The identifier and name are ordinary here, so only the pid can exclude this entry.
    serveur.ajouterAppli({serveur.pidCourant(), u"fr.pimlet.Pimlet.desktop"_s, u"Pimlet"_s});

    const auto applis = lecteur.applisOuvertes();
    ASSERT_EQ(applis.size(), 2);
    // The expected pid is copied from the result, so this comparison really tests the identifier
    // and the name.
    EXPECT_EQ(applis[0], (AppliOuverte{applis[0].pid, u"org.exemple.Texte.desktop"_s, u"Texte"_s}));
    // Sans nom, son identifiant en tient lieu.
    EXPECT_EQ(applis[1].nom, u"org.exemple.Tableau.desktop"_s);
}

TEST_F(LecteurSurServeurSimule, NeListeQueLesFenetresOrdinairesVisiblesDeTailleNonNulle)
{
    // The window is taken by value, so each variant starts from an untouched base and differs only
    // in what its lambda changes.
    const auto avec = [](Simule::Fenetre f, const std::function<void(Simule::Fenetre &)> &changer) {
        changer(f);
        return f;
    };
    const auto base = fenetre(u"base"_s, QRectF(10, 40, 300, 200));
    // Of these eleven windows three are kept: the base, the 1 by 1 window and the one without a
    // title. A missing kind is rejected like a dialogue, and one zero dimension is enough to drop
    // a window, whereas a missing title only reads back as an empty string.
    appli(u"a.desktop"_s, {base, avec(base, [](auto &f) { f.titre = u"sans genre"_s, f.genre = std::nullopt; }),
                           avec(base, [](auto &f) { f.titre = u"dialogue"_s, f.genre = GenreFenetre::dialogue; }),
                           avec(base, [](auto &f) { f.titre = u"panneau"_s, f.genre = GenreFenetre::autre; }),
                           avec(base, [](auto &f) { f.titre = u"réduite"_s, f.reduite = true; }),
                           avec(base, [](auto &f) { f.titre = u"plein écran"_s, f.pleinEcran = true; }),
                           avec(base, [](auto &f) { f.titre = u"ailleurs"_s, f.autreBureau = true; }),
                           avec(base, [](auto &f) { f.titre = u"plate"_s, f.cadre = QRectF(0, 0, 300, 0); }),
                           avec(base, [](auto &f) { f.titre = u"étroite"_s, f.cadre = QRectF(0, 0, 0, 300); }),
                           avec(base, [](auto &f) { f.titre = u"point"_s, f.cadre = QRectF(5, 5, 1, 1); }),
                           avec(base, [](auto &f) { f.titre = std::nullopt; })});
    // A second application shows that results follow the order of the applications, then that of
    // their windows.
    appli(u"b.desktop"_s, {fenetre(u"de b"_s, QRectF(0, 0, 50, 50))});

    const auto [lues, duree] = mener(lecteur.fenetres(lecteur.applisOuvertes()));
    EXPECT_EQ(titres(lues), (QList<QString>{u"base"_s, u"point"_s, QString(), u"de b"_s}));
    // Applications that answer cost no virtual time, which lets the timing tests below attribute
    // their whole duration to silence.
    EXPECT_EQ(duree, Duree::zero());
    ASSERT_FALSE(lues.isEmpty());
    EXPECT_EQ(lues[0].appli, u"a.desktop"_s);
    EXPECT_EQ(lues[0].nomAppli, u"a.desktop (nom)"_s);
    EXPECT_EQ(lues[0].cadre, QRectF(10, 40, 300, 200));
    EXPECT_EQ(lues[1].cadre, QRectF(5, 5, 1, 1));
}

TEST_F(LecteurSurServeurSimule, UneApplicationMuetteNeDonneRienApresUneDemiSecondeEtLaSuivanteEstLue)
{
    appli(u"muette.desktop"_s, {fenetre(u"m"_s, QRectF(0, 0, 100, 100))}, true);
    appli(u"vive.desktop"_s, {fenetre(u"v"_s, QRectF(0, 0, 100, 100))});

    const auto [lues, duree] = mener(lecteur.fenetres(lecteur.applisOuvertes()));
    EXPECT_EQ(titres(lues), QList<QString>{u"v"_s});
    // A single wait in total: the silent application is given up after its first unanswered
    // request, and the next one adds nothing.
    EXPECT_EQ(duree, 500ms);
}

TEST_F(LecteurSurServeurSimule, ChaqueAttributDUneApplicationDevenueMuetteCouteUneDemiSeconde)
{
    const qint32 pid = appli(u"lente.desktop"_s, {fenetre(u"l"_s, QRectF(0, 0, 100, 100))});
    const auto [lues, avant] = mener(lecteur.fenetres(lecteur.applisOuvertes()));
    ASSERT_EQ(lues.size(), 1);
    // Silenced only after the first read, since placer needs a window record and a silent
    // application would not have supplied one.
    serveur.appli(pid)->muette = true;

    // Taille, position, taille, position, puis la relecture de la position qui manque : cinq attentes.
    const auto [relus, duree] = mener(lecteur.placer({{lues[0], QRectF(0, 0, 200, 200)}}));
    EXPECT_EQ(relus, (QList<std::optional<QRectF>>{std::nullopt}));
    EXPECT_EQ(duree, 5 * 500ms);
    // No write got through, so the missing frame above reflects a window left untouched.
    EXPECT_EQ(serveur.ecritures, 0);
    // Counting minimised windows gives up after one wait, unlike placement, which goes on to its
    // next attribute.
    EXPECT_EQ(mener(lecteur.nombreReduites(pid)).second, 500ms);
}

TEST_F(LecteurSurServeurSimule, PlacerRendLeCadreRelu)
{
    auto bornee = fenetre(u"bornée"_s, QRectF(100, 100, 400, 300));
    // The target asks for 2000 by 2000 at (1000, 0). The size is cut to 1440 by 875, which leaves
    // x = 0 as the only position that fits, and y rises to 25.
    bornee.bornes = QRectF(0, 25, 1440, 875);
    auto minimale = fenetre(u"minimale"_s, QRectF(100, 100, 400, 300));
    // Asked for 200 by 200, this window takes 500 by 400 but still moves to the requested corner.
    minimale.tailleMin = QSizeF(500, 400);
    auto rebelle = fenetre(u"rebelle"_s, QRectF(100, 100, 400, 300));
    // A refusal is not reported as an error: the old frame comes back, and the caller has to
    // compare it with the target.
    rebelle.refuse = true;
    appli(u"a.desktop"_s,
          {bornee, minimale, rebelle, fenetre(u"fermée"_s, QRectF(0, 0, 100, 100)),
           fenetre(u"docile"_s, QRectF(0, 0, 100, 100)), fenetre(u"sans nombre"_s, QRectF(7, 8, 100, 100))});
    const auto [lues, d] = mener(lecteur.fenetres(lecteur.applisOuvertes()));
    ASSERT_EQ(lues.size(), 6);
    // Closed between reading and placing, so its record points to a window that is gone. Its
    // result is nullopt, and the windows after it are still placed.
    serveur.fermer(*lues[3].element);

    // A NaN coordinate must leave the window where it was, at (7, 8) and 100 by 100, even though
    // the requested size is valid.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto [relus, duree] = mener(lecteur.placer({{lues[0], QRectF(1000, 0, 2000, 2000)},
                                                      {lues[1], QRectF(0, 25, 200, 200)},
                                                      {lues[2], QRectF(0, 25, 200, 200)},
                                                      {lues[3], QRectF(0, 25, 200, 200)},
                                                      {lues[4], QRectF(720, 25, 720, 875)},
                                                      {lues[5], QRectF(nan, 0, 10, 10)}}));
    // Results keep the order and number of the requests, failures included, so they can be matched
    // by index.
    EXPECT_EQ(relus, (QList<std::optional<QRectF>>{// Bornée par l'écran : ce qu'elle a pris, pas la cible.
                                                   QRectF(0, 25, 1440, 875), QRectF(0, 25, 500, 400),
                                                   QRectF(100, 100, 400, 300), std::nullopt, QRectF(720, 25, 720, 875),
                                                   QRectF(7, 8, 100, 100)}));
    EXPECT_EQ(duree, Duree::zero());
}

TEST_F(LecteurSurServeurSimule, UneFenetreLenteNeSeRelitEnPlaceQuApresCoup)
{
    auto lente = fenetre(u"lente"_s, QRectF(0, 0, 300, 300));
    // The window applies changes one second late, so the immediate read-back still gives the old
    // frame. An unchanged frame therefore does not prove a refusal.
    lente.lenteur = 1s;
    appli(u"a.desktop"_s, {lente});
    const auto [lues, d] = mener(lecteur.fenetres(lecteur.applisOuvertes()));
    ASSERT_EQ(lues.size(), 1);
    const QRectF cible(100, 100, 400, 400);
    EXPECT_EQ(mener(lecteur.placer({{lues[0], cible}})).first, (QList<std::optional<QRectF>>{QRectF(0, 0, 300, 300)}));
    temps.avancer(1s);
    // The state is read straight from the simulator, to show that the request did take effect
    // without being sent again.
    EXPECT_EQ(serveur.etat(*lues[0].element)->cadre, cible);
}

TEST_F(LecteurSurServeurSimule, CompteLesGrandesFenetresOrdinairesHorsDeLEcran)
{
    const auto cachee = [](QRectF cadre, int couche = 0) {
        Simule::Fenetre f;
        f.cadre = cadre;
        f.autreBureau = true;
        f.couche = couche;
        return f;
    };
    auto reduite = fenetre(u"r"_s, QRectF(0, 0, 400, 400));
    reduite.reduite = true;
    // Two of these five count: the window of exactly 100 by 100 and the minimised one. The 99-wide
    // window is too narrow, the 500 by 500 one sits on layer 25, and the last is on screen.
    const qint32 a = appli(u"a.desktop"_s, {cachee(QRectF(0, 0, 99, 400)), cachee(QRectF(0, 0, 100, 100)),
                                            cachee(QRectF(0, 0, 500, 500), 25), reduite,
                                            fenetre(u"visible"_s, QRectF(0, 0, 500, 500))});
    const qint32 b = appli(u"b.desktop"_s, {cachee(QRectF(0, 0, 300, 300))});
    // This application has a window that would qualify, but its pid is not asked for, so it must
    // not appear in the result.
    const qint32 c = appli(u"c.desktop"_s, {cachee(QRectF(0, 0, 300, 300))});
    const qint32 d = appli(u"d.desktop"_s, {fenetre(u"d"_s, QRectF(0, 0, 300, 300))});
    // The window of b is now off screen for two reasons, another desktop and a hidden application,
    // yet it counts once.
    serveur.masquer(b);

    const auto [nombres, duree] = mener(lecteur.pidsAvecFenetresHorsBureau({a, b, d}));
    // An application with nothing off screen, such as d, is left out of the hash instead of being
    // given a zero.
    EXPECT_EQ(nombres, (QHash<qint32, int>{{a, 2}, {b, 1}}));
    Q_UNUSED(c);

    // When the server cannot supply its window list the answer is empty, which a caller cannot
    // tell from having no hidden windows.
    serveur.definirListeDisponible(false);
    EXPECT_TRUE(mener(lecteur.pidsAvecFenetresHorsBureau({a, b})).first.isEmpty());
}

TEST_F(LecteurSurServeurSimule, CompteLesFenetresReduites)
{
    auto reduite = fenetre(u"r"_s, QRectF(0, 0, 400, 400));
    reduite.reduite = true;
    // The same window is added twice: identical titles and frames still count as two.
    const qint32 pid = appli(u"a.desktop"_s, {reduite, reduite, fenetre(u"v"_s, QRectF(0, 0, 10, 10))});
    EXPECT_EQ(mener(lecteur.nombreReduites(pid)).first, 2);
    // A pid unknown to the server gives 0, not an error.
    EXPECT_EQ(mener(lecteur.nombreReduites(4242)).first, 0);
}

TEST_F(LecteurSurServeurSimule, SansPermissionRienNeSeLit)
{
    const qint32 pid = appli(u"a.desktop"_s, {fenetre(u"v"_s, QRectF(0, 0, 10, 10))});
    const auto [lues, d] = mener(lecteur.fenetres(lecteur.applisOuvertes()));
    ASSERT_EQ(lues.size(), 1);
    // Permission is withdrawn once a record is held, so placer is tested with a window that exists
    // and was readable a moment before.
    serveur.definirApprobation(false);
    EXPECT_TRUE(mener(lecteur.fenetres(lecteur.applisOuvertes())).first.isEmpty());
    EXPECT_EQ(mener(lecteur.placer({{lues[0], QRectF(0, 0, 50, 50)}})).first,
              (QList<std::optional<QRectF>>{std::nullopt}));
    EXPECT_EQ(mener(lecteur.nombreReduites(pid)).first, 0);
}

TEST_F(LecteurSurServeurSimule, UneFenetreEnRetardApparaitQuandElleArrive)
{
    const qint32 pid = appli(u"a.desktop"_s);
    serveur.ajouterFenetreApres(pid, fenetre(u"tardive"_s, QRectF(0, 0, 200, 200)), 3s);
    EXPECT_TRUE(mener(lecteur.fenetres(lecteur.applisOuvertes())).first.isEmpty());
    // Advancing by the full delay is enough, whatever time the first read took.
    temps.avancer(3s);
    EXPECT_EQ(titres(mener(lecteur.fenetres(lecteur.applisOuvertes())).first), QList<QString>{u"tardive"_s});
}

TEST(EcransDecrits, IdentifiantStableSinonNumeroSinonNom)
{
    TempsVirtuel temps;
    ServeurFenetresSimule serveur(temps);
    // The first screen has both a stable identifier and a number, and the identifier wins. The
    // second has only number 7, which gives "ecran-7", and its negative y, above the main screen,
    // must be kept.
    serveur.definirEcrans({{u"Principal"_s, 1, u"ABCD-1"_s, QRectF(0, 0, 1920, 1080), QRectF(0, 30, 1920, 1050)},
                           {u"Au-dessus"_s, 7, std::nullopt, QRectF(0, -900, 1440, 900), QRectF(0, -900, 1440, 900)},
                           {QString(), std::nullopt, u""_s, QRectF(1920, 0, 800, 600), QRectF(1920, 0, 800, 600)}});
    const auto ecrans = Ecrans(serveur).decrire();
    ASSERT_EQ(ecrans.size(), 3);
    EXPECT_EQ(ecrans[0].identifiant, u"ABCD-1"_s);
    EXPECT_EQ(ecrans[0].cadreUtile, QRectF(0, 30, 1920, 1050));
    EXPECT_EQ(ecrans[1].identifiant, u"ecran-7"_s);
    EXPECT_EQ(ecrans[1].cadre, QRectF(0, -900, 1440, 900));
    EXPECT_EQ(ecrans[2].identifiant, QString());

    const RemplacementLocalisation francais(LangueInterface::fr);
    EXPECT_EQ(libelle(ecrans[0]), u"Principal"_s);
    EXPECT_EQ(libelle(ecrans[2]), u"Écran sans nom"_s);
    // This override takes over from the French one while both are alive. The same description then
    // gives another label, so the text is chosen when libelle is called, not when the screen is
    // described.
    const RemplacementLocalisation anglais(LangueInterface::en);
    EXPECT_EQ(libelle(ecrans[2]), u"Unnamed screen"_s);

    serveur.definirEcrans({});
    EXPECT_TRUE(Ecrans(serveur).decrire().isEmpty());
}

TEST(PermissionAccessibilite, LaDemandeNeSeMontreQuUneFoisPuisLesReglagesSOuvrent)
{
    TempsVirtuel temps;
    ServeurFenetresSimule serveur(temps);
    DefautsMemoire defauts;
    Accessibilite accessibilite(serveur, defauts);
    accessibilite.demander();
    EXPECT_EQ(serveur.demandesApprobation, 1);
    EXPECT_EQ(serveur.reglagesOuverts, 0);
    // The first request leaves its mark in defauts, and that mark sends the second call to the
    // settings instead of a new prompt.
    EXPECT_EQ(defauts.booleen(Accessibilite::cleDemandeMontree), true);
    accessibilite.demander();
    EXPECT_EQ(serveur.demandesApprobation, 1);
    EXPECT_EQ(serveur.reglagesOuverts, 1);
    EXPECT_TRUE(accessibilite.approuvee());
    // The same object sees the withdrawal at once, so approval is asked of the server and not
    // remembered.
    serveur.definirApprobation(false);
    EXPECT_FALSE(accessibilite.approuvee());
}

TEST_F(LecteurSurServeurSimule, LancerMasquerEtMontrerSurLeServeurSimule)
{
    // Launching takes 2 s and the window follows 1 s later, so it exists 3 s after the launch
    // begins. The final nullopt means no failure.
    serveur.installer({u"org.exemple.Notes.desktop"_s,
                       u"Notes"_s,
                       {fenetre(u"notes"_s, QRectF(0, 0, 300, 300))},
                       2s,
                       1s,
                       std::nullopt});
    serveur.installer({u"org.exemple.Casse.desktop"_s, u"Casse"_s, {}, 1s, 0s, u"plantage"_s});
    EXPECT_TRUE(serveur.emplacement(u"org.exemple.Notes.desktop"_s).has_value());
    EXPECT_FALSE(serveur.emplacement(u"org.exemple.Absente.desktop"_s).has_value());

    // A failed launch returns its message after its own delay; nullopt stands for success.
    const auto [echec, dureeEchec] = mener(serveur.lancer(u"org.exemple.Casse.desktop"_s, {}));
    EXPECT_EQ(echec, u"plantage"_s);
    EXPECT_EQ(dureeEchec, 1s);
    const auto [issue, duree] = mener(serveur.lancer(u"org.exemple.Notes.desktop"_s, {u"--neuf"_s}));
    EXPECT_EQ(issue, std::nullopt);
    EXPECT_EQ(duree, 2s);
    EXPECT_EQ(serveur.lancements.back(), (Simule::Lancement{u"org.exemple.Notes.desktop"_s, {u"--neuf"_s}}));
    const auto applis = lecteur.applisOuvertes();
    // Only one application is open, so the failed launch left nothing behind.
    ASSERT_EQ(applis.size(), 1);
    // Ses fenêtres arrivent après elle.
    EXPECT_TRUE(mener(lecteur.fenetres(applis)).first.isEmpty());
    temps.avancer(1s);
    // The list obtained before the wait still serves, because windows are looked up at the time of
    // the call.
    EXPECT_EQ(mener(lecteur.fenetres(applis)).first.size(), 1);

    serveur.masquer(applis[0].pid);
    EXPECT_TRUE(serveur.applis().front().masquee);
    // Hiding the application is enough for its window to count as off screen, without minimising
    // it or moving it to another desktop.
    EXPECT_EQ(mener(lecteur.pidsAvecFenetresHorsBureau({applis[0].pid})).first.value(applis[0].pid), 1);
    serveur.montrer(applis[0].pid);
    EXPECT_FALSE(serveur.applis().front().masquee);
}

} // namespace
