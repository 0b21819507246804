// Le connecteur du relais sur le vrai transport, face à un relais joué en boucle locale.
#include "Corvane/Assistant/ImpressionRelais.h"
#include "Corvane/Assistant/RelaisConnector.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/Linux/Attente.h"
#include "Plateforme/Linux/ServeurBoucle.h"
#include "Plateforme/Linux/ServeurBrut.h"
#include "Plateforme/Linux/TransportQt.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "commun/Patience.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace corvane;
using plateforme::Annulation;
using plateforme::ErreurHttp;
using plateforme::TacheAnnulee;
using plateforme::TransportQt;
using Cas = ErreurRelais::Cas;
using Reponse = ServeurBoucle::Reponse;
using Recue = ServeurBoucle::Recue;

namespace {

// Serves both as the key handed to the connector and as the text searched for in errors and log
// lines, so it must be distinctive enough not to turn up there by chance.
const QString cle = u"cle-de-boucle-7f3a"_s;

// Un relais en boucle locale sous « /relais/ », le vrai transport, et le journal capturé tout du long.
struct BancRelaisHttp
{
    // The initialisers run in the order the members are declared: serveur must already be
    // listening, since its address goes into relais, and transport must already exist.
    explicit BancRelaisHttp(ServeurBoucle::Script script)
        : serveur(std::move(script))
        , relais(Agent(u"talvir"_s, u"Hal"_s), *Adresse::analyser(serveur.adresse(u"/relais/"_s).toString()), transport,
                 [this]() -> QCoro::Task<std::optional<QString>> {
                     // Both key fields are read when the connector asks for the key, not when the
                     // bench is built, so a test can change them between two calls. Because the
                     // lambda is a coroutine, the exception is kept in the task and reaches the
                     // connector when it awaits the key.
                     if (cleIllisible)
                         throw std::runtime_error("trousseau fermé");
                     co_return cleLue;
                 })
    {}

    IssueTache<DemandeID> envoyer(const QString &texte, Annulation jeton = {})
    {
        return noter(terminer(relais.envoyer(texte, std::move(jeton))));
    }
    IssueTache<EtatDemande> etat(const QString &identifiant)
    {
        return noter(terminer(relais.etat(DemandeID(identifiant), {})));
    }

    // Every outcome obtained through the bench passes here: it must be finished, and the text of a
    // relay error is kept for the test that looks for the key in it. Other errors, such as a
    // cancellation, leave no text. The check is an EXPECT because ASSERT needs a function
    // returning void.
    template <typename T>
    IssueTache<T> noter(IssueTache<T> issue)
    {
        EXPECT_TRUE(issue.finie);
        if (const auto erreur = issue.template erreurDe<ErreurRelais>())
            textesErreurs.append(QString::fromUtf8(erreur->what()));
        return issue;
    }

    // Declared first, hence built first and destroyed last: the capture covers the start and the
    // shutdown of the server, the transport and the connector.
    Journal::Capture journal;
    ServeurBoucle serveur;
    TransportQt transport;
    // Without a value, the lookup succeeds but finds no key; cleIllisible, tested first, makes the
    // lookup itself fail.
    std::optional<QString> cleLue = cle;
    bool cleIllisible = false;
    RelaisConnector relais;
    QStringList textesErreurs;
};

// Passing {} as the body gives an empty body, not an empty JSON object: json(401, {}) sends a
// status with nothing to parse.
Reponse json(int statut, const QByteArray &corps)
{
    return Reponse{statut, corps, {{"Content-Type", "application/json"}}};
}

} // namespace

TEST(RelaisHttp, creerUneDemande)
{
    BancRelaisHttp banc([](const Recue &) { return json(201, R"({"id":"d-42","cree":"maintenant"})"); });
    const auto issue = banc.envoyer(u"  Que dit la météo ? \n"_s);
    // The reply also carries a "cree" field, which must not prevent the identifier from being
    // read.
    EXPECT_EQ(issue.valeur, DemandeID(u"d-42"_s));
    // ASSERT rather than EXPECT, because first() on an empty list is not allowed.
    ASSERT_EQ(banc.serveur.recues.size(), 1);
    const Recue &recue = banc.serveur.recues.first();
    EXPECT_EQ(recue.methode, "POST");
    // The connector's path is added after the base address: "/relais/" followed by "api/demandes".
    // A path resolved from the root would lose the prefix.
    EXPECT_EQ(recue.chemin, u"/relais/api/demandes"_s);
    EXPECT_EQ(recue.entete("Authorization"), "Bearer " + cle.toUtf8());
    EXPECT_EQ(recue.entete("Accept"), "application/json");
    EXPECT_EQ(recue.entete("Content-Type"), "application/json");
    const QJsonObject corps = QJsonDocument::fromJson(recue.corps).object();
    // The whole object is compared, so an extra field, such as the agent's name "Hal", would fail.
    // The text went in with two leading spaces and a trailing space and newline, and must come out
    // trimmed.
    EXPECT_EQ(corps, (QJsonObject{{u"agent"_s, u"talvir"_s}, {u"texte"_s, u"Que dit la météo ?"_s}}));
}

