// Les notes de version lues sur le vrai transport, face à un serveur en boucle locale, et le délai en temps virtuel.
#include "Corvane/MisesAJour/MisesAJour.h"
#include "Corvane/MisesAJour/PiloteMisesAJour.h"
#include "CorvaneCore/MisesAJour/NotesDeVersion.h"
#include "Plateforme/Linux/Attente.h"
#include "Plateforme/Linux/ServeurBoucle.h"
#include "Plateforme/Linux/TransportQt.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Simule/TransportSimule.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using plateforme::TransportQt;
using Reponse = ServeurBoucle::Reponse;

namespace {

// Reads release notes through PiloteMisesAJour::nouveautes and checks that a good page gives its
// list of points, while a refused or failed one gives nullopt rather than an error. Most cases go
// through the real Qt transport to a loopback server, whose recorded requests show what was asked
// and how often. The time limit and the refused schemes use a simulated transport instead, so
// fifteen seconds cost no real waiting and an unsent request can be proved. The page below is
// shared by nearly all cases, so a rejection comes from the status, size or delay and not from
// missing points.
const QByteArray page = "<html><body><h1>Pimlet 1.4.2</h1><ul><li>Recherche <b>plus</b> rapide</li>"
                        "<li>Caf\xC3\xA9&nbsp;cr\xC3\xA8me</li></ul></body></html>";
// The heading is not a point, the bold tags vanish inside the first one, and the UTF-8 bytes and
// the entity are decoded in the second.
const QStringList pointsDeLaPage{u"Recherche plus rapide"_s, u"Café crème"_s};

// Runs the read to its end and flattens the result. The value is an optional inside an optional,
// so value_or() would make a failed task look like a page without notes; the expectation on
// `issue` keeps the two apart. The path must form a parsable address, since the result of
// analyser() is dereferenced unchecked.
std::optional<QStringList> lire(TransportQt &transport, const ServeurBoucle &serveur, const QString &chemin)
{
    const auto issue =
        terminer(PiloteMisesAJour::nouveautes(transport, *Adresse::analyser(serveur.adresse(chemin).toString())));
    EXPECT_TRUE(issue.finie && !issue.erreur);
    return issue.valeur.value_or(std::nullopt);
}

} // namespace

TEST(NotesHttp, UnePageLueEnGet)
{
    ServeurBoucle serveur([](const ServeurBoucle::Recue &) { return Reponse{200, page}; });
    TransportQt transport;
    EXPECT_EQ(lire(transport, serveur, u"/notes/Pimlet-1.4.2.fr.html"_s), pointsDeLaPage);
    ASSERT_EQ(serveur.recues.size(), 1);
    EXPECT_EQ(serveur.recues[0].methode, "GET");
    EXPECT_EQ(serveur.recues[0].chemin, u"/notes/Pimlet-1.4.2.fr.html"_s);
}

TEST(NotesHttp, RienSansStatut200NiPoints)
{
    // The refused statuses carry a page full of valid points, so the status alone rejects them;
    // 201 shows that other successes don't count either. The last two rows have status 200 but no
    // points.
    const std::pair<Reponse, const char *> cas[] = {
        {Reponse{304, page}, "304"},
        {Reponse{404, page}, "404"},
        {Reponse{500, page}, "500"},
        {Reponse{201, page}, "201"},
        {Reponse{200, "<html><body>Rien à lister</body></html>"}, "sans point"},
        {Reponse{200, ""}, "vide"},
    };
    for (const auto &[reponse, nom] : cas) {
        // The init-capture copies the answer into the handler, which then doesn't depend on the
        // structured binding.
        ServeurBoucle serveur([reponse = reponse](const ServeurBoucle::Recue &) { return reponse; });
        TransportQt transport;
        EXPECT_EQ(lire(transport, serveur, u"/n.html"_s), std::nullopt) << nom;
        // One request proves that the server was reached and that a refusal is not retried.
        EXPECT_EQ(serveur.recues.size(), 1) << nom;
    }
}

TEST(NotesHttp, UneRedirectionNEstPasSuivie)
{
    ServeurBoucle serveur([](const ServeurBoucle::Recue &recue) {
        // The target would serve a valid page: if the redirection were followed, points would come
        // back and the case would fail.
        if (recue.chemin == u"/ailleurs.html")
            return Reponse{200, page};
        return Reponse{302, {}, {{"Location", "/ailleurs.html"}}};
    });
    TransportQt transport;
    EXPECT_EQ(lire(transport, serveur, u"/n.html"_s), std::nullopt);
    ASSERT_EQ(serveur.recues.size(), 1);
    EXPECT_EQ(serveur.recues[0].chemin, u"/n.html"_s);
}

TEST(NotesHttp, UneReponseLenteEstAttendue)
{
    ServeurBoucle serveur([](const ServeurBoucle::Recue &) {
        Reponse r{200, page};
        // This delay is real time, as the server and transport are real; keep it short.
        r.apres = 300ms;
        return r;
    });
    TransportQt transport;
    EXPECT_EQ(lire(transport, serveur, u"/n.html"_s), pointsDeLaPage);
}

