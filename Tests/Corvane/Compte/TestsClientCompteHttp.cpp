// Le client du compte sur le vrai transport, face au serveur des comptes joué en boucle locale.
#include "Corvane/Compte/ClientCompte.h"
#include "CorvaneCore/Compte/ComptePimlet.h"
#include "Plateforme/Linux/Attente.h"
#include "Plateforme/Linux/ServeurBrut.h"
#include "Plateforme/Linux/TransportQt.h"
#include "ServeurCompte.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <iostream>
#include <ostream>

namespace corvane {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of ErreurCompte. Without it, a failed comparison of two errors would show raw bytes in place of
// the text of what().
static void PrintTo(const ErreurCompte &erreur, std::ostream *flux)
{
    *flux << erreur.what();
}
} // namespace corvane

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using Cas = ErreurCompte::Cas;
using Reponse = ServeurCompte::Reponse;
using Recue = ServeurCompte::Recue;

namespace {

// Les opérations qui ne rendent rien, suivies comme les autres.
QCoro::Task<bool> fait(QCoro::Task<> tache)
{
    // The task is taken by value and lives in the frame of this coroutine until it has finished.
    // An error thrown by it passes through co_await, so the next line is reached only on success.
    co_await std::move(tache);
    // Turns an operation without result into one with a value: after terminer, a filled valeur
    // means that the call ended without error, just as for the calls that return something.
    co_return true;
}

// The two identifiers share the user name and differ by the machine part alone, which gives the
// tests two computers of the same person.
const QString appareilA = IdentifiantAppareil::calculer(u"materiel-a", u"lea");
const QString appareilB = IdentifiantAppareil::calculer(u"materiel-b", u"lea");

// Joins a looped account server, the real Qt transport and the client under test. Each test builds
// its own, so sessions, deposits and recorded requests do not leak from one test to the next.
struct BancCompteHttp
{
    // The base address is read from the server that was just built, so the server must exist
    // before the client. The same holds for the transport, which the client is given here.
    BancCompteHttp()
        : client(*Adresse::analyser(compte.adresse().toString()), transport)
    {}

    // Un compte ouvert sur `appareil` par le code ; rend le jeton.
    QString connecte(const QString &appareil)
    {
        // A code is requested only when the server holds no address yet. A second call, for
        // another device, goes straight to the connection with the code already sent; tests that
        // count or index the requests rely on this.
        if (compte.email.isEmpty()) {
            EXPECT_TRUE(
                terminer(fait(client.demanderCode(u"lea@exemple.fr"_s, LangueInterface::fr, u"defi"_s))).valeur);
        }
        // The code is read directly from the server object, which stands in for the mail. No
        // verifier is passed: only the link needs one.
        const auto session = terminer(client.connecter(u"lea@exemple.fr"_s, appareil, compte.codeEnvoye));
        // EXPECT and not ASSERT, because ASSERT leaves with a bare return and this method returns
        // a value. The next line therefore has to cope with a missing session and yields an empty
        // token.
        EXPECT_TRUE(session.valeur);
        return session.valeur ? session.valeur->jeton : QString();
    }

    // Members are built in this order and destroyed in reverse: the client comes last because its
    // construction uses the two others, and it goes first.
    ServeurCompte compte;
    plateforme::TransportQt transport;
    ClientCompte client;
};

Reponse reponseJson(int statut, const QByteArray &corps)
{
    // The third field is the list of headers; the JSON type is set here so that the table and
    // malformed-body tests vary only the status and the bytes.
    return Reponse{statut, corps, {{"Content-Type", "application/json"}}};
}

// Builds a notebook of n shortcuts, mot0, mot1 and so on. Every call draws new UUIDs, so two calls
// with the same arguments give unequal notebooks: a test that compares contents must keep the
// first result.
CarnetPartage carnetDe(const QString &nomMac, int n = 1)
{
    QList<RaccourciPerso> raccourcis;
    for (int i = 0; i < n; ++i)
        raccourcis.append(RaccourciPerso{QUuid::createUuid(), u"mot"_s + QString::number(i), u"Titre"_s,
                                         RaccourciPerso::Genre::fichier, u"~/Documents/plan.pdf"_s, true, std::nullopt,
                                         QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate)});
    // The creation date is fixed to the second, so it survives the trip through JSON text without
    // losing a fraction.
    return CarnetPartage(nomMac, raccourcis, {}, {}, {u"google"_s});
}

// Extracts the account error of a finished call. The check on finie separates a call that hangs
// from one that ended without an ErreurCompte, since both would give an empty result.
template <typename T>
std::optional<ErreurCompte> echec(const IssueTache<T> &issue)
{
    EXPECT_TRUE(issue.finie);
    // The template keyword is required: the type of issue depends on T, and without it the angle
    // bracket would be parsed as a comparison.
    return issue.template erreurDe<ErreurCompte>();
}

