// Les espaces de travail du rangeur sur le serveur, le bureau et les navigateurs simulés, en temps virtuel : le
// lancement (applications, pages, masquage, rangement, icônes) et l'enregistrement (relevé des fenêtres, pages,
// icônes), avec un échec à chaque étape.

#include "Corvane/Fenetres/BancRangeur.h"
#include "Corvane/Fenetres/RangeurFenetres.h"
#include "CorvaneCore/Fenetres/ChoixSetup.h"
#include "commun/Patience.h"

#include "Plateforme/Simule/AutomatisationSimulee.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <string_view>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;

namespace {

using ReponseEspaces = plateforme::AutomatisationSimulee::Reponse;
using plateforme::DescripteurAE;

// The bench names a simulated application after the last part of its identifier, so this editor is
// « Editeur » on the server, whereas espaceEspaces calls it « Éditeur ». The accent in an expected
// text therefore tells whether the name came from the saved space or from the running application.
const QString safariEspaces = u"com.apple.Safari"_s;
const QString chromeEspaces = u"com.google.Chrome"_s;
const QString editeurEspaces = u"org.exemple.Editeur"_s;

// Rank 0 is the built-in screen, whose usable area loses 25 points at the top (900 - 25 = 875);
// another rank gives the second screen. The second begins at x = 1440, exactly where the first
// ends, so a window can straddle both with no gap between them.
EcranDecrit ecranEspaces(int rang = 0)
{
    if (rang == 0)
        return EcranDecrit{u"5A8B1C2D-0000-4000-8000-000000000001"_s, u"Écran intégré"_s, QRectF(0, 0, 1440, 900),
                           QRectF(0, 25, 1440, 875)};
    // Le second écran, sans nom, à droite du premier.
    return EcranDecrit{u"5A8B1C2D-0000-4000-8000-000000000002"_s, QString(), QRectF(1440, 0, 1920, 1080),
                       QRectF(1440, 0, 1920, 1080)};
}

// The same screen in the form the server takes. Copying each value from ecranEspaces lets the
// tests compare a saved layout's screens with ecranEspaces by plain equality.
plateforme::EcranServeur ecranServeurEspaces(int rang)
{
    const EcranDecrit ecran = ecranEspaces(rang);
    plateforme::EcranServeur serveur;
    serveur.nom = ecran.nom;
    serveur.uuid = ecran.identifiant;
    serveur.cadre = ecran.cadre;
    serveur.cadreUtile = ecran.cadreUtile;
    return serveur;
}

PageSetup pageEspaces(const QString &adresse, const QString &navigateur)
{
    return PageSetup{*Adresse::analyser(adresse), adresse.section(u'/', 2, 2), navigateur};
}

plateforme::ServeurFenetresSimule::Fenetre fenetreEspaces(const QString &titre, QRectF cadre)
{
    plateforme::ServeurFenetresSimule::Fenetre fenetre;
    fenetre.titre = titre;
    fenetre.cadre = cadre;
    return fenetre;
}

// Un espace : l'éditeur, sa fenêtre enregistrée sur l'écran intégré, et des pages.
corvane::Setup espaceEspaces(const QString &nom, QList<PageSetup> pages, bool avecDisposition = true)
{
    // The saved window has no title and a frame of 600×400 at (100, 100). The bench opens the
    // editor with a window « Notes » of 500×300 at (300, 300), so a launch that arranges windows
    // has to match it without a title and visibly move it.
    corvane::Setup setup;
    // Each call makes a new identifier, so two spaces built with the same arguments are still
    // different spaces.
    setup.id = QUuid::createUuid();
    setup.nom = nom;
    setup.applis = {AppliNommee{editeurEspaces, u"Éditeur"_s}};
    setup.pages = std::move(pages);
    if (avecDisposition)
        setup.dispositions.append(Disposition{
            QUuid::createUuid(),
            nom,
            QDateTime(QDate(2024, 1, 1), QTime(), QTimeZone::utc()),
            {ecranEspaces()},
            {FenetreEnregistree{
                editeurEspaces, u"Éditeur"_s, {}, ecranEspaces().identifiant, QRectF(100, 100, 600, 400)}}});
    return setup;
}

DescripteurAE textesEspaces(const QStringList &valeurs)
{
    QList<DescripteurAE> elements;
    for (const QString &valeur : valeurs)
        elements.append(DescripteurAE::texte(valeur));
    return DescripteurAE::liste(elements);
}

// Une fenêtre du navigateur avec ces onglets, comme son script la rend.
DescripteurAE ongletsEspaces(const QString &navigateur, const QStringList &adresses)
{
    // A window holds two parallel lists of texts, and the same values fill both.
    QList<DescripteurAE> fenetre{textesEspaces(adresses), textesEspaces(adresses)};
    // Chrome's reply carries one more text ahead of the two lists; Safari's has only the lists.
    if (navigateur == chromeEspaces)
        fenetre.prepend(DescripteurAE::texte(u"normal"_s));
    // The outer list is the list of windows, here a single one. With no addresses the reply is
    // still a valid one: a window without tabs, not a failed read.
    return DescripteurAE::liste({DescripteurAE::liste(fenetre)});
}

// Adds scripted browsers to the simulated window server. A test prepares applications, tabs and
// failures, builds the arranger with one of the creer functions, then runs an operation through
// mener, lancer or enregistrer, which return once it has finished. The outcome is read from the
// report, the settings and the launches the server recorded.
struct BancEspaces : essais::BaseRangeur
{
    plateforme::AutomatisationSimulee hote{temps};
    OngletsNavigateurs lecteurOnglets{hote};

    // Must be done before creer(), which hands this pointer to the arranger's services; until it
    // is set, the arranger is built without a tab reader.
    BancEspaces() { onglets = &lecteurOnglets; }

    // Des réglages d'une version plus récente : le rangeur ne les modifie pas.
    RangeurFenetres &creerEnLectureSeule()
    {
        // The file is written by hand and closed before creer(), so that the arranger finds the
        // content on disk when it is built.
        QFile fichier(chemin());
        EXPECT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(R"({"version": 9})");
        fichier.close();
        return creer();
    }

    // Des réglages qui tiennent ces espaces.
    RangeurFenetres &creerAvec(QList<corvane::Setup> setups)
    {
        // The spaces go through the settings file, as creer writes them before building the
        // arranger. Changing the local copy afterwards has no effect on what the arranger holds.
        ReglagesFenetres reglages;
        reglages.setups = std::move(setups);
        return creer(reglages);
    }

    // Installed is not running: the application and its windows appear only once something
    // launches it. With a text in echec, the launch is refused instead.
    void installer(const QString &identifiant, QList<plateforme::ServeurFenetresSimule::Fenetre> fenetres = {},
                   std::optional<QString> echec = std::nullopt)
    {
        serveur.installer({identifiant, identifiant.section(u'.', -1), std::move(fenetres), 1s, {}, echec});
    }

