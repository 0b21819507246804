// Le mode de vérification du lanceur sur le système simulé : la ligne de commande, le choix du scénario, la
// barre démarrée et l'apprentissage, la fiche d'un fichier déposé, l'import des recherches d'Alfred, et les
// commandes du système (lignes, geste sûr, confirmation, autorisations, volume).

#include "Corvane/Applis/SourceApplis.h"
#include "Corvane/Essai/BancEssai.h"
#include "Corvane/Essai/ChoixModeEssai.h"
#include "Corvane/Essai/EssaiAlfred.h"
#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Retenue.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Raccourcis/ImportAlfred.h"
#include "Plateforme/Simule/ApplisOuvertesSimulees.h"
#include "Plateforme/Simule/AutomatisationSimulee.h"
#include "Plateforme/Simule/CatalogueApplicationsSimule.h"
#include "Plateforme/Simule/CorbeilleSimulee.h"
#include "Plateforme/Simule/SortieAudioSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Systeme.h"
#include "commun/IssueTache.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;

namespace {

// The parser expects the whole command line, program name included, so a program path is put in
// front of the arguments under test.
std::optional<EssaiAlfred> lireAlfred(const QStringList &arguments)
{
    return EssaiAlfred::depuis(QStringList{u"/usr/bin/pimlet"_s} + arguments);
}

struct LigneAlfred
{
    QStringList arguments;
    // Empty when the line must give no trial at all, whether the switch is absent or the scenario
    // name is missing or unknown.
    std::optional<EssaiAlfred> attendu;
};

// Builds the expected value of an accepted line. It has no parameter for the shortcuts folder,
// because no accepted line of the table gives one.
EssaiAlfred alfred(QString scenario, QString argument, std::optional<QString> capture = std::nullopt,
                   std::optional<ModeEssai::Apparence> apparence = std::nullopt,
                   std::optional<LangueInterface> langue = std::nullopt)
{
    return {{std::move(scenario), std::move(argument), std::move(capture), apparence, langue, std::nullopt}};
}

} // namespace

TEST(EssaiAlfredLigne, LesLignesAccepteesEtRefusees)
{
    // One word can serve twice. In "barre --capture /tmp/b.png", "--capture" is the free argument
    // and also the switch whose value is /tmp/b.png. In "--capture barre --essai-alfred barre
    // saf", the name must be sought after its switch: starting from the first "barre" would make
    // "--essai-alfred" the argument.
    const QList<LigneAlfred> cas = {
        {{u"--essai-alfred"_s}, std::nullopt},
        {{u"--raccourcis"_s, u"/tmp/x"_s, u"barre"_s}, std::nullopt},
        {{u"--essai-alfred"_s, u"barre"_s}, alfred(u"barre"_s, {})},
        {{u"--essai-alfred"_s, u"barre"_s, u"saf"_s}, alfred(u"barre"_s, u"saf"_s)},
        // L'argument libre suit le nom du scénario, même quand c'est un interrupteur.
        {{u"--essai-alfred"_s, u"barre"_s, u"--capture"_s, u"/tmp/b.png"_s},
         alfred(u"barre"_s, u"--capture"_s, u"/tmp/b.png"_s)},
        // Le même mot plus tôt, valeur d'un autre interrupteur, n'est pas le nom du scénario.
        {{u"--capture"_s, u"barre"_s, u"--essai-alfred"_s, u"barre"_s, u"saf"_s},
         alfred(u"barre"_s, u"saf"_s, u"barre"_s)},
        {{u"--essai-alfred"_s, u"barre"_s, u"x"_s, u"--apparence"_s, u"sombre"_s, u"--langue"_s, u"pt-BR"_s},
         alfred(u"barre"_s, u"x"_s, std::nullopt, ModeEssai::Apparence::sombre, LangueInterface::ptBR)},
        // Un nom que le mode n'a pas, fût-ce à la casse près, refuse la ligne.
        {{u"--essai-alfred"_s, u"Barre"_s, u"x"_s, u"--apparence"_s, u"sombre"_s}, std::nullopt},
        {{u"--essai-alfred"_s, u"volume"_s, u"--apparence"_s, u"clair"_s},
         alfred(u"volume"_s, u"--apparence"_s, std::nullopt, ModeEssai::Apparence::claire)},
        // Une apparence ou une langue inconnue ne change rien, sans rien dire.
        {{u"--apparence"_s, u"gris"_s, u"--langue"_s, u"fr-FR"_s, u"--essai-alfred"_s, u"volume"_s},
         alfred(u"volume"_s, {})},
    };
    for (const LigneAlfred &ligne : cas)
        EXPECT_EQ(lireAlfred(ligne.arguments), ligne.attendu) << ligne.arguments.join(u' ').toStdString();
}

