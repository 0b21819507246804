/*
 * Checks the rules an HTTP request must meet before it leaves, then a simulated transport that
 * plays planned replies in virtual time. Each test plans an outcome, sends a request, and lets
 * attraper place the value or the error of the task in an IssueTache. It then moves the clock to
 * see the moment at which the call ends. The outcome objects are declared before the tasks that
 * fill them, so they outlive them.
 */
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Simule/TransportSimule.h"
#include "commun/IssueTache.h"

#include <gtest/gtest.h>

#include <ostream>

#include <exception>

namespace plateforme {
[[maybe_unused]] static void PrintTo(const ErreurHttp &erreur, std::ostream *flux)
{
    *flux << ErreurHttp::nom(erreur.code);
}
} // namespace plateforme

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace plateforme;
using Code = ErreurHttp::Code;
using Issue = TransportSimule::Issue;

namespace {

// Sets just the address; the other fields keep their defaults, including the time limit that the
// slow-server cases run into.
RequeteHttp requete(const QString &adresse)
{
    RequeteHttp r;
    r.adresse = QUrl(adresse);
    return r;
}

} // namespace

TEST(TransportHttp, refuseCeQuiNeDoitPasPartir)
{
    struct Cas
    {
        const char *nom;
        RequeteHttp requete;
        std::optional<Code> refus;
    };
    // The three helpers start from an accepted https request and change one thing, so a refusal
    // can come from that change alone.
    auto avecEntete = [](QByteArray nom, QByteArray valeur) {
        RequeteHttp r = requete(u"https://relais.test/"_s);
        r.entetes.append({nom, valeur});
        return r;
    };
    auto avecDelaiTotal = [](Duree total) {
        RequeteHttp r = requete(u"https://relais.test/"_s);
        r.delaiTotal = total;
        return r;
    };
    auto avecMethode = [](QByteArray methode) {
        RequeteHttp r = requete(u"https://relais.test/"_s);
        r.methode = methode;
        return r;
    };
    const Cas cas[] = {
        {"https", requete(u"https://relais.test/api"_s), std::nullopt},
        {"http en boucle locale", requete(u"http://127.0.0.1:8080/"_s), std::nullopt},
        {"http localhost", requete(u"http://localhost/"_s), std::nullopt},
        {"http IPv6 locale", requete(u"http://[::1]:80/"_s), std::nullopt},
        {"http ailleurs", requete(u"http://relais.test/"_s), Code::adresseRefusee},
        {"http vers une adresse privée", requete(u"http://192.168.1.1/"_s), Code::adresseRefusee},
        {"autre schéma", requete(u"ftp://relais.test/"_s), Code::adresseRefusee},
        {"adresse vide", RequeteHttp{}, Code::adresseRefusee},
        {"en-tête ordinaire", avecEntete("Authorization", "Bearer a b\tc"), std::nullopt},
        {"valeur avec CR LF", avecEntete("Authorization", "Bearer a\r\nX: y"), Code::requeteInvalide},
        {"valeur avec LF", avecEntete("Authorization", "a\nb"), Code::requeteInvalide},
        {"valeur avec NUL", avecEntete("X", QByteArray("a\0b", 3)), Code::requeteInvalide},
        {"nom avec deux-points", avecEntete("X:Y", "a"), Code::requeteInvalide},
        {"nom vide", avecEntete("", "a"), Code::requeteInvalide},
        {"méthode avec espace", avecMethode("GET /x"), Code::requeteInvalide},
        {"méthode personnalisée", avecMethode("PATCH"), std::nullopt},
        {"délai total", avecDelaiTotal(std::chrono::seconds(15)), std::nullopt},
        {"délai total nul", avecDelaiTotal(Duree::zero()), Code::requeteInvalide},
        {"délai total négatif", avecDelaiTotal(-std::chrono::seconds(1)), Code::requeteInvalide},
    };
    // The check works on the request alone, without a transport or a clock, and returns no value
    // when the request may leave.
    for (const auto &c : cas)
        EXPECT_EQ(TransportHttp::refus(c.requete), c.refus) << c.nom;
}

