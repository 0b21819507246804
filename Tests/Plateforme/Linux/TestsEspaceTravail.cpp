/*
 * Checks how EspaceTravailLinux turns a desktop entry or a program into a launch, and how it opens
 * addresses. The first tests cover the steps that start nothing: splitting Exec into arguments and
 * wrapping a command in a terminal. Each of these gives either a Lancement or a text with the
 * reason for refusal. The later ones start real shell scripts in a temporary folder and read the
 * mark files they leave. Those launches report through a callback on a later turn of the event
 * loop, so the tests wait for both the callback and the file.
 */
#include "Corvane/Retenue.h"
#include "Plateforme/Linux/CatalogueXdg.h"
#include "Plateforme/Linux/EspaceTravailLinux.h"
#include "commun/VariableDetournee.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using plateforme::CatalogueXdg;
using plateforme::EspaceTravailLinux;
using Lancement = EspaceTravailLinux::Lancement;

namespace plateforme {
// GoogleTest finds PrintTo through the namespace of its argument, so it has to stand in plateforme
// and not in the anonymous namespace below. A failed comparison then shows, for example, "htop
// [-d|5] @ (terminal)".
void PrintTo(const EspaceTravailLinux::Lancement &lancement, std::ostream *flux)
{
    *flux << lancement.programme.toStdString() << " [" << lancement.arguments.join(u"|"_s).toStdString() << "] @"
          << lancement.dossier.toStdString() << (lancement.terminal ? " (terminal)" : "");
}
} // namespace plateforme

