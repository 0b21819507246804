/*
 * Checks how open browser tabs are read through automation scripts, and what is kept, skipped,
 * refused or logged on the way. A test says which applications run, programs the reply to each
 * browser's script, runs the reading coroutine, then compares the pages, the browsers read, the
 * browsers that refused and the captured journal. Replies are keyed by script text, so the tests
 * take that text from the same sourceScript as the reader. Time is virtual: a delayed reply
 * arrives once the test moves the clock. The last test swaps the simulated host for the Linux one.
 */
#include "Corvane/Pages/OngletsNavigateurs.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/Linux/AutomatisationLinux.h"
#include "Plateforme/Simule/AutomatisationSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "commun/Patience.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using corvane::Adresse;
using corvane::OngletsNavigateurs;
using corvane::PageSetup;
using corvane::Journal::Capture;
using corvane::Journal::Ligne;
using plateforme::AutomatisationSimulee;
using plateforme::DescripteurAE;
using plateforme::TempsVirtuel;
using Lecture = OngletsNavigateurs::Lecture;
using Reponse = AutomatisationSimulee::Reponse;

namespace {

const QString chrome = u"com.google.Chrome"_s;
const QString safari = u"com.apple.Safari"_s;

// Copies the result into an optional that a plain test body can poll. It writes through the
// reference, so lecture must outlive the coroutine; if the awaited task throws, the optional stays
// empty and a wait on it is not met.
QCoro::Task<> suivre(QCoro::Task<Lecture> tache, std::optional<Lecture> &lecture)
{
    lecture = co_await std::move(tache);
}

DescripteurAE textes(const QStringList &valeurs)
{
    QList<DescripteurAE> elements;
    for (const QString &valeur : valeurs)
        elements.append(DescripteurAE::texte(valeur));
    return DescripteurAE::liste(elements);
}

// Same three parts, in the same order, as the Chrome script stores for a window. The mode is a
// descriptor rather than a string so that a test can pass one with no text, and the two lists may
// differ in length.
DescripteurAE fenetreChrome(const DescripteurAE &mode, const QStringList &adresses, const QStringList &titres)
{
    return DescripteurAE::liste({mode, textes(adresses), textes(titres)});
}

// The parse result is dereferenced unchecked, so adresse must be one that Adresse::analyser
// accepts.
PageSetup page(const QString &adresse, const QString &titre, const QString &navigateur)
{
    return PageSetup{*Adresse::analyser(adresse), titre, navigateur};
}

class FixtureOnglets : public testing::Test
{
protected:
    // Lit et attend la fin de la lecture.
    std::optional<Lecture> lire(const QSet<QString> &ouverts)
    {
        std::optional<Lecture> lecture;
        const QCoro::Task<> tache = suivre(onglets.lire(ouverts), lecture);
        // A failed wait is reported here and an empty optional is returned, so callers assert on
        // it before they dereference it.
        EXPECT_TRUE(borne::attendreQue([&] { return lecture.has_value(); }));
        return lecture;
    }

    void programmer(const QString &navigateur, Reponse reponse)
    {
        // A reply is found by the full script text and the handler name. Tests that loop over
        // cases count on a later call replacing the earlier reply for the same browser.
        hote.programmer(OngletsNavigateurs::sourceScript(navigateur), u"onglets"_s, std::move(reponse));
    }

    // Declaration order matters: hote is built on temps and onglets on hote, so each must exist
    // before the next and be destroyed after it.
    TempsVirtuel temps;
    AutomatisationSimulee hote{temps};
    Capture capture;
    OngletsNavigateurs onglets{hote};
};

} // namespace

