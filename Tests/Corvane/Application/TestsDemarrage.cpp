/*
 * Starts the real executable as a child process under a controlled environment and compares its
 * exit code, standard output and error output with expected texts. The usual path is to build an
 * environment without a display in sansAffichage, adjust a few variables or write a language
 * preference with choisirLangue, then let lancer run the program to its end and collect the
 * result. The cases pin three exit codes: 0 for help and version, 1 when no display can be used, 2
 * for a command line that is refused. The last two tests start no process and call LigneCommande
 * directly, on a temporary folder and on a hand-built argument block.
 */
#include "commun/Patience.h"
#include <gtest/gtest.h>

#include "Corvane/Application/LigneCommande.h"
#include "Version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The field order matters, because lancer fills this aggregate by position.
struct Sortie
{
    int code;
    QString standard;
    QString erreurs;
};

// Blocks until the child ends or the shared patience runs out. The check is an EXPECT because an
// ASSERT returns without a value and so can't be used in a function that returns one. After a
// timeout the calling test therefore goes on with whatever was read, already marked as failed, and
// the QProcess destructor kills the child.
Sortie lancer(const QStringList &arguments, const QProcessEnvironment &environnement)
{
    QProcess processus;
    // This replaces the inherited environment as a whole, so a variable removed by sansAffichage
    // is really absent in the child. It has to be set before start.
    processus.setProcessEnvironment(environnement);
    processus.start(QStringLiteral(PIMLET_EXECUTABLE), arguments);
    EXPECT_TRUE(processus.waitForFinished(borne::patienceMs));
    // Both streams are decoded as UTF-8, which the comparisons with accents, « » and „ “ depend
    // on.
    return {processus.exitCode(), QString::fromUtf8(processus.readAllStandardOutput()),
            QString::fromUtf8(processus.readAllStandardError())};
}

// Sans affichage, en français, avec des préférences à part (la langue choisie s'y lit) ; `configuration`
// doit vivre autant que l'environnement.
QProcessEnvironment sansAffichage(const QTemporaryDir &configuration = QTemporaryDir())
{
    // With the default argument, the temporary folder lives until the end of the caller's full
    // expression. Writing sansAffichage() directly inside the call to lancer therefore keeps the
    // folder in place until the child has finished.
    auto environnement = QProcessEnvironment::systemEnvironment();
    // The display variables would let the program find the desktop running the tests. LANGUAGE,
    // LC_ALL and LC_MESSAGES take precedence over LANG in the usual locale lookup, so one left
    // behind would defeat the LANG set just below and by the tests.
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environnement.remove(QString::fromLatin1(variable));
    environnement.insert(QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8"));
    // Without this, a language chosen in the preferences of the person running the tests could
    // change the expected texts.
    environnement.insert(QStringLiteral("XDG_CONFIG_HOME"), configuration.path());
    return environnement;
}

// La langue choisie dans les préférences du programme, comme la page des réglages l'enregistre.
void choisirLangue(const QTemporaryDir &configuration, const QString &code)
{
    // The file ends up at <configuration>/<identifiant>/defauts.json, under the folder that
    // sansAffichage gives as XDG_CONFIG_HOME. For « it » it contains {"langue": "it"}. The code is
    // inserted without escaping, so pass a plain language code. A failed ASSERT here leaves this
    // helper but not the test that called it.
    const QString dossier = configuration.filePath(QString::fromLatin1(corvane::version::identifiant));
    ASSERT_TRUE(QDir().mkpath(dossier));
    QFile fichier(dossier + QStringLiteral("/defauts.json"));
    // The destructor closes the file on return, so the content is on disk before the caller starts
    // the program.
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("{\"langue\": \"" + code.toUtf8() + "\"}\n");
}

} // namespace

TEST(Demarrage, VersionDonneNomEtNumeroSansAffichage)
{
    const auto sortie = lancer({QStringLiteral("--version")}, sansAffichage());
    EXPECT_EQ(sortie.code, 0);
    // The whole output is compared, final newline included, so one extra line on standard output
    // would fail the test.
    EXPECT_EQ(sortie.standard, QStringLiteral("Pimlet %1 (%2)\n")
                                   .arg(QString::fromLatin1(corvane::version::numero))
                                   .arg(corvane::version::build));
}