TEST(NotesHttp, UnePageTropLourdeNeDonneRien)
{
    // Des points dès le début : seule la taille les écarte.
    const QByteArray juste = page + QByteArray(NotesDeVersion::tailleMaxPage - page.size(), ' ');
    // The limit must hold with the flag on and off. `juste` is padded with spaces to exactly
    // tailleMaxPage bytes and passes; one more space and nothing is returned.
    for (const bool sansLongueur : {false, true}) {
        // Capturing by reference works because the server is local to the loop body and dies
        // before `juste` and `sansLongueur`.
        ServeurBoucle serveur([&](const ServeurBoucle::Recue &recue) {
            Reponse r{200, recue.chemin == u"/juste.html" ? juste : juste + ' '};
            r.sansLongueur = sansLongueur;
            return r;
        });
        TransportQt transport;
        EXPECT_EQ(lire(transport, serveur, u"/juste.html"_s), pointsDeLaPage) << sansLongueur;
        EXPECT_EQ(lire(transport, serveur, u"/trop.html"_s), std::nullopt) << sansLongueur;
    }
}

TEST(NotesHttp, PersonneNEcoute)
{
    quint16 port = 0;
    {
        // The server lives just long enough to obtain a port; leaving the block destroys it, so
        // the port was valid but nobody listens on it any more.
        ServeurBoucle ferme;
        port = ferme.port();
    }
    TransportQt transport;
    const auto issue = terminer(
        PiloteMisesAJour::nouveautes(transport, *Adresse::analyser(u"http://127.0.0.1:%1/n.html"_s.arg(port))));
    // A refused connection still ends in a value, the empty one, and not in an error.
    ASSERT_TRUE(issue.valeur);
    EXPECT_EQ(*issue.valeur, std::nullopt);
}

TEST(NotesHttp, DelaiDeQuinzeSecondes)
{
    using plateforme::TempsVirtuel;
    using plateforme::TransportSimule;
    TempsVirtuel temps;
    TransportSimule transport{temps};
    const Adresse adresse = *Adresse::analyser(u"https://maj.exemple.fr/Pimlet-1.4.2.fr.html");
    // Queues one answer arriving after `duree`, starts the read, then advances 20 s, past both the
    // answer and the 15 s limit, so the task has ended either way.
    const auto lireEnTemps = [&](plateforme::Duree duree) {
        transport.ajouter(TransportSimule::Issue::reponse(200, page, {}, duree));
        // Declared before the task that fills it, so it outlives that task.
        IssueTache<std::optional<QStringList>> issue;
        const QCoro::Task<> suivi = attraper(PiloteMisesAJour::nouveautes(transport, adresse), issue);
        temps.avancer(20s);
        EXPECT_TRUE(issue.finie);
        return issue.valeur.value_or(std::nullopt);
    };
    // 14 s falls under the 15 s limit and the page is read; 16 s passes it and the same page is
    // lost.
    EXPECT_EQ(lireEnTemps(14s), pointsDeLaPage);
    EXPECT_EQ(lireEnTemps(16s), std::nullopt);
    // Two reads, two requests: the one that ran out of time is not tried again.
    ASSERT_EQ(transport.requetes().size(), 2);
    const plateforme::RequeteHttp &requete = transport.requetes().first();
    EXPECT_EQ(requete.methode, "GET");
    EXPECT_EQ(requete.delai, plateforme::Duree(15s));
    // The size limit travels with the request, so the transport knows it too.
    EXPECT_EQ(requete.tailleMax, NotesDeVersion::tailleMaxPage);
    EXPECT_EQ(requete.adresse, QUrl(u"https://maj.exemple.fr/Pimlet-1.4.2.fr.html"_s));
}

TEST(NotesHttp, SeulLeWebEstDemande)
{
    using plateforme::TempsVirtuel;
    using plateforme::TransportSimule;
    TempsVirtuel temps;
    TransportSimule transport{temps};
    // analyser() accepts these three addresses, so the refusal comes from nouveautes(). The data
    // address even holds a list item, which would show up as a point if it were read.
    for (const QString &texte :
         {u"file:///etc/passwd"_s, u"ftp://exemple.fr/n.html"_s, u"data:text/html,<li>x</li>"_s}) {
        const auto issue = terminer(PiloteMisesAJour::nouveautes(transport, *Adresse::analyser(texte)));
        ASSERT_TRUE(issue.valeur) << texte.toStdString();
        EXPECT_EQ(*issue.valeur, std::nullopt) << texte.toStdString();
    }
    // Nothing reached the transport: the scheme is refused before a request is made.
    EXPECT_TRUE(transport.requetes().isEmpty());
}

TEST(NotesHttp, ErreurVersionPlusAncienne)
{
    const ErreurDomaine erreur = PiloteMisesAJour::erreurVersionPlusAncienne(u"1.2"_s);
    EXPECT_EQ(erreur.domaine, u"Pimlet.MisesAJour"_s);
    EXPECT_EQ(erreur.code, 1);
    // Built from MisesAJour::version() so that the expected sentence follows the installed
    // version.
    EXPECT_EQ(erreur.description, u"Version 1.2 plus ancienne que la "_s + MisesAJour::version() + u" installée."_s);
}
