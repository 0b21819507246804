/*
 * Feeds SessionXdg with files made in a temporary folder and checks what it reads and writes
 * there. On one side, binary utmp records go in and come back as a list of connexions; on the
 * other, an autostart entry is written, read back and removed. The fixture supplies both paths, so
 * a test prepares the folder first and then calls session() on it. The console line filter and the
 * launch argument need no folder and are checked on their own.
 */
#include "CorvaneCore/Fondations/Fichiers.h"
#include "Plateforme/Linux/SessionXdg.h"
#include "commun/TubeNomme.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

#include <utmpx.h>

using namespace Qt::StringLiterals;
using plateforme::Session;
using plateforme::SessionXdg;

namespace {

struct Ligne
{
    short type;
    const char *utilisateur;
    const char *ligne;
    qint64 secondes;
    qint32 microsecondes;
};

// Un fichier utmp tel que la glibc l'écrit : une suite d'enregistrements de taille fixe.
void ecrireConnexions(const QString &chemin, std::initializer_list<Ligne> lignes)
{
    QByteArray octets;
    for (const Ligne &ligne : lignes) {
        struct utmpx enregistrement;
        // Zeroing pads the short names: "alice" leaves 27 zero bytes in a 32-byte user field. The
        // fields not set below stay zero too.
        std::memset(&enregistrement, 0, sizeof enregistrement);
        enregistrement.ut_type = ligne.type;
        // A name that fills the field is copied without a final zero, so a reader must stop at the
        // field size rather than look for a terminator.
        std::memcpy(enregistrement.ut_user, ligne.utilisateur,
                    std::min(std::strlen(ligne.utilisateur), sizeof enregistrement.ut_user));
        std::memcpy(enregistrement.ut_line, ligne.ligne,
                    std::min(std::strlen(ligne.ligne), sizeof enregistrement.ut_line));
        enregistrement.ut_tv.tv_sec = static_cast<decltype(enregistrement.ut_tv.tv_sec)>(ligne.secondes);
        enregistrement.ut_tv.tv_usec = ligne.microsecondes;
        octets.append(reinterpret_cast<const char *>(&enregistrement), sizeof enregistrement);
    }
    corvane::Fichiers::ecrireAtomique(chemin, octets);
}

class SessionLinux : public testing::Test
{
protected:
    QTemporaryDir dossier;
    SessionXdg session(const QString &executable = u"/usr/bin/pimlet"_s)
    {
        return SessionXdg({u"/usr/bin/pimlet"_s}, executable, dossier.filePath(u"utmp"_s),
                          dossier.filePath(u"config/autostart"_s));
    }
};

} // namespace

// Six records go in and four come out, in file order: the dead and login records are dropped, and
// alice's two user records stay separate. The flag is true for tty2, :1 and console, false for
// pts/1.
TEST_F(SessionLinux, ConnexionsDesProcessusUtilisateur)
{
    const char *nomLong = "un-nom-d-utilisateur-de-32-octet"; // 32 octets, sans zéro final dans le champ
    ASSERT_EQ(std::strlen(nomLong), 32u);
    ecrireConnexions(dossier.filePath(u"utmp"_s), {
                                                      {USER_PROCESS, "alice", "tty2", 1000, 999999},
                                                      {USER_PROCESS, "alice", "pts/1", 2000, 0},
                                                      {DEAD_PROCESS, "alice", ":0", 4000, 0},
                                                      {LOGIN_PROCESS, "LOGIN", "tty3", 4500, 0},
                                                      {USER_PROCESS, "bob", ":1", 3000, 0},
                                                      {USER_PROCESS, nomLong, "console", 5000, 0},
                                                  });
    const QList<Session::Connexion> attendues{
        {u"alice"_s, true, 1000, 999999},
        {u"alice"_s, false, 2000, 0},
        {u"bob"_s, true, 3000, 0},
        {QString::fromLatin1(nomLong), true, 5000, 0},
    };
    EXPECT_EQ(session().connexions(), attendues);
}

TEST_F(SessionLinux, FichierDeConnexionsAbsent)
{
    EXPECT_TRUE(session().connexions().isEmpty());
}

TEST_F(SessionLinux, UnEnregistrementIncompletALaFinEstIgnore)
{
    const QString chemin = dossier.filePath(u"utmp"_s);
    ecrireConnexions(chemin, {{USER_PROCESS, "alice", "tty2", 1000, 0}, {USER_PROCESS, "bob", "tty3", 2000, 0}});
    QFile fichier(chemin);
    // Two records of N bytes become 2N - 1 bytes: the first is whole and the second lacks its last
    // byte, so alice alone is expected.
    ASSERT_TRUE(fichier.resize(fichier.size() - 1));
    EXPECT_EQ(session().connexions(), (QList<Session::Connexion>{{u"alice"_s, true, 1000, 0}}));
}

