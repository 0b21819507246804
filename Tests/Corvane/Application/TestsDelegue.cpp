// Le délégué sur le système simulé, sans écran : le branchement du démarrage, la table des commandes, le menu
// d'état, l'état de l'icône, les fenêtres, les liens.

#include "Corvane/Application/Delegue.h"
#include "Corvane/Applis/SourceApplis.h"
#include "Corvane/Barre/CommandesSysteme.h"
#include "Corvane/Barre/PiloteBarre.h"
#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Barre/Vues/PiedsBarre.h"
#include "Corvane/Barre/Vues/VueResultats.h"
#include "Corvane/Clavier/RaccourciGlobal.h"
#include "Corvane/Compte/Compte.h"
#include "Corvane/Fenetres/BlocMesFenetres.h"
#include "Corvane/Fenetres/CommandesFenetres.h"
#include "Corvane/Fenetres/RangeurFenetres.h"
#include "Corvane/MisesAJour/MisesAJour.h"
#include "Corvane/MisesAJour/PiloteMisesAJour.h"
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/BoutonSection.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/VueAccueil.h"
#include "Corvane/Reglages/VueReglages.h"
#include "Corvane/Retenue.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Corvane/Socle/Icones.h"
#include "Corvane/Socle/Preferences.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Fenetres/ChoixSetup.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/ApplisOuvertesSimulees.h"
#include "Plateforme/Simule/CadreMisesAJourSimule.h"
#include "Plateforme/Simule/CatalogueApplicationsSimule.h"
#include "Plateforme/Simule/ClavierSimule.h"
#include "Plateforme/Simule/DisquesSimules.h"
#include "Plateforme/Simule/EspaceTravailSimule.h"
#include "Plateforme/Simule/GestionnaireFenetresSimule.h"
#include "Plateforme/Simule/ServeurFenetresSimule.h"
#include "Plateforme/Simule/SessionSimulee.h"
#include "Plateforme/Simule/SourceIconesSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Simule/TouchesGlobalesSimulees.h"
#include "Plateforme/Systeme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;

// Le rangeur reçoit les demandes du délégué à sa construction : des demandes vides ne compilent pas.
static_assert(!std::is_default_constructible_v<PortRangeur::Demandes>);

// Les réponses du bloc des fenêtres du menu se donnent toutes.
static_assert(!std::is_default_constructible_v<BlocMesFenetres::Reponses>);

namespace {

// Un rangeur joué : réglages et écrans posés par l'essai, chaque travail noté.
class RangeurJoue final : public PortRangeur
{
public:
    using PortRangeur::PortRangeur;
    // Seul, sans délégué.
    RangeurJoue()
        : PortRangeur(sansDelegue())
    {}

    // Tests write straight into this value, and modifier replaces it in place. Neither path emits
    // a signal, so a test that wants the delegate to notice a change emits reglagesChange or
    // ecransChange itself.
    ReglagesFenetres reglagesJoues;
    QList<EcranDecrit> ecransJoues;
    QString fichier;
    // One string per job, in call order. Booleans come out as 0 or 1, so "ranger - 0 0" reads: no
    // given space, not at startup, no apps to reopen. Tests compare the whole list, which also
    // proves that nothing else ran.
    QStringList travaux;
    // One entry per call to rangerAuDemarrageSiBesoin, holding its argument. An empty list
    // therefore means that startup did not ask for any arranging, which differs from a list
    // holding false.
    QList<bool> demarrages;
    // Posé : les réglages sont en lecture seule, chaque changement est refusé.
    bool enLectureSeule = false;
    // The outcome of each modifier call, kept because a refused or unchanged write leaves
    // reglagesJoues as it was and could not be told from no call at all.
    QList<FichierReglagesFenetres::Issue> issues;
    bool enCours_ = false;
    bool manquante = false;
    int taches = 0;
    std::optional<Rapport> rapportJoue;

    const ReglagesFenetres &reglages() const override { return reglagesJoues; }
    const std::optional<Rapport> &rapport() const override { return rapportJoue; }
    bool lectureSeule() const override { return enLectureSeule; }
    FichierReglagesFenetres::Issue modifier(const std::function<void(ReglagesFenetres &)> &changement) override
    {
        using Issue = FichierReglagesFenetres::Issue;
        // The change runs on a copy, even in read-only mode, and the copy is then compared with
        // the current settings. Refusal is tested first, so a read-only ranger answers refuse even
        // when nothing would change. Setting a flag to the value it already has gives inchange and
        // leaves the settings alone.
        ReglagesFenetres nouveaux = reglagesJoues;
        changement(nouveaux);
        const Issue issue = enLectureSeule ? Issue::refuse : nouveaux == reglagesJoues ? Issue::inchange : Issue::ecrit;
        if (issue == Issue::ecrit)
            reglagesJoues = nouveaux;
        issues.append(issue);
        return issue;
    }
    QList<EcranDecrit> ecrans() const override { return ecransJoues; }
    bool enCours() const override { return enCours_; }
    void definirEnCours(bool enCours) override
    {
        // The flag goes into the journal of jobs as well, so a test can see that an arrangement is
        // bracketed: "enCours", then "ranger …", then "fini".
        enCours_ = enCours;
        travaux.append(enCours ? u"enCours"_s : u"fini"_s);
    }
    int tachesEnCours() const override { return taches; }
    bool accessibiliteManquante() const override { return manquante; }
    void definirAccessibiliteManquante(bool m) override
    {
        // Emits even when the value is the same. Tests rely on the two ways in: this setter warns
        // the delegate, while writing manquante directly is a silent change that shows only when
        // something reads it again.
        manquante = m;
        Q_EMIT accessibiliteManquanteChange(m);
    }
    QString nomPropose() const override { return u"Mon bureau"_s; }
    QString nomAppli(const QString &appli) const override { return appli; }
    QList<AppliOuverte> applisOuvertes() const override { return {}; }
    void enTache(std::function<QCoro::Task<>()> travail) override
    {
        // Counted before the job starts and lowered after its co_await returns, so a job that
        // suspends keeps the count up. A test reads 0 once each job has run to its end.
        ++taches;
        // The lambda captures nothing: the ranger and the job are parameters, which the coroutine
        // copies into its own frame. Captures would live in the temporary lambda, gone after this
        // statement, and a job that suspends would resume on dead data.
        [](RangeurJoue *soi, std::function<QCoro::Task<>()> travail) -> QCoro::Task<> {
            co_await travail();
            --soi->taches;
        }(this, std::move(travail));
    }
    QCoro::Task<> rangerSansVerrou(std::optional<Setup> setup, bool auDemarrage, bool rouvrir, QStringList) override
    {
        // A missing space is written "-", so that a plain arrangement and one for a named space
        // stay distinct in travaux.
        travaux.append(u"ranger %1 %2 %3"_s.arg(setup ? setup->nom : u"-"_s).arg(auDemarrage).arg(rouvrir));
        co_return;
    }
    QCoro::Task<> enregistrerIcones() override
    {
        travaux.append(u"icones"_s);
        co_return;
    }
    QCoro::Task<> remettreIconesSeules() override
    {
        travaux.append(u"remettre"_s);
        co_return;
    }
    QCoro::Task<> rangerBureau(TriBureau tri) override
    {
        travaux.append(u"bureau "_s + TrisBureau::valeurBrute(tri));
        co_return;
    }
    QCoro::Task<> lancer(Setup setup) override
    {
        travaux.append(u"lancer "_s + setup.nom);
        co_return;
    }
    QCoro::Task<> enregistrer(QString nom, QList<PageSetup>, QStringList) override
    {
        travaux.append(u"enregistrer "_s + nom);
        co_return;
    }
    QCoro::Task<OngletsNavigateurs::Lecture> lireOnglets() override { co_return OngletsNavigateurs::Lecture{}; }
    QCoro::Task<> retenirIcones(bool retenir, QUuid espace) override
    {
        travaux.append(u"retenir %1 %2"_s.arg(retenir).arg(espace.toString(QUuid::WithoutBraces)));
        co_return;
    }
    void rangerAuDemarrageSiBesoin(bool rouvrirApplis) override { demarrages.append(rouvrirApplis); }
};

// Un gestionnaire des mises à jour joué.
class MisesAJourJouees final : public PortMisesAJour
{
public:
    using PortMisesAJour::PortMisesAJour;

    // Plain call counters. They say how often the delegate called, not in what order; tests that
    // care about order look at the visible result instead.
    int recherches = 0;
    int demarrages = 0;
    int reprises = 0;
    int surveillances = 0;
    // Drives the menu title: empty gives "Rechercher", "2.0" gives "Installer 2.0". Setting it
    // emits nothing, so a test follows it with versionEnAttenteChange when the delegate must learn
    // of it.
    std::optional<QString> version;
    // Empty stands for an ordinary launch. A value, even one without settings to reopen, stands
    // for a relaunch after an installation. It must be set before the delegate is created, because
    // startup reads it.
    std::optional<InstallationAutomatique::Relance> relance;

    ElementCommande element() const override { return {identifiantRechercher, u"maj"_s, {}, {}, {}}; }
    ElementMenu elementMenu(std::function<void()> action) const override
    {
        // The delegate supplies the action and the manager only the title, so running the entry
        // goes through the delegate before it comes back to rechercher and its counter.
        ElementMenu element;
        element.titre = version ? u"Installer "_s + *version : u"Rechercher"_s;
        element.action = std::move(action);
        return element;
    }
    std::optional<QString> versionEnAttente() const override { return version; }
    void rechercher() override { ++recherches; }
    void demarrer() override { ++demarrages; }
    std::optional<InstallationAutomatique::Relance> reprendreApresRelance() override
    {
        ++reprises;
        return relance;
    }
    void surveillerSiBesoin() override { ++surveillances; }
    int fenetresChangees = 0;
    void fenetreChangee() override { ++fenetresChangees; }
    bool questionVisible() const override { return false; }
};

// Gives the event loop three short turns, since handling one event may post another. Deferred
// deletions are sent by hand: processEvents alone does not deliver those posted at the same loop
// level, and closed sheets would still be found among their window's children.
void tourner()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// One program instance for one test, on its own in-memory system. Declaration order matters:
// preferences refers to systeme.defauts, so the system is built before it and destroyed after it.
// The usual sequence is to build the bench, write settings or occupy keys, call demarrer or creer,
// then act and compare.
struct Banc
{
    // Keeps the interface in French while the bench lives, because expectations are written in
    // French. Tests that change language go through its localisation().
    RemplacementLocalisation francais{LangueInterface::fr};
    // Receives the shortcuts, the quick texts and fenetres.json through parametres, and is deleted
    // with the bench.
    QTemporaryDir dossier;
    plateforme::Systeme systeme = plateforme::systemeSimule();
    Preferences preferences{*systeme.defauts};
    // Le gestionnaire joué, remis au délégué quand il s'assemble ; `majs` le suit. Il répond par l'activité que
    // le délégué lui donne alors.
    std::unique_ptr<MisesAJourJouees> gestionnaire;
    // A plain pointer that stays good after the manager has moved into the delegate, and ends with
    // the delegate. Null when the bench was built without a played manager.
    MisesAJourJouees *majs = nullptr;
    // Empty until the delegate calls the factory in creer. The played manager's two answers
    // dereference it, so they can be asked only after that point.
    std::optional<PortMisesAJour::Activite> activite;
    RangeurJoue *rangeur = nullptr;
    // Le rangeur que le délégué crée : un rangeur joué, suivi par `rangeur` ; vide, le vrai, sur le système simulé.
    Delegue::FabriqueRangeur fabriqueRangeur;
    // La question des navigateurs jouée ; vide, celle du système simulé.
    std::function<QCoro::Task<>()> autoriserNavigateurs;
    // Assemblé et démarré par `demarrer` ou `creer`.
    std::unique_ptr<Delegue> delegue;

    // Sans gestionnaire joué, le délégué prend celui du programme, sur le programme de mise à jour simulé.
    explicit Banc(bool gestionnaireJoue = true)
    {
        // The played manager is made here, before the delegate, so that a test can fill
        // majs->relance ahead of startup. Its two callbacks hold the bench's address and read
        // activite when called, not now: activite does not exist yet at this stage.
        if (gestionnaireJoue) {
            gestionnaire = std::make_unique<MisesAJourJouees>(
                PortMisesAJour::Activite{.utilisation = [this] { return activite->utilisation(); },
                                         .reglagesOuverts = [this] { return activite->reglagesOuverts(); }});
            majs = gestionnaire.get();
        }
        // Passes the delegate's requests on to the played ranger, so that montrer or
        // demanderEnregistrement called by a test reach the delegate. The file name is only noted;
        // no file is opened. A test replaces this function, or empties it, before starting.
        fabriqueRangeur = [this](const QString &fichier, PortRangeur::Demandes demandes) {
            auto joue = std::make_unique<RangeurJoue>(std::move(demandes));
            joue->fichier = fichier;
            rangeur = joue.get();
            return joue;
        };
    }

    // Les lectures de fond des sources lisent le système simulé : elles finissent avant qu'il ne parte.
    ~Banc()
    {
        // A bench that was never started has no delegate and nothing to wait for.
        if (delegue) {
            essais::attendre(
                [this] { return !delegue->applis().lectureEnCours() && !delegue->pagesWeb().lectureEnCours(); });
        }
        // The delegate goes explicitly, before the members are destroyed, so that the clock can
        // take one more turn while the system still exists. Advancing by zero moves no time
        // forward.
        delegue.reset();
        temps().avancer(plateforme::Duree::zero());
    }

    // The same object is clock and scheduler, so one avancer moves both the dates and the timers.
    // The cast is unchecked: it holds because systeme comes from systemeSimule().
    plateforme::TempsVirtuel &temps() { return static_cast<plateforme::TempsVirtuel &>(*systeme.horloge); }
    plateforme::TouchesGlobalesSimulees &touches()
    {
        return static_cast<plateforme::TouchesGlobalesSimulees &>(*systeme.touchesGlobales);
    }
    plateforme::ClavierSimule &clavier() { return static_cast<plateforme::ClavierSimule &>(*systeme.clavier); }

    // Ce que les autres font de cette combinaison.
    void occuper(const Raccourci &raccourci, plateforme::TouchesGlobalesSimulees::Occupation occupation)
    {
        // The modifiers are turned into the system's mask, the form in which a registration is
        // made; with the program's own flags the simulated keys would hold a different
        // combination. Call it before demarrer when the startup registration has to meet the
        // conflict.
        touches().occuper(raccourci.codeTouche, RaccourciGlobal::modificateursSysteme(raccourci.modificateurs),
                          occupation, -25);
    }
    // L'utilisateur appuie sur la combinaison, où qu'il soit.
    int appuyer(const Raccourci &raccourci)
    {
        // Gives back what the simulated keys report for this press; tests read 1 as the press
        // reaching the program's single registration.
        return touches().appuyer(raccourci.codeTouche, RaccourciGlobal::modificateursSysteme(raccourci.modificateurs));
    }

    Delegue::Parametres parametres(bool essai = false)
    {
        // Every path given here lies in the temporary folder. Launch links and a verification key
        // are left out; tests that need them fill the result and call creer themselves.
        Delegue::Parametres p;
        p.essai = essai;
        p.serviceCle = u"fr.pimlet.Pimlet"_s;
        p.dossierRaccourcis = dossier.path();
        p.fichierFenetres = dossier.filePath(u"fenetres.json"_s);
        return p;
    }

    // Assemble et démarre le délégué, sans faire tourner la boucle.
    void creer(const Delegue::Parametres &p)
    {
        // Left empty when there is no played manager, which makes the delegate build the program's
        // own.
        Delegue::FabriqueMisesAJour misesAJour;
        if (gestionnaire) {
            misesAJour = [this](PortMisesAJour::Activite recue) -> std::unique_ptr<PortMisesAJour> {
                // The delegate's answers are stored before the manager is handed over, so the
                // manager can be questioned from then on. The manager is moved out: a second creer
                // on the same bench would find gestionnaire empty and get the program's own
                // manager.
                activite.emplace(std::move(recue));
                return std::move(gestionnaire);
            };
        }
        delegue = std::make_unique<Delegue>(systeme, preferences, p,
                                            Delegue::Remplacements{misesAJour, fabriqueRangeur, autoriserNavigateurs});
    }

    void demarrer(bool essai = false)
    {
        creer(parametres(essai));
        tourner();
    }

    QStringList titresMenu()
    {
        // Asks for the entries afresh at each call, so the list reflects the ranger and manager at
        // this moment. Separators become "—", which lets a test check grouping as well as titles.
        QStringList titres;
        for (const ElementMenu &element : delegue->elementsMenu())
            titres.append(element.estSeparateur() ? u"—"_s : element.titre);
        return titres;
    }

    ElementMenu entree(const QString &titre)
    {
        // Looks at the top level only and returns a copy, so its action can still be run after the
        // menu has changed. A missing title is recorded as a failure and the test goes on with an
        // empty entry; some tests call this just for that check.
        for (const ElementMenu &element : delegue->elementsMenu()) {
            if (element.titre == titre)
                return element;
        }
        ADD_FAILURE() << "pas d'entrée " << titre.toStdString();
        return {};
    }
};

QStringList identifiants(const QList<ElementCommande> &commandes)
{
    // Keeps identifiers and their order, and drops the translated titles, so that two lists can be
    // compared whatever the language.
    QStringList ids;
    for (const ElementCommande &commande : commandes)
        ids.append(commande.identifiant);
    return ids;
}

Setup espace(const QString &nom, int applis, int pages)
{
    // Builds a space with a new identity at each call, so two spaces of the same name still
    // differ. espace("Travail", 3, 2) holds appli.0 to appli.2 and the pages /0 and /1, but no
    // window layout; tests that need one use enregistrerEspace.
    Setup setup;
    setup.id = QUuid::createUuid();
    setup.nom = nom;
    for (int i = 0; i < applis; ++i)
        setup.applis.append(AppliNommee{u"appli.%1"_s.arg(i), u"Appli %1"_s.arg(i)});
    for (int i = 0; i < pages; ++i)
        setup.pages.append(PageSetup{*Adresse::analyser(u"https://exemple.fr/%1"_s.arg(i)), u"Page"_s, u"chrome"_s});
    return setup;
}

EcranDecrit ecran(const QString &id)
{
    // The identifier also serves as the name. The second rectangle is 30 pixels shorter than the
    // first. Two test screens have the same geometry, so only their identifiers tell them apart.
    return {id, id, QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1050)};
}

} // namespace

// --- Démarrage ---

