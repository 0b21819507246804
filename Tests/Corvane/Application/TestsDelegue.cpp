// Le délégué sur le système simulé, sans écran : le branchement du démarrage, la table des commandes, le menu
// d'état, l'état de l'icône, les fenêtres, les liens.

#include "Corvane/Application/AlerteMarque.h"
#include "Corvane/Application/Delegue.h"
#include "Corvane/Application/EtatReglages.h"
#include "Corvane/Application/FenetreSimple.h"
#include "Corvane/Application/Preferences.h"
#include "Corvane/Application/RaccourciGlobal.h"
#include "Corvane/Applis/SourceApplis.h"
#include "Corvane/Barre/CommandesSysteme.h"
#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Fenetres/RangeurFenetres.h"
#include "Corvane/MisesAJour/MisesAJour.h"
#include "Corvane/MisesAJour/PiloteMisesAJour.h"
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Retenue.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/CadreMisesAJourSimule.h"
#include "Plateforme/Simule/ClavierSimule.h"
#include "Plateforme/Simule/ServeurFenetresSimule.h"
#include "Plateforme/Simule/SessionSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Simule/TouchesGlobalesSimulees.h"
#include "Plateforme/Systeme.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Un rangeur joué : réglages et écrans posés par l'essai, chaque travail noté.
class RangeurJoue final : public PortRangeur
{
public:
    ReglagesFenetres reglagesJoues;
    QList<EcranDecrit> ecransJoues;
    QString fichier;
    QStringList travaux;
    QList<bool> demarrages;
    QList<ElementMenu> entrees;
    bool enCours_ = false;
    bool manquante = false;
    int taches = 0;

    const ReglagesFenetres &reglages() const override { return reglagesJoues; }
    QList<EcranDecrit> ecrans() const override { return ecransJoues; }
    bool enCours() const override { return enCours_; }
    void definirEnCours(bool enCours) override
    {
        enCours_ = enCours;
        travaux.append(enCours ? u"enCours"_s : u"fini"_s);
    }
    int tachesEnCours() const override { return taches; }
    bool accessibiliteManquante() const override { return manquante; }
    void definirAccessibiliteManquante(bool m) override
    {
        manquante = m;
        Q_EMIT accessibiliteManquanteChange(m);
    }
    QString nomPropose() const override { return u"Mon bureau"_s; }
    void enTache(std::function<QCoro::Task<>()> travail) override
    {
        ++taches;
        [](RangeurJoue *soi, std::function<QCoro::Task<>()> travail) -> QCoro::Task<> {
            co_await travail();
            --soi->taches;
        }(this, std::move(travail));
    }
    QCoro::Task<> rangerSansVerrou(std::optional<Setup> setup, bool auDemarrage, bool rouvrir, QStringList) override
    {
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
    void rangerAuDemarrageSiBesoin(bool rouvrirApplis) override { demarrages.append(rouvrirApplis); }
    QList<ElementMenu> mesFenetres(std::function<void(const QString &)>) const override { return entrees; }
};

// Un gestionnaire des mises à jour joué.
class MisesAJourJouees final : public PortMisesAJour
{
public:
    int recherches = 0;
    int demarrages = 0;
    int reprises = 0;
    int surveillances = 0;
    std::optional<QString> version;
    std::optional<InstallationAutomatique::Relance> relance;

