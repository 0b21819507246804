/*
 * Checks how test-mode command lines are understood and how the end of a step becomes an exit
 * code. Tables of typed lines pass through ligneEssai, then through ModeEssai::depuis and
 * ModeEssai::refus as well as the free functions estLigneEssai and refusLigneEssai, so that the
 * parsed command, the refusal and its printed form stay in agreement. Combinations and durations
 * also have tables of their own, read directly by their parsers. The last tests run small
 * coroutines through ModeEssai::terminer and the application's event loop while capturing what
 * they print, so a QCoreApplication must exist.
 */
#include <gtest/gtest.h>

#include "Corvane/Essai/ChoixModeEssai.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Essai/SortieCapturee.h"
#include "Corvane/Socle/Trousseau.h"

#include <QCoreApplication>
#include <QDir>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

using Commande = ModeEssai::Commande;
using Mods = Raccourci::Modificateurs;

// Puts a program path in front and cuts the rest at spaces, dropping empty pieces. An empty line
// therefore gives a list holding only the program, and a quoted value with a space inside cannot
// be expressed.
QStringList ligneEssai(const QString &ligne)
{
    return QStringList{u"/usr/bin/pimlet"_s} + ligne.split(u' ', Qt::SkipEmptyParts);
}

// Builds the expected shortcut without a character, as the parser does for a typed combination; a
// leftover character would make the comparison fail.
Raccourci touche(ToucheSpeciale code, Mods modificateurs = {})
{
    return Raccourci{quint16(code), modificateurs, std::nullopt};
}

const Raccourci cmdEspace = touche(ToucheSpeciale::espace, Mods::commande);
const QString adresseCompte = ModeEssai::adresseEssai.toString();

// The co_return is never reached, but its presence makes this function a coroutine. The exception
// is then carried by the task instead of leaving the call directly.
QCoro::Task<> etapeSansBarre()
{
    throw ModeEssai::ErreurEssai::barreAbsente();
    co_return;
}

QCoro::Task<> etapeReussie()
{
    ModeEssai::ecrire(u"fait"_s);
    co_return;
}

// Une attente non remplie, dite par sa ligne sans lever : la fin est un échec quand même.
QCoro::Task<> etapeAttenteNonRemplie()
{
    ModeEssai::ecrire(u"ÉCHEC : rien en tête"_s);
    ModeEssai::ecrire(u"suite"_s);
    co_return;
}

// Un texte qui dit « ÉCHEC » ailleurs qu'en tête de ligne n'en est pas un.
QCoro::Task<> etapeQuiCiteUnEchec()
{
    ModeEssai::ecrire(u"titre « ÉCHEC : x »"_s);
    co_return;
}

// Joue une étape jusqu'à sa fin et rend le code de sortie qu'elle demande. La boucle de l'application, comme
// dans le programme : la fin qu'elle demande ne laisse rien aux boucles qui viennent après.
int codeDeFin(QCoro::Task<> (*etape)())
{
    // The step is handed over as a function, not as a task already begun. The exit code it asks
    // for comes back as the result of exec().
    ModeEssai::terminer(etape);
    return QCoreApplication::exec();
}

} // namespace

TEST(ModeEssaiCombinaison, TexteAccepteOuRefuse)
{
    // Case is ignored, empty pieces between dashes are dropped and a repeated modifier counts
    // once: "CMD--F5" splits into "CMD", "" and "F5", which gives command and F5. Exactly one key
    // is needed, so "---" and "cmd-espace-f5" are refused. F1 to F20 may stand alone, but the
    // space bar needs a modifier other than shift. Letters are refused, as are "alt" and a number
    // with a leading zero, such as "f05".
    const struct
    {
        QString texte;
        std::optional<Raccourci> attendu;
    } cas[] = {
        {u"cmd-espace"_s, cmdEspace},
        {u"Opt-Shift-F5"_s, touche(ToucheSpeciale::f5, Mods::option | Mods::majuscule)},
        {u"f5"_s, touche(ToucheSpeciale::f5)},
        {u"CMD--F5"_s, touche(ToucheSpeciale::f5, Mods::commande)},
        {u"cmd-cmd-f5"_s, touche(ToucheSpeciale::f5, Mods::commande)},
        {u"ctrl-f1"_s, touche(ToucheSpeciale::f1, Mods::controle)},
        {u"shift-f20"_s, touche(ToucheSpeciale::f20, Mods::majuscule)},
        {u"-opt-espace-"_s, touche(ToucheSpeciale::espace, Mods::option)},
        {u"cmd-a"_s, std::nullopt},
        {u"cmd-f"_s, std::nullopt},
        {u"alt-f5"_s, std::nullopt},
        {u"f21"_s, std::nullopt},
        {u"f0"_s, std::nullopt},
        {u"f05"_s, std::nullopt},
        {u"espace"_s, std::nullopt},
        {u"shift-espace"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"---"_s, std::nullopt},
        {u"cmd-espace-f5"_s, std::nullopt},
    };
    // Both sides are optionals, so a refusal is compared as an empty value in the same way as an
    // accepted shortcut.
    for (const auto &c : cas)
        EXPECT_EQ(ModeEssai::combinaison(c.texte), c.attendu) << c.texte.toStdString();
}

