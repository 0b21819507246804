/*
 * Checks how the relay connector sends a request and reads its state, without a real network, key
 * store or clock. A bench wires the connector to a simulated transport and virtual time, and hands
 * it a key callback whose outcome the test picks. Each test scripts the replies, runs a call,
 * moves virtual time so the task can finish, then compares the value or error and the requests the
 * transport recorded. Replies must be scripted before the call starts, since the request can leave
 * before time moves. Most tests are tables that build a fresh bench per row, so no request or key
 * count carries over.
 */
#include "Corvane/Assistant/ImpressionRelais.h"
#include "Corvane/Assistant/RelaisConnector.h"
#include "Corvane/Socle/Trousseau.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Simule/TransportSimule.h"
#include "commun/IssueTache.h"

#include <gtest/gtest.h>

#include <ostream>

#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using plateforme::Annulation;
using plateforme::ErreurHttp;
using plateforme::RequeteHttp;
using plateforme::TacheAnnulee;
using plateforme::TempsVirtuel;
using plateforme::TransportSimule;
using Issue = TransportSimule::Issue;
using Cas = ErreurRelais::Cas;

namespace {

// Un relais de test, sa clé et le temps virtuel où le transport simulé répond.
struct BancRelais
{
    // The key callback captures this and reads the bench fields when it is called, not when it is
    // built, so a test can change the key or its failure between two calls. The base must parse as
    // an address because the result of analyser is dereferenced unchecked.
    explicit BancRelais(QString base = u"https://relais.test/base/"_s)
        : relais(Agent::talvir(), *Adresse::analyser(base), transport, [this]() -> QCoro::Task<std::optional<QString>> {
            // Counted before either throw, so a failed read still counts as one; the order tests
            // rely on this to tell "read and failed" from "not read".
            ++lecturesCle;
            // The status wins over cleIllisible when both are set. The two exception types matter:
            // this one must come out of the connector as ErreurRelais::trousseau with its status,
            // the plain runtime_error as Cas::cleIllisible.
            if (statutTrousseau)
                throw Trousseau::Erreur(*statutTrousseau);
            if (cleIllisible)
                throw std::runtime_error("trousseau fermé");
            co_return cle;
        })
    {}

    // Runs a task to its end and returns what it produced. attraper fills resultat by reference,
    // so suivi has to stay alive while time moves, and resultat is declared first in order to
    // outlive it.
    template <typename T>
    IssueTache<T> finir(QCoro::Task<T> tache)
    {
        IssueTache<T> resultat;
        const QCoro::Task<> suivi = attraper(std::move(tache), resultat);
        // Sixty virtual seconds go well past the connector's 15 s limit on a whole call, so even a
        // call that times out has ended by the check below.
        temps.avancer(60s);
        EXPECT_TRUE(resultat.finie);
        return resultat;
    }

    // The empty second argument is a default Annulation that nothing triggers, so these two
    // helpers suit tests where the call runs to its own end.
    IssueTache<DemandeID> envoyer(const QString &texte) { return finir(relais.envoyer(texte, {})); }
    IssueTache<EtatDemande> etat(const QString &identifiant) { return finir(relais.etat(DemandeID(identifiant), {})); }

    // Members are built in declaration order: transport needs temps, and relais needs transport
    // and the key fields. Keeping relais last also destroys it first, while what it refers to
    // still exists.
    TempsVirtuel temps;
    TransportSimule transport{temps};
    std::optional<QString> cle = u"cle-secrete"_s;
    bool cleIllisible = false;
    std::optional<qint32> statutTrousseau;
    int lecturesCle = 0;
    RelaisConnector relais;
};

// Gives text whose length depends on the unit counted. One family is four emoji of two UTF-16
// units plus three joiners, so 11 units for 7 code points and a single visible sign.
QString familles(int nombre)
{
    // Un emoji de famille : sept points de code.
    QString texte;
    for (int i = 0; i < nombre; ++i)
        texte += u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"_s;
    return texte;
}

} // namespace