    ElementCommande element() const override { return {identifiantRechercher, u"maj"_s, {}, {}, {}}; }
    ElementMenu elementMenu(std::function<void()> action) const override
    {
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

void tourner()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct Banc
{
    RemplacementLocalisation francais{LangueInterface::fr};
    QTemporaryDir dossier;
    plateforme::Systeme systeme = plateforme::systemeSimule();
    Preferences preferences{*systeme.defauts};
    MisesAJourJouees *majs = nullptr;
    RangeurJoue *rangeur = nullptr;
    std::unique_ptr<Delegue> delegue;
    // Celle du délégué : le vrai rangeur, sur le système simulé.
    Delegue::FabriqueRangeur fabriqueParDefaut;

    // Sans gestionnaire joué, le délégué prend celui du programme, sur le programme de mise à jour simulé.
    explicit Banc(bool gestionnaireJoue = true)
    {
        std::unique_ptr<MisesAJourJouees> gestionnaire;
        if (gestionnaireJoue) {
            gestionnaire = std::make_unique<MisesAJourJouees>();
            majs = gestionnaire.get();
        }
        delegue = std::make_unique<Delegue>(systeme, preferences, std::move(gestionnaire));
        fabriqueParDefaut = delegue->fabriqueRangeur;
        delegue->fabriqueRangeur = [this](const QString &fichier) {
            auto joue = std::make_unique<RangeurJoue>();
            joue->fichier = fichier;
            rangeur = joue.get();
            return joue;
        };
    }

    // Les lectures de fond des sources lisent le système simulé : elles finissent avant qu'il ne parte.
    ~Banc()
    {
        essais::attendre(
            [this] { return !delegue->applis().lectureEnCours() && !delegue->pagesWeb().lectureEnCours(); });
        delegue.reset();
        temps().avancer(plateforme::Duree::zero());
    }

    plateforme::TempsVirtuel &temps() { return static_cast<plateforme::TempsVirtuel &>(*systeme.horloge); }
    plateforme::TouchesGlobalesSimulees &touches()
    {
        return static_cast<plateforme::TouchesGlobalesSimulees &>(*systeme.touchesGlobales);
    }
    plateforme::ClavierSimule &clavier() { return static_cast<plateforme::ClavierSimule &>(*systeme.clavier); }

    // Ce que les autres font de cette combinaison.
    void occuper(const Raccourci &raccourci, plateforme::TouchesGlobalesSimulees::Occupation occupation)
    {
        touches().occuper(raccourci.codeTouche, RaccourciGlobal::modificateursSysteme(raccourci.modificateurs),
                          occupation, -25);
    }
    // L'utilisateur appuie sur la combinaison, où qu'il soit.
    int appuyer(const Raccourci &raccourci)
    {
        return touches().appuyer(raccourci.codeTouche, RaccourciGlobal::modificateursSysteme(raccourci.modificateurs));
    }

    Delegue::Parametres parametres(bool essai = false)
    {
        Delegue::Parametres p;
        p.essai = essai;
        p.serviceCle = u"fr.pimlet.Pimlet"_s;
        p.dossierRaccourcis = dossier.path();
        p.fichierFenetres = dossier.filePath(u"fenetres.json"_s);
        return p;
    }

    void demarrer(bool essai = false)
    {
        delegue->demarrer(parametres(essai));
        tourner();
    }

    QStringList titresMenu()
    {
        QStringList titres;
        for (const ElementMenu &element : delegue->elementsMenu())
            titres.append(element.estSeparateur() ? u"—"_s : element.titre);
        return titres;
    }

    ElementMenu entree(const QString &titre)
    {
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
    QStringList ids;
    for (const ElementCommande &commande : commandes)
        ids.append(commande.identifiant);
    return ids;
}

Setup espace(const QString &nom, int applis, int pages)
{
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
    return {id, id, QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1050)};
}

} // namespace

// --- Démarrage ---

TEST(Delegue, DemarrerCreeEtBrancheChaqueObjet)
{
    Banc banc;
    EXPECT_EQ(banc.delegue->modele(), nullptr);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    ASSERT_NE(d.modele(), nullptr);
    ASSERT_NE(d.controleur(), nullptr);
    ASSERT_NE(d.raccourcis(), nullptr);
    ASSERT_NE(d.textesRapides(), nullptr);
    ASSERT_NE(d.compte(), nullptr);
    ASSERT_EQ(d.rangeur(), banc.rangeur);
    EXPECT_EQ(banc.rangeur->fichier, banc.dossier.filePath(u"fenetres.json"_s));
    EXPECT_EQ(d.raccourcis()->dossier(), banc.dossier.path());
    EXPECT_EQ(d.textesRapides()->dossier(), banc.dossier.path());
    ASSERT_NE(d.elementBarre(), nullptr);
    EXPECT_EQ(d.elementBarre()->contextMenu(), d.menuEtat());
    // Le lancement ordinaire : le gestionnaire lit la relance puis démarre, l'accueil se montre.
    EXPECT_EQ(banc.majs->reprises, 1);
    EXPECT_EQ(banc.majs->demarrages, 1);
    ASSERT_NE(d.fenetreAccueil(), nullptr);
    EXPECT_TRUE(d.fenetreAccueil()->isVisible());
    EXPECT_EQ(d.fenetreAccueil()->windowTitle(), u"Bienvenue"_s);
    EXPECT_EQ(banc.rangeur->demarrages, QList<bool>{false});
    // Les fermetures du gestionnaire répondent pour le délégué.
    EXPECT_FALSE(banc.majs->utilisation().barreOuverte);
    d.controleur()->afficher();
    EXPECT_TRUE(banc.majs->utilisation().barreOuverte);
}

TEST(Delegue, LeGestionnaireDuProgrammeRepondALaBarreEtAuMenu)
{
    Banc banc(false);
    auto *gestionnaire = dynamic_cast<MisesAJour *>(&banc.delegue->misesAJour());
    ASSERT_NE(gestionnaire, nullptr);
    banc.systeme.defauts->ecrire(Preferences::Cles::miseAJour, u"demander"_s);
    banc.demarrer();
    EXPECT_TRUE(identifiants(banc.delegue->commandesDeLaBarre()).contains(u"majs.rechercher"_s));
    auto *cadre = dynamic_cast<plateforme::CadreMisesAJourSimule *>(gestionnaire->updater());
    ASSERT_NE(cadre, nullptr);
    EXPECT_EQ(cadre->demarrages, 1);
    // La commande de la barre lance la recherche de l'utilisateur, que le pilote montre.
    banc.delegue->executer(u"majs.rechercher"_s);
    EXPECT_EQ(cadre->verifications, 1);
    // Une version montrée après une vérification de fond change l'entrée du menu.
    gestionnaire->pilote().versionMontree(u"9.1"_s, false);
    tourner();
    banc.entree(u"Installer Pimlet 9.1…"_s);
    // L'activité relevée par le délégué sert la politique d'installation.
    banc.delegue->controleur()->afficher();
    EXPECT_TRUE(gestionnaire->utilisation().barreOuverte);
}

TEST(Delegue, LeReleveDActiviteSuitLaBarreEtLesReglages)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    ASSERT_TRUE(d.suivi().suit());