// Invalid JSON, or JSON that is not an object, gives an empty object here, so a comparison with
// the expected fields fails rather than crashing.
QJsonObject corpsJSON(const Recue &recue)
{
    return QJsonDocument::fromJson(recue.corps).object();
}

} // namespace

// The order of the calls matters to the end of the test, which reads the recorded requests by
// index: 0 code, 1 link, 2 code connection, 3 state, 4 and 5 deposits, 6 list, 7 download, 8
// removal. Inserting a call means shifting those indexes.
TEST(ClientCompteHttp, ParcoursCompletEtEntetes)
{
    BancCompteHttp banc;
    // The verifier stays with the client until the connection; only its challenge goes out with
    // the first request. The link is accepted when the two match.
    const QString verificateur = PKCE::verificateur();
    ASSERT_TRUE(
        terminer(fait(banc.client.demanderCode(u"lea@exemple.fr"_s, LangueInterface::ptBR, PKCE::defi(verificateur))))
            .valeur);
    const auto parLien =
        terminer(banc.client.connecter(u"lea@exemple.fr"_s, appareilA, banc.compte.lienEnvoye, verificateur));
    ASSERT_TRUE(parLien.valeur);
    const QString jetonA = parLien.valeur->jeton;
    // The server already knows the address, so no new code request is recorded: this connection is
    // request number 2.
    const QString jetonB = banc.connecte(appareilB);

    EXPECT_TRUE(terminer(fait(banc.client.etat(jetonA))).valeur);
    EXPECT_TRUE(terminer(fait(banc.client.deposer(jetonA, u"Mac de Léa"_s, carnetDe(u"Mac de Léa"_s)))).valeur);
    EXPECT_TRUE(terminer(fait(banc.client.deposer(jetonB, u"iMac"_s, carnetDe(u"iMac"_s, 2)))).valeur);

    // The list is asked with the token of device A, which is why ceMac is expected to be true for
    // A alone in the loop below.
    const auto appareils = terminer(banc.client.appareils(jetonA));
    ASSERT_TRUE(appareils.valeur);
    ASSERT_EQ(appareils.valeur->size(), 2);
    for (const AppareilSynchronise &appareil : *appareils.valeur) {
        EXPECT_EQ(appareil.ceMac, appareil.id == appareilA);
        EXPECT_EQ(appareil.nom, appareil.id == appareilA ? u"Mac de Léa"_s : u"iMac"_s);
        // The date comes from the clock of the played server, not from the machine, so an exact
        // comparison is possible.
        EXPECT_EQ(appareil.synchroLe, banc.compte.horloge);
    }

    // Both devices have deposited, yet A receives only the notebook of B: its own is not sent back
    // to it.
    const auto recus = terminer(banc.client.recevoir(jetonA, 0));
    ASSERT_TRUE(recus.valeur);
    ASSERT_EQ(recus.valeur->carnets.size(), 1);
    EXPECT_EQ(recus.valeur->carnets[0].appareil, appareilB);
    EXPECT_EQ(recus.valeur->carnets[0].nom, u"iMac"_s);
    EXPECT_EQ(recus.valeur->carnets[0].carnet.raccourcis.size(), 2);
    // The mark covers the two deposits, ranks 1 and 2, and is the value to pass to the next
    // download.
    EXPECT_EQ(recus.valeur->repere, 2);
    EXPECT_EQ(recus.valeur->ignores, 0);

    // Removing a device also ends its session: the next call made with the token of B is refused
    // as an invalid session.
    EXPECT_TRUE(terminer(fait(banc.client.retirerAppareil(jetonA, appareilB))).valeur);
    EXPECT_EQ(echec(terminer(fait(banc.client.etat(jetonB)))), ErreurCompte(Cas::sessionInvalide));
    EXPECT_TRUE(terminer(fait(banc.client.deconnecter(jetonA))).valeur);
    EXPECT_EQ(echec(terminer(fait(banc.client.etat(jetonA)))), ErreurCompte(Cas::sessionInvalide));

    // Chaque requête : les deux en-têtes fixes ; le type du corps avec un corps seulement ; le jeton quand il
    // y en a un ; le chemin sous celui de l'adresse de base.
    for (const Recue &recue : banc.compte.serveur.recues) {
        EXPECT_EQ(recue.entete("Accept"), "application/json") << qPrintable(recue.chemin);
        EXPECT_EQ(recue.entete("X-Pimlet"), "1") << qPrintable(recue.chemin);
        // Compares two booleans: the type header is absent exactly when the body is empty, which
        // catches both a missing header and a superfluous one.
        EXPECT_EQ(recue.entete("Content-Type").isEmpty(), recue.corps.isEmpty()) << qPrintable(recue.chemin);
        // The requests for a code and for a connection are made before any session exists, so they
        // are the ones expected without Authorization.
        const bool publique = recue.chemin.endsWith(u"/code") || recue.chemin.endsWith(u"/connexion");
        EXPECT_EQ(recue.entete("Authorization").isEmpty(), publique) << qPrintable(recue.chemin);
        EXPECT_TRUE(recue.chemin.startsWith(u"/compte/api/v1/")) << qPrintable(recue.chemin);
    }
    const QList<Recue> &recues = banc.compte.serveur.recues;
    // Whole objects are compared, so an extra key fails as well as a missing one; the order of the
    // keys does not count here. The language goes out as a tag, pt-BR, rather than as the name of
    // the enumerator.
    EXPECT_EQ(corpsJSON(recues[0]), (QJsonObject{{u"email"_s, u"lea@exemple.fr"_s},
                                                 {u"langue"_s, u"pt-BR"_s},
                                                 {u"defi"_s, PKCE::defi(verificateur)}}));
    EXPECT_EQ(corpsJSON(recues[1]), (QJsonObject{{u"email"_s, u"lea@exemple.fr"_s},
                                                 {u"appareil"_s, appareilA},
                                                 {u"lien"_s, banc.compte.lienEnvoye},
                                                 {u"verificateur"_s, verificateur}}));
    // A connection by code carries neither lien nor verificateur, and the one by link above
    // carries no code: each form sends only its own proof.
    EXPECT_EQ(corpsJSON(recues[2]),
              (QJsonObject{{u"email"_s, u"lea@exemple.fr"_s}, {u"appareil"_s, appareilB}, {u"code"_s, u"123456"_s}}));
    EXPECT_EQ(recues[3].entete("Authorization"), "Bearer " + jetonA.toUtf8());
    // Le dépôt : clés triées, sans saut de ligne, barres telles quelles.
    EXPECT_TRUE(recues[4].corps.startsWith(R"({"carnet":{)")) << recues[4].corps.constData();
    // The raw bytes are examined because parsing would hide the order of the keys. The name is
    // compared as UTF-8, unescaped.
    EXPECT_TRUE(recues[4].corps.endsWith(R"(,"nom":"Mac de Léa"})")) << recues[4].corps.constData();
    EXPECT_TRUE(recues[4].corps.contains("~/Documents/plan.pdf"));
    EXPECT_FALSE(recues[4].corps.contains('\n'));
    EXPECT_EQ(recues[4].methode, "PUT");
    const Recue &telechargement = recues[7];
    EXPECT_EQ(telechargement.methode, "GET");
    EXPECT_EQ(telechargement.requete, u"depuis=0"_s);
    EXPECT_EQ(recues[8].methode, "DELETE");
    // The query is decoded before the comparison, so the test does not depend on which characters
    // the client chose to percent-encode.
    EXPECT_EQ(QUrlQuery(recues[8].requete).queryItemValue(u"appareil"_s), appareilB);
}

