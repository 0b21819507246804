/*
 * Runs the Qt HTTP transport against small servers living in the test process: one answers through
 * a handler and records what it received, the other sends raw bytes. A typical test builds a
 * request, passes it to the transport and lets `terminer` wait for an outcome that carries either
 * a value or an error. An HTTP status such as 404 counts as a value; refusals, timeouts, broken
 * framing and oversized bodies come back as error codes. The memory test differs: its client is a
 * separate process, so that its peak can be measured without the server's share.
 */
#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/Linux/Attente.h"
#include "Plateforme/Linux/ServeurBoucle.h"
#include "Plateforme/Linux/ServeurBrut.h"
#include "Plateforme/Linux/TransportQt.h"
#include "commun/Patience.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>

#include <cstring>
#include <iostream>
#include <optional>
#include <utility>

namespace plateforme {
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of `ErreurHttp`. Without it, a failed comparison would not show the error code by name.
static void PrintTo(const ErreurHttp &erreur, std::ostream *flux)
{
    *flux << ErreurHttp::nom(erreur.code);
}
} // namespace plateforme

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace plateforme;
using Code = ErreurHttp::Code;
using Reponse = ServeurBoucle::Reponse;

namespace {

// Fills in only the address and method. Limits, headers and body keep the defaults of
// `RequeteHttp`, and a test overrides the ones it is about.
RequeteHttp requete(const QUrl &adresse, QByteArray methode = "GET")
{
    RequeteHttp r;
    r.adresse = adresse;
    r.methode = std::move(methode);
    return r;
}

} // namespace

TEST(TransportQt, envoieMethodeEntetesEtCorpsEtRendLaReponse)
{
    // The handler ignores the request and answers 201 rather than the usual 200, so the status
    // check proves that the value was carried over and not assumed.
    ServeurBoucle serveur([](const ServeurBoucle::Recue &) {
        return Reponse{201, R"({"id":"a"})", {{"Content-Type", "application/json"}, {"X-Relais", "1"}}};
    });
    TransportQt transport;
    RequeteHttp envoi = requete(serveur.adresse(u"/api/demandes"_s), "POST");
    envoi.entetes = {
        {"Authorization", "Bearer k"}, {"Accept", "application/json"}, {"Content-Type", "application/json"}};
    envoi.corps = R"({"agent":"talvir","texte":"x"})";

    const auto issue = terminer(transport.envoyer(envoi, {}));
    // On failure the message tells two cases apart: "échec" when the call ended with an error,
    // "rien" when there is neither value nor error.
    ASSERT_TRUE(issue.valeur) << (issue.erreur ? "échec" : "rien");
    EXPECT_EQ(issue.valeur->statut, 201);
    EXPECT_EQ(issue.valeur->corps, R"({"id":"a"})");
    // The server sent "X-Relais" and the lookup uses lower case: header names must match whatever
    // their case.
    EXPECT_EQ(issue.valeur->entete("x-relais"), "1");
    // Has to be an ASSERT: `first()` on an empty list is not allowed, so the test must stop here
    // if nothing arrived.
    ASSERT_EQ(serveur.recues.size(), 1);
    const auto &recue = serveur.recues.first();
    EXPECT_EQ(recue.methode, "POST");
    EXPECT_EQ(recue.chemin, u"/api/demandes"_s);
    EXPECT_EQ(recue.entete("Authorization"), "Bearer k");
    EXPECT_EQ(recue.entete("Accept"), "application/json");
    EXPECT_EQ(recue.entete("Content-Type"), "application/json");
    EXPECT_EQ(recue.corps, R"({"agent":"talvir","texte":"x"})");
}