TEST(EssaiAlfredLigne, LeDossierDesRaccourcisEstRenduAbsolu)
{
    // The path is tidied as well as made absolute: from a current folder /w, "verif/../carnets"
    // must give /w/carnets, with no ".." left in it.
    const auto essai = lireAlfred({u"--essai-alfred"_s, u"import"_s, u"--raccourcis"_s, u"verif/../carnets"_s});
    ASSERT_TRUE(essai);
    EXPECT_EQ(essai->dossierRaccourcis, QDir::current().absoluteFilePath(u"carnets"_s));
    // Without the switch the folder stays empty; no default is filled in at this stage.
    EXPECT_EQ(lireAlfred({u"--essai-alfred"_s, u"import"_s})->dossierRaccourcis, std::nullopt);
}

TEST(EssaiAlfredLigne, SansNomDeScenarioOuAvecUnNomInconnuLaLigneEstRefuseeSurLaSortieDErreur)
{
    const QString programme = u"/usr/bin/pimlet"_s;
    // The switch comes last, so nothing follows it. The folder given earlier must not be taken for
    // the scenario name.
    EXPECT_EQ(refusLigneEssai({programme, u"--raccourcis"_s, u"/tmp/x"_s, u"--essai-alfred"_s}),
              u"pimlet : « --essai-alfred » attend un nom de scénario"_s);
    // refusLigneEssai puts "pimlet : " in front of the reason; EssaiAlfred::refus, tested further
    // down, gives the reason alone.
    EXPECT_EQ(refusLigneEssai({programme, u"--essai-alfred"_s, u"inconnu"_s}),
              u"pimlet : scénario inconnu : « inconnu »"_s);
    EXPECT_EQ(refusLigneEssai({programme, u"--essai-alfred"_s, u"barre"_s}), std::nullopt);
    // The switch alone makes it a trial line, even with no name after it. Such a line can then be
    // refused with a message instead of being taken for an ordinary start.
    EXPECT_TRUE(estLigneEssai({programme, u"--essai-alfred"_s}));
    EXPECT_FALSE(estLigneEssai({programme, u"essai-alfred"_s}));
}

namespace {

// Le programme simulé et la vérification du lanceur qu'on y joue.
struct BancAlfred : essais::BancEssai
{
    // Only names the folder, inside the bench's own; it does not create it. Tests that put a file
    // there before a run must create it first.
    QString dossierEssai() const { return dossier.filePath(u"verif"_s); }

    // Goes through the real parser, so the scenario must be a name that depuis accepts: its result
    // is dereferenced unchecked.
    EssaiAlfred essai(const QString &scenario, const QString &argument = {})
    {
        QStringList arguments{u"pimlet"_s, u"--essai-alfred"_s, scenario};
        // Null and empty differ here. A null argument is left out, and "--raccourcis", which then
        // follows the name, becomes the free argument while still being read as a switch. An empty
        // string is passed on as a real, empty argument.
        if (!argument.isNull())
            arguments.append(argument);
        arguments += {u"--raccourcis"_s, dossierEssai()};
        return *EssaiAlfred::depuis(arguments);
    }

