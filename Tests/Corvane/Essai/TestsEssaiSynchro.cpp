// Le mode de vérification de la synchro : la ligne de commande, le fichier de commandes (ses lignes et ses refus),
// les mots d'une commande, l'écho masqué, la ligne d'état ; puis le vrai programme, hors écran, mené par son
// fichier de commandes contre le serveur des comptes joué en boucle locale.

#include "Corvane/Compte/Compte.h"
#include "Corvane/Compte/ServeurCompte.h"
#include "Corvane/Essai/EssaiSynchro.h"
#include "Corvane/Essai/PimletHorsEcran.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Socle/Trousseau.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Raccourcis/CarnetPartage.h"
#include "CorvaneCore/Raccourcis/CarnetRaccourcis.h"
#include "Plateforme/Simule/CatalogueApplicationsSimule.h"
#include "Plateforme/Simule/IdentiteMachineSimulee.h"
#include "Plateforme/Simule/MotsDePasseMemoire.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Simule/TransportSimule.h"
#include "commun/Patience.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Puts a program name in front because depuis expects the full argument list, as a main function
// receives it. The line is cut at spaces, so an argument that contains a space cannot be expressed
// here.
std::optional<EssaiSynchro> lireSynchro(const QString &ligne)
{
    return EssaiSynchro::depuis(QStringList{u"/usr/bin/pimlet"_s} + ligne.split(u' ', Qt::SkipEmptyParts));
}

// Cuts the line exactly as lireSynchro does, so a test can ask both functions about the same
// arguments. The result is the reason for the refusal, or nullopt when there is nothing to refuse.
std::optional<QString> refusSynchro(const QString &ligne)
{
    return EssaiSynchro::refus(QStringList{u"/usr/bin/pimlet"_s} + ligne.split(u' ', Qt::SkipEmptyParts));
}

// Truncates, so calling it again on the same path replaces the content. A file that cannot be
// opened and a short write both give false.
bool ecrireFichierSynchro(const QString &chemin, const QByteArray &octets)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return fichier.write(octets) == octets.size();
}

// Un fichier ordinaire qui n'est pas à l'utilisateur qui lance l'essai : un fichier donné à « nobody » quand
// l'essai tourne en administrateur, sinon un fichier du système qui appartient à l'administrateur.
std::optional<QString> fichierDUnAutre(const QTemporaryDir &dossier)
{
    // For the administrator, /etc/passwd would be their own file and could not play the part of
    // someone else's. But that user has the right to give a file away, so one is made for the
    // purpose.
    if (::geteuid() == 0) {
        const QString chemin = dossier.filePath(u"a-nobody.txt"_s);
        // chown returns 0 on success, so a non-zero result counts as a failure here, like a failed
        // write.
        if (!ecrireFichierSynchro(chemin, "barre\n") || ::chown(QFile::encodeName(chemin).constData(), 65534, 65534))
            return std::nullopt;
        return chemin;
    }
    struct stat etat
    {};
    // The conditions rule out the other motives for refusal: the file must be a regular one and
    // must not be writable by others. What is left for the program to object to is its owner.
    if (::stat("/etc/passwd", &etat) == 0 && S_ISREG(etat.st_mode) && etat.st_uid != ::geteuid() &&
        (etat.st_mode & S_IWOTH) == 0)
        return u"/etc/passwd"_s;
    return std::nullopt;
}

} // namespace

TEST(EssaiSynchroLigne, DureeDossierEtFichierDeCommandes)
{
    // The switches may come in either order and a plus sign before the duration is accepted.
    // Relative paths are resolved against the current directory, whereas the absolute one further
    // down comes back unchanged.
    const std::optional<EssaiSynchro> essai =
        lireSynchro(u"--raccourcis carnets --essai-synchro +30 --commandes cmd.txt"_s);
    ASSERT_TRUE(essai);
    EXPECT_EQ(essai->duree, std::chrono::seconds(30));
    EXPECT_EQ(essai->dossierRaccourcis, QDir::current().absoluteFilePath(u"carnets"_s));
    EXPECT_EQ(essai->commandes, QDir::current().absoluteFilePath(u"cmd.txt"_s));

    const std::optional<EssaiSynchro> sansFichier = lireSynchro(u"--essai-synchro 5 --raccourcis /tmp/d"_s);
    ASSERT_TRUE(sansFichier);
    EXPECT_EQ(sansFichier->commandes, std::nullopt);
    EXPECT_EQ(sansFichier->dossierRaccourcis, u"/tmp/d"_s);
    // Une durée qui ne tiendrait plus dans l'horloge est ramenée à un jour.
    EXPECT_EQ(lireSynchro(u"--essai-synchro 9000000000000 --raccourcis d"_s)->duree, std::chrono::hours(24));

    // The two oversized numbers get different messages. 99999999999999999999 is beyond a 64-bit
    // integer (about 9.2 × 10^18) and is called too large, while its negative twin gets the
    // ordinary message for a number that is not greater than 0. The 9000000000000 above does fit,
    // so it is accepted and then capped.
    const struct
    {
        QString ligne;
        QString refus;
    } refusees[] = {
        {u"--essai-synchro 0 --raccourcis d"_s,
         u"durée refusée : « 0 » (un nombre entier de secondes, plus grand que 0)"_s},
        {u"--essai-synchro -3 --raccourcis d"_s,
         u"durée refusée : « -3 » (un nombre entier de secondes, plus grand que 0)"_s},
        {u"--essai-synchro 1.5 --raccourcis d"_s,
         u"durée refusée : « 1.5 » (un nombre entier de secondes, plus grand que 0)"_s},
        {u"--essai-synchro + --raccourcis d"_s,
         u"durée refusée : « + » (un nombre entier de secondes, plus grand que 0)"_s},
        {u"--essai-synchro 99999999999999999999 --raccourcis d"_s,
         u"durée refusée : « 99999999999999999999 » (trop grande pour un nombre entier de secondes)"_s},
        {u"--essai-synchro -99999999999999999999 --raccourcis d"_s,
         u"durée refusée : « -99999999999999999999 » (un nombre entier de secondes, plus grand que 0)"_s},
        {u"--raccourcis d --essai-synchro"_s,
         u"« --essai-synchro » attend un nombre entier de secondes, plus grand que 0"_s},
        {u"--essai-synchro 4"_s, u"« --essai-synchro » demande « --raccourcis » suivi d'un dossier"_s},
        {u"--essai-synchro 4 --raccourcis"_s, u"« --essai-synchro » demande « --raccourcis » suivi d'un dossier"_s},
    };
    // Checks that depuis and refus agree: a refused line must give no mode and, at the same time,
    // the exact sentence that explains why.
    for (const auto &c : refusees) {
        EXPECT_FALSE(lireSynchro(c.ligne)) << c.ligne.toStdString();
        EXPECT_EQ(refusSynchro(c.ligne), c.refus) << c.ligne.toStdString();
    }
    // Sans l'interrupteur exact, ni refus ni mode.
    for (const QString &autre : {u"--essai trousseau"_s, u"--Essai-Synchro 3 --raccourcis d"_s}) {
        EXPECT_FALSE(lireSynchro(autre)) << autre.toStdString();
        EXPECT_EQ(refusSynchro(autre), std::nullopt) << autre.toStdString();
    }
    // The first element is taken for the program name, so a list that starts directly with the
    // switch is not recognised.
    EXPECT_FALSE(EssaiSynchro::depuis({u"--essai-synchro"_s, u"3"_s, u"--raccourcis"_s, u"d"_s}));
}

