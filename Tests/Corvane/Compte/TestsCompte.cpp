// Le compte en temps virtuel : le serveur des comptes joué en mémoire derrière le transport simulé, chaque
// appel durant 100 ms sauf réglage.
#include "Corvane/Reglages/Compte/ModeleReglagesCompte.h"
#include "CorvaneCore/Compte/ComptePimlet.h"
#include "CorvaneCore/Fenetres/ReglagesFenetres.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "MachineEssai.h"
#include "Plateforme/Linux/MotsDePasseSecretService.h"
#include "Plateforme/Simule/TransportSimule.h"
#include "ServeurCompte.h"
#include "commun/AttenteProcesseur.h"
#include "commun/BusPrive.h"
#include "commun/Patience.h"
#include "commun/SecretServiceFactice.h"
#include "commun/TubeNomme.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using Cas = ErreurCompte::Cas;
using Etape = Compte::Etape;
using Issue = MoteurSynchro::Issue;
using plateforme::TransportSimule;

namespace {

// The virtual clock starts here in the tests. Expected dates, ages and names of set-aside copies
// are all computed from this instant, so none of them depends on the day the tests run.
const QDateTime depart = QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate);
// The address in its normalised form, trimmed and in lower case, as the server and the files must
// hold it.
const QString lea = u"lea@exemple.fr"_s;

// Les textes tels que l'utilisateur les lit ici, en français de ce système.
const QString texteSessionFinie = u"Votre session a pris fin. Reconnectez-vous pour synchroniser vos raccourcis."_s;
const QString texteAucunAutre =
    u"Vos raccourcis sont gardés sur votre compte. Aucun autre ordinateur n'y est encore relié."_s;

// A whole computer in virtual time: the account, its files and its keychain are in machine, and
// every request goes through the script below to the server in memory. Nothing happens between two
// calls to temps.avancer except what the account does at once, which lets the tests check each
// intermediate state.
struct Banc
{
    // The machine receives the server's address, the transport and the clock, so those are built
    // before it. The language comes first, so that the texts are French from the start.
    Banc()
        : langue(LangueInterface::fr)
        , temps(depart)
        , transport(temps)
        , machine(serveur.adresse(), transport, temps, u"0123456789abcdef0123456789abcdef"_s, u"Poste de Léa"_s)
    {
        // The script captures this bench by address, so a Banc must stay where it was built. It is
        // called for each request and decides both the answer and how long it takes.
        transport.scripter([this](const plateforme::RequeteHttp &requete) {
            const plateforme::Duree duree = dureeDe ? dureeDe(requete) : plateforme::Duree(100ms);
            // Offline, the request does not reach the server, whose state therefore does not
            // change. The transport still records it, so requetes counts attempts and not
            // successes.
            if (horsLigne)
                return TransportSimule::Issue::echec(plateforme::ErreurHttp::Code::connexionRefusee, duree);
            // Translates the request of the transport into the form read by the looped server, so
            // that one ServeurCompte serves both the real and the virtual tests.
            ServeurCompte::Recue recue;
            recue.methode = requete.methode;
            recue.chemin = requete.adresse.path();
            recue.requete = requete.adresse.query(QUrl::FullyEncoded);
            recue.entetes = requete.entetes;
            recue.corps = requete.corps;
            const ServeurCompte::Reponse reponse = serveur.repondre(recue);
            return TransportSimule::Issue::reponse(reponse.statut, reponse.corps, reponse.entetes, duree);
        });
    }

    // Restarting the machine replaces the account. A reference obtained earlier must not be used
    // after machine.demarrer(); the tests that restart call this method again.
    Compte &compte() { return *machine.compte; }

    // Les requêtes parties vers ce chemin (« carnets » …), avec cette méthode.
    qsizetype requetes(const QByteArray &methode, QStringView fin) const
    {
        // Counts everything sent since the bench was built, over all sessions and restarts, so
        // most tests compare with a count taken just before the action.
        return std::count_if(transport.requetes().cbegin(), transport.requetes().cend(),
                             [&](const auto &r) { return r.methode == methode && r.adresse.path().endsWith(fin); });
    }
    // A synchronisation pass is recognised by its download. A download spread over several pages
    // would count several times.
    qsizetype passes() const { return requetes("GET", u"/carnets"); }

    // Advances one second although the answer takes 100 ms: on return the request is over, and the
    // clock stands exactly one second later.
    void demanderCode(const QString &adresse = lea)
    {
        compte().definirAdresseSaisie(adresse);
        compte().demanderCode();
        temps.avancer(1s);
    }
    // Connecté par le code, la première passe et la première actualisation finies.
    void connecter()
    {
        // The timing is used by other tests: the code is requested at 0 s, the connection leaves
        // at 1 s and is answered at 1.1 s, and the method returns at 2 s, counted from its call.
        demanderCode();
        compte().definirCodeSaisi(serveur.codeEnvoye);
        compte().seConnecterParCode();
        temps.avancer(1s);
        // ASSERT leaves this method only: the calling test goes on after a failed connection, with
        // the failure recorded.
        ASSERT_EQ(compte().etape(), Etape::connecte(lea));
    }
    // Rebuilt at each call from the last link sent by the server, so it changes after a new code
    // request.
    QUrl lien() const { return QUrl(u"pimlet://connexion?t="_s + serveur.lienEnvoye); }

    RemplacementLocalisation langue;
    plateforme::TempsVirtuel temps;
    ServeurCompte serveur;
    TransportSimule transport;
    bool horsLigne = false;
    // Empty by default, which means 100 ms for every request. A test may set it to slow down
    // certain calls.
    std::function<plateforme::Duree(const plateforme::RequeteHttp &)> dureeDe;
    // Declared last, hence destroyed first, while the transport, the server and the clock it uses
    // still exist.
    MachineEssai machine;
};

// A missing file gives an empty object, so the tests read absent fields rather than a special
// value.
QJsonObject demandeEcrite(const MachineEssai &machine)
{
    QFile fichier(machine.fichier(Compte::nomDemande));
    if (!fichier.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(fichier.readAll()).object();
}

// Writes a pending request as an earlier run would have left it; le is a number of seconds counted
// from 2001, see secondes2001.
void ecrireDemande(const MachineEssai &machine, const QString &email, double le)
{
    QFile fichier(machine.fichier(Compte::nomDemande));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(QJsonDocument(QJsonObject{{u"email"_s, email}, {u"le"_s, le}}).toJson(QJsonDocument::Compact));
}

double secondes2001(const QDateTime &date)
{
    // The constant is the number of seconds from 1970 to the start of 2001 in UTC. For depart,
    // 1714557600 minus 978307200 gives 736250400. The milliseconds are kept as a fraction.
    return double(date.toMSecsSinceEpoch()) / 1000.0 - 978'307'200.0;
}

RaccourciPerso raccourci(const QString &mot)
{
    return RaccourciPerso{QUuid::createUuid(),
                          mot,
                          u"Titre "_s + mot,
                          RaccourciPerso::Genre::adresse,
                          u"https://"_s + mot + u".fr"_s,
                          true,
                          std::nullopt,
                          std::nullopt};
}

} // namespace

TEST(Compte, ConnexionParCodeAvecUneAdresseEtUnCodeTapesLibrement)
{
    Banc banc;
    Compte &compte = banc.compte();
    // Spaces, capitals and a line break on purpose: the server must receive the cleaned address
    // while the input field keeps what was typed.
    const QString tapee = u"  Lea@Exemple.FR\n"_s;
    banc.demanderCode(tapee);

    EXPECT_EQ(banc.serveur.email, lea);
    EXPECT_EQ(compte.adresseSaisie(), tapee);
    EXPECT_EQ(compte.etape(), Etape::codeEnvoye(lea));
    EXPECT_FALSE(compte.occupe());
    const QJsonObject demande = demandeEcrite(banc.machine);
    EXPECT_EQ(demande.value(u"email").toString(), lea);
    // The date written is that of the answer, 100 ms after the start, and not that of the click.
    EXPECT_DOUBLE_EQ(demande.value(u"le").toDouble(), secondes2001(depart.addMSecs(100)));
    // Two fields and no more: the verifier of the request is not written to disk, which is why a
    // restart loses it.
    EXPECT_EQ(demande.size(), 2);

    compte.definirCodeSaisi(u"123 456"_s);
    compte.seConnecterParCode();
    // The account is busy as soon as the call is made, before any time passes; the buttons depend
    // on it.
    EXPECT_TRUE(compte.occupe());
    banc.temps.avancer(1s);

    EXPECT_EQ(compte.etape(), Etape::connecte(lea));
    EXPECT_FALSE(compte.occupe());
    EXPECT_EQ(compte.message(), std::nullopt);
    // Once connected, neither the code nor the pending request is kept: the field is emptied and
    // the file deleted.
    EXPECT_EQ(compte.codeSaisi(), QString());
    EXPECT_TRUE(compte.synchroActive());
    EXPECT_TRUE(banc.machine.raccourcis->synchronise());
    EXPECT_FALSE(QFile::exists(banc.machine.fichier(Compte::nomDemande)));
    // Le jeton au trousseau, sous son libellé ; l'état de la synchro à côté des raccourcis.
    const auto element = banc.machine.trousseau.element({MachineEssai::service, u"session-pimlet"_s});
    ASSERT_TRUE(element);
    // What the keychain holds is the token itself, as UTF-8, and it must be one of the sessions
    // open on the server.
    EXPECT_TRUE(banc.serveur.sessions.contains(QString::fromUtf8(element->donnees)));
    EXPECT_EQ(element->libelle, u"Pimlet : session du compte"_s);
    const EtatSynchro etat = EtatSynchro::lire(banc.machine.fichier(Compte::nomEtat));
    EXPECT_EQ(etat.compte, lea);
    // The state names the device as well as the address; on the next start this is how a copied
    // folder is recognised.
    EXPECT_EQ(etat.appareil, banc.machine.appareil);
    // La connexion a demandé sa passe, qui a déposé le carnet de ce poste sous son nom.
    EXPECT_EQ(banc.passes(), 1);
    // One deposit, made by the pass that follows the connection, with no explicit call to
    // synchroniser.
    ASSERT_EQ(banc.serveur.depots.size(), 1);
    EXPECT_EQ(banc.serveur.depots[0].nom, u"Poste de Léa"_s);
    EXPECT_EQ(compte.derniereIssue()->cas, Issue::Cas::faite);
    EXPECT_EQ(compte.ligneSynchro(), texteAucunAutre);
    EXPECT_EQ(compte.appareils().size(), 1);
}