TEST(Demarrage, SansAffichageLeDitEtEchoue)
{
    // An empty argument list is an ordinary launch: nothing asks for help or version, so the
    // program gets as far as needing a display.
    const auto sortie = lancer({}, sansAffichage());
    EXPECT_NE(sortie.code, 0);
    EXPECT_TRUE(sortie.erreurs.contains(QStringLiteral("aucun affichage"))) << sortie.erreurs.toStdString();
}

TEST(Demarrage, AffichageInjoignableLeDitEtEchoue)
{
    auto environnement = sansAffichage();
    // Here DISPLAY is set, but to a number on which no X server is expected to answer. That
    // separates an unreachable display from an absent one, and the error has to quote the value so
    // that the person can see which display was tried.
    environnement.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9731"));
    const auto sortie = lancer({}, environnement);
    EXPECT_NE(sortie.code, 0);
    EXPECT_TRUE(sortie.erreurs.contains(QStringLiteral(":9731"))) << sortie.erreurs.toStdString();
}

TEST(Demarrage, SansAffichageLeDitDansLaLangueDeLInterface)
{
    const struct
    {
        // A null string means that LANG is removed from the environment, which is a different case
        // from the « C » locale tested beside it.
        QString lang;
        // La langue choisie dans les réglages, qui passe devant celle du système.
        QString choisie;
        QString message;
    } cas[] = {
        // Chaque langue à sa typographie : l'espace avant le deux-points n'est que française.
        {QStringLiteral("en_US.UTF-8"), QString(),
         QStringLiteral("pimlet: no display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n")},
        {QStringLiteral("de_DE.UTF-8"), QString(),
         QStringLiteral("pimlet: keine Anzeige: weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt.\n")},
        {QStringLiteral("fr_FR.UTF-8"), QString(),
         QStringLiteral("pimlet : aucun affichage : ni DISPLAY ni WAYLAND_DISPLAY n'est défini.\n")},
        {QStringLiteral("en_US.UTF-8"), QStringLiteral("it"),
         QStringLiteral("pimlet: nessuno schermo: né DISPLAY né WAYLAND_DISPLAY è impostata.\n")},
        // La langue C, LANG absent ou nommé : l'anglais.
        {QString(), QString(), QStringLiteral("pimlet: no display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n")},
        {QStringLiteral("C"), QString(),
         QStringLiteral("pimlet: no display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n")},
        {QStringLiteral("C.UTF-8"), QString(),
         QStringLiteral("pimlet: no display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n")},
    };
    // The folder is new on each pass. The Italian preference written for the fourth case would
    // otherwise still apply to the three after it, which expect English.
    for (const auto &c : cas) {
        const QTemporaryDir configuration;
        if (!c.choisie.isEmpty())
            choisirLangue(configuration, c.choisie);
        auto environnement = sansAffichage(configuration);
        // The removal is needed because sansAffichage has already set LANG to French; skipping the
        // insertion alone would test French again.
        if (c.lang.isNull())
            environnement.remove(QStringLiteral("LANG"));
        else
            environnement.insert(QStringLiteral("LANG"), c.lang);
        const auto sortie = lancer({}, environnement);
        EXPECT_EQ(sortie.code, 1) << c.lang.toStdString();
        // Equality, rather than a search, proves that the message is the only thing written: a
        // further warning on the error output would fail here.
        EXPECT_EQ(sortie.erreurs, c.message) << c.lang.toStdString();
        // An empty QString and a null one compare equal, so this simply requires that nothing was
        // printed.
        EXPECT_EQ(sortie.standard, QString()) << c.lang.toStdString();
    }
}