    Issue jouer(const EssaiAlfred &essai)
    {
        return mener([&] {
            // The inner lambda captures nothing and takes the trial by value: parameters are kept
            // in the coroutine's frame, whereas captures would vanish with the closure, possibly
            // before the coroutine resumes. The program is passed by reference and belongs to the
            // bench, which outlives the run.
            return [](EssaiAlfred essai, ProgrammeEssai &programme) -> QCoro::Task<> {
                co_await essai.executer(programme);
            }(essai, *programme);
        });
    }
};

// Needs a real exception: rethrowing a null pointer is undefined. Streaming it after
// ASSERT_FALSE(issue.erreur) respects this, since the message is evaluated only when the assertion
// fails. What does not derive from std::exception passes through to the caller.
QString messageDe(const std::exception_ptr &erreur)
{
    try {
        std::rethrow_exception(erreur);
    } catch (const std::exception &e) {
        return ModeEssai::description(e);
    }
    // Not reached, as the rethrow never returns normally; it gives the function a value on its
    // last path.
    return {};
}

} // namespace

// Un nom que le mode ne connaît pas (la casse compte) refuse la ligne avant que rien ne s'assemble ; chaque nom que
// l'aide donne passe.
TEST(EssaiAlfredScenarios, UnNomInconnuRefuseLaLigne)
{
    const QStringList inconnu{u"pimlet"_s, u"--essai-alfred"_s, u"Barre"_s, u"saf"_s};
    EXPECT_FALSE(EssaiAlfred::depuis(inconnu).has_value());
    // Parser and refusal must agree: where depuis gives nothing, refus gives the reason, quoting
    // the name as it was typed.
    EXPECT_EQ(EssaiAlfred::refus(inconnu), u"scénario inconnu : « Barre »"_s);
    // Walks the mode's own list, so a scenario added there is covered without touching this test.
    for (const char16_t *nom : EssaiAlfred::scenarios) {
        const QStringList ligne{u"pimlet"_s, u"--essai-alfred"_s, QString::fromUtf16(nom)};
        EXPECT_EQ(EssaiAlfred::refus(ligne), std::nullopt) << QString::fromUtf16(nom).toStdString();
        EXPECT_TRUE(EssaiAlfred::depuis(ligne).has_value()) << QString::fromUtf16(nom).toStdString();
    }
}

TEST(EssaiAlfredScenarios, ApprendreRetientLeSecondResultatEtLeMetEnTete)
{
    BancAlfred banc;
    // Two applications start with "te", because the scenario needs at least two results to choose
    // the second. The catalogue is filled before the run, which reads it.
    static_cast<plateforme::CatalogueApplicationsSimule &>(*banc.systeme.catalogue)
        .definir({{u"/usr/share/applications/terminal.desktop"_s, u"terminal.desktop"_s, u"Terminal"_s, {}},
                  {u"/usr/share/applications/tetris.desktop"_s, u"tetris.desktop"_s, u"Tetris"_s, {}}});
    const auto issue = banc.jouer(banc.essai(u"apprendre"_s, u"te"_s));
    ASSERT_FALSE(issue.erreur) << messageDe(issue.erreur).toStdString();
    const QStringList &lignes = issue.lignes;
    ASSERT_FALSE(lignes.isEmpty());
    EXPECT_TRUE(lignes.first().startsWith(u"« te » : "_s)) << lignes.first().toStdString();
    EXPECT_TRUE(lignes.contains(u"    appli : Terminal"_s)) << lignes.join(u'\n').toStdString();
    // With a regular expression, indexOf wants the whole line to match, hence the ".*" after the
    // prefix.
    const qsizetype choisi = lignes.indexOf(QRegularExpression(u"choisi : .*"_s));
    // Stops here when no line matches: the index would be -1 and the accesses below would be out
    // of range.
    ASSERT_GE(choisi, 0) << lignes.join(u'\n').toStdString();
    // Une application s'apprend.
    EXPECT_TRUE(lignes.at(choisi).startsWith(u"choisi : appli : "_s)) << lignes.at(choisi).toStdString();
    EXPECT_TRUE(lignes.at(choisi).endsWith(u" (appris : true)"_s)) << lignes.at(choisi).toStdString();
    // La seconde description de la barre suit le choix, puis le verdict.
    EXPECT_EQ(lignes.mid(choisi + 1).filter(QRegularExpression(u"^« te » : "_s)).size(), 1);
    // The verdict compares the new first result with the one just chosen, so it is true only if
    // the learning changed the order.
    EXPECT_EQ(lignes.last(), u"en tête après apprentissage : true"_s);
    // Le choix est écrit dans le dossier de la vérification, jamais ailleurs.
    EXPECT_TRUE(QFile::exists(QDir(banc.dossierEssai()).filePath(Raccourcis::nomApprentissage.toString())));
    // Deux attentes de 3 s, après la lecture du catalogue.
    EXPECT_GE(issue.duree, 6s);
}

