// Les étapes des espaces sur le système simulé, au temps virtuel : l'espace enregistré avec ses pages et ses
// navigateurs refusés, le lancement par un nom plié, la barre qui nomme, le bloc du menu d'état et la page des
// espaces occupée puis libre.

#include "Corvane/Barre/ModeleBarre.h"
#include "Corvane/Essai/BancEssai.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Fenetres/LecteurFenetres.h"
#include "Corvane/Pages/OngletsNavigateurs.h"
#include "Corvane/Reglages/Espaces/VueReglagesEspaces.h"
#include "Corvane/Socle/DossierEssai.h"
#include "CorvaneCore/Fenetres/ChoixSetup.h"
#include "CorvaneCore/Fenetres/FichierReglagesFenetres.h"
#include "Plateforme/Simule/AutomatisationSimulee.h"
#include "Plateforme/Simule/ServeurFenetresSimule.h"
#include "Plateforme/Simule/SessionSimulee.h"
#include "commun/VariableDetournee.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

using ReponseOngletsEspaces = plateforme::AutomatisationSimulee::Reponse;

const QString editeurEspacesEssai = u"org.exemple.Editeur"_s;

plateforme::EcranServeur ecranEspacesEssai()
{
    plateforme::EcranServeur ecran;
    ecran.nom = u"Écran intégré"_s;
    ecran.uuid = u"ECRAN-ESSAI-ESPACES"_s;
    ecran.cadre = QRectF(0, 0, 1920, 1080);
    ecran.cadreUtile = QRectF(0, 32, 1920, 1048);
    return ecran;
}

plateforme::DescripteurAE textesEspacesEssai(const QStringList &valeurs)
{
    QList<plateforme::DescripteurAE> elements;
    for (const QString &valeur : valeurs)
        elements.append(plateforme::DescripteurAE::texte(valeur));
    return plateforme::DescripteurAE::liste(elements);
}

// Le banc des espaces : un écran branché, le fichier de « --fichier » dans le dossier du banc.
struct BancEspaces : ::essais::BancEssai
{
    BancEspaces() { serveur().definirEcrans({ecranEspacesEssai()}); }

    plateforme::ServeurFenetresSimule &serveur()
    {
        return static_cast<plateforme::ServeurFenetresSimule &>(*systeme.serveurFenetres);
    }
    plateforme::AutomatisationSimulee &automatisation()
    {
        return static_cast<plateforme::AutomatisationSimulee &>(*systeme.automatisation);
    }
    QString fichier() const { return dossier.filePath(u"fenetres.json"_s); }
    QList<EcranDecrit> ecrans() { return Ecrans(*systeme.serveurFenetres).decrire(); }
    // Relus sans rien écrire.
    ReglagesFenetres relus() const { return ReglagesFenetres::lire(fichier()); }

    Issue jouer(const QStringList &arguments)
    {
        const std::optional<ModeEssai> mode = ModeEssai::depuis(QStringList{u"pimlet"_s} + arguments);
        EXPECT_TRUE(mode) << arguments.join(u' ').toStdString();
        const ModeEssai joue = mode.value_or(ModeEssai{});
        return mener([&] { return joue.executer(*programme); });
    }
};

// Les dossiers d'essai des fenêtres encore là.
QStringList dossiersFenetresRestants()
{
    const std::optional<QString> base = DossierEssai::base();
    if (!base)
        return {};
    return QDir(*base).entryList({DossierEssai::prefixeFenetres.toString() + u'*'}, QDir::Dirs);
}

} // namespace