// Comparing the whole text pins the rules the script carries: a 5 second limit, and a window that
// raises -1728 is passed over, while another error number is raised again and ends the script.
TEST(OngletsNavigateurs, leScriptDeChromeListeModeAdressesEtTitresDeChaqueFenetre)
{
    EXPECT_EQ(OngletsNavigateurs::sourceScript(chrome),
              u"on onglets()\n"
              "    set lesFenetres to {}\n"
              "    with timeout of 5 seconds\n"
              "        tell application id \"com.google.Chrome\"\n"
              "            repeat with laFenetre in (every window)\n"
              "                try\n"
              "                    set end of lesFenetres to {mode of laFenetre, URL of every tab of laFenetre, "
              "title of every tab of laFenetre}\n"
              "                on error number numero\n"
              "                    if numero is not -1728 then error number numero\n"
              "                end try\n"
              "            end repeat\n"
              "        end tell\n"
              "    end timeout\n"
              "    return lesFenetres\n"
              "end onglets"_s);

    const QStringList lignesSafari = OngletsNavigateurs::sourceScript(safari).split(u'\n');
    // Guards the indexes used below. The Chrome script above also has 15 lines, with its tell at
    // index 3 and its window record at index 6.
    ASSERT_EQ(lignesSafari.size(), 15);
    EXPECT_EQ(lignesSafari[3], u"        tell application id \"com.apple.Safari\""_s);
    // Safari's record has two parts, with no mode, and uses name where Chrome uses title.
    EXPECT_EQ(lignesSafari[6],
              u"                    set end of lesFenetres to {URL of every tab of laFenetre, name of every tab of "
              "laFenetre}"_s);
    EXPECT_TRUE(OngletsNavigateurs::sourceScript(u"org.mozilla.firefox").isEmpty());
}

// Both browsers run, so the empty request alone must keep the scripts from being called.
TEST_F(FixtureOnglets, sansNavigateurDemandeRienNEstLuNiJournalise)
{
    hote.ouvertes = {chrome, safari};
    // An optional left empty by a failed wait would not equal Lecture{}, so this also proves that
    // the reading finished.
    EXPECT_EQ(lire({}), Lecture{});
    EXPECT_TRUE(hote.appels().isEmpty());
    EXPECT_TRUE(capture.lignes().isEmpty());
}

// Chrome runs but is not asked for; Safari is asked for but does not run. Safari still enters lus,
// which sets a browser known to have no pages apart from one whose reading failed.
TEST_F(FixtureOnglets, unNavigateurDemandeQuiNeTournePasCompteCommeLuSansPage)
{
    hote.ouvertes = {u"com.apple.finder"_s, chrome};
    programmer(chrome, Reponse::valeur(DescripteurAE::liste()));
    const std::optional<Lecture> lecture = lire({safari});
    ASSERT_TRUE(lecture);
    EXPECT_EQ(lecture->lus, QSet<QString>{safari});
    EXPECT_TRUE(lecture->pages.isEmpty());
    EXPECT_TRUE(lecture->refuses.isEmpty());
    EXPECT_TRUE(hote.appels().isEmpty());
}

TEST_F(FixtureOnglets, litLesFenetresDesNavigateursDansLOrdreEtEcarteCeQuiNeSeLitPas)
{
    hote.ouvertes = {safari, chrome};
    // Titles pair with addresses by position. In the normal window, h.com:8a has no valid port and
    // is dropped along with its title Port, so b.fr keeps B; c.fr, fourth of four addresses for
    // three titles, has no partner and is dropped too. The incognito window gives nothing.
    programmer(chrome,
               Reponse::valeur(DescripteurAE::liste({
                   fenetreChrome(DescripteurAE::texte(u"incognito"_s), {u"https://secret.fr/"_s}, {u"Secret"_s}),
                   fenetreChrome(DescripteurAE::texte(u"normal"_s),
                                 {u"https://a.fr/"_s, u"http://h.com:8a/"_s, u"https://b.fr/"_s, u"https://c.fr/"_s},
                                 {u"A"_s, u"Port"_s, u"B"_s}),
                   // Mode sans valeur texte : la fenêtre est écartée.
                   fenetreChrome(DescripteurAE(), {u"https://sans-mode.fr/"_s}, {u"?"_s}),
                   // Formes inattendues : deux éléments pour Chrome, titres qui ne sont pas une liste.
                   DescripteurAE::liste({textes({u"https://d.fr/"_s}), textes({u"D"_s})}),
                   DescripteurAE::liste(
                       {DescripteurAE::texte(u"normal"_s), textes({u"https://e.fr/"_s}), DescripteurAE::texte(u"E"_s)}),
                   DescripteurAE::texte(u"pas une fenêtre"_s),
               })));
    // A title that is present but has no text keeps its page, as t.fr shows, unlike the missing
    // title of c.fr in Chrome's reply.
    programmer(safari,
               Reponse::valeur(DescripteurAE::liste({
                   DescripteurAE::liste({textes({u"https://s.fr/"_s, u"https://t.fr/"_s}),
                                         // Un titre sans valeur texte devient vide.
                                         DescripteurAE::liste({DescripteurAE::texte(u"S"_s), DescripteurAE()})}),
                   // Trois éléments pour Safari : écartée.
                   fenetreChrome(DescripteurAE::texte(u"normal"_s), {u"https://u.fr/"_s}, {u"U"_s}),
               })));

    const std::optional<Lecture> lecture = lire({safari, chrome});
    ASSERT_TRUE(lecture);
    // Chrome's pages come before Safari's although Safari is first in ouvertes: the result does
    // not follow the order of the running applications.
    EXPECT_EQ(lecture->pages,
              (QList<PageSetup>{page(u"https://a.fr/"_s, u"A"_s, chrome), page(u"https://b.fr/"_s, u"B"_s, chrome),
                                page(u"https://s.fr/"_s, u"S"_s, safari), page(u"https://t.fr/"_s, u""_s, safari)}));
    EXPECT_EQ(lecture->lus, (QSet<QString>{chrome, safari}));
    EXPECT_TRUE(lecture->refuses.isEmpty());
    EXPECT_TRUE(capture.lignes().isEmpty());

    const QList<AutomatisationSimulee::Appel> appels = hote.appels();
    ASSERT_EQ(appels.size(), 2);
    EXPECT_EQ(appels[0].source, OngletsNavigateurs::sourceScript(chrome));
    EXPECT_EQ(appels[0].gestionnaire, u"onglets"_s);
    EXPECT_EQ(appels[1].source, OngletsNavigateurs::sourceScript(safari));

    // Chaque script est compilé une fois pour toutes les lectures.
    ASSERT_TRUE(lire({chrome}));
    EXPECT_EQ(hote.compilations(OngletsNavigateurs::sourceScript(chrome)), 1);
}