// Cleaning the code may leave nothing. The client does not judge: it sends the empty code and
// shows the server's answer.
TEST(Compte, UnCodeSansChiffrePartVideEtLeServeurJuge)
{
    Banc banc;
    Compte &compte = banc.compte();
    // Déconnecté : rien ne part, aucun message.
    compte.definirCodeSaisi(u"123456"_s);
    // Without a pending code request there is no address to connect, so the call is dropped
    // without becoming busy.
    compte.seConnecterParCode();
    EXPECT_FALSE(compte.occupe());
    EXPECT_TRUE(banc.transport.requetes().isEmpty());

    banc.demanderCode();
    // No digit at all: the value sent is an empty string, checked below in the body of the
    // request.
    compte.definirCodeSaisi(u"abc-"_s);
    compte.seConnecterParCode();
    // Occupé : une seconde connexion ne part pas.
    compte.seConnecterParCode();
    banc.temps.avancer(1s);
    // Two clicks, one request: the second came while the first was under way.
    EXPECT_EQ(banc.requetes("POST", u"/connexion"), 1);
    EXPECT_EQ(QJsonDocument::fromJson(banc.transport.requetes().last().corps).object().value(u"code"), u""_s);
    EXPECT_EQ(compte.message(), u"Ce code n'est pas le bon. Vérifiez le dernier mail reçu."_s);
    // The step stays on the code, so the user can type it again without asking for another mail.
    EXPECT_EQ(compte.etape(), Etape::codeEnvoye(lea));
    EXPECT_FALSE(compte.occupe());
}

// Seuls les chiffres 0 à 9 comptent : « ½ », « ² » et les chiffres arabes-indiens sont des nombres, pas des
// chiffres du code.
TEST(Compte, LeCodeNeGardeQueLesChiffresDeZeroANeuf)
{
    // Each row gives the input and what is left of it. In the third, the fraction and the
    // superscript two vanish and 12345 followed by 6 remains. The fullwidth digits of the fifth
    // are dropped as well, not converted, leaving the six ordinary ones.
    const struct
    {
        QString saisi;
        QString envoye;
    } cas[] = {
        {u"123 456"_s, u"123456"_s},
        {u"123-456"_s, u"123456"_s},
        {u"½12345²6"_s, u"123456"_s},
        {u"\u0661\u0662\u0663\u0664\u0665\u0666"_s, QString()},
        {u"\uFF11\uFF12\uFF13123456"_s, u"123456"_s},
        {u"abc"_s, QString()},
    };
    for (const auto &c : cas)
        EXPECT_EQ(Compte::chiffresDuCode(c.saisi), c.envoye) << c.saisi.toStdString();

    Banc banc;
    banc.demanderCode();
    // The same rule seen from the field to the request: one Arabic-Indic digit, two groups of
    // three, a fraction and a superscript leave 123456.
    banc.compte().definirCodeSaisi(u"\u0664 123 ½ 456 ²"_s);
    banc.compte().seConnecterParCode();
    banc.temps.avancer(1s);
    ASSERT_EQ(banc.requetes("POST", u"/connexion"), 1);
    for (const auto &requete : banc.transport.requetes()) {
        if (requete.adresse.path().endsWith(u"/connexion")) {
            EXPECT_EQ(QJsonDocument::fromJson(requete.corps).object().value(u"code").toString(), u"123456"_s);
        }
    }
    EXPECT_EQ(banc.compte().etape(), Etape::connecte(lea));
}

// Une seule règle pour rogner l'adresse : tous les blancs et sauts de ligne d'Unicode. Une adresse blanche
// est refusée ici, sans déranger le serveur.
TEST(Compte, UneAdresseBlancheEstRefuseeSansLeServeur)
{
    // The em space, the paragraph separator and the line endings are trimmed from both ends, and
    // the letters are put in lower case.
    EXPECT_EQ(Compte::adresseMail(u"\u2003Lea@Exemple.FR\u2029\r\n"_s), lea);
    // Only blanks, including the no-break and ideographic spaces, so nothing remains.
    EXPECT_EQ(Compte::adresseMail(u"\u00A0\u3000\u2028"_s), QString());
    for (const QString &blanche : {QString(), u" \t"_s, u"\n\u2028\u3000\u00A0\u205F"_s}) {
        // A new bench for each input, so that no message or request of the previous one can
        // influence the result.
        Banc banc;
        banc.compte().definirAdresseSaisie(blanche);
        banc.compte().demanderCode();
        // The refusal is immediate and synchronous: the account does not become busy, even for an
        // instant.
        EXPECT_FALSE(banc.compte().occupe());
        banc.temps.avancer(1s);
        EXPECT_TRUE(banc.transport.requetes().isEmpty());
        EXPECT_EQ(banc.compte().message(), u"Cette adresse mail n'est pas valide."_s);
        EXPECT_EQ(banc.compte().etape(), Etape::deconnecte());
        // The rejected input stays in the field as typed; the account does not replace it by the
        // trimmed form.
        EXPECT_EQ(banc.compte().adresseSaisie(), blanche);
        // Une adresse tapée ensuite repart normalement, le message effacé.
        banc.demanderCode();
        // A new request clears the message of the previous refusal.
        EXPECT_EQ(banc.compte().message(), std::nullopt);
        EXPECT_EQ(banc.compte().etape(), Etape::codeEnvoye(lea));
    }
}

TEST(Compte, UnLienSertAvecLeVerificateurDeLaDerniereDemande)
{
    Banc banc;
    Compte &compte = banc.compte();
    // Two requests in a row: the second replaces the verifier of the first, and the link of the
    // second mail is the one used below.
    banc.demanderCode(u"autre@exemple.fr"_s);
    banc.demanderCode(lea);
    EXPECT_EQ(compte.etape(), Etape::codeEnvoye(lea));

    // Ce qui n'est pas un lien de connexion n'est pas lu.
    compte.recevoirLien(QUrl(u"pimlet://ailleurs?t="_s + banc.serveur.lienEnvoye));
    // Neither another host under the pimlet scheme nor an ordinary web address is taken for a
    // connection link: no message, no request.
    compte.recevoirLien(QUrl(u"https://exemple.fr"_s));
    EXPECT_FALSE(compte.occupe());

    compte.recevoirLien(banc.lien());
    // Occupé : le second lien est laissé.
    compte.recevoirLien(banc.lien());
    banc.temps.avancer(1s);
    EXPECT_EQ(banc.requetes("POST", u"/connexion"), 1);
    EXPECT_EQ(compte.etape(), Etape::connecte(lea));

    // Connecté, un lien ne fait rien du tout.
    compte.recevoirLien(banc.lien());
    // The link is dropped before any work starts: the account is not busy and the number of
    // connection requests stays at one.
    EXPECT_FALSE(compte.occupe());
    banc.temps.avancer(1s);
    EXPECT_EQ(compte.message(), std::nullopt);
    EXPECT_EQ(banc.requetes("POST", u"/connexion"), 1);
}

TEST(Compte, UnLienRefuseMontreLeTexteDuServeur)
{
    Banc banc;
    banc.demanderCode();
    // The token has the expected shape but is unknown to the server. The refusal is therefore the
    // server's, with a text that offers the code, and not the message given for a link without a
    // token.
    banc.compte().recevoirLien(QUrl(u"pimlet://connexion?t=pml_"_s + QString(43, u'Z')));
    banc.temps.avancer(1s);
    EXPECT_EQ(banc.compte().message(),
              u"Ce lien n'est plus valable. Tapez le code reçu par mail ou demandez-en un nouveau."_s);
    // The pending request survives the refusal, so the code from the same mail can still be typed.
    EXPECT_EQ(banc.compte().etape(), Etape::codeEnvoye(lea));
}

// The verifier is held in memory only. After a restart the link cannot be used, and the age of the
// request on disk decides between two pieces of advice: type the code, or ask for a new one.
TEST(Compte, UnLienSansSonVerificateurSeJugeALAgeDeLaDemande)
{
    const QString ailleurs = u"Ce lien vient d'une demande faite ailleurs. Tapez plutôt le code reçu par mail."_s;
    const QString perime = u"Ce lien ne peut plus servir sur cet ordinateur. Demandez un nouveau code."_s;
    struct Ligne
    {
        const char *nom;
        // Age of the request in seconds. A negative age is a date in the future, as after a change
        // of clock; empty means that no file is written.
        std::optional<double> ilYA;
        // The boundary is strict: 599 seconds is still recent, 600 no longer is. A date in the
        // future counts as recent.
        bool recente;
    } const cas[] = {
        {"599 s", 599, true},
        {"600 s", 600, false},
        {"dans le futur", -3600, true},
        {"sans demande", std::nullopt, false},
    };
    for (const Ligne &c : cas) {
        Banc banc;
        // Un redémarrage après la demande : le vérificateur est perdu.
        banc.demanderCode(u"autre@exemple.fr"_s);
        // The new account starts without the verifier. The file left by the first request is then
        // replaced, so that its address and age are those of the row.
        banc.machine.demarrer();
        QFile::remove(banc.machine.fichier(Compte::nomDemande));
        if (c.ilYA)
            ecrireDemande(banc.machine, lea, secondes2001(banc.temps.maintenant()) - *c.ilYA);
        // The clock has already advanced by a second, so the date is computed from the present of
        // the bench and not from depart.
        banc.compte().recevoirLien(banc.lien());
        EXPECT_EQ(banc.compte().message(), c.recente ? ailleurs : perime) << c.nom;
        // For a recent request the account returns to the code step with the address read from the
        // file, here lea, although the request before the restart was for another address.
        EXPECT_EQ(banc.compte().etape(), c.recente ? Etape::codeEnvoye(lea) : Etape::deconnecte()) << c.nom;
        // A request that is too old is not deleted by the reading: the file exists afterwards
        // exactly when it did before.
        EXPECT_EQ(QFile::exists(banc.machine.fichier(Compte::nomDemande)), c.ilYA.has_value()) << c.nom;
        // Without a verifier the server would refuse, so nothing is sent.
        EXPECT_EQ(banc.requetes("POST", u"/connexion"), 0) << c.nom;
    }
}