TEST(TransportQt, unStatutDErreurEstUneReponse)
{
    // Client errors (4xx) and server errors (5xx) must both arrive as values with their body
    // intact, so that the caller can read the explanation the server gave.
    for (const int statut : {400, 401, 403, 404, 429, 500, 503}) {
        ServeurBoucle serveur([statut](const ServeurBoucle::Recue &) { return Reponse{statut, "corps"}; });
        TransportQt transport;
        const auto issue = terminer(transport.envoyer(requete(serveur.adresse()), {}));
        ASSERT_TRUE(issue.valeur) << statut;
        EXPECT_EQ(issue.valeur->statut, statut);
        EXPECT_EQ(issue.valeur->corps, "corps");
    }
}

TEST(TransportQt, neSuitJamaisUneRedirection)
{
    // Declared outside the loop so that it gathers requests from all four rounds. A single
    // redirect followed, whatever its status, makes the final check fail.
    ServeurBoucle ailleurs;
    for (const int statut : {301, 302, 307, 308}) {
        // 307 and 308 ask the client to repeat the same method and body, so following one would
        // send the POST again to the other server. The caller must instead get the redirect itself
        // as its response.
        ServeurBoucle serveur([&](const ServeurBoucle::Recue &) {
            return Reponse{statut, {}, {{"Location", ailleurs.adresse(u"/vol"_s).toEncoded()}}};
        });
        TransportQt transport;
        RequeteHttp envoi = requete(serveur.adresse(), "POST");
        envoi.entetes = {{"Authorization", "Bearer secret"}};
        envoi.corps = "x";
        const auto issue = terminer(transport.envoyer(envoi, {}));
        ASSERT_TRUE(issue.valeur) << statut;
        EXPECT_EQ(issue.valeur->statut, statut);
        // One request means that the transport did not retry the original address either.
        EXPECT_EQ(serveur.recues.size(), 1);
    }
    EXPECT_TRUE(ailleurs.recues.isEmpty());
}

TEST(TransportQt, bornerLaTailleDeLaReponse)
{
    struct Cas
    {
        const char *nom;
        qint64 taille;
        // True makes the server leave out the length, so the client cannot refuse from the headers
        // and has to count the bytes as they come.
        bool sansLongueur;
        bool accepte;
    };
    // The limit set below is 1000 and is inclusive: 1000 bytes pass, 1001 fail, with or without an
    // announced length. The last case, 9 MiB, goes far past the limit instead of just over it.
    const Cas cas[] = {
        {"juste la borne", 1000, false, true},
        {"un octet de trop, annoncé", 1001, false, false},
        {"un octet de trop, sans longueur", 1001, true, false},
        {"bien au-delà, sans longueur", 9 * 1024 * 1024, true, false},
    };
    for (const auto &c : cas) {
        ServeurBoucle serveur([&](const ServeurBoucle::Recue &) {
            Reponse r{200, QByteArray(c.taille, 'a')};
            r.sansLongueur = c.sansLongueur;
            return r;
        });
        TransportQt transport;
        RequeteHttp envoi = requete(serveur.adresse());
        envoi.tailleMax = 1000;
        const auto issue = terminer(transport.envoyer(envoi, {}));
        if (c.accepte) {
            ASSERT_TRUE(issue.valeur) << c.nom;
            EXPECT_EQ(issue.valeur->corps.size(), c.taille) << c.nom;
        } else {
            // An oversized body is an error, not a response cut down to 1000 bytes that a caller
            // could mistake for a whole one.
            EXPECT_EQ(issue.erreurDe<ErreurHttp>(), ErreurHttp(Code::reponseTropGrande)) << c.nom;
        }
    }
}

TEST(TransportQt, uneReponseQuiNEstPasDuHttp)
{
    ServeurBoucle serveur([](const ServeurBoucle::Recue &) {
        Reponse r;
        // The text does not begin with an HTTP version, so it cannot be read as a status line,
        // even though it ends with the blank line that would close a header block.
        r.brut = "bonjour, je ne parle pas HTTP\r\n\r\n";
        return r;
    });
    TransportQt transport;
    const auto issue = terminer(transport.envoyer(requete(serveur.adresse()), {}));
    ASSERT_TRUE(issue.finie);
    const auto erreur = issue.erreurDe<ErreurHttp>();
    ASSERT_TRUE(erreur);
    // Either code is accepted, since the failure may be seen as bad content or as a lost
    // connection. A value, a timeout or any other code still fails the test.
    EXPECT_TRUE(erreur->code == Code::reponseInvalide || erreur->code == Code::connexionPerdue)
        << ErreurHttp::nom(erreur->code);
}

