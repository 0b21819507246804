// Les étapes des fenêtres sur le système simulé, au temps virtuel : le relevé, la disposition enregistrée, le plan
// et le rangement sur des fenêtres posées dans le serveur simulé, les commandes de la barre, les deux images, et les
// titres des fenêtres jamais écrits en clair.

#include "Corvane/Essai/BancEssai.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Fenetres/LecteurFenetres.h"
#include "CorvaneCore/Fenetres/ReglagesFenetres.h"
#include "Plateforme/Simule/DefautsMemoire.h"
#include "Plateforme/Simule/ServeurFenetresSimule.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;

namespace {

// Une fenêtre ordinaire de ce titre, à cette place.
plateforme::ServeurFenetresSimule::Fenetre fenetreEtapes(const QString &titre, const QRectF &cadre)
{
    // Only the title and the frame are set; everything else keeps the defaults of the simulated
    // server's Fenetre.
    plateforme::ServeurFenetresSimule::Fenetre fenetre;
    fenetre.titre = titre;
    fenetre.cadre = cadre;
    return fenetre;
}

// Des titres que nul compte rendu ne doit montrer.
const QString titreNotesSecret = u"Relevé de compte de Camille"_s;
// 25 characters, and the Notes title above has 27: reports print these lengths in place of the
// text, so changing either title means changing the "car." numbers expected below.
const QString titreTerminalSecret = u"ssh camille@serveur-prive"_s;
const QString appliNotes = u"org.exemple.Notes.desktop"_s;
const QString appliTerminal = u"org.exemple.Terminal.desktop"_s;
// The usable part starts 25 points down and keeps 900 − 25 = 875 points of height, which is where
// the 720×875 places of this file come from. Reports name the screen in full here and by 5A8B1C2D
// alone on window lines.
const QString ecranSimule = u"écran « Écran intégré » 5A8B1C2D : 0,0 1440×900, utile 0,25 1440×875"_s;

// The bench with a typed way to its window server, a settings path and a fixed set of windows. A
// test poses the windows, writes the settings if the step reads them, then plays the step and asks
// the server where the windows are.
struct BancFenetres : ::essais::BancEssai
{
    // The downcast is not checked at run time: it holds only as long as the bench's system carries
    // the simulated server.
    plateforme::ServeurFenetresSimule &serveur()
    {
        return static_cast<plateforme::ServeurFenetresSimule &>(*systeme.serveurFenetres);
    }
    // Only the path: nothing is created here, so a test whose step reads the file must write it
    // before playing the step.
    QString fichier() const { return dossier.filePath(u"fenetres.json"_s); }

    // Notes avec deux fenêtres (la seconde sans titre secret), Terminal avec une ; rend leurs fenêtres.
    struct Posees
    {
        // The handles given back by ajouterFenetre. Tests pass them to etat() after a step, to
        // compare the real frame in the server with what the report claims.
        std::shared_ptr<const plateforme::ElementFenetre> notes;
        std::shared_ptr<const plateforme::ElementFenetre> notesBis;
        std::shared_ptr<const plateforme::ElementFenetre> terminal;
    };
    // Notes is added before Terminal and its secret window before the other one; the exact line
    // comparisons below rely on this order.
    Posees poser()
    {
        const qint32 notes = serveur().ajouterAppli({.identifiant = appliNotes, .nom = u"Notes"_s});
        const qint32 terminal = serveur().ajouterAppli({.identifiant = appliTerminal, .nom = u"Terminal"_s});
        Posees posees;
        // One point away from the place that reglagesPlan records, 0,25 720×875, in x, y and
        // height. That gap is deliberate: it exercises the "déjà en place" case, where a window is
        // planned but not moved.
        posees.notes = serveur().ajouterFenetre(notes, fenetreEtapes(titreNotesSecret, QRectF(1, 26, 720, 874)));
        // A second window of the same application makes titles matter: a saved layout keeps the
        // title of both Notes windows, and drops that of the single Terminal window.
        posees.notesBis = serveur().ajouterFenetre(notes, fenetreEtapes(u"Idées"_s, QRectF(300, 200, 500, 400)));
        // Far from the right column that the active rule gives it, so this is the window that a
        // real move must displace.
        posees.terminal =
            serveur().ajouterFenetre(terminal, fenetreEtapes(titreTerminalSecret, QRectF(50, 60, 640, 480)));
        return posees;
    }