// Un tube à la place de la demande ne fige pas le fil principal au lien suivant : la demande est illisible,
// comme un fichier démesuré.
TEST(Compte, UnTubeALaPlaceDeLaDemandeNeBloquePasLeLien)
{
    const QString perime = u"Ce lien ne peut plus servir sur cet ordinateur. Demandez un nouveau code."_s;
    for (const bool tube : {true, false}) {
        Banc banc;
        banc.demanderCode();
        // Restarting makes the account depend on the file: with the verifier still in memory, the
        // file would not be needed to follow the link.
        banc.machine.demarrer();
        const QString chemin = banc.machine.fichier(Compte::nomDemande);
        QFile::remove(chemin);
        if (tube) {
            // Opening a named pipe for reading normally blocks until a writer appears. With no
            // writer here, an ordinary open would freeze the caller.
            ASSERT_TRUE(essais::creerTube(chemin));
        } else {
            QFile fichier(chemin);
            ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
            // Apart from its size, the content is valid and recent. If it were read, the advice
            // would be to type the code; the text for an expired request therefore shows that the
            // size alone ruled it out.
            const QByteArray octets = QJsonDocument(QJsonObject{{u"email"_s, lea},
                                                                {u"le"_s, secondes2001(banc.temps.maintenant())},
                                                                {u"bourre"_s, QString(100 * 1024, u'x')}})
                                          .toJson(QJsonDocument::Compact);
            ASSERT_EQ(fichier.write(octets), octets.size());
        }
        // The path is handed over with the action, and the result is false if the action blocked.
        EXPECT_TRUE(essais::finitSansBloquer({chemin}, [&] { banc.compte().recevoirLien(banc.lien()); })) << tube;
        EXPECT_EQ(banc.compte().message(), perime) << tube;
        EXPECT_EQ(banc.requetes("POST", u"/connexion"), 0) << tube;
    }
}

// Les copies mises de côté d'un état illisible : « synchro.json.illisible-<date> », suffixées si le nom est pris.
QStringList copiesDeCoteDeLEtat(const MachineEssai &machine)
{
    // The System filter is needed to see named pipes and broken links, which a plain listing
    // leaves out.
    return QDir(machine.dossier)
        .entryList({Compte::nomEtat.toString() + u".illisible-*"_s}, QDir::AllEntries | QDir::System | QDir::Hidden);
}

// Le genre du fichier lui-même (S_IFLNK, S_IFIFO…), sans suivre de lien ; 0 quand il n'existe pas.
mode_t genreDe(const QString &chemin)
{
    struct stat etat;
    // lstat describes the link itself; stat would give the type of its target. The mask keeps only
    // the bits of the type.
    return ::lstat(QFile::encodeName(chemin).constData(), &etat) == 0 ? etat.st_mode & S_IFMT : 0;
}

bool estUnLienSymbolique(const QString &chemin)
{
    return genreDe(chemin) == S_IFLNK;
}