namespace {

// This path is never read: it is only what %k must insert.
const QString cheminEntree = u"/usr/share/applications/appli.desktop"_s;

// Les clés telles que lues dans un fichier : les échappements généraux passent avant les guillemets d'Exec.
QHash<QString, QString> cles(const QByteArray &lignes)
{
    // The lines go through the real parser, so a case is written as it would stand in the file. A
    // failed parse marks the test as failed and goes on with an empty table.
    const auto lues = CatalogueXdg::lireEntree("[Desktop Entry]\n" + lignes + "\n");
    EXPECT_TRUE(lues.has_value());
    return lues.value_or(QHash<QString, QString>());
}

// One row of the table: either attendu is set and must match exactly, or it is nullopt and faute
// must appear in the refusal.
struct CasEntree
{
    const char *nom;
    QByteArray lignes;
    std::optional<Lancement> attendu;
    // Un morceau de la raison du refus, quand il n'y a pas de lancement.
    QString faute;
};

// Without this, GoogleTest would print the parameter as raw bytes; the name tells which row
// failed.
void PrintTo(const CasEntree &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class EntreeDeBureau : public testing::TestWithParam<CasEntree>
{};

TEST_P(EntreeDeBureau, DonneLeProgrammeEtSesArgumentsOuLaRaisonDuRefus)
{
    const auto &cas = GetParam();
    const auto preparation = EspaceTravailLinux::preparerEntree(cles(cas.lignes), cheminEntree);
    if (cas.attendu) {
        // The text after << is evaluated only when the assertion fails, that is, when the variant
        // holds the QString. Otherwise std::get would throw.
        ASSERT_TRUE(std::holds_alternative<Lancement>(preparation)) << std::get<QString>(preparation).toStdString();
        EXPECT_EQ(std::get<Lancement>(preparation), *cas.attendu);
    } else {
        // This has to be an ASSERT, since the next line would throw on a variant that holds a
        // Lancement.
        ASSERT_TRUE(std::holds_alternative<QString>(preparation));
        EXPECT_TRUE(std::get<QString>(preparation).contains(cas.faute)) << std::get<QString>(preparation).toStdString();
    }
}

// Two passes explain the results: "c\\$d" in the file becomes "c\$d" after the general escapes,
// then c$d once the Exec quotes are read. An argument made only of dropped codes, such as
// %d%D%n%N%v%m, vanishes, whereas a quoted "" stays as an empty argument. %i gives two arguments,
// --icon and the icon name, or none without an icon. Text around a dropped code is kept:
// --fichier=%f gives --fichier=.
INSTANTIATE_TEST_SUITE_P(
    Cas, EntreeDeBureau,
    testing::Values(
        CasEntree{"codesDeFichiersRetires", "Type=Application\nExec=vim %F", Lancement{u"vim"_s, {}, {}}, {}},
        CasEntree{"argumentsEntreGuillemets",
                  "Type=Application\nExec=\"/opt/Mon App/app\" --fenetre \"un argument\" \"\" %U",
                  Lancement{u"/opt/Mon App/app"_s, {u"--fenetre"_s, u"un argument"_s, u""_s}, {}},
                  {}},
        // Dans le fichier, « \\ » est déjà un échappement général : « \\\\ » donne une barre oblique inverse.
        CasEntree{"protectionsEntreGuillemets",
                  R"(Type=Application
Exec=app "a\"b" "c\\$d" "e\$f" "g\\\\h" "i\`j")",
                  Lancement{u"app"_s, {u"a\"b"_s, u"c$d"_s, u"e$f"_s, u"g\\h"_s, u"i`j"_s}, {}},
                  {}},
        CasEntree{"codesDeChamp",
                  "Type=Application\nName=Mon Appli\nIcon=mon-icone\nExec=app %i %c %k --fichier=%f 100%% "
                  "%d%D%n%N%v%m",
                  Lancement{u"app"_s,
                            {u"--icon"_s, u"mon-icone"_s, u"Mon Appli"_s, cheminEntree, u"--fichier="_s, u"100%"_s},
                            {}},
                  {}},
        CasEntree{"iconeAbsente", "Type=Application\nExec=app %i --x", Lancement{u"app"_s, {u"--x"_s}, {}}, {}},
        // Ce qu'un code insère n'est pas relu.
        CasEntree{"developpeUneSeuleFois",
                  "Type=Application\nName=Cent %f\nExec=app %c",
                  Lancement{u"app"_s, {u"Cent %f"_s}, {}},
                  {}},
        CasEntree{"dossierDeTravail",
                  "Type=Application\nPath=/srv/travail\nExec=app\t--a\n",
                  Lancement{u"app"_s, {u"--a"_s}, u"/srv/travail"_s},
                  {}},
        CasEntree{"dansUnTerminal",
                  "Type=Application\nTerminal=true\nExec=htop -d 5",
                  Lancement{u"htop"_s, {u"-d"_s, u"5"_s}, {}, true},
                  {}},
        CasEntree{"terminalFaux", "Type=Application\nTerminal=false\nExec=app", Lancement{u"app"_s, {}, {}}, {}},
        CasEntree{"pasUneApplication", "Type=Link\nURL=https://exemple.fr\nExec=app", std::nullopt,
                  u"ne décrit pas une application"_s},
        CasEntree{"sansType", "Exec=app", std::nullopt, u"ne décrit pas une application"_s},
        CasEntree{"sansExec", "Type=Application\nName=Rien", std::nullopt, u"pas de ligne Exec"_s},
        CasEntree{"execBlanc", "Type=Application\nExec=   ", std::nullopt, u"pas de ligne Exec"_s},
        CasEntree{"guillemetNonFerme", "Type=Application\nExec=\"app --x", std::nullopt, u"guillemet non fermé"_s},
        CasEntree{"apostrophesDeShell", "Type=Application\nExec=sh -c 'echo salut'", std::nullopt,
                  u"« ' » hors guillemets"_s},
        CasEntree{"tuyau", "Type=Application\nExec=app | rm", std::nullopt, u"« | » hors guillemets"_s},
        CasEntree{"dollarNonProtege", "Type=Application\nExec=app \"$HOME\"", std::nullopt, u"« $ » non protégé"_s},
        CasEntree{"barreQuiNeProtegeRien", "Type=Application\nExec=app \"\\q\"", std::nullopt, u"ne protège rien"_s},
        CasEntree{"texteColle", "Type=Application\nExec=\"app\"x", std::nullopt, u"texte collé"_s},
        CasEntree{"codeInconnu", "Type=Application\nExec=app %z", std::nullopt, u"code de champ inconnu « %z »"_s},
        CasEntree{"pourcentFinal", "Type=Application\nExec=app 50%", std::nullopt, u"« % » seul"_s},
        CasEntree{"sansProgramme", "Type=Application\nExec=%U", std::nullopt, u"sans programme"_s}));

// Les terminaux que le chemin de recherche donne, par leur nom.
EspaceTravailLinux::Chercheur seulement(QStringList noms)
{
    // The lambda takes the list by move because it outlives this call. An empty string means "not
    // found".
    return
        [noms = std::move(noms)](const QString &nom) { return noms.contains(nom) ? u"/usr/bin/"_s + nom : QString(); };
}

TEST(TerminalDuBureau, LePremierTerminalTrouveRecoitLaCommandeMotAMot)
{
    // The space and the $HOME are there to show that the arguments reach the terminal as separate
    // words, neither split nor expanded.
    const Lancement vim{u"vim"_s, {u"notes du jour.txt"_s, u"$HOME"_s}, u"/srv/travail"_s, true};
    const QStringList commande{u"vim"_s, u"notes du jour.txt"_s, u"$HOME"_s};
    // The order is chosen for mid(0, n) below: the two generic launchers come last, so a shorter
    // prefix removes them first. mid(0, 6) loses x-terminal-emulator, mid(0, 5) also loses
    // xdg-terminal-exec, and mid(0, 1) leaves xterm alone.
    const QStringList tous{u"xterm"_s,          u"mate-terminal"_s,     u"xfce4-terminal"_s,     u"konsole"_s,
                           u"gnome-terminal"_s, u"xdg-terminal-exec"_s, u"x-terminal-emulator"_s};
    // presents lists the terminals found, bureaux is the colon-separated desktop list, and avant
    // holds what the terminal needs before the command. With "ubuntu:GNOME:KDE", ubuntu matches no
    // terminal, so GNOME decides and KDE is not reached, though konsole is present.
    const struct
    {
        QStringList presents;
        QString bureaux;
        QString programme;
        QStringList avant;
    } cas[] = {
        {tous, u"KDE"_s, u"/usr/bin/x-terminal-emulator"_s, {u"-e"_s}},
        {tous.mid(0, 6), u"KDE"_s, u"/usr/bin/xdg-terminal-exec"_s, {}},
        {tous.mid(0, 5), u"KDE"_s, u"/usr/bin/konsole"_s, {u"-e"_s}},
        // Le premier bureau de la liste qui a un terminal ici l'emporte.
        {tous.mid(0, 5), u"ubuntu:GNOME:KDE"_s, u"/usr/bin/gnome-terminal"_s, {u"--"_s}},
        {tous.mid(0, 5), u"X-Cinnamon"_s, u"/usr/bin/gnome-terminal"_s, {u"--"_s}},
        {tous.mid(0, 5), u"xfce"_s, u"/usr/bin/xfce4-terminal"_s, {u"-x"_s}},
        {tous.mid(0, 2), u"MATE"_s, u"/usr/bin/mate-terminal"_s, {u"-x"_s}},
        {tous.mid(0, 1), u"GNOME"_s, u"/usr/bin/xterm"_s, {u"-e"_s}},
    };
    for (const auto &c : cas) {
        const auto preparation = EspaceTravailLinux::dansUnTerminal(vim, seulement(c.presents), c.bureaux);
        ASSERT_TRUE(std::holds_alternative<Lancement>(preparation)) << c.bureaux.toStdString();
        // The expected launch leaves terminal at its default: once wrapped, the command must not
        // ask for a terminal again. For KDE with mid(0, 5) it reads konsole -e vim "notes du
        // jour.txt" $HOME, still in /srv/travail.
        EXPECT_EQ(std::get<Lancement>(preparation), (Lancement{c.programme, c.avant + commande, u"/srv/travail"_s}))
            << c.presents.join(u' ').toStdString() << " / " << c.bureaux.toStdString();
    }

    // Aucun terminal : la raison le dit ; un lancement sans terminal n'en cherche pas.
    const auto sans = EspaceTravailLinux::dansUnTerminal(vim, seulement({}), u"GNOME");
    ASSERT_TRUE(std::holds_alternative<QString>(sans));
    EXPECT_TRUE(std::get<QString>(sans).contains(u"aucun terminal pour lancer « vim »"_s))
        << std::get<QString>(sans).toStdString();
    Lancement direct = vim;
    direct.terminal = false;
    // The finder knows no terminal here, so an unchanged result shows that the terminal flag is
    // tested before any search.
    EXPECT_EQ(EspaceTravailLinux::dansUnTerminal(direct, seulement({}), u"GNOME"),
              EspaceTravailLinux::Preparation(direct));
}

// GoogleTest builds a new fixture for each test, so each one has its own folder, deleted with the
// fixture.
class LancementLinux : public testing::Test
{
protected:
    QTemporaryDir dossier;