TEST(Delegue, DemarrerCreeEtBrancheChaqueObjet)
{
    // Checks the wiring after one ordinary start: which objects the delegate built, on which
    // files, and what it called on the manager and the ranger.
    Banc banc;
    banc.demarrer();
    Delegue &d = *banc.delegue;
    // La barre montre le modèle du délégué ; le rangeur est celui de la fabrique, sur son fichier.
    EXPECT_EQ(&d.controleur().modele(), &d.modele());
    // Compares addresses: the delegate must hold the very ranger the factory made, or the checks
    // on banc.rangeur below would observe an object nobody uses.
    ASSERT_EQ(&d.rangeur(), banc.rangeur);
    EXPECT_EQ(banc.rangeur->fichier, banc.dossier.filePath(u"fenetres.json"_s));
    EXPECT_EQ(d.raccourcis().dossier(), banc.dossier.path());
    EXPECT_EQ(d.textesRapides().dossier(), banc.dossier.path());
    ASSERT_NE(d.elementBarre(), nullptr);
    EXPECT_EQ(d.elementBarre()->contextMenu(), d.menuEtat());
    // Le lancement ordinaire : le gestionnaire lit la relance puis démarre, l'accueil se montre.
    EXPECT_EQ(banc.majs->reprises, 1);
    EXPECT_EQ(banc.majs->demarrages, 1);
    ASSERT_NE(d.fenetreAccueil(), nullptr);
    EXPECT_TRUE(d.fenetreAccueil()->isVisible());
    EXPECT_EQ(d.fenetreAccueil()->windowTitle(), u"Bienvenue"_s);
    // Exactly one request, with false: startup asks once and does not reopen apps, since the
    // simulated session is not a fresh login by default.
    EXPECT_EQ(banc.rangeur->demarrages, QList<bool>{false});
    // Les fermetures du gestionnaire répondent pour le délégué.
    EXPECT_FALSE(banc.majs->utilisation().barreOuverte);
    d.controleur().afficher();
    // The answer travels from the played manager through the bench to the delegate. It was false a
    // moment ago and is true once the bar is open, so it is worked out at each call and not copied
    // at startup.
    EXPECT_TRUE(banc.majs->utilisation().barreOuverte);
}

TEST(Delegue, LeGestionnaireDuProgrammeRepondALaBarreEtAuMenu)
{
    Banc banc(false);
    // Written before demarrer, so that it is in place when the program's manager is created.
    banc.systeme.defauts->ecrire(Preferences::Cles::miseAJour, u"demander"_s);
    banc.demarrer();
    // The cast succeeds only if the delegate built its own manager, which it does because this
    // bench hands it an empty factory.
    auto *gestionnaire = dynamic_cast<MisesAJour *>(&banc.delegue->misesAJour());
    ASSERT_NE(gestionnaire, nullptr);
    EXPECT_TRUE(identifiants(banc.delegue->commandes().lignes(u""_s).lignes).contains(u"majs.rechercher"_s));
    auto *cadre = dynamic_cast<plateforme::CadreMisesAJourSimule *>(gestionnaire->updater());
    ASSERT_NE(cadre, nullptr);
    EXPECT_EQ(cadre->demarrages, 1);
    // La commande de la barre lance la recherche de l'utilisateur, que le pilote montre.
    banc.delegue->executer(u"majs.rechercher"_s);
    EXPECT_EQ(cadre->verifications, 1);
    // Une version montrée après une vérification de fond change l'entrée du menu.
    gestionnaire->pilote().rappels().versionMontree(u"9.1"_s, false);
    tourner();
    // The lookup is itself the check: a missing title records a failure. The title carries the
    // version 9.1 announced through the driver just above.
    banc.entree(u"Installer Pimlet 9.1…"_s);
    // L'activité relevée par le délégué sert la politique d'installation.
    banc.delegue->controleur().afficher();
    EXPECT_TRUE(gestionnaire->utilisation().barreOuverte);
}

TEST(Delegue, LeReleveDActiviteSuitLaBarreEtLesReglages)
{
    Banc banc;
    // Marks the welcome as seen so that its window does not open at startup; this test needs to
    // begin with no window at all.
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    ASSERT_TRUE(d.suivi().suit());

    // Rien d'ouvert : le temps depuis la dernière interaction court.
    banc.temps().avancer(std::chrono::seconds(40));
    // Exact equality is possible because virtual time moves only through avancer: 40 seconds
    // forward give 40.
    EXPECT_DOUBLE_EQ(banc.majs->utilisation().depuisInteraction, 40);

    // La barre ouverte compte comme une interaction qui dure.
    d.controleur().afficher();
    banc.temps().avancer(std::chrono::seconds(5));
    // Neither 45 nor 5: while the bar is shown the idle time stays at zero, however long it stays
    // open.
    EXPECT_DOUBLE_EQ(banc.majs->utilisation().depuisInteraction, 0);
    d.controleur().masquer();

    // Les réglages qui s'ouvrent sont une fenêtre qui compte : le gestionnaire réarme son attente.
    const int avant = banc.majs->fenetresChangees;
    // The count is compared with an earlier reading instead of a fixed number, because the bar
    // shown and hidden above may have been counted too.
    d.afficherReglages(OngletReglages::espaces, false);
    EXPECT_GT(banc.majs->fenetresChangees, avant);
    const auto ouverts = banc.majs->reglagesOuverts();
    ASSERT_TRUE(ouverts.has_value());
    EXPECT_EQ(ouverts->onglet, u"espaces"_s);
}

TEST(Delegue, LeFichierDesFenetresParDefautIgnoreLeDossierDesRaccourcis)
{
    Banc banc;
    Delegue::Parametres p = banc.parametres();
    // Without a given file the delegate picks its own default, while the shortcuts folder still
    // points to the temporary one. The file of windows must not follow that folder. The played
    // ranger only notes the path, so nothing is read or written there.
    p.fichierFenetres.reset();
    banc.creer(p);
    EXPECT_TRUE(banc.rangeur->fichier.endsWith(u"/fenetres.json"_s));
    EXPECT_FALSE(banc.rangeur->fichier.startsWith(banc.dossier.path()));
}

TEST(Delegue, LesFermeturesDuModeleSuiventLesMagasins)
{
    Banc banc;
    banc.demarrer();
    Delegue &d = *banc.delegue;
    ModeleBarre &modele = d.modele();

    // Créer un raccourci depuis la barre : un brouillon, puis l'onglet des raccourcis.
    modele.entourage().creerRaccourci(std::nullopt);
    // The draft exists as soon as the request is made; its sheet is shown only on the next loop
    // turn.
    EXPECT_TRUE(d.raccourcis().fiche().has_value());
    ASSERT_NE(d.fenetreReglages(), nullptr);
    EXPECT_TRUE(d.fenetreReglages()->isVisible());
    EXPECT_EQ(d.ongletReglages(), OngletReglages::raccourcis);
    // La fiche s'ouvre en feuille sur la fenêtre des réglages au tour suivant ; Annuler la referme.
    tourner();
    auto *feuille = d.fenetreReglages()->findChild<QDialog *>();
    ASSERT_NE(feuille, nullptr);
    EXPECT_TRUE(feuille->isVisible());
    // Clearing the draft is what Cancel comes down to. The sheet is then deleted later, so only
    // after tourner does the search among the window's children find nothing.
    d.raccourcis().definirFiche(std::nullopt);
    tourner();
    EXPECT_EQ(d.fenetreReglages()->findChild<QDialog *>(), nullptr);

    // Le rangeur demande sa page : l'onglet des espaces.
    banc.rangeur->montrer();
    // montrer is one of the requests the ranger received from the delegate when it was built, so
    // this follows the path from the ranger back to the settings window.
    EXPECT_EQ(d.ongletReglages(), OngletReglages::espaces);
    // Le contrôleur ouvre les réglages sur l'onglet qu'il nomme.
    ASSERT_TRUE(modele.affichage());
    modele.affichage()->ouvrirReglages(OngletReglages::pages);
    EXPECT_EQ(d.ongletReglages(), OngletReglages::pages);

    // Le rangeur demande un enregistrement : la barre s'ouvre pour nommer l'espace.
    banc.rangeur->demanderEnregistrement();
    // Naming begins after an awaited question. The loop, the virtual clock and the loop again each
    // get a turn, so that the question, its answer and the opening of the bar have all taken place
    // before the checks.
    tourner();
    banc.temps().avancer(plateforme::Duree::zero());
    tourner();
    EXPECT_FALSE(d.nomEnPreparation());
    EXPECT_TRUE(d.controleur().estAffichee());
    EXPECT_EQ(modele.mode(), ModeleBarre::Mode::nommer);
}

TEST(Delegue, LaListeDesCommandesDeLaBarreGardeSonOrdre)
{
    Banc banc;
    banc.demarrer();
    Delegue &d = *banc.delegue;
    const QList<ElementCommande> liste = d.commandes().lignes(u""_s).lignes;
    // The expected list is rebuilt from its owners in the order the bar must keep: windows,
    // updates, new shortcut, new quick text, then system commands. Identifiers are compared in
    // sequence, so swapping two groups fails.
    QList<ElementCommande> attendue = CommandesFenetres::lignes(*banc.rangeur);
    attendue.append(banc.majs->element());
    attendue.append(Raccourcis::elementNouveau());
    attendue.append(TextesRapides::elementNouveau());
    // Index of the first system command. The groups before it do not depend on the typed text, so
    // the same index cuts the list correctly for each text tried below.
    const qsizetype avantSysteme = attendue.size();
    attendue += d.commandesSysteme().elements(u""_s);
    EXPECT_EQ(identifiants(liste), identifiants(attendue));

    // Les commandes du système suivent le texte tapé : pour chaque texte, celles que la barre lit sont les leurs.
    for (const QString &saisie : {u"éjecter"_s, u"quit"_s, u"forcer safari"_s, u"ej"_s, u"verrou"_s, u""_s}) {
        // Compares whole elements, not just identifiers, with what the system commands give for
        // the same text.
        EXPECT_EQ(d.commandes().lignes(saisie).lignes.mid(avantSysteme), d.commandesSysteme().elements(saisie))
            << saisie.toStdString();
    }
}

TEST(Delegue, LaListeDeLaBarreNeSeRefaitQuAuChangementDUnProprietaire)
{
    Banc banc;
    banc.demarrer();
    Delegue &d = *banc.delegue;
    ModeleBarre &modele = d.modele();
    TableCommandes &table = d.commandes();
    // A first keystroke makes the table build its list. Only then are the two counters read, so
    // the checks below measure what is added from here on.
    modele.modifierSaisie(u"r"_s);
    const int fournitures = table.fournitures();
    const int compositions = table.compositions();

    // Vingt frappes, dont une commande du système : rien n'est redemandé ni recomposé.
    for (const QString &saisie :
         {u"ra"_s,     u"ran"_s,   u"rang"_s,   u"range"_s, u"ranger"_s, u"ranger "_s, u"ranger m"_s,
          u"ranger"_s, u"rang"_s,  u"r"_s,      u""_s,      u"v"_s,      u"ve"_s,      u"ver"_s,
          u"verr"_s,   u"verro"_s, u"verrou"_s, u"pas"_s,   u"passer"_s, u"passer t"_s}) {
        modele.modifierSaisie(saisie);
    }
    // Two costs are followed separately: asking the owners for their rows, and putting the rows
    // together. Neither may rise while the user types, whether the text gets longer, shorter or
    // empty.
    EXPECT_EQ(table.fournitures(), fournitures);
    EXPECT_EQ(table.compositions(), compositions);
    EXPECT_FALSE(modele.resultats().isEmpty());

    // Un espace enregistré : le rangeur le publie, la ligne des fenêtres est refaite une fois et la barre le montre
    // sans attendre la frappe suivante.
    const corvane::Setup travail = espace(u"Travail"_s, 1, 0);
    // The identity is written in upper case without braces, the form used in the command's
    // identifier; the match is case-sensitive.
    const QString idTravail = u"espaces.lancer."_s + travail.id.toString(QUuid::WithoutBraces).toUpper();
    // A direct write, which nobody sees until the signal on the next line. That makes the signal
    // the only possible cause of the refresh.
    banc.rangeur->reglagesJoues.setups = {travail};
    Q_EMIT banc.rangeur->reglagesChange();
    EXPECT_EQ(table.fournitures(), fournitures + 1);
    EXPECT_EQ(table.compositions(), compositions + 1);
    // Looks only among the rows the bar shows at this moment, and returns nothing instead of
    // failing, so the caller decides whether absence is an error.
    auto montree = [&](const QString &id) -> std::optional<ElementCommande> {
        for (const Resultat &resultat : modele.resultats()) {
            if (const auto *cas = resultat.si<Resultat::CasCommande>(); cas && cas->commande.identifiant == id)
                return cas->commande;
        }
        return std::nullopt;
    };
    // The typed text is still "passer t", the last of the twenty, which matches "Passer à «
    // Travail »". The row shows up without another keystroke because the model was refreshed by
    // the signal.
    EXPECT_TRUE(montree(idTravail).has_value());

    // Les écrans changent : « Ranger mes fenêtres » suit l'espace choisi pour ces écrans.
    banc.rangeur->ecransJoues = {ecran(u"A"_s)};
    // Ties screen A to the space Travail. The row for arranging depends on the connected screens
    // as well as on the settings, hence its new subtitle.
    banc.rangeur->reglagesJoues.demarrage = {ChoixParEcrans{{ecran(u"A"_s)}, travail.id}};
    Q_EMIT banc.rangeur->ecransChange();
    // One more supply since the previous signal, two in all since the reading after the first
    // keystroke.
    EXPECT_EQ(table.fournitures(), fournitures + 2);
    modele.modifierSaisie(u"ranger mes"_s);
    ASSERT_TRUE(montree(u"fenetres.ranger"_s).has_value());
    EXPECT_EQ(montree(u"fenetres.ranger"_s)->sousTitre, u"Selon « Travail »"_s);

    // Une autre langue : chaque ligne est refaite à la lecture suivante.
    RemplacementLocalisation allemand(LangueInterface::de);
    // The text must change for the list to be read again; it goes from "ranger mes" to "ranger m".
    // The row is still found through its French name although its title is now German.
    modele.modifierSaisie(u"ranger m"_s);
    ASSERT_TRUE(montree(u"fenetres.ranger"_s).has_value());
    EXPECT_EQ(montree(u"fenetres.ranger"_s)->titre, u"Meine Fenster anordnen"_s);
}

TEST(Delegue, UnLancementDeSessionRouvreLesApplis)
{
    struct Cas
    {
        bool element;
        // Seconds since the user's recorded login; empty means that no login is recorded.
        std::optional<qint64> depuis;
        bool attendu;
    };
    // Either sign is enough: being started as a login item, or a login less than 180 seconds old.
    // 179 counts and 180 does not. With neither sign, the launch is an ordinary one and no apps
    // are reopened.
    const QList<Cas> cas{{true, std::nullopt, true},
                         {false, 179, true},
                         {false, 0, true},
                         {false, 180, false},
                         {false, std::nullopt, false}};
    for (const Cas &c : cas) {
        plateforme::TempsVirtuel temps;
        plateforme::SessionSimulee session;
        session.lanceCommeElement = c.element;
        if (c.depuis) {
            // The login is dated backwards from the virtual clock. For 179, the recorded session
            // starts 179 seconds before now, so the result does not depend on how long the test
            // takes.
            const qint64 maintenant = temps.maintenant().toSecsSinceEpoch();
            // The entry bears the session's own user, because a login by someone else would say
            // nothing about this launch.
            session.enregistrees.append({session.utilisateur, true, maintenant - *c.depuis, 0});
        }
        EXPECT_EQ(Delegue::estLancementDeSession(session, temps), c.attendu)
            << c.element << " " << c.depuis.value_or(-1);
    }
}

TEST(Delegue, ApresUneRelanceRienNeSeRangeEtLOngletRevient)
{
    struct Cas
    {
        std::optional<QString> onglet;
        bool auClavier;
        // Empty when no settings window may be visible after the start.
        std::optional<OngletReglages> attendu;
    };
    // A name that matches no tab opens nothing, just like a relaunch that noted no open settings.
    // Both values of auClavier are tried with a valid tab, and the window shows either way.
    for (const Cas &c : QList<Cas>{{u"espaces"_s, false, OngletReglages::espaces},
                                   {u"compte"_s, true, OngletReglages::compte},
                                   {u"inconnu"_s, true, std::nullopt},
                                   {std::nullopt, true, std::nullopt}}) {
        Banc banc;
        banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
        InstallationAutomatique::Relance relance;
        // Without a tab the relaunch is still handed over, only without settings. That is why the
        // check on demarrages applies to all four cases: a relaunch leaves the windows where they
        // are.
        if (c.onglet)
            relance.reglages = InstallationAutomatique::ReglagesOuverts{*c.onglet, c.auClavier};
        banc.majs->relance = relance;
        banc.demarrer();
        EXPECT_TRUE(banc.rangeur->demarrages.isEmpty());
        FenetreSimple *fenetre = banc.delegue->fenetreReglages();
        if (!c.attendu) {
            // A window that was not created and one that is merely hidden are both accepted.
            EXPECT_TRUE(fenetre == nullptr || !fenetre->isVisible());
            continue;
        }
        ASSERT_NE(fenetre, nullptr);
        EXPECT_TRUE(fenetre->isVisible());
        EXPECT_EQ(banc.delegue->ongletReglages(), *c.attendu);
    }
}

TEST(Delegue, LAccueilVuNeSeMontrePlus)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.demarrer();
    // The window is not just hidden: it was not built at all.
    EXPECT_EQ(banc.delegue->fenetreAccueil(), nullptr);
}

TEST(Delegue, CommencerDepuisLAccueilLeRetientEtArmeLesMisesAJour)
{
    Banc banc;
    banc.demarrer();
    FenetreSimple *accueil = banc.delegue->fenetreAccueil();
    ASSERT_NE(accueil, nullptr);
    // Makes sure that the view clicked below is the one the window really shows.
    ASSERT_EQ(accueil->contenu(), banc.delegue->vueAccueil());
    // Sans toucher à l'interrupteur : l'ouverture de session est inscrite, puis l'accueil se ferme.
    banc.delegue->vueAccueil()->boutonCommencer()->click();
    // The click takes the switch in its initial state, which is on, and registers the login item
    // accordingly. Turning the switch alone registers nothing; it is this button that applies the
    // wish.
    EXPECT_TRUE(banc.delegue->etatReglages().ouvertureSession());
    EXPECT_EQ(banc.systeme.defauts->booleen(Preferences::Cles::accueilVu), true);
    EXPECT_FALSE(accueil->isVisible());
    EXPECT_EQ(banc.majs->surveillances, 1);
}