// Each refusal of the server must come out as its own case. The steps share one server and its
// counters, so their order is part of the test.
TEST(ClientCompteHttp, RefusDeConnexion)
{
    BancCompteHttp banc;
    banc.compte.appareilsMax = 1;
    const QString verificateur = PKCE::verificateur();
    ASSERT_TRUE(
        terminer(fait(banc.client.demanderCode(u"lea@exemple.fr"_s, LangueInterface::fr, PKCE::defi(verificateur))))
            .valeur);
    EXPECT_EQ(echec(terminer(fait(banc.client.demanderCode(u"sans-arobase"_s, LangueInterface::fr, u"d"_s)))),
              ErreurCompte(Cas::adresseInvalide));
    // Puts the known address back after the refused request, so that the following connections are
    // judged on their link or code whatever that request left behind.
    banc.compte.email = u"lea@exemple.fr"_s;
    // The link is the right one but the verifier is freshly drawn and does not match the challenge
    // sent with the request: the link alone is not enough.
    EXPECT_EQ(echec(terminer(
                  banc.client.connecter(u"lea@exemple.fr"_s, appareilA, banc.compte.lienEnvoye, PKCE::verificateur()))),
              ErreurCompte(Cas::lienInvalide));
    // Three wrong codes use up the attempts. The fourth try, just below, carries the right code
    // and is refused all the same, with tropDEssais instead of codeFaux.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(echec(terminer(banc.client.connecter(u"lea@exemple.fr"_s, appareilA, u"000000"_s))),
                  ErreurCompte(Cas::codeFaux));
    EXPECT_EQ(echec(terminer(banc.client.connecter(u"lea@exemple.fr"_s, appareilA, u"123456"_s))),
              ErreurCompte(Cas::tropDEssais));
    // Clears the attempts so that device A can take the only place allowed by appareilsMax. The
    // right code from device B then fails on the number of devices and not on the code.
    banc.compte.essais = 0;
    banc.connecte(appareilA);
    EXPECT_EQ(echec(terminer(banc.client.connecter(u"lea@exemple.fr"_s, appareilB, u"123456"_s))),
              ErreurCompte(Cas::tropDAppareils));
}