// Pins the order of checks in envoyer: the text first, then the key read, then the key's content,
// and no request unless all pass. Rows combine two problems so that the error reported reveals
// which check ran first.
TEST(RelaisConnector, ordreDesVerificationsAvantEnvoi)
{
    struct Essai
    {
        const char *nom;
        QString texte;
        std::optional<QString> cle;
        bool cleIllisible;
        ErreurRelais attendue;
        int lecturesCle;
    };
    const QString ok = u"Quelle heure est-il ?"_s;
    // The two text rows also have a failing key store, yet expect zero reads. In the third row the
    // store throws and the key is missing, and the throw decides. An empty key counts as absent,
    // while one holding a control character is unreadable: CR LF inside it could otherwise add a
    // header line. The NUL row passes an explicit length of 3 so the text does not stop at the
    // NUL.
    const Essai essais[] = {
        {"blanc seul, clé illisible", u"  \n\t "_s, u"k"_s, true, ErreurRelais(Cas::texteVide), 0},
        {"trop long, clé illisible", QString(4001, u'a'), u"k"_s, true, ErreurRelais::texteTropLong(4000), 0},
        {"clé illisible, absente ne compte pas", ok, std::nullopt, true, ErreurRelais(Cas::cleIllisible), 1},
        {"pas de clé", ok, std::nullopt, false, ErreurRelais(Cas::cleAbsente), 1},
        {"clé vide", ok, u""_s, false, ErreurRelais(Cas::cleAbsente), 1},
        {"clé avec CR LF", ok, u"k\r\nX-Autre: 1"_s, false, ErreurRelais(Cas::cleIllisible), 1},
        {"clé avec tabulation", ok, u"k\tk"_s, false, ErreurRelais(Cas::cleIllisible), 1},
        {"clé avec NUL", ok, QString::fromUtf16(u"k\0k", 3), false, ErreurRelais(Cas::cleIllisible), 1},
        {"clé avec contrôle C1", ok, u"k\u0085k"_s, false, ErreurRelais(Cas::cleIllisible), 1},
    };
    for (const auto &e : essais) {
        BancRelais banc;
        banc.cle = e.cle;
        banc.cleIllisible = e.cleIllisible;
        // A valid reply is waiting, so a request that slipped out would succeed and give a value
        // instead of the expected error.
        banc.transport.ajouter(Issue::reponse(201, R"({"id":"x"})"));
        const auto resultat = banc.envoyer(e.texte);
        EXPECT_EQ(resultat.erreurDe<ErreurRelais>(), e.attendue) << e.nom;
        EXPECT_EQ(banc.lecturesCle, e.lecturesCle) << e.nom;
        EXPECT_TRUE(banc.transport.requetes().isEmpty()) << e.nom;
        // La clé ne se lit jamais dans le texte d'une erreur.
        ASSERT_TRUE(resultat.erreur);
        // Only the CR LF row has X-Autre in its key, so that is the row where this search can
        // catch a leak.
        EXPECT_EQ(std::string(resultat.erreurDe<ErreurRelais>()->what()).find("X-Autre"), std::string::npos) << e.nom;
    }
}

TEST(RelaisConnector, envoiSigneRogneEtEncode)
{
    struct Essai
    {
        QString base;
        QString adresse;
    };
    // The base path and the port are kept, and a trailing slash makes no difference: with or
    // without it, /base leads to /base/api/demandes, with neither a doubled slash nor a lost
    // segment.
    const Essai essais[] = {
        {u"https://relais.test/base/"_s, u"https://relais.test/base/api/demandes"_s},
        {u"https://relais.test/base"_s, u"https://relais.test/base/api/demandes"_s},
        {u"https://relais.test"_s, u"https://relais.test/api/demandes"_s},
        {u"https://relais.test:8443/"_s, u"https://relais.test:8443/api/demandes"_s},
    };
    for (const auto &e : essais) {
        BancRelais banc(e.base);
        banc.transport.ajouter(Issue::reponse(201, R"({"id":"Ab-9","etat":"en_attente"})"));
        const auto resultat = banc.envoyer(u"  Bonjour / \"toi\" \n"_s);
        EXPECT_EQ(resultat.valeur, DemandeID(u"Ab-9"_s));
        // This must stop the test on failure, since first() on an empty list is not allowed.
        ASSERT_EQ(banc.transport.requetes().size(), 1);
        const RequeteHttp &requete = banc.transport.requetes().first();
        EXPECT_EQ(requete.methode, "POST");
        EXPECT_EQ(requete.adresse.toString(), e.adresse);
        // Asked for in lower case here and capitalised in the state test, so the header lookup has
        // to ignore case.
        EXPECT_EQ(requete.entete("authorization"), "Bearer cle-secrete");
        EXPECT_EQ(requete.entete("Accept"), "application/json");
        EXPECT_EQ(requete.entete("Content-Type"), "application/json");
        // Compared byte for byte: the outer blanks and the newline are gone, agent comes before
        // texte, and the slash is written as \/. A JSON writer that orders keys differently or
        // leaves slashes bare would produce equivalent JSON but fail here.
        EXPECT_EQ(requete.corps, R"({"agent":"talvir","texte":"Bonjour \/ \"toi\""})");
        EXPECT_EQ(requete.delai, 15s);
    }
}