namespace {

// Chaque page des réglages, dans l'ordre des onglets, telle que la fenêtre la dessine.
QList<QImage> pagesReglages(Delegue &d)
{
    QList<QImage> images;
    // Follows ongletsReglages, so the index of an image is also the index of its tab. Callers use
    // that to name a page that differs.
    for (const OngletReglages onglet : ongletsReglages) {
        d.afficherReglages(onglet, false);
        tourner();
        // Taken after tourner, once the tab change and the pending layout have been processed; an
        // earlier capture could show a half-updated page.
        images.append(d.vueReglages()->grab().toImage());
    }
    // Returns to the first page, so that a capture leaves the settings on the same tab whatever
    // was shown before.
    d.afficherReglages(OngletReglages::general, false);
    return images;
}

} // namespace

// L'accueil commencé, son interrupteur éteint ou laissé, puis deux changements de langue en direct au menu de la
// page Générale, du français à l'allemand puis à l'anglais : chaque page des réglages est celle qu'un redémarrage sur
// les mêmes données montre, l'entrée d'ouverture à la session en place ou non. L'accueil fermé ne souhaite plus rien.
TEST(Delegue, ApresUnChangementDeLangueChaquePageEstCelleDUnRedemarrage)
{
    // Run twice, because the General page does not look the same with the login item registered
    // and without it.
    for (const bool allumee : {false, true}) {
        SCOPED_TRACE(allumee ? "entrée en place" : "sans entrée");
        // Le redémarrage, assemblé plus tard, lit les données que laisse le premier lancement.
        Banc redemarre;
        // Lives outside the inner block. The first delegate is destroyed in that block, so its
        // images are the only part of it still there when the restarted one is compared.
        QList<QImage> enDirect;
        {
            Banc banc;
            banc.demarrer();
            Delegue &d = *banc.delegue;
            ASSERT_NE(d.vueAccueil(), nullptr);
            // The switch starts on, so one click is enough to turn it off, and no click leaves it
            // on. The next assertion confirms the starting state of both runs.
            if (!allumee)
                d.vueAccueil()->interrupteur()->click();
            ASSERT_EQ(d.vueAccueil()->ouvrirALaSession(), allumee);
            d.afficherReglages(OngletReglages::general, false);
            tourner();
            d.vueAccueil()->boutonCommencer()->click();
            tourner();
            ASSERT_EQ(d.etatReglages().ouvertureSession(), allumee);
            for (const QString &langue : {u"Deutsch"_s, u"English"_s}) {
                // Looked up again for each language. It takes the first combo box on the General
                // page, so putting another one ahead of it would make this test drive the wrong
                // control.
                auto *menu = d.vueReglages()->findChild<VueReglagesGeneral *>()->findChild<QComboBox *>();
                ASSERT_NE(menu, nullptr);
                const int entree = menu->findText(langue);
                ASSERT_GE(entree, 0) << langue.toStdString();
                menu->setCurrentIndex(entree);
                // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the
                // user. The signal is sent by hand, or the language would stay as it was.
                Q_EMIT menu->activated(entree);
                tourner();
            }
            ASSERT_EQ(Localisation::partagee().langue(), LangueInterface::en);
            // Starting from the welcome consumed the wish. If it lingered, the live page could
            // show something a restart would not know of.
            EXPECT_FALSE(d.etatReglages().souhaitOuvertureSession().has_value());
            enDirect = pagesReglages(d);
            // The delegate ends before its files are copied, as a program ends before it is
            // started again; the copy holds what it left behind.
            banc.delegue.reset();
            for (const QString &nom : QDir(banc.dossier.path()).entryList(QDir::Files))
                ASSERT_TRUE(QFile::copy(banc.dossier.filePath(nom), redemarre.dossier.filePath(nom)));
            // The two preferences the restart needs. The assertion on each makes sure that the
            // first run really stored it, instead of comparing two default starts.
            for (const QStringView cle : {Preferences::Cles::accueilVu, Preferences::Cles::langue}) {
                const auto valeur = banc.systeme.defauts->valeur(cle);
                ASSERT_TRUE(valeur.has_value()) << cle.toString().toStdString();
                redemarre.systeme.defauts->ecrire(cle, *valeur);
            }
            // Registration at login belongs to the session, neither to the preferences nor to the
            // files, so it has to be carried over separately.
            static_cast<plateforme::SessionSimulee &>(*redemarre.systeme.session).inscrit =
                banc.systeme.session->elementDeSessionInscrit();
        }
        // The bench forces French when it is built. This applies the stored choice over it, as a
        // launch reading its preferences would, before the delegate builds any page.
        redemarre.francais.localisation().choisir(
            ChoixLangue::depuisValeurEnregistree(redemarre.systeme.defauts->texte(Preferences::Cles::langue)), {});
        ASSERT_EQ(Localisation::partagee().langue(), LangueInterface::en);
        redemarre.demarrer();
        const QList<QImage> apresRedemarrage = pagesReglages(*redemarre.delegue);
        ASSERT_EQ(enDirect.size(), apresRedemarrage.size());
        for (qsizetype i = 0; i < enDirect.size(); ++i) {
            const QString onglet = brut(ongletsReglages[std::size_t(i)]);
            // Images are compared pixel by pixel; equal pages are skipped and only a difference
            // leaves files behind.
            if (enDirect[i] == apresRedemarrage[i])
                continue;
            QTemporaryDir garde;
            // Keeps the folder after the test so that the two captures can be looked at side by
            // side. The failure is recorded without stopping, so the remaining tabs are compared
            // as well.
            garde.setAutoRemove(false);
            enDirect[i].save(garde.filePath(onglet + u"-en-direct.png"_s));
            apresRedemarrage[i].save(garde.filePath(onglet + u"-redemarrage.png"_s));
            ADD_FAILURE() << onglet.toStdString() << " : la page change après un changement de langue, voir "
                          << garde.path().toStdString();
        }
    }
}

TEST(Delegue, LeModeDeVerificationNeLanceNiAccueilNiMisesAJourNiLiens)
{
    Banc banc;
    Delegue::Parametres p = banc.parametres(true);
    // Un lien de connexion qui, au lancement ordinaire, ouvrirait les réglages sur le compte.
    p.liens = {QUrl(u"pimlet://connexion?t=pml_premier_________________________________111"_s)};
    // Must be in place before creer: launch links are handled during startup, and a later capture
    // would miss the line whose absence is checked.
    Journal::Capture journal;
    banc.creer(p);
    tourner();
    EXPECT_TRUE(banc.delegue->enEssai());
    EXPECT_EQ(banc.delegue->fenetreAccueil(), nullptr);
    // The relaunch is not even read in this mode; each counter would be 1 in an ordinary start.
    EXPECT_EQ(banc.majs->reprises, 0);
    EXPECT_EQ(banc.majs->demarrages, 0);
    EXPECT_TRUE(banc.rangeur->demarrages.isEmpty());
    EXPECT_FALSE(journal.mentionne(u"lien de connexion reçu"));
    EXPECT_EQ(banc.delegue->fenetreReglages(), nullptr);
    // Le gestionnaire ne suit pas l'utilisateur : personne, même la barre ouverte, et rien à rouvrir.
    banc.delegue->controleur().afficher();
    // Seen from the update manager, nobody is there: the bar counts as closed although it has just
    // been shown, and the time since the last interaction is infinite.
    const InstallationAutomatique::Utilisation utilisation = banc.majs->utilisation();
    EXPECT_FALSE(utilisation.barreOuverte);
    EXPECT_TRUE(std::isinf(utilisation.depuisInteraction));
    EXPECT_FALSE(banc.majs->reglagesOuverts());
}

// --- Commandes ---

TEST(Delegue, DesLAssemblageLesCommandesTrouventLeRangeur)
{
    // Le délégué n'existe qu'assemblé : une commande qui arrive avant le premier tour de boucle trouve le rangeur
    // et le gestionnaire.
    Banc banc;
    // Only assembled: no loop turn takes place before the commands below, unlike after demarrer.
    banc.creer(banc.parametres());
    for (const QString &id : {u"majs.rechercher"_s, u"fenetres.ranger"_s, u"bureau.enregistrer"_s, u"bureau.remettre"_s,
                              u"bureau.ranger.nom"_s}) {
        int faites = 0;
        // The callback is counted before any loop turn, so these commands must report themselves
        // done within executer.
        banc.delegue->executer(id, [&] { ++faites; });
        EXPECT_EQ(faites, 1) << id.toStdString();
    }
    tourner();
    EXPECT_EQ(banc.majs->recherches, 1);
    // Jobs appear in the order of the commands, which shows that none was dropped or held back.
    // The update command has its own counter and is absent from this list.
    EXPECT_EQ(banc.rangeur->travaux,
              (QStringList{u"enCours"_s, u"ranger - 0 0"_s, u"fini"_s, u"icones"_s, u"remettre"_s, u"bureau nom"_s}));
}

TEST(Delegue, ChaqueIdentifiantFaitSonTravail)
{
    Banc banc;
    banc.demarrer();
    const corvane::Setup travail = espace(u"Travail"_s, 1, 0);
    banc.rangeur->reglagesJoues.setups = {travail};
    const QString idTravail = travail.id.toString(QUuid::WithoutBraces).toUpper();
    struct Cas
    {
        QString identifiant;
        QStringList travaux;
    };
    // Valid identifiers come with near misses: another letter case, an empty suffix, a lower-case
    // identity, an identity no space has. These do no work, yet each calls its callback once, so
    // the caller is told the command is over in every case.
    const QList<Cas> cas{
        {u"fenetres.ranger"_s, {u"enCours"_s, u"ranger - 0 0"_s, u"fini"_s}},
        {u"bureau.enregistrer"_s, {u"icones"_s}},
        {u"bureau.remettre"_s, {u"remettre"_s}},
        {u"bureau.ranger.nom"_s, {u"bureau nom"_s}},
        {u"bureau.ranger.type"_s, {u"bureau type"_s}},
        {u"bureau.ranger.date"_s, {u"bureau date"_s}},
        {u"bureau.ranger.Type"_s, {}},
        {u"bureau.ranger."_s, {}},
        {u"espaces.lancer."_s + idTravail, {u"lancer Travail"_s}},
        {u"espaces.lancer."_s + idTravail.toLower(), {}},
        {u"espaces.lancer."_s + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), {}},
        {u"inconnu"_s, {}},
        {u"Fenetres.ranger"_s, {}},
    };
    for (const Cas &c : cas) {
        // The journal builds up from one case to the next; without clearing it each comparison
        // would also see the earlier jobs.
        banc.rangeur->travaux.clear();
        int faites = 0;
        banc.delegue->executer(c.identifiant, [&] { ++faites; });
        tourner();
        EXPECT_EQ(faites, 1) << c.identifiant.toStdString();
        EXPECT_EQ(banc.rangeur->travaux, c.travaux) << c.identifiant.toStdString();
        // No task is left open, including after a command that found nothing to do.
        EXPECT_EQ(banc.rangeur->taches, 0);
    }

    banc.delegue->executer(u"majs.rechercher"_s);
    EXPECT_EQ(banc.majs->recherches, 1);
}

TEST(Delegue, UnRangementEnCoursNEnLancePasUnSecond)
{
    Banc banc;
    banc.demarrer();
    // Written directly instead of through definirEnCours, which would add "enCours" to the
    // journal. The list starts empty, and any entry in it would come from the refused second run.
    banc.rangeur->enCours_ = true;
    banc.delegue->executer(u"fenetres.ranger"_s);
    tourner();
    EXPECT_TRUE(banc.rangeur->travaux.isEmpty());
}

TEST(Delegue, LesNouveautesOuvrentLeurOnglet)
{
    Banc banc;
    banc.demarrer();
    Delegue &d = *banc.delegue;
    d.executer(u"raccourcis.nouveau"_s);
    EXPECT_TRUE(d.raccourcis().fiche().has_value());
    EXPECT_EQ(d.ongletReglages(), OngletReglages::raccourcis);
    ASSERT_NE(d.fenetreReglages(), nullptr);
    EXPECT_TRUE(d.fenetreReglages()->isVisible());

    d.executer(u"textes-rapides.nouveau"_s);
    ASSERT_TRUE(d.textesRapides().fiche().has_value());
    // A new quick text starts with an empty word but already active.
    EXPECT_TRUE(d.textesRapides().fiche()->mot.isEmpty());
    EXPECT_TRUE(d.textesRapides().fiche()->actif);
    EXPECT_EQ(d.ongletReglages(), OngletReglages::textes);
}

TEST(Delegue, LesCommandesDuSystemeDisentElleMemesQuandEllesSontFaites)
{
    Banc banc;
    banc.demarrer();
    int faites = 0;
    // Une commande de la famille que rien ne vise : prise, jamais faite.
    banc.delegue->executer(u"systeme.quitter.424242"_s, [&] { ++faites; });
    // Contrast with an unknown identifier, whose callback runs: this one belongs to the system
    // commands, which decide themselves when they are done. No open app has the number 424242, so
    // the callback is not called.
    EXPECT_EQ(faites, 0);
}

TEST(Delegue, DeuxDemandesDeNomOuvrentLeNommageUneFois)
{
    Banc banc;
    // L'utilisateur met une seconde à répondre à la question des navigateurs.
    int questions = 0;
    // Must be set before demarrer, because the delegate receives its replacements when it is
    // built. The outer lambda is no coroutine: it counts the question at once, then returns the
    // task of the inner one.
    banc.autoriserNavigateurs = [&]() -> QCoro::Task<> {
        ++questions;
        // The clock comes in as a parameter and not as a capture, since this temporary lambda is
        // gone by the time the second has passed and the coroutine resumes.
        return [](plateforme::TempsVirtuel &temps) -> QCoro::Task<> {
            co_await temps.attendre(std::chrono::seconds(1));
        }(banc.temps());
    };
    banc.demarrer();
    Delegue &d = *banc.delegue;
    d.executer(u"fenetres.enregistrer"_s);
    // While the question is open the request is pending, and it counts as an action in progress,
    // which the update policy can see.
    EXPECT_TRUE(d.nomEnPreparation());
    EXPECT_TRUE(d.utilisation().actionEnCours);
    d.executer(u"fenetres.enregistrer"_s);
    // Two requests, and still no bar: it opens only when the question has been answered.
    EXPECT_FALSE(d.controleur().estAffichee());
    banc.temps().avancer(std::chrono::seconds(1));
    tourner();
    // The second request joined the first instead of asking again. Two questions would also have
    // meant two openings of the naming mode.
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(d.controleur().estAffichee());
    EXPECT_EQ(d.modele().mode(), ModeleBarre::Mode::nommer);
    // The input is filled in advance with the name the ranger proposes.
    EXPECT_EQ(d.modele().saisie(), u"Mon bureau"_s);
}

// --- Lignes des fenêtres ---

TEST(Delegue, SansEspaceLesLignesDesFenetresEtDuBureau)
{
    RemplacementLocalisation francais(LangueInterface::fr);
    RangeurJoue rangeur;
    const QList<ElementCommande> lignes = CommandesFenetres::lignes(rangeur);
    // No space is saved and no icon place is known, so neither a row to switch spaces nor the one
    // to put icons back is present; those appear only with their data.
    EXPECT_EQ(identifiants(lignes),
              (QStringList{u"fenetres.ranger"_s, u"fenetres.enregistrer"_s, u"bureau.ranger.nom"_s,
                           u"bureau.ranger.type"_s, u"bureau.ranger.date"_s, u"bureau.enregistrer"_s}));
    EXPECT_EQ(lignes[0].titre, u"Ranger mes fenêtres"_s);
    EXPECT_EQ(lignes[0].sousTitre, u"Selon vos règles, ou enregistrez d'abord un espace de travail"_s);
    // The names a row answers to when typed. The French one occurs twice here and the list is
    // compared as it stands, so removing the duplicate would break this check.
    EXPECT_EQ(lignes[0].noms,
              (QStringList{u"Ranger mes fenêtres"_s, u"Ranger mes fenêtres"_s, u"Arrange my windows"_s}));
    EXPECT_EQ(lignes[1].titre, u"Enregistrer cet espace de travail…"_s);
    EXPECT_EQ(lignes[1].symbole, u"macwindow.badge.plus"_s);
    EXPECT_EQ(lignes[1].noms.size(), 8);
    // The sort chosen in the settings gets the plain title and names its criterion in the
    // subtitle. By default that is the name; the other two carry their criterion in the title.
    EXPECT_EQ(lignes[2].titre, u"Ranger mon bureau"_s);
    EXPECT_EQ(lignes[2].sousTitre, u"Par nom"_s);
    EXPECT_EQ(lignes[3].titre, u"Ranger mon bureau par type"_s);
    EXPECT_EQ(lignes[3].sousTitre, u"Aligner les icônes en grille sur l'écran principal"_s);
    EXPECT_EQ(lignes[5].titre, u"Enregistrer la place de mes icônes"_s);
}

TEST(Delegue, LeTriChoisiVientEnPremier)
{
    RemplacementLocalisation francais(LangueInterface::fr);
    RangeurJoue rangeur;
    rangeur.reglagesJoues.triBureau = TriBureau::type;
    const QList<ElementCommande> lignes = CommandesFenetres::lignes(rangeur);
    // Skips the two window rows and takes the three sort rows. The chosen sort moves to the front
    // and the others keep their usual order: type, then name, then date.
    EXPECT_EQ(identifiants(lignes).mid(2, 3),
              (QStringList{u"bureau.ranger.type"_s, u"bureau.ranger.nom"_s, u"bureau.ranger.date"_s}));
    EXPECT_EQ(lignes[2].titre, u"Ranger mon bureau"_s);
    EXPECT_EQ(lignes[2].sousTitre, u"Par type"_s);
    // The first row answers to its specific names and to the general ones, so typing "Ranger mon
    // bureau" finds the chosen sort and typing the full name does too.
    EXPECT_EQ(lignes[2].noms,
              (QStringList{u"Ranger mon bureau"_s, u"Ranger mon bureau par type"_s, u"Ranger mon bureau par type"_s,
                           u"Tidy my desktop by kind"_s, u"Ranger mon bureau"_s, u"Tidy my desktop"_s}));
    EXPECT_EQ(lignes[3].titre, u"Ranger mon bureau par nom"_s);
    EXPECT_EQ(lignes[4].titre, u"Ranger mon bureau par date"_s);
    EXPECT_EQ(lignes[4].noms, (QStringList{u"Ranger mon bureau par date"_s, u"Ranger mon bureau par date"_s,
                                           u"Ranger mon bureau par date"_s, u"Tidy my desktop by date"_s}));
}

