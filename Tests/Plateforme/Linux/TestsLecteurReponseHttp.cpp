/*
 * These tests feed raw bytes to an incremental HTTP response reader and check its state, the body
 * it hands out, the status and the headers. The reader is fed through lire, which adds body bytes
 * to the caller's buffer and returns the current state; fermer reports the end of the connection
 * and gives the final one. The table runs each response through every possible cut, with a new
 * reader each time. The remaining tests cover header values, telling HTTP from another protocol,
 * and the limits on the size of a head.
 */
#include "Plateforme/Linux/LecteurReponseHttp.h"

#include <gtest/gtest.h>

#include <QByteArray>

using namespace plateforme;
using EtatLecture = LecteurReponseHttp::Etat;

namespace {

struct CasLecture
{
    const char *nom;
    QByteArray octets;
    // Après la fermeture de la connexion.
    EtatLecture etat;
    // What has been delivered by the end, even on failure: a response cut inside a chunk still
    // expects the "hel" it received.
    QByteArray corps = {};
    // Stays 0 when the status line itself is refused, as for 999 or an SSH banner. A 101 is
    // refused too, but its status has been read.
    int statut = 0;
    // Set for the answer to a HEAD, whose announced length describes a body that is not sent.
    bool sansCorps = false;
};

// Lit `octets` en deux fois, coupés à `coupure`, puis ferme ; rend l'état final et le corps.
std::pair<EtatLecture, QByteArray> lireEnDeuxFois(const CasLecture &c, qsizetype coupure, LecteurReponseHttp &lecteur)
{
    QByteArray corps;
    lecteur.lire(QByteArrayView(c.octets).first(coupure), corps);
    // The second part is sent even if the first already ended the reading, so a finished or
    // invalid reader must keep its state when more bytes come.
    lecteur.lire(QByteArrayView(c.octets).sliced(coupure), corps);
    // Closing decides between the two ends: a body without an announced length becomes complete
    // here, while one with bytes still owed becomes cut.
    return {lecteur.fermer(), corps};
}

} // namespace