    // L'éditeur, dont la fenêtre s'ouvre avec lui.
    void installerEditeur(std::optional<QString> echec = std::nullopt)
    {
        installer(editeurEspaces, {fenetreEspaces(u"Notes"_s, QRectF(300, 300, 500, 300))}, std::move(echec));
    }

    // The application runs from the start, with its windows already open. The process number 0 is
    // a placeholder: the server assigns the real one, which is returned and is needed to find the
    // application again.
    qint32 ouvrir(const QString &identifiant, QList<plateforme::ServeurFenetresSimule::Fenetre> fenetres = {})
    {
        const qint32 pid = serveur.ajouterAppli({0, identifiant, identifiant.section(u'.', -1)});
        for (const auto &fenetre : fenetres)
            serveur.ajouterFenetre(pid, fenetre);
        return pid;
    }

    // The reply is tied to the source of this browser's script and to the handler « onglets », so
    // each browser can answer differently in the same test.
    void programmerOnglets(const QString &navigateur, ReponseEspaces reponse)
    {
        hote.programmer(OngletsNavigateurs::sourceScript(navigateur), u"onglets"_s, std::move(reponse));
    }

    // Les lectures de scripts se font sur leur fil : le temps virtuel n'avance que lorsque le fil principal n'attend
    // plus qu'une minuterie.
    plateforme::Duree mener(QCoro::Task<> tache)
    {
        // Set by the small coroutine below once the task has finished; the loop has no other way
        // to know.
        bool fini = false;
        const plateforme::Duree debut = temps.depuisDemarrage();
        // The lambda captures nothing and takes what it needs as parameters. Parameters are kept
        // in the coroutine's frame, whereas captures would disappear with the temporary lambda at
        // the first suspension.
        [](QCoro::Task<> tache, bool &fini) -> QCoro::Task<> {
            co_await std::move(tache);
            fini = true;
        }(std::move(tache), fini);
        // This limit runs on the real clock while the task's delays run on virtual time, so a
        // stuck task fails the test instead of blocking it.
        const QDeadlineTimer limite(borne::patience);
        while (!fini && !limite.hasExpired()) {
            QCoreApplication::processEvents();
            // Checked again right after the events: advancing once more would add 50 ms to a task
            // that is already finished, and to the duration returned.
            if (fini)
                break;
            // With a timer pending, virtual time moves by 50 ms. Without one, the task is waiting
            // for a script thread, so the processor is yielded and the clock stays still;
            // otherwise the measured durations would depend on the speed of the machine.
            if (temps.minuteriesEnAttente() > 0)
                temps.avancer(50ms);
            else
                QThread::yieldCurrentThread();
        }
        EXPECT_TRUE(fini);
        // Virtual time, in steps of 50 ms; the limits set in the failure table below are compared
        // with this value.
        return temps.depuisDemarrage() - debut;
    }

    plateforme::Duree lancer(const corvane::Setup &setup) { return mener(rangeur->lancer(setup)); }

    // Par une tâche du rangeur, comme le délégué : elle doit se terminer.
    void enregistrer(const QString &nom, QList<PageSetup> pages = {}, QStringList refuses = {})
    {
        // The closure keeps its own copies of the name, the pages and the refusals. The end is
        // seen through tachesEnCours() falling to 0, which also checks that the arranger lets go
        // of its task.
        RangeurFenetres *r = rangeur.get();
        r->enTache([r, nom, pages, refuses] { return r->enregistrer(nom, pages, refuses); });
        const QDeadlineTimer limite(borne::patience);
        // Unlike mener, this loop looks at the tasks only at the top of each turn, so virtual time
        // may move one step after the end. No duration is measured here.
        while (r->tachesEnCours() > 0 && !limite.hasExpired()) {
            QCoreApplication::processEvents();
            if (temps.minuteriesEnAttente() > 0)
                temps.avancer(50ms);
            else
                QThread::yieldCurrentThread();
        }
        EXPECT_EQ(r->tachesEnCours(), 0);
    }

    RangeurFenetres::Rapport rapport() const
    {
        // Without a report the expectation fails, and the empty report returned below lets the
        // test go on to its other checks instead of reading an empty optional.
        EXPECT_TRUE(rangeur->rapport());
        return rangeur->rapport().value_or(RangeurFenetres::Rapport{});
    }

    // The server records the start of an application and the opening of pages in the same list. A
    // start has no arguments, so keeping the launches that have some leaves the page openings.
    QList<plateforme::ServeurFenetresSimule::Lancement> pagesOuvertes() const
    {
        QList<plateforme::ServeurFenetresSimule::Lancement> pages;
        for (const auto &lancement : serveur.lancements) {
            if (!lancement.arguments.isEmpty())
                pages.append(lancement);
        }
        return pages;
    }
};

} // namespace

// --- Le lancement

TEST(EspacesTravail, unLancementPendantUnAutreNeFaitRienEtLaisseLeDrapeau)
{
    BancEspaces banc;
    const corvane::Setup setup = espaceEspaces(u"Travail"_s, {pageEspaces(u"https://exemple.org/"_s, safariEspaces)});
    RangeurFenetres &rangeur = banc.creerAvec({setup});
    banc.installerEditeur();
    // Set by hand to stand for another launch under way. The flag belongs to that other launch, so
    // the refused one must leave it raised, and must also leave no report and no trace in
    // dernierLance.
    rangeur.definirEnCours(true);
    banc.lancer(setup);
    EXPECT_TRUE(rangeur.enCours());
    EXPECT_TRUE(banc.serveur.lancements.isEmpty());
    EXPECT_TRUE(banc.hote.appels().isEmpty());
    EXPECT_FALSE(rangeur.rapport());
    EXPECT_TRUE(rangeur.reglages().dernierLance.isEmpty());
}