    // Rien d'ouvert : le temps depuis la dernière interaction court.
    banc.temps().avancer(std::chrono::seconds(40));
    EXPECT_DOUBLE_EQ(banc.majs->utilisation().depuisInteraction, 40);

    // La barre ouverte compte comme une interaction qui dure.
    d.controleur()->afficher();
    banc.temps().avancer(std::chrono::seconds(5));
    EXPECT_DOUBLE_EQ(banc.majs->utilisation().depuisInteraction, 0);
    d.controleur()->masquer();

    // Les réglages qui s'ouvrent sont une fenêtre qui compte : le gestionnaire réarme son attente.
    const int avant = banc.majs->fenetresChangees;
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
    p.fichierFenetres.reset();
    banc.delegue->demarrer(p);
    EXPECT_TRUE(banc.rangeur->fichier.endsWith(u"/fenetres.json"_s));
    EXPECT_FALSE(banc.rangeur->fichier.startsWith(banc.dossier.path()));
}

TEST(Delegue, LesFermeturesDuModeleSuiventLesMagasins)
{
    Banc banc;
    banc.demarrer();
    Delegue &d = *banc.delegue;
    ModeleBarre &modele = *d.modele();

    // Créer un raccourci depuis la barre : un brouillon, puis l'onglet des raccourcis.
    modele.creerRaccourci(std::nullopt);
    EXPECT_TRUE(d.raccourcis()->fiche().has_value());
    ASSERT_NE(d.fenetreReglages(), nullptr);
    EXPECT_TRUE(d.fenetreReglages()->isVisible());
    EXPECT_EQ(d.ongletReglages(), OngletReglages::raccourcis);

    // Le rangeur demande sa page : l'onglet des espaces.
    banc.rangeur->montrer();
    EXPECT_EQ(d.ongletReglages(), OngletReglages::espaces);
    // Le contrôleur ouvre les réglages sur l'onglet qu'il nomme.
    modele.ouvrirReglages(OngletReglages::pages);
    EXPECT_EQ(d.ongletReglages(), OngletReglages::pages);

    // Le rangeur demande un enregistrement : la barre s'ouvre pour nommer l'espace.
    banc.rangeur->demanderEnregistrement();
    tourner();
    banc.temps().avancer(plateforme::Duree::zero());
    tourner();
    EXPECT_FALSE(d.nomEnPreparation());
    EXPECT_TRUE(d.controleur()->estAffichee());
    EXPECT_EQ(modele.mode(), ModeleBarre::Mode::nommer);
}

TEST(Delegue, LaListeDesCommandesDeLaBarreGardeSonOrdre)
{
    Banc banc;
    banc.demarrer();
    Delegue &d = *banc.delegue;
    const QList<ElementCommande> liste = d.modele()->commandes();
    QList<ElementCommande> attendue = Delegue::commandes(*banc.rangeur);
    attendue.append(banc.majs->element());
    attendue.append(Raccourcis::elementNouveau());
    attendue.append(TextesRapides::elementNouveau());
    attendue += d.commandesSysteme()->elements(u""_s);
    EXPECT_EQ(identifiants(liste), identifiants(attendue));

    // Refaite à chaque appel : les commandes du système suivent le texte tapé.
    d.modele()->modifierSaisie(u"éjecter"_s);
    EXPECT_EQ(identifiants(d.modele()->commandes()).mid(attendue.size() - d.commandesSysteme()->elements(u""_s).size()),
              identifiants(d.commandesSysteme()->elements(u"éjecter"_s)));
}

TEST(Delegue, UnLancementDeSessionRouvreLesApplis)
{
    struct Cas
    {
        bool element;
        std::optional<qint64> depuis;
        bool attendu;
    };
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
            const qint64 maintenant = temps.maintenant().toSecsSinceEpoch();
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
        std::optional<OngletReglages> attendu;
    };
    for (const Cas &c : QList<Cas>{{u"espaces"_s, false, OngletReglages::espaces},
                                   {u"compte"_s, true, OngletReglages::compte},
                                   {u"inconnu"_s, true, std::nullopt},
                                   {std::nullopt, true, std::nullopt}}) {
        Banc banc;
        banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
        InstallationAutomatique::Relance relance;
        if (c.onglet)
            relance.reglages = InstallationAutomatique::ReglagesOuverts{*c.onglet, c.auClavier};
        banc.majs->relance = relance;
        banc.demarrer();
        EXPECT_TRUE(banc.rangeur->demarrages.isEmpty());
        FenetreSimple *fenetre = banc.delegue->fenetreReglages();
        if (!c.attendu) {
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
    EXPECT_EQ(banc.delegue->fenetreAccueil(), nullptr);
}

TEST(Delegue, CommencerDepuisLAccueilLeRetientEtArmeLesMisesAJour)
{
    Banc banc;
    banc.demarrer();
    FenetreSimple *accueil = banc.delegue->fenetreAccueil();
    ASSERT_NE(accueil, nullptr);
    static_cast<ContenuAccueil *>(accueil->contenu())->commencer();
    EXPECT_EQ(banc.systeme.defauts->booleen(Preferences::Cles::accueilVu), true);
    EXPECT_FALSE(accueil->isVisible());
    EXPECT_EQ(banc.majs->surveillances, 1);
}

TEST(Delegue, LeModeDeVerificationNeLanceNiAccueilNiMisesAJourNiLiens)
{
    Banc banc;
    banc.delegue->ouvrirLiens({QUrl(u"pimlet://connexion?t=pmlt_abc"_s)});
    banc.demarrer(true);
    EXPECT_TRUE(banc.delegue->enEssai());
    EXPECT_EQ(banc.delegue->fenetreAccueil(), nullptr);
    EXPECT_EQ(banc.majs->reprises, 0);
    EXPECT_EQ(banc.majs->demarrages, 0);
    EXPECT_TRUE(banc.rangeur->demarrages.isEmpty());
    EXPECT_EQ(banc.delegue->liensEnAttente().size(), 1);
    // Les fermetures du gestionnaire restent les siennes : occupé, rien à rouvrir.
    EXPECT_TRUE(banc.majs->utilisation().barreOuverte);
}

// --- Commandes ---

TEST(Delegue, LesCommandesQuiVeulentLeRangeurNeFontRienSansLui)
{
    Banc banc;
    for (const QString &id : {u"majs.rechercher"_s, u"fenetres.ranger"_s, u"fenetres.enregistrer"_s,
                              u"bureau.enregistrer"_s, u"bureau.remettre"_s, u"bureau.ranger.nom"_s}) {
        int faites = 0;
        banc.delegue->executer(id, [&] { ++faites; });
        EXPECT_EQ(faites, 1) << id.toStdString();
    }
    EXPECT_EQ(banc.majs->recherches, 0);
    EXPECT_FALSE(banc.delegue->nomEnPreparation());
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
        banc.rangeur->travaux.clear();
        int faites = 0;
        banc.delegue->executer(c.identifiant, [&] { ++faites; });
        tourner();
        EXPECT_EQ(faites, 1) << c.identifiant.toStdString();
        EXPECT_EQ(banc.rangeur->travaux, c.travaux) << c.identifiant.toStdString();
        EXPECT_EQ(banc.rangeur->taches, 0);
    }

    banc.delegue->executer(u"majs.rechercher"_s);
    EXPECT_EQ(banc.majs->recherches, 1);
}

TEST(Delegue, UnRangementEnCoursNEnLancePasUnSecond)
{
    Banc banc;
    banc.demarrer();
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
    EXPECT_TRUE(d.raccourcis()->fiche().has_value());
    EXPECT_EQ(d.ongletReglages(), OngletReglages::raccourcis);
    ASSERT_NE(d.fenetreReglages(), nullptr);
    EXPECT_TRUE(d.fenetreReglages()->isVisible());

    d.executer(u"textes-rapides.nouveau"_s);
    ASSERT_TRUE(d.textesRapides()->fiche().has_value());
    EXPECT_TRUE(d.textesRapides()->fiche()->mot.isEmpty());
    EXPECT_TRUE(d.textesRapides()->fiche()->actif);
    EXPECT_EQ(d.ongletReglages(), OngletReglages::textes);
}

TEST(Delegue, LesCommandesDuSystemeDisentElleMemesQuandEllesSontFaites)
{
    Banc banc;
    banc.demarrer();
    int faites = 0;
    // Une commande de la famille que rien ne vise : prise, jamais faite.
    banc.delegue->executer(u"systeme.quitter.424242"_s, [&] { ++faites; });
    EXPECT_EQ(faites, 0);
}

TEST(Delegue, DeuxDemandesDeNomOuvrentLeNommageUneFois)
{
    Banc banc;
    // L'utilisateur met une seconde à répondre à la question des navigateurs.
    int questions = 0;
    banc.delegue->autoriserNavigateurs = [&]() -> QCoro::Task<> {
        ++questions;
        return [](plateforme::TempsVirtuel &temps) -> QCoro::Task<> {
            co_await temps.attendre(std::chrono::seconds(1));
        }(banc.temps());
    };
    banc.demarrer();
    Delegue &d = *banc.delegue;
    d.executer(u"fenetres.enregistrer"_s);
    EXPECT_TRUE(d.nomEnPreparation());
    EXPECT_TRUE(d.utilisation().actionEnCours);
    d.executer(u"fenetres.enregistrer"_s);
    EXPECT_FALSE(d.controleur()->estAffichee());
    banc.temps().avancer(std::chrono::seconds(1));
    tourner();
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(d.controleur()->estAffichee());
    EXPECT_EQ(d.modele()->mode(), ModeleBarre::Mode::nommer);
    EXPECT_EQ(d.modele()->saisie(), u"Mon bureau"_s);
}

// --- Lignes des fenêtres ---

TEST(Delegue, SansEspaceLesLignesDesFenetresEtDuBureau)
{
    RemplacementLocalisation francais(LangueInterface::fr);
    RangeurJoue rangeur;
    const QList<ElementCommande> lignes = Delegue::commandes(rangeur);
    EXPECT_EQ(identifiants(lignes),
              (QStringList{u"fenetres.ranger"_s, u"fenetres.enregistrer"_s, u"bureau.ranger.nom"_s,
                           u"bureau.ranger.type"_s, u"bureau.ranger.date"_s, u"bureau.enregistrer"_s}));
    EXPECT_EQ(lignes[0].titre, u"Ranger mes fenêtres"_s);
    EXPECT_EQ(lignes[0].sousTitre, u"Selon vos règles, ou enregistrez d'abord un espace de travail"_s);
    EXPECT_EQ(lignes[0].noms,
              (QStringList{u"Ranger mes fenêtres"_s, u"Ranger mes fenêtres"_s, u"Arrange my windows"_s}));
    EXPECT_EQ(lignes[1].titre, u"Enregistrer cet espace de travail…"_s);
    EXPECT_EQ(lignes[1].symbole, u"macwindow.badge.plus"_s);
    EXPECT_EQ(lignes[1].noms.size(), 8);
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
    const QList<ElementCommande> lignes = Delegue::commandes(rangeur);
    EXPECT_EQ(identifiants(lignes).mid(2, 3),
              (QStringList{u"bureau.ranger.type"_s, u"bureau.ranger.nom"_s, u"bureau.ranger.date"_s}));
    EXPECT_EQ(lignes[2].titre, u"Ranger mon bureau"_s);
    EXPECT_EQ(lignes[2].sousTitre, u"Par type"_s);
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
    rangeur.reglagesJoues.demarrage = {ChoixParEcrans{{ecran(u"A"_s)}, maison.id}};
    const QList<ElementCommande> lignes = Delegue::commandes(rangeur);
    ASSERT_GE(lignes.size(), 3);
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
    places.ecrans = {ecran(u"A"_s)};
    places.enregistreeLe = QDateTime::currentDateTimeUtc();
    rangeur.reglagesJoues.iconesSeules = {places};
    rangeur.ecransJoues = {ecran(u"B"_s)};
    EXPECT_FALSE(identifiants(Delegue::commandes(rangeur)).contains(u"bureau.remettre"_s));
    rangeur.ecransJoues = {ecran(u"A"_s)};
    EXPECT_EQ(identifiants(Delegue::commandes(rangeur)).last(), u"bureau.remettre"_s);
}

// --- Menu d'état ---

TEST(Delegue, SansRangeurLeMenuCommenceParUnSeparateur)
{
    Banc banc;
    EXPECT_EQ(banc.titresMenu(), (QStringList{u"—"_s, u"Ouvrir la barre"_s, u"—"_s, u"—"_s, u"Réglages…"_s,
                                              u"Rechercher"_s, u"—"_s, u"Quitter Pimlet"_s}));
}

TEST(Delegue, LeMenuSuitLeRangeurEtSesEntrees)
{
    Banc banc;
    banc.demarrer();
    ElementMenu fenetres;
    fenetres.titre = u"Ranger mes fenêtres"_s;
    banc.rangeur->entrees = {fenetres};
    banc.rangeur->manquante = true;
    EXPECT_EQ(banc.titresMenu(), (QStringList{u"Ranger mes fenêtres"_s, u"—"_s, u"Ouvrir la barre"_s, u"—"_s,
                                              u"Autoriser l'Accessibilité pour ranger vos fenêtres…"_s, u"—"_s,
                                              u"Réglages…"_s, u"Rechercher"_s, u"—"_s, u"Quitter Pimlet"_s}));
    EXPECT_EQ(banc.entree(u"Autoriser l'Accessibilité pour ranger vos fenêtres…"_s).symbole,
              u"exclamationmark.triangle"_s);
    EXPECT_EQ(banc.entree(u"Réglages…"_s).touches, QKeySequence(Qt::MetaModifier | Qt::Key_Comma));
    EXPECT_EQ(banc.entree(u"Quitter Pimlet"_s).touches, QKeySequence(Qt::MetaModifier | Qt::Key_Q));
}

TEST(Delegue, OuvrirLaBarreMontreLaTouchePourLaBarreDEspaceSeulement)
{
    Banc banc;
    EXPECT_EQ(banc.entree(u"Ouvrir la barre"_s).touches, QKeySequence(Qt::AltModifier | Qt::Key_Space));
    Raccourci controleOptionK{40, Raccourci::Modificateurs::controle | Raccourci::Modificateurs::option, u"k"_s};
    banc.preferences.definirRaccourci(controleOptionK);
    EXPECT_TRUE(banc.entree(u"Ouvrir la barre"_s).touches.isEmpty());
    Raccourci tous{49,
                   Raccourci::Modificateurs::controle | Raccourci::Modificateurs::majuscule |
                       Raccourci::Modificateurs::commande,
                   std::nullopt};
    banc.preferences.definirRaccourci(tous);
    EXPECT_EQ(banc.entree(u"Ouvrir la barre"_s).touches,
              QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_Space));
}

