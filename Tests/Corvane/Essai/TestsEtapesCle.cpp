/*
 * Exercises the trial steps that import, check, erase and try out a key, against an in-memory
 * store, then the byte-level input and output under them. The key tests pass a step to sortieDe,
 * which gives back the printed lines, and then look in the store itself, so message and effect are
 * checked separately. The last tests use real pipes: a helper thread takes one end while the code
 * under test, or the test, holds the other. Those that redirect standard output must restore it
 * before anything else prints.
 */
#include <gtest/gtest.h>

#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Essai/SortieCapturee.h"
#include "Corvane/Socle/Trousseau.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/MotsDePasseMemoire.h"

#include <QByteArray>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <thread>

using namespace corvane;
using namespace Qt::StringLiterals;
using corvane::essais::sortieDe;
using plateforme::MotsDePasse;
using plateforme::MotsDePasseMemoire;

namespace {

const QString refusCle = u"REFUS : la clé doit être une ligne de 1 à 512 caractères visibles"_s;

class EtapesCle : public ::testing::Test
{
protected:
    // Returns the printed lines, not a status: a refused key shows up as the refusCle line, while
    // a store failure passes through as an exception.
    QStringList importer(const QByteArray &entree, const QString &service = u"essai.cle"_s)
    {
        return sortieDe([&] { ModeEssai::importerCle(memoire, service, entree); });
    }
    std::optional<MotsDePasseMemoire::Element> element(const QString &service = u"essai.cle"_s) const
    {
        return memoire.element({service, u"relais"_s});
    }

    // Le libellé de l'élément suit la langue de l'interface : celle des textes du code.
    const RemplacementLocalisation francais{LangueInterface::fr};
    // googletest builds a new fixture for each test, so every test starts from its own store;
    // within one test, imports accumulate.
    MotsDePasseMemoire memoire;
};

// Un tube qui livre ses octets en deux fois : le second morceau n'est écrit qu'une fois le premier lu.
QByteArray lireEnDeuxFois(const QByteArray &premier, const QByteArray &second)
{
    int tube[2];
    EXPECT_EQ(::pipe(tube), 0);
    QByteArray lus;
    std::thread lecteur([&] { lus = ModeEssai::lireEntree(tube[0]); });
    EXPECT_EQ(::write(tube[1], premier.constData(), std::size_t(premier.size())), premier.size());
    // Spins until the pipe holds no unread byte. Without this wait, both pieces could arrive in a
    // single read and the test would no longer cover a split delivery.
    for (int enAttente = 1; enAttente > 0;)
        ::ioctl(tube[1], FIONREAD, &enAttente);
    EXPECT_EQ(::write(tube[1], second.constData(), std::size_t(second.size())), second.size());
    ::close(tube[1]);
    // The write end is closed beforehand so that a reader waiting for the end of input gets it.
    // lus belongs to the thread until this join; the read end stays open until then too, so the
    // second write has a reader.
    lecteur.join();
    ::close(tube[0]);
    return lus;
}

} // namespace

TEST_F(EtapesCle, ImporteUneCleValableSansJamaisLEcrire)
{
    // The surrounding spaces and newlines are dropped before counting: 3 + 1 + 3 + 1 + 3 + 1 gives
    // 12 characters. The message carries the count, never the key.
    EXPECT_EQ(importer("  abc-DEF_123~\n\n"),
              QStringList{u"clé enregistrée dans le trousseau (service essai.cle, 12 caractères)"_s});
    EXPECT_EQ(element(), (MotsDePasseMemoire::Element{"abc-DEF_123~", u"Pimlet : clé d'accès à l'assistant"_s}));
}

TEST_F(EtapesCle, LongueurLimite)
{
    const QByteArray cle512(512, 'k');
    EXPECT_EQ(importer(cle512 + '\n'),
              QStringList{u"clé enregistrée dans le trousseau (service essai.cle, 512 caractères)"_s});
    EXPECT_EQ(element()->donnees, cle512);
    // Sans saut de ligne du tout, la fin de l'entrée termine la ligne.
    EXPECT_EQ(importer(cle512, u"autre"_s).size(), 1);
    EXPECT_EQ(element(u"autre"_s)->donnees, cle512);
}