TEST(EtapesEspaces, EnregistrerRetientFenetresPagesEtNavigateursRefusesDansUnSeulEspace)
{
    BancEspaces banc;
    const qint32 pid = banc.serveur().ajouterAppli({0, editeurEspacesEssai, u"Éditeur"_s});
    plateforme::ServeurFenetresSimule::Fenetre fenetre;
    fenetre.titre = u"Notes"_s;
    fenetre.cadre = QRectF(100, 100, 800, 600);
    banc.serveur().ajouterFenetre(pid, fenetre);
    // Chrome ne se laisse pas piloter ; Safari montre deux fois la même page et une autre.
    banc.automatisation().ouvertes = {OngletsNavigateurs::chrome.toString(), OngletsNavigateurs::safari.toString()};
    banc.automatisation().programmer(OngletsNavigateurs::sourceScript(OngletsNavigateurs::chrome), u"onglets"_s,
                                     ReponseOngletsEspaces::erreur(-1743));
    banc.automatisation().programmer(
        OngletsNavigateurs::sourceScript(OngletsNavigateurs::safari), u"onglets"_s,
        ReponseOngletsEspaces::valeur(plateforme::DescripteurAE::liste({plateforme::DescripteurAE::liste(
            {textesEspacesEssai({u"https://a.fr/"_s, u"https://a.fr/"_s, u"https://b.fr/"_s}),
             textesEspacesEssai({u"A"_s, u"A encore"_s, u"B"_s})})})));

    const QStringList attendues{
        u"Enregistré : 1 fenêtre, 1 écran"_s,
        u"  Espace de travail « Travail » ; pages : 2"_s,
        u"  ! Pages non retenues : autorisez Pimlet à piloter Google Chrome dans les réglages de confidentialité du "
        u"système."_s,
        u"espace « Travail » : org.exemple.Editeur ; pages : 2 ; dispositions : 1 ; icônes : 0"_s,
    };
    const BancEspaces::Issue premiere =
        banc.jouer({u"--essai"_s, u"espaces-enregistrer"_s, u"Travail"_s, u"--fichier"_s, banc.fichier()});
    ASSERT_FALSE(premiere.erreur);
    EXPECT_EQ(premiere.lignes, attendues) << premiere.lignes.join(u'\n').toStdString();
    // Le même nom une seconde fois met l'espace à jour : il reste seul.
    const BancEspaces::Issue seconde =
        banc.jouer({u"--essai"_s, u"espaces-enregistrer"_s, u"Travail"_s, u"--fichier"_s, banc.fichier()});
    ASSERT_FALSE(seconde.erreur);
    EXPECT_EQ(seconde.lignes, attendues) << seconde.lignes.join(u'\n').toStdString();
    const ReglagesFenetres relus = banc.relus();
    ASSERT_EQ(relus.setups.size(), 1);
    EXPECT_EQ(relus.setups.first().nom, u"Travail"_s);
    ASSERT_EQ(relus.setups.first().pages.size(), 2);
    EXPECT_EQ(relus.setups.first().pages.at(1).titre, u"B"_s);
}

TEST(EtapesEspaces, LancerTrouveLEspaceSousUnNomPlieEtRogneEtLeRetient)
{
    BancEspaces banc;
    ModeEssai::reglagesFenetresEssai(banc.ecrans()).ecrire(banc.fichier());
    // Aucun espace de ce nom : une ligne, et le fichier reste tel quel.
    const QByteArray avant = [&] {
        QFile fichier(banc.fichier());
        EXPECT_TRUE(fichier.open(QIODevice::ReadOnly));
        return fichier.readAll();
    }();
    const BancEspaces::Issue absent =
        banc.jouer({u"--essai"_s, u"espaces-lancer"_s, u"Vacances"_s, u"--fichier"_s, banc.fichier()});
    ASSERT_FALSE(absent.erreur);
    EXPECT_EQ(absent.lignes, QStringList{u"aucun espace « Vacances »"_s}) << absent.lignes.join(u'\n').toStdString();
    QFile relu(banc.fichier());
    ASSERT_TRUE(relu.open(QIODevice::ReadOnly));
    EXPECT_EQ(relu.readAll(), avant);

    // « Editing » n'est pas le dernier lancé : il le devient pour ces écrans.
    const BancEspaces::Issue lance =
        banc.jouer({u"--essai"_s, u"espaces-lancer"_s, u"  editing "_s, u"--fichier"_s, banc.fichier()});
    ASSERT_FALSE(lance.erreur);
    ASSERT_GE(lance.lignes.size(), 2) << lance.lignes.join(u'\n').toStdString();
    const QRegularExpressionMatch duree = QRegularExpression(u"^espace lancé en (\\d+) s$"_s).match(lance.lignes.at(0));
    ASSERT_TRUE(duree.hasMatch()) << lance.lignes.at(0).toStdString();
    // Les secondes entières du lancement, dans le temps que l'étape a pris.
    EXPECT_LE(duree.captured(1).toLongLong(), std::chrono::duration_cast<std::chrono::seconds>(lance.duree).count());
    EXPECT_NE(lance.lignes.at(1), u"aucun rapport"_s);
    const ReglagesFenetres relus = banc.relus();
    const std::optional<corvane::Setup> dernier = ChoixSetup::enCours(relus, banc.ecrans());
    ASSERT_TRUE(dernier);
    EXPECT_EQ(dernier->nom, u"Editing"_s);
}