    // Writes a file in the test folder and returns its full path. A name such as bin/outil needs
    // the bin folder to exist already.
    QString ecrire(const QString &nom, const QByteArray &contenu, bool executable = false) const
    {
        const QString chemin = dossier.filePath(nom);
        QFile fichier(chemin);
        EXPECT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(contenu);
        // The file must be closed before it is run: Linux refuses to execute a file that is still
        // open for writing.
        fichier.close();
        if (executable)
            fichier.setPermissions(fichier.permissions() | QFileDevice::ExeOwner);
        return chemin;
    }
};

TEST_F(LancementLinux, UneEntreeSeLitEtUnProgrammeSeLanceSansArgument)
{
    const QString entree = ecrire(u"a.desktop"_s, "[Desktop Entry]\nType=Application\nExec=app %k\n");
    auto preparation = EspaceTravailLinux::preparer(entree);
    ASSERT_TRUE(std::holds_alternative<Lancement>(preparation));
    // %k has become the path of the entry itself.
    EXPECT_EQ(std::get<Lancement>(preparation), (Lancement{u"app"_s, {entree}, {}}));

    const QString programme = ecrire(u"outil"_s, "#!/bin/sh\n", true);
    preparation = EspaceTravailLinux::preparer(programme);
    ASSERT_TRUE(std::holds_alternative<Lancement>(preparation));
    // A plain executable is its own program, with no arguments and no folder of its own.
    EXPECT_EQ(std::get<Lancement>(preparation), (Lancement{programme, {}, {}}));
}

TEST_F(LancementLinux, CeQuiNEstNiEntreeNiProgrammeEstRefuse)
{
    ASSERT_TRUE(QDir(dossier.path()).mkdir(u"sous"_s));
    // The oversized entry begins with a valid header and then holds 2 << 20 bytes, which is 2 MiB,
    // so its size is what gets it refused. The missing entry is judged by its suffix and reported
    // as unreadable, not as an unknown kind of file.
    const struct
    {
        QString chemin;
        QString faute;
    } cas[] = {
        {ecrire(u"notes.txt"_s, "texte"), u"ni une entrée de bureau ni un programme"_s},
        {dossier.filePath(u"sous"_s), u"ni une entrée de bureau ni un programme"_s},
        {dossier.filePath(u"absente.desktop"_s), u"entrée de bureau illisible"_s},
        {ecrire(u"bizarre.desktop"_s, "Exec=app\n"), u"n'est pas une entrée de bureau"_s},
        {ecrire(u"enorme.desktop"_s, "[Desktop Entry]\n" + QByteArray(2 << 20, '#')), u"trop grande"_s},
    };
    for (const auto &[chemin, faute] : cas) {
        const auto preparation = EspaceTravailLinux::preparer(chemin);
        ASSERT_TRUE(std::holds_alternative<QString>(preparation)) << chemin.toStdString();
        EXPECT_TRUE(std::get<QString>(preparation).contains(faute)) << std::get<QString>(preparation).toStdString();
    }
}

// What the callback of lancerAppli reported. erreur means something only once arrivee is true;
// nullopt then stands for success.
struct Issue
{
    bool arrivee = false;
    std::optional<QString> erreur;
};

// L'issue n'arrive qu'à un tour suivant de la boucle.
void lancer(EspaceTravailLinux &espace, const QString &chemin, Issue &issue)
{
    // The callback writes into issue by reference, so the caller's object has to live until it has
    // run.
    espace.lancerAppli(corvane::Adresse::depuisChemin(chemin), [&issue](const std::optional<QString> &erreur) {
        issue.arrivee = true;
        issue.erreur = erreur;
    });
    // Checked before the event loop turns again: a callback made inside lancerAppli would fail
    // here.
    EXPECT_FALSE(issue.arrivee);
    EXPECT_TRUE(essais::attendre([&] { return issue.arrivee; }));
}

TEST_F(LancementLinux, LEntreeLanceSonProgrammeDansSonDossierAvecSesArguments)
{
    // Le script écrit ses arguments à côté de lui, puis renomme : la marque apparaît entière.
    const QString script =
        ecrire(u"lance moi.sh"_s, "#!/bin/sh\nprintf '%s\\n' \"$@\" > marque.tmp && mv marque.tmp marque\n", true);
    // Path= names the test folder, and the script writes "marque" by a relative name. Finding the
    // mark there therefore proves the working folder too. The script name has a space, hence the
    // quotes in Exec.
    const QString entree =
        ecrire(u"essai.desktop"_s, "[Desktop Entry]\nType=Application\nName=Essai\nPath=" + dossier.path().toUtf8() +
                                       "\nExec=\"" + script.toUtf8() + "\" %c \"deux mots\" %U\n");

    EspaceTravailLinux espace;
    Issue issue;
    lancer(espace, entree, issue);
    EXPECT_EQ(issue.erreur, std::nullopt);

    QFile marque(dossier.filePath(u"marque"_s));
    // A successful launch does not mean the script has finished, so the mark is awaited
    // separately.
    ASSERT_TRUE(essais::attendre([&] { return marque.exists(); }));
    ASSERT_TRUE(marque.open(QIODevice::ReadOnly));
    // %c gave the entry's name, the quoted words stayed one argument, and %U left nothing.
    EXPECT_EQ(marque.readAll(), "Essai\ndeux mots\n");
}

// Le mot de commande mène à un programme installé, avec ou sans terminal : un chemin absolu d'exécutable, ou un nom
// du chemin de recherche, dont le chemin prend sa place. Un autre mot, qu'un terminal relirait en ligne de shell
// (« zt-none;touch /tmp/x »), est refusé.
TEST_F(LancementLinux, LeMotDeCommandeDoitEtreUnProgrammeInstalle)
{
    ASSERT_TRUE(QDir(dossier.path()).mkdir(u"bin"_s));
    const QString outil = ecrire(u"bin/outil"_s, "#!/bin/sh\n", true);
    const QString texte = ecrire(u"bin/texte"_s, "rien");
    // PATH holds this one folder, so a bare name can be found only there.
    const VariableDetournee chemin("PATH", dossier.filePath(u"bin"_s));
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "terminal" : "sans terminal");
        const QStringList arguments{u"--x"_s, u"deux mots"_s};
        // The bare name and the full path must both end as the full path, with arguments, folder
        // and terminal flag untouched.
        for (const QString &mot : {u"outil"_s, outil}) {
            const auto preparation = EspaceTravailLinux::resoudre(Lancement{mot, arguments, u"/srv"_s, terminal});
            ASSERT_TRUE(std::holds_alternative<Lancement>(preparation)) << mot.toStdString();
            EXPECT_EQ(std::get<Lancement>(preparation), (Lancement{outil, arguments, u"/srv"_s, terminal}));
        }
        // Each word fails for its own reason: a shell line, a file without the execute right (by
        // name, then by path), relative paths, a folder, and names that lead nowhere. bin/outil
        // and ./outil are refused although the tool exists, because they are neither absolute nor
        // bare names.
        for (const QString &mot : {u"zt-none;touch /tmp/x"_s, u"texte"_s, texte, u"bin/outil"_s, u"./outil"_s,
                                   dossier.filePath(u"bin"_s), dossier.filePath(u"absent"_s), u"absent"_s}) {
            const auto preparation = EspaceTravailLinux::resoudre(Lancement{mot, arguments, {}, terminal});
            ASSERT_TRUE(std::holds_alternative<QString>(preparation)) << mot.toStdString();
            EXPECT_TRUE(std::get<QString>(preparation).contains(u"impossible de lancer « "_s + mot + u" »"_s))
                << std::get<QString>(preparation).toStdString();
        }
    }
}