TEST(EssaiAlfredScenarios, ApprendreSansDeuxResultatsEchoueApresLaDescription)
{
    BancAlfred banc;
    // An empty string, not a null one: essai() then passes it as the search text. A null argument
    // would be left out and "--raccourcis" searched for instead.
    const auto issue = banc.jouer(banc.essai(u"apprendre"_s, QString(u""_s)));
    ASSERT_TRUE(issue.erreur);
    EXPECT_EQ(messageDe(issue.erreur), u"moins de deux résultats"_s);
    // The description is written before the failure, so these lines are there even though the run
    // ended in an error.
    ASSERT_GE(issue.lignes.size(), 2);
    // The two spaces between the quotation marks are right: each mark keeps its own and the search
    // text between them is empty.
    EXPECT_EQ(issue.lignes.at(0), u"«  » : 0 résultats"_s);
    EXPECT_EQ(issue.lignes.at(1), u"  sélection : aucune"_s);
}

TEST(EssaiAlfredScenarios, LaFicheDUnFichierDeposeDitSonGenreEtSonNomPuisSeDessine)
{
    BancAlfred banc;
    // The kind follows the path: a name in .app is an application and loses its extension, while a
    // .txt is a file and keeps it. Neither path is created here, so the contents of the file
    // cannot play a part.
    const struct
    {
        QString chemin;
        QString ligne;
    } cas[] = {
        {u"/opt/Outils/Calcul.app"_s, u"fiche : genre appli, nom « Calcul », mot vide true"_s},
        {u"notes/compte rendu.txt"_s, u"fiche : genre fichier, nom « compte rendu.txt », mot vide true"_s},
    };
    for (const auto &c : cas) {
        // Both cases share one bench, so the second run opens the folder left by the first.
        const auto issue = banc.jouer(banc.essai(u"fiche"_s, c.chemin));
        EXPECT_FALSE(issue.erreur) << c.chemin.toStdString();
        ASSERT_EQ(issue.lignes.size(), 2) << issue.lignes.join(u'\n').toStdString();
        EXPECT_EQ(issue.lignes.at(0), c.ligne);
        // La vraie fiche, de sa largeur fixe, à la hauteur de son contenu.
        EXPECT_TRUE(QRegularExpression(u"^vue 0,0 480×\\d+ dessinée hors écran, fenêtre visible : false$"_s)
                        .match(issue.lignes.at(1))
                        .hasMatch())
            << issue.lignes.at(1).toStdString();
    }
}

namespace {

// Trois recherches d'Alfred : une avec la marque de requête, une coupée, une sans requête.
const QByteArray recherchesAlfred = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>customSites</key><dict>
<key>A</key><dict><key>keyword</key><string>cnrtl</string><key>url</key><string>https://www.cnrtl.fr/definition/{query}</string><key>enabled</key><true/></dict>
<key>B</key><dict><key>keyword</key><string>legi</string><key>url</key><string>https://www.legifrance.gouv.fr/search?q={query}</string><key>enabled</key><false/></dict>
<key>C</key><dict><key>keyword</key><string>meteo</string><key>url</key><string>https://meteofrance.com/</string></dict>
</dict></dict></plist>
)";

// Returns nothing because the ASSERT macros need a void function. A failure leaves this helper
// only: it is recorded, but the calling test goes on. An existing file is replaced, and the folder
// must already exist.
void ecrireFichier(const QString &chemin, const QByteArray &octets)
{
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate)) << chemin.toStdString();
    ASSERT_EQ(fichier.write(octets), octets.size());
}

} // namespace