    // Settings built from this description refer to the very screens the steps will see, so a
    // layout saved for them can be chosen.
    QList<EcranDecrit> ecrans() { return Ecrans(serveur()).decrire(); }
};

// Aucun titre secret, ni entier ni en partie reconnaissable, dans ces lignes.
void sansTitreEnClair(const QStringList &lignes)
{
    for (const QString &ligne : lignes) {
        EXPECT_FALSE(ligne.contains(titreNotesSecret)) << ligne.toStdString();
        // Both secret titles hold this name, one with a capital letter and one without, so
        // ignoring case catches either of them, even cut short.
        EXPECT_FALSE(ligne.contains(u"camille"_s, Qt::CaseInsensitive)) << ligne.toStdString();
        EXPECT_FALSE(ligne.contains(u"Idées"_s)) << ligne.toStdString();
    }
}

// The title to find is empty and the mode is "contains", so the target accepts a window of the
// application whatever its title. The report prints that empty title as «  » when nobody matches.
// Each call draws a new identifier.
CibleFenetre cibleFenetres(const QString &appli)
{
    return CibleFenetre{QUuid::createUuid(), appli, QString(), CibleFenetre::ModeTitre::contient};
}

// Un espace « Bureau » pour les écrans présents, dernier ouvert : la première fenêtre de Notes à gauche, une
// application absente ; une règle active qui met Terminal dans la colonne de droite et n'a personne pour sa
// première case ; une règle coupée qui voudrait Notes.
struct ReglagesPlan
{
    // The settings to write to the file, with the identifiers of the layout and of the active rule
    // set apart because the plan quotes them after each placement, as in [regle(…, 1)].
    ReglagesFenetres reglages;
    QUuid disposition;
    QUuid regle;
};
// The settings are only built, not written: the caller may still alter them before calling ecrire.
// The screens must come from the same bench that will play the step, otherwise the layout belongs
// to other screens.
ReglagesPlan reglagesPlan(const QList<EcranDecrit> &ecrans)
{
    ReglagesPlan plan;
    // value(0) yields a default screen on an empty list, where an index would be out of range.
    const QString ecran = ecrans.value(0).identifiant;
    // The order of the windows counts: Notes is entry 0, the number shown in [disposition(…, 0)].
    // The second entry names an application no test opens, to obtain a "fenêtre absente" line.
    Disposition disposition{
        QUuid::createUuid(),
        u"Bureau"_s,
        ModeEssai::dateEssai(),
        ecrans,
        {FenetreEnregistree{appliNotes, u"Notes"_s, titreNotesSecret, ecran, QRectF(0, 25, 720, 875)},
         FenetreEnregistree{u"org.exemple.Absente.desktop"_s, u"Absente"_s, QString(), ecran,
                            QRectF(100, 100, 400, 300)}}};
    plan.disposition = disposition.id;
    corvane::Setup bureau;
    bureau.id = QUuid::createUuid();
    bureau.nom = u"Bureau"_s;
    bureau.dispositions = {disposition};
    plan.reglages.setups = {bureau};
    // Notes in dernierLance that this space was the last one opened for these screens. A test that
    // wants no layout chosen has to clear it, as well as changing the screens of the layout.
    ChoixParEcrans::fixer(bureau.id, ecrans, plan.reglages.dernierLance);

    RegleGrille deuxColonnes;
    deuxColonnes.id = QUuid::createUuid();
    deuxColonnes.nom = u"Deux colonnes"_s;
    deuxColonnes.ecran = u"Écran intégré"_s;
    // Two columns over the 1440 usable points make 720 each: case 0 starts at x = 0 and case 1 at
    // x = 720, so Terminal is expected at 720,25 720×875.
    deuxColonnes.colonnes = 2;
    // The position in this list is the column. The absent application must stay first: without it
    // Terminal would become case 0 and go to the left.
    deuxColonnes.cases = {cibleFenetres(u"org.exemple.Autre.desktop"_s), cibleFenetres(appliTerminal)};
    plan.regle = deuxColonnes.id;
    RegleGrille coupee;
    coupee.id = QUuid::createUuid();
    coupee.nom = u"Coupée"_s;
    // Switched off, this rule must neither count in "règles actives : 1" nor claim the Notes
    // window, which the layout places.
    coupee.active = false;
    coupee.ecran = u"Écran intégré"_s;
    coupee.cases = {cibleFenetres(appliNotes)};
    plan.reglages.regles = {deuxColonnes, coupee};
    return plan;
}

// Les lignes d'un compte rendu en un texte, pour que l'écart se lise.
std::string lignesPlan(const QStringList &lignes)
{
    return lignes.join(u'\n').toStdString();
}

QString uuidPlan(const QUuid &id)
{
    // QUuid writes lower case letters within braces; the reports write upper case without braces,
    // so the expected lines go through here.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// The lines are compared as a whole, so their order is checked too: the permission, the screen,
// then the windows in the order they were posed. The number in brackets is the length of the
// hidden title, 7 for « Général ».
TEST(EtapesFenetres, LeReleveDitLesEcransEtChaqueFenetreAvecSonTitreMasque)
{
    BancFenetres banc;
    banc.poser();
    // Une application ignorée par défaut paraît aussi : le relevé montre tout ce que le lecteur voit.
    const qint32 reglagesSysteme =
        banc.serveur().ajouterAppli({.identifiant = u"com.apple.systempreferences"_s, .nom = u"Réglages"_s});
    banc.serveur().ajouterFenetre(reglagesSysteme, fenetreEtapes(u"Général"_s, QRectF(10, 40, 600, 500)));
    const BancFenetres::Issue issue = banc.jouer(u"--essai fenetres-releve"_s);
    EXPECT_FALSE(issue.erreur);
    EXPECT_EQ(lignesPlan(issue.lignes), lignesPlan(QStringList{
                                            u"accessibilité : ✓"_s,
                                            ecranSimule,
                                            u"  org.exemple.Notes.desktop (titre masqué, 27 car.) 1,26 720×874"_s,
                                            u"  org.exemple.Notes.desktop (titre masqué, 5 car.) 300,200 500×400"_s,
                                            u"  org.exemple.Terminal.desktop (titre masqué, 25 car.) 50,60 640×480"_s,
                                            u"  com.apple.systempreferences (titre masqué, 7 car.) 10,40 600×500"_s,
                                        }));
    sansTitreEnClair(issue.lignes);
    EXPECT_EQ(banc.demarre(), nullptr);
}

TEST(EtapesFenetres, SansAccessibiliteLeReleveNeTrouveAucuneFenetre)
{
    BancFenetres banc;
    banc.poser();
    // The permission is withdrawn once the windows exist: the screen is still described, the three
    // windows are not listed, and the step ends without an error.
    banc.serveur().definirApprobation(false);
    const BancFenetres::Issue issue = banc.jouer(u"--essai fenetres-releve"_s);
    EXPECT_FALSE(issue.erreur);
    EXPECT_EQ(lignesPlan(issue.lignes), lignesPlan(QStringList{u"accessibilité : ✗"_s, ecranSimule}));
}

// The capture takes the name of the screen, « Écran intégré ». The space that already has this
// name must keep its identifier and hold one layout, the new one, while the other space stays in
// second place.
TEST(EtapesFenetres, EnregistrerRemplaceLaDispositionDeLEspaceDeMemeNom)
{
    BancFenetres banc;
    banc.poser();
    // Un espace du nom que prendra la capture, avec une ancienne disposition pour ces écrans, et un autre espace.
    ReglagesFenetres avant;
    corvane::Setup meme;
    meme.id = QUuid::createUuid();
    meme.nom = u"Écran intégré"_s;
    // Same screens as the bench, so this layout is the one to replace. Its single tiny window of
    // another application must be gone afterwards, when three windows are found in its stead.
    meme.dispositions = {Disposition{QUuid::createUuid(),
                                     u"Écran intégré"_s,
                                     ModeEssai::dateEssai(),
                                     banc.ecrans(),
                                     {FenetreEnregistree{u"org.exemple.Ancienne.desktop"_s, u"Ancienne"_s, QString(),
                                                         banc.ecrans().value(0).identifiant, QRectF(0, 0, 10, 10)}}}};
    corvane::Setup autre;
    autre.id = QUuid::createUuid();
    autre.nom = u"Autre"_s;
    avant.setups = {meme, autre};
    avant.ecrire(banc.fichier());

    const BancFenetres::Issue issue = banc.jouer(u"--essai fenetres-enregistrer --fichier "_s + banc.fichier());
    EXPECT_FALSE(issue.erreur);
    // Deux fenêtres de Notes gardent leur titre (masqué) ; la seule de Terminal n'en a pas besoin.
    EXPECT_EQ(lignesPlan(issue.lignes),
              lignesPlan(QStringList{
                  u"disposition « Écran intégré » : 3 fenêtres, écrite dans "_s + banc.fichier(),
                  ecranSimule,
                  u"  org.exemple.Notes.desktop (titre masqué, 27 car.) écran 5A8B1C2D 1,26 720×874"_s,
                  u"  org.exemple.Notes.desktop (titre masqué, 5 car.) écran 5A8B1C2D 300,200 500×400"_s,
                  u"  org.exemple.Terminal.desktop (titre masqué, 0 car.) écran 5A8B1C2D 50,60 640×480"_s,
              }));
    sansTitreEnClair(issue.lignes);

    // Read back from disk: the report says the layout was written, and this checks that it was.
    // The sizes are asserted before each index, because a shorter list would make the accesses
    // below invalid.
    const ReglagesFenetres apres = ReglagesFenetres::lire(banc.fichier());
    ASSERT_EQ(apres.setups.size(), 2);
    EXPECT_EQ(apres.setups[0].id, meme.id);
    ASSERT_EQ(apres.setups[0].dispositions.size(), 1);
    const Disposition &remplacee = apres.setups[0].dispositions[0];
    ASSERT_EQ(remplacee.fenetres.size(), 3);
    // Terminal was posed last, hence index 2.
    EXPECT_EQ(remplacee.fenetres[2].appli, appliTerminal);
    EXPECT_EQ(remplacee.fenetres[2].cadre, QRectF(50, 60, 640, 480));
    EXPECT_EQ(apres.setups[1].nom, u"Autre"_s);
}

// Saving must fail aloud when the file cannot be taken over: an error that names the file, no
// success line, and the same bytes on disk.
TEST(EtapesFenetres, UneDispositionQueLeFichierNePrendPasNEstPasDiteEcrite)
{
    BancFenetres banc;
    banc.poser();
    // Écrit par une version plus récente : le rangeur le garde en lecture seule.
    QJsonObject objet = ReglagesFenetres().versJSON().toObject();
    // insert replaces the value already there, so the version is the only difference from ordinary
    // default settings. One above the current version is enough to make the file read-only.
    objet.insert(u"version"_s, ReglagesFenetres::versionActuelle + 1);
    const QByteArray octets = QJsonDocument(objet).toJson();
    QFile fichier(banc.fichier());
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(octets);
    // Closed before the step plays, so that the bytes are on disk and the same QFile can be opened
    // again for reading at the end.
    fichier.close();

    const BancFenetres::Issue issue = banc.jouer(u"--essai fenetres-enregistrer --fichier "_s + banc.fichier());
    // This must stop the test: rethrowing an empty exception pointer is undefined behaviour.
    ASSERT_TRUE(issue.erreur);
    try {
        std::rethrow_exception(issue.erreur);
    } catch (const std::exception &erreur) {
        EXPECT_EQ(ModeEssai::description(erreur),
                  u"disposition « Écran intégré » non écrite : "_s + banc.fichier() + u" est en lecture seule"_s);
    }
    EXPECT_TRUE(issue.lignes.isEmpty()) << lignesPlan(issue.lignes);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    // Byte for byte, so even a rewrite of the same content in another layout of the JSON would be
    // noticed.
    EXPECT_EQ(fichier.readAll(), octets);
}

// Two windows are placed and two targets find nobody. The second Notes window has no line, since
// the only Notes entry of the layout carries the title of the first. Frames are then read from the
// server, to prove the last line, "rien n'a été déplacé".
TEST(EtapesFenetres, LePlanDitChaquePlacementEtChaqueManqueSansRienDeplacer)
{
    BancFenetres banc;
    const BancFenetres::Posees posees = banc.poser();
    const ReglagesPlan plan = reglagesPlan(banc.ecrans());
    plan.reglages.ecrire(banc.fichier());

    const BancFenetres::Issue issue = banc.jouer(u"--essai fenetres-plan --fichier "_s + banc.fichier());
    EXPECT_FALSE(issue.erreur);
    // Notes goes from 1,26 720×874 to 0,25 720×875, a gap of one point, and is said to be in place
    // already. Terminal goes to the second of two 720-point columns. The number after each
    // identifier counts from 0, in the layout's windows or in the rule's cases.
    EXPECT_EQ(lignesPlan(issue.lignes),
              lignesPlan(QStringList{
                  u"disposition choisie : « Bureau » ; règles actives : 1"_s,
                  u"  org.exemple.Notes.desktop (titre masqué, 27 car.) : 1,26 720×874 → 0,25 720×875 (déjà en place) "
                  u"[disposition("_s +
                      uuidPlan(plan.disposition) + u", 0)]"_s,
                  u"  org.exemple.Terminal.desktop (titre masqué, 25 car.) : 50,60 640×480 → 720,25 720×875 [regle("_s +
                      uuidPlan(plan.regle) + u", 1)]"_s,
                  u"  manque : fenêtre absente : org.exemple.Absente.desktop (titre masqué, 0 car.)"_s,
                  u"  manque : règle « Deux colonnes » : aucune fenêtre org.exemple.Autre.desktop «  »"_s,
                  u"rien n'a été déplacé"_s,
              }));
    sansTitreEnClair(issue.lignes);
    EXPECT_EQ(banc.serveur().etat(*posees.terminal)->cadre, QRectF(50, 60, 640, 480));
    EXPECT_EQ(banc.serveur().etat(*posees.notes)->cadre, QRectF(1, 26, 720, 874));
}

TEST(EtapesFenetres, SansEspaceNiRegleActiveLePlanNeDitQueSesDeuxLignes)
{
    BancFenetres banc;
    banc.poser();
    ReglagesPlan plan = reglagesPlan(banc.ecrans());
    // Un espace enregistré pour d'autres écrans seulement, et les règles coupées.
    for (corvane::Setup &setup : plan.reglages.setups) {
        for (Disposition &disposition : setup.dispositions) {
            for (EcranDecrit &ecran : disposition.ecrans) {
                // Identifier, name and both frames change together, so none of them can still tie
                // the layout to the simulated screen.
                ecran.identifiant = u"ecran-ailleurs"_s;
                ecran.nom = u"Ailleurs"_s;
                ecran.cadre = ecran.cadreUtile = QRectF(0, 0, 800, 600);
            }
        }
    }
    // Otherwise the space would remain recorded as the last one opened for the screens that are
    // present.
    plan.reglages.dernierLance.clear();
    // Copied after the screens were changed and before the rules are switched off: the two files
    // written below differ only by the active rule.
    const ReglagesFenetres avecRegle = plan.reglages;
    for (RegleGrille &regle : plan.reglages.regles)
        regle.active = false;
    plan.reglages.ecrire(banc.fichier());
    BancFenetres::Issue issue = banc.jouer(u"--essai fenetres-plan --fichier "_s + banc.fichier());
    EXPECT_FALSE(issue.erreur);
    EXPECT_EQ(lignesPlan(issue.lignes), lignesPlan(QStringList{u"disposition choisie : aucune ; règles actives : 0"_s,
                                                               u"rien n'a été déplacé"_s}));

    // Les règles actives seules font le plan.
    avecRegle.ecrire(banc.fichier());
    // The same bench serves again, since the first plan moved nothing, and the file has been
    // overwritten in between.
    issue = banc.jouer(u"--essai fenetres-plan --fichier "_s + banc.fichier());
    // The heading, the placement of Terminal, the missing window of case 0, and the closing line.
    // The size is asserted because the lines are then read by index.
    ASSERT_EQ(issue.lignes.size(), 4) << issue.lignes.join(u'\n').toStdString();
    EXPECT_EQ(issue.lignes[0], u"disposition choisie : aucune ; règles actives : 1"_s);
    EXPECT_TRUE(issue.lignes[1].startsWith(u"  org.exemple.Terminal.desktop "_s)) << issue.lignes[1].toStdString();
    EXPECT_TRUE(issue.lignes[2].startsWith(u"  manque : règle « Deux colonnes »"_s)) << issue.lignes[2].toStdString();
}

// A file that is not JSON must end the step with an error, and not produce a plan made from
// default settings.
TEST(EtapesFenetres, UnFichierIllisibleFaitEchouerLePlan)
{
    BancFenetres banc;
    QFile fichier(banc.fichier());
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("{ pas du json");
    fichier.close();
    const BancFenetres::Issue issue = banc.jouer(u"--essai fenetres-plan --fichier "_s + banc.fichier());
    EXPECT_TRUE(issue.erreur);
    EXPECT_TRUE(issue.lignes.isEmpty()) << issue.lignes.join(u'\n').toStdString();
}

// Same windows and settings as for the plan, but carried out: Terminal must really reach 720,25
// 720×875, while Notes stays one point off its place.
TEST(EtapesFenetres, RangerDeplaceLesFenetresEtDitSonRapport)
{
    BancFenetres banc;
    const BancFenetres::Posees posees = banc.poser();
    const ReglagesPlan plan = reglagesPlan(banc.ecrans());
    plan.reglages.ecrire(banc.fichier());

    const BancFenetres::Issue issue = banc.jouer(u"--essai fenetres-ranger --fichier "_s + banc.fichier());
    EXPECT_FALSE(issue.erreur);
    // The first line gives the duration and the second the title of the report; both are read by
    // index below.
    ASSERT_GE(issue.lignes.size(), 2) << issue.lignes.join(u'\n').toStdString();
    const QRegularExpressionMatch duree =
        QRegularExpression(u"^rangement terminé en (\\d+) s$"_s).match(issue.lignes[0]);
    ASSERT_TRUE(duree.hasMatch()) << issue.lignes[0].toStdString();
    // Les secondes entières du temps passé, fraction retirée.
    EXPECT_LE(duree.captured(1).toLongLong(), std::chrono::duration_cast<std::chrono::seconds>(issue.duree).count());
    // Le titre du rapport, puis ses lignes et ses problèmes en retrait.
    for (qsizetype i = 2; i < issue.lignes.size(); ++i)
        EXPECT_TRUE(issue.lignes[i].startsWith(u"  "_s)) << issue.lignes[i].toStdString();
    // The title alone is not indented, which is what separates it from the details that follow.
    EXPECT_FALSE(issue.lignes[1].startsWith(u' ')) << issue.lignes[1].toStdString();
    sansTitreEnClair(issue.lignes);
    EXPECT_EQ(banc.serveur().etat(*posees.terminal)->cadre, QRectF(720, 25, 720, 875));
    // À moins de deux points de sa place, elle n'a pas été bougée.
    EXPECT_EQ(banc.serveur().etat(*posees.notes)->cadre, QRectF(1, 26, 720, 874));
}

TEST(EtapesFenetres, SansAccessibiliteRangerNeDeplaceRienEtLeDit)
{
    BancFenetres banc;
    const BancFenetres::Posees posees = banc.poser();
    reglagesPlan(banc.ecrans()).reglages.ecrire(banc.fichier());
    banc.serveur().definirApprobation(false);
    const BancFenetres::Issue issue = banc.jouer(u"--essai fenetres-ranger --fichier "_s + banc.fichier());
    EXPECT_FALSE(issue.erreur);
    ASSERT_GE(issue.lignes.size(), 2) << issue.lignes.join(u'\n').toStdString();
    // Without the permission no whole second of virtual time goes by before the step gives up.
    EXPECT_EQ(issue.lignes[0], u"rangement terminé en 0 s"_s);
    // The first letter is left out so that the word is found with or without a capital.
    EXPECT_TRUE(issue.lignes.join(u'\n').contains(u"ccessibilité"_s)) << issue.lignes.join(u'\n').toStdString();
    EXPECT_EQ(banc.serveur().etat(*posees.terminal)->cadre, QRectF(50, 60, 640, 480));
}

// With no file given, these steps end quietly: no error and no line. The command is built by hand
// and run through mener, so this holds for the step itself, without passing by the command line.
TEST(EtapesFenetres, SansFichierLesEtapesQuiLeDemandentNEcriventRien)
{
    for (const ModeEssai::Commande::Genre genre :
         {ModeEssai::Commande::Genre::fenetresEnregistrer, ModeEssai::Commande::Genre::fenetresPlan,
          ModeEssai::Commande::Genre::fenetresRanger}) {
        // A new bench for each step, so that nothing left by one is seen by the next.
        BancFenetres banc;
        banc.poser();
        ModeEssai mode;
        mode.commande = ModeEssai::Commande::simple(genre);
        const BancFenetres::Issue issue = banc.mener([&] { return mode.executer(*banc.programme); });
        EXPECT_FALSE(issue.erreur) << ModeEssai::Commande::nom(genre).toStdString();
        EXPECT_TRUE(issue.lignes.isEmpty()) << issue.lignes.join(u'\n').toStdString();
    }
}

TEST(EtapesFenetres, LesCommandesDeLaBarreSuiventLesReglagesDuFichier)
{
    BancFenetres banc;
    const ReglagesPlan plan = reglagesPlan(banc.ecrans());
    plan.reglages.ecrire(banc.fichier());
    // The search word is in lower case while the space is called « Bureau »: the command must be
    // found all the same.
    const BancFenetres::Issue issue = banc.jouer(u"--essai fenetres-commandes bureau --fichier "_s + banc.fichier());
    EXPECT_FALSE(issue.erreur);
    // The command carries the identifier of the space, not that of its layout, which
    // plan.disposition holds.
    const QString idBureau = uuidPlan(plan.reglages.setups[0].id);
    EXPECT_TRUE(issue.lignes.contains(
        u"  Passer à « Bureau » : Espace de travail, applis : 0, pages : 0 (espaces.lancer."_s + idBureau + u')'))
        << issue.lignes.join(u'\n').toStdString();
    // Chaque section a son en-tête, chaque résultat son retrait.
    ASSERT_FALSE(issue.lignes.isEmpty());
    EXPECT_TRUE(issue.lignes[0].startsWith(u'[')) << issue.lignes[0].toStdString();
    for (const QString &ligne : issue.lignes)
        EXPECT_TRUE(ligne.startsWith(u'[') || ligne.startsWith(u"  "_s)) << ligne.toStdString();
}

TEST(EtapesFenetres, LesDeuxImagesSontDessineesSansRienDemarrer)
{
    QTemporaryDir images;
    // An empty width means that it is not checked; the refusal card must be exactly 560 wide.
    const struct
    {
        QString etape;
        std::optional<int> largeur;
    } cas[] = {{u"fenetres-accueil"_s, std::nullopt}, {u"fenetres-refus"_s, 560}};
    for (const auto &c : cas) {
        BancFenetres banc;
        const QString image = images.filePath(c.etape + u".png"_s);
        const BancFenetres::Issue issue = banc.jouer(u"--essai "_s + c.etape + u" --capture "_s + image);
        EXPECT_FALSE(issue.erreur) << c.etape.toStdString();
        ASSERT_EQ(issue.lignes.size(), 2) << issue.lignes.join(u'\n').toStdString();
        const QRegularExpressionMatch vue =
            QRegularExpression(u"^vue 0,0 (\\d+)×(\\d+) dessinée hors écran, fenêtre visible : false$"_s)
                .match(issue.lignes[0]);
        ASSERT_TRUE(vue.hasMatch()) << issue.lignes[0].toStdString();
        if (c.largeur) {
            EXPECT_EQ(vue.captured(1).toInt(), *c.largeur);
        }
        // The size announced for the picture must be the one announced for the view, whatever it
        // is, so a change of design does not break the test.
        EXPECT_EQ(issue.lignes[1], u"capture : "_s + image + u" ("_s + vue.captured(1) + u'×' + vue.captured(2) + u')');
        EXPECT_FALSE(QImage(image).isNull());
        // L'attente de l'image, au pas du banc près.
        EXPECT_GE(issue.duree, 800ms);
        EXPECT_LT(issue.duree, 1000ms);
        EXPECT_EQ(banc.demarre(), nullptr);
        // Drawing the two pictures must leave the preferences untouched: the in-memory store
        // counts its modifications.
        EXPECT_EQ(static_cast<const plateforme::DefautsMemoire &>(*banc.systeme.defauts).modifications(), 0);
    }
}