TEST(ClientCompteHttp, TableDesErreurs)
{
    BancCompteHttp banc;
    std::optional<Reponse> imposee;
    // The lambda reads imposee by reference at each request, so the loop changes the answer simply
    // by assigning it before the call.
    banc.compte.incident = [&](const Recue &) { return imposee; };
    // A second server, target of the redirection. It must receive nothing, which the last line of
    // the test checks.
    ServeurBoucle ailleurs;
    Reponse lente = reponseJson(204, {});
    // Delays the answer by 200 ms; slowness of that order must not be taken for an error.
    lente.apres = 200ms;
    Reponse pasHttp;
    // Bytes that are not HTTP at all: there is no status to report, so the client is expected to
    // say it is offline.
    pasHttp.brut = "SSH-2.0-OpenSSH\r\n";

    struct Essai
    {
        const char *nom;
        Reponse reponse;
        // Empty means that the call must succeed.
        std::optional<ErreurCompte> attendue;
    };
    // The rules behind the rows: any tested 2xx succeeds and its body is ignored; otherwise the
    // word in erreur decides, whatever the status, provided it is known with its exact case.
    // Unknown word, number, HTML or empty body all fall back on reponseInattendue with the status
    // received.
    const Essai essais[] = {
        {"204 vide", Reponse{204}, std::nullopt},
        {"299", Reponse{299, "rien"}, std::nullopt},
        {"lente", lente, std::nullopt},
        {"300", Reponse{300}, ErreurCompte::reponseInattendue(300)},
        {"redirection", Reponse{302, {}, {{"Location", ailleurs.adresse().toString().toUtf8()}}},
         ErreurCompte::reponseInattendue(302)},
        {"401 connu", reponseJson(401, R"({"erreur":"session_invalide"})"), ErreurCompte(Cas::sessionInvalide)},
        {"401 inconnu", reponseJson(401, R"({"erreur":"jeton_perime"})"), ErreurCompte::reponseInattendue(401)},
        {"401 en capitales", reponseJson(401, R"({"erreur":"SESSION_INVALIDE"})"),
         ErreurCompte::reponseInattendue(401)},
        {"401 en HTML", Reponse{401, "<h1>Non</h1>"}, ErreurCompte::reponseInattendue(401)},
        {"401 vide", Reponse{401}, ErreurCompte::reponseInattendue(401)},
        {"401 code non texte", reponseJson(401, R"({"erreur":7})"), ErreurCompte::reponseInattendue(401)},
        {"500 connu", reponseJson(500, R"({"erreur":"service_indisponible"})"), ErreurCompte(Cas::serviceIndisponible)},
        {"413", reponseJson(413, R"({"erreur":"carnet_trop_grand"})"), ErreurCompte(Cas::carnetTropGrand)},
        {"429", reponseJson(429, R"({"erreur":"trop_de_demandes"})"), ErreurCompte(Cas::tropDeDemandes)},
        {"503 envoi", reponseJson(503, R"({"erreur":"envoi_indisponible"})"), ErreurCompte(Cas::envoiIndisponible)},
        {"400 expiré", reponseJson(400, R"({"erreur":"code_expire"})"), ErreurCompte(Cas::codeExpire)},
        {"pas du HTTP", pasHttp, ErreurCompte(Cas::horsLigne)},
    };
    for (const Essai &essai : essais) {
        imposee = essai.reponse;
        // deconnecter expects no content, so the outcome depends on the status and the error word
        // alone.
        const auto issue = terminer(fait(banc.client.deconnecter(u"jeton"_s)));
        ASSERT_TRUE(issue.finie) << essai.nom;
        EXPECT_EQ(issue.erreurDe<ErreurCompte>(), essai.attendue) << essai.nom;
        // An error of another type would also leave erreurDe empty and pass the comparison above;
        // this check demands that there be no error of any type.
        if (!essai.attendue) {
            EXPECT_FALSE(issue.erreur) << essai.nom;
        }
    }
    // Proves that the 302 was reported and not followed: a followed redirection would have carried
    // a request to this server.
    EXPECT_TRUE(ailleurs.recues.isEmpty());
}