TEST(Delegue, LesActionsDuMenu)
{
    Banc banc;
    banc.demarrer();
    Delegue &d = *banc.delegue;
    banc.rangeur->manquante = true;
    banc.entree(u"Ouvrir la barre"_s).action();
    EXPECT_TRUE(d.controleur()->estAffichee());
    banc.entree(u"Autoriser l'Accessibilité pour ranger vos fenêtres…"_s).action();
    EXPECT_EQ(d.ongletReglages(), OngletReglages::fenetres);
    // « Réglages… » garde l'onglet montré.
    d.fenetreReglages()->close();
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
    auto textes = [menu] {
        QStringList t;
        for (const QAction *action : menu->actions())
            t.append(action->isSeparator() ? u"—"_s : action->text());
        return t;
    };
    EXPECT_EQ(textes(), banc.titresMenu());
    EXPECT_EQ(menu->actions().at(1)->shortcut(), QKeySequence(Qt::AltModifier | Qt::Key_Space));

    // Un changement sans signal se voit à l'ouverture.
    banc.rangeur->manquante = true;
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(textes().contains(u"Autoriser l'Accessibilité pour ranger vos fenêtres…"_s));

    // Une version en attente refait le menu, au tour suivant.
    banc.majs->version = u"2.0"_s;
    Q_EMIT banc.majs->versionEnAttenteChange();
    EXPECT_FALSE(textes().contains(u"Installer 2.0"_s));
    tourner();
    EXPECT_TRUE(textes().contains(u"Installer 2.0"_s));

    // La langue change : le menu se refait dans la nouvelle.
    banc.francais.localisation().appliquer(LangueInterface::en);
    tourner();
    EXPECT_FALSE(textes().contains(u"Ouvrir la barre"_s));
    EXPECT_TRUE(textes().contains(Localisation::texte(u"Ouvrir la barre")));
}