TEST(RelaisHttp, chaqueStatutALEnvoi)
{
    // The target of the 302 below. It lives outside the loop so that a single check at the end
    // covers every case.
    ServeurBoucle ailleurs;
    struct Essai
    {
        const char *nom;
        Reponse reponse;
        ErreurRelais attendue;
    };
    // Valid JSON with a non-empty identifier of 9 MiB (9,437,184 bytes): nothing but its size
    // distinguishes it from a reply that would be accepted.
    Reponse enorme = json(201, R"({"id":")" + QByteArray(9 * 1024 * 1024, 'a') + R"("})");
    Reponse pasHttp;
    pasHttp.brut = "SSH-2.0-OpenSSH\r\n";
    // Creation accepts only 201, and only with a usable identifier. A 200 with a good body is
    // therefore refused, and a 404 counts as an unavailable relay, since no request exists yet
    // that could be unknown.
    const Essai essais[] = {
        {"201 sans identifiant", json(201, R"({"id":""})"), ErreurRelais(Cas::reponseIllisible)},
        {"201 pas du JSON", Reponse{201, "<html>créé</html>", {}}, ErreurRelais(Cas::reponseIllisible)},
        {"201 énorme", enorme, ErreurRelais(Cas::reponseIllisible)},
        // Des octets qui ne sont pas du HTTP : un échec du réseau, que Qt retente sur une connexion neuve.
        {"pas du HTTP", pasHttp, ErreurRelais::reseau(ErreurHttp::Code::connexionPerdue)},
        {"400 avec raison", json(400, R"({"erreur":"question hors sujet"})"),
         ErreurRelais::demandeRefusee(u"question hors sujet"_s)},
        {"400 en HTML", Reponse{400, "<h1>Bad Request</h1>", {}}, ErreurRelais::demandeRefusee({})},
        {"401", json(401, {}), ErreurRelais(Cas::cleRefusee)},
        {"403", json(403, R"({"erreur":"non"})"), ErreurRelais(Cas::cleRefusee)},
        {"404 à la création", json(404, {}), ErreurRelais::relaisIndisponible(404)},
        {"200 au lieu de 201", json(200, R"({"id":"x"})"), ErreurRelais::relaisIndisponible(200)},
        {"500", json(500, {}), ErreurRelais::relaisIndisponible(500)},
        {"503", json(503, {}), ErreurRelais::relaisIndisponible(503)},
        {"redirection", Reponse{302, {}, {{"Location", ailleurs.adresse(u"/api/demandes"_s).toEncoded()}}},
         ErreurRelais::relaisIndisponible(302)},
        {"redirection permanente en clair", Reponse{308, {}, {{"Location", "http://relais.invalid/api/demandes"}}},
         ErreurRelais::relaisIndisponible(308)},
    };
    for (const auto &e : essais) {
        // Each case gets its own server, so the count of received requests starts from zero. The
        // script may hold e by reference because the bench dies before the next turn of the loop.
        BancRelaisHttp banc([&](const Recue &) { return e.reponse; });
        EXPECT_EQ(banc.envoyer(u"question"_s).erreurDe<ErreurRelais>(), e.attendue) << e.nom;
        // Raw bytes allow more than one request, because Qt may try again by itself. For the other
        // replies exactly one is required: a POST sent twice could create the same request twice.
        if (e.reponse.brut) {
            EXPECT_GE(banc.serveur.recues.size(), 1) << e.nom;
        } else {
            EXPECT_EQ(banc.serveur.recues.size(), 1) << e.nom;
        }
    }
    // La clé n'est jamais partie ailleurs.
    EXPECT_TRUE(ailleurs.recues.isEmpty());
}