TEST(ClientCompteHttp, CorpsMalFormes)
{
    BancCompteHttp banc;
    QByteArray corps;
    // The status stays 200 throughout and only corps changes, read by reference. Every rejection
    // in this test therefore comes from the content, hence the single expected error below.
    banc.compte.incident = [&](const Recue &) { return std::optional(reponseJson(200, corps)); };
    const ErreurCompte mauvais = ErreurCompte::reponseInattendue(200);

    for (const QByteArray &texte : {QByteArray("pas du json"), QByteArray("[]"), QByteArray(R"({"jeton":12})"),
                                    QByteArray(R"({"autre":"x"})"), QByteArray()}) {
        corps = texte;
        EXPECT_EQ(echec(terminer(banc.client.connecter(u"a@b.fr"_s, appareilA, u"1"_s))), mauvais) << texte.constData();
    }
    // An unknown key does not disturb the reading, which lets the server add fields.
    corps = R"({"jeton":"pml-session","plus":1})";
    EXPECT_EQ(terminer(banc.client.connecter(u"a@b.fr"_s, appareilA, u"1"_s)).valeur, SessionOuverte{u"pml-session"_s});

    for (const QByteArray &texte : {QByteArray("[]"), QByteArray("\"ok\""), QByteArray()}) {
        corps = texte;
        EXPECT_EQ(echec(terminer(fait(banc.client.etat(u"j"_s)))), mauvais) << texte.constData();
    }

    // In the list of devices one bad entry is enough to refuse the whole answer, unlike the
    // notebooks, where entries are set aside one by one. The identifier and the name are both
    // compulsory.
    for (const QByteArray &texte :
         {QByteArray(R"({"appareils":{}})"), QByteArray(R"({})"), QByteArray(R"({"appareils":[1]})"),
          QByteArray(R"({"appareils":[{"appareil":"a"}]})"), QByteArray(R"({"appareils":[{"nom":"n"}]})")}) {
        corps = texte;
        EXPECT_EQ(echec(terminer(banc.client.appareils(u"j"_s))), mauvais) << texte.constData();
    }
    // The optional fields are read leniently: a date that cannot be read becomes empty and a ceMac
    // that is not a boolean counts as false. The second date has an offset without colon: 12:00 at
    // +0200 is 10:00 UTC.
    corps = R"({"appareils":[{"appareil":"a","nom":"n","synchroLe":"hier","ceMac":"oui"},)"
            R"({"appareil":"b","nom":"m","synchroLe":"2024-03-01T12:00:00+0200","ceMac":true}]})";
    const auto liste = terminer(banc.client.appareils(u"j"_s));
    ASSERT_TRUE(liste.valeur);
    EXPECT_EQ(*liste.valeur,
              (QList<AppareilSynchronise>{
                  {u"a"_s, u"n"_s, std::nullopt, false},
                  {u"b"_s, u"m"_s, QDateTime::fromString(u"2024-03-01T10:00:00Z"_s, Qt::ISODate), true}}));
    corps = R"({"appareils":[]})";
    EXPECT_EQ(terminer(banc.client.appareils(u"j"_s)).valeur, QList<AppareilSynchronise>{});

    // Un repère qui n'est pas un entier de 64 bits ne se lit pas ; une fraction est abandonnée.
    for (const QByteArray &texte :
         {QByteArray(R"({"carnets":[]})"), QByteArray(R"({"repere":"3","carnets":[]})"),
          QByteArray(R"({"repere":1e300,"carnets":[]})"), QByteArray(R"({"repere":-1e19,"carnets":[]})"),
          QByteArray(R"({"repere":9223372036854775808,"carnets":[]})"), QByteArray(R"({"repere":3})"),
          QByteArray(R"({"repere":3,"carnets":[3]})"), QByteArray(R"({"repere":3,"carnets":{}})")}) {
        corps = texte;
        EXPECT_EQ(echec(terminer(banc.client.recevoir(u"j"_s, 0))), mauvais) << texte.constData();
    }
    // 7.9 gives 7, and a suite that is not a boolean counts as no next page, so the download ends
    // after this one.
    corps = R"({"repere":7.9,"carnets":[],"suite":"oui"})";
    EXPECT_EQ(terminer(banc.client.recevoir(u"j"_s, 0)).valeur, (Reception{7, {}, 0}));
    // The largest 64-bit integer must come through exactly. Reading it as a double would round it
    // up to 9223372036854775808, the value refused in the list above.
    corps = R"({"repere":9223372036854775807,"carnets":[]})";
    EXPECT_EQ(terminer(banc.client.recevoir(u"j"_s, 0)).valeur->repere, std::numeric_limits<qint64>::max());
}