TEST(ModeEssaiDuree, EntierPositifRameneAUnJourMaisPasAuDelaDesEntiersDuProgramme)
{
    // Only the digits 0 to 9 are accepted: a sign, a space, a decimal point or a digit of another
    // script is refused. The value is then capped, so 86401 becomes 86400. The cap does not rescue
    // a number beyond a signed 64-bit integer: 9223372036854775807 gives 86400, one more gives
    // nothing. The limit bears on the value and not on the length, since 3 behind a long run of
    // zeros is still 3.
    const struct
    {
        QString texte;
        std::optional<int> attendu;
    } cas[] = {
        {u"3"_s, 3},
        {u"007"_s, 7},
        {u"86400"_s, 86400},
        {u"86401"_s, 86400},
        {u"99999999999999999999"_s, std::nullopt},
        {u"99999999999999999999999"_s, std::nullopt},
        // Le plus grand entier que le programme tient est encore une durée, ramenée à un jour.
        {u"9223372036854775807"_s, 86400},
        {u"9223372036854775808"_s, std::nullopt},
        {u"00000000000000000000003"_s, 3},
        {u"0"_s, std::nullopt},
        {u"000"_s, std::nullopt},
        {u"-3"_s, std::nullopt},
        {u"+3"_s, std::nullopt},
        {u"3.5"_s, std::nullopt},
        {u"inf"_s, std::nullopt},
        {u"nan"_s, std::nullopt},
        {u" 3"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"٣"_s, std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ModeEssai::duree(c.texte), c.attendu) << c.texte.toStdString();
}

TEST(ModeEssaiLigne, LignesAcceptees)
{
    // The default service is asked of Trousseau instead of being copied, so the table follows it
    // if it changes.
    const QString service = Trousseau::service();
    // A relative "--fichier" is resolved against the current directory. The expected path is built
    // the same way, so the test does not depend on where it is started.
    const QString fichier = QDir::current().absoluteFilePath(u"f.json"_s);
    // Some rows hold rules that are easy to break. "--effacer-cle --verifier-cle" verifies and
    // erases nothing. The word after "demande" is text even when it looks like an option. The
    // first flag of Commande::Reglages runs backwards: true without "--fenetre", false with it. An
    // unknown "--langue-apres" falls back to German, and a refused "--repli" leaves an empty
    // fallback, where a refused "--combinaison" would reject the whole line. A duration of 1000000
    // is brought down to dureeMax.
    const struct
    {
        QString ligne;
        Commande attendue;
    } cas[] = {
        {u"--importer-cle"_s, {Commande::ImporterCle{service}}},
        {u"--importer-cle --service essai"_s, {Commande::ImporterCle{u"essai"_s}}},
        // La clé passe avant l'étape, et chaque option de la clé avant la suivante.
        {u"--essai recherche --importer-cle --verifier-cle"_s, {Commande::ImporterCle{service}}},
        {u"--effacer-cle --verifier-cle"_s, {Commande::VerifierCle{service}}},
        {u"--effacer-cle --service autre"_s, {Commande::EffacerCle{u"autre"_s}}},
        {u"--essai recherche gmail --ouvrir"_s, {Commande::Recherche{u"gmail"_s, true, false}}},
        {u"--essai recherche"_s, {Commande::Recherche{{}, false, false}}},
        // Le texte suit le nom de l'étape désignée, même quand le même mot vient plus tôt sur la ligne.
        {u"--service demande --essai demande bonjour"_s, {Commande::Demande{u"bonjour"_s}}},
        {u"--essai demande --clic"_s, {Commande::Demande{u"--clic"_s}}},
        {u"--essai reglages"_s,
         {Commande::Reglages{OngletReglages::general, true, false, false, false, Compte::Etape::deconnecte()}}},
        {u"--essai reglages --onglet compte --fenetre --fiche-modifiee --deplie --fiche-regle --compte code"_s,
         {Commande::Reglages{OngletReglages::compte, false, true, true, true,
                             Compte::Etape::codeEnvoye(adresseCompte)}}},
        {u"--essai reglages --compte connecte"_s,
         {Commande::Reglages{OngletReglages::general, true, false, false, false,
                             Compte::Etape::connecte(adresseCompte)}}},
        {u"--essai maj-pilote"_s, {Commande::MajPilote{u"trouvee"_s}}},
        {u"--essai maj-pilote --etape telechargement"_s, {Commande::MajPilote{u"telechargement"_s}}},
        {u"--essai maj-taille"_s, {Commande::MajTaille{LangueInterface::de}}},
        {u"--essai maj-taille --langue-apres pt-BR"_s, {Commande::MajTaille{LangueInterface::ptBR}}},
        {u"--essai maj-taille --langue-apres klingon"_s, {Commande::MajTaille{LangueInterface::de}}},
        {u"--essai avis-partage --combinaison cmd-espace"_s, {Commande::AvisPartage{cmdEspace}}},
        {u"--essai tenir-raccourci --combinaison cmd-espace --duree 3 --partage"_s,
         {Commande::TenirRaccourci{cmdEspace, 3, true}}},
        {u"--essai tenir-raccourci --combinaison cmd-espace --duree 1000000"_s,
         {Commande::TenirRaccourci{cmdEspace, ModeEssai::dureeMax, false}}},
        {u"--essai raccourci-pris --combinaison cmd-espace --duree 3 --repli f5"_s,
         {Commande::RaccourciPris{cmdEspace, touche(ToucheSpeciale::f5), 3}}},
        {u"--essai raccourci-pris --combinaison cmd-espace --duree 3 --repli cmd-a"_s,
         {Commande::RaccourciPris{cmdEspace, std::nullopt, 3}}},
        {u"--essai pages github"_s, {Commande::Pages{u"github"_s}}},
        {u"--essai pages-barre git"_s, {Commande::PagesBarre{u"git"_s}}},
        {u"--essai fenetres-commandes fen"_s, {Commande::FenetresCommandes{u"fen"_s}}},
        {u"--essai espaces-enregistrer Compta --fichier f.json"_s, {Commande::EspacesEnregistrer{u"Compta"_s}}},
        {u"--essai espaces-lancer Montage --fichier f.json"_s, {Commande::EspacesLancer{u"Montage"_s}}},
        {u"--essai espaces-nommer Neuf"_s, {Commande::EspacesNommer{u"Neuf"_s}}},
        {u"--essai bureau-ranger date --fichier f.json"_s, {Commande::BureauRanger{TriBureau::date}}},
        {u"--essai trousseau"_s, Commande::simple(Commande::Genre::trousseau)},
        {u"--essai fenetres-plan --fichier f.json"_s, Commande::simple(Commande::Genre::fenetresPlan)},
        {u"--essai bureau-remettre --fichier f.json"_s, Commande::simple(Commande::Genre::bureauRemettre)},
        {u"--essai alerte-clavier"_s, Commande::simple(Commande::Genre::alerteClavier)},
    };
    for (const auto &c : cas) {
        const std::optional<ModeEssai> mode = ModeEssai::depuis(ligneEssai(c.ligne));
        // Fatal, because the lines below read through the optional.
        ASSERT_TRUE(mode) << c.ligne.toStdString();
        EXPECT_EQ(mode->commande, c.attendue) << c.ligne.toStdString();
        // An accepted line must look accepted from all sides: no reason for refusal, recognised as
        // a test line, and nothing to print as an error.
        EXPECT_FALSE(ModeEssai::refus(ligneEssai(c.ligne))) << c.ligne.toStdString();
        EXPECT_TRUE(estLigneEssai(ligneEssai(c.ligne))) << c.ligne.toStdString();
        EXPECT_FALSE(refusLigneEssai(ligneEssai(c.ligne))) << c.ligne.toStdString();
        // The file is a field common to all commands, not part of the command compared above, so
        // it is checked apart for the rows that give one.
        if (c.ligne.contains(u"--fichier")) {
            EXPECT_EQ(mode->fichierFenetres, fichier);
        }
    }
}

TEST(ModeEssaiLigne, ChampsCommuns)
{
    // Gives the common options together, after the step name, to show that each one finds its own
    // field. The path is also tidied: "/a/../b.json" becomes "/b.json".
    const auto mode = ModeEssai::depuis(ligneEssai(
        u"--essai raccourci --service s --capture /tmp/c.png --apparence sombre --langue en --fichier /a/../b.json "
        "--raccourci-pris opt-espace --sans-repli --capture-ecran /tmp/e.png"_s));
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->commande, Commande::simple(Commande::Genre::raccourci));
    EXPECT_EQ(mode->service, u"s"_s);
    EXPECT_EQ(mode->capture, u"/tmp/c.png"_s);
    EXPECT_EQ(mode->captureEcran, u"/tmp/e.png"_s);
    EXPECT_EQ(mode->apparence, ModeEssai::Apparence::sombre);
    EXPECT_EQ(mode->langue, LangueInterface::en);
    EXPECT_EQ(mode->fichierFenetres, u"/b.json"_s);
    EXPECT_EQ(mode->raccourciPris, touche(ToucheSpeciale::espace, Mods::option));
    EXPECT_EQ(mode->issueRaccourciPris, IssueRaccourci::dejaPris());
    // repliLibre is true unless "--sans-repli" is typed, as the second half of the test confirms.
    EXPECT_FALSE(mode->repliLibre);

    // An unknown appearance or language does not refuse the line: the field stays empty, just as
    // if the option had not been given.
    const auto parDefaut = ModeEssai::depuis(ligneEssai(u"--essai accueil --apparence bleue --langue xx"_s));
    ASSERT_TRUE(parDefaut);
    EXPECT_EQ(parDefaut->service, Trousseau::service());
    EXPECT_EQ(parDefaut->capture, std::nullopt);
    EXPECT_EQ(parDefaut->captureEcran, std::nullopt);
    EXPECT_EQ(parDefaut->apparence, std::nullopt);
    EXPECT_EQ(parDefaut->langue, std::nullopt);
    EXPECT_EQ(parDefaut->fichierFenetres, std::nullopt);
    EXPECT_EQ(parDefaut->raccourciPris, std::nullopt);
    EXPECT_TRUE(parDefaut->repliLibre);
    // The word typed is "clair" while the enumerator is claire, so the two spellings must not be
    // aligned carelessly.
    EXPECT_EQ(ModeEssai::depuis(ligneEssai(u"--essai accueil --apparence clair"_s))->apparence,
              ModeEssai::Apparence::claire);
}