TEST_F(EtapesCle, RefusLaissentLeTrousseauIntact)
{
    // Empty after trimming, inner blanks, non-ASCII, control bytes, a second line, then excess
    // length. The two spaces plus 512 letters would be a valid key once trimmed, but make 514
    // bytes, one more than the 513 that lireEntree reads.
    const QByteArray cas[] = {
        "",
        "\n",
        "   \n",
        "ab cd\n",
        "ab\tcd\n",
        "caf\xc3\xa9\n",
        "cl\xf0\x9f\x94\x91\n",
        "ab\x7f\n",
        "ab\x01\n",
        "\xff\xfe\n",
        "premiere\nseconde\n",
        QByteArray(513, 'k'),
        // Une ligne qui va au-delà de ce qui est lu serait gardée tronquée.
        QByteArray(2, ' ') + QByteArray(512, 'k'),
        QByteArray(2, ' ') + QByteArray(600, 'k') + '\n',
    };
    // All cases share one store, so checking after each input pins a wrongly kept key on the input
    // that caused it.
    for (const QByteArray &entree : cas) {
        EXPECT_EQ(importer(entree), QStringList{refusCle}) << entree.toStdString();
        EXPECT_FALSE(element()) << entree.toStdString();
    }
}

TEST_F(EtapesCle, DeuxImportsMettentAJourLeMemeElement)
{
    importer("premiere\n");
    importer("seconde\n");
    EXPECT_EQ(element(), (MotsDePasseMemoire::Element{"seconde", u"Pimlet : clé d'accès à l'assistant"_s}));
}

TEST_F(EtapesCle, EchecDuTrousseauRemonte)
{
    memoire.echouerPartout(MotsDePasse::accesRefuse);
    EXPECT_THROW(importer("abc\n"), Trousseau::Erreur);
    EXPECT_THROW(sortieDe([&] { ModeEssai::verifierCle(memoire, u"s"_s); }), Trousseau::Erreur);
    EXPECT_THROW(sortieDe([&] { ModeEssai::effacerCle(memoire, u"s"_s); }), Trousseau::Erreur);
    EXPECT_THROW(sortieDe([&] { ModeEssai::trousseau(memoire); }), Trousseau::Erreur);
}

TEST_F(EtapesCle, VerifierDitLaPresenceSansLaCle)
{
    EXPECT_EQ(sortieDe([&] { ModeEssai::verifierCle(memoire, u"s"_s); }), QStringList{u"clé absente (service s)"_s});
    // Deposited directly, because the import refuses accented letters. The key takes 7 bytes in
    // UTF-8 but counts as 5 characters.
    memoire.deposer({u"s"_s, u"relais"_s}, {u"clé-é"_s.toUtf8(), {}});
    EXPECT_EQ(sortieDe([&] { ModeEssai::verifierCle(memoire, u"s"_s); }),
              QStringList{u"clé présente (service s, 5 caractères)"_s});
}

TEST_F(EtapesCle, EffacerPresenteOuAbsenteDitLaMemeChose)
{
    memoire.deposer({u"s"_s, u"relais"_s}, {"abc", {}});
    const QStringList attendu{u"clé d'essai effacée (service s)"_s};
    EXPECT_EQ(sortieDe([&] { ModeEssai::effacerCle(memoire, u"s"_s); }), attendu);
    EXPECT_FALSE(memoire.element({u"s"_s, u"relais"_s}));
    EXPECT_EQ(sortieDe([&] { ModeEssai::effacerCle(memoire, u"s"_s); }), attendu);
}

TEST_F(EtapesCle, TrousseauEcritRelitEtEfface)
{
    EXPECT_EQ(sortieDe([&] { ModeEssai::trousseau(memoire); }),
              (QStringList{u"écrite puis relue à l'identique : true"_s, u"effacée : true"_s}));
    EXPECT_FALSE(memoire.element({Trousseau::serviceEssai(), u"relais"_s}));
    // La vraie clé n'est jamais touchée.
    memoire.deposer({Trousseau::service(), u"relais"_s}, {"vraie", {}});
    // The real key sits under service(), the trial under serviceEssai(); a second full run must
    // leave the first untouched.
    sortieDe([&] { ModeEssai::trousseau(memoire); });
    EXPECT_EQ(memoire.element({Trousseau::service(), u"relais"_s})->donnees, "vraie");
}

