#include <gtest/gtest.h>

#include "CorvaneCore/Raccourcis/RecherchesPretes.h"

#include <QSet>
#include <QTimeZone>

using namespace corvane;
using namespace Qt::StringLiterals;
using Genre = RaccourciPerso::Genre;

namespace {

struct CasLangue
{
    LangueInterface langue;
    QString titreWikipedia;
    QString cibleWikipedia;
    QString cibleAmazon;
};

void PrintTo(const CasLangue &cas, std::ostream *flux)
{
    *flux << code(cas.langue).toStdString();
}

const QString cibleGoogle = u"https://www.google.com/search?q={query}"_s;
const QString cibleYouTube = u"https://www.youtube.com/results?search_query={query}"_s;
const QString cibleMaps = u"https://www.google.com/maps/search/{query}"_s;

QString wikipedia(const QString &edition)
{
    return u"https://"_s + edition + u".wikipedia.org/w/index.php?search={query}"_s;
}

QString amazon(const QString &hote)
{
    return u"https://"_s + hote + u"/s?k={query}"_s;
}

const QStringList editions = {u"fr"_s, u"en"_s, u"es"_s, u"de"_s, u"it"_s, u"nl"_s, u"pt"_s};
const QStringList boutiques = {u"www.amazon.fr"_s, u"www.amazon.com"_s, u"www.amazon.es"_s,    u"www.amazon.de"_s,
                               u"www.amazon.it"_s, u"www.amazon.nl"_s,  u"www.amazon.com.br"_s};

RaccourciPerso pret(const QString &identifiant, const QString &mot, const QString &titre, const QString &cible)
{
    return RaccourciPerso{QUuid::createUuid(), mot, titre, Genre::adresse, cible, true, identifiant, std::nullopt};
}

} // namespace

class ListeParLangue : public testing::TestWithParam<CasLangue>
{};