TEST(ModeEssaiLigne, ToucheDejaPriseOuPartagee)
{
    // Both options are valid here, and the shared one wins: its key and its outcome are kept
    // together, and cmd-espace is ignored. Mixing the key of one with the outcome of the other
    // would fail.
    const auto partagee =
        ModeEssai::depuis(ligneEssai(u"--essai raccourci --raccourci-partage f5 --raccourci-pris cmd-espace"_s));
    ASSERT_TRUE(partagee);
    EXPECT_EQ(partagee->raccourciPris, touche(ToucheSpeciale::f5));
    EXPECT_EQ(partagee->issueRaccourciPris, IssueRaccourci::partage());

    // Une combinaison partagée refusée laisse la place à la touche prise.
    const auto prise =
        ModeEssai::depuis(ligneEssai(u"--essai raccourci --raccourci-partage cmd-a --raccourci-pris cmd-espace"_s));
    ASSERT_TRUE(prise);
    EXPECT_EQ(prise->raccourciPris, cmdEspace);
    EXPECT_EQ(prise->issueRaccourciPris, IssueRaccourci::dejaPris());
}

TEST(ModeEssaiLigne, LignesRefuseesEtLeurMotif)
{
    // Step names are case-sensitive, and the word after "--essai" is taken as a name even if it
    // starts with dashes. A duration is read the same way, so "-2" is reported as a bad value and
    // not as a missing one. Erasing a key demands a service other than the program's own, whether
    // the option is absent or names that very service. An unknown tab is refused, unlike an
    // unknown language.
    const struct
    {
        QString ligne;
        QString motif;
    } cas[] = {
        {u"--essai"_s, u"« --essai » attend le nom d'une étape"_s},
        {u"--essai inconnue"_s, u"étape inconnue : « inconnue »"_s},
        {u"--essai Trousseau"_s, u"étape inconnue : « Trousseau »"_s},
        {u"--essai --importer-cle2"_s, u"étape inconnue : « --importer-cle2 »"_s},
        {u"--effacer-cle"_s,
         u"« --effacer-cle » n'efface que la clé d'un autre service que « fr.pimlet.Pimlet », nommé par « --service »"_s},
        {u"--effacer-cle --service fr.pimlet.Pimlet"_s,
         u"« --effacer-cle » n'efface que la clé d'un autre service que « fr.pimlet.Pimlet », nommé par « --service »"_s},
        {u"--essai reglages --onglet avance"_s, u"onglet inconnu : « avance »"_s},
        {u"--essai reglages --compte ouvert"_s, u"« --compte » attend « code » ou « connecte »"_s},
        {u"--essai reglages --compte"_s, u"« --compte » attend « code » ou « connecte »"_s},
        {u"--essai avis-partage"_s, u"« --combinaison » manque"_s},
        {u"--essai avis-partage --combinaison cmd-a"_s, u"combinaison refusée : « cmd-a »"_s},
        {u"--essai tenir-raccourci --combinaison cmd-espace"_s, u"« --duree » manque"_s},
        {u"--essai tenir-raccourci --combinaison cmd-espace --duree 0"_s,
         u"durée refusée : « 0 » (un nombre entier de secondes, plus grand que 0)"_s},
        {u"--essai tenir-raccourci --combinaison cmd-espace --duree -2"_s,
         u"durée refusée : « -2 » (un nombre entier de secondes, plus grand que 0)"_s},
        {u"--essai raccourci-pris --combinaison cmd-espace --duree trois"_s,
         u"durée refusée : « trois » (un nombre entier de secondes, plus grand que 0)"_s},
        {u"--essai raccourci-pris --duree 3"_s, u"« --combinaison » manque"_s},
        {u"--essai bureau-ranger date"_s, u"l'étape « bureau-ranger » demande « --fichier »"_s},
        {u"--essai bureau-ranger taille --fichier f.json"_s, u"tri inconnu : « taille » (nom, type ou date)"_s},
        {u"--essai espaces-lancer Montage"_s, u"l'étape « espaces-lancer » demande « --fichier »"_s},
        {u"--essai fenetres-ranger"_s, u"l'étape « fenetres-ranger » demande « --fichier »"_s},
        {u"--essai bureau-enregistrer --fichier"_s,
         u"« --fichier » attend le chemin d'un fichier de réglages des fenêtres"_s},
    };
    for (const auto &c : cas) {
        // A refused line gives no mode at all, and its reason comes from a separate call; the two
        // must go together, or a bad line would be dropped without a word.
        EXPECT_FALSE(ModeEssai::depuis(ligneEssai(c.ligne))) << c.ligne.toStdString();
        EXPECT_EQ(ModeEssai::refus(ligneEssai(c.ligne)), c.motif) << c.ligne.toStdString();
        // The free function gives the same reason with "pimlet : " in front, the form meant for
        // the terminal.
        EXPECT_EQ(refusLigneEssai(ligneEssai(c.ligne)), u"pimlet : "_s + c.motif) << c.ligne.toStdString();
    }
}