// Dans une session Wayland sans Xwayland, le programme dit en une ligne qu'il lui faut X11, et échoue comme sans
// affichage.
TEST(Demarrage, SousWaylandSansXwaylandDitQuIlLuiFautX11)
{
    const struct
    {
        QString lang;
        QString message;
    } cas[] = {
        {QStringLiteral("fr_FR.UTF-8"),
         QStringLiteral("pimlet : Pimlet a besoin de X11 : sous Wayland, il passe par Xwayland, mais DISPLAY n'est pas "
                        "défini (Xwayland ne tourne pas).\n")},
        {QStringLiteral("en_US.UTF-8"), QStringLiteral("pimlet: Pimlet needs X11: under Wayland it runs through "
                                                       "Xwayland, but DISPLAY is not set (Xwayland isn't running).\n")},
    };
    // Two languages times two Qt platform settings make four launches, and the message must depend
    // on the language alone.
    for (const auto &c : cas) {
        // Une session qui demande Wayland à Qt ne le lui impose pas : le programme a besoin de X11.
        for (const QString &plateformeQt : {QString(), QStringLiteral("wayland")}) {
            const QTemporaryDir configuration;
            auto environnement = sansAffichage(configuration);
            environnement.insert(QStringLiteral("LANG"), c.lang);
            // Only the name of a Wayland display is given, while DISPLAY stays absent from
            // sansAffichage. This pair is what calls for the X11 message instead of the « ni
            // DISPLAY ni WAYLAND_DISPLAY » one.
            environnement.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
            environnement.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
            // The null entry leaves QT_QPA_PLATFORM out, as sansAffichage removed it; the other
            // asks Qt for Wayland and must change nothing in the result.
            if (!plateformeQt.isEmpty())
                environnement.insert(QStringLiteral("QT_QPA_PLATFORM"), plateformeQt);
            const auto sortie = lancer({}, environnement);
            EXPECT_EQ(sortie.code, 1) << c.lang.toStdString() << plateformeQt.toStdString();
            EXPECT_EQ(sortie.erreurs, c.message) << c.lang.toStdString() << plateformeQt.toStdString();
            EXPECT_EQ(sortie.standard, QString()) << c.lang.toStdString();
        }
    }
}