TEST(RelaisHttp, chaqueStatutALaLecture)
{
    // Each row fills either etat or erreur. Both are compared, so a success must carry no error
    // and a failure no value.
    struct Essai
    {
        const char *nom;
        Reponse reponse;
        std::optional<EtatDemande> etat;
        std::optional<ErreurRelais> erreur;
    };
    // Here 200 is the only accepted status: 201, right for a creation, makes the relay
    // unavailable, and 404 now means an unknown request. State words are case-sensitive: "repondu"
    // is read, "Repondu" is not.
    const Essai essais[] = {
        {"en attente", json(200, R"({"etat":"en_attente","reponse":null})"), EtatDemande::enAttente(), {}},
        {"en cours", json(200, R"({"etat":"en_cours"})"), EtatDemande::enCours(), {}},
        {"répondu", json(200, R"({"etat":"repondu","reponse":"**Oui**"})"), EtatDemande::repondu(u"**Oui**"_s), {}},
        {"erreur", json(200, R"({"etat":"erreur","reponse":"quota"})"), EtatDemande::erreur(u"quota"_s), {}},
        {"mot inconnu", json(200, R"({"etat":"Repondu"})"), {}, ErreurRelais(Cas::reponseIllisible)},
        {"pas du JSON", Reponse{200, "ok", {}}, {}, ErreurRelais(Cas::reponseIllisible)},
        {"404", json(404, {}), {}, ErreurRelais(Cas::demandeInconnue)},
        {"401", json(401, {}), {}, ErreurRelais(Cas::cleRefusee)},
        {"400", json(400, R"({"erreur":"identifiant"})"), {}, ErreurRelais::demandeRefusee(u"identifiant"_s)},
        {"201", json(201, R"({"etat":"en_cours"})"), {}, ErreurRelais::relaisIndisponible(201)},
        {"503", json(503, {}), {}, ErreurRelais::relaisIndisponible(503)},
        {"301",
         Reponse{301, {}, {{"Location", "https://ailleurs.invalid/"}}},
         {},
         ErreurRelais::relaisIndisponible(301)},
    };
    for (const auto &e : essais) {
        BancRelaisHttp banc([&](const Recue &) { return e.reponse; });
        const auto issue = banc.etat(u"Ab-9"_s);
        EXPECT_EQ(issue.valeur, e.etat) << e.nom;
        EXPECT_EQ(issue.erreurDe<ErreurRelais>(), e.erreur) << e.nom;
        // A failure here leaves the whole test, not just this row, so the remaining rows are not
        // run.
        ASSERT_EQ(banc.serveur.recues.size(), 1) << e.nom;
        const Recue &recue = banc.serveur.recues.first();
        EXPECT_EQ(recue.methode, "GET");
        EXPECT_EQ(recue.chemin, u"/relais/api/demandes/Ab-9"_s);
        EXPECT_EQ(recue.entete("Authorization"), "Bearer " + cle.toUtf8());
        EXPECT_EQ(recue.entete("Accept"), "application/json");
        // A GET has no body, so it must not announce a content type, unlike the creation.
        EXPECT_TRUE(recue.entete("Content-Type").isEmpty());
    }
}

TEST(RelaisHttp, lesVerificationsPassentAvantToutAppel)
{
    struct Essai
    {
        const char *nom;
        // Runs once the bench is built and before the call; it can therefore only change what the
        // connector looks up later, such as the key.
        std::function<void(BancRelaisHttp &)> preparer;
        std::function<ErreurRelais(BancRelaisHttp &)> appeler;
        ErreurRelais attendue;
    };
    const auto envoyer = [](const QString &texte) {
        // The text is captured by copy because the returned function is stored in the table and
        // called after the argument has gone. It dereferences the error directly, so a row must
        // describe a call that fails with ErreurRelais.
        return [texte](BancRelaisHttp &b) { return *b.envoyer(texte).erreurDe<ErreurRelais>(); };
    };
    const auto lire = [](const QString &identifiant) {
        return [identifiant](BancRelaisHttp &b) { return *b.etat(identifiant).erreurDe<ErreurRelais>(); };
    };
    const auto illisible = [](BancRelaisHttp &b) { b.cleIllisible = true; };
    const auto sansCle = [](BancRelaisHttp &b) { b.cleLue = std::nullopt; };
    const auto rien = [](BancRelaisHttp &) {};
    // The unreadable key reveals the order of the checks: if the key were looked up first, the
    // empty text would give cleIllisible instead of texteVide. 4001 characters is one more than
    // the limit of 4000. A key containing a line break is reported as unreadable, before any
    // header is sent.
    const Essai essais[] = {
        {"envoi vide avant la clé", illisible, envoyer(u" \n "_s), ErreurRelais(Cas::texteVide)},
        {"envoi trop long avant la clé", illisible, envoyer(QString(4001, u'x')), ErreurRelais::texteTropLong(4000)},
        {"clé illisible", illisible, envoyer(u"q"_s), ErreurRelais(Cas::cleIllisible)},
        {"clé absente", sansCle, envoyer(u"q"_s), ErreurRelais(Cas::cleAbsente)},
        {"clé qui injecterait un en-tête", [](BancRelaisHttp &b) { b.cleLue = cle + u"\r\nX-Injecte: oui"_s; },
         envoyer(u"q"_s), ErreurRelais(Cas::cleIllisible)},
        {"identifiant avec une barre, avant la clé", illisible, lire(u"../autre"_s),
         ErreurRelais(Cas::demandeInconnue)},
        {"identifiant vide", rien, lire(u""_s), ErreurRelais(Cas::demandeInconnue)},
        {"lecture, clé illisible", illisible, lire(u"Ab-9"_s), ErreurRelais(Cas::cleIllisible)},
        {"lecture, clé absente", sansCle, lire(u"Ab-9"_s), ErreurRelais(Cas::cleAbsente)},
    };
    for (const auto &e : essais) {
        // The script would accept a creation, so a request that slipped past the checks would show
        // up in recues rather than be hidden by a server error.
        BancRelaisHttp banc([](const Recue &) { return json(201, R"({"id":"x"})"); });
        e.preparer(banc);
        EXPECT_EQ(e.appeler(banc), e.attendue) << e.nom;
        EXPECT_TRUE(banc.serveur.recues.isEmpty()) << e.nom;
    }
}