// Both codes concern permission to automate. The browser goes into refuses and not into lus,
// nothing is logged, and Safari is still read after it.
TEST_F(FixtureOnglets, unNavigateurQuiRefuseLAutomatisationEstNommeSansEtreJournalise)
{
    for (const int code : {-1743, -1744}) {
        SCOPED_TRACE(code);
        hote.ouvertes = {chrome, safari};
        programmer(chrome, Reponse::erreur(code));
        programmer(safari, Reponse::valeur(DescripteurAE::liste(
                               {DescripteurAE::liste({textes({u"https://s.fr/"_s}), textes({u"S"_s})})})));

        const std::optional<Lecture> lecture = lire({chrome, safari});
        ASSERT_TRUE(lecture);
        EXPECT_EQ(lecture->refuses, QStringList{chrome});
        EXPECT_EQ(lecture->nomsRefuses(), QStringList{u"Google Chrome"_s});
        EXPECT_EQ(lecture->lus, QSet<QString>{safari});
        EXPECT_EQ(lecture->pages, QList<PageSetup>{page(u"https://s.fr/"_s, u"S"_s, safari)});
        EXPECT_TRUE(capture.lignes().isEmpty());
    }

    // Names come out in the order of refuses; an identifier with no known name is returned as it
    // is.
    const Lecture inconnu{{}, {}, {u"org.mozilla.firefox"_s, safari}};
    EXPECT_EQ(inconnu.nomsRefuses(), (QStringList{u"org.mozilla.firefox"_s, u"Safari"_s}));
}