TEST(ModeEssaiLigne, LignesQuiNeLeConcernentPas)
{
    // These lines are neither accepted nor refused, which leaves them to an ordinary start. Common
    // options such as "--capture" do not make a test line by themselves, and "--essais" shows that
    // the switch is compared as a whole word, not as a prefix.
    for (const QString &ligne : {u""_s, u"pimlet://connexion?c=1"_s, u"--capture x.png --langue en"_s,
                                 u"--service s --fichier f.json"_s, u"--essais trousseau"_s}) {
        EXPECT_FALSE(ModeEssai::depuis(ligneEssai(ligne))) << ligne.toStdString();
        EXPECT_FALSE(ModeEssai::refus(ligneEssai(ligne))) << ligne.toStdString();
        EXPECT_FALSE(estLigneEssai(ligneEssai(ligne))) << ligne.toStdString();
        EXPECT_FALSE(refusLigneEssai(ligneEssai(ligne))) << ligne.toStdString();
    }
    // Le programme lui-même n'est jamais lu comme un interrupteur.
    EXPECT_FALSE(estLigneEssai({u"--essai"_s}));
}

TEST(ModeEssaiLigne, ModesSansScenarioNiDuree)
{
    // A line can be recognised as a test line and still be refused: recognition looks at the
    // switch, refusal at what follows it.
    EXPECT_TRUE(estLigneEssai(ligneEssai(u"--essai-synchro barre"_s)));
    EXPECT_EQ(refusLigneEssai(ligneEssai(u"--essai-synchro barre"_s)),
              u"pimlet : durée refusée : « barre » (un nombre entier de secondes, plus grand que 0)"_s);
    // Un mode à scénarios sans nom de scénario n'en lance aucun.
    for (const QString &mode : {u"--essai-alfred"_s, u"--essai-textes"_s}) {
        // The switch is found even behind another option and its value, here "--raccourcis d".
        EXPECT_TRUE(estLigneEssai(ligneEssai(u"--raccourcis d "_s + mode)));
        EXPECT_EQ(refusLigneEssai(ligneEssai(u"--raccourcis d "_s + mode)),
                  u"pimlet : « "_s + mode + u" » attend un nom de scénario"_s);
    }
    // A scenario name is enough here: no duration is demanded, unlike after "--essai-synchro".
    EXPECT_FALSE(refusLigneEssai(ligneEssai(u"--essai-textes barre"_s)));
}