TEST_F(LancementLinux, UnLancementImpossibleEstRapporteAvecSaRaison)
{
    EspaceTravailLinux espace;
    // The three refusals come from different steps: reading the entry, finding its program, and
    // recognising the file. The caller sees them all through the same callback.
    const struct
    {
        QString chemin;
        QString faute;
    } cas[] = {
        {ecrire(u"lien.desktop"_s, "[Desktop Entry]\nType=Link\nURL=https://exemple.fr\n"),
         u"ne décrit pas une application"_s},
        {ecrire(u"fantome.desktop"_s,
                "[Desktop Entry]\nType=Application\nExec=" + dossier.path().toUtf8() + "/fantome\n"),
         u"impossible de lancer"_s},
        {ecrire(u"muet.txt"_s, "texte"), u"ni une entrée de bureau ni un programme"_s},
    };
    for (const auto &[chemin, faute] : cas) {
        Issue issue;
        lancer(espace, chemin, issue);
        ASSERT_TRUE(issue.erreur.has_value()) << chemin.toStdString();
        EXPECT_TRUE(issue.erreur->contains(faute)) << issue.erreur->toStdString();
    }
}

// Un script qui note son dossier, puis où vont son entrée et ses sorties, dans le fichier `marque` (un mot de shell) ;
// il renomme à la fin : la marque apparaît entière.
QByteArray noterOuEtSorties(const QByteArray &marque)
{
    // marque is pasted in as it is, so the caller supplies the shell quotes. PATH is set again
    // because a test may have cut it down to its own folder, where readlink and mv are missing. $$
    // stays the script's own process number inside $( ), so readlink looks at the script's
    // descriptors and not at the pipe of the substitution.
    return "#!/bin/sh\nPATH=/usr/bin:/bin\nm=" + marque +
           "\nn=$(pwd); e=$(readlink /proc/$$/fd/0); s=$(readlink /proc/$$/fd/1); r=$(readlink /proc/$$/fd/2)\n"
           "printf '%s\\n' \"$n\" \"$e\" \"$s\" \"$r\" > \"$m.tmp\" && mv \"$m.tmp\" \"$m\"\n";
}