TEST(EssaiAlfredScenarios, ImportAjouteLesRecherchesEtRelitLeCarnet)
{
    BancAlfred banc;
    const QString fichier = banc.dossier.filePath(u"prefs.plist"_s);
    ecrireFichier(fichier, recherchesAlfred);
    // Le carnet neuf tient déjà les recherches prêtes de la langue.
    QTemporaryDir autre;
    // Counts the ready-made searches in a separate folder, so the one used by the run stays new.
    // Counting them rather than writing a number keeps the test valid when that list changes.
    const qsizetype pretes = Raccourcis(autre.path(), LangueInterface::fr, banc.temps(), Raccourcis::sansCatalogue())
                                 .carnet()
                                 .raccourcis.size();

    const auto issue = banc.jouer(banc.essai(u"import"_s, fichier));
    ASSERT_FALSE(issue.erreur) << messageDe(issue.erreur).toStdString();
    // With 10 ready-made searches, the notebook goes from 10 to 13. "legi" is disabled in the
    // source, hence "1 coupées", yet it arrives enabled, hence "0 désactivés". "meteo" has no
    // {query} and is imported all the same; having no "enabled" key does not make it count as cut.
    EXPECT_EQ(
        issue.lignes,
        (QStringList{
            u"fichier d'Alfred : 3 recherches lues, 2 avec {query}, 1 coupées"_s,
            u"import : 3 ajoutés dont 0 désactivés, 0 mots déjà pris, 0 invalides ; carnet %1 → %2"_s.arg(pretes).arg(
                pretes + 3),
            u"relu sur le disque : %1 raccourcis, mots uniques true"_s.arg(pretes + 3)}));

    // Une seconde fois : tous les mots sont pris, rien ne s'ajoute.
    const auto encore = banc.jouer(banc.essai(u"import"_s, fichier));
    // The same bench is used again, so the notebook already holds the three words of the first
    // import.
    ASSERT_EQ(encore.lignes.size(), 3);
    EXPECT_EQ(
        encore.lignes.at(1),
        u"import : 0 ajoutés dont 0 désactivés, 3 mots déjà pris, 0 invalides ; carnet %1 → %1"_s.arg(pretes + 3));
}

TEST(EssaiAlfredScenarios, UnCarnetEnLectureSeuleNOuvrePasDeFicheEtNImportePas)
{
    BancAlfred banc;
    // Created by hand, as opening a file for writing does not create its folder and the notebook
    // must be in place before the run.
    ASSERT_TRUE(QDir().mkpath(banc.dossierEssai()));
    const QString chemin = QDir(banc.dossierEssai()).filePath(Raccourcis::nomCarnet.toString());
    // D'une version à venir : le magasin le garde tel quel, en lecture seule.
    const QByteArray avenir = R"({"version" : 99, "raccourcis" : []})";
    ecrireFichier(chemin, avenir);
    const QString recherches = banc.dossier.filePath(u"prefs.plist"_s);
    ecrireFichier(recherches, recherchesAlfred);

    const auto fiche = banc.jouer(banc.essai(u"fiche"_s, u"/opt/Calcul.app"_s));
    EXPECT_FALSE(fiche.erreur);
    // The scenario stops without an error and without a line, where a writable notebook gives two.
    EXPECT_TRUE(fiche.lignes.isEmpty()) << fiche.lignes.join(u'\n').toStdString();
    const auto import = banc.jouer(banc.essai(u"import"_s, recherches));
    EXPECT_FALSE(import.erreur);
    // Alfred's file is read and counted before the notebook comes into play, so this first line
    // remains; the import and reread lines must be missing.
    EXPECT_EQ(import.lignes, QStringList{u"fichier d'Alfred : 3 recherches lues, 2 avec {query}, 1 coupées"_s});
    QFile carnet(chemin);
    ASSERT_TRUE(carnet.open(QIODevice::ReadOnly));
    // Compared byte for byte: even a rewrite with the same meaning but another layout would fail.
    EXPECT_EQ(carnet.readAll(), avenir);
}