TEST(Delegue, ChaqueEspaceASaLigneEtLEspaceEnCoursGuideLeRangement)
{
    RemplacementLocalisation francais(LangueInterface::fr);
    RangeurJoue rangeur;
    const corvane::Setup travail = espace(u"Travail"_s, 3, 2);
    const corvane::Setup maison = espace(u"Maison"_s, 0, 0);
    rangeur.reglagesJoues.setups = {travail, maison};
    rangeur.ecransJoues = {ecran(u"A"_s)};
    // Screen A is tied to Maison, although Travail was saved first. The arranging row must name
    // the space chosen for the connected screens, not the first in the list.
    rangeur.reglagesJoues.demarrage = {ChoixParEcrans{{ecran(u"A"_s)}, maison.id}};
    const QList<ElementCommande> lignes = CommandesFenetres::lignes(rangeur);
    ASSERT_GE(lignes.size(), 3);
    // Rows for spaces come before the others, in the order in which the spaces are stored.
    EXPECT_EQ(lignes[0].identifiant, u"espaces.lancer."_s + travail.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(lignes[0].titre, u"Passer à « Travail »"_s);
    EXPECT_EQ(lignes[0].sousTitre, u"Espace de travail, applis : 3, pages : 2"_s);
    EXPECT_EQ(lignes[0].symbole, u"square.on.square"_s);
    EXPECT_TRUE(lignes[0].noms.contains(u"Switch to Travail"_s));
    EXPECT_EQ(lignes[1].titre, u"Passer à « Maison »"_s);
    EXPECT_EQ(lignes[2].identifiant, u"fenetres.ranger"_s);
    EXPECT_EQ(lignes[2].sousTitre, u"Selon « Maison »"_s);
}

TEST(Delegue, RemettreLesIconesSeulementPourCesEcrans)
{
    RangeurJoue rangeur;
    PlaceIcones places;
    // Icon places are kept per set of screens; this one is for screen A only.
    places.ecrans = {ecran(u"A"_s)};
    places.enregistreeLe = QDateTime::currentDateTimeUtc();
    rangeur.reglagesJoues.iconesSeules = {places};
    rangeur.ecransJoues = {ecran(u"B"_s)};
    EXPECT_FALSE(identifiants(CommandesFenetres::lignes(rangeur)).contains(u"bureau.remettre"_s));
    // Only the connected screens change between the two checks, so they alone make the row appear.
    // It comes last, after the row that saves the places.
    rangeur.ecransJoues = {ecran(u"A"_s)};
    EXPECT_EQ(identifiants(CommandesFenetres::lignes(rangeur)).last(), u"bureau.remettre"_s);
}

// --- Menu d'état ---

TEST(Delegue, SansAccesManquantLeMenuNeDemandeRien)
{
    Banc banc;
    banc.demarrer();
    // The played ranger has neither space nor rule, so the first block is reduced to its header
    // and the save entry. The two separators in a row frame the spot where the accessibility entry
    // would go; nothing fills it here.
    EXPECT_EQ(banc.titresMenu(),
              (QStringList{u"Mes fenêtres"_s, u"Enregistrer mes fenêtres…"_s, u"—"_s, u"Ouvrir la barre"_s, u"—"_s,
                           u"—"_s, u"Réglages…"_s, u"Rechercher"_s, u"—"_s, u"Quitter Pimlet"_s}));
}

TEST(Delegue, LeMenuSuitLeRangeurEtSesEntrees)
{
    Banc banc;
    banc.demarrer();
    // Set without a signal: the entries read the ranger at each call and need no notice. The new
    // entry fills the gap between the two neighbouring separators.
    banc.rangeur->manquante = true;
    EXPECT_EQ(banc.titresMenu(),
              (QStringList{u"Mes fenêtres"_s, u"Enregistrer mes fenêtres…"_s, u"—"_s, u"Ouvrir la barre"_s, u"—"_s,
                           u"Autoriser l'Accessibilité pour ranger vos fenêtres…"_s, u"—"_s, u"Réglages…"_s,
                           u"Rechercher"_s, u"—"_s, u"Quitter Pimlet"_s}));
    EXPECT_EQ(banc.entree(u"Autoriser l'Accessibilité pour ranger vos fenêtres…"_s).symbole,
              u"exclamationmark.triangle"_s);
    // Les touches dans les fenêtres du programme : la commande est Ctrl, jamais la touche Super.
    EXPECT_EQ(banc.entree(u"Réglages…"_s).touches, u"Ctrl+,"_s);
    EXPECT_EQ(banc.entree(u"Quitter Pimlet"_s).touches, u"Ctrl+Q"_s);
}

// À côté de « Ouvrir la barre », la touche qui l'ouvre en ce moment quand elle est sur la barre d'espace, nommée
// comme le programme la nomme dans la langue de l'interface ; rien quand aucune ne l'ouvre.
TEST(Delegue, OuvrirLaBarreMontreLaToucheQuiLOuvreSeulement)
{
    using Occupation = plateforme::TouchesGlobalesSimulees::Occupation;
    {
        Banc banc;
        banc.demarrer();
        EXPECT_EQ(banc.entree(u"Ouvrir la barre"_s).touches, u"Alt+Espace"_s);
    }
    {
        Banc banc;
        // Must come before demarrer: the key is registered during startup, and it has to be taken
        // by then for the registration to fail.
        banc.occuper(Raccourci::parDefaut(), Occupation::priseSeule);
        banc.demarrer();
        ASSERT_FALSE(banc.delegue->etatReglages().actif());
        EXPECT_TRUE(banc.entree(u"Ouvrir la barre"_s).touches.isEmpty());
        // Le repli pris d'une pression ouvre la barre : le menu le montre.
        banc.delegue->etatReglages().utiliserRepli();
        // The menu shows the key that is active now, not the one stored as the user's choice at
        // startup.
        EXPECT_EQ(banc.entree(u"Ouvrir la barre"_s).touches, u"Alt+Maj+Espace"_s);
        // Le temps d'enregistrer une autre touche, aucune n'ouvre la barre.
        banc.delegue->etatReglages().commencerEnregistrement();
        // Recording releases the active key so that it can be typed as a new choice. The menu goes
        // blank meanwhile, and cancelling brings the key back.
        EXPECT_TRUE(banc.entree(u"Ouvrir la barre"_s).touches.isEmpty());
        banc.delegue->etatReglages().annulerEnregistrement();
        EXPECT_EQ(banc.entree(u"Ouvrir la barre"_s).touches, u"Alt+Maj+Espace"_s);
    }
    {
        // Une touche qui n'est pas sur la barre d'espace ouvre la barre, mais le menu ne la nomme pas.
        Banc banc;
        const Raccourci ctrlAltK{40, Raccourci::Modificateurs::controle | Raccourci::Modificateurs::option, u"k"_s};
        banc.preferences.definirRaccourci(ctrlAltK);
        banc.demarrer();
        // Proves that the key does open the bar; the blank in the menu then comes from the key not
        // being the space bar, not from a failed registration.
        ASSERT_EQ(banc.delegue->etatReglages().actif(), ctrlAltK);
        EXPECT_TRUE(banc.entree(u"Ouvrir la barre"_s).touches.isEmpty());
    }
    {
        Banc banc;
        // Language and key are both set before the start, so that the menu is built in German from
        // the outset.
        banc.francais.localisation().appliquer(LangueInterface::de);
        Raccourci superMajEspace{49, Raccourci::Modificateurs::commande | Raccourci::Modificateurs::majuscule,
                                 std::nullopt};
        banc.preferences.definirRaccourci(superMajEspace);
        banc.demarrer();
        // Ni « Space » ni « Meta » : les noms du programme, dans la langue de l'interface.
        EXPECT_EQ(banc.entree(Localisation::texte(u"Ouvrir la barre")).touches, u"Umschalt+Super+Leertaste"_s);
        EXPECT_EQ(banc.entree(Localisation::texte(u"Quitter Pimlet")).touches, u"Strg+Q"_s);
    }
}

TEST(Delegue, LesActionsDuMenu)
{
    Banc banc;
    banc.demarrer();
    Delegue &d = *banc.delegue;
    // Makes the accessibility entry appear; without it the lookup further down would fail.
    banc.rangeur->manquante = true;
    banc.entree(u"Ouvrir la barre"_s).action();
    EXPECT_TRUE(d.controleur().estAffichee());
    banc.entree(u"Autoriser l'Accessibilité pour ranger vos fenêtres…"_s).action();
    EXPECT_EQ(d.ongletReglages(), OngletReglages::fenetres);
    // « Réglages… » garde l'onglet montré.
    d.fenetreReglages()->close();
    // The settings were closed on the Fenêtres tab. Reopening them from the menu passes no tab, so
    // that one is still selected.
    banc.entree(u"Réglages…"_s).action();
    EXPECT_TRUE(d.fenetreReglages()->isVisible());
    EXPECT_EQ(d.ongletReglages(), OngletReglages::fenetres);
    banc.entree(u"Rechercher"_s).action();
    EXPECT_EQ(banc.majs->recherches, 1);
}

TEST(Delegue, LeMenuSeRefaitAvantDeSOuvrirEtAuxChangements)
{
    Banc banc;
    banc.demarrer();
    Delegue &d = *banc.delegue;
    QMenu *menu = d.menuEtat();
    ASSERT_NE(menu, nullptr);
    // Reads the real menu, not the list of entries. Only the part before the tab character is
    // kept, because the key follows it in the same text.
    auto textes = [menu] {
        QStringList t;
        for (const QAction *action : menu->actions())
            t.append(action->isSeparator() ? u"—"_s : action->text().section(u'\t', 0, 0));
        return t;
    };
    EXPECT_EQ(textes(), banc.titresMenu());
    // Les touches après une tabulation, que le menu montre à droite telles quelles ; aucun raccourci de Qt, qui
    // les nommerait en anglais.
    EXPECT_EQ(menu->actions().at(3)->text(), u"Ouvrir la barre\tAlt+Espace"_s);
    EXPECT_TRUE(menu->actions().at(3)->shortcut().isEmpty());
    EXPECT_EQ(menu->actions().last()->text(), u"Quitter Pimlet\tCtrl+Q"_s);

    // Un changement sans signal se voit à l'ouverture.
    banc.rangeur->manquante = true;
    // Emitted by hand in place of opening the menu, so nothing pops up during the test.
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(textes().contains(u"Autoriser l'Accessibilité pour ranger vos fenêtres…"_s));

    // Une version en attente refait le menu, au tour suivant.
    banc.majs->version = u"2.0"_s;
    Q_EMIT banc.majs->versionEnAttenteChange();
    // The refresh is put off to the next turn, so the old entries must still be there right after
    // the signal.
    EXPECT_FALSE(textes().contains(u"Installer 2.0"_s));
    tourner();
    EXPECT_TRUE(textes().contains(u"Installer 2.0"_s));

    // La langue change : le menu se refait dans la nouvelle.
    banc.francais.localisation().appliquer(LangueInterface::en);
    tourner();
    EXPECT_FALSE(textes().contains(u"Ouvrir la barre"_s));
    // Looked up through the translation, so the check holds whatever the English wording is.
    EXPECT_TRUE(textes().contains(Localisation::texte(u"Ouvrir la barre")));
}

// --- Icône ---

TEST(Delegue, EtatDeLIconeUneConversationPasseDevantLAcces)
{
    using Conversation = ModeleBarre::Conversation;
    // Builds a conversation in a given state; vue says whether the user has already looked at it.
    // The state is taken by value and moved in.
    auto conversation = [](Conversation::Etat etat, bool vue) {
        Conversation c;
        c.question = u"?"_s;
        c.etat = std::move(etat);
        c.vue = vue;
        return std::optional<Conversation>(c);
    };
    struct Cas
    {
        std::optional<Conversation> conversation;
        bool acces;
        EtatIconeBarre attendu;
    };
    // The order of precedence: a conversation being sent, waiting, or holding an unseen answer or
    // error hides the missing access. Once seen, the conversation no longer counts, and the icon
    // falls back to the access mark or to nothing.
    const QList<Cas> cas{
        {std::nullopt, false, EtatIconeBarre::rien},
        {std::nullopt, true, EtatIconeBarre::accessibiliteManquante},
        {conversation(Conversation::Etat::envoi(), false), true, EtatIconeBarre::attente},
        {conversation(Conversation::Etat::attente({}), false), true, EtatIconeBarre::attente},
        {conversation(Conversation::Etat::reponse(u"r"_s), false), true, EtatIconeBarre::reponseNonVue},
        {conversation(Conversation::Etat::erreur(u"e"_s), false), false, EtatIconeBarre::erreurNonVue},
        {conversation(Conversation::Etat::reponse(u"r"_s), true), true, EtatIconeBarre::accessibiliteManquante},
        {conversation(Conversation::Etat::erreur(u"e"_s), true), false, EtatIconeBarre::rien},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(Delegue::etatIcone(c.conversation, c.acces), c.attendu);
}

TEST(Delegue, LAccesManquantDuRangeurMarqueLIconeEtLeMenu)
{
    Banc banc;
    banc.demarrer();
    Delegue &d = *banc.delegue;
    EXPECT_EQ(d.etatIcone(), EtatIconeBarre::rien);
    // Goes through the setter this time, which emits the signal; the icon and the menu follow on
    // the next turn.
    banc.rangeur->definirAccessibiliteManquante(true);
    tourner();
    EXPECT_EQ(d.etatIcone(), EtatIconeBarre::accessibiliteManquante);
    bool present = false;
    for (const QAction *action : d.menuEtat()->actions())
        present |= action->text() == u"Autoriser l'Accessibilité pour ranger vos fenêtres…"_s;
    EXPECT_TRUE(present);
    banc.rangeur->definirAccessibiliteManquante(false);
    tourner();
    EXPECT_EQ(d.etatIcone(), EtatIconeBarre::rien);
}

// --- Fenêtres et liens ---

TEST(Delegue, LesReglagesSOuvrentUneFoisEtGardentLeurOnglet)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    // La fenêtre ne se fait qu'à la première demande.
    EXPECT_EQ(d.fenetreReglages(), nullptr);
    d.afficherReglages(OngletReglages::pages, true);
    FenetreSimple *premiere = d.fenetreReglages();
    ASSERT_NE(premiere, nullptr);
    EXPECT_EQ(premiere->windowTitle(), u"Réglages de Pimlet"_s);
    d.afficherReglages(OngletReglages::compte, true);
    // The same window is used again for another tab, so its position and content view survive.
    EXPECT_EQ(d.fenetreReglages(), premiere);
    // An empty tab means "the one already shown", which is how the menu entry calls it.
    d.afficherReglages(std::nullopt, true);
    EXPECT_EQ(d.ongletReglages(), OngletReglages::compte);
    // La vraie fenêtre : la barre latérale, le bandeau et la page disent le même onglet.
    VueReglages *vue = d.vueReglages();
    ASSERT_NE(vue, nullptr);
    EXPECT_EQ(premiere->contenu(), vue);
    // The banner, the page and the sidebar could each keep their own idea of the tab; all three
    // are checked against the account tab, and the previously chosen button must be off.
    EXPECT_EQ(vue->texteBandeau(), u"Compte"_s);
    EXPECT_EQ(vue->page()->objectName(), u"compte"_s);
    EXPECT_TRUE(vue->barreLaterale()->bouton(OngletReglages::compte)->choisie());
    EXPECT_FALSE(vue->barreLaterale()->bouton(OngletReglages::pages)->choisie());
}

TEST(Delegue, RouvrirMontreLesReglagesSurGeneral)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    d.afficherReglages(OngletReglages::pages, false);
    d.fenetreReglages()->close();
    // Started just before rouvrir, so a line logged by the earlier opening cannot satisfy the
    // check.
    Journal::Capture journal;
    d.rouvrir();
    EXPECT_TRUE(d.fenetreReglages()->isVisible());
    // Unlike an opening without a tab, rouvrir goes back to General even though Pages was shown
    // last.
    EXPECT_EQ(d.ongletReglages(), OngletReglages::general);
    EXPECT_TRUE(journal.mentionne(u"Pimlet rouvert : Réglages ouverts"));
}

TEST(Delegue, LesReglagesOuvertsPourUneRelance)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    EXPECT_FALSE(banc.majs->reglagesOuverts().has_value());
    d.afficherReglages(OngletReglages::espaces, false);
    const auto ouverts = banc.majs->reglagesOuverts();
    ASSERT_TRUE(ouverts.has_value());
    EXPECT_EQ(ouverts->onglet, u"espaces"_s);
    // Closing hides the settings without forgetting their tab, so the report must look at
    // visibility; a relaunch would otherwise reopen a window the user had closed.
    d.fenetreReglages()->close();
    EXPECT_FALSE(banc.majs->reglagesOuverts().has_value());
}

TEST(Delegue, LesLiensDuLancementSontTraitesUneFoisALaFinDuDemarrage)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    // Une relance qui rouvre les réglages sur un autre onglet : les liens passent après elle.
    InstallationAutomatique::Relance relance;
    // Gives startup two claims on the settings, this tab and the account tab wanted by the links.
    // The result tells which one came last.
    relance.reglages = InstallationAutomatique::ReglagesOuverts{u"espaces"_s, true};
    banc.majs->relance = relance;
    const QUrl premier(u"pimlet://connexion?t=pml_premier_________________________________111"_s);
    const QUrl autre(u"https://exemple.fr/"_s);
    const QUrl second(u"pimlet://connexion?t=pml_second__________________________________222"_s);
    Delegue::Parametres p = banc.parametres();
    p.liens = {premier, autre, second};
    Journal::Capture journal;
    // No loop turn follows: the links must have been handled by the time the delegate is built.
    banc.creer(p);
    // Les deux liens de connexion, pas l'autre adresse, chacun une fois.
    QStringList recus;
    for (const Journal::Ligne &ligne : journal.lignes(u"general")) {
        if (ligne.message.contains(u"lien de connexion reçu"))
            recus.append(ligne.message);
    }
    EXPECT_EQ(recus.size(), 2);
    // The account tab and not Espaces: the links were treated after the relaunch had reopened the
    // settings.
    EXPECT_EQ(banc.delegue->ongletReglages(), OngletReglages::compte);
    ASSERT_NE(banc.delegue->fenetreReglages(), nullptr);
    EXPECT_TRUE(banc.delegue->fenetreReglages()->isVisible());

    // Après le démarrage, chaque lien passe aussitôt, dans son ordre.
    QSignalSpy liens(banc.delegue.get(), &Delegue::lienRecu);
    banc.delegue->ouvrirLiens({premier, autre, second});
    // Two signals for three addresses: the web address in the middle is dropped without disturbing
    // the order of the others.
    ASSERT_EQ(liens.count(), 2);
    EXPECT_EQ(liens.at(0).at(0).toUrl(), premier);
    EXPECT_EQ(liens.at(1).at(0).toUrl(), second);
}