// Un programme lancé démarre dans le dossier personnel, sauf quand son entrée en dit un autre (Path=), comme des
// lanceurs du bureau ; ses sorties ne sont pas celles de Pimlet, mais le néant, comme son entrée.
TEST_F(LancementLinux, LeProgrammeDemarreChezLUtilisateurSansNosSorties)
{
    QTemporaryDir maison;
    ASSERT_TRUE(maison.isValid());
    // HOME points to a folder other than the test folder, so the two possible starting places
    // cannot be confused.
    const VariableDetournee chezLui("HOME", maison.path());
    ASSERT_TRUE(QDir(dossier.path()).mkdir(u"travail"_s));
    const QString script = ecrire(u"noter.sh"_s, noterOuEtSorties("\"$1\""), true);
    // chemin is an optional Path= line, and dossier the folder the script must then report.
    // Without the line, that is HOME.
    const struct
    {
        QByteArray chemin;
        QString dossier;
    } cas[] = {
        {{}, maison.path()},
        {"Path=" + dossier.filePath(u"travail"_s).toUtf8() + "\n", dossier.filePath(u"travail"_s)},
    };
    EspaceTravailLinux espace;
    for (std::ptrdiff_t i = 0; i < std::ssize(cas); ++i) {
        // Each round has its own mark, otherwise the second would find the file left by the first.
        const QString marque = dossier.filePath(u"marque-%1"_s.arg(i));
        const QString entree =
            ecrire(u"noter-%1.desktop"_s.arg(i), "[Desktop Entry]\nType=Application\nName=Noter\n" + cas[i].chemin +
                                                     "Exec=\"" + script.toUtf8() + "\" \"" + marque.toUtf8() + "\"\n");
        Issue issue;
        lancer(espace, entree, issue);
        EXPECT_EQ(issue.erreur, std::nullopt);
        QFile lue(marque);
        ASSERT_TRUE(essais::attendre([&] { return lue.exists(); }));
        ASSERT_TRUE(lue.open(QIODevice::ReadOnly));
        // The four lines are the working folder, then standard input, output and error.
        EXPECT_EQ(lue.readAll().toStdString(),
                  (cas[i].dossier + u"\n/dev/null\n/dev/null\n/dev/null\n"_s).toStdString());
    }
}