TEST(ClientCompteHttp, EntreesIllisiblesLaisseesDeCote)
{
    BancCompteHttp banc;
    // The valid model from which the faulty notebooks are derived, each by a single change, so
    // that each refusal has one cause.
    const QJsonObject bon = carnetDe(u"iMac"_s).versJSON().toObject();
    QJsonObject v2 = bon;
    v2.insert(u"version"_s, 2);
    QJsonObject sansSupprimes = bon;
    sansSupprimes.remove(u"supprimes"_s);
    // Six entries, of which a and e are kept. The four ignored are the one without device, version
    // 2, a notebook given as text, and the one lacking supprimes. A name that is not text is no
    // reason to drop the entry: e arrives with an empty name.
    const QJsonArray carnets{
        // Le nom d'un autre ordinateur se montre : il arrive nettoyé.
        QJsonObject{{u"appareil"_s, u"a"_s}, {u"nom"_s, u"\x1b[2JA\u202E\x07"_s}, {u"carnet"_s, bon}},
        QJsonObject{{u"nom"_s, u"sans appareil"_s}, {u"carnet"_s, bon}},
        QJsonObject{{u"appareil"_s, u"b"_s}, {u"carnet"_s, v2}},
        QJsonObject{{u"appareil"_s, u"c"_s}, {u"carnet"_s, u"{}"_s}},
        QJsonObject{{u"appareil"_s, u"d"_s}, {u"carnet"_s, sansSupprimes}},
        QJsonObject{{u"appareil"_s, u"e"_s}, {u"nom"_s, 3}, {u"carnet"_s, bon}},
    };
    banc.compte.incident = [&](const Recue &) {
        return std::optional(
            reponseJson(200, QJsonDocument(QJsonObject{{u"repere"_s, 5}, {u"carnets"_s, carnets}}).toJson()));
    };
    const auto issue = terminer(banc.client.recevoir(u"j"_s, 0));
    ASSERT_TRUE(issue.valeur);
    EXPECT_EQ(issue.valeur->ignores, 4);
    ASSERT_EQ(issue.valeur->carnets.size(), 2);
    EXPECT_EQ(issue.valeur->carnets[0].appareil, u"a"_s);
    EXPECT_EQ(issue.valeur->carnets[0].nom, u"A"_s);
    // Compared with the model read back through the same parser, since a new carnetDe would have
    // other UUIDs.
    EXPECT_EQ(issue.valeur->carnets[0].carnet, CarnetPartage::depuisJSON(bon));
    EXPECT_EQ(issue.valeur->carnets[1].appareil, u"e"_s);
    EXPECT_EQ(issue.valeur->carnets[1].nom, QString());
}

// Les raccourcis d'un autre ordinateur se montrent : leurs mots et leurs titres arrivent nettoyés, le reste intact.
TEST(ClientCompteHttp, LesRaccourcisRecusArriventNettoyes)
{
    BancCompteHttp banc;
    // Two shortcuts, of which only the first is dirtied: the second shows that a normal entry goes
    // through unchanged.
    CarnetPartage sale = carnetDe(u"Mac\u202E"_s, 2);
    sale.raccourcis[0].mot = u"\u202Eevil\x07"_s;
    // The whole colour sequence must go, not just its escape character; otherwise [31m would
    // remain visible in the title.
    sale.raccourcis[0].titre = u"LIVE\x1b[31m rouge\x1b[0m\u2066"_s;
    const QJsonArray carnets{QJsonObject{{u"appareil"_s, u"a"_s}, {u"carnet"_s, sale.versJSON()}}};
    banc.compte.incident = [&](const Recue &) {
        return std::optional(
            reponseJson(200, QJsonDocument(QJsonObject{{u"repere"_s, 5}, {u"carnets"_s, carnets}}).toJson()));
    };
    const auto issue = terminer(banc.client.recevoir(u"j"_s, 0));
    ASSERT_TRUE(issue.valeur);
    ASSERT_EQ(issue.valeur->carnets.size(), 1);
    // Starts from the dirty notebook and corrects three fields only. Equality then proves that
    // identifiers, paths, dates and the other shortcut were left alone.
    CarnetPartage attendu = sale;
    attendu.nomMac = u"Mac"_s;
    attendu.raccourcis[0].mot = u"evil"_s;
    attendu.raccourcis[0].titre = u"LIVE rouge"_s;
    EXPECT_EQ(issue.valeur->carnets[0].carnet, attendu);
}