TEST(TransportQt, unServeurMuetDepasseLeDelai)
{
    ServeurBoucle serveur([](const ServeurBoucle::Recue &) {
        Reponse r;
        r.jamais = true;
        return r;
    });
    TransportQt transport;
    RequeteHttp envoi = requete(serveur.adresse());
    // Short, because the test has to wait for the whole delay: the server takes the request and
    // never answers.
    envoi.delai = 150ms;
    const auto issue = terminer(transport.envoyer(envoi, {}));
    EXPECT_EQ(issue.erreurDe<ErreurHttp>(), ErreurHttp(Code::delaiDepasse));
    // The request did reach the server, so the delay ran out while waiting for the response and
    // not while connecting.
    EXPECT_EQ(serveur.recues.size(), 1);
}

// Un octet tous les deux dixièmes de seconde tient sous le délai d'inactivité aussi longtemps qu'il le faut :
// seule la borne de l'appel entier l'arrête, et à son heure.
TEST(TransportQt, unServeurAuCompteGouttesEstArreteParLeDelaiTotal)
{
    ServeurBoucle serveur([](const ServeurBoucle::Recue &) {
        Reponse r(200, "0123456789");
        r.goutte = 200ms;
        r.sansFin = true;
        return r;
    });
    TransportQt transport;
    RequeteHttp envoi = requete(serveur.adresse());
    // One byte every 200 ms leaves five intervals in this one-second inactivity delay, so each
    // byte renews it in time. Only the three-second total can then end the call.
    envoi.delai = 1s;
    envoi.delaiTotal = 3s;
    QElapsedTimer chrono;
    chrono.start();
    // The wait is far longer than the total delay, so that the transport's own limit ends the call
    // and not the test's patience.
    const auto issue = terminer(transport.envoyer(envoi, {}), 60s);
    const qint64 ecoule = chrono.elapsed();
    ASSERT_TRUE(issue.finie);
    EXPECT_EQ(issue.erreurDe<ErreurHttp>(), ErreurHttp(Code::delaiDepasse));
    // The lower bound catches a call cut too early, for example by the one-second delay. The upper
    // one is loose on purpose, to allow for a slow machine.
    EXPECT_GE(ecoule, 3000);
    EXPECT_LT(ecoule, 60000);
    // Le serveur n'est jamais resté muet : c'est bien la durée totale qui a tranché.
    EXPECT_GE(serveur.gouttes, 5);
    std::cout << "délai total observé : " << ecoule << " ms pour 3000 ms, " << serveur.gouttes << " octets reçus\n";

    // Le même goutte-à-goutte, fini en deux secondes, passe sous les deux délais.
    ServeurBoucle fini([](const ServeurBoucle::Recue &) {
        Reponse r(200, "0123456789");
        r.goutte = 200ms;
        return r;
    });
    // Ten bytes at 200 ms take about two seconds: longer than the inactivity delay of one second,
    // yet well under the total of thirty. The call must succeed with the whole body.
    RequeteHttp lente = requete(fini.adresse());
    lente.delai = 1s;
    lente.delaiTotal = 30s;
    const auto passe = terminer(transport.envoyer(lente, {}), 60s);
    ASSERT_TRUE(passe.finie);
    ASSERT_TRUE(passe.valeur) << (passe.erreurDe<ErreurHttp>() ? ErreurHttp::nom(passe.erreurDe<ErreurHttp>()->code)
                                                               : "");
    EXPECT_EQ(passe.valeur->corps, "0123456789");
}