// L'ouvreur du bureau joué par un script à la place de xdg-open, seul sur le chemin de recherche : il note ce qu'il
// reçoit puis finit sur le code donné. Sans lui, ni navigateur connu, le bureau refuse tout de suite.
class OuvertureLinux : public LancementLinux
{
protected:
    // These are read when the fixture is built, before SetUp changes the environment, and put back
    // in TearDown.
    QByteArray cheminAvant = qgetenv("PATH");
    QByteArray navigateurAvant = qgetenv("BROWSER");

    void SetUp() override
    {
        ASSERT_TRUE(QDir(dossier.path()).mkdir(u"bin"_s));
        qputenv("PATH", dossier.filePath(u"bin"_s).toUtf8());
        qunsetenv("BROWSER");
    }
    void TearDown() override
    {
        qputenv("PATH", cheminAvant);
        // A null value means BROWSER was not set at all; it then stays unset instead of coming
        // back as an empty variable.
        if (!navigateurAvant.isNull())
            qputenv("BROWSER", navigateurAvant);
    }

    // Writes the fake xdg-open, replacing the previous one. It notes its arguments one per line,
    // renames the file so that a reader never sees half of it, then exits with the given code. It
    // sets its own PATH because the one it inherits does not contain mv.
    void ouvreur(int code)
    {
        ecrire(u"bin/xdg-open"_s,
               "#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\n' \"$@\" > \"" + dossier.filePath(u"recu.tmp"_s).toUtf8() +
                   "\" && mv \"" + dossier.filePath(u"recu.tmp"_s).toUtf8() + "\" \"" +
                   dossier.filePath(u"recu"_s).toUtf8() + "\"\nexit " + QByteArray::number(code) + "\n",
               true);
    }