TEST(EssaiSynchroLigne, LignesDuFichierDeCommandes)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"commandes.txt"_s);
    // Absent : aucune ligne, aucun refus (le script peut le créer plus tard).
    EXPECT_EQ(EssaiSynchro::lireCommandes(chemin).lignes, QStringList());
    EXPECT_EQ(EssaiSynchro::lireCommandes(chemin).refus, std::nullopt);
    // The version without a path reads the one held by the object. A default-built object has
    // none, which gives no lines, just as a missing file does.
    EXPECT_EQ(EssaiSynchro{}.lireCommandes().lignes, QStringList());

    // Spaces and tabs are trimmed at both ends and blank lines are dropped, but inner spaces stay:
    // the two spaces after essai-é are still there in the result. The last line counts although no
    // newline closes it.
    ASSERT_TRUE(ecrireFichierSynchro(chemin, " \t barre \t\n\n   \najouter essai-é  https://é.exemple/ \ncode 12 34"));
    const EssaiSynchro::Commandes lues = EssaiSynchro::lireCommandes(chemin);
    EXPECT_EQ(lues.lignes, QStringList({u"barre"_s, u"ajouter essai-é  https://é.exemple/"_s, u"code 12 34"_s}));
    EXPECT_EQ(lues.refus, std::nullopt);

    // Ce qui n'est pas de l'UTF-8 ne donne aucune ligne ce tour-ci.
    ASSERT_TRUE(ecrireFichierSynchro(chemin, "barre\n\xff\xfe\n"));
    // The bytes 0xFF and 0xFE cannot occur in UTF-8. One bad line discards the whole file,
    // including the valid barre before it.
    EXPECT_EQ(EssaiSynchro::lireCommandes(chemin).lignes, QStringList());
    EXPECT_EQ(EssaiSynchro::lireCommandes(chemin).refus, std::nullopt);
    // Trop grand pour un fichier de commandes : illisible, sans refus.
    ASSERT_TRUE(ecrireFichierSynchro(chemin, QByteArray(EssaiSynchro::tailleMaxCommandes + 1, 'a')));
    // A single byte over tailleMaxCommandes is enough to get no lines at all; the content is not
    // cut down to the limit.
    EXPECT_EQ(EssaiSynchro::lireCommandes(chemin).lignes, QStringList());
    EXPECT_EQ(EssaiSynchro::lireCommandes(chemin).refus, std::nullopt);
}

TEST(EssaiSynchroLigne, FichiersDeCommandesRefuses)
{
    QTemporaryDir dossier;
    const QString tube = dossier.filePath(u"tube"_s);
    // Opening a named pipe for reading normally blocks until a writer arrives, so a reader that
    // did not look at the file type first would hang on this case instead of refusing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
    const QString ouvert = dossier.filePath(u"ouvert.txt"_s);
    ASSERT_TRUE(ecrireFichierSynchro(ouvert, "deconnecter\n"));
    // 0602 gives other users the write bit and nothing else, so this one bit must be enough for a
    // refusal.
    ASSERT_EQ(::chmod(QFile::encodeName(ouvert).constData(), 0602), 0);
    const QString lien = dossier.filePath(u"vers-dossier"_s);
    ASSERT_TRUE(QFile::link(dossier.path(), lien));

    struct Cas
    {
        QString chemin;
        QString motif;
    };
    // /dev/null is usually writable by everyone as well, yet the expected motive is its type. So
    // the type has to be judged before the permissions, and changing that order would change the
    // message.
    QList<Cas> cas{
        {dossier.path(), u"il n'est pas un fichier ordinaire"_s},
        {tube, u"il n'est pas un fichier ordinaire"_s},
        {lien, u"il n'est pas un fichier ordinaire"_s},
        {u"/dev/null"_s, u"il n'est pas un fichier ordinaire"_s},
        {ouvert, u"d'autres utilisateurs peuvent l'écrire"_s},
    };
    // Added after the table because the path depends on who runs the test. If no such file can be
    // found the test fails rather than dropping the case in silence.
    const std::optional<QString> autre = fichierDUnAutre(dossier);
    ASSERT_TRUE(autre) << "aucun fichier d'un autre utilisateur à portée";
    cas.append({*autre, u"il n'appartient pas à l'utilisateur"_s});
    for (const Cas &c : cas) {
        // lireCommandes gives the bare motive, and refus puts the same motive into a full sentence
        // with the path. Both are checked, so the two entry points cannot drift apart.
        const EssaiSynchro::Commandes lues = EssaiSynchro::lireCommandes(c.chemin);
        EXPECT_EQ(lues.refus, c.motif) << c.chemin.toStdString();
        EXPECT_EQ(lues.lignes, QStringList()) << c.chemin.toStdString();
        // La ligne de commande qui le nomme est refusée d'emblée.
        EXPECT_EQ(EssaiSynchro::refus({u"/usr/bin/pimlet"_s, u"--essai-synchro"_s, u"3"_s, u"--raccourcis"_s,
                                       dossier.path(), u"--commandes"_s, c.chemin}),
                  u"fichier de commandes « "_s + c.chemin + u" » refusé : "_s + c.motif)
            << c.chemin.toStdString();
    }
}