// Les noms des ordinateurs viennent du serveur : ni échappement, ni contrôle, ni retournement n'en sort.
TEST(ClientCompteHttp, LesNomsDesOrdinateursArriventNettoyes)
{
    BancCompteHttp banc;
    // The title-setting sequence goes from the escape to the bell, text included, so titre
    // disappears too. The final zero character is really in the string, because the literal suffix
    // receives the length.
    const QJsonArray appareils{
        QJsonObject{{u"appareil"_s, u"a"_s}, {u"nom"_s, u"EVIL\u202E\u2066 Mac\x1b]0;titre\x07\x00"_s}},
        QJsonObject{{u"appareil"_s, u"b"_s}, {u"nom"_s, u"Poste B"_s}, {u"ceMac"_s, true}},
    };
    banc.compte.incident = [&](const Recue &) {
        return std::optional(reponseJson(200, QJsonDocument(QJsonObject{{u"appareils"_s, appareils}}).toJson()));
    };
    const auto issue = terminer(banc.client.appareils(u"j"_s));
    ASSERT_TRUE(issue.valeur);
    ASSERT_EQ(issue.valeur->size(), 2);
    EXPECT_EQ(issue.valeur->at(0).id, u"a"_s);
    EXPECT_EQ(issue.valeur->at(0).nom, u"EVIL Mac"_s);
    EXPECT_EQ(issue.valeur->at(1).nom, u"Poste B"_s);
}

TEST(ClientCompteHttp, PagesDuTelechargement)
{
    BancCompteHttp banc;
    // One notebook per page, which forces the client to follow the pages by itself.
    banc.compte.taillePage = 1;
    const QString jeton = banc.connecte(appareilA);
    for (int i = 0; i < 3; ++i) {
        const QString autre = u"autre-"_s + QString::number(i);
        banc.compte.appareils.insert(autre, {});
        // Each deposit takes the next rank of the server, here 1, 2 and 3; the download is ordered
        // by these marks.
        banc.compte.depots.append(
            {autre, u"Mac "_s + QString::number(i), carnetDe(u"M"_s).versJSON().toObject(), ++banc.compte.dernierRang});
    }
    const auto tout = terminer(banc.client.recevoir(jeton, 0));
    ASSERT_TRUE(tout.valeur);
    EXPECT_EQ(tout.valeur->carnets.size(), 3);
    EXPECT_EQ(tout.valeur->repere, 3);
    // Two requests for the connection, code and then connection, and three pages: no fourth
    // request is made to discover that nothing is left.
    EXPECT_EQ(banc.compte.serveur.recues.size(), 2 + 3);
    // Resuming from mark 2 brings only the deposit of rank 3.
    const auto reprise = terminer(banc.client.recevoir(jeton, 2));
    EXPECT_EQ(reprise.valeur->carnets.size(), 1);
    EXPECT_EQ(reprise.valeur->repere, 3);
}

// A server that claims there is always another page must not hold the client forever. The played
// server answers with the requested mark plus pas, so each row chooses how the mark moves.
TEST(ClientCompteHttp, BornesDeLaBoucleDePages)
{
    BancCompteHttp banc;
    qint64 pas = 1;
    int pageEnEchec = 0;
    int pages = 0;
    banc.compte.incident = [&](const Recue &recue) {
        ++pages;
        // pages is already incremented, so it starts at 1 and a pageEnEchec of 0 matches no page.
        if (pages == pageEnEchec)
            return std::optional(reponseJson(503, R"({"erreur":"service_indisponible"})"));
        const qint64 depuis = QUrlQuery(recue.requete).queryItemValue(u"depuis"_s).toLongLong();
        const QJsonArray carnets{
            QJsonObject{{u"appareil"_s, u"a"_s}, {u"carnet"_s, carnetDe(u"M"_s).versJSON().toObject()}}};
        return std::optional(reponseJson(
            200, QJsonDocument(QJsonObject{{u"repere"_s, depuis + pas}, {u"carnets"_s, carnets}, {u"suite"_s, true}})
                     .toJson()));
    };
    struct CasPages
    {
        const char *nom;
        qint64 pas;
        int pageEnEchec;
        int pagesAttendues;
        // Empty means that the whole download must fail.
        std::optional<qint64> repere;
    } const cas[] = {
        {"toujours une suite", 1, 0, 50, 100 + 50},
        {"repère immobile", 0, 0, 1, 100},
        {"repère qui recule", -4, 0, 1, 96},
        {"échec à la troisième page", 1, 3, 3, std::nullopt},
    };
    for (const CasPages &c : cas) {
        // The lambda reads these variables by reference; they are set again for every row, and the
        // counter goes back to zero.
        pas = c.pas;
        pageEnEchec = c.pageEnEchec;
        pages = 0;
        const auto issue = terminer(banc.client.recevoir(u"j"_s, 100));
        EXPECT_EQ(pages, c.pagesAttendues) << c.nom;
        if (c.repere) {
            ASSERT_TRUE(issue.valeur) << c.nom;
            EXPECT_EQ(issue.valeur->repere, *c.repere) << c.nom;
            // Each page carries one notebook, so the number kept equals the number of pages,
            // including the page whose mark did not advance.
            EXPECT_EQ(issue.valeur->carnets.size(), c.pagesAttendues) << c.nom;
        } else {
            // A failure on the third page fails the whole call: the notebooks of the first two are
            // not returned as a partial result.
            EXPECT_FALSE(issue.valeur) << c.nom;
            EXPECT_EQ(echec(issue), ErreurCompte(Cas::serviceIndisponible)) << c.nom;
        }
    }
}