// --- Icône ---

TEST(Delegue, EtatDeLIconeUneConversationPasseDevantLAcces)
{
    using Conversation = ModeleBarre::Conversation;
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
    // Avant le démarrage, rien ne s'ouvre.
    banc.delegue->afficherReglages(OngletReglages::compte, true);
    EXPECT_EQ(banc.delegue->fenetreReglages(), nullptr);
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    d.afficherReglages(OngletReglages::pages, true);
    FenetreSimple *premiere = d.fenetreReglages();
    ASSERT_NE(premiere, nullptr);
    EXPECT_EQ(premiere->windowTitle(), u"Réglages de Pimlet"_s);
    d.afficherReglages(OngletReglages::compte, true);
    EXPECT_EQ(d.fenetreReglages(), premiere);
    d.afficherReglages(std::nullopt, true);
    EXPECT_EQ(d.ongletReglages(), OngletReglages::compte);
    EXPECT_EQ(d.contenuReglages()->titresAffiches().last(), u"▸ Compte"_s);
    EXPECT_EQ(d.contenuReglages()->titresAffiches().first(), u"   Général"_s);
}

TEST(Delegue, RouvrirMontreLesReglagesSurGeneral)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    d.afficherReglages(OngletReglages::pages, false);
    d.fenetreReglages()->close();
    Journal::Capture journal;
    d.rouvrir();
    EXPECT_TRUE(d.fenetreReglages()->isVisible());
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
    d.fenetreReglages()->close();
    EXPECT_FALSE(banc.majs->reglagesOuverts().has_value());
}