    // Waits for the note and returns it, or an empty array if it does not come. The file is
    // removed so that the next call waits for a new note and cannot read the old one.
    QByteArray recu()
    {
        QFile fichier(dossier.filePath(u"recu"_s));
        if (!essais::attendre([&] { return fichier.exists(); }) || !fichier.open(QIODevice::ReadOnly))
            return {};
        const QByteArray contenu = fichier.readAll();
        fichier.remove();
        return contenu;
    }
};

// Le programme que l'ouvreur démarre hérite de ce qu'il a : le dossier personnel, et des sorties qui ne sont pas
// celles de Pimlet.
TEST_F(OuvertureLinux, LOuvreurDemarreChezLUtilisateurSansNosSorties)
{
    QTemporaryDir maison;
    ASSERT_TRUE(maison.isValid());
    const VariableDetournee chezLui("HOME", maison.path());
    // This local path hides the recu() method in this test; the script writes straight to it.
    const QString recu = dossier.filePath(u"recu"_s);
    ecrire(u"bin/xdg-open"_s, noterOuEtSorties("\"" + recu.toUtf8() + "\""), true);
    EspaceTravailLinux espace;
    EXPECT_TRUE(espace.ouvrir(*corvane::Adresse::analyser(u"https://exemple.fr/"_s), {}));
    QFile lu(recu);
    ASSERT_TRUE(essais::attendre([&] { return lu.exists(); }));
    ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
    EXPECT_EQ(lu.readAll().toStdString(), (maison.path() + u"\n/dev/null\n/dev/null\n/dev/null\n"_s).toStdString());
}