TEST(TransportSimule, joueSesIssuesEnTempsVirtuel)
{
    TempsVirtuel temps;
    TransportSimule transport(temps);
    // Planned outcomes are used up in the order they were added, one per request sent, so these
    // four lines match the first four calls.
    transport.ajouter(Issue::reponse(201, "a", {{"X", "1"}}, 2s));
    transport.ajouter(Issue::echec(Code::hoteIntrouvable));
    transport.ajouter(Issue::reponse(200, {}, {}, 20s));
    transport.ajouter(Issue::reponse(200, QByteArray(11, 'x')));

    IssueTache<ReponseHttp> lent;
    const auto t1 = attraper(transport.envoyer(requete(u"https://a.test/1"_s), {}), lent);
    // 1.9 s then 0.1 s: the reply planned for 2 s must arrive with the second step and not before.
    temps.avancer(1900ms);
    EXPECT_FALSE(lent.finie);
    temps.avancer(100ms);
    ASSERT_TRUE(lent.valeur);
    EXPECT_EQ(*lent.valeur, (ReponseHttp{201, {{"X", "1"}}, "a"}));

    IssueTache<ReponseHttp> introuvable;
    const auto t2 = attraper(transport.envoyer(requete(u"https://a.test/2"_s), {}), introuvable);
    // No avancer was needed: a failure planned without a delay is reported during the call.
    EXPECT_EQ(introuvable.erreurDe<ErreurHttp>(), ErreurHttp(Code::hoteIntrouvable));

    // Un serveur plus lent que le délai de la requête : l'appel échoue au bout du délai.
    IssueTache<ReponseHttp> tropLent;
    const auto t3 = attraper(transport.envoyer(requete(u"https://a.test/3"_s), {}), tropLent);
    // The reply is planned at 20 s but the default limit is 15 s: still waiting at 14 s, failed
    // one second later.
    temps.avancer(14s);
    EXPECT_FALSE(tropLent.finie);
    temps.avancer(1s);
    EXPECT_EQ(tropLent.erreurDe<ErreurHttp>(), ErreurHttp(Code::delaiDepasse));

    RequeteHttp petite = requete(u"https://a.test/4"_s);
    // The limit is 10 bytes and the planned body has 11, the smallest excess that must be refused.
    petite.tailleMax = 10;
    IssueTache<ReponseHttp> tropGrande;
    const auto t4 = attraper(transport.envoyer(petite, {}), tropGrande);
    EXPECT_EQ(tropGrande.erreurDe<ErreurHttp>(), ErreurHttp(Code::reponseTropGrande));

    // Rien de prévu : personne n'écoute.
    IssueTache<ReponseHttp> personne;
    const auto t5 = attraper(transport.envoyer(requete(u"https://a.test/5"_s), {}), personne);
    EXPECT_EQ(personne.erreurDe<ErreurHttp>(), ErreurHttp(Code::connexionRefusee));

    // Refusée avant de partir : ni notée, ni servie.
    IssueTache<ReponseHttp> refusee;
    const auto t6 = attraper(transport.envoyer(requete(u"http://a.test/6"_s), {}), refusee);
    EXPECT_EQ(refusee.erreurDe<ErreurHttp>(), ErreurHttp(Code::adresseRefusee));

    // Six calls, five recorded: a request that nobody answers counts, the one refused beforehand
    // does not.
    ASSERT_EQ(transport.requetes().size(), 5);
    EXPECT_EQ(transport.requetes().last().adresse, QUrl(u"https://a.test/5"_s));
    // Calls that failed or timed out must be released as well as those that succeeded.
    EXPECT_EQ(transport.enCours(), 0);
}

// Le serveur joué au compte-gouttes : ses silences se mesurent au délai d'inactivité, sa durée au délai total.
TEST(TransportSimule, unServeurAuCompteGouttes)
{
    // filet is the gap between drops, and fin the moment the call must end. Drops every 5 s keep
    // resetting the 15 s inactivity limit, so a 10 min reply succeeds unless a total of 15 s cuts
    // it. Drops every 16 s fail at 15 s, well before the 60 s total. With no drops at all, the 10
    // s total comes before the inactivity limit.
    const struct
    {
        const char *nom;
        Duree duree;
        Duree filet;
        std::optional<Duree> total;
        Duree fin;
        bool reussi;
    } cas[] = {
        {"goutte sous le délai, sans borne totale", 10min, 5s, std::nullopt, 10min, true},
        {"goutte sous le délai, borne totale", 10min, 5s, 15s, 15s, false},
        {"fini avant la borne totale", 14s, 5s, 15s, 14s, true},
        {"goutte plus lente que le délai", 10min, 16s, 60s, 15s, false},
        {"muet, borne totale plus courte", 20s, Duree::zero(), 10s, 10s, false},
    };
    for (const auto &c : cas) {
        TempsVirtuel temps;
        TransportSimule transport(temps);
        transport.ajouter(Issue::goutteAGoutte(200, "corps", c.duree, c.filet));
        RequeteHttp envoi = requete(u"https://a.test/"_s);
        envoi.delaiTotal = c.total;
        IssueTache<ReponseHttp> issue;
        const auto tache = attraper(transport.envoyer(envoi, {}), issue);
        // Stopping 1 ms early and then adding it checks that the call ends at fin, neither sooner
        // nor later.
        temps.avancer(c.fin - 1ms);
        EXPECT_FALSE(issue.finie) << c.nom;
        temps.avancer(1ms);
        ASSERT_TRUE(issue.finie) << c.nom;
        if (c.reussi) {
            ASSERT_TRUE(issue.valeur) << c.nom;
            EXPECT_EQ(issue.valeur->corps, "corps") << c.nom;
        } else {
            // Both limits give the same error code, so the moment of the failure is what tells
            // them apart.
            EXPECT_EQ(issue.erreurDe<ErreurHttp>(), ErreurHttp(Code::delaiDepasse)) << c.nom;
        }
    }
}

TEST(TransportSimule, annulerInterromptLAppel)
{
    TempsVirtuel temps;
    TransportSimule transport(temps);
    // The reply is computed from each request instead of being taken from a queue; its 5 s delay
    // leaves time to cancel.
    transport.scripter([](const RequeteHttp &) { return Issue::reponse(200, {}, {}, 5s); });
    Annulation jeton;
    IssueTache<ReponseHttp> resultat;
    const auto tache = attraper(transport.envoyer(requete(u"https://a.test/"_s), jeton), resultat);
    temps.avancer(1s);
    jeton.annuler();
    // The cancellation is raised at 1 s and delivered by this zero step, without waiting for the
    // reply.
    temps.avancer(0s);
    ASSERT_TRUE(resultat.finie);
    // Cancelling surfaces as TacheAnnulee rather than as an HTTP error, so callers can tell it
    // from a network failure.
    EXPECT_THROW(std::rethrow_exception(resultat.erreur), TacheAnnulee);
    // The pending reply and the time limits of the request must be withdrawn together with the
    // call.
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
}