TEST(EtapesEspaces, NommerLaisseLaBarreSurLeNomPrisApresLesQuatreTouches)
{
    BancEspaces banc;
    // Les deux navigateurs des pages d'exemple sont ouverts : toutes se proposent.
    banc.automatisation().ouvertes = {OngletsNavigateurs::chrome.toString(), OngletsNavigateurs::safari.toString()};
    const BancEspaces::Issue issue = banc.jouer({u"--essai"_s, u"espaces-nommer"_s, u"Editing"_s});
    ASSERT_FALSE(issue.erreur);
    ASSERT_EQ(issue.lignes.size(), 3) << issue.lignes.join(u'\n').toStdString();
    EXPECT_TRUE(issue.lignes.at(0).startsWith(u"catalogue : "_s));
    EXPECT_TRUE(issue.lignes.at(1).startsWith(u"barre "_s));
    EXPECT_EQ(issue.lignes.at(2), u"saisie « Editing » : 0 résultats, choisi n° 1"_s);
    const ModeleBarre &modele = banc.demarre()->modele();
    EXPECT_EQ(modele.mode(), ModeleBarre::Mode::nommer);
    // Bas déplie les pages sur la première, Bas passe à la deuxième, Tab la décoche, Entrée demande s'il faut
    // remplacer l'espace du même nom.
    EXPECT_TRUE(modele.pagesDepliees());
    EXPECT_EQ(modele.pageChoisie(), 1);
    ASSERT_TRUE(modele.choixPages());
    EXPECT_EQ(modele.choixPages()->pages, ModeEssai::pagesEssai());
    EXPECT_EQ(modele.choixPages()->gardees().size(), ModeEssai::pagesEssai().size() - 1);
    EXPECT_FALSE(modele.choixPages()->estCochee(ModeEssai::pagesEssai().at(1)));
    EXPECT_EQ(modele.aRemplacer(), u"Editing"_s);
    EXPECT_TRUE(modele.navigateursRefuses().isEmpty());
}

TEST(EtapesEspaces, NommerSansNomOuvreSeulementLaBarre)
{
    BancEspaces banc;
    banc.automatisation().ouvertes = {OngletsNavigateurs::chrome.toString(), OngletsNavigateurs::safari.toString()};
    const BancEspaces::Issue issue = banc.jouer({u"--essai"_s, u"espaces-nommer"_s});
    ASSERT_FALSE(issue.erreur);
    ASSERT_EQ(issue.lignes.size(), 3) << issue.lignes.join(u'\n').toStdString();
    EXPECT_EQ(issue.lignes.at(2), u"saisie «  » : 0 résultats, choisi n° 1"_s);
    const ModeleBarre &modele = banc.demarre()->modele();
    EXPECT_EQ(modele.mode(), ModeleBarre::Mode::nommer);
    EXPECT_FALSE(modele.pagesDepliees());
    EXPECT_FALSE(modele.pageChoisie());
    ASSERT_TRUE(modele.choixPages());
    EXPECT_EQ(modele.choixPages()->gardees(), ModeEssai::pagesEssai());
    EXPECT_FALSE(modele.aRemplacer());
}

TEST(EtapesEspaces, LeMenuMontreLeBlocDesFenetresDuFichierEtRienSansLui)
{
    BancEspaces banc;
    const BancEspaces::Issue sansFichier = banc.jouer({u"--essai"_s, u"espaces-menu"_s});
    ASSERT_FALSE(sansFichier.erreur);
    EXPECT_TRUE(sansFichier.lignes.isEmpty()) << sansFichier.lignes.join(u'\n').toStdString();

    ModeEssai::reglagesFenetresEssai(banc.ecrans()).ecrire(banc.fichier());
    // Inscrit à l'ouverture de session, « Desk » dernier lancé sur ces écrans : il est coché.
    static_cast<plateforme::SessionSimulee &>(*banc.systeme.session).inscrit = true;
    const BancEspaces::Issue issue = banc.jouer({u"--essai"_s, u"espaces-menu"_s, u"--fichier"_s, banc.fichier()});
    ASSERT_FALSE(issue.erreur);
    EXPECT_EQ(issue.lignes, (QStringList{
                                u"[Mes fenêtres]"_s,
                                u"Enregistrer mes fenêtres… (Leur place sur vos écrans, avec leurs applis et leurs "
                                u"pages)"_s,
                                u"Remettre mes fenêtres"_s,
                                u"    Desk"_s,
                                u"    Editing"_s,
                                u"    Accounts"_s,
                                u"Ranger mes fenêtres (Selon « Desk » et vos règles)"_s,
                                u"À l'ouverture de session"_s,
                                u"    ✓ Remettre « Desk »"_s,
                                u"    Remettre « Editing »"_s,
                                u"    Remettre « Accounts »"_s,
                                u"    —"_s,
                                u"    Ne rien remettre"_s,
                                u"✓ À l'ouverture de session : appliquer mes règles"_s,
                            }))
        << issue.lignes.join(u'\n').toStdString();
}