TEST(TransportQt, annulerInterromptLAppelEnCours)
{
    Annulation jeton;
    // Cancelling from the handler fixes the order of events: the request has certainly arrived and
    // no response has left. The token is captured by reference and therefore declared before the
    // server.
    ServeurBoucle serveur([&](const ServeurBoucle::Recue &) {
        // Le serveur tient la requête : l'appel n'a plus qu'à être annulé.
        jeton.annuler();
        Reponse r;
        r.jamais = true;
        return r;
    });
    TransportQt transport;
    const auto issue = terminer(transport.envoyer(requete(serveur.adresse()), jeton));
    ASSERT_TRUE(issue.finie);
    // Cancellation has its own error type, apart from `ErreurHttp`, so a caller can tell a call it
    // stopped itself from one that failed.
    EXPECT_TRUE(issue.erreurDe<TacheAnnulee>());
    EXPECT_EQ(serveur.recues.size(), 1);
}

TEST(TransportQt, personneNEcoute)
{
    quint16 port = 0;
    {
        // The server lives only inside this block. Its destruction closes the port, which leaves a
        // number that was valid a moment ago and on which it no longer listens.
        ServeurBoucle ferme;
        port = ferme.port();
    }
    TransportQt transport;
    // Must exist before the call, since the line to check is written while the call fails.
    const corvane::Journal::Capture capture;
    const auto issue = terminer(transport.envoyer(requete(QUrl(u"http://127.0.0.1:%1/"_s.arg(port))), {}));
    EXPECT_EQ(issue.erreurDe<ErreurHttp>(), ErreurHttp(Code::connexionRefusee));
    // Celui qui appelle dit l'échec à l'écran (la barre, la page du compte) : le détail ne va qu'au journal d'info.
    const QList<corvane::Journal::Ligne> lignes = capture.lignes(u"general");
    // Exactly one line is expected, at info level: a warning, or a second report of the same
    // failure, would break the test.
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_EQ(lignes.constFirst().niveau, QtInfoMsg);
    EXPECT_TRUE(lignes.constFirst().message.contains(u"en échec : connexionRefusee"_s))
        << lignes.constFirst().message.toStdString();
}

TEST(TransportQt, rienNePartQuandLaRequeteEstRefusee)
{
    ServeurBoucle serveur;
    TransportQt transport;
    RequeteHttp injection = requete(serveur.adresse());
    // The CR LF inside the value would end the header and begin another one, "X-Injecte". The
    // transport must refuse the whole request rather than send it or trim the value.
    injection.entetes = {{"Authorization", "Bearer a\r\nX-Injecte: 1"}};
    EXPECT_EQ(terminer(transport.envoyer(injection, {})).erreurDe<ErreurHttp>(), ErreurHttp(Code::requeteInvalide));
    // Un hôte qui n'est pas la boucle locale, en clair : refusé avant toute résolution.
    EXPECT_EQ(terminer(transport.envoyer(requete(QUrl(u"http://relais.invalid/"_s)), {})).erreurDe<ErreurHttp>(),
              ErreurHttp(Code::adresseRefusee));
    // The first request was aimed at this server, so an empty list shows that it was stopped
    // before anything was sent.
    EXPECT_TRUE(serveur.recues.isEmpty());
}