TEST(EssaiAlfredScenarios, ImportDUnFichierAbsentEchoueAvantTouteLigne)
{
    BancAlfred banc;
    const auto issue = banc.jouer(banc.essai(u"import"_s, banc.dossier.filePath(u"absent.plist"_s)));
    ASSERT_TRUE(issue.erreur);
    // The type is checked too, so that a failure from elsewhere in the run does not pass for the
    // missing file.
    EXPECT_TRUE(erreurDe<ImportAlfred::Erreur>(issue.erreur));
    EXPECT_TRUE(issue.lignes.isEmpty());
}

// --- Commandes du système ---

TEST(EssaiAlfredSysteme, CommandeDitLesLignesClasseesPuisLeChoixAttendu)
{
    BancAlfred banc;
    const auto verrou = banc.jouer(banc.essai(u"commande"_s, u"verrouiller"_s));
    // Three lines at least: the header, one command and the verdict. The accesses below depend on
    // it.
    ASSERT_GE(verrou.lignes.size(), 3) << verrou.lignes.join(u'\n').toStdString();
    // The count leaves out the header and the verdict: a run of three lines announces one command.
    EXPECT_EQ(verrou.lignes.first(), u"« verrouiller » : %1 commandes"_s.arg(verrou.lignes.size() - 2));
    EXPECT_EQ(verrou.lignes.at(1), u"  systeme.verrouiller : Verrouiller l'écran"_s);
    EXPECT_EQ(verrou.lignes.last(), u"↩ sur « Éjecter tous les disques » attend un choix : false"_s);

    const auto rien = banc.jouer(banc.essai(u"commande"_s, u"zqxwv"_s));
    EXPECT_EQ(rien.lignes, (QStringList{u"« zqxwv » : 0 commandes"_s,
                                        u"↩ sur « Éjecter tous les disques » attend un choix : false"_s}));
    const auto eje = banc.jouer(banc.essai(u"commande"_s, u"eje"_s));
    ASSERT_FALSE(eje.lignes.isEmpty());
    EXPECT_EQ(eje.lignes.last(), u"↩ sur « Éjecter tous les disques » attend un choix : true"_s);
    // Six lines at most, that is four commands once the header and the verdict are taken off.
    EXPECT_LE(eje.lignes.size(), 6);
}

TEST(EssaiAlfredSysteme, SeulsLesGestesSursSeFont)
{
    BancAlfred banc;
    auto &corbeille = static_cast<plateforme::CorbeilleSimulee &>(*banc.systeme.corbeille);
    // The last name differs from an accepted gesture only by its capital, and must be refused like
    // the others: case counts here too.
    for (const QString &refuse : {u"eteindre"_s, u"viderCorbeille"_s, u"bidule"_s, u"AfficherCorbeille"_s}) {
        const auto issue = banc.jouer(banc.essai(u"systeme"_s, refuse));
        EXPECT_EQ(issue.lignes, QStringList{u"REFUS : geste non sûr ou inconnu : "_s + refuse});
    }
    // The sum covers both counters: a refused gesture must neither empty the trash nor open it.
    EXPECT_EQ(corbeille.vidages + corbeille.affichages, 0);

    const auto issue = banc.jouer(banc.essai(u"systeme"_s, u"afficherCorbeille"_s));
    EXPECT_EQ(issue.lignes, QStringList{u"afficherCorbeille : true"_s});
    // Exactly one: the refused spelling tried earlier must not have added to it.
    EXPECT_EQ(corbeille.affichages, 1);
    // Le geste a 2 s pour prendre effet avant la fin.
    EXPECT_GE(issue.duree, 2s);

    // From here on the simulated trash turns the request down, and the scenario must report the
    // failure in its line instead of claiming success.
    corbeille.refuser = true;
    EXPECT_EQ(banc.jouer(banc.essai(u"systeme"_s, u"afficherCorbeille"_s)).lignes,
              QStringList{u"afficherCorbeille : false"_s});
}