// Le fichier des connexions est écrit par d'autres programmes : un tube nommé à sa place ne bloque rien.
TEST_F(SessionLinux, UnTubeNommeALaPlaceDesConnexionsNeBloquePas)
{
    const QString tube = dossier.filePath(u"utmp"_s);
    ASSERT_TRUE(essais::creerTube(tube));
    // The list starts with a made-up entry, so finding it empty at the end proves that the lambda
    // ran and assigned its result.
    QList<Session::Connexion> connexions{{u"pas lu"_s, false, 0, 0}};
    EXPECT_TRUE(essais::finitSansBloquer({tube}, [&] { connexions = session().connexions(); }));
    EXPECT_TRUE(connexions.isEmpty());
}

TEST(SessionXdg, LignesDeConsole)
{
    for (const auto ligne : {u"console", u"tty1", u"tty12", u":0", u":1", u":0.0"})
        EXPECT_TRUE(SessionXdg::ligneDeConsole(ligne)) << QString::fromUtf16(ligne).toStdString();
    // Near misses: "tty" and ":" lack their number, "ttyS0" has a letter before it, "console2"
    // adds one where none belongs, and "ssh:notty" has its colon in the middle.
    for (const auto ligne : {u"pts/0", u"tty", u"ttyS0", u":", u"", u"seat0", u"console2", u"ssh:notty"})
        EXPECT_FALSE(SessionXdg::ligneDeConsole(ligne)) << QString::fromUtf16(ligne).toStdString();
}

TEST(SessionXdg, LancementParLEntreeDeDemarrage)
{
    const auto lance = [](QStringList arguments) {
        return SessionXdg(std::move(arguments), u"/usr/bin/pimlet"_s).lanceCommeElementDeSession();
    };
    EXPECT_TRUE(lance({u"pimlet"_s, u"--element-de-session"_s}));
    EXPECT_TRUE(lance({u"pimlet"_s, u"-x"_s, u"--element-de-session"_s}));
    EXPECT_FALSE(lance({u"pimlet"_s}));
    // The first argument is the place of the program's own name, so the option does not count
    // there.
    EXPECT_FALSE(lance({u"--element-de-session"_s}));
    EXPECT_FALSE(lance({}));
}

TEST_F(SessionLinux, EntreeDeDemarrageInscriteEtRetiree)
{
    auto xdg = session(u"/opt/Mon Pimlet/pimlet 100%"_s);
    EXPECT_FALSE(xdg.elementDeSessionInscrit());
    xdg.reglerElementDeSession(true);
    EXPECT_TRUE(xdg.elementDeSessionInscrit());
    EXPECT_EQ(xdg.cheminEntree(), dossier.filePath(u"config/autostart/fr.pimlet.Pimlet.desktop"_s));
    const QByteArray entree = *corvane::Fichiers::lireSiPresent(xdg.cheminEntree());
    EXPECT_TRUE(entree.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entree.contains("\nType=Application\n"));
    // The spaces in the path call for quotes, and % is doubled because a single one opens a field
    // code in an Exec line.
    EXPECT_TRUE(entree.contains("\nExec=\"/opt/Mon Pimlet/pimlet 100%%\" --element-de-session\n"))
        << entree.constData();

    xdg.reglerElementDeSession(false);
    EXPECT_FALSE(xdg.elementDeSessionInscrit());
    EXPECT_FALSE(QFile::exists(xdg.cheminEntree()));
    // Retirer ce qui n'est pas là : rien à faire.
    EXPECT_NO_THROW(xdg.reglerElementDeSession(false));
}

TEST_F(SessionLinux, ExecEchappeGuillemetsEtBarres)
{
    // The end of the path, a"b$c\d, first becomes a\"b\$c\\d for Exec; doubling every backslash
    // for the text value then gives a\\"b\\$c\\\\d.
    auto xdg = session(uR"(/opt/a"b$c\d)"_s);
    // Les échappements de la ligne Exec, puis ceux d'une valeur de texte (\ doublé).
    EXPECT_TRUE(xdg.entree().contains(uR"(Exec="/opt/a\\"b\\$c\\\\d" --element-de-session)"_s))
        << xdg.entree().toStdString();
    EXPECT_TRUE(session(u"/usr/bin/pimlet"_s).entree().contains(u"\nExec=/usr/bin/pimlet --element-de-session\n"_s));
}

TEST_F(SessionLinux, ErreurDuSystemeLeveeTelleQuelle)
{
    // A plain file takes the name config, so the folder config/autostart cannot be created beneath
    // it and writing the entry must fail.
    corvane::Fichiers::ecrireAtomique(dossier.filePath(u"config"_s), "occupé");
    auto xdg = session();
    EXPECT_THROW(xdg.reglerElementDeSession(true), corvane::ErreurFichier);
    EXPECT_FALSE(xdg.elementDeSessionInscrit());
}