TEST_F(OuvertureLinux, LAdresseOuLeCheminVontALOuvreurQuiDitSonEchec)
{
    EspaceTravailLinux espace;
    const corvane::Adresse page = *corvane::Adresse::analyser(u"https://exemple.fr/a?b=c"_s);
    const corvane::Adresse fichier = corvane::Adresse::depuisChemin(dossier.filePath(u"notes du jour.txt"_s));

    ouvreur(0);
    QList<plateforme::RefusOuverture> echecs;
    const auto noter = [&echecs](const plateforme::RefusOuverture &refus) { echecs.append(refus); };
    EXPECT_TRUE(espace.ouvrir(page, noter));
    EXPECT_EQ(recu(), page.texte().toUtf8() + "\n");
    EXPECT_TRUE(espace.ouvrir(fichier, noter));
    // A local file reaches the opener as a plain path, not as an address, and the spaces in its
    // name do not split it.
    EXPECT_EQ(recu(), fichier.cheminFichier().toUtf8() + "\n");
    // L'ouvreur a fini sans faute : rien n'arrive ensuite.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(echecs.isEmpty());

    // Un refus de l'ouvreur arrive à un tour suivant, sa cause lue dans son code de fin : 3, rien pour ce genre
    // d'adresse ; 2, un fichier absent ; le reste, une autre raison.
    using Cause = plateforme::RefusOuverture::Cause;
    const QList<std::pair<int, Cause>> codes{{3, Cause::sansProgramme}, {2, Cause::introuvable}, {4, Cause::autre}};
    for (const auto &[code, cause] : codes) {
        ouvreur(code);
        echecs.clear();
        // True only says that the opener was started; its exit code is not known yet, which is why
        // the list is still empty just below.
        EXPECT_TRUE(espace.ouvrir(page, noter));
        EXPECT_TRUE(echecs.isEmpty());
        ASSERT_TRUE(essais::attendre([&] { return !echecs.isEmpty(); }));
        EXPECT_EQ(echecs.constFirst().cause, cause) << code;
        EXPECT_TRUE(echecs.constFirst().raison.contains(u"code %1"_s.arg(code)))
            << echecs.constFirst().raison.toStdString();
    }

    // Ni ouvreur ni navigateur : qui attend l'échec apprend, à un tour suivant, que l'ouvreur manque ; les autres
    // voient le refus tout de suite.
    QFile::remove(dossier.filePath(u"bin/xdg-open"_s));
    echecs.clear();
    // Without a callback, the return value is the only way to report the missing opener, hence
    // false. With one, the same situation returns true and the cause comes later.
    EXPECT_FALSE(espace.ouvrir(page));
    EXPECT_TRUE(espace.ouvrir(page, noter));
    EXPECT_TRUE(echecs.isEmpty());
    ASSERT_TRUE(essais::attendre([&] { return !echecs.isEmpty(); }));
    EXPECT_EQ(echecs.constFirst().cause, Cause::sansOuvreur);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // After one more drain the count is still 1: the failure is reported once, not twice.
    EXPECT_EQ(echecs.size(), 1);
}

} // namespace