TEST(EssaiSynchroLigne, MotsEtEchoMasque)
{
    // A line gives at most three parts: the command, its first argument and the rest. Several
    // spaces before the first argument count as one, but after it a single space is removed, so a
    // second one stays at the head of the rest. A name such as iMac du salon is therefore spread
    // over the last two parts.
    const struct
    {
        QString ligne;
        QStringList mots;
    } decoupes[] = {
        {u"barre"_s, {u"barre"_s}},
        {u"supprimer essai-a"_s, {u"supprimer"_s, u"essai-a"_s}},
        {u"supprimer    essai-a"_s, {u"supprimer"_s, u"essai-a"_s}},
        // Le reste commence après l'unique espace qui clôt le premier argument.
        {u"ajouter essai-a  https://a.exemple/ b"_s, {u"ajouter"_s, u"essai-a"_s, u" https://a.exemple/ b"_s}},
        {u"retirer iMac du salon"_s, {u"retirer"_s, u"iMac"_s, u"du salon"_s}},
        {u"code 12 34"_s, {u"code"_s, u"12"_s, u"34"_s}},
        // Une tabulation n'est pas un séparateur.
        {u"reglages\tcompte"_s, {u"reglages\tcompte"_s}},
    };
    for (const auto &d : decoupes)
        EXPECT_EQ(EssaiSynchro::mots(d.ligne), d.mots) << d.ligne.toStdString();

    // Masking depends on the exact command word and hides the whole argument, so "code 12 34" does
    // not let the 34 through. The word adresse alone has nothing to hide, and codes is a different
    // word, so both come back unchanged.
    const struct
    {
        QString ligne;
        QString echo;
    } echos[] = {
        {u"adresse lea@exemple.fr"_s, u"adresse (masqué)"_s},
        {u"code 123456"_s, u"code (masqué)"_s},
        {u"code 12 34"_s, u"code (masqué)"_s},
        {u"lien pimlet://connexion?t=pml_x"_s, u"lien (masqué)"_s},
        {u"adresse"_s, u"adresse"_s},
        {u"codes 123456"_s, u"codes 123456"_s},
        {u"ajouter essai-a https://a.exemple/"_s, u"ajouter essai-a https://a.exemple/"_s},
    };
    for (const auto &e : echos)
        EXPECT_EQ(EssaiSynchro::masquee(e.ligne), e.echo) << e.ligne.toStdString();

    // The time is written in UTC: 16:03 at +02:00 becomes 14:03, with the milliseconds kept.
    EXPECT_EQ(EssaiSynchro::horodatage(QDateTime::fromString(u"2024-05-01T16:03:27.512+02:00"_s, Qt::ISODateWithMs)),
              u"14:03:27.512"_s);
    EXPECT_EQ(EssaiSynchro::liste({}), u"[]"_s);
    // Quotes and backslashes inside an entry are preceded by a backslash, so an entry cannot be
    // mistaken for the end of its own quotes.
    EXPECT_EQ(EssaiSynchro::liste({u"a"_s, u"b \"c\" \\"_s}), u"[\"a\", \"b \\\"c\\\" \\\\\"]"_s);
}

TEST(EssaiSynchroLigne, IssuesDeLaSynchro)
{
    using Issue = MoteurSynchro::Issue;
    const QDateTime le = QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate);
    // Of the three counts given to faite, the second is the one printed: 1, 2, 0 reads as 2
    // reçu(s). The first flag then chooses between réécrit and inchangé, the second between déposé
    // and rien à déposer. etatNonEnregistre takes the same data but prints its name alone.
    const struct
    {
        std::optional<Issue> issue;
        QString texte;
    } cas[] = {
        {std::nullopt, u"aucune"_s},
        {Issue::faite({le, 1, 2, 0, true, false}), u"2 reçu(s), réécrit, rien à déposer"_s},
        {Issue::faite({le, 0, 0, 0, false, true}), u"0 reçu(s), inchangé, déposé"_s},
        {Issue::refus(ErreurCompte(ErreurCompte::Cas::horsLigne)), u"refus(CorvaneCore.ErreurCompte.horsLigne)"_s},
        {Issue::refus(ErreurCompte::reponseInattendue(503)),
         u"refus(CorvaneCore.ErreurCompte.reponseInattendue(503))"_s},
        {Issue::dejaEnCours(), u"dejaEnCours"_s},
        {Issue::carnetEnLectureSeule(), u"carnetEnLectureSeule"_s},
        {Issue::ecritureImpossible(), u"ecritureImpossible"_s},
        {Issue::arretee(), u"arretee"_s},
        {Issue::etatNonEnregistre({le, 0, 1, 0, false, true}), u"etatNonEnregistre"_s},
    };
    for (const auto &c : cas)
        EXPECT_EQ(EssaiSynchro::description(c.issue), c.texte) << c.texte.toStdString();
}