namespace {

// Répond au panneau de confirmation dès qu'il paraît, une fois ses boutons vivants, et note son titre.
class Repondeur
{
public:
    // Must be created before the run starts, as the run waits for the answer. The clock is kept by
    // reference and has to outlive this object, which the timer's callback also refers to.
    Repondeur(plateforme::TempsVirtuel &temps, bool confirmer)
    {
        // A zero interval fires each time the event loop is free, so the panel is noticed soon
        // after it appears.
        veille_.setInterval(0);
        QObject::connect(&veille_, &QTimer::timeout, [this, &temps, confirmer] {
            for (QWidget *fenetre : QApplication::topLevelWidgets()) {
                auto *alerte = qobject_cast<FenetreAlerte *>(fenetre);
                // Other windows give a null cast, and a panel that exists but is not yet shown is
                // left for a later tick.
                if (!alerte || !alerte->isVisible())
                    continue;
                // Stopped before time advances and the click is sent: either may run events, and a
                // second tick would answer twice.
                veille_.stop();
                // Noted before the click, which may close the panel.
                titre = alerte->windowTitle();
                // The buttons do not respond as soon as the panel is shown; this second of virtual
                // time lets them come alive, otherwise the click could be lost.
                temps.avancer(1s);
                QTest::mouseClick(confirmer ? alerte->carte()->boutonAgir() : alerte->carte()->boutonAnnuler(),
                                  Qt::LeftButton);
                // Leaves the loop at once: the list of windows was taken before the click and may
                // hold a pointer that is no longer valid.
                return;
            }
        });
        veille_.start();
    }

    // Stays empty if no panel appears, so comparing it with the expected title also proves that
    // one was shown.
    QString titre;

private:
    QTimer veille_;
};

} // namespace

TEST(EssaiAlfredSysteme, ConfirmerMontreLeVraiPanneauSansRienFaire)
{
    BancAlfred banc;
    auto &corbeille = static_cast<plateforme::CorbeilleSimulee &>(*banc.systeme.corbeille);
    auto &applis = static_cast<plateforme::ApplisOuvertesSimulees &>(*banc.systeme.applisOuvertes);
    {
        // The braces limit its life to this run, so a single responder is listening when the next
        // one starts.
        Repondeur repondeur(banc.temps(), false);
        const auto issue = banc.jouer(banc.essai(u"confirmer"_s, u"viderCorbeille"_s));
        // The expected title comes from the table of commands, so rewording it there does not
        // break this test.
        const auto attendue = CommandesSysteme::confirmation(CommandesSysteme::Geste::viderCorbeille);
        ASSERT_TRUE(attendue);
        EXPECT_EQ(issue.lignes,
                  (QStringList{u"confirmation affichée : « "_s + attendue->titre + u" »"_s, u"réponse : annulé"_s}));
        EXPECT_EQ(repondeur.titre, attendue->titre);
    }
    {
        Repondeur repondeur(banc.temps(), true);
        const auto issue = banc.jouer(banc.essai(u"confirmer"_s, u"forcer"_s));
        EXPECT_EQ(issue.lignes, (QStringList{u"confirmation affichée : « Forcer « TextEdit » à quitter ? »"_s,
                                             u"réponse : confirmé (rien exécuté)"_s}));
        EXPECT_EQ(repondeur.titre, u"Forcer « TextEdit » à quitter ?"_s);
    }
    // Checked after a cancelled and a confirmed answer: the scenario shows the panel and reports
    // the choice, but neither empties the trash nor forces an application to quit.
    EXPECT_EQ(corbeille.vidages, 0);
    EXPECT_TRUE(applis.forcees.isEmpty());
    // These have no panel to show. No responder is set up, as the refusal must come without
    // waiting for an answer.
    for (const QString &sans : {u"verrouiller"_s, u"muet"_s, u"rien"_s}) {
        EXPECT_EQ(banc.jouer(banc.essai(u"confirmer"_s, sans)).lignes,
                  QStringList{u"REFUS : pas de confirmation pour "_s + sans});
    }
}