TEST(RelaisConnector, longueurEnPointsDeCode)
{
    struct Essai
    {
        const char *nom;
        QString texte;
        bool accepte;
    };
    // The limit applies to code points after trimming. The first row has 4003 characters, 3 of
    // them outer blanks, so 4000 remain. 571 families make 571 × 7 = 3997 code points: three
    // letters reach 4000 and pass, a fourth gives 4001 and fails. Counting UTF-16 units would give
    // 6284 for the accepted text and wrongly refuse it.
    const Essai essais[] = {
        {"4000 et des blancs autour", u"  "_s + QString(4000, u'é') + u"\n"_s, true},
        {"4001", QString(4001, u'e'), false},
        {"571 familles et trois lettres", familles(571) + u"abc"_s, true},
        {"571 familles et quatre lettres", familles(571) + u"abcd"_s, false},
    };
    for (const auto &e : essais) {
        BancRelais banc;
        banc.transport.ajouter(Issue::reponse(201, R"({"id":"x"})"));
        const auto resultat = banc.envoyer(e.texte);
        if (e.accepte) {
            EXPECT_EQ(resultat.valeur, DemandeID(u"x"_s)) << e.nom;
            ASSERT_EQ(banc.transport.requetes().size(), 1) << e.nom;
            // A newline inside the text would appear in the JSON body as a backslash followed by
            // n, so its absence shows that the trimmed text is what was sent, not merely what was
            // counted.
            EXPECT_FALSE(banc.transport.requetes().first().corps.contains("\\n")) << e.nom;
        } else {
            EXPECT_EQ(resultat.erreurDe<ErreurRelais>(), ErreurRelais::texteTropLong(4000)) << e.nom;
        }
    }
}

