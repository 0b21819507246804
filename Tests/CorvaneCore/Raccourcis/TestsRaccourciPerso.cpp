#include <gtest/gtest.h>

#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"
#include "CorvaneCore/Raccourcis/RaccourciPerso.h"

#include <QDir>
#include <QJsonObject>
#include <QTimeZone>

using namespace corvane;
using namespace Qt::StringLiterals;
using Genre = RaccourciPerso::Genre;

namespace {

RaccourciPerso raccourci(Genre genre, const QString &cible, const QString &titre = u"Titre"_s)
{
    return RaccourciPerso{QUuid::createUuid(), u"mot"_s, titre, genre, cible, true, std::nullopt, std::nullopt};
}

QString texteDe(const std::optional<Adresse> &adresse)
{
    return adresse ? adresse->texte() : u"(rien)"_s;
}

struct CasAdresse
{
    const char *nom;
    Genre genre;
    QString cible;
    QString requete;
    QString attendu; // « (rien) » quand le raccourci ne s'ouvre pas
};

void PrintTo(const CasAdresse &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

const QString google = u"https://www.google.com/search?q={query}"_s;

} // namespace

class AdresseDuRaccourci : public testing::TestWithParam<CasAdresse>
{};

TEST_P(AdresseDuRaccourci, AvecEtSansRequete)
{
    const CasAdresse &cas = GetParam();
    EXPECT_EQ(texteDe(raccourci(cas.genre, cas.cible).url(cas.requete)), cas.attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, AdresseDuRaccourci,
    testing::Values(CasAdresse{"requeteEncodee", Genre::adresse, google, u"café & co"_s,
                               u"https://www.google.com/search?q=caf%C3%A9%20%26%20co"_s},
                    CasAdresse{"reservesEncodes", Genre::adresse, google, u"a+b/c~d?e#f=g"_s,
                               u"https://www.google.com/search?q=a%2Bb%2Fc~d%3Fe%23f%3Dg"_s},
                    CasAdresse{"requeteRognee", Genre::adresse, google, u" \t paris \n"_s,
                               u"https://www.google.com/search?q=paris"_s},
                    CasAdresse{"horsDuPlanDeBase", Genre::adresse, google, u"👍"_s,
                               u"https://www.google.com/search?q=%F0%9F%91%8D"_s},
                    CasAdresse{"deuxMarques", Genre::adresse, u"https://ex.com/{query}?q={query}"_s, u"x y"_s,
                               u"https://ex.com/x%20y?q=x%20y"_s},
                    // Sans requête, l'accueil du site.
                    CasAdresse{"sansRequete", Genre::adresse, google, u""_s, u"https://www.google.com/"_s},
                    CasAdresse{"requeteBlanche", Genre::adresse, google, u"   "_s, u"https://www.google.com/"_s},
                    CasAdresse{"accueilAvecPort", Genre::adresse, u"http://localhost:8080/trouver?q={query}#haut"_s,
                               u""_s, u"http://localhost:8080/"_s},
                    CasAdresse{"accueilSansHote", Genre::adresse, u"mailto:{query}"_s, u""_s, u"(rien)"_s},
                    CasAdresse{"marqueSeule", Genre::adresse, u"{query}"_s, u""_s, u"(rien)"_s},
                    // Une requête qui ne s'écrit pas en UTF-8 compte comme vide, sans mener à l'accueil.
                    CasAdresse{"requeteIndicible", Genre::adresse, google, QString(QChar(0xD800)),
                               u"https://www.google.com/search?q="_s},
                    CasAdresse{"sansMarque", Genre::adresse, u"https://example.com/page"_s, u"ignorée"_s,
                               u"https://example.com/page"_s},
                    CasAdresse{"mailto", Genre::adresse, u"mailto:moi@example.com"_s, u""_s,
                               u"mailto:moi@example.com"_s},
                    CasAdresse{"sansSchema", Genre::adresse, u"example.com/page"_s, u""_s, u"(rien)"_s},
                    CasAdresse{"javascript", Genre::adresse, u"JavaScript:alert(1)"_s, u""_s, u"(rien)"_s},
                    CasAdresse{"javascriptRecherche", Genre::adresse, u"javascript:{query}"_s, u"x"_s, u"(rien)"_s},
                    CasAdresse{"data", Genre::adresse, u"DATA:text/html,salut"_s, u""_s, u"(rien)"_s},
                    CasAdresse{"fichierRefuse", Genre::adresse, u"File:///etc/passwd"_s, u""_s, u"(rien)"_s},
                    CasAdresse{"adresseVide", Genre::adresse, u""_s, u""_s, u"(rien)"_s},
                    // Applications et fichiers : un chemin, la requête ignorée.
                    CasAdresse{"appli", Genre::appli, u"/Applications/Safari.app/"_s, u"requête"_s,
                               u"file:///Applications/Safari.app/"_s},
                    CasAdresse{"fichierAvecEspace", Genre::fichier, u"/tmp/Mon rapport.pdf"_s, u""_s,
                               u"file:///tmp/Mon%20rapport.pdf"_s},
                    CasAdresse{"appliVide", Genre::appli, u""_s, u""_s, u"(rien)"_s},
                    CasAdresse{"fichierVide", Genre::fichier, u""_s, u"x"_s, u"(rien)"_s}));

TEST(RaccourciPerso, TildeDuDossierPersonnel)
{
    const QString maison = QDir::homePath();
    ASSERT_TRUE(maison.startsWith(u'/'));
    EXPECT_EQ(texteDe(raccourci(Genre::appli, u"~/Applications/Outil.app/"_s).url(u""_s)),
              Adresse::depuisChemin(maison + u"/Applications/Outil.app/"_s).texte());
    EXPECT_EQ(texteDe(raccourci(Genre::fichier, u"~"_s).url(u""_s)), Adresse::depuisChemin(maison).texte());
    // « ~ » ailleurs qu'en tête reste tel quel.
    EXPECT_EQ(texteDe(raccourci(Genre::fichier, u"/tmp/~/x"_s).url(u""_s)), u"file:///tmp/~/x"_s);
}

TEST(RaccourciPerso, Accueil)
{
    const std::pair<QString, QString> cas[] = {
        {u"https://user:mdp@www.Exemple.fr:8443/a/b?q={query}#f"_s, u"https://www.Exemple.fr:8443/"_s},
        {u"https://www.google.com/search?q={query}"_s, u"https://www.google.com/"_s},
        {u"mailto:{query}"_s, u"(rien)"_s},
        {u"{query}"_s, u"(rien)"_s},
        {u"www.google.com/search?q={query}"_s, u"(rien)"_s},
        {u"https:///chemin?q={query}"_s, u"(rien)"_s},
    };
    for (const auto &[modele, attendu] : cas)
        EXPECT_EQ(texteDe(RaccourciPerso::accueil(modele)), attendu) << modele.toStdString();
}

TEST(RaccourciPerso, EncoderAvecLesNonReserves)
{
    EXPECT_EQ(RaccourciPerso::encoder(u"café & co"_s), u"caf%C3%A9%20%26%20co"_s);
    EXPECT_EQ(RaccourciPerso::encoder(u"AZaz09-._~"_s), u"AZaz09-._~"_s);
    EXPECT_EQ(RaccourciPerso::encoder(u"+/?#%=&"_s), u"%2B%2F%3F%23%25%3D%26"_s);
    EXPECT_EQ(RaccourciPerso::encoder(u"a\U0001F600"_s), u"a%F0%9F%98%80"_s);
    EXPECT_EQ(RaccourciPerso::encoder(u"a"_s + QChar(0xDC00) + u"b"_s), u""_s);

    int nonReserves = 0;
    for (char32_t c = 0; c < 0x110000; ++c)
        nonReserves += RaccourciPerso::estNonReserve(c) ? 1 : 0;
    EXPECT_EQ(nonReserves, 66);
}

TEST(RaccourciPerso, TitreAffiche)
{
    struct Cas
    {
        QString titre;
        QString requete;
        QString attendu;
    };
    const Cas cas[] = {
        {u"Recherche « {query} »"_s, u""_s, u"Recherche"_s},
        {u"Recherche « {query} »"_s, u" a  b "_s, u"Recherche «  a  b  »"_s},
        {u"Google '{query}' ici"_s, u""_s, u"Google ici"_s},
        {u"Google '{query}'"_s, u"paris"_s, u"Google 'paris'"_s},
        {u"Chercher \"{query}\" sur Wiki"_s, u""_s, u"Chercher sur Wiki"_s},
        {u"{query} sur Plans"_s, u""_s, u"sur Plans"_s},
        {u"Wiki {query} et {query}"_s, u"x"_s, u"Wiki x et x"_s},
        {u"Wiki  {query}\t{query}  fin"_s, u""_s, u"Wiki fin"_s},
        // Sans marque, le titre reste tel quel, espaces doubles comprises.
        {u"Mon  site "_s, u""_s, u"Mon  site "_s},
        {u"Mon  site "_s, u"x"_s, u"Mon  site "_s},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(raccourci(Genre::adresse, google, c.titre).titreAffiche(c.requete), c.attendu)
            << c.titre.toStdString() << " / " << c.requete.toStdString();
}

TEST(RaccourciPerso, RechercheEtMotNormalise)
{
    EXPECT_TRUE(raccourci(Genre::adresse, google).estRecherche());
    EXPECT_FALSE(raccourci(Genre::adresse, u"https://example.com"_s).estRecherche());
    EXPECT_FALSE(raccourci(Genre::appli, u"/Applications/{query}.app"_s).estRecherche());
    RaccourciPerso r = raccourci(Genre::adresse, google);
    r.mot = u"  Gé \t ＭＡＰＳ "_s;
    EXPECT_EQ(r.motNormalise(), u"ge maps"_s);
}

TEST(RaccourciPerso, Genres)
{
    for (const Genre genre : RaccourciPerso::tousLesGenres)
        EXPECT_EQ(RaccourciPerso::genreDepuis(RaccourciPerso::valeurBrute(genre)), genre);
    EXPECT_EQ(RaccourciPerso::valeurBrute(Genre::fichier), u"fichier"_s);
    EXPECT_EQ(RaccourciPerso::genreDepuis(u"site"), std::nullopt);
    EXPECT_EQ(RaccourciPerso::genreDepuis(u"Adresse"), std::nullopt);
}

TEST(RaccourciPerso, JSONComplet)
{
    const RaccourciPerso r{QUuid(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"_s),
                           u"g"_s,
                           u"Google « {query} »"_s,
                           Genre::adresse,
                           google,
                           false,
                           u"google"_s,
                           QDateTime(QDate(2024, 5, 1), QTime(8, 30), QTimeZone::utc())};
    const QByteArray octets = JSONEncoder::reglages().encoder(r.versJSON());
    EXPECT_EQ(octets, QByteArray("{\n"
                                 "  \"actif\" : false,\n"
                                 "  \"cible\" : \"https:\\/\\/www.google.com\\/search?q={query}\",\n"
                                 "  \"genre\" : \"adresse\",\n"
                                 "  \"id\" : \"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\",\n"
                                 "  \"modifieLe\" : \"2024-05-01T08:30:00Z\",\n"
                                 "  \"mot\" : \"g\",\n"
                                 "  \"pret\" : \"google\",\n"
                                 "  \"titre\" : \"Google « {query} »\"\n"
                                 "}"));
    EXPECT_EQ(RaccourciPerso::depuisJSON(DecodageJSON::lire(octets)), r);
}

TEST(RaccourciPerso, JSONSansFacultatifs)
{
    const RaccourciPerso r = raccourci(Genre::fichier, u"~/Documents/rapport.pdf"_s);
    const QJsonObject objet = r.versJSON().toObject();
    EXPECT_FALSE(objet.contains(u"pret"_s));
    EXPECT_FALSE(objet.contains(u"modifieLe"_s));
    EXPECT_EQ(objet.size(), 6);

    QJsonObject lu = objet;
    lu.insert(u"id"_s, r.id.toString(QUuid::WithoutBraces).toLower());
    lu.insert(u"inconnue"_s, 3); // ignorée
    lu.insert(u"pret"_s, QJsonValue::Null);
    const RaccourciPerso relu = RaccourciPerso::depuisJSON(lu);
    EXPECT_EQ(relu, r);
    EXPECT_FALSE(relu.pret.has_value());
    EXPECT_FALSE(relu.modifieLe.has_value());
}

TEST(RaccourciPerso, JSONFautifEchoue)
{
    const QJsonObject bon = raccourci(Genre::adresse, google).versJSON().toObject();
    const std::pair<QString, QJsonValue> fautes[] = {
        {u"genre"_s, u"site"_s},
        {u"genre"_s, QJsonValue(QJsonValue::Undefined)},
        {u"id"_s, u"0A1B2C3D"_s},
        {u"mot"_s, QJsonValue(QJsonValue::Undefined)},
        {u"titre"_s, QJsonValue(QJsonValue::Null)},
        {u"cible"_s, 4},
        {u"actif"_s, u"true"_s},
        {u"pret"_s, 1},
        {u"modifieLe"_s, u"hier"_s},
        {u"modifieLe"_s, 735000000},
    };
    for (const auto &[cle, valeur] : fautes) {
        QJsonObject objet = bon;
        if (valeur.isUndefined())
            objet.remove(cle);
        else
            objet.insert(cle, valeur);
        try {
            RaccourciPerso::depuisJSON(objet);
            ADD_FAILURE() << "lu malgré " << cle.toStdString();
        } catch (const ErreurDecodage &erreur) {
            EXPECT_EQ(erreur.chemin, cle);
        }
    }
}

TEST(RaccourciPerso, EgaliteSurLesHuitChamps)
{
    RaccourciPerso r = raccourci(Genre::adresse, google);
    r.modifieLe = QDateTime(QDate(2024, 5, 1), QTime(8, 30), QTimeZone::utc());
    RaccourciPerso autre = r;
    EXPECT_EQ(autre, r);
    EXPECT_EQ(qHash(autre), qHash(r));
    autre.modifieLe = r.modifieLe->addSecs(1);
    EXPECT_NE(autre, r);
    autre = r;
    autre.pret = u""_s;
    EXPECT_NE(autre, r);
    autre = r;
    autre.genre = Genre::appli;
    EXPECT_NE(autre, r);
}

TEST(RaccourciPerso, AdresseNormalisee)
{
    const QString refus = u"(refusée)"_s;
    const std::pair<QString, QString> cas[] = {
        {u"example.com/chemin"_s, u"https://example.com/chemin"_s},
        {u"  example.com/search?q={query} \n"_s, u"https://example.com/search?q={query}"_s},
        {u"Example.COM/A?B=c#Frag"_s, u"https://Example.COM/A?B=c#Frag"_s},
        {u"localhost:3000/{query}"_s, u"https://localhost:3000/{query}"_s},
        // Déjà un « :// » : rangée telle que saisie.
        {u"HTTPS://Example.com/{query}"_s, u"HTTPS://Example.com/{query}"_s},
        {u"zoommtg://zoom.us/join?id={query}"_s, u"zoommtg://zoom.us/join?id={query}"_s},
        // Un schéma sans « // » reste tel quel.
        {u"mailto:moi@example.com?subject={query}"_s, u"mailto:moi@example.com?subject={query}"_s},
        // Ni adresse tapée ni schéma : « https:// » devant, pourvu qu'il y ait un hôte.
        {u"intranet/page"_s, u"https://intranet/page"_s},
        {u"https://"_s, refus},
        {u"http://"_s, refus},
        {u"https:///chemin"_s, refus},
        {u"exa mple.com"_s, refus},
        {u"example.com/a\u00a0b"_s, refus},
        {u"{query}.example.com"_s, refus},
        {u"  {query}"_s, refus},
        {u""_s, refus},
        {u" \n "_s, refus},
        {u"javascript:alert(1)"_s, refus},
        {u"JavaScript:alert(1)"_s, refus},
        {u"data:text/html,salut"_s, refus},
        {u"file:///etc/passwd"_s, refus},
        {u"FILE://localhost/etc"_s, refus},
    };
    for (const auto &[saisie, attendu] : cas)
        EXPECT_EQ(RaccourciPerso::adresseNormalisee(saisie).value_or(refus), attendu) << saisie.toStdString();
}