// La ligne d'état mot pour mot, sur le compte d'essai connecté (trois Macs d'exemple) puis déconnecté.
TEST(EssaiSynchroLigne, LigneDEtat)
{
    // The sentence about the other computers follows the interface language, so French is set for
    // as long as this object lives. Without it the exact comparison below would depend on the
    // machine.
    const RemplacementLocalisation francais(LangueInterface::fr);
    // The virtual clock starts at 10:00 UTC. The connected example account reports its last sync
    // one minute earlier, which is the 09:59:00.000 expected below.
    const QDateTime depart = QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate);
    plateforme::TempsVirtuel temps(depart);
    plateforme::TransportSimule transport(temps);
    plateforme::MotsDePasseMemoire trousseau;
    plateforme::CatalogueApplicationsSimule catalogue;
    plateforme::IdentiteMachineSimulee machine;
    QTemporaryDir dossier;
    const Compte::Services services{temps, temps, trousseau, catalogue, machine};
    Raccourcis raccourcis(dossier.filePath(u"carnet"_s), LangueInterface::fr, temps, Raccourcis::sansCatalogue());
    // autre sits between the two essai- entries and must be missing from the essais list, while
    // the other two keep their order. enregistrer returns something that tests true when it fails,
    // hence the ASSERT_FALSE.
    for (const auto &[mot, cible] :
         {std::pair(u"essai-un"_s, u"https://un.exemple/"_s), std::pair(u"autre"_s, u"https://autre.exemple/"_s),
          std::pair(u"essai-deux"_s, u"https://deux.exemple/"_s)})
        ASSERT_FALSE(raccourcis.enregistrer(
            {QUuid::createUuid(), mot, mot, RaccourciPerso::Genre::adresse, cible, true, std::nullopt, std::nullopt}));

    const auto connecte =
        Compte::essai(Compte::Etape::connecte(u"lea@exemple.fr"_s), depart, transport, services, dossier.path());
    // The keychain lookup is a coroutine, and waitFor runs it to its end before the line is built.
    // The example account is connected without any token stored, so the line says non. The
    // sentence counts 2 others because this Mac, one of the three, is left out.
    EXPECT_EQ(
        EssaiSynchro::etat(*connecte, raccourcis,
                           QCoro::waitFor(EssaiSynchro::jetonAuTrousseau(trousseau, connecte->serviceTrousseau()))),
        u"compte connecté ; jeton au trousseau non ; synchronise non ; Macs [\"camille-desktop (ce Mac)\", "
        u"\"office-pc\", "
        u"\"camille-laptop\"] ; ligne « Vos raccourcis sont synchronisés avec 2 autres ordinateurs. » ; "
        u"dernière synchro 09:59:00.000 (aucune) ; message «  » ; essais [\"essai-un → https://un.exemple/\", "
        u"\"essai-deux → https://deux.exemple/\"]"_s);

    // Le jeton ne se montre jamais : seule sa présence au trousseau du compte se dit.
    Trousseau(trousseau).ecrire(u"jeton-tres-secret"_s, connecte->serviceTrousseau(),
                                Trousseau::compteSession.toString(), Trousseau::libelleSession());
    // The account object is the same as before; the one change is the token just written under its
    // service and the session account. The answer goes from non to oui without a new connection.
    const QString avecJeton = EssaiSynchro::etat(
        *connecte, raccourcis, QCoro::waitFor(EssaiSynchro::jetonAuTrousseau(trousseau, connecte->serviceTrousseau())));
    EXPECT_TRUE(avecJeton.startsWith(u"compte connecté ; jeton au trousseau oui ; "_s)) << avecJeton.toStdString();
    EXPECT_FALSE(avecJeton.contains(u"jeton-tres-secret"_s));

    // This account uses the same keychain, where the token written above still lies. The line
    // therefore says oui next to déconnecté: the presence is read from the keychain, not deduced
    // from the stage of the account.
    const auto deconnecte = Compte::essai(Compte::Etape::deconnecte(), depart, transport, services, dossier.path());
    Raccourcis vide(dossier.filePath(u"vide"_s), LangueInterface::fr, temps, Raccourcis::sansCatalogue());
    EXPECT_EQ(
        EssaiSynchro::etat(*deconnecte, vide,
                           QCoro::waitFor(EssaiSynchro::jetonAuTrousseau(trousseau, deconnecte->serviceTrousseau()))),
        u"compte déconnecté ; jeton au trousseau oui ; synchronise non ; Macs [] ; ligne «  » ; dernière synchro "
        u"jamais (aucune) ; message «  » ; essais []"_s);
}

namespace {

// Le vrai programme, hors écran, sur la plateforme simulée, dans une maison à lui, le compte joint au serveur des
// comptes joué ici ; la sortie lue au fil de l'eau.
class PimletSynchro : public ::testing::Test
{
protected:
    // Runs before each test and starts nothing, so a test can still adjust the environment, fill
    // the server or write commands before it calls lancer.
    void SetUp() override
    {
        ASSERT_TRUE(maison.isValid());
        environnement = environnementPimletHorsEcran(maison.path(), maison.path());
        // Rien ne part vers le vrai serveur : le compte joint celui-ci.
        environnement.insert(u"PIMLET_COMPTE_ESSAI"_s, serveur.adresse().toString());
        // Output is added as it arrives, so lignes and etat can be called while the program is
        // still running. The handler needs a turning event loop, which is why the tests wait
        // through borne::attendreQue.
        QObject::connect(&processus, &QProcess::readyReadStandardOutput,
                         [this] { sortie += QString::fromUtf8(processus.readAllStandardOutput()); });
        // These are paths alone; nothing is created here. The command file appears with the first
        // call to ajouter, and the shortcuts folder is left for the program to make.
        commandes = maison.filePath(u"commandes.txt"_s);
        dossierRaccourcis = maison.filePath(u"raccourcis"_s);
    }

    // A failed ASSERT leaves a test with the program still running. It is killed and waited for
    // here, before the server and the folder it uses are destroyed.
    void TearDown() override
    {
        if (processus.state() != QProcess::NotRunning) {
            processus.kill();
            borne::attendreFin(processus);
        }
    }

    // Can be called again on the same QProcess once the previous run has ended, as the refusal
    // test does in its loop.
    void lancer(const QStringList &arguments)
    {
        processus.setProcessEnvironment(environnement);
        processus.start(QStringLiteral(PIMLET_EXECUTABLE), arguments);
        ASSERT_TRUE(processus.waitForStarted(borne::patienceMs));
    }

    // The 300 seconds are a ceiling, not an expected length: the tests that use this function end
    // the run with quitter or by a refusal.
    void lancerSynchro(int secondes = 300)
    {
        lancer({u"--essai-synchro"_s, QString::number(secondes), u"--raccourcis"_s, dossierRaccourcis, u"--commandes"_s,
                commandes});
    }

