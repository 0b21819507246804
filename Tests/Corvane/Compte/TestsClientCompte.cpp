// Le client du compte hors réseau : liens de connexion, forme des requêtes, délai en temps virtuel.
#include "Corvane/Compte/ClientCompte.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Simule/TransportSimule.h"
#include "commun/IssueTache.h"

#include <gtest/gtest.h>

#include <variant>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using plateforme::ErreurHttp;
using plateforme::TransportSimule;

namespace {

// After the prefix come 5 + 38 = 43 characters, and the sample mixes both letter cases, a digit, a
// hyphen and an underscore.
const QString jeton = u"pml_"_s + u"Ab0-_"_s + QString(38, u'x');

// Turns the end of a task into fields a test can read without awaiting. The exception is kept
// rather than rethrown, and finie is set on both paths. The issue is held by reference, so it must
// outlive the coroutine.
QCoro::Task<> suivre(QCoro::Task<> tache, IssueTache<std::monostate> &issue)
{
    try {
        co_await std::move(tache);
        issue.valeur = std::monostate{};
    } catch (...) {
        issue.erreur = std::current_exception();
    }
    issue.finie = true;
}

} // namespace

TEST(ClientCompte, JetonDuLien)
{
    // One character over and one under the accepted 43, to pin the length on both sides.
    const QString trop = u"pml_"_s + QString(44, u'a');
    const QString court = u"pml_"_s + QString(42, u'a');
    // Scheme and host match in any letter case, but the parameter name does not. Percent encoding
    // is decoded first, so %70ml_ reads as pml_. A plus sign before the token is not trimmed away,
    // and a valid second t does not make up for a bad first one.
    struct Cas
    {
        QString lien;
        std::optional<QString> attendu;
    } const cas[] = {
        {u"pimlet://connexion?t="_s + jeton, jeton},
        {u"PIMLET://CONNEXION?t="_s + jeton, jeton},
        {u"pimlet://connexion?x=1&t="_s + jeton, jeton},
        {u"pimlet://connexion?t=%70ml_"_s + jeton.mid(4), jeton},
        {u"pimlet://connexion?T="_s + jeton, std::nullopt},
        {u"pimlet://connexion?c="_s + jeton, std::nullopt},
        {u"pimlet://connexion?t="_s + trop, std::nullopt},
        {u"pimlet://connexion?t="_s + court, std::nullopt},
        {u"pimlet://connexion?t=abc_"_s + jeton.mid(4), std::nullopt},
        {u"pimlet://connexion?t=+"_s + jeton, std::nullopt},
        {u"pimlet://connexion?t="_s + court + u"&t="_s + jeton, std::nullopt},
        {u"pimlet://connexion?t"_s, std::nullopt},
        {u"pimlet://ailleurs?t="_s + jeton, std::nullopt},
        {u"pimlet:connexion?t="_s + jeton, std::nullopt},
        {u"https://connexion?t="_s + jeton, std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ClientCompte::jetonDuLien(QUrl(c.lien)), c.attendu) << qPrintable(c.lien);
}

TEST(ClientCompte, FormeDesRequetes)
{
    plateforme::TempsVirtuel temps;
    TransportSimule transport(temps);
    const ClientCompte client(*Adresse::analyser(u"https://compte.pimlet.fr/base/"_s), transport);

    // With neither body nor token, the exact header list below also proves that Content-Type and
    // Authorization are left out.
    const auto simple = client.preparer("GET", u"api/v1/session", {}, std::nullopt, std::nullopt);
    EXPECT_EQ(simple.adresse, QUrl(u"https://compte.pimlet.fr/base/api/v1/session"_s));
    EXPECT_EQ(simple.delai, 20s);
    EXPECT_EQ(simple.tailleMax, 64 * 1024);
    EXPECT_EQ(simple.entetes, (plateforme::EntetesHttp{{"Accept", "application/json"}, {"X-Pimlet", "1"}}));
    EXPECT_TRUE(simple.corps.isEmpty());

    // Une valeur venue d'ailleurs ne change ni la requête ni le chemin.
    const auto requete =
        client.preparer("DELETE", u"api/v1/appareils", {{u"appareil"_s, u"a&b=c d/é#"_s}}, "{}", u"jeton"_s);
    // Compared fully encoded, because a raw & would start a second parameter and a raw # a
    // fragment. The é becomes its two UTF-8 bytes, %C3%A9.
    EXPECT_EQ(requete.adresse.toString(QUrl::FullyEncoded),
              u"https://compte.pimlet.fr/base/api/v1/appareils?appareil=a%26b%3Dc%20d%2F%C3%A9%23"_s);
    EXPECT_EQ(requete.entete("Content-Type"), "application/json");
    EXPECT_EQ(requete.entete("Authorization"), "Bearer jeton");
    EXPECT_EQ(requete.corps, "{}");
}

TEST(ClientCompte, EchecsDuTransport)
{
    plateforme::TempsVirtuel temps;
    TransportSimule transport(temps);
    const ClientCompte client(*Adresse::analyser(u"https://compte.pimlet.fr"_s), transport);
    // An empty compte means the transport error must come out as it is, not turned into an account
    // error. That holds for an invalid request alone; the other codes become either offline or an
    // unexpected response with status 0.
    struct Cas
    {
        ErreurHttp::Code code;
        std::optional<ErreurCompte> compte;
    } const cas[] = {
        {ErreurHttp::Code::delaiDepasse, ErreurCompte(ErreurCompte::Cas::horsLigne)},
        {ErreurHttp::Code::hoteIntrouvable, ErreurCompte(ErreurCompte::Cas::horsLigne)},
        {ErreurHttp::Code::securite, ErreurCompte(ErreurCompte::Cas::horsLigne)},
        {ErreurHttp::Code::reponseTropGrande, ErreurCompte::reponseInattendue(0)},
        {ErreurHttp::Code::autre, ErreurCompte(ErreurCompte::Cas::horsLigne)},
        {ErreurHttp::Code::reponseInvalide, ErreurCompte::reponseInattendue(0)},
        {ErreurHttp::Code::requeteInvalide, std::nullopt},
    };
    for (const Cas &c : cas) {
        transport.ajouter(TransportSimule::Issue::echec(c.code));
        IssueTache<std::monostate> issue;
        const QCoro::Task<> suivi = suivre(client.deconnecter(u"j"_s), issue);
        // Time moves only by hand here. One second stays far below the 20-second limit, so the
        // error seen is the queued one and not a timeout.
        temps.avancer(1s);
        ASSERT_TRUE(issue.finie) << ErreurHttp::nom(c.code);
        EXPECT_EQ(issue.erreurDe<ErreurCompte>(), c.compte) << ErreurHttp::nom(c.code);
        // The check above only showed that no account error came out; this one makes sure the
        // original error did, with its code intact.
        if (!c.compte) {
            EXPECT_EQ(issue.erreurDe<ErreurHttp>(), ErreurHttp(c.code));
        }
    }

    // Un serveur muet : l'appel échoue au bout de ses 20 secondes, en temps virtuel.
    transport.ajouter(TransportSimule::Issue::reponse(204, {}, {}, 60s));
    IssueTache<std::monostate> muet;
    const QCoro::Task<> suivi = suivre(client.etat(u"j"_s), muet);
    // The response is due at 60 seconds. At 19 the call must still be waiting, and one more second
    // brings it to its limit of 20.
    temps.avancer(19s);
    EXPECT_FALSE(muet.finie);
    temps.avancer(1s);
    ASSERT_TRUE(muet.finie);
    EXPECT_EQ(muet.erreurDe<ErreurCompte>(), ErreurCompte(ErreurCompte::Cas::horsLigne));
}

// Un serveur qui envoie un octet toutes les cinq secondes tient sous le délai d'inactivité : l'appel échoue
// pourtant à vingt secondes tout juste, la borne de l'appel entier.
TEST(ClientCompte, UnServeurAuCompteGouttesEchoueAVingtSecondes)
{
    plateforme::TempsVirtuel temps;
    TransportSimule transport(temps);
    const ClientCompte client(*Adresse::analyser(u"https://compte.pimlet.fr"_s), transport);
    transport.ajouter(TransportSimule::Issue::goutteAGoutte(204, {}, 1h, 5s));
    IssueTache<std::monostate> goutte;
    const QCoro::Task<> suivi = suivre(client.etat(u"j"_s), goutte);
    // The request leaves as soon as the call is made, before any virtual time passes, so its
    // limits can be read at once.
    ASSERT_EQ(transport.requetes().size(), 1);
    EXPECT_EQ(transport.requetes()[0].delaiTotal, std::optional<plateforme::Duree>(20s));
    // The two steps frame the limit to the millisecond: pending at 19.999 seconds, failed at 20.
    // The whole response would take an hour, so only the total limit can end the call.
    temps.avancer(20s - 1ms);
    EXPECT_FALSE(goutte.finie);
    temps.avancer(1ms);
    ASSERT_TRUE(goutte.finie);
    EXPECT_EQ(goutte.erreurDe<ErreurCompte>(), ErreurCompte(ErreurCompte::Cas::horsLigne));

    // Au compte-gouttes mais fini à temps : la réponse passe.
    transport.ajouter(TransportSimule::Issue::goutteAGoutte(204, {}, 19s, 5s));
    IssueTache<std::monostate> lent;
    // The clock already stands at 20 seconds, but the limit counts from the start of each call, so
    // this one has its full 20 seconds and ends after 19.
    const QCoro::Task<> suiviLent = suivre(client.deconnecter(u"j"_s), lent);
    temps.avancer(19s);
    ASSERT_TRUE(lent.finie);
    // This call yields no value, so success shows as a finished task without an exception.
    EXPECT_FALSE(lent.erreur);
}