TEST(RelaisConnector, reponsesALEnvoi)
{
    struct Essai
    {
        const char *nom;
        Issue issue;
        std::optional<QString> identifiant;
        std::optional<ErreurRelais> erreur;
    };
    // Only 201 is a success here: a 200 with a perfectly good id is still relaisIndisponible(200).
    // A 404 also means the relay is unavailable, because no request id exists yet that could be
    // unknown. Time-outs and unresolved hosts stay network errors, while an oversized body or a
    // non-HTTP reply becomes reponseIllisible.
    const Essai essais[] = {
        {"201 avec identifiant", Issue::reponse(201, R"({"id":"z"})"), u"z"_s, {}},
        {"201 identifiant vide", Issue::reponse(201, R"({"id":""})"), {}, ErreurRelais(Cas::reponseIllisible)},
        {"201 identifiant nombre", Issue::reponse(201, R"({"id":3})"), {}, ErreurRelais(Cas::reponseIllisible)},
        {"201 sans JSON", Issue::reponse(201, "<html>"), {}, ErreurRelais(Cas::reponseIllisible)},
        {"201 tableau", Issue::reponse(201, "[]"), {}, ErreurRelais(Cas::reponseIllisible)},
        {"404 : relais indisponible", Issue::reponse(404), {}, ErreurRelais::relaisIndisponible(404)},
        {"400 avec raison",
         Issue::reponse(400, R"({"erreur":"trop vague"})"),
         {},
         ErreurRelais::demandeRefusee(u"trop vague"_s)},
        {"401", Issue::reponse(401), {}, ErreurRelais(Cas::cleRefusee)},
        {"200 inattendu", Issue::reponse(200, R"({"id":"z"})"), {}, ErreurRelais::relaisIndisponible(200)},
        {"redirection",
         Issue::reponse(307, {}, {{"Location", "http://ailleurs.test/"}}),
         {},
         ErreurRelais::relaisIndisponible(307)},
        {"délai dépassé",
         Issue::echec(ErreurHttp::Code::delaiDepasse),
         {},
         ErreurRelais::reseau(ErreurHttp::Code::delaiDepasse)},
        {"hôte introuvable",
         Issue::echec(ErreurHttp::Code::hoteIntrouvable),
         {},
         ErreurRelais::reseau(ErreurHttp::Code::hoteIntrouvable)},
        {"réponse démesurée",
         Issue::reponse(201, QByteArray(RequeteHttp::tailleMaxParDefaut + 1, ' ')),
         {},
         ErreurRelais(Cas::reponseIllisible)},
        {"pas du HTTP", Issue::echec(ErreurHttp::Code::reponseInvalide), {}, ErreurRelais(Cas::reponseIllisible)},
    };
    for (const auto &e : essais) {
        BancRelais banc;
        banc.transport.ajouter(e.issue);
        const auto resultat = banc.envoyer(u"question"_s);
        // Value and error are both compared in every row, so a success must carry no error and a
        // failure no value.
        EXPECT_EQ(resultat.valeur, e.identifiant ? std::optional(DemandeID(*e.identifiant)) : std::nullopt) << e.nom;
        EXPECT_EQ(resultat.erreurDe<ErreurRelais>(), e.erreur) << e.nom;
        // Jamais renvoyé par le connecteur lui-même.
        EXPECT_EQ(banc.transport.requetes().size(), 1) << e.nom;
    }
}

TEST(RelaisConnector, identifiantVerifieAvantLaCle)
{
    // The id becomes the last segment of the address, so a slash or a question mark would change
    // which resource is asked for. The last entry spells ../ with an escaped slash. All are
    // reported as demandeInconnue without asking the relay.
    for (const QString &identifiant : {u""_s, u"a/b"_s, u"a_b"_s, u"é"_s, u"a b"_s, u"a?b"_s, u"..\u002f"_s}) {
        BancRelais banc;
        // With a store that throws, reading the key too early would show up as cleIllisible
        // instead of demandeInconnue.
        banc.cleIllisible = true;
        EXPECT_EQ(banc.etat(identifiant).erreurDe<ErreurRelais>(), ErreurRelais(Cas::demandeInconnue))
            << identifiant.toStdString();
        EXPECT_EQ(banc.lecturesCle, 0);
        EXPECT_TRUE(banc.transport.requetes().isEmpty());
    }
    BancRelais banc;
    banc.cleIllisible = true;
    // An id of letters, digits and hyphens passes the check, so the call now gets as far as the
    // key and fails there. The same bench then serves for the missing key, since the callback
    // reads its fields afresh.
    EXPECT_EQ(banc.etat(u"abc-XYZ-09"_s).erreurDe<ErreurRelais>(), ErreurRelais(Cas::cleIllisible));
    banc.cleIllisible = false;
    banc.cle = std::nullopt;
    EXPECT_EQ(banc.etat(u"abc-XYZ-09"_s).erreurDe<ErreurRelais>(), ErreurRelais(Cas::cleAbsente));
    EXPECT_TRUE(banc.transport.requetes().isEmpty());
}

// L'échec du trousseau garde son statut, qui dit la cause à l'utilisateur ; rien ne part.
TEST(RelaisConnector, unTrousseauQuiEchoueDonneSonStatut)
{
    BancRelais banc;
    banc.statutTrousseau = plateforme::MotsDePasse::indisponible;
    EXPECT_EQ(banc.envoyer(u"question"_s).erreurDe<ErreurRelais>(),
              ErreurRelais::trousseau(plateforme::MotsDePasse::indisponible));
    EXPECT_EQ(banc.etat(u"abc-XYZ-09"_s).erreurDe<ErreurRelais>(),
              ErreurRelais::trousseau(plateforme::MotsDePasse::indisponible));
    // If the two errors compared equal, the checks above would also accept an error that had lost
    // its status.
    EXPECT_NE(ErreurRelais::trousseau(plateforme::MotsDePasse::indisponible), ErreurRelais(Cas::cleIllisible));
    EXPECT_TRUE(banc.transport.requetes().isEmpty());
}