TEST(EspacesTravail, lanceLesApplisRouvreLesPagesManquantesParNavigateurMasqueLesAutresEtRange)
{
    BancEspaces banc;
    // The pages of the two browsers are interleaved on purpose: the launch has to group them by
    // browser while keeping their order inside each group.
    corvane::Setup setup = espaceEspaces(u"Travail"_s, {
                                                           pageEspaces(u"https://chrome.exemple/un"_s, chromeEspaces),
                                                           pageEspaces(u"https://deja.exemple/"_s, safariEspaces),
                                                           pageEspaces(u"https://safari.exemple/a"_s, safariEspaces),
                                                           pageEspaces(u"https://chrome.exemple/deux"_s, chromeEspaces),
                                                           pageEspaces(u"https://safari.exemple/b"_s, safariEspaces),
                                                       });
    setup.masquerLesAutres = true;
    RangeurFenetres &rangeur = banc.creerAvec({setup});
    banc.installer(editeurEspaces, {fenetreEspaces(u"Notes"_s, QRectF(300, 300, 500, 300))});
    banc.installer(safariEspaces);
    banc.installer(chromeEspaces);
    // Safari tourne, masqué ; Chrome tourne et montre déjà une page de Safari ; un autre programme est visible.
    const qint32 safari = banc.ouvrir(safariEspaces);
    // Safari belongs to the space only through its pages. That is enough for it to be shown again,
    // while the program that is in neither list gets hidden.
    banc.serveur.appli(safari)->masquee = true;
    banc.ouvrir(chromeEspaces);
    const qint32 autre = banc.ouvrir(u"org.exemple.Autre"_s);
    // The automation host has its own list of open browsers, separate from the server's
    // applications, so a running browser has to be declared in both places.
    banc.hote.ouvertes = {safariEspaces, chromeEspaces};
    banc.programmerOnglets(safariEspaces, ReponseEspaces::valeur(ongletsEspaces(safariEspaces, {})));
    banc.programmerOnglets(chromeEspaces,
                           ReponseEspaces::valeur(ongletsEspaces(chromeEspaces, {u"https://deja.exemple"_s})));

    banc.lancer(setup);

    EXPECT_FALSE(rangeur.enCours());
    // L'éditeur d'abord, seul lancé ; puis Safari avant Chrome, chacun d'une seule demande, dans l'ordre de l'espace.
    using L = plateforme::ServeurFenetresSimule::Lancement;
    // Only the editor has an empty launch: both browsers were running, so they receive addresses
    // without being started first.
    EXPECT_EQ(banc.serveur.lancements,
              (QList<L>{{editeurEspaces, {}},
                        {safariEspaces, {u"https://safari.exemple/a"_s, u"https://safari.exemple/b"_s}},
                        {chromeEspaces, {u"https://chrome.exemple/un"_s, u"https://chrome.exemple/deux"_s}}}));
    // Les deux navigateurs lus une fois chacun : aucun ne vient d'être lancé.
    EXPECT_EQ(banc.hote.appels().size(), 2);
    EXPECT_FALSE(banc.serveur.appli(safari)->masquee);
    EXPECT_TRUE(banc.serveur.appli(autre)->masquee);

    const ReglagesFenetres &reglages = rangeur.reglages();
    // The launch is remembered in the settings, under the identifier of the space.
    ASSERT_EQ(reglages.dernierLance.size(), 1);
    EXPECT_EQ(reglages.dernierLance[0].setup, setup.id);
    const RangeurFenetres::Rapport rapport = banc.rapport();
    EXPECT_EQ(rapport.titre, u"Rangement selon « Travail »"_s);
    EXPECT_EQ(rapport.lignes, QStringList{u"Fenêtres placées : 1"_s});
    EXPECT_TRUE(rapport.problemes.isEmpty()) << rapport.problemes.join(u'\n').toStdString();
    // The editor was started by the arranger, so its process number is not known here and is
    // looked up by identifier.
    qint32 editeur = 0;
    for (const plateforme::AppliServeur &appli : banc.serveur.applis()) {
        if (appli.identifiant == editeurEspaces)
            editeur = appli.pid;
    }
    // The window opened at (300, 300) in 500×300 and ends in the frame saved with the space.
    EXPECT_EQ(banc.serveur.etat(*banc.serveur.fenetresDe(editeur).at(0))->cadre, QRectF(100, 100, 600, 400));
}

TEST(EspacesTravail, sansPageAucunOngletLuEtSansDispositionLeRapportInviteAEnregistrerPuisLesIconesReviennent)
{
    BancEspaces banc;
    // The last argument leaves out the layout, so there are no window places to apply and the
    // report invites the user to save some.
    corvane::Setup setup = espaceEspaces(u"Atelier"_s, {}, false);
    setup.icones.append(PlaceIcones{{ecranEspaces()},
                                    QDateTime(QDate(2024, 1, 1), QTime(), QTimeZone::utc()),
                                    {PlaceIcone{u"Projets"_s, QPointF(1300, 200)}}});
    RangeurFenetres &rangeur = banc.creerAvec({setup});
    banc.ouvrir(editeurEspaces);
    // Safari is open and could be read; the empty list of calls checked below shows that a space
    // without pages sends no script at all.
    banc.hote.ouvertes = {safariEspaces};
    // The icon lies at y = 500 and the space remembers it at y = 200, so putting it back needs a
    // real placement.
    banc.bureau.elements.append({u"Projets"_s, QPointF(1300, 500), u"Dossier"_s, std::nullopt, false, std::nullopt});

    banc.lancer(setup);

    EXPECT_FALSE(rangeur.enCours());
    EXPECT_TRUE(banc.hote.appels().isEmpty());
    // The editor was already running, so it is not launched a second time.
    EXPECT_TRUE(banc.serveur.lancements.isEmpty());
    const RangeurFenetres::Rapport rapport = banc.rapport();
    EXPECT_EQ(rapport.titre, u"Espace « Atelier » ouvert"_s);
    ASSERT_FALSE(rapport.lignes.isEmpty());
    EXPECT_EQ(rapport.lignes[0],
              u"Placez vos fenêtres, puis enregistrez cet espace : Pimlet retiendra leur place sur ces écrans."_s);
    EXPECT_FALSE(banc.bureau.placements.isEmpty());
    EXPECT_GE(banc.montres, 1);
}