TEST_F(EtapesCle, TrousseauQuiNEffacePasLeDit)
{
    // Le trousseau répond « réussi » à la suppression sans rien retirer : la seconde ligne le montre.
    class Collant final : public MotsDePasse
    {
    public:
        Lecture lire(const Requete &requete) override { return memoire.lire(requete); }
        qint32 mettreAJour(const Requete &requete, const QByteArray &donnees) override
        {
            return memoire.mettreAJour(requete, donnees);
        }
        qint32 ajouter(const Requete &requete, const QByteArray &donnees, const QString &libelle) override
        {
            return memoire.ajouter(requete, donnees, libelle);
        }
        qint32 supprimer(const Requete &) override { return reussi; }
        // Hides the fixture's member of the same name inside this class, so the forwarded calls
        // act on this store.
        MotsDePasseMemoire memoire;
    } collant;
    EXPECT_EQ(sortieDe([&] { ModeEssai::trousseau(collant); }),
              (QStringList{u"écrite puis relue à l'identique : true"_s, u"effacée : false"_s}));
}

TEST(EntreeEssai, LitJusquALaFinQuandLeTubeLivreEnMorceaux)
{
    EXPECT_EQ(lireEnDeuxFois("abc", "def\n"), "abcdef\n");
    // Au-delà de 513 octets, rien n'est lu.
    EXPECT_EQ(lireEnDeuxFois(QByteArray(300, 'a'), QByteArray(300, 'b')), QByteArray(300, 'a') + QByteArray(213, 'b'));
}

TEST(SortieEssai, UneLigneEntiereMemeQuandLeTubePrendParMorceaux)
{
    int tube[2];
    ASSERT_EQ(::pipe2(tube, O_NONBLOCK), 0);
    ::fcntl(tube[1], F_SETPIPE_SZ, 4096);
    // Each é takes two bytes: 400,000 bytes against a pipe set to 4096, so the non-blocking write
    // end cannot take the line in one go.
    const QString ligne(200000, u'é');
    QByteArray recus;
    std::thread lecteur([&] {
        // Only the reader goes back to blocking. The two ends have separate status flags, so the
        // write end stays non-blocking.
        const int fd = tube[0];
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        char tampon[1000];
        for (ssize_t n; (n = ::read(fd, tampon, sizeof tampon)) > 0;)
            recus.append(tampon, n);
    });
    // Text still buffered by stdio would otherwise be flushed into the pipe and mix with the bytes
    // compared below.
    std::fflush(stdout);
    const int sauvegarde = ::dup(STDOUT_FILENO);
    ::dup2(tube[1], STDOUT_FILENO);
    ModeEssai::ecrire(ligne);
    ModeEssai::ecrire(u"fin"_s);
    ::dup2(sauvegarde, STDOUT_FILENO);
    ::close(sauvegarde);
    ::close(tube[1]);
    // The reader stops only at end of file, which needs both copies of the write end gone: the one
    // on standard output, replaced by the restore, and tube[1]. Joining earlier would hang.
    lecteur.join();
    ::close(tube[0]);
    EXPECT_EQ(recus, (ligne + u"\nfin\n"_s).toUtf8());
}

TEST(SortieEssai, LecteurPartiNArretePasLeProgramme)
{
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    ::close(tube[0]);
    std::fflush(stdout);
    const int sauvegarde = ::dup(STDOUT_FILENO);
    ::dup2(tube[1], STDOUT_FILENO);
    // With the read end already closed, each write meets a broken pipe; the second call shows that
    // the first failure left the program able to go on.
    ModeEssai::ecrire(u"personne ne lit"_s);
    ModeEssai::ecrire(u"toujours personne"_s);
    ::dup2(sauvegarde, STDOUT_FILENO);
    ::close(sauvegarde);
    ::close(tube[1]);
    // Arrivé ici, SIGPIPE n'a pas tué le processus ; la sortie d'origine marche encore.
    EXPECT_EQ(sortieDe([] { ModeEssai::ecrire(u"de retour"_s); }), QStringList{u"de retour"_s});
}