TEST(Delegue, LesLiensRecusPendantLeDemarrageSontTraitesUneFoisALaFin)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    const QUrl premier(u"pimlet://connexion?t=pml_premier_________________________________111"_s);
    const QUrl autre(u"https://exemple.fr/"_s);
    const QUrl second(u"pimlet://connexion?t=pml_second__________________________________222"_s);
    QSignalSpy recus(banc.delegue.get(), &Delegue::lienRecu);
    banc.delegue->ouvrirLiens({premier, autre});
    banc.delegue->ouvrirLiens({second});
    EXPECT_EQ(recus.count(), 0);
    EXPECT_EQ(banc.delegue->liensEnAttente().size(), 3);
    banc.demarrer();
    EXPECT_TRUE(banc.delegue->liensEnAttente().isEmpty());
    ASSERT_EQ(recus.count(), 2);
    EXPECT_EQ(recus.at(0).at(0).toUrl(), premier);
    EXPECT_EQ(recus.at(1).at(0).toUrl(), second);
    EXPECT_EQ(banc.delegue->ongletReglages(), OngletReglages::compte);
    EXPECT_TRUE(banc.delegue->fenetreReglages()->isVisible());

    // Après le démarrage, chaque lien passe aussitôt.
    banc.delegue->ouvrirLiens({premier, second});
    ASSERT_EQ(recus.count(), 4);
    EXPECT_EQ(recus.at(2).at(0).toUrl(), premier);
    EXPECT_EQ(recus.at(3).at(0).toUrl(), second);
}

// --- Touche d'ouverture ---