// Un lien du programme mal formé ouvre le compte pour dire qu'il n'est pas valide, sans rien changer d'autre ; une
// autre adresse reste ignorée.
TEST(Delegue, UnLienDeConnexionMalFormeLeDitSurLaPageDuCompte)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    // Kept for comparison: a malformed link may show a message, but must not move the account on
    // to another step.
    const Compte::Etape avant = d.compte().etape();
    QSignalSpy liens(banc.delegue.get(), &Delegue::lienRecu);

    // An address with a foreign scheme does not even create the settings window, and leaves no
    // message.
    d.ouvrirLiens({QUrl(u"https://exemple.fr/"_s)});
    EXPECT_EQ(d.fenetreReglages(), nullptr);
    EXPECT_FALSE(d.compte().message().has_value());

    // Three ways to be malformed under the program's own scheme: another target, a token that is
    // too short, and a bare scheme with nothing behind it.
    for (const QString &lien : {u"pimlet://bogus"_s, u"pimlet://connexion?t=pml_court"_s, u"pimlet:"_s}) {
        d.ouvrirLiens({QUrl(lien)});
        EXPECT_EQ(d.compte().message(), u"Ce lien de connexion n'est pas valide."_s) << lien.toStdString();
        ASSERT_NE(d.fenetreReglages(), nullptr) << lien.toStdString();
        EXPECT_TRUE(d.fenetreReglages()->isVisible()) << lien.toStdString();
        EXPECT_EQ(d.ongletReglages(), OngletReglages::compte) << lien.toStdString();
        EXPECT_EQ(d.compte().etape(), avant) << lien.toStdString();
    }
    // The signal is kept for well-formed links, so none of the four addresses may have emitted it.
    EXPECT_EQ(liens.count(), 0);
}

// --- Touche d'ouverture ---

TEST(Delegue, LaToucheDOuvertureSEnregistreAuDemarrageEtBasculeLaBarre)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    EXPECT_EQ(d.raccourci().actuel(), Raccourci::parDefaut());
    // Exactly one registration, so a press cannot toggle the bar twice and leave it as it was.
    EXPECT_EQ(banc.touches().enregistrements().size(), 1);
    EXPECT_EQ(d.fenetreReglages(), nullptr);
    EXPECT_EQ(banc.appuyer(Raccourci::parDefaut()), 1);
    EXPECT_TRUE(d.controleur().estAffichee());
    // The same key closes the open bar.
    banc.appuyer(Raccourci::parDefaut());
    EXPECT_FALSE(d.controleur().estAffichee());
}

// Alt+Espace pris au démarrage (le menu de fenêtre d'openbox, IceWM, Xfce, GNOME) : le repli offert est Alt+Maj+Espace,
// qu'aucun de ces bureaux ne tient ; la touche choisie n'est pas remplacée sans une pression.
TEST(Delegue, UneTouchePriseAuDemarrageOffreAltMajEspace)
{
    Banc banc;
    banc.occuper(Raccourci::parDefaut(), plateforme::TouchesGlobalesSimulees::Occupation::priseSeule);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    // A reference to the live state, not a copy: after the click on the fallback button it may no
    // longer hold what is checked here.
    const std::optional<AideRaccourciPris> &aide = d.etatReglages().raccourciPris();
    ASSERT_TRUE(aide.has_value());
    EXPECT_EQ(aide->repli, Raccourci::repli());
    EXPECT_TRUE(aide->enAttente);
    // Two values to keep apart: the key that is active, none here, and the key the user chose,
    // which is still the default. The failure does not rewrite the choice.
    EXPECT_EQ(d.raccourci().actuel(), std::nullopt);
    EXPECT_EQ(d.etatReglages().raccourci(), Raccourci::parDefaut());
    // L'accueil le dit, et son bouton prend le repli.
    ASSERT_NE(d.vueAccueil(), nullptr);
    EXPECT_FALSE(d.vueAccueil()->ligneTouche().touche);
    ASSERT_NE(d.vueAccueil()->boutonRepli(), nullptr);
    // The press on this button is the consent; only after it is the fallback registered and stored
    // in the preferences.
    d.vueAccueil()->boutonRepli()->click();
    EXPECT_EQ(d.raccourci().actuel(), Raccourci::repli());
    EXPECT_EQ(banc.preferences.raccourci(), Raccourci::repli());
    EXPECT_EQ(banc.appuyer(Raccourci::repli()), 1);
    EXPECT_TRUE(d.controleur().estAffichee());
}

TEST(Delegue, UneToucheRefuseeOuPriseOuvreLesReglagesSurGeneral)
{
    using Occupation = plateforme::TouchesGlobalesSimulees::Occupation;
    struct Cas
    {
        Occupation occupation;
        bool reglages;
    };
    // A shared key still works, so it does not open the settings; it is dealt with by a notice of
    // its own. Only a key that could not be registered sends the user there.
    for (const Cas &c : QList<Cas>{{Occupation::libre, false},
                                   {Occupation::partagee, false},
                                   {Occupation::priseSeule, true},
                                   {Occupation::refusee, true}}) {
        Banc banc;
        banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
        banc.occuper(Raccourci::parDefaut(), c.occupation);
        banc.demarrer();
        FenetreSimple *fenetre = banc.delegue->fenetreReglages();
        EXPECT_EQ(fenetre != nullptr && fenetre->isVisible(), c.reglages) << int(c.occupation);
        // Also true when no window is open, because General is the tab selected from the start.
        EXPECT_EQ(banc.delegue->ongletReglages(), OngletReglages::general);
        // Le reste du démarrage a continué.
        EXPECT_EQ(banc.majs->demarrages, 1);
    }
}

TEST(Delegue, LeModeDeVerificationNEnregistreQueLaToucheDonnee)
{
    {
        Banc banc;
        banc.demarrer(true);
        // Without a given key, verification mode leaves the system's keys alone.
        EXPECT_TRUE(banc.touches().enregistrements().isEmpty());
    }
    Banc banc;
    const Raccourci controleK{40, Raccourci::Modificateurs::controle, u"k"_s};
    Delegue::Parametres p = banc.parametres(true);
    // The only way to get a key in this mode. It is used for this run and is not looked up in the
    // preferences.
    p.raccourciEssai = controleK;
    banc.creer(p);
    EXPECT_EQ(banc.delegue->raccourci().actuel(), controleK);
    // Enregistrée, mais rien d'écrit dans les préférences.
    EXPECT_FALSE(banc.systeme.defauts->valeur(Preferences::Cles::raccourci).has_value());
}

TEST(Delegue, AppliquerUneToucheLaRetientEtRefaitLeMenu)
{
    Banc banc;
    const Raccourci controleEspace{49, Raccourci::Modificateurs::controle, std::nullopt};
    banc.demarrer();
    EXPECT_EQ(banc.delegue->appliquerRaccourci(controleEspace), IssueRaccourci::enregistre());
    EXPECT_EQ(banc.preferences.raccourci(), controleEspace);
    QString touches;
    // Read with no loop turn in between, so applying the key must have rebuilt the menu before
    // returning.
    for (const QAction *action : banc.delegue->menuEtat()->actions()) {
        // The tab character in the prefix means that the entry is found only if it shows a key at
        // all.
        if (action->text().startsWith(u"Ouvrir la barre\t"_s))
            touches = action->text().section(u'\t', 1);
    }
    EXPECT_EQ(touches, u"Ctrl+Espace"_s);
    // Une touche prise ne touche pas aux préférences.
    const Raccourci prise{40, Raccourci::Modificateurs::commande, u"k"_s};
    banc.occuper(prise, plateforme::TouchesGlobalesSimulees::Occupation::priseSeule);
    EXPECT_EQ(banc.delegue->appliquerRaccourci(prise), IssueRaccourci::dejaPris());
    // The preference is written after a successful registration; a refused key would otherwise be
    // stored and fail again at the next launch.
    EXPECT_EQ(banc.preferences.raccourci(), controleEspace);
}

TEST(Delegue, LAvisDeTouchePartageeSeDonneUneFoisEtLaPressionLeFerme)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.occuper(Raccourci::parDefaut(), plateforme::TouchesGlobalesSimulees::Occupation::partagee);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    ASSERT_TRUE(d.etatReglages().aidePartage().has_value());
    // Identifies the notice. It is saved now because the second bench needs it after the first
    // notice has been closed.
    const QString cle = d.etatReglages().aidePartage()->cle();
    ASSERT_NE(d.fenetrePartage(), nullptr);
    EXPECT_TRUE(d.fenetrePartage()->isVisible());
    EXPECT_EQ(d.fenetrePartage()->windowTitle(), d.etatReglages().aidePartage()->titre());
    // Noted while the notice is still on screen, so it counts as given even if the program ends
    // before it is closed.
    EXPECT_EQ(banc.systeme.defauts->textes(Preferences::Cles::raccourcisPartagesDits), QStringList{cle});

    // La pression ferme l'avis et ouvre la barre.
    banc.appuyer(Raccourci::parDefaut());
    // The delegate drops the window at once; the object itself goes during the loop turn below.
    EXPECT_EQ(d.fenetrePartage(), nullptr);
    EXPECT_TRUE(d.controleur().estAffichee());
    tourner();

    // Au lancement suivant, le même avis ne revient pas.
    Banc suivant;
    // The second bench plays the next launch. It has its own memory, so what the first one stored
    // is copied by hand.
    suivant.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    suivant.systeme.defauts->ecrire(Preferences::Cles::raccourcisPartagesDits, QStringList{cle});
    suivant.occuper(Raccourci::parDefaut(), plateforme::TouchesGlobalesSimulees::Occupation::partagee);
    suivant.demarrer();
    // The key is still shared and the state still says so; only the window is withheld.
    EXPECT_TRUE(suivant.delegue->etatReglages().aidePartage().has_value());
    EXPECT_EQ(suivant.delegue->fenetrePartage(), nullptr);
}

// La barre se ferme sur une adresse que le bureau refuse : un avis dit, dans la langue de l'interface, ce qui n'a
// pas pu s'ouvrir ; son seul bouton, OK, et Entrée le ferment.
TEST(Delegue, UneAdresseQueLeBureauNOuvrePasSeDitDansUnAvis)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    // The simulated desktop now has no program for https, so opening the web search is refused.
    static_cast<plateforme::EspaceTravailSimule &>(*banc.systeme.espaceTravail).schemasSansProgramme = {u"https"_s};
    d.controleur().afficher();
    // A text that matches no app or command, which leaves the web search within reach of the
    // selection.
    d.modele().modifierSaisie(u"zqxw"_s);
    // Moves down until the web row is selected, with at most 20 steps, so a missing row ends the
    // loop instead of hanging it. The assertion that follows catches that case.
    for (int i = 0; i < 20 && d.modele().resultatSelectionne()->genre() != Resultat::Genre::web; ++i)
        d.modele().deplacerSelection(1);
    ASSERT_EQ(d.modele().resultatSelectionne()->genre(), Resultat::Genre::web);
    d.modele().valider(false);
    EXPECT_FALSE(d.controleur().estAffichee());
    // The refusal comes back later, so the notice cannot be there yet; the next line waits for it.
    EXPECT_EQ(d.avisOuverture(), nullptr);
    ASSERT_TRUE(essais::attendre([&] { return d.avisOuverture() != nullptr; }));
    EXPECT_TRUE(d.avisOuverture()->isVisible());
    CarteAlerte *carte = d.avisOuverture()->carte();
    // Le titre de la ligne, cité, garde ses guillemets à lui dans la paire intérieure.
    EXPECT_EQ(carte->titre(), u"Impossible d'ouvrir « Chercher “zqxw” sur le web »"_s);
    ASSERT_NE(carte->findChild<QLabel *>(u"texte"_s), nullptr);
    EXPECT_EQ(carte->findChild<QLabel *>(u"texte"_s)->text(), u"Aucun navigateur web n'est choisi sur ce bureau."_s);
    // A single button and no action button: there is nothing to decide, only to acknowledge.
    ASSERT_EQ(carte->boutons().size(), 1);
    EXPECT_EQ(carte->boutons().constFirst()->text(), u"OK"_s);
    EXPECT_EQ(carte->boutonAgir(), nullptr);
    // Entrée ferme l'avis sans attendre que le bouton s'active.
    QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent straight to the card, which does not depend on which window has the keyboard focus in a
    // run without a screen.
    QCoreApplication::sendEvent(carte, &entree);
    EXPECT_EQ(d.avisOuverture(), nullptr);
    tourner();
}

// Les textes qu'une langue écrit autrement que l'autre : le plus long morceau de chaque traduction hors de ses
// marques, assez long pour ne parler que cette langue et qu'aucun texte de l'autre ne contient.
QStringList textesDeLaSeule(LangueInterface ancienne, LangueInterface nouvelle)
{
    // Both packages are read directly, without changing the current language, so the function can
    // be called while windows are shown.
    const auto a = Localisation::paquetPour(ancienne);
    const auto n = Localisation::paquetPour(nouvelle);
    const QStringList cles = Localisation::paquetPour(LangueInterface::en)->traductions.keys();
    QStringList dansLaNouvelle;
    for (const QString &cle : cles)
        dansLaNouvelle.append(n->traduire(cle));
    // Joined with line breaks, so that the end of one text and the start of the next do not form a
    // match that exists in neither.
    const QString toutLaNouvelle = dansLaNouvelle.join(u'\n');
    QStringList propres;
    static const QRegularExpression marque(u"%\\d"_s);
    for (const QString &cle : cles) {
        const QString texte = a->traduire(cle);
        // A text both languages write the same way proves nothing about which one is shown.
        if (texte == n->traduire(cle))
            continue;
        QString morceau;
        // Placeholders such as %1 are replaced on screen, so only what stands between them can be
        // searched for. "Ouvrir %1 avec l'appli" gives "Ouvrir" and "avec l'appli", and the longer
        // one is kept.
        for (const QString &m : texte.split(marque)) {
            if (m.trimmed().size() > morceau.size())
                morceau = m.trimmed();
        }
        // Pieces under five characters are dropped, since they could turn up by chance inside
        // other words. So is a piece that occurs anywhere in the new language, which would be a
        // false alarm.
        if (morceau.size() >= 5 && !toutLaNouvelle.contains(morceau) && !propres.contains(morceau))
            propres.append(morceau);
    }
    return propres;
}

// Tout ce qu'une personne lit ou entend d'une fenêtre montrée : libellés, boutons, invitations, bulles, noms
// accessibles, titres, et ce que la barre peint elle-même (en-têtes, lignes, pied).
QStringList textesMontres(const QWidget &fenetre)
{
    QStringList textes{fenetre.windowTitle()};
    // The window itself comes first, then its descendants at any depth, since findChildren does
    // not include the widget it is called on.
    QList<const QWidget *> vues{&fenetre};
    for (const QWidget *vue : fenetre.findChildren<QWidget *>())
        vues.append(vue);
    for (const QWidget *vue : std::as_const(vues)) {
        // A hidden widget may keep an old text without anyone reading it; it is left out here and
        // checked once its page is shown.
        if (!vue->isVisible())
            continue;
        textes << vue->toolTip() << vue->accessibleName() << vue->accessibleDescription();
        if (const auto *etiquette = qobject_cast<const QLabel *>(vue))
            textes << etiquette->text();
        if (const auto *bouton = qobject_cast<const QAbstractButton *>(vue))
            textes << bouton->text();
        if (const auto *champ = qobject_cast<const QLineEdit *>(vue))
            textes << champ->placeholderText();
        // The bar paints its headers, rows and hints itself, without labels, so their texts are
        // asked of the views directly.
        if (const auto *enTete = qobject_cast<const vues::EnTeteSection *>(vue))
            textes << enTete->titre();
        if (const auto *ligne = qobject_cast<const vues::LigneResultat *>(vue))
            textes << ligne->titre() << ligne->sousTitre();
        if (const auto *rangee = qobject_cast<const vues::RangeeIndications *>(vue)) {
            textes << rangee->texte();
            for (const Indication &indication : rangee->indications())
                textes << indication.titre;
        }
    }
    return textes;
}

QStringList textesDuMenu(const QMenu &menu)
{
    // Goes down into submenus through recursion and takes tooltips too, since entries of the menu
    // carry their subtitle there.
    QStringList textes{menu.title()};
    for (const QAction *action : menu.actions()) {
        textes << action->text() << action->toolTip();
        if (action->menu())
            textes << textesDuMenu(*action->menu());
    }
    return textes;
}

// La langue change pendant que la barre montre ses sections, qu'un avis est ouvert et que les réglages montrent
// une page : plus rien ne parle l'ancienne, ni les en-têtes gardés d'une liste à l'autre, ni les lignes, le pied, le
// menu de l'icône, l'avis et chaque page des réglages.
TEST(Delegue, UnChangementDeLangueAtteintChaqueTexteMontre)
{
    using L = LangueInterface;
    // Eight changes in a closed chain: each starts in the language the previous one ended in, and
    // the last returns to French. Each of the seven languages is thus entered and left at least
    // once.
    const QList<std::pair<L, L>> changements{{L::fr, L::de}, {L::de, L::en},   {L::en, L::fr},   {L::fr, L::nl},
                                             {L::nl, L::es}, {L::es, L::ptBR}, {L::ptBR, L::it}, {L::it, L::fr}};
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    // The catalogue is filled before the start, because the app list is read from there. This app
    // matches "calc" and helps give the bar several sections with headers.
    static_cast<plateforme::CatalogueApplicationsSimule &>(*banc.systeme.catalogue)
        .definir({{u"/usr/share/applications/speedcalc.desktop"_s, u"speedcalc"_s, u"Speedcalc"_s, {}}});
    banc.demarrer();
    Delegue &d = *banc.delegue;
    ASSERT_TRUE(essais::attendre([&] { return !d.applis().lectureEnCours(); }));
    // Makes the web search fail, so that a notice stays open during the language changes.
    static_cast<plateforme::EspaceTravailSimule &>(*banc.systeme.espaceTravail).schemasSansProgramme = {u"https"_s};
    // L'avis d'une page que rien n'ouvre, puis la barre sur un calcul : ses en-têtes sont faits dans la première
    // langue et gardés.
    d.controleur().afficher();
    d.modele().modifierSaisie(u"zqxw"_s);
    for (int i = 0; i < 20 && d.modele().resultatSelectionne()->genre() != Resultat::Genre::web; ++i)
        d.modele().deplacerSelection(1);
    d.modele().valider(false);
    ASSERT_TRUE(essais::attendre([&] { return d.avisOuverture() != nullptr; }));
    d.afficherReglages(OngletReglages::general, false);
    d.controleur().afficher();
    d.modele().modifierSaisie(u"calc"_s);
    tourner();
    // At least two sections are needed, or the headers kept from one list to the next would not be
    // put to the test.
    ASSERT_GE(d.modele().sections().size(), 2);

    for (const auto &changement : changements) {
        const L ancienne = changement.first;
        const L nouvelle = changement.second;
        // Usually the language already in use. Setting it again keeps each pair independent of the
        // one before it.
        banc.francais.localisation().appliquer(ancienne);
        tourner();
        banc.francais.localisation().appliquer(nouvelle);
        tourner();
        // Fragments that belong to the old language alone. An empty list would let each check
        // below pass without testing anything, hence the assertion.
        const QStringList temoins = textesDeLaSeule(ancienne, nouvelle);
        ASSERT_FALSE(temoins.isEmpty());
        // Crosses each shown text with each fragment. The message gives the place, the two
        // languages, the text and the fragment, because a failure could come from any of the
        // surfaces.
        const auto verifier = [&temoins, ancienne, nouvelle](const QString &ou, const QStringList &textes) {
            for (const QString &texte : textes) {
                for (const QString &temoin : temoins) {
                    EXPECT_FALSE(texte.contains(temoin))
                        << ou.toStdString() << " " << corvane::code(ancienne).toStdString() << "→"
                        << corvane::code(nouvelle).toStdString() << " : « " << texte.toStdString() << " » garde « "
                        << temoin.toStdString() << " »";
                }
            }
        };
        const QStringList barre = textesMontres(d.controleur().panneau());
        // Les en-têtes des sections se lisent bien : la barre montre ce qu'il faut vérifier.
        for (const SectionResultats &section : d.modele().sections()) {
            // Some sections have no title to show. Finding the others in the new language proves
            // that textesMontres does read the headers, and that their absence is not what makes
            // the check pass.
            if (const auto titre = corvane::EnTeteSection::titre(section.genre); titre && aUnTitre(section.genre)) {
                EXPECT_TRUE(barre.contains(*titre)) << titre->toStdString();
            }
        }
        verifier(u"barre"_s, barre);
        verifier(u"menu"_s, textesDuMenu(*d.menuEtat()));
        ASSERT_NE(d.avisOuverture(), nullptr);
        verifier(u"avis"_s, textesMontres(*d.avisOuverture()));
        // Pages are shown one after the other, because a hidden page is skipped when texts are
        // collected.
        for (const OngletReglages onglet : ongletsReglages) {
            d.afficherReglages(onglet, false);
            tourner();
            verifier(u"réglages"_s, textesMontres(*d.fenetreReglages()));
        }
        d.afficherReglages(OngletReglages::general, false);
    }
}