TEST(Demarrage, LAideDitCommentLancerLesModesDeVerificationEtOuLireLeModeDEmploi)
{
    const QTemporaryDir configuration;
    auto avecAffichage = sansAffichage(configuration);
    // The offscreen platform lets Qt run without a display server, so the help can be compared
    // with and without a usable platform on the same machine.
    avecAffichage.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const struct
    {
        QStringList arguments;
        QProcessEnvironment environnement;
    } cas[] = {
        {{QStringLiteral("--help")}, sansAffichage(configuration)},
        {{QStringLiteral("--help")}, avecAffichage},
        {{QStringLiteral("-h")}, sansAffichage(configuration)},
        // L'aide passe avant tout le reste de la ligne.
        {{QStringLiteral("--essai"), QStringLiteral("trousseau"), QStringLiteral("--help")}, avecAffichage},
    };
    for (const auto &c : cas) {
        const auto sortie = lancer(c.arguments, c.environnement);
        const std::string ligne = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(sortie.code, 0) << ligne;
        EXPECT_EQ(sortie.erreurs, QString()) << ligne;
        // A text ending with a newline splits into one extra empty element: "a\nb\n" gives "a",
        // "b" and "". The last written line is therefore at size - 2, and the last element is used
        // further down to check the final newline.
        const QStringList lignes = sortie.standard.split(u'\n');
        // An ASSERT, since first() and at(size - 2) below need those elements to exist.
        ASSERT_GE(lignes.size(), 3) << ligne;
        EXPECT_EQ(lignes.first(), QStringLiteral("Utilisation : pimlet [lien pimlet:…]")) << ligne;
        // Chaque interrupteur des modes de vérification sur sa ligne, une fois.
        for (const char *interrupteur : {"--essai ", "--essai-alfred ", "--essai-textes ", "--essai-synchro ",
                                         "--importer-cle ", "--verifier-cle ", "--effacer-cle "}) {
            // The space that ends each name keeps « --essai » from also matching the lines of «
            // --essai-alfred », « --essai-textes » and « --essai-synchro », which would make the
            // count 4 instead of 1.
            EXPECT_EQ(lignes
                          .filter(QRegularExpression(QStringLiteral("^  ") +
                                                     QRegularExpression::escape(QString::fromLatin1(interrupteur))))
                          .size(),
                      1)
                << interrupteur << "\n"
                << sortie.standard.toStdString();
        }
        // Chaque interrupteur des vérifications en tête d'une ligne, avec la forme de sa valeur.
        for (const QString &interrupteur : corvane::LigneCommande::interrupteursDesVerifications()) {
            // The list comes from LigneCommande itself, so a switch added there without its line
            // in the help fails here. The name may be followed by a space or by the end of the
            // line, because some switches take no value.
            EXPECT_FALSE(
                lignes.filter(QRegularExpression(u"^  "_s + QRegularExpression::escape(interrupteur) + u"( |$)"_s))
                    .isEmpty())
                << interrupteur.toStdString() << "\n"
                << sortie.standard.toStdString();
        }
        // The two spaces at the end of each form are the start of the gap before its description,
        // so a value form that grows or changes is noticed. The conversion is from UTF-8 because
        // of « étape ».
        for (const char *forme : {"  --combinaison <combinaison>  ", "  --duree <secondes>  ", "  --onglet <onglet>  ",
                                  "  --etape <étape>  ", "  --compte code|connecte  ", "  --partage  "})
            EXPECT_TRUE(sortie.standard.contains(QString::fromUtf8(forme))) << forme << "\n"
                                                                            << sortie.standard.toStdString();
        // La forme d'une combinaison, et les noms des étapes et des scénarios.
        EXPECT_TRUE(sortie.standard.contains(u"cmd, opt, ctrl et shift, puis espace ou une touche de f1 à f20"_s))
            << sortie.standard.toStdString();
        // The leading space and the comma or newline that follows fix where the name stands in its
        // list: « bureau-remettre » and « presse-papiers » must each end a line.
        for (const QString &nom :
             {u"tenir-raccourci,"_s, u"bureau-remettre\n"_s, u"autorisations,"_s, u"presse-papiers\n"_s})
            EXPECT_TRUE(sortie.standard.contains(u' ' + nom)) << nom.toStdString() << "\n"
                                                              << sortie.standard.toStdString();
        // Dans l'arbre de construction, pas de mode d'emploi installé : l'aide ne nomme aucun chemin de cette
        // machine.
        EXPECT_EQ(lignes.at(lignes.size() - 2), QStringLiteral("--version donne la version, --help cette aide."))
            << sortie.standard.toStdString();
        // path() drops the last component, so with a scripts folder at /a/b/scripts the help must
        // not contain /a/b.
        EXPECT_FALSE(sortie.standard.contains(QFileInfo(QStringLiteral(PIMLET_DOSSIER_SCRIPTS)).path()))
            << sortie.standard.toStdString();
        EXPECT_FALSE(sortie.standard.contains(QStringLiteral(PIMLET_DOSSIER_CONSTRUCTION)))
            << sortie.standard.toStdString();
        // La dernière ligne finit par son saut de ligne.
        EXPECT_EQ(lignes.last(), QString()) << ligne;
    }

    // Dans la langue de l'interface.
    auto anglais = sansAffichage(configuration);
    anglais.insert(QStringLiteral("LANG"), QStringLiteral("en_GB.UTF-8"));
    const auto sortie = lancer({QStringLiteral("--help")}, anglais);
    EXPECT_EQ(sortie.code, 0);
    EXPECT_TRUE(sortie.standard.startsWith(QStringLiteral("Usage: pimlet [pimlet: link…]\n")))
        << sortie.standard.toStdString();
    // The run of spaces belongs to the expected text: this also fixes the column in which
    // descriptions start, in a language other than French.
    EXPECT_TRUE(sortie.standard.contains(QStringLiteral("\n  --essai-textes <scenario> [argument]             a "
                                                        "scenario of the quick texts\n")))
        << sortie.standard.toStdString();
}