// Whatever the failure, Chrome must end up in neither lus nor refuses, with exactly one critical
// line in the journal, and Safari must still be read.
TEST_F(FixtureOnglets, unEchecEstJournaliseEtLaLectureContinueApresLui)
{
    struct Cas
    {
        const char *nom;
        Reponse reponse;
        QString message;
    };
    // The first reply fails after a delay, the second is a script that succeeds with a reply of
    // the wrong shape, which is reported under -1703.
    const Cas cas[] = {
        // Le navigateur ne répond pas : le script abandonne au bout de 5 s.
        {"délai dépassé", Reponse::erreur(-1712, 5s),
         u"onglets de com.google.Chrome non lus : échec du script, code -1712"_s},
        {"réponse qui n'est pas une liste", Reponse::valeur(DescripteurAE::texte(u"?"_s)),
         u"onglets de com.google.Chrome non lus : échec du script, code -1703"_s},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // The capture lives through both cases; without this the second would also see the first
        // one's line.
        capture.vider();
        hote.ouvertes = {chrome, safari};
        programmer(chrome, c.reponse);
        // Safari n'est lu qu'après Chrome : il note à sa réception si le délai de Chrome est passé.
        std::atomic_bool delaiEchu = c.reponse.delai == 0s;
        std::atomic_bool safariRecuApres = false;
        // The handler refers to this pass's locals, so the next pass must program Safari again
        // before it reads.
        hote.programmer(OngletsNavigateurs::sourceScript(safari), u"onglets"_s, [&](const auto &) {
            safariRecuApres = delaiEchu.load();
            return Reponse::valeur(DescripteurAE::liste());
        });

        std::optional<Lecture> lecture;
        // The fixture's lire cannot serve here: it waits without moving the clock, and the delayed
        // case would never finish.
        const QCoro::Task<> tache = suivre(onglets.lire({chrome, safari}), lecture);
        if (c.reponse.delai > 0s) {
            // The delay must be registered before the clock moves, or it would start after the
            // jump and not run out. The flag is set before avancer because Safari's handler may
            // run as soon as Chrome's delay ends.
            EXPECT_TRUE(borne::attendreQue([&] { return hote.delaisEnCours() == 1; }));
            delaiEchu = true;
            temps.avancer(c.reponse.delai);
        }
        ASSERT_TRUE(borne::attendreQue([&] { return lecture.has_value(); }));
        EXPECT_TRUE(lecture->pages.isEmpty());
        EXPECT_EQ(lecture->lus, QSet<QString>{safari});
        EXPECT_TRUE(safariRecuApres);
        EXPECT_TRUE(lecture->refuses.isEmpty());
        const QString categorie = QString::fromUtf8(corvane::Journal::fenetres().categoryName());
        EXPECT_EQ(capture.lignes(u"fenetres"), (QList<Ligne>{{QtCriticalMsg, categorie, c.message}}));
    }
}

TEST_F(FixtureOnglets, lAutorisationEstDemandeeHorsDuFilPrincipalPourChaqueNavigateurQuiTourne)
{
    hote.ouvertes = {safari, u"com.apple.finder"_s, chrome};
    hote.fixerAutorisation(chrome, -1744);

    bool finie = false;
    // The captures live in the lambda object, not in the coroutine, so demander must stay a named
    // local for as long as its tasks run.
    const auto demander = [&]() -> QCoro::Task<> {
        co_await onglets.demanderAutorisation();
        finie = true;
    };
    const QCoro::Task<> tache = demander();
    ASSERT_TRUE(borne::attendreQue([&] { return finie; }));

    using Demande = AutomatisationSimulee::Demande;
    // Finder runs but is not asked about, and Chrome comes first although Safari is listed first.
    // The refusal of Chrome does not stop the request for Safari, and both results are logged as
    // information.
    EXPECT_EQ(hote.demandes(), (QList<Demande>{{chrome, false}, {safari, false}}));
    const QString categorie = QString::fromUtf8(corvane::Journal::fenetres().categoryName());
    EXPECT_EQ(capture.lignes(u"fenetres"),
              (QList<Ligne>{{QtInfoMsg, categorie, u"automatisation de com.google.Chrome : -1744"_s},
                            {QtInfoMsg, categorie, u"automatisation de com.apple.Safari : 0"_s}}));

    hote.ouvertes = {u"com.apple.finder"_s};
    finie = false;
    const QCoro::Task<> aucune = demander();
    ASSERT_TRUE(borne::attendreQue([&] { return finie; }));
    // Still the two requests of the first pass: with only Finder running, the coroutine finishes
    // without asking anything.
    EXPECT_EQ(hote.demandes().size(), 2);
}

// Both browsers count as read with no pages, exactly as if they were not running; sansLecteur is
// what tells the two situations apart.
TEST(OngletsNavigateursLinux, lesOngletsSeLisentCommeRienSansErreur)
{
    plateforme::AutomatisationLinux hote;
    Capture capture;
    OngletsNavigateurs onglets(hote);

    std::optional<Lecture> lecture;
    const QCoro::Task<> tache = suivre(onglets.lire({chrome, safari}), lecture);
    ASSERT_TRUE(borne::attendreQue([&] { return lecture.has_value(); }));
    EXPECT_TRUE(lecture->pages.isEmpty());
    EXPECT_EQ(lecture->lus, (QSet<QString>{chrome, safari}));
    EXPECT_TRUE(lecture->refuses.isEmpty());
    // Linux ne laisse piloter aucune application : la lecture le dit, pour que la barre ne parle pas de pages.
    EXPECT_TRUE(lecture->sansLecteur);
    EXPECT_TRUE(capture.lignes().isEmpty());
}