TEST(ClientCompteHttp, ReponseDemesureeEtServeurAbsent)
{
    BancCompteHttp banc;
    banc.compte.incident = [&](const Recue &) {
        // The body is well-formed JSON of a little over 33 MiB, so only its size can cause the
        // refusal. The error carries 0 and not the 200 of the answer.
        return std::optional(reponseJson(200, R"({"jeton":")" + QByteArray(33 * 1024 * 1024, 'a') + R"("})"));
    };
    EXPECT_EQ(echec(terminer(banc.client.connecter(u"a@b.fr"_s, appareilA, u"1"_s))),
              ErreurCompte::reponseInattendue(0));

    quint16 port = 0;
    {
        // Opened only to obtain a port number, then destroyed at the closing brace: nobody listens
        // on that port any more and the connection fails.
        ServeurBoucle ferme;
        port = ferme.port();
    }
    plateforme::TransportQt transport;
    ClientCompte absent(*Adresse::analyser(u"http://127.0.0.1:%1/"_s.arg(port)), transport);
    EXPECT_EQ(echec(terminer(fait(absent.etat(u"j"_s)))), ErreurCompte(Cas::horsLigne));
}

// Un serveur qui répond à chaque appel par un gigaoctet en morceaux : le client cesse de lire à la borne de la
// réponse, celle d'une page de carnets comme celle des petites réponses, et n'en garde pas davantage.
TEST(ClientCompteHttp, UnGigaoctetEnMorceauxEstRefuseASaBorne)
{
    constexpr qint64 mo = 1024 * 1024;
    ServeurBrut serveur;
    // The answer is chunked and announces no total length. The client cannot refuse it from the
    // headers and has to count what it reads.
    serveur.flot = ServeurBrut::Flot{"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                     "Transfer-Encoding: chunked\r\n\r\n",
                                     1024 * mo, true};
    plateforme::TransportQt transport;
    const ClientCompte client(*Adresse::analyser(serveur.adresse().toString()), transport);
    struct CasBorne
    {
        const char *nom;
        // The lambda is itself a coroutine and reaches its captures through the closure object.
        // The array cas keeps that object alive until terminer has returned.
        std::function<QCoro::Task<bool>()> appel;
        qint64 borne;
    };
    const CasBorne cas[] = {
        {"page de carnets",
         [&]() -> QCoro::Task<bool> {
             co_await client.recevoir(u"j"_s, 0);
             co_return true;
         },
         ClientCompte::tailleMaxPage},
        {"ordinateurs",
         [&]() -> QCoro::Task<bool> {
             co_await client.appareils(u"j"_s);
             co_return true;
         },
         ClientCompte::tailleMaxReponse},
    };
    for (const CasBorne &c : cas) {
        SCOPED_TRACE(c.nom);
        // The counter of the server is cumulative, so it is cleared to measure each call alone.
        serveur.envoyes = 0;
        EXPECT_EQ(echec(terminer(c.appel(), 1min)), ErreurCompte::reponseInattendue(0));
        // Le serveur garde un peu d'avance (un mégaoctet) et les prises en tiennent autant : rien de plus.
        EXPECT_GT(serveur.envoyes, c.borne);
        // The margin of 4 MiB covers what was sent but not read; without a limit on the client
        // side, the counter would run towards the full gigabyte.
        EXPECT_LE(serveur.envoyes, c.borne + 4 * mo);
        std::cout << c.nom << " : refusée après " << serveur.envoyes / 1024 << " Kio débités\n";
    }
}

// Plain http is accepted towards the loopback in the other tests but refused towards a host name.
// The refusal comes from the transport as an ErreurHttp, so the client must let it through without
// turning it into an account error.
TEST(ClientCompteHttp, AdresseEnClairRefusee)
{
    BancCompteHttp banc;
    ClientCompte enClair(*Adresse::analyser(u"http://compte.pimlet.fr/"_s), banc.transport);
    const auto issue = terminer(fait(enClair.etat(u"j"_s)));
    ASSERT_TRUE(issue.finie);
    const auto refus = issue.erreurDe<plateforme::ErreurHttp>();
    ASSERT_TRUE(refus);
    EXPECT_EQ(refus->code, plateforme::ErreurHttp::Code::adresseRefusee);
}