TEST(ModeEssaiLigne, LeRefusNommeLInterrupteurTapeLePremier)
{
    // The first switch typed is judged, and the word after it is its value even when that word is
    // itself a switch. In the last row the final "--essai" lacks a name and would be refused
    // alone, but the earlier "inf" is what gets reported. That scenario asks for a finite number
    // of seconds, not a whole one, hence the different wording.
    const struct
    {
        QString ligne;
        QString refus;
    } cas[] = {
        // L'autre interrupteur n'est que la valeur du premier.
        {u"--essai-synchro --essai-textes"_s,
         u"pimlet : durée refusée : « --essai-textes » (un nombre entier de secondes, plus grand que 0)"_s},
        {u"--essai --essai-textes"_s, u"pimlet : étape inconnue : « --essai-textes »"_s},
        {u"--raccourcis d --essai-synchro x --essai-alfred"_s,
         u"pimlet : durée refusée : « x » (un nombre entier de secondes, plus grand que 0)"_s},
        {u"--essai-textes ecoute inf --essai"_s, u"pimlet : durée refusée : « inf » (un nombre fini de secondes)"_s},
    };
    for (const auto &c : cas)
        EXPECT_EQ(refusLigneEssai(ligneEssai(c.ligne)), c.refus) << c.ligne.toStdString();
}