// Ce que dit l'avis d'une ouverture refusée : ce qui est arrivé, et le paquet de l'ouvreur seulement quand il manque.
TEST(Delegue, LAvisDOuvertureDitCeQuiEstArrive)
{
    using Cause = plateforme::RefusOuverture::Cause;
    const RemplacementLocalisation anglais(LangueInterface::en);
    const auto page = Adresse::analyser(u"https://exemple.fr/"_s);
    const auto courriel = Adresse::analyser(u"mailto:a@exemple.fr"_s);
    const auto fichier = Adresse::depuisChemin(u"/tmp/notes.odt"_s);
    struct Cas
    {
        std::optional<Adresse> adresse;
        std::optional<plateforme::RefusOuverture> refus;
        QString attendu;
    };
    // The same cause is worded by kind of address: a web page speaks of a browser, a file of a
    // kind of file, a mail address of a kind of address. With no address, the general sentence
    // that points to the log is used.
    const QList<Cas> cas{
        {page, plateforme::RefusOuverture{Cause::sansProgramme, {}}, u"No web browser is set on this desktop."_s},
        {fichier, plateforme::RefusOuverture{Cause::sansProgramme, {}},
         u"No program on this desktop opens this kind of file."_s},
        {courriel, plateforme::RefusOuverture{Cause::sansProgramme, {}},
         u"No program on this desktop opens this kind of address."_s},
        {fichier, plateforme::RefusOuverture{Cause::introuvable, {}},
         u"This file can't be found: it may have been moved or deleted."_s},
        {page, plateforme::RefusOuverture{Cause::autre, {}},
         u"The desktop couldn't open it; the reason is in the log."_s},
        {std::nullopt, plateforme::RefusOuverture{}, u"The desktop couldn't open it; the reason is in the log."_s},
    };
    for (const Cas &c : cas) {
        const QString dit = Delegue::explicationOuvertureImpossible(c.adresse, c.refus);
        EXPECT_EQ(dit, c.attendu);
        // The package is worth naming only when the opener itself is absent; in these six cases
        // installing it would change nothing.
        EXPECT_FALSE(dit.contains(u"xdg-utils"_s));
    }
    // L'ouvreur absent : le seul cas qui nomme son paquet.
    EXPECT_TRUE(Delegue::explicationOuvertureImpossible(page, plateforme::RefusOuverture{Cause::sansOuvreur, {}})
                    .contains(u"xdg-utils"_s));
    // No address and no refusal stands for an app that did not start, and the text then names the
    // terminal that would have been used.
    EXPECT_TRUE(Delegue::explicationOuvertureImpossible(std::nullopt, std::nullopt).contains(u"x-terminal-emulator"_s));
}

// Le refus que l'avis dit ne s'écrit dans le journal qu'au niveau info : par défaut, rien ne va sur la sortie
// d'erreur.
TEST(Delegue, UnRefusDitDansLAvisResteAuNiveauInfo)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    static_cast<plateforme::EspaceTravailSimule &>(*banc.systeme.espaceTravail).schemasSansProgramme = {u"https"_s};
    // Records each log line from here on; it has to exist before the opening is attempted.
    const Journal::Capture journal;
    d.controleur().afficher();
    d.modele().modifierSaisie(u"zqxw"_s);
    for (int i = 0; i < 20 && d.modele().resultatSelectionne()->genre() != Resultat::Genre::web; ++i)
        d.modele().deplacerSelection(1);
    d.modele().valider(false);
    ASSERT_TRUE(essais::attendre([&] { return d.avisOuverture() != nullptr; }));
    bool vu = false;
    for (const Journal::Ligne &ligne : journal.lignes()) {
        if (!ligne.message.contains(u"ouverture refusée"_s))
            continue;
        // Without this flag the loop would pass when no refusal was logged at all. The level is
        // checked on each such line, not only on the first.
        vu = true;
        EXPECT_EQ(ligne.niveau, QtInfoMsg) << ligne.message.toStdString();
    }
    EXPECT_TRUE(vu);
    QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(d.avisOuverture()->carte(), &entree);
    tourner();
}

// Une application que le bureau ne lance pas (une application de terminal sans terminal) : l'avis le dit et dit
// où elle se serait ouverte.
TEST(Delegue, UneApplicationQueLeBureauNeLancePasSeDitDansUnAvis)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    // Catalogue and refusal are both prepared before the start and share the path of the desktop
    // file, which is how the refusal finds its app.
    static_cast<plateforme::CatalogueApplicationsSimule &>(*banc.systeme.catalogue)
        .definir({{u"/usr/share/applications/vim.desktop"_s, u"vim"_s, u"Vim"_s, {}}});
    static_cast<plateforme::EspaceTravailSimule &>(*banc.systeme.espaceTravail)
        .lancementsRefuses.insert(u"/usr/share/applications/vim.desktop"_s, u"aucun terminal pour lancer « vim »"_s);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    // Apps are read in the background; typing before the list is there would select something
    // other than the app.
    ASSERT_TRUE(essais::attendre([&] { return !d.applis().lectureEnCours(); }));
    d.controleur().afficher();
    d.modele().modifierSaisie(u"vim"_s);
    ASSERT_TRUE(d.modele().resultatSelectionne().has_value());
    ASSERT_EQ(d.modele().resultatSelectionne()->genre(), Resultat::Genre::appli);
    d.modele().valider(false);
    EXPECT_FALSE(d.controleur().estAffichee());
    ASSERT_TRUE(essais::attendre([&] { return d.avisOuverture() != nullptr; }));
    CarteAlerte *carte = d.avisOuverture()->carte();
    EXPECT_EQ(carte->titre(), u"Impossible d'ouvrir « Vim »"_s);
    QStringList textes;
    // The sentence may sit in any label of the card, so all of them are gathered and searched
    // together.
    for (const QLabel *etiquette : carte->findChildren<QLabel *>())
        textes.append(etiquette->text());
    EXPECT_TRUE(textes.join(u'\n').contains(u"x-terminal-emulator"_s)) << textes.join(u'\n').toStdString();
    QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(carte, &entree);
    EXPECT_EQ(d.avisOuverture(), nullptr);
    tourner();
}

TEST(Delegue, GarderLaTouchePartageeFermeLAvis)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.occuper(Raccourci::parDefaut(), plateforme::TouchesGlobalesSimulees::Occupation::partagee);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    ASSERT_NE(d.fenetrePartage(), nullptr);
    // Goes null by itself when the window is destroyed. That separates two steps: the delegate
    // forgets the window at once, and the window is really deleted a loop turn later.
    QPointer<FenetreAlerte> avis(d.fenetrePartage());
    // Annuler garde la touche ; les boutons ne répondent qu'une seconde après que la carte s'est montrée.
    banc.temps().avancer(std::chrono::seconds(1));
    // Without the second that has just passed, the click below would be ignored and the test would
    // blame the wrong step.
    ASSERT_TRUE(d.fenetrePartage()->carte()->boutonsActifs());
    d.fenetrePartage()->carte()->boutonAnnuler()->click();
    EXPECT_EQ(d.fenetrePartage(), nullptr);
    tourner();
    EXPECT_TRUE(avis.isNull());
    EXPECT_EQ(d.raccourci().actuel(), Raccourci::parDefaut());
}

// Les fenêtres de passage du programme demandent au système de fenêtres du lot choisi au démarrage.
TEST(Delegue, LesFenetresDePassageDemandentAuSystemeDeFenetresDuLot)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.occuper(Raccourci::parDefaut(), plateforme::TouchesGlobalesSimulees::Occupation::partagee);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    const auto &fenetres = static_cast<const plateforme::GestionnaireFenetresSimule &>(*banc.systeme.fenetres);
    ASSERT_NE(d.fenetrePartage(), nullptr);
    // Windows are compared by their native identifier, the one the window system knows. Finding it
    // here shows that the request went to the instance chosen at startup.
    EXPECT_TRUE(fenetres.fenetresHorsDesListes().contains(quint64(d.fenetrePartage()->winId())));
    d.controleur().afficher();
    EXPECT_TRUE(fenetres.fenetresHorsDesListes().contains(quint64(d.controleur().panneau().winId())));
    // Goes up when the bar is shown and must return to 0 when it is hidden; a value left at 1
    // would mean that the request is not undone.
    EXPECT_EQ(fenetres.retoursTus(), 1);
    d.controleur().masquer();
    EXPECT_EQ(fenetres.retoursTus(), 0);
    tourner();
}

TEST(Delegue, LAccessibiliteAccordeeEffaceCeQuiManquaitAuRangeur)
{
    for (const bool confiance : {true, false}) {
        Banc banc;
        banc.clavier().confiance = confiance;
        // Replaces the default factory so that the ranger already lacks access when the delegate
        // receives it. It still has to fill banc.rangeur itself, as the default one does.
        banc.fabriqueRangeur = [&banc](const QString &, PortRangeur::Demandes demandes) {
            auto joue = std::make_unique<RangeurJoue>(std::move(demandes));
            joue->manquante = true;
            banc.rangeur = joue.get();
            return joue;
        };
        banc.demarrer();
        // With the permission granted, startup clears what the ranger had noted; without it, the
        // mark stays.
        EXPECT_EQ(banc.rangeur->manquante, !confiance);
        if (confiance)
            continue;
        // Accordée pendant que le programme tourne : relue avec les réglages ouverts, l'icône et le menu suivent.
        EXPECT_EQ(banc.delegue->etatIcone(), EtatIconeBarre::accessibiliteManquante);
        // The open settings are what makes the permission be read again at intervals; one full
        // period then brings the new value to the ranger, and from there to the icon.
        banc.delegue->afficherReglages(OngletReglages::fenetres, true);
        banc.clavier().confiance = true;
        banc.temps().avancer(EtatReglages::periodeAutorisations);
        EXPECT_FALSE(banc.rangeur->manquante);
        tourner();
        EXPECT_EQ(banc.delegue->etatIcone(), EtatIconeBarre::rien);
    }
}

TEST(Delegue, LaCommandeDeRangementPasseParLeRangeurDeFenetres)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    // An empty factory makes the delegate build the program's own ranger, here on the simulated
    // window server.
    banc.fabriqueRangeur = {};
    auto &serveur = static_cast<plateforme::ServeurFenetresSimule &>(*banc.systeme.serveurFenetres);
    // Une règle pour une application qui n'est pas ouverte : le rangement l'attend 20 s.
    ReglagesFenetres reglages;
    RegleGrille regle;
    regle.id = QUuid::createUuid();
    regle.nom = u"Tout"_s;
    regle.ecran = u"Écran intégré"_s;
    // Targets an app that is not open, which makes the arrangement wait and end with a problem to
    // report.
    regle.cases = {
        CibleFenetre{QUuid::createUuid(), u"org.exemple.Notes.desktop"_s, {}, CibleFenetre::ModeTitre::contient}};
    reglages.regles = {regle};
    // Written to the file before the start, because that is where the ranger takes its settings
    // from. The equality further down shows that they survive being written and read.
    reglages.ecrire(banc.parametres().fichierFenetres.value());
    banc.demarrer();
    auto *rangeur = dynamic_cast<RangeurFenetres *>(&banc.delegue->rangeur());
    ASSERT_NE(rangeur, nullptr);
    EXPECT_EQ(rangeur->fichier(), banc.parametres().fichierFenetres.value());
    EXPECT_EQ(rangeur->reglages(), reglages);

    banc.delegue->executer(u"fenetres.ranger"_s);
    // True as soon as the command returns: the arrangement has begun and is waiting for the app,
    // and the delegate reports an action in progress meanwhile.
    EXPECT_TRUE(rangeur->enCours());
    EXPECT_TRUE(banc.delegue->utilisation().actionEnCours);
    // The whole wait of 20 seconds, in virtual time, after which the ranger gives up and writes
    // its report.
    banc.temps().avancer(std::chrono::seconds(20));
    EXPECT_FALSE(rangeur->occupe());
    ASSERT_TRUE(rangeur->rapport());
    EXPECT_EQ(rangeur->rapport()->titre, u"Rangement selon vos règles"_s);
    // Un problème : la page des espaces s'ouvre.
    EXPECT_EQ(banc.delegue->ongletReglages(), OngletReglages::espaces);

    // Sans la permission, ici comme pour le délégué : l'icône le dit.
    serveur.definirApprobation(false);
    // The permission is withdrawn on both sides, at the window server and at the keyboard, since
    // the ranger and the delegate do not ask the same one.
    banc.clavier().confiance = false;
    banc.delegue->executer(u"fenetres.ranger"_s);
    EXPECT_TRUE(rangeur->accessibiliteManquante());
    EXPECT_EQ(rangeur->rapport()->titre, u"Pimlet n'a pas encore l'autorisation Accessibilité."_s);
    tourner();
    EXPECT_EQ(banc.delegue->etatIcone(), EtatIconeBarre::accessibiliteManquante);
}

TEST(Delegue, QuitterLesReglagesPendantUnEnregistrementRemetLaTouche)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    d.afficherReglages(OngletReglages::general, true);
    d.etatReglages().commencerEnregistrement();
    // Recording takes the key out of the system, so that pressing it can be recorded instead of
    // opening the bar.
    EXPECT_TRUE(banc.touches().enregistrements().isEmpty());
    // Emitted by hand in place of a real loss of focus. If recording went on after the user had
    // left, no key would open the bar any more.
    Q_EMIT d.fenetreReglages()->clavierPerdu();
    EXPECT_FALSE(d.etatReglages().enregistrement());
    EXPECT_EQ(banc.touches().enregistrements().size(), 1);

    // La même chose quand elle se ferme.
    d.etatReglages().commencerEnregistrement();
    d.fenetreReglages()->close();
    EXPECT_FALSE(d.etatReglages().enregistrement());
    EXPECT_EQ(banc.touches().enregistrements().size(), 1);
}

TEST(Delegue, LesAutorisationsSeRelisentTantQuUneDesDeuxFenetresEstOuverte)
{
    Banc banc;
    banc.demarrer();
    Delegue &d = *banc.delegue;
    // L'accueil est montré au démarrage ; les réglages s'y ajoutent.
    d.afficherReglages(OngletReglages::general, true);
    // Changes the permission, lets one reading period pass and says whether the state has
    // followed. False means that nobody read it again, not that access is denied.
    auto relue = [&banc, &d](bool confiance) {
        banc.clavier().confiance = confiance;
        banc.temps().avancer(EtatReglages::periodeAutorisations);
        return d.etatReglages().accessibilite() == confiance;
    };
    d.fenetreAccueil()->close();
    // One window out of two is still open, and that is enough for the reading to go on.
    EXPECT_TRUE(relue(false));
    d.fenetreReglages()->close();
    // With both windows closed the change to true goes unnoticed: the state keeps false, so the
    // helper answers false.
    EXPECT_FALSE(relue(true));
}

TEST(Delegue, EnModeDeVerificationLesAvisDitsRestentEnMemoire)
{
    Banc banc;
    banc.occuper(Raccourci::parDefaut(), plateforme::TouchesGlobalesSimulees::Occupation::partagee);
    Delegue::Parametres p = banc.parametres(true);
    // A key must be given here: verification mode registers none by itself, and without a
    // registration there is no shared key to report.
    p.raccourciEssai = Raccourci::parDefaut();
    banc.creer(p);
    tourner();
    Delegue &d = *banc.delegue;
    ASSERT_NE(d.fenetrePartage(), nullptr);
    banc.appuyer(Raccourci::parDefaut());
    EXPECT_EQ(d.fenetrePartage(), nullptr);
    EXPECT_FALSE(banc.systeme.defauts->valeur(Preferences::Cles::raccourcisPartagesDits).has_value());
    // Le même avis, redit par l'état des réglages, ne revient pas dans ce lancement.
    d.suivrePartage(d.etatReglages().aidePartage());
    EXPECT_EQ(d.fenetrePartage(), nullptr);
}

// --- Le bloc des fenêtres du menu d'état ---

namespace {

// Une capture des fenêtres sur ces écrans, pour enregistrer un espace.
Disposition captureSur(const QList<EcranDecrit> &ecrans)
{
    // One window on the first screen given, with a fixed date so that results do not vary from run
    // to run. value(0) also copes with an empty list, giving an empty screen identifier.
    return Disposition{QUuid::createUuid(),
                       u"capture"_s,
                       QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc()),
                       ecrans,
                       {FenetreEnregistree{u"com.a"_s, u"A"_s, {}, ecrans.value(0).identifiant, QRectF(0, 0, 9, 9)}}};
}