// Une ligne qui ne se lit pas est refusée avant tout, même sans affichage : une ligne sur la sortie d'erreur qui
// nomme l'interrupteur et renvoie à l'aide, rien sur la sortie standard, et 2. Ce qui se lit va plus loin, jusqu'à
// l'absence d'affichage (1).
TEST(Demarrage, UneLigneQuiNeSeLitPasSortAvecDeuxAvantTout)
{
    const QTemporaryDir configuration;
    // The code decides how the error is compared: the entire text for 2, a fragment for 1. Two
    // neighbours show where the limit lies: « --bogus » alone is refused with 2, whereas « --essai
    // recherche --bogus --clic --ouvrir » is accepted and only stops at the missing display. A bad
    // value or an unknown scenario must also be reported before the display is looked for, hence
    // the 2 for « --essai-textes zqzz ».
    const struct
    {
        QStringList arguments;
        int code;
        QString erreur;
    } cas[] = {
        {{u"--bogus"_s}, 2, u"pimlet : option inconnue : --bogus (voir « pimlet --help »)\n"_s},
        {{u"-x"_s}, 2, u"pimlet : option inconnue : -x (voir « pimlet --help »)\n"_s},
        {{u"--langue"_s}, 2, u"pimlet : --langue attend une valeur (voir « pimlet --help »)\n"_s},
        {{u"--capture"_s, u"x.png"_s},
         2,
         u"pimlet : --capture ne sert qu'aux modes de vérification (voir « pimlet --help »)\n"_s},
        {{u"mot"_s}, 2, u"pimlet : argument inattendu : mot (voir « pimlet --help »)\n"_s},
        {{u"https://exemple.fr/"_s},
         2,
         u"pimlet : argument inattendu : https://exemple.fr/ (voir « pimlet --help »)\n"_s},
        {{u"--essai"_s, u"trousseau"_s, u"--apparence"_s, u"violet"_s},
         2,
         u"pimlet : valeur refusée pour --apparence : violet (voir « pimlet --help »)\n"_s},
        {{u"--essai"_s, u"trousseau"_s, u"--langue"_s, u"xx"_s},
         2,
         u"pimlet : valeur refusée pour --langue : xx (voir « pimlet --help »)\n"_s},
        {{u"--essai-alfred"_s, u"barre"_s, u"ter"_s, u"--langue"_s},
         2,
         u"pimlet : --langue attend une valeur (voir « pimlet --help »)\n"_s},
        {{u"--essai"_s, u"reglages"_s, u"--onglet"_s, u"nulle-part"_s},
         2,
         u"pimlet : onglet inconnu : « nulle-part »\n"_s},
        {{u"--essai"_s, u"recherche"_s, u"--bogus"_s, u"--clic"_s, u"--ouvrir"_s}, 1, u"aucun affichage"_s},
        {{u"--essai"_s, u"avis-partage"_s, u"--combinaison"_s, u"cmd-x"_s},
         2,
         u"pimlet : combinaison refusée : « cmd-x »\n"_s},
        // Un scénario que le mode ne connaît pas, avant que l'affichage manque.
        {{u"--essai-textes"_s, u"zqzz"_s}, 2, u"pimlet : scénario inconnu : « zqzz »\n"_s},
        {{u"--essai-alfred"_s, u"zqzz"_s, u"--capture"_s, u"x.png"_s}, 2, u"pimlet : scénario inconnu : « zqzz »\n"_s},
        {{u"--essai"_s, u"raccourci-pris"_s, u"--combinaison"_s, u"opt-f5"_s, u"--duree"_s, u"1"_s, u"--repli"_s,
          u"cmd"_s},
         2,
         u"pimlet : valeur refusée pour --repli : cmd (voir « pimlet --help »)\n"_s},
        // Lisibles : l'absence d'affichage les arrête ensuite.
        {{}, 1, u"aucun affichage"_s},
        {{u"--element-de-session"_s}, 1, u"aucun affichage"_s},
        {{u"-session"_s, u"1a2b"_s, u"--style"_s, u"fusion"_s}, 1, u"aucun affichage"_s},
        {{u"pimlet://connexion?t=pml_"_s + QString(43, u'a')}, 1, u"aucun affichage"_s},
        {{u"--essai-alfred"_s, u"barre"_s, u"--capture"_s, u"x.png"_s}, 1, u"aucun affichage"_s},
        {{u"--essai"_s, u"reglages"_s, u"--apparence"_s, u"sombre"_s, u"--langue"_s, u"pt-BR"_s},
         1,
         u"aucun affichage"_s},
    };
    for (const auto &c : cas) {
        // The cases can share one configuration folder because the test writes no preference into
        // it.
        const auto sortie = lancer(c.arguments, sansAffichage(configuration));
        const std::string ligne = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(sortie.code, c.code) << ligne << "\n" << sortie.erreurs.toStdString();
        EXPECT_EQ(sortie.standard, QString()) << ligne;
        if (c.code == 2)
            EXPECT_EQ(sortie.erreurs, c.erreur) << ligne;
        else
            EXPECT_TRUE(sortie.erreurs.contains(c.erreur)) << ligne << "\n" << sortie.erreurs.toStdString();
    }

    // Dans la langue de l'interface, à sa typographie : l'anglais sous la locale C aussi. Les refus propres aux
    // modes de vérification de même : leur étape, leur scénario, leurs interrupteurs et leurs valeurs.
    const struct
    {
        QString langue;
        QStringList arguments;
        QString erreur;
    } langues[] = {
        {u"en_GB.UTF-8"_s, {u"--bogus"_s}, u"pimlet: unknown option: --bogus (see 'pimlet --help')\n"_s},
        {u"C"_s, {u"--bogus"_s}, u"pimlet: unknown option: --bogus (see 'pimlet --help')\n"_s},
        {u"C"_s, {u"--essai"_s}, u"pimlet: '--essai' needs the name of a step\n"_s},
        {u"en_GB.UTF-8"_s, {u"--essai"_s, u"nulle-part"_s}, u"pimlet: unknown step: 'nulle-part'\n"_s},
        {u"C"_s, {u"--essai"_s, u"nulle-part"_s}, u"pimlet: unknown step: 'nulle-part'\n"_s},
        {u"de_DE.UTF-8"_s, {u"--essai"_s, u"nulle-part"_s}, u"pimlet: unbekannter Schritt: „nulle-part“\n"_s},
        {u"C"_s, {u"--essai-alfred"_s}, u"pimlet: '--essai-alfred' needs the name of a scenario\n"_s},
        {u"C"_s,
         {u"--essai"_s, u"tenir-raccourci"_s, u"--combinaison"_s, u"cmd-espace"_s, u"--duree"_s, u"0"_s},
         u"pimlet: duration not allowed: '0' (a whole number of seconds, greater than 0)\n"_s},
        {u"de_DE.UTF-8"_s,
         {u"--essai"_s, u"tenir-raccourci"_s, u"--combinaison"_s, u"cmd-nulle"_s},
         u"pimlet: unzulässige Kombination: „cmd-nulle“\n"_s},
        {u"de_DE.UTF-8"_s,
         {u"--essai"_s, u"fenetres-plan"_s},
         u"pimlet: der Schritt „fenetres-plan“ braucht „--fichier“\n"_s},
        {u"C"_s,
         {u"--essai-synchro"_s, u"4"_s},
         u"pimlet: '--essai-synchro' needs '--raccourcis' followed by a folder\n"_s},
        {u"de_DE.UTF-8"_s,
         {u"--essai-textes"_s, u"ecoute"_s, u"inf"_s},
         u"pimlet: unzulässige Dauer: „inf“ (eine endliche Zahl von Sekunden)\n"_s},
        {u"de_DE.UTF-8"_s, {u"--essai-textes"_s, u"zqzz"_s}, u"pimlet: unbekanntes Szenario: „zqzz“\n"_s},
        {u"de_DE.UTF-8"_s, {u"--essai-alfred"_s, u"zqzz"_s}, u"pimlet: unbekanntes Szenario: „zqzz“\n"_s},
        {u"C"_s, {u"--essai-alfred"_s, u"Barre"_s}, u"pimlet: unknown scenario: 'Barre'\n"_s},
    };
    for (const auto &c : langues) {
        auto environnement = sansAffichage(configuration);
        // This replaces the French LANG set by sansAffichage.
        environnement.insert(u"LANG"_s, c.langue);
        const auto sortie = lancer(c.arguments, environnement);
        const std::string ligne = c.langue.toStdString() + ' ' + c.arguments.join(u' ').toStdString();
        EXPECT_EQ(sortie.code, 2) << ligne;
        EXPECT_EQ(sortie.standard, QString()) << ligne;
        EXPECT_EQ(sortie.erreurs, c.erreur) << ligne;
    }
}