    // Attend la fin en servant la boucle, pour que le serveur en boucle locale réponde.
    int finir()
    {
        EXPECT_TRUE(borne::attendreQue([this] { return processus.state() == QProcess::NotRunning; }));
        // Takes what is left after the last signal. The error stream is read here for the first
        // time, so erreurs is empty until finir is called and checks on the log must come after
        // it.
        sortie += QString::fromUtf8(processus.readAllStandardOutput());
        erreurs += QString::fromUtf8(processus.readAllStandardError());
        // A crash has no meaningful exit code, so -1 stands for it and cannot match the 0 or 2
        // that the tests expect.
        return processus.exitStatus() == QProcess::NormalExit ? processus.exitCode() : -1;
    }

    // Adds one whole line at the end and closes the file on return, leaving the earlier lines in
    // place. It serves both before the start and while the program is running.
    void ajouter(const QString &ligne)
    {
        QFile fichier(commandes);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Append));
        fichier.write((ligne + u'\n').toUtf8());
    }

    // Les lignes écrites, sans leur heure.
    QStringList lignes() const
    {
        static const QRegularExpression heure(u"^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d "_s);
        QStringList sansHeure;
        for (const QString &ligne : sortie.split(u'\n', Qt::SkipEmptyParts)) {
            // Each line must start with hh:mm:ss.mmm and a space, so a call to lignes also checks
            // the time format before removing it.
            EXPECT_TRUE(heure.match(ligne).hasMatch()) << ligne.toStdString();
            sansHeure.append(QString(ligne).remove(heure));
        }
        return sansHeure;
    }

    // La dernière ligne d'état écrite.
    QString etat() const
    {
        const QStringList toutes = lignes();
        // Goes backwards because older state lines remain in the output. A state line is known by
        // its first word, compte; echoes start with commande and refusals with REFUS.
        for (auto it = toutes.crbegin(); it != toutes.crend(); ++it) {
            if (it->startsWith(u"compte "_s))
                return *it;
        }
        return {};
    }

    // Attend une ligne d'état qui suive le motif, en entier.
    ::testing::AssertionResult attendreEtat(const QString &motif)
    {
        // anchoredPattern ties both ends, so a motif interested in the beginning of the line has
        // to finish with .* or it will not match.
        const QRegularExpression attendu(QRegularExpression::anchoredPattern(motif));
        // The wait also stops when the program does, so an early exit fails at once instead of
        // using up the whole delay. For that reason the motif is tested a second time: the wait
        // may have ended without a match.
        if (borne::attendreQue(
                [&] { return attendu.match(etat()).hasMatch() || processus.state() == QProcess::NotRunning; }) &&
            attendu.match(etat()).hasMatch())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "attendu : " << motif.toStdString() << "\nsortie :\n"
                                             << sortie.toStdString();
    }

    // Declared first and so destroyed last: the process and the server are gone before the folder
    // is deleted.
    QTemporaryDir maison;
    // Lives in the test process and answers when the event loop turns, so a blocking wait in a
    // test would also block the replies the program is waiting for.
    ServeurCompte serveur;
    QProcessEnvironment environnement;
    QProcess processus;
    // Grows during the whole test. A test that starts the program several times has to clear it
    // between runs.
    QString sortie;
    QString erreurs;
    QString commandes;
    QString dossierRaccourcis;
};

// Un texte à la place d'une expression régulière.
QString litteral(const QString &texte)
{
    return QRegularExpression::escape(texte);
}

} // namespace