TEST(Delegue, LaToucheDOuvertureSEnregistreAuDemarrageEtBasculeLaBarre)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    ASSERT_NE(d.raccourci(), nullptr);
    EXPECT_EQ(d.raccourci()->actuel(), Raccourci::parDefaut());
    EXPECT_EQ(banc.touches().enregistrements().size(), 1);
    EXPECT_EQ(d.fenetreReglages(), nullptr);
    EXPECT_EQ(banc.appuyer(Raccourci::parDefaut()), 1);
    EXPECT_TRUE(d.controleur()->estAffichee());
    banc.appuyer(Raccourci::parDefaut());
    EXPECT_FALSE(d.controleur()->estAffichee());
}

TEST(Delegue, UneToucheRefuseeOuPriseOuvreLesReglagesSurGeneral)
{
    using Occupation = plateforme::TouchesGlobalesSimulees::Occupation;
    struct Cas
    {
        Occupation occupation;
        bool reglages;
    };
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
        EXPECT_TRUE(banc.touches().enregistrements().isEmpty());
    }
    Banc banc;
    const Raccourci controleK{40, Raccourci::Modificateurs::controle, u"k"_s};
    Delegue::Parametres p = banc.parametres(true);
    p.raccourciEssai = controleK;
    banc.delegue->demarrer(p);
    EXPECT_EQ(banc.delegue->raccourci()->actuel(), controleK);
    // Enregistrée, mais rien d'écrit dans les préférences.
    EXPECT_FALSE(banc.systeme.defauts->valeur(Preferences::Cles::raccourci).has_value());
}

TEST(Delegue, AppliquerUneToucheLaRetientEtRefaitLeMenu)
{
    Banc banc;
    const Raccourci controleEspace{49, Raccourci::Modificateurs::controle, std::nullopt};
    // Sans touche d'ouverture (avant le démarrage), le refus du système.
    EXPECT_EQ(banc.delegue->appliquerRaccourci(controleEspace), IssueRaccourci::refuse(-50));
    banc.demarrer();
    EXPECT_EQ(banc.delegue->appliquerRaccourci(controleEspace), IssueRaccourci::enregistre());
    EXPECT_EQ(banc.preferences.raccourci(), controleEspace);
    QKeySequence touches;
    for (const QAction *action : banc.delegue->menuEtat()->actions()) {
        if (action->text() == u"Ouvrir la barre"_s)
            touches = action->shortcut();
    }
    EXPECT_EQ(touches, QKeySequence(Qt::ControlModifier | Qt::Key_Space));
    // Une touche prise ne touche pas aux préférences.
    const Raccourci prise{40, Raccourci::Modificateurs::commande, u"k"_s};
    banc.occuper(prise, plateforme::TouchesGlobalesSimulees::Occupation::priseSeule);
    EXPECT_EQ(banc.delegue->appliquerRaccourci(prise), IssueRaccourci::dejaPris());
    EXPECT_EQ(banc.preferences.raccourci(), controleEspace);
}

TEST(Delegue, LAvisDeTouchePartageeSeDonneUneFoisEtLaPressionLeFerme)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.occuper(Raccourci::parDefaut(), plateforme::TouchesGlobalesSimulees::Occupation::partagee);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    ASSERT_TRUE(d.etatReglages()->aidePartage().has_value());
    const QString cle = d.etatReglages()->aidePartage()->cle();
    ASSERT_NE(d.fenetrePartage(), nullptr);
    EXPECT_TRUE(d.fenetrePartage()->isVisible());
    EXPECT_EQ(d.fenetrePartage()->windowTitle(), d.etatReglages()->aidePartage()->titre());
    EXPECT_EQ(banc.systeme.defauts->textes(Preferences::Cles::raccourcisPartagesDits), QStringList{cle});

    // La pression ferme l'avis et ouvre la barre.
    banc.appuyer(Raccourci::parDefaut());
    EXPECT_EQ(d.fenetrePartage(), nullptr);
    EXPECT_TRUE(d.controleur()->estAffichee());
    tourner();

    // Au lancement suivant, le même avis ne revient pas.
    Banc suivant;
    suivant.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    suivant.systeme.defauts->ecrire(Preferences::Cles::raccourcisPartagesDits, QStringList{cle});
    suivant.occuper(Raccourci::parDefaut(), plateforme::TouchesGlobalesSimulees::Occupation::partagee);
    suivant.demarrer();
    EXPECT_TRUE(suivant.delegue->etatReglages()->aidePartage().has_value());
    EXPECT_EQ(suivant.delegue->fenetrePartage(), nullptr);
}

TEST(Delegue, GarderLaTouchePartageeFermeLAvis)
{
    Banc banc;
    banc.systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
    banc.occuper(Raccourci::parDefaut(), plateforme::TouchesGlobalesSimulees::Occupation::partagee);
    banc.demarrer();
    Delegue &d = *banc.delegue;
    ASSERT_NE(d.fenetrePartage(), nullptr);
    QPointer<FenetreAlerte> avis(d.fenetrePartage());
    // Annuler garde la touche ; les boutons ne répondent qu'une seconde après que la carte s'est montrée.
    banc.temps().avancer(std::chrono::seconds(1));
    ASSERT_TRUE(d.fenetrePartage()->carte()->boutonsActifs());
    d.fenetrePartage()->carte()->boutonAnnuler()->click();
    EXPECT_EQ(d.fenetrePartage(), nullptr);
    tourner();
    EXPECT_TRUE(avis.isNull());
    EXPECT_EQ(d.raccourci()->actuel(), Raccourci::parDefaut());
}