// L'aide et la version ne passent pas outre une ligne qui ne se lit pas : où qu'elles soient, le refus vient le
// premier, sur une ligne, sans rien sur la sortie standard.
TEST(Demarrage, LAideOuLaVersionSurUneLigneQuiNeSeLitPasSontRefusees)
{
    const QTemporaryDir configuration;
    // Two entries look alike but are read differently. After « --langue », the word « --help » is
    // not taken as a value, so the value is reported missing. After « --essai », the next word is
    // taken as the step name whatever it is, so « --help » becomes an unknown step.
    const struct
    {
        QStringList arguments;
        QString erreur;
    } cas[] = {
        {{u"--frob"_s, u"--help"_s}, u"pimlet : option inconnue : --frob (voir « pimlet --help »)\n"_s},
        {{u"--help"_s, u"--frob"_s}, u"pimlet : option inconnue : --frob (voir « pimlet --help »)\n"_s},
        {{u"-h"_s, u"-x"_s}, u"pimlet : option inconnue : -x (voir « pimlet --help »)\n"_s},
        {{u"--version"_s, u"--frob"_s}, u"pimlet : option inconnue : --frob (voir « pimlet --help »)\n"_s},
        {{u"--frob"_s, u"--version"_s}, u"pimlet : option inconnue : --frob (voir « pimlet --help »)\n"_s},
        {{u"--help"_s, u"mot"_s}, u"pimlet : argument inattendu : mot (voir « pimlet --help »)\n"_s},
        {{u"--version"_s, u"--langue"_s}, u"pimlet : --langue attend une valeur (voir « pimlet --help »)\n"_s},
        {{u"--langue"_s, u"--help"_s}, u"pimlet : --langue attend une valeur (voir « pimlet --help »)\n"_s},
        {{u"--help"_s, u"--langue"_s, u"xx"_s},
         u"pimlet : valeur refusée pour --langue : xx (voir « pimlet --help »)\n"_s},
        {{u"--version"_s, u"--capture"_s, u"x.png"_s},
         u"pimlet : --capture ne sert qu'aux modes de vérification (voir « pimlet --help »)\n"_s},
        {{u"--essai"_s, u"--help"_s}, u"pimlet : étape inconnue : « --help »\n"_s},
        {{u"--essai"_s, u"trousseau"_s, u"--apparence"_s, u"violet"_s, u"--help"_s},
         u"pimlet : valeur refusée pour --apparence : violet (voir « pimlet --help »)\n"_s},
    };
    for (const auto &c : cas) {
        const auto sortie = lancer(c.arguments, sansAffichage(configuration));
        const std::string ligne = c.arguments.join(u' ').toStdString();
        // Standard output is shown on failure because that is where the help or the version would
        // appear if it had been answered by mistake.
        EXPECT_EQ(sortie.code, 2) << ligne << "\n" << sortie.standard.toStdString();
        EXPECT_EQ(sortie.standard, QString()) << ligne;
        EXPECT_EQ(sortie.erreurs, c.erreur) << ligne;
    }

    // Sur une ligne qui se lit, la première demandée répond.
    for (const QStringList &arguments :
         {QStringList{u"--version"_s, u"--help"_s}, QStringList{u"--element-de-session"_s, u"--version"_s}}) {
        const auto sortie = lancer(arguments, sansAffichage(configuration));
        EXPECT_EQ(sortie.code, 0) << arguments.join(u' ').toStdString();
        // The version line starts with the program's name and a space, the help with « Utilisation
        // », so the prefix is enough to tell which one answered.
        EXPECT_TRUE(sortie.standard.startsWith(QString::fromLatin1(corvane::version::nom) + u' '))
            << sortie.standard.toStdString();
        EXPECT_EQ(sortie.erreurs, QString());
    }
}