// Chaque réponse, lue d'un bloc puis coupée en deux à chaque octet : le cadrage ne dépend pas de la façon dont
// les octets arrivent.
TEST(LecteurReponseHttp, cadrageDesReponses)
{
    const QByteArray morceaux = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Chunk sizes are hexadecimal: "A" announces the ten bytes 0123456789. In the case with an
    // extension, 5 and 6 bytes make "hello monde", what follows the semicolon is ignored, and the
    // trailing field does not enter the body. A zero chunk without the last blank line is still a
    // cut response, although its body is whole.
    const CasLecture cas[] = {
        {"longueur annoncée", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", EtatLecture::finie, "hello", 200},
        {"octets après le corps ignorés", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokEN TROP", EtatLecture::finie,
         "ok", 200},
        {"morceaux, extension et champs finaux", morceaux + "5;x=1\r\nhello\r\n6\r\n monde\r\n0\r\nX-Fin: 1\r\n\r\n",
         EtatLecture::finie, "hello monde", 200},
        {"morceaux en majuscules, fins de ligne nues",
         "HTTP/1.1 200 OK\nTransfer-Encoding: Chunked\n\nA\n0123456789\n0\n\n", EtatLecture::finie, "0123456789", 200},
        {"jusqu'à la fermeture", "HTTP/1.0 200 OK\r\n\r\nabc", EtatLecture::finie, "abc", 200},
        {"réponse intermédiaire", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok",
         EtatLecture::finie, "ok", 201},
        {"204 sans corps", "HTTP/1.1 204 No Content\r\n\r\n", EtatLecture::finie, {}, 204},
        {"HEAD : la longueur n'annonce rien à lire",
         "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n",
         EtatLecture::finie,
         {},
         200,
         true},
        {"coupée avant la ligne vide finale", morceaux + "5\r\nhello\r\n0\r\n", EtatLecture::coupee, "hello", 200},
        {"coupée dans un morceau", morceaux + "5\r\nhel", EtatLecture::coupee, "hel", 200},
        {"coupée avant la longueur annoncée", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", EtatLecture::coupee,
         "abc", 200},
        {"coupée dans la tête", "HTTP/1.1 200 OK\r\nContent-", EtatLecture::coupee, {}, 200},
        {"taille de morceau illisible", morceaux + "z\r\nhello\r\n0\r\n\r\n", EtatLecture::invalide, {}, 200},
        {"morceau plus long qu'annoncé", morceaux + "5\r\nhelloX\r\n0\r\n\r\n", EtatLecture::invalide, "hello", 200},
        {"taille de morceau démesurée", morceaux + "1000000000000000\r\n", EtatLecture::invalide, {}, 200},
        {"deux longueurs",
         "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello",
         EtatLecture::invalide,
         {},
         200},
        {"longueur signée", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", EtatLecture::invalide, {}, 200},
        {"codage inconnu", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nxx", EtatLecture::invalide, {}, 200},
        {"statut hors de HTTP", "HTTP/1.1 999 Inconnu\r\nContent-Length: 2\r\n\r\nok", EtatLecture::invalide},
        {"pas du HTTP", "SSH-2.0-OpenSSH\r\n", EtatLecture::invalide},
        {"changement de protocole", "HTTP/1.1 101 Switching\r\n\r\n", EtatLecture::invalide, {}, 101},
        {"ligne d'en-tête sans deux-points", "HTTP/1.1 200 OK\r\nX-Sans\r\n\r\n", EtatLecture::invalide, {}, 200},
    };
    for (const CasLecture &c : cas) {
        // Both ends are included, so one of the two reads can be empty: the 17 bytes of the SSH
        // banner give 18 cuts, from 0 to 17.
        for (qsizetype coupure = 0; coupure <= c.octets.size(); ++coupure) {
            // A reader carries its state from one read to the next, so each cut needs its own.
            LecteurReponseHttp lecteur(c.sansCorps);
            const auto [etat, corps] = lireEnDeuxFois(c, coupure, lecteur);
            ASSERT_EQ(etat, c.etat) << c.nom << ", coupé à " << coupure;
            EXPECT_EQ(corps, c.corps) << c.nom << ", coupé à " << coupure;
            EXPECT_EQ(lecteur.statut(), c.statut) << c.nom;
        }
    }
}

TEST(LecteurReponseHttp, entetesEtLongueurAnnoncee)
{
    LecteurReponseHttp lecteur;
    QByteArray corps;
    // Still in progress, because the head is complete but the three announced bytes have not come.
    EXPECT_EQ(
        lecteur.lire("HTTP/1.1 401 Refus\r\nX-Relais: 1\r\nX-Plie: a\r\n  b\r\nContent-Length:  3 \r\n\r\n", corps),
        EtatLecture::enCours);
    ASSERT_TRUE(lecteur.teteLue());
    EXPECT_EQ(lecteur.statut(), 401);
    EXPECT_EQ(lecteur.longueurAnnoncee(), 3);
    // The indented line continues the previous value, giving "a b", and the spaces around 3 are
    // removed.
    const EntetesHttp attendus = {{"X-Relais", "1"}, {"X-Plie", "a b"}, {"Content-Length", "3"}};
    EXPECT_EQ(lecteur.entetes(), attendus);
    // The length ends the response without waiting for the close: three bytes are taken and the
    // rest is left out of the body.
    EXPECT_EQ(lecteur.lire("nonEN TROP", corps), EtatLecture::finie);
    EXPECT_EQ(corps, "non");
    EXPECT_FALSE(lecteur.pasHttp());

    // Un autre service au bout de la connexion ne se confond pas avec du HTTP mal formé.
    for (const auto &[premiereLigne, pasHttp] :
         {std::pair<QByteArray, bool>{"SSH-2.0-OpenSSH\r\n", true}, {"HTTP/1.1 999 Inconnu\r\n", false}}) {
        LecteurReponseHttp autre;
        // Refused from the first line, without waiting for the rest of a head.
        EXPECT_EQ(autre.lire(premiereLigne, corps), EtatLecture::invalide) << premiereLigne.constData();
        EXPECT_EQ(autre.pasHttp(), pasHttp) << premiereLigne.constData();
    }
}

// Une tête sans fin ne remplit pas la mémoire : la ligne, puis la tête entière, sont bornées.
TEST(LecteurReponseHttp, teteBornee)
{
    {
        LecteurReponseHttp lecteur;
        QByteArray corps;
        // The name and its separator add 8 bytes to a value that already has the maximum length,
        // and no line end follows: the reader must refuse without waiting for one.
        EXPECT_EQ(
            lecteur.lire("HTTP/1.1 200 OK\r\nX-Long: " + QByteArray(LecteurReponseHttp::tailleMaxLigne, 'a'), corps),
            EtatLecture::invalide);
    }
    {
        LecteurReponseHttp lecteur;
        QByteArray corps;
        QByteArray tete = "HTTP/1.1 200 OK\r\n";
        // The <= adds one header more than the maximum. The final blank line is never sent, so the
        // refusal has to come while the head is still being read.
        for (int i = 0; i <= LecteurReponseHttp::entetesMax; ++i)
            tete += "X-" + QByteArray::number(i) + ": 1\r\n";
        EXPECT_EQ(lecteur.lire(tete, corps), EtatLecture::invalide);
    }
    {
        // Des réponses intermédiaires sans fin comptent dans la même tête.
        LecteurReponseHttp lecteur;
        QByteArray corps;
        EtatLecture etat = EtatLecture::enCours;
        // Each response is complete and small, so only a total kept across them can stop the loop;
        // the 10000 turns bound the test if none does.
        for (int i = 0; i < 10000 && etat == EtatLecture::enCours; ++i)
            etat = lecteur.lire("HTTP/1.1 100 Continue\r\n\r\n", corps);
        EXPECT_EQ(etat, EtatLecture::invalide);
    }
}