TEST_P(ListeParLangue, CinqRecherchesDansLOrdre)
{
    const CasLangue &cas = GetParam();
    const QList<RaccourciPerso> liste = RecherchesPretes::toutes(cas.langue);
    ASSERT_EQ(liste.size(), 5);

    struct Attendu
    {
        QString pret, mot, titre, cible;
    };
    const Attendu attendus[] = {
        {u"google"_s, u"google"_s, u"Google"_s, cibleGoogle},
        {u"youtube"_s, u"yt"_s, u"YouTube"_s, cibleYouTube},
        {u"maps"_s, u"gmaps"_s, u"Google Maps"_s, cibleMaps},
        {u"wikipedia"_s, u"wiki"_s, cas.titreWikipedia, cas.cibleWikipedia},
        {u"amazon"_s, u"amazon"_s, u"Amazon"_s, cas.cibleAmazon},
    };
    for (qsizetype i = 0; i < liste.size(); ++i) {
        const RaccourciPerso &r = liste[i];
        const Attendu &a = attendus[i];
        SCOPED_TRACE(a.pret.toStdString());
        EXPECT_EQ(r.pret, std::optional<QString>(a.pret));
        EXPECT_EQ(r.mot, a.mot);
        EXPECT_EQ(r.titre, a.titre);
        EXPECT_EQ(r.cible, a.cible);
        EXPECT_EQ(r.genre, Genre::adresse);
        EXPECT_TRUE(r.actif);
        EXPECT_FALSE(r.modifieLe.has_value());
        EXPECT_FALSE(r.id.isNull());
        EXPECT_TRUE(r.estRecherche());
        EXPECT_TRUE(RecherchesPretes::estIntacte(r));

        // La requête tapée va à la place de la marque ; sans requête, l'accueil du site.
        const std::optional<Adresse> avec = r.url(u"café crème");
        ASSERT_TRUE(avec.has_value());
        QString ouverte = a.cible;
        ouverte.replace(RaccourciPerso::marqueRequete.toString(), u"caf%C3%A9%20cr%C3%A8me"_s);
        EXPECT_EQ(avec->texte(), ouverte);
        const std::optional<Adresse> sans = r.url(u"");
        ASSERT_TRUE(sans.has_value());
        EXPECT_EQ(sans->texte(), RaccourciPerso::accueil(a.cible)->texte());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Langues, ListeParLangue,
    testing::Values(CasLangue{LangueInterface::fr, u"Wikipédia"_s, wikipedia(u"fr"_s), amazon(u"www.amazon.fr"_s)},
                    CasLangue{LangueInterface::en, u"Wikipedia"_s, wikipedia(u"en"_s), amazon(u"www.amazon.com"_s)},
                    CasLangue{LangueInterface::es, u"Wikipedia"_s, wikipedia(u"es"_s), amazon(u"www.amazon.es"_s)},
                    CasLangue{LangueInterface::de, u"Wikipedia"_s, wikipedia(u"de"_s), amazon(u"www.amazon.de"_s)},
                    CasLangue{LangueInterface::it, u"Wikipedia"_s, wikipedia(u"it"_s), amazon(u"www.amazon.it"_s)},
                    CasLangue{LangueInterface::nl, u"Wikipedia"_s, wikipedia(u"nl"_s), amazon(u"www.amazon.nl"_s)},
                    CasLangue{LangueInterface::ptBR, u"Wikipedia"_s, wikipedia(u"pt"_s),
                              amazon(u"www.amazon.com.br"_s)}));

TEST(RecherchesPretes, DeuxAppelsNeDifferentQueParLIdentifiant)
{
    const QList<RaccourciPerso> premiere = RecherchesPretes::toutes(LangueInterface::de);
    QList<RaccourciPerso> seconde = RecherchesPretes::toutes(LangueInterface::de);
    ASSERT_EQ(premiere.size(), seconde.size());
    QSet<QUuid> identifiants;
    for (const RaccourciPerso &r : premiere)
        identifiants.insert(r.id);
    for (const RaccourciPerso &r : seconde)
        identifiants.insert(r.id);
    EXPECT_EQ(identifiants.size(), premiere.size() * 2);
    for (qsizetype i = 0; i < seconde.size(); ++i)
        seconde[i].id = premiere[i].id;
    EXPECT_EQ(premiere, seconde);
}

namespace {

struct CasIntacte
{
    std::string nom;
    RaccourciPerso raccourci;
    bool intacte;
};

void PrintTo(const CasIntacte &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

RaccourciPerso wikiFrancais()
{
    return pret(u"wikipedia"_s, u"wiki"_s, u"Wikipédia"_s, wikipedia(u"fr"_s));
}

template <typename Modif>
RaccourciPerso modifie(RaccourciPerso r, Modif modif)
{
    modif(r);
    return r;
}

std::vector<CasIntacte> casIntacte()
{
    std::vector<CasIntacte> cas = {
        {"wikipedia_francaise", wikiFrancais(), true},
        {"mot_change", modifie(wikiFrancais(), [](RaccourciPerso &r) { r.mot = u"w"_s; }), false},
        {"eteinte", modifie(wikiFrancais(), [](RaccourciPerso &r) { r.actif = false; }), true},
        {"date_et_genre_ignores",
         modifie(wikiFrancais(),
                 [](RaccourciPerso &r) {
                     r.genre = Genre::appli;
                     r.modifieLe = QDateTime(QDate(2024, 5, 1), QTime(8, 30), QTimeZone::utc());
                 }),
         true},
        {"pret_inconnu", pret(u"bing"_s, u"google"_s, u"Google"_s, cibleGoogle), false},
        {"pret_en_capitales", pret(u"Google"_s, u"google"_s, u"Google"_s, cibleGoogle), false},
        {"pret_absent",
         modifie(pret(u"google"_s, u"google"_s, u"Google"_s, cibleGoogle), [](RaccourciPerso &r) { r.pret.reset(); }),
         false},
        {"pret_d_une_autre_recherche", pret(u"amazon"_s, u"google"_s, u"Google"_s, cibleGoogle), false},
        {"titre_en_minuscules", pret(u"google"_s, u"google"_s, u"google"_s, cibleGoogle), false},
        {"hote_en_capitales", pret(u"google"_s, u"google"_s, u"Google"_s, u"https://WWW.google.com/search?q={query}"_s),
         false},
        {"blanc_final", pret(u"youtube"_s, u"yt"_s, u"YouTube"_s, cibleYouTube + u" "_s), false},
        {"cible_vide", pret(u"maps"_s, u"gmaps"_s, u"Google Maps"_s, QString()), false},
        {"wikipedia_sans_accent_edition_francaise", pret(u"wikipedia"_s, u"wiki"_s, u"Wikipedia"_s, wikipedia(u"fr"_s)),
         false},
    };
    for (const QString &edition : editions) {
        if (edition == u"fr"_s)
            continue;
        cas.push_back({"wikipedia_autre_edition_" + edition.toStdString(),
                       pret(u"wikipedia"_s, u"wiki"_s, u"Wikipedia"_s, wikipedia(edition)), true});
        cas.push_back({"wikipedia_accent_autre_edition_" + edition.toStdString(),
                       pret(u"wikipedia"_s, u"wiki"_s, u"Wikipédia"_s, wikipedia(edition)), false});
    }
    for (const QString &boutique : boutiques)
        cas.push_back(
            {"amazon_" + boutique.toStdString(), pret(u"amazon"_s, u"amazon"_s, u"Amazon"_s, amazon(boutique)), true});
    cas.push_back({"amazon_boutique_inconnue",
                   pret(u"amazon"_s, u"amazon"_s, u"Amazon"_s, amazon(u"www.amazon.co.uk"_s)), false});
    return cas;
}

} // namespace

class Intacte : public testing::TestWithParam<CasIntacte>
{};

TEST_P(Intacte, SelonLesChampsCompares)
{
    EXPECT_EQ(RecherchesPretes::estIntacte(GetParam().raccourci), GetParam().intacte);
}

INSTANTIATE_TEST_SUITE_P(Cas, Intacte, testing::ValuesIn(casIntacte()));