// Un lien « pimlet: » mal formé le dit ; seul, le lancement qui n'a pas d'affichage échoue comme toujours.
TEST(Demarrage, UnLienDeConnexionMalFormeLeDit)
{
    // Three ways to be malformed: an unknown destination, a token too short after « pml_ », and a
    // space. The well-formed link used earlier has 43 characters after that prefix.
    for (const QString &lien : {u"pimlet://bogus"_s, u"pimlet://connexion?t=pml_court"_s, u"pimlet:// espace"_s}) {
        const auto sortie = lancer({lien}, sansAffichage());
        // The code is 1 and not 2: a bad link is reported without being refused as an unreadable
        // line, and the launch goes on until the display is missing.
        EXPECT_EQ(sortie.code, 1) << lien.toStdString();
        // Only the start is compared, because the message about the missing display follows on the
        // same stream.
        EXPECT_TRUE(sortie.erreurs.startsWith(u"pimlet : ce lien de connexion n'est pas valide.\n"_s))
            << lien.toStdString() << "\n"
            << sortie.erreurs.toStdString();
    }
}

// L'aide nomme le mode d'emploi installé à côté du programme, et rien sans lui.
TEST(Demarrage, LeModeDEmploiEstCeluiQuiEstInstalle)
{
    QTemporaryDir prefixe;
    ASSERT_TRUE(prefixe.isValid());
    // This path is never created; the manual is searched for from the folder that the path names.
    const QString programme = prefixe.filePath(u"bin/pimlet"_s);
    EXPECT_EQ(corvane::LigneCommande::lisezMoi(programme), std::nullopt);
    // The installed location is relative to the program's folder and climbs out of bin, so
    // cleanPath is needed to remove the « .. » before comparing texts.
    const QString lisezMoi =
        QDir::cleanPath(QFileInfo(programme).dir().filePath(QString::fromUtf8(corvane::version::lisezMoiInstalle)));
    // Stopping here keeps the test from creating folders or files outside its temporary prefix if
    // the constant ever leads elsewhere.
    ASSERT_TRUE(lisezMoi.startsWith(prefixe.path() + u"/share/doc/"_s)) << lisezMoi.toStdString();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(lisezMoi).path()));
    // An empty file is enough: what counts is that it exists, not what it contains.
    QFile fichier(lisezMoi);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.close();
    EXPECT_EQ(corvane::LigneCommande::lisezMoi(programme), lisezMoi);
}