namespace {

// Un certificat auto-signé tout neuf pour 127.0.0.1, fait par openssl dans un dossier temporaire.
std::optional<std::pair<QSslCertificate, QSslKey>> certificatAutoSigne(const QTemporaryDir &dossier)
{
    QProcess openssl;
    // `-nodes` leaves the key unencrypted, so it can be loaded without a passphrase. The
    // alternative name covers the address the test calls: the certificate fits the host, and the
    // missing trusted issuer is what remains to refuse.
    openssl.start(u"openssl"_s,
                  {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s, u"1"_s, u"-subj"_s,
                   u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s, u"-keyout"_s,
                   dossier.filePath(u"cle.pem"_s), u"-out"_s, dossier.filePath(u"certificat.pem"_s)});
    // Covers a missing program too: `waitForFinished` returns false when the process never
    // started. The caller then gets an empty optional and fails with a clear message.
    if (!openssl.waitForFinished(borne::patienceMs) || openssl.exitCode() != 0)
        return std::nullopt;
    QFile certificat(dossier.filePath(u"certificat.pem"_s));
    QFile cle(dossier.filePath(u"cle.pem"_s));
    if (!certificat.open(QIODevice::ReadOnly) || !cle.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Both constructors expect PEM by default, which is what openssl writes. Content they cannot
    // parse gives null objects rather than an error, hence the `isNull` checks in the test.
    return std::pair(QSslCertificate(certificat.readAll()), QSslKey(cle.readAll(), QSsl::Rsa));
}

} // namespace

TEST(TransportQt, unCertificatNonReconnuEstRefuse)
{
    const QTemporaryDir dossier;
    const auto certificat = certificatAutoSigne(dossier);
    ASSERT_TRUE(certificat) << "openssl n'a pas pu faire le certificat d'essai";
    ASSERT_FALSE(certificat->first.isNull());
    ASSERT_FALSE(certificat->second.isNull());
    ServeurBoucle serveur(
        [](const ServeurBoucle::Recue &) {
            return Reponse{200, "secret servi"};
        },
        certificat->first, certificat->second);
    TransportQt transport;
    RequeteHttp envoi = requete(QUrl(u"https://127.0.0.1:%1/"_s.arg(serveur.port())));
    envoi.entetes = {{"Authorization", "Bearer k"}};
    const auto issue = terminer(transport.envoyer(envoi, {}));
    EXPECT_EQ(issue.erreurDe<ErreurHttp>(), ErreurHttp(Code::securite));
    // The refusal must come during the TLS handshake, before the request is written, so the
    // Authorization header never reaches the server.
    EXPECT_TRUE(serveur.recues.isEmpty());
}

TEST(TransportQt, TelechargeDansUnFichierEnDisantLaProgression)
{
    // 300 KiB, or 307200 bytes; the last progress report must therefore be the pair (307200,
    // 307200).
    const QByteArray corps(300 * 1024, 'z');
    ServeurBoucle serveur([&](const ServeurBoucle::Recue &) { return Reponse{200, corps}; });
    TransportQt transport;
    QTemporaryDir dossier;
    QFile fichier(dossier.filePath(u"archive"_s));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    QList<QPair<qint64, qint64>> progression;

    const auto issue = terminer(transport.telecharger(requete(serveur.adresse(u"/a.tar"_s)), fichier,
                                                      [&](qint64 recus, qint64 annonces) {
                                                          progression.append({recus, annonces});
                                                      },
                                                      {}));
    ASSERT_TRUE(issue.valeur);
    EXPECT_EQ(issue.valeur->statut, 200);
    // The body goes to the device given by the caller, so the response carries the status but no
    // second copy in memory.
    EXPECT_TRUE(issue.valeur->corps.isEmpty());
    // Closing flushes what `QFile` still buffers; the file is then reopened from its start for
    // reading.
    fichier.close();
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_EQ(fichier.readAll(), corps);
    ASSERT_FALSE(progression.isEmpty());
    EXPECT_EQ(progression.last(), (QPair<qint64, qint64>{corps.size(), corps.size()}));
    // Strictly increasing: a report that repeats the previous count fails as well as one that goes
    // back.
    for (qsizetype i = 1; i < progression.size(); ++i)
        EXPECT_GT(progression[i].first, progression[i - 1].first);

    // Au-delà de la taille permise, rien de plus n'est écrit et l'appel échoue.
    QBuffer petit;
    petit.open(QIODevice::WriteOnly);
    RequeteHttp bornee = requete(serveur.adresse(u"/a.tar"_s));
    bornee.tailleMax = 1000;
    const auto tropGrande = terminer(transport.telecharger(bornee, petit, {}, {}));
    EXPECT_EQ(tropGrande.erreurDe<ErreurHttp>(), ErreurHttp(Code::reponseTropGrande));
    // Bytes received before the limit was hit may already be written, so the device can hold a
    // partial body after a failure. What is guaranteed is that it never exceeds the limit.
    EXPECT_LE(petit.size(), 1000);
}

// Une réponse en morceaux coupée avant sa fin, n'importe où, échoue dès la fermeture : jamais au bout du délai,
// jamais prise pour complète. Le délai d'inactivité d'une minute ne sert qu'à ne pas rester pendu.
TEST(TransportQt, uneReponseCoupeeEchoueDesLaFermeture)
{
    const QByteArray tete = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    struct Cas
    {
        const char *nom;
        QByteArray reponse;
        // Empty means that the response must be accepted, and `corps` is then compared; otherwise
        // `corps` is not used.
        std::optional<Code> erreur;
        QByteArray corps;
    };
    // A chunk is a hexadecimal size, a CR LF, that many bytes and another CR LF. Size 0 opens the
    // end, which is complete only after optional trailer fields and an empty line: "0\r\n" alone
    // is still cut short. "z" is not a size, and "hello!" has a sixth byte where the CR LF should
    // be. With neither length nor chunks, closing the connection is the normal end of the body.
    const Cas cas[] = {
        {"dans la tête", "HTTP/1.1 200 OK\r\nTransfer-", Code::connexionPerdue, {}},
        {"après la tête", tete, Code::connexionPerdue, {}},
        {"dans un morceau", tete + "5\r\nhel", Code::connexionPerdue, {}},
        {"après un morceau", tete + "5\r\nhello\r\n", Code::connexionPerdue, {}},
        {"dans le dernier morceau", tete + "5\r\nhello\r\n0\r", Code::connexionPerdue, {}},
        {"avant la ligne vide finale", tete + "5\r\nhello\r\n0\r\n", Code::connexionPerdue, {}},
        {"dans les champs finaux", tete + "5\r\nhello\r\n0\r\nX-Fin: 1\r\n", Code::connexionPerdue, {}},
        {"longueur annoncée non tenue", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhello", Code::connexionPerdue, {}},
        {"taille de morceau illisible", tete + "z\r\nhello\r\n0\r\n\r\n", Code::reponseInvalide, {}},
        {"morceau plus long qu'annoncé", tete + "5\r\nhello!\r\n0\r\n\r\n", Code::reponseInvalide, {}},
        {"complète, champs finaux compris", tete + "5\r\nhello\r\n0\r\nX-Fin: 1\r\n\r\n", std::nullopt, "hello"},
        {"sans longueur, finie à la fermeture", "HTTP/1.1 200 OK\r\n\r\nhello", std::nullopt, "hello"},
    };
    for (const Cas &c : cas) {
        ServeurBrut serveur;
        serveur.reponse = c.reponse;
        TransportQt transport;
        RequeteHttp envoi = requete(serveur.adresse());
        // If the client noticed the cut only through this delay, it would report `delaiDepasse`
        // and fail the comparison. Waiting twice as long below lets that error show up instead of
        // an unfinished call.
        envoi.delai = borne::patience;
        const auto issue = terminer(transport.envoyer(envoi, {}), borne::patience * 2);
        ASSERT_TRUE(issue.finie) << c.nom;
        if (c.erreur) {
            EXPECT_EQ(issue.erreurDe<ErreurHttp>(), ErreurHttp(*c.erreur)) << c.nom;
        } else {
            ASSERT_TRUE(issue.valeur) << c.nom;
            EXPECT_EQ(issue.valeur->corps, c.corps) << c.nom;
        }
    }
}

// Un serveur qui débite sans fin : la borne de la réponse tient pendant que les octets arrivent, et la mémoire
// du client ne monte pas de plus de 20 Mo, quels que soient la taille et le cadrage. Le client vit dans son
// processus ; le serveur, ici, ne garde que quelques morceaux d'avance.
TEST(TransportQt, uneReponseSansFinNeGonflePasLaMemoire)
{
    constexpr qint64 mo = 1024 * 1024;
    struct Cas
    {
        const char *nom;
        qint64 taille;
        bool morceaux;
        const char *mode;
        const char *issue;
    };
    // The same ceiling applies to 50 MiB and to 1 GiB, so memory that grew with the body would
    // show. The "fichier" case must accept all 256 MiB, which also rules out keeping the body
    // before writing it.
    const Cas cas[] = {
        {"50 Mo en morceaux", 50 * mo, true, "garder", "reponseTropGrande"},
        {"1 Go en morceaux", 1024 * mo, true, "garder", "reponseTropGrande"},
        {"1 Go sans longueur", 1024 * mo, false, "garder", "reponseTropGrande"},
        {"256 Mo en morceaux, écrits au fil de l'eau", 256 * mo, true, "fichier", "reponse"},
    };
    for (const Cas &c : cas) {
        ServeurBrut serveur;
        serveur.reponse = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
        serveur.flot = ServeurBrut::Flot{c.morceaux ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                                    : "HTTP/1.1 200 OK\r\n\r\n",
                                         c.taille, c.morceaux};
        QProcess client;
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        // Sous AddressSanitizer, la mémoire rendue resterait en quarantaine et se compterait comme prise.
        environnement.insert(u"ASAN_OPTIONS"_s, environnement.value(u"ASAN_OPTIONS"_s) +
                                                    u":quarantine_size_mb=0:thread_local_quarantine_size_kb=0"_s);
        // Has to come before `start`, because the child receives its environment when it is
        // launched.
        client.setProcessEnvironment(environnement);
        client.start(u"" PIMLET_CLIENT_HTTP_MEMOIRE ""_s,
                     {serveur.adresse(u"/flot"_s).toString(), QString::fromLatin1(c.mode)});
        // Le serveur ne débite que si la boucle tourne : on l'y laisse jusqu'à la fin du client.
        QEventLoop boucle;
        QObject::connect(&client, &QProcess::finished, &boucle, &QEventLoop::quit);
        // A program that cannot be started emits this signal and not `finished`; without the
        // connection the loop would run until the five-minute limit.
        QObject::connect(&client, &QProcess::errorOccurred, &boucle, &QEventLoop::quit);
        QTimer::singleShot(std::chrono::minutes(5), &boucle, &QEventLoop::quit);
        boucle.exec();
        // Fails when the loop was left by the time limit with the client still running, before its
        // incomplete output is read.
        ASSERT_EQ(client.state(), QProcess::NotRunning) << c.nom;
        const QList<QByteArray> mots = client.readAllStandardOutput().trimmed().split(' ');
        // The client prints six words separated by spaces. Those at positions 1, 3 and 5 are used:
        // memory at rest, peak memory, both in KiB, and the outcome.
        ASSERT_EQ(mots.size(), 6) << c.nom << " : " << client.readAllStandardError().toStdString();
        const qint64 repos = mots[1].toLongLong();
        const qint64 pic = mots[3].toLongLong();
        EXPECT_EQ(mots[5], c.issue) << c.nom;
        // `toLongLong` gives 0 for text it cannot read, so this also catches output that is not in
        // the expected form.
        EXPECT_GT(repos, 0) << c.nom;
        // Both figures are in KiB, so 20 * 1024 is 20 MiB. Subtracting the memory at rest leaves
        // out what the process takes before the transfer.
        EXPECT_LE(pic - repos, 20 * 1024) << c.nom << " : " << repos << " Kio au repos, " << pic << " Kio au plus";
        if (std::strcmp(c.mode, "fichier") == 0) {
            // Checked only here, because a client that refuses the response stops reading early
            // and the amount sent then depends on timing.
            EXPECT_EQ(serveur.envoyes, c.taille) << c.nom;
        }
        std::cout << c.nom << " : " << repos / 1024 << " Mo au repos, pic à " << pic / 1024 << " Mo, "
                  << serveur.envoyes / mo << " Mo débités\n";
    }
}