TEST(RelaisHttp, unRelaisLentSAnnule)
{
    Annulation jeton;
    BancRelaisHttp banc([&](const Recue &) {
        // Cancelling from the script guarantees that the request has already reached the server:
        // the test covers a call in flight, not one cancelled before it starts. envoyer holds a
        // copy of this token, and the cancellation must reach it.
        jeton.annuler();
        Reponse r;
        r.jamais = true;
        return r;
    });
    const auto issue = banc.envoyer(u"question"_s, jeton);
    EXPECT_TRUE(issue.erreurDe<TacheAnnulee>());
    EXPECT_EQ(banc.serveur.recues.size(), 1);
}

TEST(RelaisHttp, laCleNApparaitNiDansLesErreursNiDansLeJournal)
{
    // The server is opened only to obtain a port, then destroyed at the end of the block: nothing
    // listens there any more and a connection is refused.
    quint16 portFerme = 0;
    {
        ServeurBoucle ferme;
        portFerme = ferme.port();
    }
    // The script gives two different failures: a refused key for the POST, and bytes that are not
    // HTTP for the GET.
    BancRelaisHttp banc([](const Recue &recue) {
        if (recue.methode == "POST")
            return json(401, R"({"erreur":"clé inconnue"})");
        Reponse r;
        r.brut = "n'importe quoi\r\n\r\n";
        return r;
    });
    banc.envoyer(u"question"_s);
    banc.etat(u"Ab-9"_s);
    // The key is now unusable because of its final line break, so the error comes from the key
    // itself and not from a reply.
    banc.cleLue = cle + u"\n"_s;
    banc.envoyer(u"question"_s);
    // Un relais éteint : le transport journalise l'échec.
    RelaisConnector eteint(Agent::talvir(), *Adresse::analyser(u"http://127.0.0.1:%1/"_s.arg(portFerme)),
                           banc.transport, []() -> QCoro::Task<std::optional<QString>> { co_return cle; });
    // This connector has its own key lookup but shares the bench's transport; its error goes
    // through noter to join the other three.
    banc.noter(terminer(eteint.envoyer(u"question"_s, {})));

    // One text per call: two sends and one read on the bench, then one send to the closed port.
    // Without this count, the loop below could pass on an empty list.
    ASSERT_EQ(banc.textesErreurs.size(), 4);
    for (const QString &texte : banc.textesErreurs)
        EXPECT_FALSE(texte.contains(cle)) << texte.toStdString();
    // An empty capture would make the absence of the key meaningless, so the log must first be
    // shown to contain lines, including the refused connection.
    EXPECT_FALSE(banc.journal.lignes().isEmpty());
    EXPECT_TRUE(banc.journal.mentionne(u"connexionRefusee"));
    EXPECT_FALSE(banc.journal.mentionne(cle));
}