// Les liens « pimlet: » quittent la mémoire d'origine des arguments, que le système montre à tous ; le programme
// les lit toujours par `argv`, les autres arguments restent où ils étaient.
TEST(Demarrage, LesLiensQuittentLaMemoireDesArguments)
{
    // The arguments lie end to end, separated by zeros, as the system lays them out for a process.
    // The final zero of the literal closes « fin », for 57 bytes in all.
    char memoire[] = "pimlet\0--verbeux\0PIMLET://connexion?t=secret\0pimlet:\0fin";
    std::vector<char *> debuts;
    // Each step jumps over a string and its zero, giving the offsets 0, 7, 17, 45 and 53; the next
    // would be 57, the size of the block, and ends the loop.
    for (char *position = memoire; position < memoire + sizeof memoire; position += std::strlen(position) + 1)
        debuts.push_back(position);
    ASSERT_EQ(debuts.size(), 5u);
    // The call changes the pointers of this copy, while debuts keeps the original addresses for
    // comparison. The null added at the end mirrors the argv given to main and isn't counted in
    // the 5.
    std::vector<char *> argv = debuts;
    argv.push_back(nullptr);
    const std::string avant(memoire, sizeof memoire);
    corvane::LigneCommande::masquerLiens(5, argv.data());

    // The text must still be readable through argv, and the uppercase scheme shows that links are
    // recognised whatever their case. A bare « pimlet: » counts as a link too.
    EXPECT_STREQ(argv[2], "PIMLET://connexion?t=secret");
    EXPECT_STREQ(argv[3], "pimlet:");
    // A different address shows that argv now points to a copy, which is what allows the original
    // bytes to be cleared.
    EXPECT_NE(argv[2], debuts[2]);
    EXPECT_NE(argv[3], debuts[3]);
    // Les autres arguments n'ont pas bougé.
    EXPECT_EQ(argv[0], debuts[0]);
    EXPECT_EQ(argv[1], debuts[1]);
    EXPECT_EQ(argv[4], debuts[4]);
    // The size is passed explicitly, since a string built from the pointer alone would stop at the
    // first zero, after « pimlet ».
    const std::string apres(memoire, sizeof memoire);
    EXPECT_EQ(apres.find("secret"), std::string::npos);
    // The program's own name doesn't match, because its « pimlet » is followed by a zero and not a
    // colon.
    EXPECT_EQ(apres.find("pimlet:"), std::string::npos);
    // Checks the block byte by byte: 17 bytes untouched, 27 + 1 + 7 + 1 = 36 zeros in place of
    // both links and their terminators, then the 4 of « fin ». The total is still 57, so nothing
    // was shifted to fill the gap.
    EXPECT_EQ(apres,
              std::string("pimlet\0--verbeux\0", 17) + std::string(27 + 1 + 7 + 1, '\0') + std::string("fin\0", 4));
}