TEST(RelaisConnector, lectureDEtat)
{
    struct Essai
    {
        const char *nom;
        Issue issue;
        std::optional<EtatDemande> etat;
        std::optional<ErreurRelais> erreur;
    };
    const Essai essais[] = {
        {"en attente", Issue::reponse(200, R"({"etat":"en_attente"})"), EtatDemande::enAttente(), {}},
        {"en cours", Issue::reponse(200, R"({"etat":"en_cours","reponse":"ignorée"})"), EtatDemande::enCours(), {}},
        {"répondu",
         Issue::reponse(200, R"({"etat":"repondu","reponse":"# Oui","autre":[1]})"),
         EtatDemande::repondu(u"# Oui"_s),
         {}},
        {"répondu sans réponse", Issue::reponse(200, R"({"etat":"repondu"})"), EtatDemande::repondu({}), {}},
        {"répondu, réponse nulle",
         Issue::reponse(200, R"({"etat":"repondu","reponse":null})"),
         EtatDemande::repondu({}),
         {}},
        {"erreur", Issue::reponse(200, R"({"etat":"erreur","reponse":"quota"})"), EtatDemande::erreur(u"quota"_s), {}},
        // Ce que le relais écrit est nettoyé à l'entrée : ni échappement, ni contrôle, ni retournement.
        {"répondu, contrôles",
         Issue::reponse(200, R"({"etat":"repondu","reponse":"\u001b[2J\u0007EVIL\u202e LIVE\u001b]0;t\u0007\n\tfin"})"),
         EtatDemande::repondu(u"EVIL LIVE\n\tfin"_s),
         {}},
        {"erreur, contrôles",
         Issue::reponse(200, R"({"etat":"erreur","reponse":"quota\u009b31m\u2066"})"),
         EtatDemande::erreur(u"quota"_s),
         {}},
        {"mot en capitales", Issue::reponse(200, R"({"etat":"REPONDU"})"), {}, ErreurRelais(Cas::reponseIllisible)},
        {"mot inconnu", Issue::reponse(200, R"({"etat":"fini"})"), {}, ErreurRelais(Cas::reponseIllisible)},
        {"réponse d'un autre type",
         Issue::reponse(200, R"({"etat":"repondu","reponse":3})"),
         {},
         ErreurRelais(Cas::reponseIllisible)},
        {"sans état", Issue::reponse(200, R"({"reponse":"x"})"), {}, ErreurRelais(Cas::reponseIllisible)},
        {"pas du JSON", Issue::reponse(200, "<html></html>"), {}, ErreurRelais(Cas::reponseIllisible)},
        {"404 : demande inconnue", Issue::reponse(404), {}, ErreurRelais(Cas::demandeInconnue)},
        {"201 inattendu", Issue::reponse(201, R"({"etat":"en_cours"})"), {}, ErreurRelais::relaisIndisponible(201)},
        {"503", Issue::reponse(503), {}, ErreurRelais::relaisIndisponible(503)},
        {"403", Issue::reponse(403), {}, ErreurRelais(Cas::cleRefusee)},
    };
    for (const auto &e : essais) {
        BancRelais banc;
        banc.transport.ajouter(e.issue);
        const auto resultat = banc.etat(u"Ab-9"_s);
        EXPECT_EQ(resultat.valeur, e.etat) << e.nom;
        EXPECT_EQ(resultat.erreurDe<ErreurRelais>(), e.erreur) << e.nom;
        ASSERT_EQ(banc.transport.requetes().size(), 1) << e.nom;
        const RequeteHttp &requete = banc.transport.requetes().first();
        EXPECT_EQ(requete.methode, "GET");
        EXPECT_EQ(requete.adresse.toString(), u"https://relais.test/base/api/demandes/Ab-9"_s);
        EXPECT_EQ(requete.entete("Authorization"), "Bearer cle-secrete");
        EXPECT_EQ(requete.entete("Accept"), "application/json");
        // A GET without a body has no content to describe, so the header must be absent rather
        // than empty.
        EXPECT_FALSE(requete.entete("Content-Type"));
        EXPECT_TRUE(requete.corps.isEmpty());
    }
}

TEST(RelaisConnector, tableDesStatuts)
{
    struct Essai
    {
        int code;
        QByteArray corps;
        ErreurRelais attendue;
    };
    // Calls the status mapping directly, with no transport. Only 400 takes its reason from the
    // body, and a reason that is missing, not text, or empty once cleaned gives a refusal without
    // one; the 403 row shows its body being ignored. Even 200 maps to relaisIndisponible, so a
    // caller must handle its expected status before coming here. The 404 entry suits state reads;
    // envoyer reports that status differently.
    const Essai essais[] = {
        {400, R"({"erreur":"hors sujet","code":7})", ErreurRelais::demandeRefusee(u"hors sujet"_s)},
        {400, "<html>mauvaise requête</html>", ErreurRelais::demandeRefusee({})},
        {400, R"({"erreur":5})", ErreurRelais::demandeRefusee({})},
        {400, R"({"erreur":"\u001b[2J"})", ErreurRelais::demandeRefusee({})},
        {400, R"({"erreur":"hors\u202e sujet\u001b[31m\u0007"})", ErreurRelais::demandeRefusee(u"hors sujet"_s)},
        {400, {}, ErreurRelais::demandeRefusee({})},
        {401, {}, ErreurRelais(Cas::cleRefusee)},
        {403, R"({"erreur":"non"})", ErreurRelais(Cas::cleRefusee)},
        {404, {}, ErreurRelais(Cas::demandeInconnue)},
        {500, {}, ErreurRelais::relaisIndisponible(500)},
        {301, {}, ErreurRelais::relaisIndisponible(301)},
        {200, {}, ErreurRelais::relaisIndisponible(200)},
        {429, {}, ErreurRelais::relaisIndisponible(429)},
    };
    for (const auto &e : essais)
        EXPECT_EQ(RelaisConnector::erreur(e.code, e.corps), e.attendue) << e.code;
}

TEST(RelaisConnector, seulesLesErreursDuReseauEtDuRelaisSontPassageres)
{
    EXPECT_TRUE(ErreurRelais::relaisIndisponible(503).estPassagere());
    EXPECT_TRUE(ErreurRelais::reseau(ErreurHttp::Code::delaiDepasse).estPassagere());
    // These cases are built from the Cas alone; the two checked after the loop carry a limit or a
    // reason and so go through their own factories.
    for (const Cas cas : {Cas::texteVide, Cas::cleAbsente, Cas::cleIllisible, Cas::cleRefusee, Cas::demandeInconnue,
                          Cas::reponseIllisible})
        EXPECT_FALSE(ErreurRelais(cas).estPassagere());
    EXPECT_FALSE(ErreurRelais::texteTropLong(4000).estPassagere());
    EXPECT_FALSE(ErreurRelais::demandeRefusee(u"x"_s).estPassagere());
}

TEST(RelaisConnector, chaqueAppelRelitLaCle)
{
    BancRelais banc;
    // Answers every request the same way, so both calls below are served without queuing a reply
    // for each.
    banc.transport.scripter([](const RequeteHttp &) { return Issue::reponse(200, R"({"etat":"en_cours"})"); });
    banc.etat(u"a"_s);
    // Takes effect on the next call only if the connector keeps no copy of the key from the first
    // one.
    banc.cle = u"nouvelle"_s;
    banc.etat(u"a"_s);
    ASSERT_EQ(banc.transport.requetes().size(), 2);
    EXPECT_EQ(banc.transport.requetes()[0].entete("Authorization"), "Bearer cle-secrete");
    EXPECT_EQ(banc.transport.requetes()[1].entete("Authorization"), "Bearer nouvelle");
}

TEST(RelaisConnector, lAnnulationPasseTelleQuelle)
{
    BancRelais banc;
    // The reply is due after 5 s, so at 1 s the call is still waiting and cancelling it really
    // interrupts an exchange.
    banc.transport.ajouter(Issue::reponse(201, R"({"id":"x"})", {}, 5s));
    Annulation jeton;
    IssueTache<DemandeID> resultat;
    const QCoro::Task<> suivi = attraper(banc.relais.envoyer(u"question"_s, jeton), resultat);
    banc.temps.avancer(1s);
    EXPECT_FALSE(resultat.finie);
    jeton.annuler();
    // Moving by zero lets work that is already due run without bringing the reply any closer.
    banc.temps.avancer(0s);
    ASSERT_TRUE(resultat.finie);
    // The cancellation must arrive as TacheAnnulee itself, not wrapped in an ErreurRelais, so a
    // caller can tell it from a failure.
    EXPECT_THROW(std::rethrow_exception(resultat.erreur), TacheAnnulee);
    EXPECT_EQ(banc.transport.enCours(), 0);
}

// Un relais qui envoie un octet toutes les cinq secondes ne tombe jamais sous le délai d'inactivité : c'est
// la borne de l'appel entier qui l'arrête, à quinze secondes tout juste. Une réponse lente qui finit avant
// passe.
TEST(RelaisConnector, unRelaisAuCompteGouttesEchoueAQuinzeSecondes)
{
    // Starts either call behind one return type. Their results differ in type, so both holders are
    // passed and just the one matching envoi is filled; they must outlive the returned task, which
    // writes through the reference.
    const auto lancer = [](BancRelais &banc, bool envoi, IssueTache<DemandeID> &demande,
                           IssueTache<EtatDemande> &etat) {
        if (envoi)
            return attraper(banc.relais.envoyer(u"question"_s, {}), demande);
        return attraper(banc.relais.etat(DemandeID(u"abc"_s), {}), etat);
    };
    for (const bool envoi : {true, false}) {
        const QByteArray corps = envoi ? R"({"id":"abc"})" : R"({"etat":"en_cours"})";
        const int statut = envoi ? 201 : 200;
        BancRelais banc;
        // The body is spread over 10 minutes with 5 s between bytes. Each gap is below the 15 s of
        // delai, so only delaiTotal can end the exchange.
        banc.transport.ajouter(Issue::goutteAGoutte(statut, corps, 10min, 5s));
        IssueTache<DemandeID> demande;
        IssueTache<EtatDemande> etat;
        const QCoro::Task<> suivi = lancer(banc, envoi, demande, etat);
        // The request is already recorded before time moves: the task starts at once and the key
        // callback does not wait. The 15 s therefore run from debut.
        ASSERT_EQ(banc.transport.requetes().size(), 1);
        EXPECT_EQ(banc.transport.requetes()[0].delai, 15s);
        EXPECT_EQ(banc.transport.requetes()[0].delaiTotal, std::optional<plateforme::Duree>(15s));
        const auto debut = banc.temps.maintenant();
        // Stops one millisecond short, at 14 999 ms, where the call must still be open; the next
        // step lands on 15 000 ms exactly. Together they pin the limit from both sides.
        banc.temps.avancer(15s - 1ms);
        EXPECT_FALSE(demande.finie || etat.finie) << envoi;
        banc.temps.avancer(1ms);
        ASSERT_TRUE(demande.finie || etat.finie) << envoi;
        // Negative because debut lies before the current time.
        EXPECT_EQ(banc.temps.maintenant().msecsTo(debut), -15000);
        const auto erreur = envoi ? demande.erreurDe<ErreurRelais>() : etat.erreurDe<ErreurRelais>();
        ASSERT_TRUE(erreur) << envoi;
        EXPECT_EQ(erreur->cas, Cas::reseau) << envoi;
        EXPECT_EQ(erreur->codeReseau, ErreurHttp::Code::delaiDepasse) << envoi;

        // The same drip in a fresh bench, but complete at 14 s, one second inside the limit, so it
        // must give a value. This keeps the limit from being tightened to the point of cutting off
        // slow but finished replies.
        BancRelais lent;
        lent.transport.ajouter(Issue::goutteAGoutte(statut, corps, 14s, 5s));
        IssueTache<DemandeID> demandeLente;
        IssueTache<EtatDemande> etatLent;
        const QCoro::Task<> suiviLent = lancer(lent, envoi, demandeLente, etatLent);
        lent.temps.avancer(14s);
        EXPECT_TRUE(envoi ? demandeLente.valeur.has_value() : etatLent.valeur.has_value()) << envoi;
    }
}