// Follows one account through login by code, a first pass, local changes, removal of the other
// Mac, logout and a second login by link. The program works at its own pace, so waits on the state
// line separate the steps: sending the code before "code envoyé" appears, for example, would be a
// race.
TEST_F(PimletSynchro, ConnexionModificationsRetraitEtDeconnexionSurLeServeurEnBoucle)
{
    // Un jeton introuvable par hasard : on le cherche ensuite partout.
    serveur.prefixeJeton = u"jeton-"_s + QUuid::createUuid().toString(QUuid::Id128) + u'-';
    // Un autre Mac est déjà relié au compte et y a déposé son carnet.
    serveur.appareils.insert(u"poste-salon"_s, {u"iMac du salon"_s, std::nullopt});
    // The notebook of the other Mac holds one shortcut, which is the 1 reçu(s) of the first pass.
    // Its mot starts with essai- so that it shows in the essais part of the state line.
    const CarnetPartage distant(
        u"iMac du salon"_s,
        {RaccourciPerso{QUuid::createUuid(), u"essai-distant"_s, u"Distant"_s, RaccourciPerso::Genre::adresse,
                        u"https://distant.exemple/"_s, true, std::nullopt,
                        QDateTime::fromString(u"2024-05-01T09:00:00Z"_s, Qt::ISODate)}},
        {}, {}, {});
    // Raising the rank while adding the deposit keeps the server's counter in step with its list.
    serveur.depots.append({u"poste-salon"_s, u"iMac du salon"_s, distant.versJSON().toObject(), ++serveur.dernierRang});

    // Tout le journal du programme, sur sa sortie d'erreur.
    environnement.insert(u"QT_LOGGING_RULES"_s, u"fr.pimlet.Pimlet.*=true"_s);
    // Sends Qt's messages to the error stream instead of the system journal. The checks on erreurs
    // at the end rely on it, since without a log there would be nothing to search.
    environnement.insert(u"QT_FORCE_STDERR_LOGGING"_s, u"1"_s);
    const QString heure = u"\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d"_s;
    ajouter(u"adresse lea@exemple.fr"_s);
    lancerSynchro();
    ASSERT_TRUE(
        attendreEtat(u"compte code envoyé ; jeton au trousseau non ; synchronise non ; Macs \\[\\] ; ligne «  » ; "
                     u"dernière synchro jamais \\(aucune\\) ; message «  » ; essais \\[\\]"_s));

    ajouter(u"code 123456"_s);
    // La première passe reçoit le carnet de l'autre Mac et réécrit le carnet local.
    ASSERT_TRUE(
        attendreEtat(u"compte connecté ; jeton au trousseau oui ; synchronise oui ; Macs \\[.*\"iMac du salon\".*\\] ; "
                     u"ligne « [^»]+ » ; dernière synchro "_s +
                     heure + u" \\(1 reçu\\(s\\), réécrit, (déposé|rien à déposer)\\) ; message «  » ; essais "_s +
                     litteral(u"[\"essai-distant → https://distant.exemple/\"]"_s)));

    // Two changes are written without a wait between them, and the motif below expects both in the
    // same final list. The count received is 0 because the other Mac has deposited nothing new.
    ajouter(u"ajouter essai-un https://un.exemple/"_s);
    ajouter(u"modifier essai-distant https://distant.exemple/v2"_s);
    // Deux secondes après la dernière modification, une passe dépose le carnet de ce Mac.
    ASSERT_TRUE(attendreEtat(
        u"compte connecté ; jeton au trousseau oui ; synchronise oui ; Macs \\[.*\\] ; ligne « [^»]+ » ; "
        u"dernière synchro "_s +
        heure + u" \\(0 reçu\\(s\\), (réécrit|inchangé), déposé\\) ; message «  » ; essais "_s +
        litteral(u"[\"essai-distant → https://distant.exemple/v2\", \"essai-un → https://un.exemple/\"]"_s)));
    // One deposit was placed by the test for the other Mac, so the program accounts for one more,
    // and the latest must contain both changes.
    ASSERT_EQ(serveur.depots.size(), 2);
    // JSON allows a slash to be written as it is or after a backslash, so the checks below accept
    // either form.
    const QByteArray depose = QJsonDocument(serveur.depots.last().carnet).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(depose.contains("https:\\/\\/un.exemple\\/") || depose.contains("https://un.exemple/"))
        << depose.constData();
    EXPECT_TRUE(depose.contains("distant.exemple\\/v2") || depose.contains("distant.exemple/v2")) << depose.constData();

    // L'autre Mac retiré du compte, ce Mac ne peut l'être.
    ajouter(u"retirer iMac du salon"_s);
    // The list must hold a single entry, marked as this Mac: [^"]* cannot run past a quote, so a
    // second name would break the match.
    ASSERT_TRUE(attendreEtat(
        u"compte connecté ; jeton au trousseau oui ; synchronise oui ; Macs \\[\"[^\"]* \\(ce Mac\\)\"\\] ; .*"_s));
    // The state line shows what the program believes; this looks at the server itself, which must
    // have dropped the device too.
    EXPECT_FALSE(serveur.appareils.contains(u"poste-salon"_s));

    ajouter(u"deconnecter"_s);
    ASSERT_TRUE(
        attendreEtat(u"compte déconnecté ; jeton au trousseau non ; synchronise non ; Macs \\[\\] ; ligne «  » ; "
                     u"dernière synchro jamais \\(aucune\\) ; message «  » ; essais \\[.*\\]"_s));
    // La session est aussi fermée sur le serveur.
    EXPECT_TRUE(borne::attendreQue([this] { return serveur.sessions.isEmpty(); }));

    // Une seconde connexion, par le lien reçu par mail cette fois.
    ajouter(u"adresse lea@exemple.fr"_s);
    ASSERT_TRUE(attendreEtat(u"compte code envoyé ; .*"_s));
    // lienEnvoye holds the value of the t parameter, not a complete link, so the start of the link
    // is added here.
    ajouter(u"lien pimlet://connexion?t="_s + serveur.lienEnvoye);
    ASSERT_TRUE(attendreEtat(u"compte connecté ; jeton au trousseau oui ; synchronise oui ; .*"_s));
    ajouter(u"deconnecter"_s);
    ASSERT_TRUE(attendreEtat(u"compte déconnecté ; jeton au trousseau non ; .*"_s));
    ajouter(u"quitter"_s);
    EXPECT_EQ(finir(), 0) << erreurs.toStdString();

    const QStringList toutes = lignes();
    // Comparing the whole list shows that each command was played once and in order, although the
    // file kept growing while the program was reading it.
    const QStringList echos = toutes.filter(QRegularExpression(u"^commande : "_s));
    EXPECT_EQ(echos, QStringList({u"commande : adresse (masqué)"_s, u"commande : code (masqué)"_s,
                                  u"commande : ajouter essai-un https://un.exemple/"_s,
                                  u"commande : modifier essai-distant https://distant.exemple/v2"_s,
                                  u"commande : retirer iMac du salon"_s, u"commande : deconnecter"_s,
                                  u"commande : adresse (masqué)"_s, u"commande : lien (masqué)"_s,
                                  u"commande : deconnecter"_s, u"commande : quitter"_s}));
    EXPECT_TRUE(toutes.filter(QRegularExpression(u"^(REFUS|ÉCHEC) : "_s)).isEmpty()) << sortie.toStdString();
    // L'adresse, le code et le lien de connexion ne paraissent jamais.
    EXPECT_FALSE(sortie.contains(u"lea@exemple.fr"_s));
    EXPECT_FALSE(sortie.contains(u"123456"_s));
    EXPECT_FALSE(sortie.contains(serveur.lienEnvoye));

    // Le jeton n'est nulle part : ni sur la sortie, ni au journal, ni dans un fichier de la maison.
    const QByteArray jeton = serveur.prefixeJeton.toUtf8();
    // Searching for the prefix set at the start, rather than for one full token, covers both
    // logins at once.
    EXPECT_FALSE(sortie.toUtf8().contains(jeton));
    EXPECT_FALSE(erreurs.toUtf8().contains(jeton));
    // Le journal a bien été lu : il dit le lien reçu, sans le lien.
    EXPECT_TRUE(erreurs.contains(u"lien de connexion reçu"_s)) << erreurs.toStdString();
    EXPECT_FALSE(erreurs.contains(serveur.lienEnvoye));
    // Counts the files really searched. If it stayed at zero the loop below would pass without
    // proving anything.
    int fichiersLus = 0;
    // Hidden is needed because folders of a home often start with a dot, and the iterator would
    // otherwise skip them and whatever lies inside.
    QDirIterator parcours(maison.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (parcours.hasNext()) {
        const QString chemin = parcours.next();
        QFile fichier(chemin);
        // isFile comes first so that a pipe or a socket left in the home is skipped before any
        // attempt to open it, which could block.
        if (!QFileInfo(chemin).isFile() || !fichier.open(QIODevice::ReadOnly))
            continue;
        ++fichiersLus;
        EXPECT_FALSE(fichier.readAll().contains(jeton)) << chemin.toStdString();
    }
    // Le carnet et le fichier de commandes au moins.
    EXPECT_GE(fichiersLus, 2);
    EXPECT_TRUE(QFile::exists(dossierRaccourcis + u"/raccourcis.json"_s));
}

// Un état de la synchro qui ne peut plus s'écrire (un dossier à sa place) : le relevé le dit en échec au lieu de
// « synchronisés », et le journal dit pourquoi.
TEST_F(PimletSynchro, UnEtatQuiNeSEcritPasSeDitDansLeReleve)
{
    environnement.insert(u"QT_FORCE_STDERR_LOGGING"_s, u"1"_s);
    const QString heure = u"\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d"_s;
    ajouter(u"adresse lea@exemple.fr"_s);
    lancerSynchro();
    ASSERT_TRUE(attendreEtat(u"compte code envoyé ; .*"_s));
    ajouter(u"code 123456"_s);
    // A finished pass is awaited here because the state file has to exist before the next lines
    // can replace it.
    ASSERT_TRUE(attendreEtat(u"compte connecté ; .* ; dernière synchro "_s + heure + u" \\(0 reçu\\(s\\), .*"_s));
    // This local name hides the fixture method etat() in the rest of the test; attendreEtat still
    // calls the method.
    const QString etat = dossierRaccourcis + u"/synchro.json"_s;
    ASSERT_TRUE(QFile::remove(etat));
    // The subfolder matters: a folder that is not empty can be neither replaced by renaming a file
    // over it nor removed in one step. This holds for the administrator too, whom a simple change
    // of permissions would not stop.
    ASSERT_TRUE(QDir().mkpath(etat + u"/dedans"_s));

    // A change in the notebook brings on a new pass, and that pass runs into the folder now
    // standing at the place of its state file.
    ajouter(u"ajouter essai-un https://un.exemple/"_s);
    ASSERT_TRUE(attendreEtat(u"compte connecté ; .* ; ligne « "_s +
                             litteral(u"Pimlet n'a pas pu enregistrer l'état de la synchro de vos raccourcis."_s) +
                             u" » ; dernière synchro "_s + heure + u" \\(etatNonEnregistre\\) ; .*"_s));
    ajouter(u"quitter"_s);
    // The failed save is reported in the state line and in the log, but the run itself still ends
    // with 0.
    EXPECT_EQ(finir(), 0) << erreurs.toStdString();
    EXPECT_TRUE(erreurs.contains(u"état de la synchro non enregistré"_s)) << erreurs.toStdString();
    // The obstacle must still be there with its content: the program may not clear it away to make
    // room for its own file.
    EXPECT_TRUE(QFileInfo::exists(etat + u"/dedans"_s));
}

// Trois lignes et plus déjà là au départ : toutes jouées au premier tour, dans l'ordre, chacune répétée avant
// d'être jouée ; « quitter » finit avant toute ligne d'état et rien après lui n'est joué.
TEST_F(PimletSynchro, CommandesRefuseesPuisQuitter)
{
    // Trimmed before it is echoed, so the expected line is plain barre. The blank line two calls
    // further on leaves no echo at all.
    ajouter(u"  barre \t"_s);
    ajouter(u"fermer-barre"_s);
    ajouter(u"   "_s);
    ajouter(u"adresse"_s);
    // One argument too many for this command. The echo is masked even though the command is then
    // refused.
    ajouter(u"code 12 34"_s);
    ajouter(u"inconnu essai-a"_s);
    ajouter(u"modifier essai-x https://x.exemple/"_s);
    ajouter(u"supprimer essai-x"_s);
    ajouter(u"ajouter essai-a https://a.exemple/"_s);
    // The same mot with another target: refused as already taken, and the first entry stays until
    // the supprimer two lines below.
    ajouter(u"ajouter essai-a https://b.exemple/"_s);
    // The trailing spaces are trimmed with the line, so no target is left and the command counts
    // as unknown.
    ajouter(u"ajouter essai-vide  "_s);
    ajouter(u"supprimer essai-a"_s);
    ajouter(u"ajouter essai-b https://b.exemple/"_s);
    ajouter(u"reglages comptes"_s);
    ajouter(u"reglages compte"_s);
    ajouter(u"retirer Poste B"_s);
    // The bracket is not closed, which makes the host invalid, so the address cannot be parsed.
    ajouter(u"lien http://[x"_s);
    ajouter(u"deconnecter de trop"_s);
    ajouter(u"quitter"_s);
    ajouter(u"ajouter essai-jamais https://jamais.exemple/"_s);
    lancerSynchro();
    EXPECT_EQ(finir(), 0) << erreurs.toStdString();
    // Comparing the complete list also proves what is absent: no state line, nothing after
    // quitter, and no output beyond the echo for a command that succeeds.
    EXPECT_EQ(lignes(), QStringList({
                            u"commande : barre"_s,
                            u"commande : fermer-barre"_s,
                            u"commande : adresse"_s,
                            u"REFUS : commande inconnue"_s,
                            u"commande : code (masqué)"_s,
                            u"REFUS : commande inconnue"_s,
                            u"commande : inconnu essai-a"_s,
                            u"REFUS : commande inconnue"_s,
                            u"commande : modifier essai-x https://x.exemple/"_s,
                            u"REFUS : « essai-x » absent"_s,
                            u"commande : supprimer essai-x"_s,
                            u"REFUS : « essai-x » absent"_s,
                            u"commande : ajouter essai-a https://a.exemple/"_s,
                            u"commande : ajouter essai-a https://b.exemple/"_s,
                            u"REFUS : motDejaPris(\"essai-a\")"_s,
                            u"commande : ajouter essai-vide"_s,
                            u"REFUS : commande inconnue"_s,
                            u"commande : supprimer essai-a"_s,
                            u"commande : ajouter essai-b https://b.exemple/"_s,
                            u"commande : reglages comptes"_s,
                            u"REFUS : onglet inconnu"_s,
                            u"commande : reglages compte"_s,
                            u"commande : retirer Poste B"_s,
                            u"REFUS : « Poste B » absent"_s,
                            u"commande : lien (masqué)"_s,
                            u"REFUS : lien illisible"_s,
                            u"commande : deconnecter de trop"_s,
                            u"REFUS : commande inconnue"_s,
                            u"commande : quitter"_s,
                        }))
        << sortie.toStdString();
    // Le carnet écrit garde ce que les lignes jouées y ont mis, et rien de ce qui suit « quitter ».
    QStringList mots;
    // Read from disk after the program has ended, so this checks what was saved and not what was
    // announced. essai-a was added and then deleted, so it must be gone.
    for (const RaccourciPerso &raccourci : CarnetRaccourcis::lire(dossierRaccourcis + u"/raccourcis.json"_s).raccourcis)
        mots.append(raccourci.mot);
    EXPECT_TRUE(mots.contains(u"essai-b"_s)) << mots.join(u' ').toStdString();
    EXPECT_FALSE(mots.contains(u"essai-a"_s)) << mots.join(u' ').toStdString();
    EXPECT_FALSE(mots.contains(u"essai-jamais"_s)) << mots.join(u' ').toStdString();
    // Not one request has reached the server: the adresse and code lines were refused before any
    // call, and no account was connected to synchronise.
    EXPECT_TRUE(serveur.serveur.recues.isEmpty());
}

// Sans fichier de commandes, la ligne d'état s'écrit une fois, puis la vérification attend son échéance.
TEST_F(PimletSynchro, SansCommandesUneLigneDEtatJusquALEcheance)
{
    // Calls lancer directly because lancerSynchro would add --commandes. Reaching the one-second
    // limit is a normal end, with exit code 0.
    lancer({u"--essai-synchro"_s, u"1"_s, u"--raccourcis"_s, dossierRaccourcis});
    EXPECT_EQ(finir(), 0) << erreurs.toStdString();
    EXPECT_EQ(lignes(),
              QStringList({u"compte déconnecté ; jeton au trousseau non ; synchronise non ; Macs [] ; ligne «  » ; "
                           u"dernière synchro jamais (aucune) ; message «  » ; essais []"_s}));
}

// Un fichier de commandes qui pourrait déconnecter le compte ou en retirer des Macs à l'insu de l'utilisateur est
// refusé d'emblée (une ligne, 2), et aussi quand il le devient en cours de route.
TEST_F(PimletSynchro, FichierDeCommandesRefuseSortAvecDeux)
{
    const QString ouvert = maison.filePath(u"ouvert.txt"_s);
    ASSERT_TRUE(ecrireFichierSynchro(ouvert, "deconnecter\n"));
    // Set with chmod because the umask may have removed the write bit for others when the file was
    // created.
    ASSERT_EQ(::chmod(QFile::encodeName(ouvert).constData(), 0666), 0);
    const QString tube = maison.filePath(u"tube"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
    const std::optional<QString> autre = fichierDUnAutre(maison);
    ASSERT_TRUE(autre);
    const struct
    {
        QString chemin;
        QString motif;
    } cas[] = {
        {ouvert, u"d'autres utilisateurs peuvent l'écrire"_s},
        {tube, u"il n'est pas un fichier ordinaire"_s},
        {maison.path(), u"il n'est pas un fichier ordinaire"_s},
        {*autre, u"il n'appartient pas à l'utilisateur"_s},
    };
    // The four runs share one QProcess and the same texts. finir appends to them, so without the
    // two clears a run would be judged on the output of the one before.
    for (const auto &c : cas) {
        sortie.clear();
        erreurs.clear();
        lancer({u"--essai-synchro"_s, u"30"_s, u"--raccourcis"_s, dossierRaccourcis, u"--commandes"_s, c.chemin});
        EXPECT_EQ(finir(), 2) << c.chemin.toStdString();
        // Refused at startup, the program prints nothing on standard output and gives its one
        // sentence on the error stream.
        EXPECT_EQ(sortie, QString()) << c.chemin.toStdString();
        EXPECT_EQ(erreurs, u"pimlet : fichier de commandes « "_s + c.chemin + u" » refusé : "_s + c.motif + u'\n');
    }
    // After four refused runs the shortcuts folder still does not exist, so the refusal comes
    // before the program creates anything.
    EXPECT_FALSE(QFile::exists(dossierRaccourcis));

    // Absent au départ, puis mis en place ouvert à tous : la vérification le refuse et s'arrête sans le jouer.
    sortie.clear();
    erreurs.clear();
    lancerSynchro();
    // The first state line proves that the missing command file was accepted and that the program
    // is now running, so the refusal to come happens during the run.
    ASSERT_TRUE(attendreEtat(u"compte déconnecté ; .*"_s));
    const QString prepare = maison.filePath(u"prepare.txt"_s);
    ASSERT_TRUE(ecrireFichierSynchro(prepare, "ajouter essai-pirate https://pirate.exemple/\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(prepare).constData(), 0666), 0);
    // The file gets its content and its permissions under another name first, then takes the
    // watched name in one step. Written in place, it could be read before the chmod, while still
    // acceptable, and its command would be played.
    ASSERT_EQ(::rename(QFile::encodeName(prepare).constData(), QFile::encodeName(commandes).constData()), 0);
    EXPECT_EQ(finir(), 2);
    const QStringList toutes = lignes();
    ASSERT_FALSE(toutes.isEmpty());
    // During the run the refusal is a timed line on standard output, without the path, whereas at
    // startup it went to the error stream. The exit code is 2 in both cases.
    EXPECT_EQ(toutes.last(), u"REFUS : fichier de commandes refusé : d'autres utilisateurs peuvent l'écrire"_s);
    // No echo at all means that no command was played, since each one is repeated before it runs.
    EXPECT_TRUE(toutes.filter(u"commande : "_s).isEmpty()) << sortie.toStdString();
}