// Un relais qui répond goutte à goutte ne lâche jamais le délai d'inactivité : la demande échoue quand même, au
// bout des quinze secondes qu'un appel dure au plus. Les octets passent par le vrai réseau ; la durée de l'appel,
// en temps virtuel.
TEST(RelaisHttp, unRelaisAuCompteGouttesNeRetientPasLaDemande)
{
    ServeurBoucle serveur([](const Recue &) {
        Reponse r(201, R"({"id":"abc"})");
        r.goutte = std::chrono::milliseconds(20);
        r.sansFin = true;
        return r;
    });
    // Given to the transport so that the length of the call is measured in virtual time, while the
    // drops, 20 ms apart, arrive in real time.
    plateforme::TempsVirtuel temps;
    TransportQt transport(temps);
    RelaisConnector relais(Agent(u"talvir"_s, u"Hal"_s), *Adresse::analyser(serveur.adresse(u"/relais/"_s).toString()),
                           transport, []() -> QCoro::Task<std::optional<QString>> { co_return cle; });
    IssueTache<DemandeID> issue;
    // The task is kept in a variable while the test goes on; its result is written into issue,
    // which must therefore outlive it.
    const QCoro::Task<> envoi = attraper(relais.envoyer(u"question"_s, {}), issue);
    // La réponse arrive octet par octet : l'appel vit tant que sa durée n'est pas atteinte.
    ASSERT_TRUE(borne::attendreQue([&] { return serveur.gouttes >= 5; }));
    // Stops at 14,999 ms, one short of the limit, and lets Qt handle its events: a limit that
    // fired too early would finish the call here. The next millisecond brings the total to exactly
    // 15,000.
    temps.avancer(std::chrono::seconds(15) - std::chrono::milliseconds(1));
    QCoreApplication::processEvents();
    EXPECT_FALSE(issue.finie);
    const int gouttes = serveur.gouttes;
    temps.avancer(std::chrono::milliseconds(1));
    ASSERT_TRUE(borne::attendreQue([&] { return issue.finie; }));
    const auto erreur = issue.erreurDe<ErreurRelais>();
    ASSERT_TRUE(erreur);
    EXPECT_EQ(erreur->cas, Cas::reseau);
    EXPECT_EQ(erreur->codeReseau, ErreurHttp::Code::delaiDepasse);
    EXPECT_GE(gouttes, 5);
}

// Un relais dont chaque lecture d'état est une réponse en morceaux coupée avant sa fin : la conversation échoue
// avec cette cause après quelques lectures, comme une première requête coupée, sans attendre la fin du temps
// accordé. Les pauses entre lectures passent en temps virtuel.
TEST(RelaisHttp, desLecturesToujoursCoupeesClosentLaConversation)
{
    // The chunk announces 0x20, that is 32 bytes, but only 12 follow. The 200 status arrives
    // intact, so the failure can only be noticed while the body is being read.
    ServeurBrut serveur;
    serveur.reponse = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
                      "20\r\n{\"etat\":\"en_";
    TransportQt transport;
    RelaisConnector relais(Agent(u"talvir"_s, u"Hal"_s), *Adresse::analyser(serveur.adresse(u"/relais/"_s).toString()),
                           transport, []() -> QCoro::Task<std::optional<QString>> { co_return cle; });
    plateforme::TempsVirtuel temps;
    IssueTache<QString> issue;
    // The lambda is kept in a named variable because its coroutine reaches the captured references
    // through the lambda object; a temporary would be gone by the time it resumes.
    const auto suivre = [&]() -> QCoro::Task<> {
        co_await attraper(relais.recevoir(DemandeID(u"abc"_s), RythmeSuivi::standard(), temps, temps, {}), issue);
    };
    const QCoro::Task<> suivi = suivre();
    ASSERT_TRUE(borne::attendreQue([&] { return issue.finie; }, borne::patience,
                                   [&] {
                                       QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                                       // Virtual time moves only when a pause is pending.
                                       // Advancing it during an HTTP read would add intervals that
                                       // the conversation never waited for and break the exact
                                       // duration checked below.
                                       if (temps.minuteriesEnAttente() > 0)
                                           temps.avancer(RythmeSuivi::standard().intervalle);
                                   }));
    EXPECT_EQ(issue.erreurDe<ErreurRelais>(), ErreurRelais::reseau(ErreurHttp::Code::connexionPerdue));
    // There is a pause between two failures but none after the last: with a maximum of three, for
    // example, two intervals would pass.
    EXPECT_EQ(temps.depuisDemarrage(), (AgentConnector::echecsPassagersMax - 1) * RythmeSuivi::standard().intervalle);
}