corvane::Setup enregistrerEspace(ReglagesFenetres &reglages, const QString &nom, const QList<EcranDecrit> &ecrans)
{
    // Saves a space with a layout for these screens into the given settings and returns it, so
    // that the test knows its identity. Unlike espace, the result can be matched against the
    // connected screens.
    return reglages.enregistrerSetup(nom, captureSur(ecrans), {}, {}, std::nullopt,
                                     QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc()));
}

// Une entrée en une ligne : « ✓ » quand elle est cochée, son sous-titre après « — », son sous-menu après « > ».
QString decrireEntree(const ElementMenu &element)
{
    // Builds one line in a fixed order: check mark, title, subtitle, greyed mark, submenu. A
    // submenu with its second entry checked reads "Titre > A | ✓ B".
    if (element.estSeparateur())
        return u"—"_s;
    if (element.sorte == ElementMenu::Sorte::section)
        return u"# "_s + element.titre;
    QString texte = (element.coche ? u"✓ "_s : QString()) + element.titre;
    if (!element.sousTitre.isEmpty())
        texte += u" — "_s + element.sousTitre;
    if (!element.actif)
        texte += u" (grisée)"_s;
    if (!element.sousMenu.isEmpty()) {
        QStringList sous;
        // Recursive, so entries of a submenu are described with their own marks and separators.
        for (const ElementMenu &entree : element.sousMenu)
            sous.append(decrireEntree(entree));
        texte += u" > "_s + sous.join(u" | "_s);
    }
    return texte;
}

// Le bloc des fenêtres : les entrées du menu d'état avant le premier séparateur.
QList<ElementMenu> blocFenetres(Banc &banc)
{
    // Asks the delegate for the whole menu each time, so that a change to the ranger shows without
    // any signal.
    QList<ElementMenu> bloc;
    for (const ElementMenu &element : banc.delegue->elementsMenu()) {
        if (element.estSeparateur())
            break;
        bloc.append(element);
    }
    return bloc;
}

QStringList decrireBloc(Banc &banc)
{
    QStringList lignes;
    for (const ElementMenu &element : blocFenetres(banc))
        lignes.append(decrireEntree(element));
    return lignes;
}

// L'entrée du bloc, ou celle de son sous-menu, de ce titre.
ElementMenu entreeDuBloc(Banc &banc, const QString &titre, const QString &dansSousMenu = {})
{
    for (const ElementMenu &element : blocFenetres(banc)) {
        // Without a submenu name only the top level is searched; with one, only the entries of
        // that submenu. The result is a copy whose action can be run later, even after the
        // settings have changed.
        if (dansSousMenu.isEmpty() && element.titre == titre)
            return element;
        if (element.titre != dansSousMenu)
            continue;
        for (const ElementMenu &entree : element.sousMenu) {
            if (entree.titre == titre)
                return entree;
        }
    }
    ADD_FAILURE() << "pas d'entrée " << titre.toStdString();
    return {};
}

plateforme::SessionSimulee &sessionDe(Banc &banc)
{
    return static_cast<plateforme::SessionSimulee &>(*banc.systeme.session);
}

// The line exactly as decrireEntree writes it, subtitle included. The titles below are bare, so a
// test adds the check mark in front where it expects one.
const QString ligneEnregistrer =
    u"Enregistrer mes fenêtres… — Leur place sur vos écrans, avec leurs applis et leurs pages"_s;
const QString titreAuDemarrage = u"À l'ouverture de session"_s;
const QString titreReglesAuDemarrage = u"À l'ouverture de session : appliquer mes règles"_s;

} // namespace

TEST(MenuMesFenetres, LeBlocSuitLesEspacesLesReglesEtLOuvertureDeSession)
{
    const EcranDecrit A = ecran(u"A"_s);
    const EcranDecrit B = ecran(u"B"_s);
    // An inactive rule must weigh as much as no rule at all; several cases add it to show that no
    // arranging entry appears because of it.
    RegleGrille inactive = RegleGrille::modeleAgentsTelegram();
    inactive.active = false;
    struct Cas
    {
        const char *nom;
        // Applied to the settings of a new bench, so a case describes only what sets it apart from
        // the defaults.
        std::function<void(ReglagesFenetres &)> reglages;
        bool inscrit;
        QStringList bloc;
    };
    // The connected screen is A in each case. A check mark needs two things at once: the setting
    // that asks for it, and the program registered at login. That is why the same settings appear
    // with and without registration.
    const QList<Cas> cas{
        {"rien", [](ReglagesFenetres &) {}, true, {u"# Mes fenêtres"_s, ligneEnregistrer}},
        {"une règle inactive",
         [&](ReglagesFenetres &r) { r.regles = {inactive}; },
         true,
         {u"# Mes fenêtres"_s, ligneEnregistrer}},
        {"un espace sans règle",
         [&](ReglagesFenetres &r) {
             enregistrerEspace(r, u"Travail"_s, {A});
             r.regles = {inactive};
         },
         false,
         {u"# Mes fenêtres"_s, ligneEnregistrer, u"Remettre mes fenêtres — Espace de travail « Travail »"_s,
          u"À l'ouverture de session : remettre « Travail »"_s}},
        {"un espace remis au démarrage",
         [&](ReglagesFenetres &r) { r.remettreAuDemarrage(enregistrerEspace(r, u"Travail"_s, {A}).id, {A}); },
         true,
         {u"# Mes fenêtres"_s, ligneEnregistrer, u"Remettre mes fenêtres — Espace de travail « Travail »"_s,
          u"✓ À l'ouverture de session : remettre « Travail »"_s}},
        {"des règles sans espace",
         [](ReglagesFenetres &r) { r.regles = {RegleGrille::modeleAgentsTelegram()}; },
         true,
         {u"# Mes fenêtres"_s, ligneEnregistrer, u"Ranger mes fenêtres — Selon vos règles"_s,
          u"✓ "_s + titreReglesAuDemarrage}},
        {"des règles hors session",
         [](ReglagesFenetres &r) { r.regles = {RegleGrille::modeleAgentsTelegram()}; },
         false,
         {u"# Mes fenêtres"_s, ligneEnregistrer, u"Ranger mes fenêtres — Selon vos règles"_s, titreReglesAuDemarrage}},
        {"des règles pas au démarrage",
         [](ReglagesFenetres &r) {
             r.regles = {RegleGrille::modeleAgentsTelegram()};
             // The program is registered but the rules are switched off at startup: the entry
             // stays, without its mark.
             r.reglesAuDemarrage = false;
         },
         true,
         {u"# Mes fenêtres"_s, ligneEnregistrer, u"Ranger mes fenêtres — Selon vos règles"_s, titreReglesAuDemarrage}},
        {"un espace sans disposition pour ces écrans",
         [&](ReglagesFenetres &r) {
             // This space was saved for screen B only. It can still be restored, but the arranging
             // entry mentions the rules alone, because no layout of it fits screen A.
             enregistrerEspace(r, u"Ailleurs"_s, {B});
             r.regles = {RegleGrille::modeleAgentsTelegram()};
             r.reglesAuDemarrage = false;
         },
         true,
         {u"# Mes fenêtres"_s, ligneEnregistrer, u"Remettre mes fenêtres — Espace de travail « Ailleurs »"_s,
          u"Ranger mes fenêtres — Selon vos règles"_s, u"À l'ouverture de session : remettre « Ailleurs »"_s,
          titreReglesAuDemarrage}},
        {"deux espaces et des règles",
         [&](ReglagesFenetres &r) {
             enregistrerEspace(r, u"Travail"_s, {A});
             // For screen A the choice at startup is Maison, while only Travail has a layout for
             // A. The two notions stay apart: arranging follows Travail, and the mark goes to
             // Maison.
             r.remettreAuDemarrage(enregistrerEspace(r, u"Maison"_s, {B}).id, {A});
             r.regles = {RegleGrille::modeleAgentsTelegram()};
         },
         true,
         {u"# Mes fenêtres"_s, ligneEnregistrer, u"Remettre mes fenêtres > Travail | Maison"_s,
          u"Ranger mes fenêtres — Selon « Travail » et vos règles"_s,
          titreAuDemarrage + u" > Remettre « Travail » | ✓ Remettre « Maison » | — | Ne rien remettre"_s,
          u"✓ "_s + titreReglesAuDemarrage}},
        {"deux espaces hors session : rien n'est remis",
         [&](ReglagesFenetres &r) {
             // The same settings as the previous case, without registration at login. Nothing
             // would run, so the mark moves to "Ne rien remettre" although the choice is still
             // stored.
             enregistrerEspace(r, u"Travail"_s, {A});
             r.remettreAuDemarrage(enregistrerEspace(r, u"Maison"_s, {B}).id, {A});
             r.regles = {RegleGrille::modeleAgentsTelegram()};
         },
         false,
         {u"# Mes fenêtres"_s, ligneEnregistrer, u"Remettre mes fenêtres > Travail | Maison"_s,
          u"Ranger mes fenêtres — Selon « Travail » et vos règles"_s,
          titreAuDemarrage + u" > Remettre « Travail » | Remettre « Maison » | — | ✓ Ne rien remettre"_s,
          titreReglesAuDemarrage}},
        {"deux espaces, rien au démarrage",
         [&](ReglagesFenetres &r) {
             enregistrerEspace(r, u"Maison"_s, {B});
             enregistrerEspace(r, u"Travail"_s, {A});
             r.remettreAuDemarrage(std::nullopt, {A});
         },
         true,
         {u"# Mes fenêtres"_s, ligneEnregistrer, u"Remettre mes fenêtres > Maison | Travail"_s,
          titreAuDemarrage + u" > Remettre « Maison » | Remettre « Travail » | — | ✓ Ne rien remettre"_s}},
    };
    for (const Cas &c : cas) {
        // A new bench for each case, so that no setting leaks from one to the next.
        Banc banc;
        banc.demarrer();
        // Changed after the start and without a signal: the block is put together again each time
        // it is read.
        c.reglages(banc.rangeur->reglagesJoues);
        banc.rangeur->ecransJoues = {A};
        sessionDe(banc).inscrit = c.inscrit;
        EXPECT_EQ(decrireBloc(banc), c.bloc) << c.nom;
        // Les entrées du bloc ne sont jamais grisées et n'ont pas de raccourci.
        for (const ElementMenu &element : blocFenetres(banc)) {
            if (element.sorte == ElementMenu::Sorte::action) {
                EXPECT_TRUE(element.actif) << c.nom;
                EXPECT_TRUE(element.touches.isEmpty()) << c.nom;
            }
        }
    }
}

TEST(MenuMesFenetres, UnEspaceSeRemetEtSeBasculeAuDemarrage)
{
    Banc banc;
    banc.demarrer();
    const EcranDecrit A = ecran(u"A"_s);
    // A reference into the played ranger. Its modifier assigns in place, so this name keeps
    // showing the current settings through the whole test.
    ReglagesFenetres &reglages = banc.rangeur->reglagesJoues;
    const corvane::Setup travail = enregistrerEspace(reglages, u"Travail"_s, {A});
    // Starts with the option off, so that the first click has to turn it on.
    reglages.espaceAuDemarrage = false;
    banc.rangeur->ecransJoues = {A};
    sessionDe(banc).inscrit = true;

    entreeDuBloc(banc, u"Remettre mes fenêtres"_s).action();
    tourner();
    // The restore entry acts at once and leaves the startup choice alone, which is checked
    // separately below.
    EXPECT_EQ(banc.rangeur->travaux, QStringList{u"lancer Travail"_s});

    Journal::Capture journal;
    const QString titre = u"À l'ouverture de session : remettre « Travail »"_s;
    EXPECT_FALSE(entreeDuBloc(banc, titre).coche);
    entreeDuBloc(banc, titre).action();
    EXPECT_TRUE(reglages.espaceAuDemarrage);
    // Asserted before it is dereferenced; the choice is read as startup would read it, for the
    // screens connected now.
    ASSERT_TRUE(ChoixSetup::auDemarrage(reglages, {A}));
    EXPECT_EQ(ChoixSetup::auDemarrage(reglages, {A})->id, travail.id);
    EXPECT_TRUE(entreeDuBloc(banc, titre).coche);
    // A copy, taken to show that switching off touches only the flag. The choice survives, so
    // switching on again would find the same space.
    const QList<ChoixParEcrans> choix = reglages.demarrage;

    // Cochée, elle éteint l'espace au démarrage et garde le choix fait pour ces écrans.
    entreeDuBloc(banc, titre).action();
    EXPECT_FALSE(reglages.espaceAuDemarrage);
    EXPECT_EQ(reglages.demarrage, choix);
    EXPECT_FALSE(entreeDuBloc(banc, titre).coche);

    QStringList lignes;
    for (const Journal::Ligne &ligne : journal.lignes(u"fenetres"))
        lignes.append(ligne.message);
    // One line per click, in order. The entry with the same title both sets and clears the option,
    // so the wording tells which of the two took place.
    EXPECT_EQ(lignes, (QStringList{u"au démarrage du Mac : un espace remis"_s, u"au démarrage du Mac : rien remis"_s}));
    // Déjà inscrit : rien n'est demandé au système.
    EXPECT_TRUE(sessionDe(banc).reglagesDemandes.isEmpty());
}

TEST(MenuMesFenetres, DeuxEspacesSeChoisissentPourLesEcransDuMoment)
{
    Banc banc;
    banc.demarrer();
    const EcranDecrit A = ecran(u"A"_s);
    const EcranDecrit B = ecran(u"B"_s);
    ReglagesFenetres &reglages = banc.rangeur->reglagesJoues;
    const corvane::Setup travail = enregistrerEspace(reglages, u"Travail"_s, {A});
    // Saved for screen B, while A is connected. An entry of the restore submenu must launch it all
    // the same.
    const corvane::Setup maison = enregistrerEspace(reglages, u"Maison"_s, {B});
    banc.rangeur->ecransJoues = {A};
    sessionDe(banc).inscrit = true;

    entreeDuBloc(banc, u"Maison"_s, u"Remettre mes fenêtres"_s).action();
    tourner();
    EXPECT_EQ(banc.rangeur->travaux, QStringList{u"lancer Maison"_s});

    // Both helpers look the entry up again at each call, since the marks change after each choice.
    auto choisir = [&](const QString &titre) { entreeDuBloc(banc, titre, titreAuDemarrage).action(); };
    auto sousMenu = [&] { return decrireEntree(entreeDuBloc(banc, titreAuDemarrage)); };
    choisir(u"Remettre « Maison »"_s);
    EXPECT_EQ(sousMenu(),
              titreAuDemarrage + u" > Remettre « Travail » | ✓ Remettre « Maison » | — | Ne rien remettre"_s);
    // Choisi de nouveau, l'espace coché le reste.
    choisir(u"Remettre « Maison »"_s);
    // The submenu behaves like a set of exclusive choices: picking the marked one again does not
    // clear it, unlike the single entry shown when there is only one space.
    EXPECT_EQ(sousMenu(),
              titreAuDemarrage + u" > Remettre « Travail » | ✓ Remettre « Maison » | — | Ne rien remettre"_s);

    // D'autres écrans ont leur propre choix ; ceux d'avant gardent le leur.
    banc.rangeur->ecransJoues = {B};
    choisir(u"Remettre « Travail »"_s);
    // Choices are stored per set of screens: Travail for B now stands beside Maison for A, and
    // neither replaced the other.
    EXPECT_EQ(ChoixSetup::auDemarrage(reglages, {B})->id, travail.id);
    EXPECT_EQ(ChoixSetup::auDemarrage(reglages, {A})->id, maison.id);
    banc.rangeur->ecransJoues = {A};
    EXPECT_EQ(sousMenu(),
              titreAuDemarrage + u" > Remettre « Travail » | ✓ Remettre « Maison » | — | Ne rien remettre"_s);

    const QList<ChoixParEcrans> choix = reglages.demarrage;
    choisir(u"Ne rien remettre"_s);
    EXPECT_FALSE(reglages.espaceAuDemarrage);
    // "Ne rien remettre" clears the flag and keeps the choices, so both sets of screens would get
    // theirs back.
    EXPECT_EQ(reglages.demarrage, choix);
    EXPECT_EQ(sousMenu(),
              titreAuDemarrage + u" > Remettre « Travail » | Remettre « Maison » | — | ✓ Ne rien remettre"_s);

    // Un espace retiré après la composition du menu : sa commande ne trouve rien.
    const ElementMenu remettreMaison = entreeDuBloc(banc, u"Maison"_s, u"Remettre mes fenêtres"_s);
    // The entry was taken while the space existed. Its action must look the space up when it runs,
    // and do nothing if it is no longer there.
    reglages.setups.removeIf([&](const corvane::Setup &s) { return s.id == maison.id; });
    banc.rangeur->travaux.clear();
    remettreMaison.action();
    tourner();
    EXPECT_TRUE(banc.rangeur->travaux.isEmpty());
}

TEST(MenuMesFenetres, LesActionsInscriventLOuvertureDeSessionOuOuvrentLesReglages)
{
    const EcranDecrit A = ecran(u"A"_s);
    struct Cas
    {
        const char *nom;
        // Le titre de l'entrée choisie, et du sous-menu qui la tient.
        QString titre;
        QString dansSousMenu;
        std::optional<QString> refus;
        // What the session is expected to be asked, in order. Empty means that no request was
        // made.
        QList<bool> demandes;
        bool reglagesOuverts;
    };
    // Choosing a space or the rules needs the program to start at login, so registration is
    // requested; choosing nothing does not need it. A refusal leaves a message and opens the
    // General page, where it can be read.
    const QList<Cas> cas{
        {"un espace", u"Remettre « Travail »"_s, titreAuDemarrage, std::nullopt, {true}, false},
        {"un espace refusé", u"Remettre « Travail »"_s, titreAuDemarrage, u"refusé"_s, {true}, true},
        {"rien", u"Ne rien remettre"_s, titreAuDemarrage, std::nullopt, {}, false},
        {"les règles", titreReglesAuDemarrage, {}, std::nullopt, {true}, false},
        {"les règles refusées", titreReglesAuDemarrage, {}, u"refusé"_s, {true}, true},
    };
    for (const Cas &c : cas) {
        Banc banc;
        banc.demarrer();
        Delegue &d = *banc.delegue;
        ReglagesFenetres &reglages = banc.rangeur->reglagesJoues;
        enregistrerEspace(reglages, u"Travail"_s, {A});
        enregistrerEspace(reglages, u"Maison"_s, {A});
        reglages.regles = {RegleGrille::modeleAgentsTelegram()};
        banc.rangeur->ecransJoues = {A};
        sessionDe(banc).refusReglage = c.refus;
        entreeDuBloc(banc, c.titre, c.dansSousMenu).action();
        EXPECT_EQ(sessionDe(banc).reglagesDemandes, c.demandes) << c.nom;
        // Registered only if a request was made and not refused, which covers the five cases with
        // one expression.
        EXPECT_EQ(sessionDe(banc).inscrit, !c.demandes.isEmpty() && !c.refus) << c.nom;
        EXPECT_EQ(d.etatReglages().messageOuverture().has_value(), c.reglagesOuverts) << c.nom;
        // The pointer is tested first: in the cases without a refusal the window may not have been
        // created.
        EXPECT_EQ(d.fenetreReglages() && d.fenetreReglages()->isVisible(), c.reglagesOuverts) << c.nom;
        if (c.reglagesOuverts) {
            EXPECT_EQ(d.ongletReglages(), OngletReglages::general) << c.nom;
        }
    }
}