QByteArray octetsDe(const QString &chemin)
{
    QFile fichier(chemin);
    // A file that cannot be opened gives the same empty result as an empty file, so this is
    // compared only with contents known to be non-empty.
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

mode_t droitsDe(const QString &chemin)
{
    struct stat etat;
    // Unlike genreDe, this follows links: on a link it gives the rights of the target. The mask
    // removes the type and keeps the permission bits.
    return ::stat(QFile::encodeName(chemin).constData(), &etat) == 0 ? etat.st_mode & 07777 : 0;
}

// Truncates whatever was there. The size check stops the helper if the disk accepted only part of
// the bytes, but the calling test continues.
void ecrireEtatBrut(const QString &chemin, const QByteArray &octets)
{
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    ASSERT_EQ(fichier.write(octets), octets.size());
}

// Un état illisible trouvé à la connexion est mis de côté tel quel, jamais écrasé ; un état neuf prend sa place.
TEST(Compte, UnEtatIllisibleEstMisDeCoteALaConnexion)
{
    // Three kinds of obstacle, because each is moved and verified differently: by its bytes, by
    // its type, or by what it contains.
    enum class Genre
    {
        fichier,
        tube,
        dossier,
    };
    struct Ligne
    {
        const char *nom;
        Genre genre;
        QByteArray octets;
    };
    // The rows cover a file too large, nesting too deep for a parser, bytes that are not UTF-8,
    // valid JSON with the wrong types, then two things that are not files. An empty octets in a
    // file row asks for the large file.
    const Ligne cas[] = {
        {"70 Mo", Genre::fichier, QByteArray()},
        {"imbrication profonde", Genre::fichier, QByteArray(100'000, '[')},
        {"UTF-8 invalide", Genre::fichier, "{\"compte\": \"l\xff\xfe\", \"repere\": 0, \"autresAppareils\": 0}"},
        {"types faux", Genre::fichier, R"({"compte": 3, "repere": "x", "autresAppareils": []})"},
        {"tube nommé", Genre::tube, QByteArray()},
        {"dossier", Genre::dossier, QByteArray()},
    };
    for (const Ligne &c : cas) {
        Banc banc;
        const QString chemin = banc.machine.fichier(Compte::nomEtat);
        switch (c.genre) {
        case Genre::fichier:
            ecrireEtatBrut(chemin, c.octets);
            if (c.octets.isEmpty()) {
                // Extends an empty file to 70 MiB without holding the bytes in memory; only its
                // size is compared afterwards.
                ASSERT_TRUE(QFile(chemin).resize(70 * 1024 * 1024)) << c.nom;
            }
            break;
        case Genre::tube:
            ASSERT_TRUE(essais::creerTube(chemin)) << c.nom;
            break;
        case Genre::dossier:
            // The inner folder makes the directory non-empty, and finding it again later shows
            // that the directory was moved whole.
            ASSERT_TRUE(QDir().mkpath(chemin + u"/dedans"_s)) << c.nom;
            break;
        }
        // Taken before the connection, since afterwards this path holds the new state.
        const qint64 tailleAvant = QFileInfo(chemin).size();
        // The connection is where the state is read and so where a pipe would block. The whole
        // call is watched, including the first pass.
        const bool sansBloquer = essais::finitSansBloquer({chemin}, [&] { banc.connecter(); });
        EXPECT_TRUE(sansBloquer) << c.nom;

        const QStringList copies = copiesDeCoteDeLEtat(banc.machine);
        // Exactly one copy: the pass that writes the state again must not set anything more aside.
        ASSERT_EQ(copies.size(), 1) << c.nom;
        const QFileInfo copie(QDir(banc.machine.dossier).filePath(copies.first()));
        // The date in the name comes from the virtual clock, hence 2024.
        EXPECT_TRUE(copie.fileName().startsWith(u"synchro.json.illisible-2024"_s)) << c.nom;
        switch (c.genre) {
        case Genre::fichier:
            EXPECT_EQ(copie.size(), tailleAvant) << c.nom;
            if (!c.octets.isEmpty()) {
                EXPECT_EQ(octetsDe(copie.filePath()), c.octets) << c.nom;
            }
            break;
        case Genre::tube:
            // The pipe itself was renamed, not read and copied as a file.
            EXPECT_EQ(genreDe(copie.filePath()), mode_t(S_IFIFO)) << c.nom;
            break;
        case Genre::dossier:
            EXPECT_TRUE(QFileInfo::exists(copie.filePath() + u"/dedans"_s)) << c.nom;
            break;
        }
        // Un état neuf, privé, à sa place ; la passe l'a réécrit.
        const EtatSynchro etat = EtatSynchro::lire(chemin);
        EXPECT_EQ(etat.compte, lea) << c.nom;
        // A date of last synchronisation shows that the state was written again after the pass,
        // and not only at the connection.
        EXPECT_TRUE(etat.derniereSynchro) << c.nom;
        // Readable and writable by the owner alone, whatever the rights of the object it replaces.
        EXPECT_EQ(droitsDe(chemin), 0600u) << c.nom;
        EXPECT_EQ(banc.compte().derniereIssue()->cas, Issue::Cas::faite) << c.nom;
    }
}

// Un lien à la place de l'état n'est jamais suivi pour écrire : lisible, il est remplacé par le fichier lui-même ;
// illisible, il est mis de côté comme lien. Le fichier au bout garde ses octets et ses droits.
TEST(Compte, UnLienALaPlaceDeLEtatNEstJamaisSuiviPourEcrire)
{
    // The same link in two situations: the target is either a valid state or something else. In
    // both cases the target must come out untouched.
    for (const bool lisible : {true, false}) {
        Banc banc;
        const QString chemin = banc.machine.fichier(Compte::nomEtat);
        // The target lies outside the folder of the state, so writing through the link would be
        // visible there.
        const QString cible = banc.machine.racine.filePath(u"ailleurs"_s);
        if (lisible) {
            // A state for this very address and device, so that nothing in its content gives a
            // reason to set it aside.
            EtatSynchro ici(lea, banc.machine.appareil);
            ici.repere = 3;
            ici.ecrire(cible);
        } else {
            // La copie d'un fichier du système.
            ecrireEtatBrut(cible, "root:x:0:0:root:/root:/bin/bash\n");
        }
        // 0644 differs from the 0600 given to a state file. Had the rights been changed through
        // the link, the check below would see it.
        ASSERT_TRUE(QFile::setPermissions(cible, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadGroup | QFileDevice::ReadOther));
        const QByteArray octets = octetsDe(cible);
        // The link is created at the place of the state and points to the target: the first
        // argument is the existing file, the second the name of the link.
        ASSERT_TRUE(QFile::link(cible, chemin));

        banc.connecter();
        EXPECT_EQ(banc.compte().derniereIssue()->cas, Issue::Cas::faite) << lisible;
        EXPECT_EQ(octetsDe(cible), octets) << lisible;
        EXPECT_EQ(droitsDe(cible), 0644u) << lisible;
        // The write replaced the link by a regular file rather than going through it.
        EXPECT_FALSE(estUnLienSymbolique(chemin)) << lisible;
        EXPECT_EQ(droitsDe(chemin), 0600u) << lisible;
        const EtatSynchro etat = EtatSynchro::lire(chemin);
        EXPECT_EQ(etat.compte, lea) << lisible;
        EXPECT_TRUE(etat.derniereSynchro) << lisible;
        const QStringList copies = copiesDeCoteDeLEtat(banc.machine);
        if (lisible) {
            // A readable state is taken over, so there is nothing to keep aside.
            EXPECT_TRUE(copies.isEmpty());
        } else {
            ASSERT_EQ(copies.size(), 1);
            // The link was moved as a link: its target was neither moved nor copied.
            EXPECT_TRUE(estUnLienSymbolique(QDir(banc.machine.dossier).filePath(copies.first())));
        }
    }
}

// Un état qui ne peut plus s'écrire (un dossier à sa place) : la passe se dit en échec, sur la ligne de la page
// du compte comme dans le journal, et rien n'est perdu.
TEST(Compte, UnEtatQuiNeSEcritPasSeDitEnEchec)
{
    Banc banc;
    banc.connecter();
    const QString chemin = banc.machine.fichier(Compte::nomEtat);
    ASSERT_EQ(banc.compte().derniereIssue()->cas, Issue::Cas::faite);
    ASSERT_TRUE(QFile::remove(chemin));
    // A non-empty directory cannot be replaced by renaming a file over it, which is the most
    // reliable way to make the write fail, even for an administrator.
    ASSERT_TRUE(QDir().mkpath(chemin + u"/dedans"_s));

    // The message handler is a plain function pointer, so its lambda can capture nothing. A static
    // list is reachable without capture; it is emptied in case the test is repeated in the same
    // process.
    static QStringList journal;
    journal.clear();
    const QtMessageHandler precedent = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { journal.append(message); });
    banc.compte().synchroniser(true);
    banc.temps.avancer(1s);
    // Put back before the assertions, so that an early exit of the test does not leave the
    // temporary handler in place.
    qInstallMessageHandler(precedent);

    ASSERT_TRUE(banc.compte().derniereIssue());
    EXPECT_EQ(banc.compte().derniereIssue()->cas, Issue::Cas::etatNonEnregistre);
    EXPECT_EQ(banc.compte().ligneSynchro(), u"Pimlet n'a pas pu enregistrer l'état de la synchro de vos raccourcis."_s);
    EXPECT_TRUE(std::any_of(journal.cbegin(), journal.cend(), [](const QString &ligne) {
        return ligne.startsWith(u"état de la synchro non enregistré"_s);
    })) << journal.join(u'\n').toStdString();
    // The failed write did not clear the obstacle by force.
    EXPECT_TRUE(QFileInfo::exists(chemin + u"/dedans"_s));
    // La session reste ouverte ; l'état revenu, la passe suivante le garde.
    ASSERT_TRUE(QDir(chemin).removeRecursively());
    // The failure is not lasting: once the directory is gone, the next pass writes the state from
    // what the account still holds in memory.
    banc.compte().synchroniser(true);
    banc.temps.avancer(1s);
    EXPECT_EQ(banc.compte().derniereIssue()->cas, Issue::Cas::faite);
    EXPECT_EQ(EtatSynchro::lire(chemin).compte, lea);
}

// Un état illisible qui ne peut pas être mis de côté (cent noms déjà pris) reste intouché : jamais réécrit, ni
// effacé à la déconnexion, et chaque passe le dit.
TEST(Compte, UnEtatIllisibleQuiNePeutPasPartirResteIntouche)
{
    Banc banc;
    const QString chemin = banc.machine.fichier(Compte::nomEtat);
    const QByteArray illisible = "pas du JSON";
    ecrireEtatBrut(chemin, illisible);
    // La connexion lit l'état à la réponse du serveur, 1,1 s après le départ : la date de la copie.
    const QString base = ReglagesFenetres::copieDeCote(chemin, depart.addSecs(1), banc.temps.fuseau());
    // Takes all the names the copy could use: the plain name, then the suffixes -2 to -100. The
    // name is precise to the second, so the connection at 1.1 s gives the one computed with one
    // second.
    for (int rang = 1; rang <= 100; ++rang)
        ecrireEtatBrut(rang == 1 ? base : base + u'-' + QString::number(rang), "pris");

    banc.connecter();
    EXPECT_EQ(octetsDe(chemin), illisible);
    // The connection itself succeeds; only the pass reports that the state was not saved.
    EXPECT_EQ(banc.compte().derniereIssue()->cas, Issue::Cas::etatNonEnregistre);
    banc.compte().seDeconnecter();
    banc.temps.avancer(1s);
    // Signing out normally deletes the state. Here the file was not written by this account and
    // stays as it was.
    EXPECT_EQ(octetsDe(chemin), illisible);
}

TEST(Compte, ChangerDAdresseRevientAuFormulaireSansOublierLAdresse)
{
    Banc banc;
    banc.demanderCode();
    banc.compte().definirCodeSaisi(u"12"_s);
    banc.compte().changerDAdresse();
    EXPECT_EQ(banc.compte().etape(), Etape::deconnecte());
    EXPECT_EQ(banc.compte().codeSaisi(), QString());
    // The address stays in the field so that it can be corrected, whereas the code, now useless,
    // is cleared.
    EXPECT_EQ(banc.compte().adresseSaisie(), lea);
    // With no file and no verifier, nothing remains of the abandoned request, even after a
    // restart.
    EXPECT_FALSE(QFile::exists(banc.machine.fichier(Compte::nomDemande)));
    // Le vérificateur est oublié aussi : un lien ne se sert plus de lui.
    banc.compte().recevoirLien(banc.lien());
    EXPECT_EQ(banc.requetes("POST", u"/connexion"), 0);
}

// Le trousseau refuse le jeton : la session du serveur est fermée au lieu de rester ouverte sans personne.
TEST(Compte, UnTrousseauQuiRefuseLeJetonFermeLaSessionDuServeur)
{
    Banc banc;
    // Makes every addition to the keychain fail with an access refusal, so the failure comes after
    // the server has already opened the session.
    banc.machine.trousseau.imposer({.ajout = plateforme::MotsDePasse::accesRefuse});
    banc.demanderCode();
    // Started after the code request, so that the entries examined concern the connection.
    Journal::Capture journal;
    banc.compte().definirCodeSaisi(u"123456"_s);
    banc.compte().seConnecterParCode();
    banc.temps.avancer(1s);

    // La cause, et quoi faire.
    EXPECT_EQ(banc.compte().message(), u"Pimlet n'a pas pu garder votre session dans le trousseau. Le service de "
                                       u"secrets a refusé l'accès : vérifiez ses réglages, puis réessayez."_s);
    // The step goes back to the code rather than to the form: the request is still valid, and its
    // file is kept for the same reason.
    EXPECT_EQ(banc.compte().etape(), Etape::codeEnvoye(lea));
    EXPECT_FALSE(banc.compte().occupe());
    EXPECT_FALSE(banc.compte().synchroActive());
    // The state is not created unless the token has been kept; otherwise the next start would find
    // a state without a session.
    EXPECT_FALSE(QFile::exists(banc.machine.fichier(Compte::nomEtat)));
    EXPECT_TRUE(QFile::exists(banc.machine.fichier(Compte::nomDemande)));
    // The token that could not be stored is used one last time to close the session on the server.
    EXPECT_EQ(banc.requetes("DELETE", u"/session"), 1);
    EXPECT_TRUE(banc.serveur.sessions.isEmpty());
    const auto lignes = journal.lignes(u"general");
    const auto ligne = std::find_if(lignes.cbegin(), lignes.cend(), [](const Journal::Ligne &l) {
        return l.message.startsWith(u"session non gardée dans le trousseau : "_s);
    });
    ASSERT_NE(ligne, lignes.cend());
    // Logged as critical: the user loses the connection just made.
    EXPECT_EQ(ligne->niveau, QtCriticalMsg);
    // Le jeton ne paraît nulle part au journal.
    for (const Journal::Ligne &l : journal.lignes())
        EXPECT_FALSE(l.message.contains(u"session-1"_s)) << l.message.toStdString();
}

// Resuming needs both a token and a state written for this device. Each row removes or falsifies
// one of them and tells what must be left afterwards, in the keychain and on disk.
TEST(Compte, ReprendreAuDemarrage)
{
    // Describes the state file found at the start: none, one of this device, one of another
    // device, or one that names no device.
    enum class Fichier
    {
        aucun,
        ici,
        ailleurs,
        sansAppareil,
    };
    struct Ligne
    {
        const char *nom;
        bool jeton;
        Fichier etat;
        bool reprise;
        // True when the token and the state must both be deleted. A missing piece leaves the other
        // in place, while a state belonging to another device, or to none, is discarded together
        // with the token.
        bool oubliee;
        std::optional<QString> message;
    };
    const QString recopie =
        u"Cet ordinateur a été recopié depuis un autre. Reconnectez-vous pour synchroniser ses raccourcis."_s;
    // Only the copied folder earns a message, since the user sees a session vanish for a reason he
    // cannot guess. The other failures return silently to the form.
    const Ligne cas[] = {
        {"sans jeton", false, Fichier::ici, false, false, std::nullopt},
        {"sans état", true, Fichier::aucun, false, false, std::nullopt},
        {"recopié", true, Fichier::ailleurs, false, true, recopie},
        {"sans appareil", true, Fichier::sansAppareil, false, true, std::nullopt},
        {"même poste", true, Fichier::ici, true, false, std::nullopt},
    };
    for (const Ligne &c : cas) {
        Banc banc;
        banc.connecter();
        const QString jeton = *banc.machine.jeton();
        // The old account is destroyed before the files are altered, so it can neither react to
        // the changes nor write over them.
        banc.machine.compte.reset();
        if (!c.jeton)
            static_cast<void>(banc.machine.trousseau.supprimer({MachineEssai::service, u"session-pimlet"_s}));
        QFile::remove(banc.machine.fichier(Compte::nomEtat));
        const bool fichier = c.etat != Fichier::aucun;
        if (fichier) {
            const std::optional<QString> appareil = c.etat == Fichier::ici        ? std::optional(banc.machine.appareil)
                                                    : c.etat == Fichier::ailleurs ? std::optional(u"ailleurs"_s)
                                                                                  : std::nullopt;
            // Replaces the state written by the connection with a bare one, whose only variable is
            // the device.
            EtatSynchro(lea, appareil).ecrire(banc.machine.fichier(Compte::nomEtat));
        }
        banc.machine.demarrer();
        // The connection made above has already counted a pass; only the difference matters.
        const qsizetype passes = banc.passes();
        banc.compte().reprendre();

        EXPECT_EQ(banc.compte().etape(), c.reprise ? Etape::connecte(lea) : Etape::deconnecte()) << c.nom;
        EXPECT_EQ(banc.compte().message(), c.message) << c.nom;
        EXPECT_EQ(banc.machine.jeton().has_value(), c.jeton && !c.oubliee) << c.nom;
        EXPECT_EQ(QFile::exists(banc.machine.fichier(Compte::nomEtat)), fichier && !c.oubliee) << c.nom;
        // Pas de passe tout de suite : l'actualisation la demande une fois la liste des postes reçue.
        EXPECT_EQ(banc.passes(), passes) << c.nom;
        banc.temps.avancer(150ms);
        EXPECT_EQ(banc.passes(), passes) << c.nom;
        // The pass leaves between 150 and 250 ms after the resumption. With calls of 100 ms, that
        // window holds the end of two calls made one after the other, at 200 ms.
        banc.temps.avancer(100ms);
        EXPECT_EQ(banc.passes(), passes + (c.reprise ? 1 : 0)) << c.nom;
        if (c.reprise) {
            EXPECT_EQ(banc.compte().appareils().size(), 1);
            // The resumed session uses the token from before the restart: no new session was
            // opened.
            EXPECT_EQ(
                QString::fromUtf8(banc.transport.requetes().last().entete("Authorization").value_or(QByteArray())),
                u"Bearer "_s + jeton);
            // Les actualisations suivantes ne demandent plus de passe.
            banc.temps.avancer(1s);
            banc.compte().actualiser();
            banc.temps.avancer(1s);
            // Only the first refresh after a resumption asks for a pass, so the total does not
            // move.
            EXPECT_EQ(banc.passes(), passes + 1);
        }
    }
}

// Un trousseau qui tarde à répondre (une invite de déverrouillage) : le compte attend sa réponse, occupé, et les
// liens reçus entre-temps l'attendent aussi, puis sont suivis dans l'ordre, après la reprise.
TEST(Compte, LesLiensRecusPendantLaLectureDuTrousseauAttendentSaReponse)
{
    const QString texteAilleurs = u"Ce lien vient d'une demande faite ailleurs. Tapez plutôt le code reçu par mail."_s;
    const struct
    {
        const char *nom;
        bool jeton;
        // The step expected once the keychain has answered and the waiting link has been followed.
        Etape etape;
        std::optional<QString> message;
    } cas[] = {
        // Reprise : connecté, le lien est laissé.
        {"session gardée", true, Etape::connecte(lea), std::nullopt},
        // Rien à reprendre : le lien d'une demande récente faite ailleurs demande le code.
        {"sans session", false, Etape::codeEnvoye(lea), texteAilleurs},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        Banc banc;
        banc.connecter();
        if (!c.jeton)
            static_cast<void>(banc.machine.trousseau.supprimer({MachineEssai::service, u"session-pimlet"_s}));
        // The connection deleted its own request file. A recent one is written again so that,
        // without a session, the link leads to the code step.
        ecrireDemande(banc.machine, lea, secondes2001(banc.temps.maintenant()));
        banc.machine.demarrer();
        // Holding starts after the restart, so the first call held is the reading of the token.
        banc.machine.trousseau.retenirAppels();
        const qsizetype requetes = banc.transport.requetes().size();

        banc.compte().reprendre();
        banc.compte().recevoirLien(banc.lien());
        // Ten virtual seconds are far more than any call needs: if something still moved without
        // the keychain, it would show here.
        banc.temps.avancer(10s);
        EXPECT_TRUE(banc.compte().occupe());
        EXPECT_EQ(banc.compte().etape(), Etape::deconnecte());
        EXPECT_EQ(banc.compte().message(), std::nullopt);
        EXPECT_EQ(banc.transport.requetes().size(), requetes);
        // One call only: the link that arrived did not start a second reading.
        EXPECT_EQ(banc.machine.trousseau.appelsRetenus(), 1u);

        banc.machine.trousseau.repondre();
        // The answer comes back through the real event loop and not through virtual time, so the
        // loop has to run until the account is free.
        ASSERT_TRUE(borne::attendreQue([&] { return !banc.compte().occupe(); }));
        EXPECT_EQ(banc.compte().etape(), c.etape);
        EXPECT_EQ(banc.compte().message(), c.message);
        banc.temps.avancer(1s);
    }
}

// Sur un vrai trousseau dont l'invite de déverrouillage attend l'utilisateur, la reprise rend la main aussitôt ; la
// session est reprise à sa réponse.
TEST(Compte, LaRepriseNAttendPasLInviteDuTrousseau)
{
    BusPrive bus;
    ASSERT_TRUE(bus.demarrer()) << "dbus-daemon manque (scripts/install-deps)";
    secretServiceFactice::SurLeBus surLeBus(bus);
    ASSERT_TRUE(surLeBus.inscrit());
    // Declared before the bench, because the machine keeps its address in autreTrousseau: it must
    // outlive the account that uses it.
    plateforme::MotsDePasseSecretService trousseau(bus.adresse());
    Banc banc;
    banc.connecter();
    // The connection above used the keychain in memory. The same token is placed in the real
    // service, under the attributes by which the account looks it up.
    surLeBus.fournisseur.deposer(
        u"session"_s,
        {u"Pimlet : session du compte"_s,
         {{u"server"_s, MachineEssai::service}, {u"user"_s, u"session-pimlet"_s}, {u"type"_s, u"plaintext"_s}},
         banc.machine.jeton()->toUtf8(),
         u"text/plain"_s});
    // Locked, with the prompt held back: reading the token now has to wait for an answer from the
    // user.
    surLeBus.fournisseur.verrouiller(false);
    surLeBus.fournisseur.retenirInvites();
    // The replacement takes effect at the next restart, when the account is built again.
    banc.machine.autreTrousseau = &trousseau;
    banc.machine.demarrer();

    banc.compte().reprendre();
    EXPECT_TRUE(banc.compte().occupe());
    EXPECT_EQ(banc.compte().etape(), Etape::deconnecte());
    // The prompt has to be on display before anything is concluded; otherwise the test could pass
    // without the reading having begun.
    ASSERT_TRUE(borne::attendreQue([&] { return surLeBus.fournisseur.invitesMontrees() == 1; }));
    EXPECT_EQ(banc.compte().etape(), Etape::deconnecte());

    surLeBus.fournisseur.repondreAuxInvites(false);
    ASSERT_TRUE(borne::attendreQue([&] { return !banc.compte().occupe(); }));
    EXPECT_EQ(banc.compte().etape(), Etape::connecte(lea));
    banc.temps.avancer(1s);
    EXPECT_EQ(banc.compte().appareils().size(), 1);
}

// Un fournisseur dont chaque réponse arrive 4 s après l'appel : la connexion, la reprise au lancement suivant,
// l'actualisation et le retrait d'un poste l'attendent sans jamais retenir la boucle du fil principal plus de 100 ms,
// et un lien reçu pendant une attente est suivi après elle.
TEST(Compte, UnTrousseauLentNeRetientJamaisLaBoucle)
{
    BusPrive bus;
    ASSERT_TRUE(bus.demarrer()) << "dbus-daemon manque (scripts/install-deps)";
    secretServiceFactice::SurLeBus surLeBus(bus);
    ASSERT_TRUE(surLeBus.inscrit());
    surLeBus.fournisseur.retarder(4s);
    // Assez pour les cinq réponses d'une création : chaque opération finit, en retard.
    plateforme::MotsDePasseSecretService trousseau(bus.adresse(), {.appel = 40s});
    Banc banc;
    // A second computer, known to the server from the start, to be removed at the end of the test.
    banc.serveur.appareils.insert(u"poste-b"_s, {u"Poste B"_s, std::nullopt});
    banc.machine.autreTrousseau = &trousseau;
    banc.machine.demarrer();

    // La plus longue absence de la boucle entre deux de ses tours, sans le temps que la machine chargée l'a laissée
    // prête à tourner, faute de processeur libre.
    QElapsedTimer depuis;
    std::chrono::nanoseconds enFile{};
    qint64 pire = 0;
    QTimer tour;
    // An interval of zero fires at each turn of the loop, so the time between two firings is the
    // time the loop was held.
    tour.setInterval(0);
    QObject::connect(&tour, &QTimer::timeout, [&] {
        const std::chrono::nanoseconds file = attenteProcesseur::deCeFil();
        // Subtracts the time during which the thread was ready but had no processor. If 130 ms
        // pass between two turns and 50 of them were spent queuing, 80 are counted.
        pire = std::max(pire, depuis.restart() -
                                  std::chrono::duration_cast<std::chrono::milliseconds>(file - enFile).count());
        enFile = file;
    });
    // Two clocks have to move together: the real one for the keychain on the bus, the virtual one
    // for the server. Each turn of the wait handles the pending events and adds 20 virtual
    // milliseconds.
    const auto attendre = [&](const std::function<bool()> &condition) {
        return borne::attendreQue(condition, borne::patience, [&] {
            QCoreApplication::processEvents();
            banc.temps.avancer(20ms);
        });
    };
    banc.demanderCode();
    // Measuring begins only now, with both references taken just before the timer starts, so the
    // preparation does not count as an absence.
    depuis.start();
    enFile = attenteProcesseur::deCeFil();
    tour.start();

    banc.compte().definirCodeSaisi(banc.serveur.codeEnvoye);
    banc.compte().seConnecterParCode();
    // The link below has to arrive while the keychain is working, so the test waits for the first
    // call to reach it.
    ASSERT_TRUE(attendre([&] { return surLeBus.fournisseur.appels() > 0; }));
    banc.compte().recevoirLien(QUrl(u"pimlet://connexion"_s));
    ASSERT_TRUE(attendre([&] { return banc.compte().etape() == Etape::connecte(lea) && !banc.compte().occupe(); }));
    EXPECT_EQ(banc.compte().message(), u"Ce lien de connexion n'est pas valide."_s);
    ASSERT_EQ(surLeBus.fournisseur.elements().size(), 1u);
    // The value kept by the service is the token of the only session open on the server.
    EXPECT_EQ(surLeBus.fournisseur.elements().begin()->second.valeur, banc.serveur.sessions.keys().value(0).toUtf8());

    // Le lancement suivant reprend la session gardée.
    banc.machine.demarrer();
    banc.compte().reprendre();
    ASSERT_TRUE(attendre([&] { return banc.compte().etape() == Etape::connecte(lea) && !banc.compte().occupe(); }));
    // The list arrives after the resumption, once the token has been read; the account is already
    // connected by then.
    ASSERT_TRUE(attendre([&] { return banc.compte().appareils().size() == 2; }));

    const qsizetype listes = banc.requetes("GET", u"/appareils");
    banc.compte().actualiser();
    ASSERT_TRUE(attendre([&] { return banc.requetes("GET", u"/appareils") == listes + 1; }));

    // The order of the list is not assumed: the device taken is the one that is not this computer.
    const AppareilSynchronise poste =
        banc.compte().appareils()[0].ceMac ? banc.compte().appareils()[1] : banc.compte().appareils()[0];
    banc.compte().retirer(poste);
    ASSERT_TRUE(attendre([&] { return banc.compte().appareils().size() == 1 && !banc.compte().occupe(); }));
    EXPECT_FALSE(banc.serveur.appareils.contains(u"poste-b"_s));
    EXPECT_EQ(banc.compte().message(), std::nullopt);
    // Le retrait relance une passe de synchro : finie avant la fin de l'essai, elle ne reste pas suspendue.
    QSignalSpy passe(&banc.compte(), &corvane::Compte::derniereIssueChangee);
    // Waits both for the result of the pass and for the transport to be idle, so that no request
    // is left under way when the objects are destroyed.
    ASSERT_TRUE(attendre([&] { return !passe.isEmpty() && banc.transport.enCours() == 0; }));

    // Stopped before the result is read: the destruction of the objects must not count as an
    // absence.
    tour.stop();
    RecordProperty("pireAbsenceMs", int(pire));
    EXPECT_LT(pire, borne::absenceBoucle.count()) << "la boucle est restée " << pire << " ms sans tourner";
}

// Pendant que le trousseau tarde (connexion, actualisation, retrait, déconnexion), le compte est occupé, la page dit
// qu'elle attend le trousseau, et les liens reçus attendent sa réponse pour être suivis, dans l'ordre.
TEST(Compte, PendantQueLeTrousseauTardeLaPageLeDitEtLesLiensAttendent)
{
    const QString texteAttente = u"Pimlet attend la réponse du trousseau…"_s;
    const QString lienInvalide = u"Ce lien de connexion n'est pas valide."_s;
    Banc banc;
    banc.serveur.appareils.insert(u"poste-b"_s, {u"Poste B"_s, std::nullopt});
    // The page is built on the current account, so the machine is not restarted in this test.
    ModeleReglagesCompte page(banc.compte());
    int changements = 0;
    QObject::connect(&page, &ModeleReglagesCompte::change, [&] { ++changements; });
    auto &trousseau = banc.machine.trousseau;
    // Releases the held calls, then runs the loop until the account no longer waits. Without this
    // wait, the checks would come before the effects of the answer.
    const auto repondre = [&] {
        trousseau.repondre();
        return borne::attendreQue([&] { return !banc.compte().attendTrousseau(); });
    };

    // La connexion : le serveur a répondu, l'écriture du jeton attend.
    banc.demanderCode();
    trousseau.retenirAppels();
    banc.compte().definirCodeSaisi(banc.serveur.codeEnvoye);
    banc.compte().seConnecterParCode();
    // The server answers after 100 ms. The rest of the second passes with the token still being
    // written.
    banc.temps.avancer(1s);
    EXPECT_EQ(trousseau.appelsRetenus(), 1u);
    EXPECT_TRUE(banc.compte().occupe());
    EXPECT_FALSE(page.actif());
    EXPECT_EQ(page.attente(), texteAttente);
    EXPECT_GT(changements, 0);
    // The connection is not announced as long as the token is not kept, since the keychain may
    // still refuse it.
    EXPECT_EQ(banc.compte().etape(), Etape::codeEnvoye(lea));
    // Un lien mal formé, puis celui du mail : suivis après l'écriture, dans cet ordre ; le second trouve la session
    // ouverte et il est laissé.
    banc.compte().recevoirLien(QUrl(u"pimlet://connexion"_s));
    banc.compte().recevoirLien(banc.lien());
    EXPECT_EQ(banc.compte().message(), std::nullopt);
    ASSERT_TRUE(repondre());
    EXPECT_EQ(banc.compte().etape(), Etape::connecte(lea));
    // The message is that of the first link. The second came after it, on an open session, and
    // therefore did not clear it.
    EXPECT_EQ(banc.compte().message(), lienInvalide);
    EXPECT_EQ(page.attente(), std::nullopt);
    EXPECT_TRUE(page.actif());
    EXPECT_TRUE(banc.machine.jeton().has_value());
    banc.temps.avancer(1s);
    ASSERT_EQ(banc.compte().appareils().size(), 2);

    // L'actualisation : rien ne part vers le serveur avant le jeton lu. Une attente brève ne se dit pas.
    const qsizetype listes = banc.requetes("GET", u"/appareils");
    trousseau.retenirAppels();
    banc.compte().actualiser();
    // One millisecond before the limit nothing is shown and the account is not busy; at the limit
    // both change together. A quick keychain therefore causes no flicker on the page.
    banc.temps.avancer(Compte::delaiAnnonceTrousseau - 1ms);
    EXPECT_EQ(page.attente(), std::nullopt);
    EXPECT_FALSE(banc.compte().occupe());
    banc.temps.avancer(1ms);
    EXPECT_EQ(page.attente(), texteAttente);
    EXPECT_TRUE(banc.compte().occupe());
    banc.temps.avancer(1s);
    // Even after the announcement, the request waits: it needs the token for its header.
    EXPECT_EQ(banc.requetes("GET", u"/appareils"), listes);
    ASSERT_TRUE(repondre());
    banc.temps.avancer(1s);
    EXPECT_EQ(banc.requetes("GET", u"/appareils"), listes + 1);

    // Le retrait d'un poste.
    const AppareilSynchronise poste =
        banc.compte().appareils()[0].ceMac ? banc.compte().appareils()[1] : banc.compte().appareils()[0];
    trousseau.retenirAppels();
    banc.compte().retirer(poste);
    banc.temps.avancer(1s);
    EXPECT_EQ(page.attente(), texteAttente);
    // The removal has not left either, although a second has gone by.
    EXPECT_EQ(banc.requetes("DELETE", u"/appareils"), 0);
    ASSERT_TRUE(repondre());
    banc.temps.avancer(1s);
    EXPECT_EQ(banc.compte().appareils().size(), 1);
    EXPECT_EQ(banc.serveur.sessions.size(), 1);

    // La déconnexion : la session locale part tout de suite ; le jeton, lu avant d'être effacé, ferme celle du
    // serveur. Un lien reçu entre-temps demande un nouveau code.
    trousseau.retenirAppels();
    banc.compte().seDeconnecter();
    EXPECT_EQ(banc.compte().etape(), Etape::deconnecte());
    // Two calls are held, the reading of the token and its deletion, queued in that order. In the
    // reverse order the server session could no longer be closed.
    EXPECT_EQ(trousseau.appelsRetenus(), 2u);
    banc.temps.avancer(1s);
    EXPECT_EQ(page.attente(), texteAttente);
    // Makes sure that no pending request exists, so that the waiting link leads to the advice to
    // ask for a new code.
    QFile::remove(banc.machine.fichier(Compte::nomDemande));
    banc.compte().recevoirLien(banc.lien());
    EXPECT_EQ(banc.compte().message(), std::nullopt);
    ASSERT_TRUE(repondre());
    EXPECT_EQ(banc.compte().message(), u"Ce lien ne peut plus servir sur cet ordinateur. Demandez un nouveau code."_s);
    EXPECT_FALSE(banc.machine.jeton().has_value());
    banc.temps.avancer(1s);
    // The closing request leaves only after the token has been read, and it is sent once.
    EXPECT_EQ(banc.requetes("DELETE", u"/session"), 1);
    EXPECT_TRUE(banc.serveur.sessions.isEmpty());
}

TEST(Compte, LaMinuterieDemandeSaPremierePasseApresSoixanteSecondes)
{
    Banc banc;
    banc.connecter(); // 2 s après le départ, la connexion à 1,1 s
    const qsizetype apresConnexion = banc.passes();
    EXPECT_EQ(apresConnexion, 1);
    banc.temps.avancer(59s); // 61 s : la minuterie partie à 1,1 s ne s'est pas encore déclenchée
    EXPECT_EQ(banc.passes(), 1);
    // Reaches 61.1 s, that is sixty seconds after the connection at 1.1 s: the timer counts from
    // the connection and not from the end of the first pass.
    banc.temps.avancer(100ms);
    EXPECT_EQ(banc.passes(), 2);
    // Another sixty seconds bring one pass, so the duration of the passes does not shift the
    // rhythm.
    banc.temps.avancer(60s);
    EXPECT_EQ(banc.passes(), 3);

    // Reprise au démarrage : même rythme, depuis la reprise.
    banc.machine.demarrer();
    banc.compte().reprendre();
    banc.temps.avancer(1s);
    // Includes the pass asked by the first refresh after the resumption, which is over by now.
    const qsizetype apresReprise = banc.passes();
    // 1 s plus 58.9 s makes 59.9 s since the resumption; the next 100 ms reach sixty.
    banc.temps.avancer(58900ms);
    EXPECT_EQ(banc.passes(), apresReprise);
    banc.temps.avancer(100ms);
    EXPECT_EQ(banc.passes(), apresReprise + 1);
    // La passe se finit avant la fin de l'essai : rien ne reste en attente.
    banc.temps.avancer(1s);
}

TEST(Compte, TroisModificationsRapprocheesDonnentUneSeulePasseDeuxSecondesApresLaDerniere)
{
    Banc banc;
    banc.connecter();
    EXPECT_EQ(banc.passes(), 1);
    // The changes fall at 0, 0.5 and 1 s. Each one restarts the two-second wait, so the pass is
    // due at 3 s and not at 2 s.
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            banc.temps.avancer(500ms);
        // The result is empty when the shortcut was saved; a value would be the reason for the
        // refusal.
        ASSERT_FALSE(banc.machine.raccourcis->enregistrer(raccourci(u"mot"_s + QString::number(i))));
    }
    banc.temps.avancer(1999ms);
    EXPECT_EQ(banc.passes(), 1);
    banc.temps.avancer(1ms);
    EXPECT_EQ(banc.passes(), 2);
    // The changes already sent do not cause another pass, and neither does the pass itself.
    banc.temps.avancer(5s);
    EXPECT_EQ(banc.passes(), 2);
    // La passe a emporté les trois raccourcis.
    ASSERT_FALSE(banc.serveur.depots.isEmpty());
    EXPECT_EQ(banc.serveur.depots.last().carnet.value(u"raccourcis").toArray().size(),
              banc.machine.raccourcis->carnet().raccourcis.size());

    // Déconnecté, une modification ne demande rien.
    banc.compte().seDeconnecter();
    // The shortcut is saved locally as usual; without a session it simply starts no wait.
    ASSERT_FALSE(banc.machine.raccourcis->enregistrer(raccourci(u"hors"_s)));
    banc.temps.avancer(5s);
    EXPECT_EQ(banc.passes(), 2);
}

TEST(Compte, SeDeconnecterHorsLigneEstImmediat)
{
    Banc banc;
    banc.connecter();
    // Cut before signing out, so the request that closes the server session is bound to fail.
    banc.horsLigne = true;
    banc.compte().seDeconnecter();
    // These checks come before any advance of the clock: signing out locally does not wait for the
    // network.
    EXPECT_EQ(banc.compte().etape(), Etape::deconnecte());
    EXPECT_FALSE(banc.compte().synchroActive());
    EXPECT_FALSE(banc.machine.raccourcis->synchronise());
    EXPECT_FALSE(banc.machine.jeton());
    EXPECT_FALSE(QFile::exists(banc.machine.fichier(Compte::nomEtat)));
    EXPECT_TRUE(banc.compte().appareils().isEmpty());
    EXPECT_EQ(banc.compte().derniereSynchro(), std::nullopt);
    EXPECT_EQ(banc.compte().ligneSynchro(), std::nullopt);
    banc.temps.avancer(1s);
    // The closing of the session was attempted even so. Its failure stays silent, because the user
    // is already signed out.
    EXPECT_EQ(banc.requetes("DELETE", u"/session"), 1);
    EXPECT_EQ(banc.compte().message(), std::nullopt);
    EXPECT_FALSE(banc.compte().occupe());
}

TEST(Compte, UneReponseTardiveDUneAncienneSessionNeChangeRien)
{
    Banc banc;
    banc.connecter();
    const QString ancien = *banc.machine.jeton();
    // Les appels de l'ancienne session traînent 10 s et se disent refusés.
    banc.dureeDe = [&](const plateforme::RequeteHttp &requete) -> plateforme::Duree {
        // Recognises the requests by their token, so the calls of the new session keep the normal
        // 100 ms.
        return requete.entete("Authorization") == "Bearer " + ancien.toUtf8() ? 10s : 100ms;
    };
    banc.serveur.incident = [&](const ServeurCompte::Recue &recue) -> std::optional<ServeurCompte::Reponse> {
        // Only the reads are refused. The closing of the old session goes to the server normally.
        if (recue.entete("Authorization") == "Bearer " + ancien.toUtf8() && recue.methode == "GET")
            return ServeurCompte::Reponse(401, R"({"erreur":"session_invalide"})");
        return std::nullopt;
    };
    // A pass and a refresh are still in flight when the session closes; their answers will arrive
    // during the next one.
    banc.compte().synchroniser(false);
    banc.compte().actualiser();
    banc.compte().seDeconnecter();
    banc.connecter();
    const QString nouveau = *banc.machine.jeton();
    ASSERT_NE(nouveau, ancien);
    // What the new session knows before the late answers, to be found unchanged afterwards.
    const auto issue = banc.compte().derniereIssue();
    const auto appareils = banc.compte().appareils();

    // Twenty seconds let the ten-second answers arrive while staying below the minute of the
    // regular pass, which could otherwise change the last result on its own. If a late 401 were
    // taken into account, it would close the new session.
    banc.temps.avancer(20s);
    EXPECT_EQ(banc.compte().etape(), Etape::connecte(lea));
    EXPECT_EQ(banc.machine.jeton(), nouveau);
    EXPECT_EQ(banc.compte().message(), std::nullopt);
    EXPECT_EQ(banc.compte().derniereIssue(), issue);
    EXPECT_EQ(banc.compte().appareils(), appareils);
}

TEST(Compte, UnePasseRefuseeParSessionFinieDeconnecte)
{
    Banc banc;
    banc.connecter();
    // The server forgets its sessions while the computer keeps its token: the next request is
    // answered as an invalid session.
    banc.serveur.sessions.clear();
    banc.compte().synchroniser(false);
    banc.temps.avancer(1s);
    EXPECT_EQ(banc.compte().etape(), Etape::deconnecte());
    // Everything that belonged to the session goes with it, including the result of the pass that
    // revealed its end; only the message remains.
    EXPECT_EQ(banc.compte().derniereIssue(), std::nullopt);
    EXPECT_TRUE(banc.compte().appareils().isEmpty());
    EXPECT_EQ(banc.compte().message(), texteSessionFinie);
    EXPECT_FALSE(banc.machine.jeton());
}

TEST(Compte, UnePasseQuiVoitDAutresPostesQueLaListeLaRafraichit)
{
    Banc banc;
    banc.serveur.appareils.insert(u"poste-b"_s, {u"Poste B"_s, std::nullopt});
    banc.connecter();
    ASSERT_EQ(banc.compte().appareils().size(), 2);
    // The refreshes are counted by their GET on /session, which the passes do not make.
    const qsizetype actualisations = banc.requetes("GET", u"/session");

    // Même nombre d'autres postes : pas d'actualisation.
    banc.compte().synchroniser(false);
    banc.temps.avancer(1s);
    EXPECT_EQ(banc.requetes("GET", u"/session"), actualisations);

    // The new computer is known to the server alone. The pass counts two others where the list has
    // one, and this difference triggers the refresh.
    banc.serveur.appareils.insert(u"poste-c"_s, {u"Poste C"_s, std::nullopt});
    banc.compte().synchroniser(false);
    banc.temps.avancer(1s);
    // One refresh and no more, although it follows a pass: the two do not call each other in a
    // loop.
    EXPECT_EQ(banc.requetes("GET", u"/session"), actualisations + 1);
    EXPECT_EQ(banc.compte().appareils().size(), 3);
    EXPECT_EQ(banc.compte().ligneSynchro(), u"Vos raccourcis sont synchronisés avec 2 autres ordinateurs."_s);
}

TEST(Compte, LigneDeSynchro)
{
    Banc banc;
    EXPECT_EQ(banc.compte().ligneSynchro(), std::nullopt);
    banc.demanderCode();
    EXPECT_EQ(banc.compte().ligneSynchro(), std::nullopt);
    // Connecté, avant la première passe finie.
    banc.dureeDe = [](const plateforme::RequeteHttp &) -> plateforme::Duree { return 5s; };
    banc.compte().definirCodeSaisi(u"123456"_s);
    banc.compte().seConnecterParCode();
    // At 5 s per call, the connection is answered at 5 s and the first pass is still running at 6
    // s.
    banc.temps.avancer(6s);
    EXPECT_EQ(banc.compte().ligneSynchro(), u"La première synchro de vos raccourcis est en cours."_s);
    banc.temps.avancer(20s);
    EXPECT_EQ(banc.compte().ligneSynchro(), texteAucunAutre);
    banc.dureeDe = {};

    banc.serveur.appareils.insert(u"poste-b"_s, {u"Poste B"_s, std::nullopt});
    banc.compte().actualiser();
    banc.temps.avancer(1s);
    // Singular with one other computer; the plural is checked in the preceding test.
    EXPECT_EQ(banc.compte().ligneSynchro(), u"Vos raccourcis sont synchronisés avec 1 autre ordinateur."_s);

    struct Ligne
    {
        const char *code;
        QString texte;
    } const refus[] = {
        {"requete_invalide",
         u"Le serveur de Pimlet refuse la synchro de cet ordinateur. Elle sera réessayée dans une heure."_s},
        {"carnet_trop_grand", u"Vos raccourcis dépassent la taille permise pour la synchro."_s},
        {"trop_d_appareils", u"Votre compte a déjà le nombre maximal d'ordinateurs. Retirez-en un ci-dessous."_s},
    };
    for (const Ligne &c : refus) {
        // The lambda holds a reference to the current row, so it is replaced at each turn and
        // removed as soon as the loop is over.
        banc.serveur.incident = [&](const ServeurCompte::Recue &recue) -> std::optional<ServeurCompte::Reponse> {
            // Only the download is refused, which makes the pass fail while the rest of the
            // session works.
            if (recue.methode == "GET" && recue.chemin.endsWith(u"/carnets"))
                return ServeurCompte::Reponse(400, QByteArray(R"({"erreur":")") + c.code + "\"}");
            return std::nullopt;
        };
        // Each row follows the previous refusal by a single second, yet its own text is expected:
        // a pass asked this way does not wait for the hour announced by the first text.
        banc.compte().synchroniser(true);
        banc.temps.avancer(1s);
        EXPECT_EQ(banc.compte().ligneSynchro(), c.texte) << c.code;
    }
    banc.serveur.incident = {};
    banc.horsLigne = true;
    banc.compte().synchroniser(true);
    banc.temps.avancer(1s);
    EXPECT_EQ(banc.compte().ligneSynchro(),
              u"Pimlet n'arrive pas à joindre son serveur. La synchro reprendra toute seule."_s);
}

TEST(Compte, UnCarnetEnLectureSeuleFaitAttendreLaSynchro)
{
    Banc banc;
    // Un carnet d'une version plus récente : le magasin le lit sans jamais le réécrire.
    QFile fichier(banc.machine.fichier(u"raccourcis.json"));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(R"({"version": 9, "raccourcis": [], "pretsProposes": [], "supprimes": []})");
    fichier.close();
    // The store reads the file when it starts, so the new content counts only after a restart.
    banc.machine.demarrer();
    ASSERT_TRUE(banc.machine.raccourcis->lectureSeule());
    banc.connecter();
    // The pass ends with a result of its own and not with an error: the session stays open and the
    // line explains the wait.
    EXPECT_EQ(banc.compte().derniereIssue(), Issue::carnetEnLectureSeule());
    EXPECT_EQ(banc.compte().ligneSynchro(),
              u"Vos raccourcis ne peuvent pas être modifiés sur cet ordinateur : la synchro attend."_s);
}

TEST(Compte, RetirerUnPoste)
{
    Banc banc;
    banc.serveur.appareils.insert(u"poste-b"_s, {u"Poste B"_s, std::nullopt});
    banc.connecter();
    ASSERT_EQ(banc.compte().appareils().size(), 2);
    // The other computer is chosen by its flag, since the order of the list is not guaranteed.
    AppareilSynchronise poste =
        banc.compte().appareils()[0].ceMac ? banc.compte().appareils()[1] : banc.compte().appareils()[0];

    // Refusé : le texte de l'erreur, la ligne reste, aucune passe.
    const qsizetype passes = banc.passes();
    // A copy with an identifier the server does not know: the refusal comes from the server, not
    // from a check made here.
    AppareilSynchronise inconnu = poste;
    inconnu.id = u"inconnu"_s;
    banc.compte().retirer(inconnu);
    banc.temps.avancer(1s);
    EXPECT_EQ(banc.compte().message(),
              u"Le serveur de Pimlet ne répond pas pour le moment. Réessayez dans un moment."_s);
    EXPECT_EQ(banc.compte().appareils().size(), 2);
    EXPECT_EQ(banc.passes(), passes);

    // Accepté : la ligne part avant la liste suivante du serveur, et une passe est demandée.
    banc.compte().retirer(poste);
    // The message of the previous failure goes as soon as the new attempt is made, before the
    // answer.
    EXPECT_EQ(banc.compte().message(), std::nullopt);
    // Exactly the duration of the removal call. The row has already gone and the pass has already
    // left, before any new list could have arrived.
    banc.temps.avancer(100ms);
    ASSERT_EQ(banc.compte().appareils().size(), 1);
    EXPECT_TRUE(banc.compte().appareils()[0].ceMac);
    EXPECT_EQ(banc.passes(), passes + 1);
    EXPECT_FALSE(banc.serveur.appareils.contains(u"poste-b"_s));
    // Lets the pass finish before the bench is destroyed.
    banc.temps.avancer(1s);
}

TEST(Compte, TexteDesErreurs)
{
    const RemplacementLocalisation langue(LangueInterface::fr);
    const QString service = Compte::texte(ErreurCompte(Cas::serviceIndisponible));
    EXPECT_EQ(service, u"Le serveur de Pimlet ne répond pas pour le moment. Réessayez dans un moment."_s);
    // An unexpected answer and an invalid request have nothing useful to tell the user, so they
    // share the text of an unavailable service.
    EXPECT_EQ(Compte::texte(ErreurCompte::reponseInattendue(500)), service);
    EXPECT_EQ(Compte::texte(ErreurCompte(Cas::requeteInvalide)), service);
    EXPECT_EQ(Compte::texte(ErreurCompte(Cas::codeExpire)), u"Ce code n'est plus valable. Demandez-en un nouveau."_s);

    // The second replacement is set on top of the first. They are undone in reverse order at the
    // end of the test.
    const RemplacementLocalisation anglais(LangueInterface::en);
    EXPECT_EQ(Compte::texte(ErreurCompte(Cas::tropDeDemandes)),
              u"You've made too many requests. Try again in a moment."_s);
}

TEST(Compte, DepuisCompteAuMoinsUneMinute)
{
    const RemplacementLocalisation langue(LangueInterface::en);
    const QDateTime maintenant = depart;
    const QString uneMinute = Compte::depuis(maintenant.addSecs(-60), maintenant);
    EXPECT_EQ(uneMinute, u"1 min. ago"_s);
    // Ages under a minute are rounded up to one minute, and so is a date slightly in the future,
    // as with a server whose clock is ahead.
    EXPECT_EQ(Compte::depuis(maintenant.addSecs(-10), maintenant), uneMinute);
    EXPECT_EQ(Compte::depuis(maintenant.addSecs(10), maintenant), uneMinute);
    EXPECT_EQ(Compte::depuis(maintenant.addSecs(-3 * 3600), maintenant), u"3 hr. ago"_s);
    EXPECT_EQ(Compte::depuis(maintenant.addDays(-2), maintenant), u"2 days ago"_s);

    const RemplacementLocalisation francais(LangueInterface::fr);
    // The number and its unit are joined by a no-break space, so the line is not cut between them.
    EXPECT_EQ(Compte::depuis(maintenant.addSecs(-3 * 3600), maintenant), u"il y a 3\u00a0h"_s);
}

TEST(Compte, IdentiteDeCePoste)
{
    plateforme::IdentiteMachineSimulee machine;
    plateforme::SessionSimulee session;
    session.utilisateur = u"lea"_s;
    machine.identifiant = u"0123456789abcdef0123456789abcdef"_s;
    EXPECT_EQ(Compte::identifiantDeCeMac(machine, session),
              IdentifiantAppareil::calculer(u"0123456789abcdef0123456789abcdef", u"lea"));
    // Without a machine identifier, the name of the machine takes its place. Without a name
    // either, the first part is empty, but an identifier is still computed from the user.
    machine.identifiant.reset();
    EXPECT_EQ(Compte::identifiantDeCeMac(machine, session), IdentifiantAppareil::calculer(u"poste-de-lea", u"lea"));
    machine.nomMachine.reset();
    EXPECT_EQ(Compte::identifiantDeCeMac(machine, session), IdentifiantAppareil::calculer(u"", u"lea"));
    // A name is needed to deposit a notebook, so a fixed one is used when the system gives none.
    EXPECT_EQ(Compte::nomDeCeMac(machine), u"Mac"_s);
    machine.nomMachine = u"  Poste\tde Léa  "_s;
    // The ends are trimmed and the tab is removed rather than replaced by a space, which joins the
    // first two words.
    EXPECT_EQ(Compte::nomDeCeMac(machine), u"Postede Léa"_s);
}

TEST(Compte, LeContexteDeCePosteTrouveLesApplicationsParLeCatalogue)
{
    plateforme::CatalogueApplicationsSimule catalogue;
    catalogue.definir({{u"/usr/share/applications/org.gnome.Calculator.desktop"_s,
                        u"org.gnome.Calculator.desktop"_s,
                        u"Calculatrice"_s,
                        {}}});
    const RemplacementLocalisation langue(LangueInterface::de);
    // The language is the one in force when the context is built, here German, and the home folder
    // that of the process unless one is given.
    const ContexteMac contexte = Compte::contexteDeCeMac(catalogue);
    EXPECT_EQ(contexte.dossierPersonnel, QDir::homePath());
    // Le dossier personnel donné l'emporte sur celui du processus.
    EXPECT_EQ(Compte::contexteDeCeMac(catalogue, u"/home/lea"_s).dossierPersonnel, u"/home/lea"_s);
    EXPECT_EQ(contexte.langue, LangueInterface::de);
    EXPECT_EQ(contexte.appliPourPaquet(u"org.gnome.Calculator.desktop"_s),
              u"/usr/share/applications/org.gnome.Calculator.desktop"_s);
    // An application missing from the catalogue gives an empty result, which lets the caller tell
    // a missing application from a path.
    EXPECT_EQ(contexte.appliPourPaquet(u"inconnue.desktop"_s), std::nullopt);
    EXPECT_EQ(contexte.paquetDeLAppli(u"/usr/share/applications/org.gnome.Calculator.desktop"_s),
              u"org.gnome.Calculator.desktop"_s);
    EXPECT_TRUE(contexte.existe(QDir::homePath()));
    // The question is put to the real file system, hence a name that is very unlikely to exist.
    EXPECT_FALSE(contexte.existe(QDir::homePath() + u"/pas-la-du-tout-0f3a"_s));
}

TEST(Compte, LeCompteDEssai)
{
    const RemplacementLocalisation langue(LangueInterface::fr);
    plateforme::TempsVirtuel temps(depart);
    TransportSimule transport(temps);
    plateforme::MotsDePasseMemoire trousseau;
    plateforme::CatalogueApplicationsSimule catalogue;
    plateforme::IdentiteMachineSimulee machine;
    QTemporaryDir dossier;
    // Every service is local and declared before the accounts that use it; the virtual time fills
    // two of the roles.
    const Compte::Services services{temps, temps, trousseau, catalogue, machine};

    // An account filled with example data and already connected, without any exchange: the
    // computers and dates are computed from the instant given.
    const auto connecte = Compte::essai(Etape::connecte(lea), depart, transport, services, dossier.path());
    ASSERT_EQ(connecte->appareils().size(), 3);
    EXPECT_EQ(connecte->appareils()[0].nom, u"camille-desktop"_s);
    EXPECT_TRUE(connecte->appareils()[0].ceMac);
    // 10800 seconds are three hours, so the third computer is shown as synchronised at 07:00 UTC.
    EXPECT_EQ(connecte->appareils()[2].synchroLe, depart.addSecs(-10'800));
    EXPECT_EQ(connecte->derniereSynchro(), depart.addSecs(-60));
    // The step says connected, yet the synchronisation is off, so no timer or change can send the
    // example data.
    EXPECT_FALSE(connecte->synchroActive());
    EXPECT_EQ(connecte->ligneSynchro(), u"Vos raccourcis sont synchronisés avec 2 autres ordinateurs."_s);

    const auto deconnecte = Compte::essai(Etape::deconnecte(), depart, transport, services, dossier.path());
    EXPECT_TRUE(deconnecte->appareils().isEmpty());
    EXPECT_EQ(deconnecte->ligneSynchro(), std::nullopt);
    // Rien n'est parti ni n'a touché au trousseau.
    EXPECT_TRUE(transport.requetes().isEmpty());
    EXPECT_FALSE(trousseau.element({u"fr.pimlet.Pimlet.essai"_s, u"session-pimlet"_s}));
}

// Le compte de la fenêtre des réglages sans compte : bâti une fois, déconnecté, sans rien demander à
// personne. Ses services vivent jusqu'à la fin du programme, comme lui.
TEST(Compte, LeCompteHorsLigneEstUniqueEtDeconnecte)
{
    // Static, and built before the account: statics are destroyed in reverse order, so the account
    // goes before the services it uses.
    static plateforme::TempsVirtuel temps(depart);
    static TransportSimule transport(temps);
    static plateforme::MotsDePasseMemoire trousseau;
    static plateforme::CatalogueApplicationsSimule catalogue;
    static plateforme::IdentiteMachineSimulee machine;
    const Compte::Services services{temps, temps, trousseau, catalogue, machine};

    Compte &compte = Compte::horsLigneEssai(transport, services);
    // The second call returns the same object, so the addresses are compared and not the contents.
    EXPECT_EQ(&Compte::horsLigneEssai(transport, services), &compte);
    EXPECT_EQ(compte.etape(), Etape::deconnecte());
    EXPECT_TRUE(compte.appareils().isEmpty());
    EXPECT_FALSE(compte.synchroActive());
    EXPECT_EQ(compte.ligneSynchro(), std::nullopt);
    EXPECT_TRUE(transport.requetes().isEmpty());
    EXPECT_FALSE(trousseau.element({u"fr.pimlet.Pimlet.essai"_s, u"session-pimlet"_s}));
}