// Un échec à chaque étape : le lancement va jusqu'au bout, le problème est au rapport et le rangeur est libre.
TEST(EspacesTravail, unEchecAChaqueEtapeFinitAuRapportEtLibereLeRangeur)
{
    // One failure per case. The preparation acts on both the bench and the space, and the expected
    // problems are the texts of the report.
    struct Cas
    {
        const char *nom;
        std::function<void(BancEspaces &, corvane::Setup &)> preparer;
        QStringList problemes;
        // Le lancement reste borné : au plus la lecture des navigateurs lancés, puis les tentatives du rangement.
        plateforme::Duree auPlus = 5s;
        // Zero unless the case has to wait, as with the browser that keeps failing to answer.
        plateforme::Duree auMoins{};
    };
    const QString page = u"https://exemple.org/"_s;
    const QList<Cas> cas{
        {"application qui ne s'ouvre pas",
         [](BancEspaces &banc, corvane::Setup &) { banc.installerEditeur(u"refusé"_s); },
         {u"Éditeur n'a pas pu être ouverte."_s},
         // Sa fenêtre est attendue par les tentatives du rangement.
         25s},
        {"navigateur absent : nommé deux fois",
         [&](BancEspaces &banc, corvane::Setup &setup) {
             // Safari is neither installed nor running. The same sentence is expected twice in the
             // report, which is why the loop below compares counts and not mere presence.
             banc.installerEditeur();
             setup.pages = {pageEspaces(page, safariEspaces)};
         },
         {u"com.apple.Safari n'est pas installée sur cet ordinateur."_s,
          u"com.apple.Safari n'est pas installée sur cet ordinateur."_s}},
        {"navigateurs qui refusent d'être pilotés",
         [&](BancEspaces &banc, corvane::Setup &setup) {
             banc.installerEditeur();
             banc.ouvrir(safariEspaces);
             banc.ouvrir(chromeEspaces);
             banc.hote.ouvertes = {safariEspaces, chromeEspaces};
             // The two error codes both count as a refusal, so a single sentence names both
             // browsers, Safari first although the space lists Chrome's page first.
             banc.programmerOnglets(safariEspaces, ReponseEspaces::erreur(-1743));
             banc.programmerOnglets(chromeEspaces, ReponseEspaces::erreur(-1744));
             setup.pages = {pageEspaces(page, chromeEspaces), pageEspaces(page, safariEspaces)};
         },
         {u"Pages non rouvertes : autorisez Pimlet à piloter Safari, Google Chrome dans les réglages de "
          u"confidentialité du système."_s}},
        {"navigateur inconnu, qui ne se lit pas",
         [&](BancEspaces &banc, corvane::Setup &setup) {
             // This browser runs but its tabs cannot be read. The report falls back on its
             // identifier, where Safari and Chrome get a readable name.
             banc.installerEditeur();
             banc.ouvrir(u"org.mozilla.firefox"_s);
             setup.pages = {pageEspaces(page, u"org.mozilla.firefox"_s)};
         },
         {u"Pages non rouvertes : les onglets de org.mozilla.firefox n'ont pas pu être lus."_s}},
        {"navigateur lancé qui ne répond jamais",
         [&](BancEspaces &banc, corvane::Setup &setup) {
             banc.installerEditeur();
             banc.installer(safariEspaces);
             banc.hote.ouvertes = {safariEspaces};
             // Safari is installed but not running, so the launch starts it and then keeps asking
             // for its tabs. As the error does not change, the launch gives up after 11 to 14
             // seconds of virtual time.
             banc.programmerOnglets(safariEspaces, ReponseEspaces::erreur(-600));
             setup.pages = {pageEspaces(page, safariEspaces)};
         },
         {u"Pages non rouvertes : les onglets de Safari n'ont pas pu être lus."_s},
         14s,
         11s},
        {"pages qui ne s'ouvrent pas",
         [&](BancEspaces &banc, corvane::Setup &setup) {
             banc.installerEditeur();
             // The refusal concerns launches. Chrome already runs, so the failure shows up only
             // when the pages are handed to it.
             banc.installer(chromeEspaces, {}, u"refusé"_s);
             banc.ouvrir(chromeEspaces);
             setup.pages = {pageEspaces(page, chromeEspaces)};
         },
         {u"com.google.Chrome n'a pas pu rouvrir les pages de l'espace."_s}},
        {"sans la permission de ranger",
         [](BancEspaces &banc, corvane::Setup &) {
             banc.installerEditeur();
             // Lacking the permission is not listed among the problems; accessibiliteManquante()
             // tells it, and the loop checks that for a case with an empty problem list.
             banc.serveur.definirApprobation(false);
         },
         {}},
        {"application qui ne s'ouvre pas, sans la permission de ranger",
         [](BancEspaces &banc, corvane::Setup &) {
             // Two failures together: the application's problem must still be reported although
             // arranging is not permitted either.
             banc.installerEditeur(u"refusé"_s);
             banc.serveur.definirApprobation(false);
         },
         {u"Éditeur n'a pas pu être ouverte."_s},
         25s},
        {"icônes qui ne se placent pas",
         [](BancEspaces &banc, corvane::Setup &setup) {
             banc.installerEditeur();
             // Without a layout the launch has no windows to place, which leaves the icons as the
             // step that fails.
             setup.dispositions.clear();
             setup.icones.append(PlaceIcones{{ecranEspaces()},
                                             QDateTime(QDate(2024, 1, 1), QTime(), QTimeZone::utc()),
                                             {PlaceIcone{u"Projets"_s, QPointF(1300, 200)}}});
             banc.bureau.elements.append(
                 {u"Projets"_s, QPointF(1300, 500), u"Dossier"_s, std::nullopt, false, std::nullopt});
             // Only the placement fails; the icons can still be read. The expected text is built
             // with RangeurFenetres::texte from the same error, so the case checks that the error
             // is reported and not how it is worded.
             banc.bureau.echecPlacement = std::optional<int>(-1743);
         },
         {RangeurFenetres::texte(RangeurFenetres::ProblemeBureau::finder(
             FinderBureau::Erreur{FinderBureau::Erreur::Sorte::autorisationRefusee, -1743}))}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // A new bench for each case, so that a refusal or a scripted reply does not carry over to
        // the next.
        BancEspaces banc;
        corvane::Setup setup = espaceEspaces(u"Travail"_s, {});
        // Before creerAvec, which writes the space to the settings file: a later change would
        // reach the launch but not the saved settings.
        c.preparer(banc, setup);
        RangeurFenetres &rangeur = banc.creerAvec({setup});
        const plateforme::Duree duree = banc.lancer(setup);
        // Whatever failed, the flag must come down again, or the next launch would be refused like
        // the one in the first test.
        EXPECT_FALSE(rangeur.enCours());
        // Both bounds are in virtual time, so a slow machine does not change the result.
        EXPECT_LE(duree, c.auPlus);
        EXPECT_GE(duree, c.auMoins);
        const QStringList problemes = banc.rapport().problemes;
        // Chaque problème attendu, autant de fois qu'attendu.
        for (const QString &probleme : c.problemes) {
            // A problem that appears in the report without being expected does not fail this
            // check, which looks only at the listed ones.
            EXPECT_EQ(problemes.count(probleme), c.problemes.count(probleme)) << problemes.join(u'\n').toStdString();
        }
        // The combined case does list a problem, so it is recognised by its name. The comparison
        // goes through string_view because comparing two char pointers would compare addresses,
        // not texts.
        if (c.problemes.isEmpty() || c.nom == std::string_view("application qui ne s'ouvre pas, sans la permission "
                                                               "de ranger")) {
            EXPECT_TRUE(rangeur.accessibiliteManquante());
        }
        // Aucune page d'un navigateur non lu n'est rouverte.
        if (c.nom == std::string_view("navigateurs qui refusent d'être pilotés") ||
            c.nom == std::string_view("navigateur lancé qui ne répond jamais")) {
            // When the tabs could not be read, the page may already be open, and opening it would
            // risk a duplicate.
            EXPECT_TRUE(banc.pagesOuvertes().isEmpty());
        }
    }
}

TEST(EspacesTravail, unNavigateurLanceEstReluJusquACeQuIlReponde)
{
    BancEspaces banc;
    const corvane::Setup setup =
        espaceEspaces(u"Travail"_s, {pageEspaces(u"https://ouverte.exemple/"_s, safariEspaces),
                                     pageEspaces(u"https://fermee.exemple/"_s, safariEspaces)});
    RangeurFenetres &rangeur = banc.creerAvec({setup});
    banc.installerEditeur();
    banc.installer(safariEspaces);
    banc.hote.ouvertes = {safariEspaces};
    // Il ne répond qu'à sa troisième lecture, en rouvrant sa session.
    auto lectures = std::make_shared<std::atomic<int>>(0);
    // The script runs on a thread of its own, hence the atomic counter; the shared pointer keeps
    // it alive as long as the handler that holds it.
    banc.hote.programmer(OngletsNavigateurs::sourceScript(safariEspaces), u"onglets"_s,
                         [lectures](const plateforme::Automatisation::Evenement &) {
                             // The counter goes to 1 and then 2, which give the error, and the
                             // third reading returns the open tab.
                             if (++*lectures < 3)
                                 return ReponseEspaces::erreur(-600);
                             return ReponseEspaces::valeur(
                                 ongletsEspaces(safariEspaces, {u"https://ouverte.exemple/"_s}));
                         });
    banc.lancer(setup);
    EXPECT_FALSE(rangeur.enCours());
    // Exactly three readings: the launch retries after an error and stops at the first answer.
    EXPECT_EQ(lectures->load(), 3);
    using L = plateforme::ServeurFenetresSimule::Lancement;
    // One of the two pages came back with the session, so only the other is opened. The plain
    // starts of the editor and of Safari are filtered out by pagesOuvertes().
    EXPECT_EQ(banc.pagesOuvertes(), (QList<L>{{safariEspaces, {u"https://fermee.exemple/"_s}}}));
    EXPECT_TRUE(banc.rapport().problemes.isEmpty()) << banc.rapport().problemes.join(u'\n').toStdString();
}

TEST(EspacesTravail, desReglagesEnLectureSeuleNEmpechentPasLeLancement)
{
    BancEspaces banc;
    RangeurFenetres &rangeur = banc.creerEnLectureSeule();
    // If the file were taken as ordinary settings, the rest of the test would prove nothing about
    // read-only mode.
    ASSERT_TRUE(rangeur.lectureSeule());
    banc.installer(editeurEspaces, {fenetreEspaces(u"Notes"_s, QRectF(300, 300, 500, 300))});
    // The space is handed straight to the launch, since the read-only settings contain none.
    const corvane::Setup setup = espaceEspaces(u"Travail"_s, {});
    banc.lancer(setup);
    EXPECT_FALSE(rangeur.enCours());
    EXPECT_EQ(banc.serveur.lancements.size(), 1);
    // The launch goes through, but remembering it would mean changing the settings, so
    // dernierLance stays empty.
    EXPECT_TRUE(rangeur.reglages().dernierLance.isEmpty());
    // Le rapport du lancement remplace le refus.
    EXPECT_EQ(banc.rapport().titre, u"Rangement selon « Travail »"_s);
}

TEST(EspacesTravail, uneAdresseSansSchemaNePartPasAuNavigateur)
{
    BancEspaces banc;
    RangeurFenetres &rangeur = banc.creer();
    banc.installer(safariEspaces);
    // Une option que le navigateur lirait dans ses arguments.
    const std::optional<Adresse> option = Adresse::analyser(u"-remote=x"_s);
    // The text does parse as an address, so the parser alone does not stop it; ouvrirPages has to
    // leave it out.
    ASSERT_TRUE(option);
    // Starts with a value, so that finding nullopt at the end proves the coroutine ran and
    // assigned its result.
    std::optional<QString> probleme = u"?"_s;
    const QList<PageSetup> pages{PageSetup{*option, {}, safariEspaces},
                                 pageEspaces(u"https://exemple.org/"_s, safariEspaces)};
    banc.mener([](RangeurFenetres &r, QList<PageSetup> pages, std::optional<QString> &probleme) -> QCoro::Task<> {
        probleme = co_await r.ouvrirPages(safariEspaces, std::move(pages));
    }(rangeur, pages, probleme));
    EXPECT_EQ(probleme, std::nullopt);
    using L = plateforme::ServeurFenetresSimule::Lancement;
    // One launch with the web address alone. The other entry is dropped silently: no problem is
    // returned for it.
    EXPECT_EQ(banc.serveur.lancements, (QList<L>{{safariEspaces, {u"https://exemple.org/"_s}}}));
}

TEST(EspacesTravail, lireOngletsLitChromeEtSafari)
{
    BancEspaces banc;
    RangeurFenetres &rangeur = banc.creer();
    // Only Chrome is open. Safari still appears among the browsers read below, because a closed
    // browser is known to show no tabs; that differs from a browser whose reading failed.
    banc.hote.ouvertes = {chromeEspaces};
    banc.programmerOnglets(chromeEspaces,
                           ReponseEspaces::valeur(ongletsEspaces(chromeEspaces, {u"https://a.exemple/"_s})));
    OngletsNavigateurs::Lecture lecture;
    banc.mener([](RangeurFenetres &r, OngletsNavigateurs::Lecture &lecture) -> QCoro::Task<> {
        lecture = co_await r.lireOnglets();
    }(rangeur, lecture));
    EXPECT_EQ(lecture.lus, (QSet<QString>{chromeEspaces, safariEspaces}));
    ASSERT_EQ(lecture.pages.size(), 1);
    EXPECT_EQ(lecture.pages[0].adresse.texte(), u"https://a.exemple/"_s);
}

// --- L'enregistrement

TEST(EspacesTravail, unNomBlancEstRefuseSansRienReleverNiChanger)
{
    // The empty name and one made only of spaces, a line break and a tab must be refused alike.
    for (const QString &nom : {QString(), u"  \n\t "_s}) {
        BancEspaces banc;
        RangeurFenetres &rangeur = banc.creer();
        // A window is open, so there would be something to save if the name were accepted.
        banc.ouvrir(editeurEspaces, {fenetreEspaces(u"Notes"_s, QRectF(10, 40, 300, 200))});
        banc.enregistrer(nom);
        EXPECT_TRUE(rangeur.reglages().setups.isEmpty());
        // The refusal comes before any writing: the settings file is not even created.
        EXPECT_FALSE(QFile::exists(banc.chemin()));
        EXPECT_EQ(banc.rapport().titre, u"Espace non enregistré : donnez-lui un nom."_s);
        EXPECT_TRUE(banc.rapport().echec);
        EXPECT_EQ(banc.montres, 1);
    }
}

TEST(EspacesTravail, sansLaPermissionRienNEstEnregistre)
{
    BancEspaces banc;
    RangeurFenetres &rangeur = banc.creer();
    banc.ouvrir(editeurEspaces, {fenetreEspaces(u"Notes"_s, QRectF(10, 40, 300, 200))});
    // Withdrawn once the window is open, so the refusal is due to the permission and not to a lack
    // of windows.
    banc.serveur.definirApprobation(false);
    banc.enregistrer(u"Travail"_s);
    EXPECT_TRUE(rangeur.reglages().setups.isEmpty());
    EXPECT_TRUE(rangeur.accessibiliteManquante());
    EXPECT_EQ(banc.rapport().titre, u"Pimlet n'a pas encore l'autorisation Accessibilité."_s);
    EXPECT_TRUE(banc.rapport().echec);
    // The report is brought to the user once, on a refusal just as on a success.
    EXPECT_EQ(banc.montres, 1);
}

// Les réglages gardés pour la session mais pas écrits (un dossier à la place du fichier) : le rapport le dit.
TEST(EspacesTravail, unFichierQuiNeSEcritPasEstAuRapportDeLEnregistrement)
{
    BancEspaces banc;
    RangeurFenetres &rangeur = banc.creer();
    banc.ouvrir(editeurEspaces, {fenetreEspaces(u"Notes"_s, QRectF(10, 40, 300, 200))});
    // The arranger is already built when a directory takes the place of its file, so loading is
    // unaffected and only the next write fails.
    QFile::remove(banc.chemin());
    ASSERT_TRUE(QDir().mkpath(banc.chemin()));
    banc.enregistrer(u"Travail"_s);
    // The space is kept in memory despite the failed write, and the title still announces the
    // save; only the problem line tells the user.
    ASSERT_EQ(rangeur.reglages().setups.size(), 1);
    EXPECT_EQ(banc.rapport().titre, u"Enregistré : 1 fenêtre, 1 écran"_s);
    EXPECT_EQ(banc.rapport().problemes, QStringList{u"Pimlet n'a pas pu enregistrer vos réglages de fenêtres."_s});
    EXPECT_EQ(banc.montres, 1);
}

TEST(EspacesTravail, enregistreLesFenetresSurLeurEcranPrincipalLesPagesRetenuesEtLeDernierLance)
{
    BancEspaces banc;
    // Replaces the server's default screens before the arranger is built, so that the capture sees
    // both.
    banc.serveur.definirEcrans({ecranServeurEspaces(0), ecranServeurEspaces(1)});
    RangeurFenetres &rangeur = banc.creer();
    // No space exists yet, so the default name is proposed; after the save, the name of the saved
    // space takes its place.
    EXPECT_EQ(rangeur.nomPropose(), u"Mon bureau"_s);
    // Deux fenêtres de l'éditeur, dont une surtout sur le second écran ; une fenêtre d'un autre hors de tout écran.
    banc.ouvrir(editeurEspaces, {fenetreEspaces(u"Notes"_s, QRectF(10, 40, 300, 200)),
                                 fenetreEspaces(u"Plan"_s, QRectF(1340, 40, 600, 200))});
    banc.ouvrir(u"org.exemple.Terminal"_s, {fenetreEspaces(u"bash"_s, QRectF(100, 100, 400, 300)),
                                            fenetreEspaces(u"perdue"_s, QRectF(5000, 5000, 100, 100))});
    // Only the first page is kept. The second is the same address without its final slash, which
    // counts as a duplicate even in another browser, and the third is not a web address.
    const QList<PageSetup> pages{pageEspaces(u"https://exemple.org/"_s, safariEspaces),
                                 pageEspaces(u"https://exemple.org"_s, chromeEspaces),
                                 pageEspaces(u"file:///etc/passwd"_s, safariEspaces)};
    // The spaces around the name are removed. The refused browsers arrive as readable names and go
    // into the report's problem line.
    banc.enregistrer(u" Travail "_s, pages, {u"Google Chrome"_s});

    ASSERT_EQ(rangeur.reglages().setups.size(), 1);
    const corvane::Setup setup = rangeur.reglages().setups[0];
    EXPECT_EQ(setup.nom, u"Travail"_s);
    EXPECT_FALSE(setup.retenirIcones);
    EXPECT_FALSE(setup.masquerLesAutres);
    EXPECT_EQ(setup.pages, QList<PageSetup>{pages[0]});
    // The editor appears once although it has two windows. The names come from the running
    // applications, hence « Editeur » without the accent.
    EXPECT_EQ(setup.applis,
              (QList<AppliNommee>{{editeurEspaces, u"Editeur"_s}, {u"org.exemple.Terminal"_s, u"Terminal"_s}}));
    ASSERT_EQ(setup.dispositions.size(), 1);
    const Disposition &disposition = setup.dispositions[0];
    EXPECT_EQ(disposition.nom, u"Travail"_s);
    EXPECT_EQ(disposition.ecrans, (QList<EcranDecrit>{ecranEspaces(0), ecranEspaces(1)}));
    // « Plan » runs from x = 1340 to 1940, with 100 points on the first screen and 500 on the
    // second, so it is saved on the second. « perdue » touches no screen and is left out. The
    // editor's two windows keep their titles, while the single one kept for Terminal is saved
    // without its title.
    EXPECT_EQ(disposition.fenetres,
              (QList<FenetreEnregistree>{
                  {editeurEspaces, u"Editeur"_s, u"Notes"_s, ecranEspaces(0).identifiant, QRectF(10, 40, 300, 200)},
                  {editeurEspaces, u"Editeur"_s, u"Plan"_s, ecranEspaces(1).identifiant, QRectF(1340, 40, 600, 200)},
                  {u"org.exemple.Terminal"_s, u"Terminal"_s, QString(), ecranEspaces(0).identifiant,
                   QRectF(100, 100, 400, 300)}}));
    // Saving also marks the space as the last one launched.
    ASSERT_EQ(rangeur.reglages().dernierLance.size(), 1);
    EXPECT_EQ(rangeur.reglages().dernierLance[0].setup, setup.id);
    EXPECT_EQ(rangeur.nomPropose(), u"Travail"_s);

    const RangeurFenetres::Rapport rapport = banc.rapport();
    // Two windows of the editor and one of Terminal; the one outside the screens is not counted.
    EXPECT_EQ(rapport.titre, u"Enregistré : 3 fenêtres, 2 écrans"_s);
    EXPECT_EQ(rapport.lignes, QStringList{u"Espace de travail « Travail » ; pages : 1"_s});
    EXPECT_EQ(rapport.problemes,
              QStringList{u"Pages non retenues : autorisez Pimlet à piloter Google Chrome dans les réglages de "
                          u"confidentialité du système."_s});
    EXPECT_EQ(banc.montres, 1);
}

TEST(EspacesTravail, laCaptureNommeSesEcransEtRelitLeurDescription)
{
    BancEspaces banc;
    banc.serveur.definirEcrans({ecranServeurEspaces(0), ecranServeurEspaces(1)});
    RangeurFenetres &rangeur = banc.creer();
    Disposition capture;
    // The arranger and the result are passed as parameters for the same reason as in mener.
    banc.mener([](RangeurFenetres &r, Disposition &capture) -> QCoro::Task<> {
        capture = co_await r.capturer();
    }(rangeur, capture));
    // The names are joined with « + », and the screen without a name gets its French label.
    EXPECT_EQ(capture.nom, u"Écran intégré + Écran sans nom"_s);
    EXPECT_TRUE(capture.fenetres.isEmpty());
    // An exact comparison works only because the clock is virtual.
    EXPECT_EQ(capture.enregistreeLe, banc.temps.maintenant());
}

TEST(EspacesTravail, unEspaceExistantGardeSonNomSesInterrupteursEtSesAutresEcransEtReleveSesIcones)
{
    // Saves twice under the name of an existing space: first with a desktop that can be read, then
    // with one that cannot.
    BancEspaces banc;
    corvane::Setup existant = espaceEspaces(u"Télétravail"_s, {});
    // Both switches are raised here although a new space has them lowered, so finding them raised
    // afterwards shows that they were kept.
    existant.retenirIcones = true;
    existant.masquerLesAutres = true;
    // Une disposition pour d'autres écrans reste.
    Disposition ailleurs = existant.dispositions[0];
    // A different identifier and the second screen alone, which is not the set in use: this layout
    // has to come out untouched.
    ailleurs.id = QUuid::createUuid();
    ailleurs.ecrans = {ecranEspaces(1)};
    existant.dispositions.append(ailleurs);
    RangeurFenetres &rangeur = banc.creerAvec({existant});
    banc.ouvrir(editeurEspaces, {fenetreEspaces(u"Notes"_s, QRectF(10, 40, 300, 200))});
    banc.bureau.elements = {{u"Projets"_s, QPointF(1300, 100), u"Dossier"_s, std::nullopt, false, std::nullopt},
                            {u"Disque"_s, QPointF(1300, 200), u"Volume"_s, std::nullopt, true, std::nullopt}};

    // Capitals, accents and leading spaces do not matter when looking for the space, and the
    // spelling already saved is the one kept.
    banc.enregistrer(u"  TELETRAVAIL"_s);

    ASSERT_EQ(rangeur.reglages().setups.size(), 1);
    const corvane::Setup setup = rangeur.reglages().setups[0];
    EXPECT_EQ(setup.id, existant.id);
    EXPECT_EQ(setup.nom, u"Télétravail"_s);
    EXPECT_TRUE(setup.retenirIcones);
    EXPECT_TRUE(setup.masquerLesAutres);
    ASSERT_EQ(setup.dispositions.size(), 2);
    // The layout for the current screens is filled again in place, under its old identifier and at
    // its old position.
    EXPECT_EQ(setup.dispositions[0].id, existant.dispositions[0].id);
    EXPECT_EQ(setup.dispositions[0].fenetres.size(), 1);
    EXPECT_EQ(setup.dispositions[1], ailleurs);
    ASSERT_EQ(setup.icones.size(), 1);
    // The volume is remembered as well as the folder.
    EXPECT_EQ(setup.icones[0].icones.size(), 2);
    EXPECT_EQ(banc.rapport().titre, u"Enregistré : 1 fenêtre, 1 écran"_s);
    EXPECT_EQ(banc.rapport().lignes,
              (QStringList{u"Espace de travail « Télétravail » ; pages : 0"_s, u"Icônes du bureau : 2"_s}));

    // La lecture du bureau manque : l'espace s'enregistre sans icônes nouvelles, le problème suit celui des pages.
    banc.bureau.echecLecture = std::optional<int>(-1743);
    banc.enregistrer(u"Télétravail"_s, {}, {u"Safari"_s});
    const QStringList problemes = banc.rapport().problemes;
    // The order counts: the problem with the pages comes before the one with the desktop.
    ASSERT_EQ(problemes.size(), 2);
    EXPECT_TRUE(problemes[0].startsWith(u"Pages non retenues : "_s));
    EXPECT_EQ(problemes[1], RangeurFenetres::texte(RangeurFenetres::ProblemeBureau::lecture(
                                FinderBureau::Erreur{FinderBureau::Erreur::Sorte::autorisationRefusee, -1743})));
    EXPECT_EQ(banc.rapport().lignes, QStringList{u"Espace de travail « Télétravail » ; pages : 0"_s});
    // The icons of the first save are still there: a failed reading does not erase them.
    EXPECT_EQ(rangeur.reglages().setups[0].icones.size(), 1);
}

TEST(EspacesTravail, unNouveauNomNeReleveJamaisLesIcones)
{
    BancEspaces banc;
    RangeurFenetres &rangeur = banc.creer();
    banc.bureau.elements = {{u"Projets"_s, QPointF(1300, 100), u"Dossier"_s, std::nullopt, false, std::nullopt}};
    banc.ouvrir(editeurEspaces, {fenetreEspaces(u"Notes"_s, QRectF(10, 40, 300, 200))});
    banc.enregistrer(u"Neuf"_s);
    // A new space does not keep icons, so the desktop is not even read. On a real desktop, that
    // reading could ask the user for a permission.
    EXPECT_EQ(banc.bureau.lectures, 0);
    ASSERT_EQ(rangeur.reglages().setups.size(), 1);
    EXPECT_TRUE(rangeur.reglages().setups[0].icones.isEmpty());
    EXPECT_EQ(banc.rapport().titre, u"Enregistré : 1 fenêtre, 1 écran"_s);
}

// Aucune fenêtre ouverte : l'espace retient ses écrans, comme avant, mais l'avis ne dit pas « Enregistré : 0
// fenêtre » sous la coche de la réussite ; il dit qu'il n'y avait rien, et comment faire.
TEST(EspacesTravail, unEnregistrementSansAucuneFenetreLeDit)
{
    BancEspaces banc;
    RangeurFenetres &rangeur = banc.creer();
    banc.enregistrer(u"Bureau"_s);
    ASSERT_EQ(rangeur.reglages().setups.size(), 1);
    const RangeurFenetres::Rapport rapport = banc.rapport();
    EXPECT_EQ(rapport.titre, u"Aucune fenêtre enregistrée"_s);
    EXPECT_EQ(rapport.lignes, QStringList{u"Espace de travail « Bureau » ; pages : 0"_s});
    EXPECT_EQ(rapport.problemes, QStringList{u"Aucune fenêtre n'était ouverte : ouvrez vos applis et placez vos "
                                             u"fenêtres, puis enregistrez de nouveau."_s});
    // The save did take place, with no windows in it, so this is a problem to show and not a
    // failure.
    EXPECT_FALSE(rapport.echec);
    EXPECT_EQ(banc.montres, 1);
}

// L'avis d'un enregistrement ou d'un lancement nomme un espace : supprimé ou renommé, l'avis s'en va ; un autre
// espace supprimé ou un réglage changé le laisse.
TEST(EspacesTravail, unAvisQuiNommeUnEspaceSupprimeOuRenommeSEnVa)
{
    // The first two gestures touch the space named in the notice, the other two do not.
    enum class Geste
    {
        supprimerLui,
        renommerLui,
        supprimerUnAutre,
        changerUnReglage
    };
    for (const Geste geste :
         {Geste::supprimerLui, Geste::renommerLui, Geste::supprimerUnAutre, Geste::changerUnReglage}) {
        SCOPED_TRACE(int(geste));
        BancEspaces banc;
        corvane::Setup autre;
        autre.id = QUuid::createUuid();
        autre.nom = u"Autre"_s;
        RangeurFenetres &rangeur = banc.creerAvec({autre});
        banc.ouvrir(editeurEspaces, {fenetreEspaces(u"Notes"_s, QRectF(10, 40, 300, 200))});
        banc.enregistrer(u"Bureau"_s);
        ASSERT_EQ(rangeur.reglages().setups.size(), 2);
        // The identifier is copied before the settings change, since the renaming below would make
        // a search by name fail.
        const QUuid bureau = ChoixSetup::nomme(u"Bureau"_s, rangeur.reglages().setups)->id;
        ASSERT_EQ(banc.rapport().titre, u"Enregistré : 1 fenêtre, 1 écran"_s);
        int changements = 0;
        // Connected after the save, so only the changes caused by the gesture are counted.
        QObject::connect(&rangeur, &PortRangeur::rapportChange, [&] { ++changements; });
        rangeur.modifier([&](ReglagesFenetres &r) {
            switch (geste) {
            case Geste::supprimerLui:
                r.supprimer(bureau);
                break;
            case Geste::renommerLui:
                // The identifier stays the same and only the name changes, which is enough to make
                // the notice outdated.
                for (corvane::Setup &setup : r.setups) {
                    if (setup.id == bureau)
                        setup.nom = u"Atelier"_s;
                }
                break;
            case Geste::supprimerUnAutre:
                r.supprimer(autre.id);
                break;
            case Geste::changerUnReglage:
                r.espaceAuDemarrage = !r.espaceAuDemarrage;
                break;
            }
        });
        const bool parti = geste == Geste::supprimerLui || geste == Geste::renommerLui;
        EXPECT_EQ(rangeur.rapport().has_value(), !parti);
        // One signal when the notice goes, and none when it stays: an unrelated change must not
        // refresh the display.
        EXPECT_EQ(changements, parti ? 1 : 0);
    }
    // Le lancement d'un espace sans disposition pour ces écrans : son avis part avec lui.
    BancEspaces banc;
    // Built without a layout or applications, so the launch ends at once with the title that names
    // the space.
    corvane::Setup vide;
    vide.id = QUuid::createUuid();
    vide.nom = u"Vide"_s;
    RangeurFenetres &rangeur = banc.creerAvec({vide});
    banc.lancer(vide);
    ASSERT_EQ(banc.rapport().titre, u"Espace « Vide » ouvert"_s);
    rangeur.modifier([&](ReglagesFenetres &r) { r.supprimer(vide.id); });
    EXPECT_FALSE(rangeur.rapport().has_value());
}

TEST(EspacesTravail, enLectureSeuleLeRefusResteEtRienNeChange)
{
    BancEspaces banc;
    RangeurFenetres &rangeur = banc.creerEnLectureSeule();
    // There is a window to save, so nothing but the read-only settings can explain the empty list.
    banc.ouvrir(editeurEspaces, {fenetreEspaces(u"Notes"_s, QRectF(10, 40, 300, 200))});
    banc.enregistrer(u"Travail"_s);
    EXPECT_TRUE(rangeur.reglages().setups.isEmpty());
    EXPECT_EQ(banc.rapport().titre, u"Pimlet ne modifie pas ces réglages de fenêtres : ils viennent d'une version "
                                    u"plus récente ou sont illisibles."_s);
    EXPECT_EQ(banc.montres, 1);
}

// The name « Mon bureau » is taken by a space that is not the current one, so a number is added to
// it.
TEST(EspacesTravail, nomProposeLibreQuandAucunEspaceNEstEnCours)
{
    BancEspaces banc;
    // Sans disposition pour ces écrans, il n'est pas en cours.
    const corvane::Setup pris = espaceEspaces(u"Mon bureau"_s, {}, false);
    RangeurFenetres &rangeur = banc.creerAvec({pris});
    EXPECT_EQ(rangeur.nomPropose(), u"Mon bureau 2"_s);
}

// The first screen covers x from 0 to 1440. From 1340 to 1940 a window has 100 points on it and
// 500 on the second, so the second wins. From 1140 to 1740 it has 300 on each, and the first in
// the list wins. These ties hold only on full frames: at y = 0, the usable area of the first
// screen would lose 25 of the window's 100 rows.
TEST(EspacesTravail, ecranPrincipalLePlusGrandRecouvrementLePremierAEgalite)
{
    const QList<EcranDecrit> ecrans{ecranEspaces(0), ecranEspaces(1)};
    struct Cas
    {
        QRectF cadre;
        std::optional<int> ecran;
    };
    const QList<Cas> cas{
        {QRectF(1340, 0, 600, 100), 1},
        {QRectF(1140, 0, 600, 100), 0},
        // À parts égales, le premier de la liste.
        {QRectF(1340, 0, 200, 100), 0},
        {QRectF(5000, 0, 100, 100), std::nullopt},
    };
    for (const Cas &c : cas) {
        const std::optional<EcranDecrit> trouve = RangeurFenetres::ecranPrincipal(c.cadre, ecrans);
        // Turns the screen found into its rank, to compare it with the table; no screen stays
        // nullopt.
        EXPECT_EQ(trouve ? std::optional<int>(trouve == ecrans[0] ? 0 : 1) : std::nullopt, c.ecran);
    }
}

// Zero takes the singular in French and Brazilian Portuguese but the plural in English, so a
// single test on 1 would not suit all these languages.
TEST(EspacesTravail, lesComptesSuiventLaLangue)
{
    struct Cas
    {
        LangueInterface langue;
        qint64 nombre;
        QString fenetres;
        QString ecrans;
    };
    const QList<Cas> cas{
        {LangueInterface::fr, 0, u"0 fenêtre"_s, u"0 écran"_s},
        {LangueInterface::fr, 2, u"2 fenêtres"_s, u"2 écrans"_s},
        {LangueInterface::ptBR, 0, u"0 janela"_s, u"0 tela"_s},
        {LangueInterface::en, 0, u"0 windows"_s, u"0 screens"_s},
        {LangueInterface::en, 1, u"1 window"_s, u"1 screen"_s},
        {LangueInterface::de, 1, u"1 Fenster"_s, u"1 Bildschirm"_s},
    };
    for (const Cas &c : cas) {
        // Lives for one turn of the loop, so each language is removed before the next one is
        // installed.
        RemplacementLocalisation langue{c.langue};
        EXPECT_EQ(RangeurFenetres::compteFenetres(c.nombre), c.fenetres);
        EXPECT_EQ(RangeurFenetres::compteEcrans(c.nombre), c.ecrans);
    }
}