TEST(EssaiAlfredSysteme, AutorisationsDitLeStatutDeChaqueCibleSansDemander)
{
    BancAlfred banc;
    auto &automatisation = static_cast<plateforme::AutomatisationSimulee &>(*banc.systeme.automatisation);
    // Only one target is given a status; the other keeps the simulated default, which must read 0.
    // The order of the expected lines is the order in which the scenario goes through its targets.
    automatisation.fixerAutorisation(u"com.apple.finder"_s, -1743);
    const auto issue = banc.jouer(banc.essai(u"autorisations"_s));
    EXPECT_EQ(issue.lignes, (QStringList{u"com.apple.loginwindow : 0"_s, u"com.apple.finder : -1743"_s}));
}

namespace {

struct CasVolume
{
    const char *nom;
    float niveau;
    bool coupee;
    // The output has a volume but refuses every change: each action reports false and the values
    // stay as they were.
    bool figee;
    QStringList lignes;
};

} // namespace

TEST(EssaiAlfredSysteme, LeVolumeBougePuisRevientAuNiveauEtALaCoupureDuDepart)
{
    // A step is 0.0625: from 0.5, up to 0.5625 and back to 0.5. At 1.0 the rise is held at 1.0 and
    // the fall gives 0.9375, so undoing the steps is not enough: the last line must return to the
    // level noted at the start. These values are exact in binary, which allows strict equality
    // further down.
    const QList<CasVolume> cas = {
        {"ordinaire",
         0.5f,
         false,
         false,
         {u"départ : 0.5, muet false"_s, u"monter : true → 0.5625"_s, u"baisser : true → 0.5"_s,
          u"couper : true → muet true"_s, u"rétablir : true → muet false"_s, u"remis : 0.5, muet false"_s}},
        // Monter le son rétablit la sortie coupée ; la fin la recoupe comme au départ.
        {"coupée",
         0.25f,
         true,
         false,
         {u"départ : 0.25, muet true"_s, u"monter : true → 0.3125"_s, u"baisser : true → 0.25"_s,
          u"couper : true → muet true"_s, u"rétablir : true → muet false"_s, u"remis : 0.25, muet true"_s}},
        {"au plus haut",
         1.0f,
         false,
         false,
         {u"départ : 1.0, muet false"_s, u"monter : true → 1.0"_s, u"baisser : true → 0.9375"_s,
          u"couper : true → muet true"_s, u"rétablir : true → muet false"_s, u"remis : 1.0, muet false"_s}},
        {"figée",
         0.25f,
         false,
         true,
         {u"départ : 0.25, muet false"_s, u"monter : false → 0.25"_s, u"baisser : false → 0.25"_s,
          u"couper : false → muet false"_s, u"rétablir : false → muet false"_s, u"remis : 0.25, muet false"_s}},
    };
    for (const CasVolume &c : cas) {
        // A new bench for each case, so that neither level nor mute carries over from one to the
        // next.
        BancAlfred banc;
        auto &sortie = static_cast<plateforme::SortieAudioSimulee &>(*banc.systeme.audio);
        sortie.niveau = c.niveau;
        sortie.coupee = c.coupee;
        sortie.figee = c.figee;
        EXPECT_EQ(banc.jouer(banc.essai(u"volume"_s)).lignes, c.lignes) << c.nom;
        // The printed lines could claim a return that did not happen, so the output itself is
        // checked as well.
        EXPECT_EQ(sortie.niveau, c.niveau) << c.nom;
        EXPECT_EQ(sortie.coupee, c.coupee) << c.nom;
    }
}

TEST(EssaiAlfredSysteme, UneSortieSansVolumeReglableNEstPasTouchee)
{
    BancAlfred banc;
    auto &sortie = static_cast<plateforme::SortieAudioSimulee &>(*banc.systeme.audio);
    sortie.absente = true;
    EXPECT_EQ(banc.jouer(banc.essai(u"volume"_s)).lignes, QStringList{u"sortie audio sans volume réglable"_s});
    // The lists keep each write, so even writing back an identical value would be seen.
    EXPECT_TRUE(sortie.volumesEcrits.isEmpty());
    EXPECT_TRUE(sortie.coupuresEcrites.isEmpty());
}