TEST(Delegue, LAccessibiliteAccordeeEffaceCeQuiManquaitAuRangeur)
{
    for (const bool confiance : {true, false}) {
        Banc banc;
        banc.clavier().confiance = confiance;
        banc.delegue->fabriqueRangeur = [&banc](const QString &) {
            auto joue = std::make_unique<RangeurJoue>();
            joue->manquante = true;
            banc.rangeur = joue.get();
            return joue;
        };
        banc.demarrer();
        EXPECT_EQ(banc.rangeur->manquante, !confiance);
        if (confiance)
            continue;
        // Accordée pendant que le programme tourne : relue avec les réglages ouverts, l'icône et le menu suivent.
        EXPECT_EQ(banc.delegue->etatIcone(), EtatIconeBarre::accessibiliteManquante);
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
    banc.delegue->fabriqueRangeur = banc.fabriqueParDefaut;
    auto &serveur = static_cast<plateforme::ServeurFenetresSimule &>(*banc.systeme.serveurFenetres);
    // Une règle pour une application qui n'est pas ouverte : le rangement l'attend 20 s.
    ReglagesFenetres reglages;
    RegleGrille regle;
    regle.id = QUuid::createUuid();
    regle.nom = u"Tout"_s;
    regle.ecran = u"Écran intégré"_s;
    regle.cases = {
        CibleFenetre{QUuid::createUuid(), u"org.exemple.Notes.desktop"_s, {}, CibleFenetre::ModeTitre::contient}};
    reglages.regles = {regle};
    reglages.ecrire(banc.parametres().fichierFenetres.value());
    banc.demarrer();
    auto *rangeur = dynamic_cast<RangeurFenetres *>(banc.delegue->rangeur());
    ASSERT_NE(rangeur, nullptr);
    EXPECT_EQ(rangeur->fichier(), banc.parametres().fichierFenetres.value());
    EXPECT_EQ(rangeur->reglages(), reglages);

    banc.delegue->executer(u"fenetres.ranger"_s);
    EXPECT_TRUE(rangeur->enCours());
    EXPECT_TRUE(banc.delegue->utilisation().actionEnCours);
    banc.temps().avancer(std::chrono::seconds(20));
    EXPECT_FALSE(rangeur->occupe());
    ASSERT_TRUE(rangeur->rapport());
    EXPECT_EQ(rangeur->rapport()->titre, u"Rangement selon vos règles"_s);
    // Un problème : la page des espaces s'ouvre.
    EXPECT_EQ(banc.delegue->ongletReglages(), OngletReglages::espaces);

    // Sans la permission, ici comme pour le délégué : l'icône le dit.
    serveur.definirApprobation(false);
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
    d.etatReglages()->commencerEnregistrement();
    EXPECT_TRUE(banc.touches().enregistrements().isEmpty());
    Q_EMIT d.fenetreReglages()->clavierPerdu();
    EXPECT_FALSE(d.etatReglages()->enregistrement());
    EXPECT_EQ(banc.touches().enregistrements().size(), 1);

    // La même chose quand elle se ferme.
    d.etatReglages()->commencerEnregistrement();
    d.fenetreReglages()->close();
    EXPECT_FALSE(d.etatReglages()->enregistrement());
    EXPECT_EQ(banc.touches().enregistrements().size(), 1);
}

TEST(Delegue, LesAutorisationsSeRelisentTantQuUneDesDeuxFenetresEstOuverte)
{
    Banc banc;
    banc.demarrer();
    Delegue &d = *banc.delegue;
    // L'accueil est montré au démarrage ; les réglages s'y ajoutent.
    d.afficherReglages(OngletReglages::general, true);
    auto relue = [&banc, &d](bool confiance) {
        banc.clavier().confiance = confiance;
        banc.temps().avancer(EtatReglages::periodeAutorisations);
        return d.etatReglages()->accessibilite() == confiance;
    };
    d.fenetreAccueil()->close();
    EXPECT_TRUE(relue(false));
    d.fenetreReglages()->close();
    EXPECT_FALSE(relue(true));
}

TEST(Delegue, EnModeDeVerificationLesAvisDitsRestentEnMemoire)
{
    Banc banc;
    banc.occuper(Raccourci::parDefaut(), plateforme::TouchesGlobalesSimulees::Occupation::partagee);
    Delegue::Parametres p = banc.parametres(true);
    p.raccourciEssai = Raccourci::parDefaut();
    banc.delegue->demarrer(p);
    tourner();
    Delegue &d = *banc.delegue;
    ASSERT_NE(d.fenetrePartage(), nullptr);
    banc.appuyer(Raccourci::parDefaut());
    EXPECT_EQ(d.fenetrePartage(), nullptr);
    EXPECT_FALSE(banc.systeme.defauts->valeur(Preferences::Cles::raccourcisPartagesDits).has_value());
    // Le même avis, redit par l'état des réglages, ne revient pas dans ce lancement.
    d.suivrePartage(d.etatReglages()->aidePartage());
    EXPECT_EQ(d.fenetrePartage(), nullptr);
}