TEST(ModeEssaiCommande, NomsEtGenresDansLOrdre)
{
    // The number is written out so that adding or removing a command fails here until the test is
    // looked at again.
    EXPECT_EQ(Commande::nombreEtapes, 42);
    // The variant must have as many alternatives as there are ranks; a command added on one side
    // only is caught here.
    EXPECT_EQ(std::variant_size_v<Commande::Cas>, std::size_t(Commande::nombreEtapes));
    for (int rang = 0; rang < Commande::nombreEtapes; ++rang) {
        const auto genre = Commande::Genre(rang);
        // From accueil onwards a command can be built from its rank alone, and must give that same
        // rank back. Reordering the enumeration without the rest would break this.
        if (rang >= int(Commande::Genre::accueil)) {
            EXPECT_EQ(Commande::simple(genre).genre(), genre) << rang;
        }
        // Un nom d'étape donne son genre, et seulement lui.
        if (rang < int(Commande::Genre::recherche))
            continue;
        const QString nom = Commande::nom(genre);
        // One line serves for all the steps tried, by carrying the options that some of them
        // demand: a combination, a duration and a file. The free word "nom" is a text or a name
        // for some steps and also a valid sort for bureau-ranger, which accepts nom, type or date.
        QString ligne = u"--essai "_s + nom + u" nom --combinaison f5 --duree 1 --fichier f.json"_s;
        const auto mode = ModeEssai::depuis(ligneEssai(ligne));
        ASSERT_TRUE(mode) << nom.toStdString();
        // Reading the name back must lead to the rank it came from, so two steps sharing a name
        // would be noticed.
        EXPECT_EQ(mode->commande.genre(), genre) << nom.toStdString();
    }
}