TEST(MenuMesFenetres, LesReglesAuDemarrageSeBasculentSelonLaCoche)
{
    Banc banc;
    banc.demarrer();
    ReglagesFenetres &reglages = banc.rangeur->reglagesJoues;
    reglages.regles = {RegleGrille::modeleAgentsTelegram()};
    Journal::Capture journal;
    using Issue = FichierReglagesFenetres::Issue;

    // Hors session, la coche manque alors que les règles sont déjà appliquées : rien à écrire, l'inscription
    // se fait.
    EXPECT_FALSE(entreeDuBloc(banc, titreReglesAuDemarrage).coche);
    entreeDuBloc(banc, titreReglesAuDemarrage).action();
    // The rules were already on in the settings; only the registration was missing. The click
    // changes nothing there and still has to make the request.
    EXPECT_EQ(banc.rangeur->issues, QList<Issue>{Issue::inchange});
    EXPECT_TRUE(reglages.reglesAuDemarrage);
    EXPECT_EQ(sessionDe(banc).reglagesDemandes, QList<bool>{true});
    EXPECT_TRUE(entreeDuBloc(banc, titreReglesAuDemarrage).coche);

    // Cochée, elle les retire et laisse l'inscription.
    entreeDuBloc(banc, titreReglesAuDemarrage).action();
    EXPECT_FALSE(reglages.reglesAuDemarrage);
    // The list still has one entry: removing the rules asks nothing of the session, because other
    // startup work may rely on the registration.
    EXPECT_EQ(sessionDe(banc).reglagesDemandes, QList<bool>{true});
    EXPECT_FALSE(entreeDuBloc(banc, titreReglesAuDemarrage).coche);

    // En lecture seule : le changement est refusé, le journal le dit quand même.
    banc.rangeur->enLectureSeule = true;
    // The entry is unmarked, so this click tries to turn the rules back on; the ranger refuses and
    // the flag stays false.
    entreeDuBloc(banc, titreReglesAuDemarrage).action();
    EXPECT_FALSE(reglages.reglesAuDemarrage);
    EXPECT_EQ(banc.rangeur->issues.last(), Issue::refuse);

    QStringList lignes;
    for (const Journal::Ligne &ligne : journal.lignes(u"fenetres"))
        lignes.append(ligne.message);
    // The third line appears although the change was refused: the log tells what was asked for,
    // not what was stored.
    EXPECT_EQ(lignes, (QStringList{u"au démarrage du Mac : règles appliquées"_s,
                                   u"au démarrage du Mac : règles non appliquées"_s,
                                   u"au démarrage du Mac : règles appliquées"_s}));
}

TEST(MenuMesFenetres, EnregistrerEtRangerPassentParLeursCommandes)
{
    Banc banc;
    banc.demarrer();
    banc.rangeur->reglagesJoues.regles = {RegleGrille::modeleAgentsTelegram()};
    entreeDuBloc(banc, u"Ranger mes fenêtres"_s).action();
    tourner();
    // The same jobs as the command fenetres.ranger: the menu entry runs the command and has no
    // path of its own.
    EXPECT_EQ(banc.rangeur->travaux, (QStringList{u"enCours"_s, u"ranger - 0 0"_s, u"fini"_s}));
    entreeDuBloc(banc, u"Enregistrer mes fenêtres…"_s).action();
    tourner();
    // La barre s'ouvre pour nommer l'espace.
    EXPECT_TRUE(banc.delegue->controleur().estAffichee());
    EXPECT_EQ(banc.delegue->modele().mode(), ModeleBarre::Mode::nommer);
}

TEST(MenuMesFenetres, UnBlocComposePourUnAutreRangeurNAgitQueParLeDelegue)
{
    // Le bloc composé pour un rangeur qui n'est pas celui du délégué (le mode de vérification compose le sien) :
    // ses entrées passent par le délégué et son rangeur, jamais par l'autre.
    Banc banc;
    banc.demarrer();
    // Stands alone: its requests lead to no delegate. It only lends its settings to compose the
    // block.
    RangeurJoue autre;
    const EcranDecrit A = ecran(u"A"_s);
    enregistrerEspace(autre.reglagesJoues, u"Travail"_s, {A});
    autre.reglagesJoues.regles = {RegleGrille::modeleAgentsTelegram()};
    autre.ecransJoues = {A};
    QList<ElementMenu> bloc;
    banc.delegue->ajouterMesFenetres(bloc, autre);
    // Header, save, restore, arrange, the space at startup and the rules at startup. All six must
    // be there, or the loop below would leave some action untried.
    ASSERT_EQ(bloc.size(), 6);
    for (const ElementMenu &element : bloc) {
        // The header has no action, and calling an empty function would throw.
        if (element.action)
            element.action();
    }
    tourner();
    // The other ranger saw neither a change nor a job, while the delegate's own received both. An
    // entry that kept hold of the ranger it was composed from would fail here.
    EXPECT_TRUE(autre.issues.isEmpty());
    EXPECT_TRUE(autre.travaux.isEmpty());
    EXPECT_TRUE(banc.rangeur->travaux.contains(u"ranger - 0 0"_s));
    EXPECT_FALSE(banc.rangeur->issues.isEmpty());
}

TEST(MenuMesFenetres, LeMenuDEtatMontreLeBlocDuVraiRangeur)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.fabriqueRangeur = {};
    banc.demarrer();
    auto *rangeur = dynamic_cast<RangeurFenetres *>(&banc.delegue->rangeur());
    ASSERT_NE(rangeur, nullptr);
    // Taken from the ranger itself, so that the spaces saved below fit the screens it sees.
    const QList<EcranDecrit> ecrans = rangeur->ecrans();
    ASSERT_FALSE(ecrans.isEmpty());
    corvane::Setup maison;
    // One change for the three additions, so the file is written for the finished state.
    rangeur->modifier([&](ReglagesFenetres &r) {
        enregistrerEspace(r, u"Travail"_s, ecrans);
        maison = enregistrerEspace(r, u"Maison"_s, ecrans);
        r.regles = {RegleGrille::modeleAgentsTelegram()};
    });
    sessionDe(banc).inscrit = true;

    QMenu *menu = banc.delegue->menuEtat();
    ASSERT_NE(menu, nullptr);
    // Rebuilds the menu as an opening would; the widgets are then read directly, without going
    // through the list of entries.
    Q_EMIT menu->aboutToShow();
    const QList<QAction *> actions = menu->actions();
    ASSERT_GE(actions.size(), 7);
    EXPECT_EQ(actions[0]->text(), u"Mes fenêtres"_s);
    // A section header becomes a disabled action: it is readable but cannot be chosen.
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_EQ(actions[1]->text(), u"Enregistrer mes fenêtres…"_s);
    EXPECT_EQ(actions[1]->toolTip(), u"Leur place sur vos écrans, avec leurs applis et leurs pages"_s);
    EXPECT_TRUE(menu->toolTipsVisible());
    EXPECT_EQ(actions[2]->text(), u"Remettre mes fenêtres"_s);
    ASSERT_NE(QMenu::menuInAction(actions[2]), nullptr);
    EXPECT_EQ(QMenu::menuInAction(actions[2])->actions().size(), 2);
    EXPECT_EQ(actions[3]->text(), u"Ranger mes fenêtres"_s);
    // Both spaces fit the screens and no choice was made for startup; the one saved last is named.
    EXPECT_EQ(actions[3]->toolTip(), u"Selon « Maison » et vos règles"_s);
    EXPECT_EQ(actions[4]->text(), titreAuDemarrage);
    EXPECT_EQ(actions[5]->text(), titreReglesAuDemarrage);
    EXPECT_TRUE(actions[5]->isChecked());
    EXPECT_TRUE(actions[6]->isSeparator());

    // Choisir « Maison » pour le démarrage l'écrit dans le fichier des fenêtres.
    QMenu *demarrage = QMenu::menuInAction(actions[4]);
    ASSERT_NE(demarrage, nullptr);
    // Second in the submenu, after Travail, because entries follow the order in which the spaces
    // were saved.
    QAction *remettreMaison = demarrage->actions().at(1);
    EXPECT_EQ(remettreMaison->text(), u"Remettre « Maison »"_s);
    EXPECT_FALSE(remettreMaison->isChecked());
    remettreMaison->trigger();
    ASSERT_TRUE(ChoixSetup::auDemarrage(rangeur->reglages(), ecrans));
    EXPECT_EQ(ChoixSetup::auDemarrage(rangeur->reglages(), ecrans)->id, maison.id);
    // Reads the file again and compares it with memory, so the choice made in the menu would
    // survive a restart.
    EXPECT_EQ(ReglagesFenetres::lire(rangeur->fichier()), rangeur->reglages());

    // Rouvert, le menu coche le choix ; les sous-menus d'avant sont partis.
    Q_EMIT menu->aboutToShow();
    tourner();
    EXPECT_TRUE(QMenu::menuInAction(menu->actions().at(4))->actions().at(1)->isChecked());
    // One submenu to restore and one for startup. Submenus of the previous build are deleted
    // later, hence the loop turn; without that cleaning, each opening would add two more.
    EXPECT_EQ(menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly).size(), 2);
}

// --- Symboles des lignes de commande ---

namespace {

// Les pixels clairs dans la tuile sarcelle d'une ligne : le symbole blanc qu'elle porte.
int pixelsDuSymbole(const QImage &ligne)
{
    const QImage image = ligne.convertToFormat(QImage::Format_RGB32);
    const auto sarcelle = [&](int x, int y) {
        // A pixel counts as teal when both green and blue exceed red by more than 60: (20, 150,
        // 150) passes, while white or grey does not.
        const QColor c = image.pixelColor(x, y);
        return c.blue() > c.red() + 60 && c.green() > c.red() + 60;
    };
    QRect tuile;
    for (int y = 0; y < image.height(); ++y) {
        // Only the first 80 columns are searched, since the tile stands at the left of the row;
        // teal elsewhere would stretch the rectangle.
        for (int x = 0; x < std::min(image.width(), 80); ++x) {
            if (sarcelle(x, y))
                tuile |= QRect(x, y, 1, 1);
        }
    }
    // Sans les coins arrondis, où passe le fond de la ligne.
    const QRect interieur = tuile.adjusted(6, 6, -6, -6);
    int clairs = 0;
    for (int y = interieur.top(); y <= interieur.bottom(); ++y) {
        for (int x = interieur.left(); x <= interieur.right(); ++x) {
            // Red alone is enough to tell them apart: a white symbol has a high red value, and the
            // teal around it a low one.
            if (image.pixelColor(x, y).red() > 150)
                ++clairs;
        }
    }
    return clairs;
}

} // namespace

// Chaque ligne de commande que la barre peut montrer porte son symbole : la tuile n'est jamais un carré vide.
TEST(Delegue, ChaqueLigneDeCommandeMontreSonSymbole)
{
    // Le vrai gestionnaire des mises à jour, pour sa ligne.
    Banc banc(false);
    banc.systeme.defauts->ecrire(Preferences::Cles::miseAJour, u"demander"_s);
    // One open app and one removable volume, so that the rows for quitting, forcing and ejecting
    // exist; they are made from what is open or mounted.
    static_cast<plateforme::ApplisOuvertesSimulees &>(*banc.systeme.applisOuvertes).applis = {
        {301, u"Éditeur"_s, u"org.exemple.Editeur.desktop"_s, {}, true}};
    static_cast<plateforme::DisquesSimules &>(*banc.systeme.disques).volumes = {
        {u"/media/bob/CLE"_s, u"Clé"_s, true, true, false}};
    banc.demarrer();
    Delegue &d = *banc.delegue;

    QList<ElementCommande> toutes;
    // The system's rows follow the typed text, so several texts are needed to collect them. Rows
    // that come back with each text are filtered out further down.
    for (const QString &saisie : {u""_s, u"quitter"_s, u"forcer"_s, u"éjecter"_s})
        toutes += d.commandes().lignes(saisie).lignes;
    // Les lignes du rangeur qui n'apparaissent qu'avec des espaces et des icônes enregistrées.
    RangeurJoue rangeur;
    rangeur.reglagesJoues.setups = {espace(u"Travail"_s, 1, 0)};
    PlaceIcones places;
    places.ecrans = {ecran(u"A"_s)};
    places.enregistreeLe = QDateTime::currentDateTimeUtc();
    rangeur.reglagesJoues.iconesSeules = {places};
    rangeur.ecransJoues = {ecran(u"A"_s)};
    toutes += CommandesFenetres::lignes(rangeur);
    const QStringList ids = identifiants(toutes);
    // Makes sure that the collection is complete before drawing it. Prefixes ending with a dot
    // stand for families whose suffix varies, such as the number of an app or the identity of a
    // space.
    for (const QString &attendu :
         {u"systeme.eteindre"_s, u"majs.rechercher"_s, u"espaces.lancer."_s, u"bureau.remettre"_s,
          u"systeme.quitter."_s, u"systeme.forcer."_s, u"systeme.ejecter."_s}) {
        EXPECT_TRUE(std::any_of(ids.begin(), ids.end(), [&](const QString &id) { return id.startsWith(attendu); }))
            << attendu.toStdString();
    }

    // Chaque ligne seule dans la barre, dessinée hors écran : du blanc dans sa tuile.
    essais::PiloteBarre barre;
    plateforme::SourceIconesSimulee source;
    Icones icones{source};
    vues::VueResultats vue(barre.modele, icones, [] { return true; });
    // One band of 44 pixels per collected row, duplicates included, so it is at least as tall as
    // needed; the copy saved at the end is cut to the rows really drawn.
    QImage planche(680, 44 * int(toutes.size()), QImage::Format_ARGB32);
    planche.fill(Qt::transparent);
    QPainter peintre(&planche);
    QSet<QString> vus;
    int rang = 0;
    for (ElementCommande element : toutes) {
        if (vus.contains(element.identifiant))
            continue;
        vus.insert(element.identifiant);
        // Each row gets the same invented name, so that one typed text finds it and no other
        // command competes with it.
        element.noms = {u"zqxsymbole"_s};
        // Published first, then the input is cleared and typed again, so the search runs on the
        // new command and not on the result of the previous one.
        barre.publierCommandes({element});
        barre.effacerTout();
        barre.taper(u"zqxsymbole"_s);
        vue.resize(680, vue.sizeHint().height());
        vue.show();
        QApplication::processEvents();
        // Other kinds of rows may be offered for the same text, so the command's row is picked by
        // its genre and not by its position.
        const auto ligne = std::find_if(vue.lignes().begin(), vue.lignes().end(), [](const vues::LigneResultat *l) {
            return l->resultat().genre() == Resultat::Genre::commande;
        });
        ASSERT_NE(ligne, vue.lignes().end()) << element.identifiant.toStdString();
        const QImage image = (*ligne)->grab().toImage();
        peintre.drawImage(0, 44 * rang++, image);
        // A dozen bright pixels may come from smoothing at the edges; a drawn symbol leaves more.
        // The message names the row and its symbol.
        EXPECT_GT(pixelsDuSymbole(image), 12)
            << element.identifiant.toStdString() << " : « " << element.symbole.toStdString() << " »";
    }
    peintre.end();
    // A fixed folder, so the sheet of rows can be looked at after the run; each run overwrites the
    // previous image.
    const QString dossierImages = QDir::temp().filePath(u"pimlet-images"_s);
    QDir().mkpath(dossierImages);
    planche.copy(0, 0, 680, 44 * rang).save(dossierImages + u"/lignes-commandes.png"_s);
}

TEST(Delegue, LaQuestionDAbandonDUnTexteRapideSeMontreEnFeuilleSurLesReglages)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    d.afficherReglages(OngletReglages::textes, true);
    TextesRapides &textes = d.textesRapides();
    // Un texte en cours d'édition, jamais enregistré, puis un autre demandé : la question attend.
    textes.definirFiche(TexteRapide{QUuid::createUuid(), u"bjr"_s, u"Bonjour"_s, true});
    // Complete and active, so that the only obstacle to showing it is the text being edited.
    const TexteRapide autre{QUuid::createUuid(), u"adr"_s, u"1 rue du Port"_s, true};
    textes.montrer(autre);
    // The request is kept aside instead of replacing the text being edited; that pending value is
    // what brings up the question.
    ASSERT_TRUE(textes.ficheEnAttente().has_value());
    tourner();
    auto *carte = d.fenetreReglages()->findChild<CarteAlerte *>();
    ASSERT_NE(carte, nullptr);
    EXPECT_EQ(carte->titre(), u"Abandonner vos changements ?"_s);
    EXPECT_TRUE(carte->window()->isVisible());
    // A child of the settings by ownership, yet in a window of its own: that is what makes it a
    // sheet and not a part of the page.
    EXPECT_NE(carte->window(), d.fenetreReglages());

    // Annuler garde l'édition et ferme la feuille.
    banc.temps().avancer(std::chrono::seconds(1));
    carte->boutonAnnuler()->click();
    tourner();
    // Cancelling drops the request along with the sheet, so the same text has to be asked for
    // again below.
    EXPECT_EQ(textes.ficheEnAttente(), std::nullopt);
    EXPECT_EQ(textes.fiche()->mot, u"bjr"_s);
    EXPECT_EQ(d.fenetreReglages()->findChild<CarteAlerte *>(), nullptr);

    // Abandonner passe au texte qui attendait.
    textes.montrer(autre);
    tourner();
    // Looked up again: the first card was deleted when its sheet closed, and the old pointer must
    // not be used.
    carte = d.fenetreReglages()->findChild<CarteAlerte *>();
    ASSERT_NE(carte, nullptr);
    banc.temps().avancer(std::chrono::seconds(1));
    carte->boutonAgir()->click();
    tourner();
    EXPECT_EQ(textes.ficheEnAttente(), std::nullopt);
    // The waiting text takes the place of the abandoned one, and nothing stays pending.
    EXPECT_EQ(textes.fiche(), autre);
    EXPECT_EQ(d.fenetreReglages()->findChild<CarteAlerte *>(), nullptr);
}