TEST(EtapesEspaces, LaPageOccupeePuisLibreAvecSesDeuxImages)
{
    BancEspaces banc;
    // Les dossiers d'essai dans un dossier temporaire à l'essai : ceux des essais qui tournent à côté n'y vont
    // et ne s'en vont pas.
    const VariableDetournee temporaire("TMPDIR", banc.dossier.path());
    const QStringList avant = dossiersFenetresRestants();
    const QString capture = banc.dossier.filePath(u"espaces.png"_s);
    const QString occupe = banc.dossier.filePath(u"espaces-occupe.png"_s);
    const QString libre = banc.dossier.filePath(u"espaces-libre.png"_s);
    const BancEspaces::Issue issue = banc.jouer({u"--essai"_s, u"espaces-occupe"_s, u"--capture"_s, capture});
    VueReglagesEspaces::toutDeplier = false;
    ASSERT_FALSE(issue.erreur);
    ASSERT_EQ(issue.lignes.size(), 4) << issue.lignes.join(u'\n').toStdString();
    EXPECT_EQ(issue.lignes.at(0), u"occupé : true"_s);
    EXPECT_TRUE(issue.lignes.at(1).startsWith(u"capture : "_s + occupe + u" ("_s)) << issue.lignes.at(1).toStdString();
    EXPECT_EQ(issue.lignes.at(2), u"occupé : false ; rapport : Aucune place d'icônes enregistrée pour ces écrans."_s);
    EXPECT_TRUE(issue.lignes.at(3).startsWith(u"capture : "_s + libre + u" ("_s)) << issue.lignes.at(3).toStdString();
    const QImage imageOccupee(occupe, "PNG");
    const QImage imageLibre(libre, "PNG");
    ASSERT_FALSE(imageOccupee.isNull());
    ASSERT_FALSE(imageLibre.isNull());
    // Libre, la page montre en plus le rapport du travail : la fenêtre jamais montrée a repris sa hauteur.
    EXPECT_GT(imageLibre.height(), imageOccupee.height());
    EXPECT_FALSE(QFile::exists(capture));
    // Le travail dort 2 s après la première attente : l'étape ne va pas au bout de ses 10 s.
    EXPECT_LT(issue.duree, std::chrono::seconds(5));
    EXPECT_EQ(dossiersFenetresRestants(), avant);
}

TEST(EtapesEspaces, LaPageOccupeeSeRefuseQuandDesIconesSontEnregistreesPourCesEcrans)
{
    BancEspaces banc;
    // Les dossiers d'essai dans un dossier temporaire à l'essai : ceux des essais qui tournent à côté n'y vont
    // et ne s'en vont pas.
    const VariableDetournee temporaire("TMPDIR", banc.dossier.path());
    const QStringList avant = dossiersFenetresRestants();
    ReglagesFenetres reglages = ModeEssai::reglagesFenetresEssai(banc.ecrans());
    PlaceIcones place;
    place.ecrans = banc.ecrans();
    place.enregistreeLe = ModeEssai::dateEssai();
    reglages.iconesSeules = {place};
    reglages.ecrire(banc.fichier());
    const BancEspaces::Issue issue = banc.jouer({u"--essai"_s, u"espaces-occupe"_s, u"--fichier"_s, banc.fichier(),
                                                 u"--capture"_s, banc.dossier.filePath(u"refus.png"_s)});
    ASSERT_FALSE(issue.erreur);
    EXPECT_EQ(issue.lignes, QStringList{u"une place d'icônes est enregistrée pour ces écrans : essai refusé (les "
                                        u"icônes seraient vraiment remises)"_s})
        << issue.lignes.join(u'\n').toStdString();
    EXPECT_FALSE(VueReglagesEspaces::toutDeplier);
    EXPECT_TRUE(QDir(banc.dossier.path()).entryList({u"refus*"_s}).isEmpty());
    EXPECT_EQ(dossiersFenetresRestants(), avant);
}