TEST(ModeEssaiErreur, DescriptionEstLeNomDuCas)
{
    // A case that carries a value shows it in quotes and parentheses; a case without one is its
    // bare name.
    EXPECT_EQ(ModeEssai::ErreurEssai::etapeInconnue(u"perdue"_s).description(), u"etapeInconnue(\"perdue\")"_s);
    EXPECT_EQ(ModeEssai::ErreurEssai::barreAbsente().description(), u"barreAbsente"_s);
    EXPECT_EQ(ModeEssai::ErreurEssai::confirmationAbsente().description(), u"confirmationAbsente"_s);
    // what() gives the same name as description(), so code that catches a std::exception prints
    // the same thing.
    EXPECT_STREQ(ModeEssai::ErreurEssai::barreAbsente().what(), "barreAbsente");

    // Une erreur d'un autre composant : sa propre description, sinon son texte.
    EXPECT_EQ(ModeEssai::description(ModeEssai::ErreurEssai::barreAbsente()), u"barreAbsente"_s);
    // Celle du trousseau dit la cause et quoi faire, son statut ensuite.
    EXPECT_EQ(ModeEssai::description(Trousseau::Erreur(-25293)),
              u"le service de secrets a refusé l'accès : vérifiez ses réglages, puis réessayez (statut -25293)"_s);
    // A standard exception has no description of its own, so its what() text is used; the accent
    // checks that it is decoded properly.
    EXPECT_EQ(ModeEssai::description(std::runtime_error("échec ici")), u"échec ici"_s);
}

TEST(ModeEssaiFin, UnEchecEcritSaLigneEtSortAvecUn)
{
    // Starts at -1, a value neither run below should give, so a step that never ran cannot pass
    // for a success.
    int code = -1;
    // The exception thrown by the step becomes one printed line with "ÉCHEC : " in front of its
    // description, and an exit code of 1.
    EXPECT_EQ(corvane::essais::sortieDe([&] { code = codeDeFin(etapeSansBarre); }),
              QStringList{u"ÉCHEC : barreAbsente"_s});
    EXPECT_EQ(code, 1);
    // Run after a failure in the same process, this step must still end with 0.
    EXPECT_EQ(corvane::essais::sortieDe([&] { code = codeDeFin(etapeReussie); }), QStringList{u"fait"_s});
    EXPECT_EQ(code, 0);
}

TEST(ModeEssaiFin, UneLigneDEchecSansErreurSortAussiAvecUn)
{
    int code = -1;
    // The line after the failure is expected too: printing "ÉCHEC" at the head of a line marks the
    // run as failed without stopping it, and the code is settled at the end.
    EXPECT_EQ(corvane::essais::sortieDe([&] { code = codeDeFin(etapeAttenteNonRemplie); }),
              (QStringList{u"ÉCHEC : rien en tête"_s, u"suite"_s}));
    EXPECT_EQ(code, 1);
    // L'échec d'une étape précédente ne compte pas pour la suivante.
    EXPECT_EQ(corvane::essais::sortieDe([&] { code = codeDeFin(etapeQuiCiteUnEchec); }),
              QStringList{u"titre « ÉCHEC : x »"_s});
    // The variable still held 1 from the run above, so 0 shows both that the earlier mark was
    // cleared and that a quoted "ÉCHEC" does not set it.
    EXPECT_EQ(code, 0);
}
