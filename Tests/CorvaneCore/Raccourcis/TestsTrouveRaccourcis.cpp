/*
 * Pins down what TrouveRaccourcis::chercher returns for a typed text and a list of shortcuts. The
 * result has two ordered lists: exacts, where the text begins with a shortcut's word and the rest
 * becomes its query, and autres, the approximate matches with a score. Table cases run against one
 * shared list, carnet(), while the ordering tests build small lists of their own. The helpers
 * exacts() and autres() flatten both lists into strings, so one comparison checks content and
 * order together.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Raccourcis/TrouveRaccourcis.h"

using namespace corvane;
using namespace Qt::StringLiterals;
using Genre = RaccourciPerso::Genre;

namespace {

// Each call draws a new identifier, so two shortcuts built with the same word remain distinct
// entries.
RaccourciPerso raccourciATrouver(const QString &mot, const QString &titre, Genre genre, const QString &cible,
                                 bool actif = true)
{
    return RaccourciPerso{QUuid::createUuid(), mot, titre, genre, cible, actif, std::nullopt, std::nullopt};
}

const QList<RaccourciPerso> &carnet()
{
    // Built once on first use, so the random identifiers stay the same for every test that calls
    // carnet().
    static const QList<RaccourciPerso> raccourcis{
        raccourciATrouver(u"g"_s, u"Google « {query} »"_s, Genre::adresse,
                          u"https://www.google.com/search?q={query}"_s),
        raccourciATrouver(u"wiki"_s, u"Wikipédia"_s, Genre::adresse, u"https://fr.wikipedia.org/wiki/{query}"_s),
        raccourciATrouver(u"G M"_s, u"Plans"_s, Genre::adresse, u"https://maps.google.com/?q={query}"_s),
        // Une appli ne prend jamais de requête, même avec la marque dans sa cible.
        raccourciATrouver(u"mail"_s, u"Courrier"_s, Genre::appli, u"/Applications/Mail{query}.app"_s),
        raccourciATrouver(u"gh"_s, u"GitHub"_s, Genre::adresse, u"https://github.com/search?q={query}"_s, false),
        raccourciATrouver(u"site"_s, u"Mon site"_s, Genre::adresse, u"https://example.com"_s),
    };
    return raccourcis;
}

// Gives one "mot|requete" line per match. The word keeps the spelling stored in the list, not the
// typed one: "g m paris" yields "G M|paris".
QStringList exacts(const TrouveRaccourcis::Trouvailles &t)
{
    QStringList lignes;
    for (const auto &trouve : t.exacts)
        lignes.append(trouve.raccourci.mot + u'|' + trouve.requete);
    return lignes;
}

QStringList autres(const TrouveRaccourcis::Trouvailles &t)
{
    QStringList mots;
    for (const auto &approche : t.autres) {
        // An approximate match must carry no query. The check is non-fatal, so the words are still
        // returned and compared by the caller.
        EXPECT_TRUE(approche.element.requete.isEmpty());
        mots.append(approche.element.raccourci.mot);
    }
    return mots;
}

struct CasExact
{
    QString saisie;
    QStringList exacts;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CasExact; without it a failing case would be shown as raw bytes.
void PrintTo(const CasExact &cas, std::ostream *flux)
{
    *flux << '"' << cas.saisie.toStdString() << '"';
}

} // namespace

class MotsTapesRaccourcis : public testing::TestWithParam<CasExact>
{};

TEST_P(MotsTapesRaccourcis, ExactsPuisRequetes)
{
    const auto trouvailles = TrouveRaccourcis::chercher(GetParam().saisie, carnet());
    EXPECT_EQ(exacts(trouvailles), GetParam().exacts);
    // Jamais à la fois exact et approché.
    for (const auto &approche : trouvailles.autres) {
        // Compared by identifier rather than by word, since two shortcuts may share the same word.
        for (const auto &trouve : trouvailles.exacts)
            EXPECT_NE(approche.element.raccourci.id, trouve.raccourci.id);
    }
}

// With "g m paris", the word "G M" uses up two typed words and leaves "paris", while "g" uses one
// and leaves "m paris"; both are expected, longest word first. Case, accents and full-width
// letters do not count when comparing words, yet the query keeps them as typed. "site" matches
// alone because its target has no mark to fill, but "site x" gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Cas, MotsTapesRaccourcis,
    testing::Values(CasExact{u"wiki"_s, {u"wiki|"_s}}, CasExact{u"WIKI"_s, {u"wiki|"_s}},
                    CasExact{u"wikï"_s, {u"wiki|"_s}}, CasExact{u"ｗｉｋｉ"_s, {u"wiki|"_s}},
                    // La requête garde les caractères tapés, ses mots joints par une espace.
                    CasExact{u"g   paris"_s, {u"g|paris"_s}}, CasExact{u"G  Tour Eiffel"_s, {u"g|Tour Eiffel"_s}},
                    CasExact{u"wiki Café  Crème "_s, {u"wiki|Café Crème"_s}},
                    // L'espace finale tombe au resserrement : un mot exact, requête vide.
                    CasExact{u"g"_s, {u"g|"_s}}, CasExact{u"g "_s, {u"g|"_s}},
                    // Le mot le plus long d'abord ; les mots du mot partent quelle que soit leur casse.
                    CasExact{u"g m paris"_s, {u"G M|paris"_s, u"g|m paris"_s}},
                    CasExact{u"G\u00a0 m  Louvre"_s, {u"G M|Louvre"_s, u"g|m Louvre"_s}},
                    CasExact{u"g m"_s, {u"G M|"_s, u"g|m"_s}},
                    // Une appli, un inactif ou une adresse sans marque ne prennent pas de requête.
                    CasExact{u"mail inbox"_s, {}}, CasExact{u"gh rust"_s, {}}, CasExact{u"gh"_s, {}},
                    CasExact{u"site x"_s, {}}, CasExact{u"site"_s, {u"site|"_s}}));

TEST(TrouveRaccourcis, SaisieVideOuBlanche)
{
    // Blank input must behave like empty input, tabs and newlines included.
    for (const QString &saisie : {u""_s, u"   "_s, u"\n\t"_s}) {
        const auto t = TrouveRaccourcis::chercher(saisie, carnet());
        EXPECT_TRUE(t.exacts.isEmpty());
        EXPECT_TRUE(t.autres.isEmpty());
    }
}

TEST(TrouveRaccourcis, InactifJamaisTrouve)
{
    // The input equals the title of the inactive "gh" apart from case, so a search by title that
    // ignored the flag would bring it up.
    const auto t = TrouveRaccourcis::chercher(u"github"_s, carnet());
    EXPECT_TRUE(t.exacts.isEmpty());
    EXPECT_FALSE(autres(t).contains(u"gh"_s));
}

TEST(TrouveRaccourcis, MemeMotDeuxFoisDansLOrdreDuCarnet)
{
    // The two words differ only in case, so both are exact for "doc" and neither may hide the
    // other.
    const auto premier = raccourciATrouver(u"doc"_s, u"Un"_s, Genre::fichier, u"~/a.pdf"_s);
    const auto second = raccourciATrouver(u"Doc"_s, u"Deux"_s, Genre::fichier, u"~/b.pdf"_s);
    const auto t = TrouveRaccourcis::chercher(u"doc"_s, {premier, second});
    EXPECT_EQ(t.exacts, (QList<TrouveRaccourcis::Trouve>{{premier, u""_s}, {second, u""_s}}));
    EXPECT_TRUE(t.autres.isEmpty());
}

TEST(TrouveRaccourcis, DebutDuMotAvantLeScore)
{
    // For the input "ma": one title equal to it, two words that begin with it, and one word, "Le
    // Mac", where it begins an inner part.
    const auto titreEgal = raccourciATrouver(u"zz"_s, u"Ma"_s, Genre::adresse, u"https://a.fr"_s);
    const auto long_ = raccourciATrouver(u"mapsearch"_s, u"Cartes"_s, Genre::adresse, u"https://b.fr"_s);
    const auto court = raccourciATrouver(u"maps"_s, u"Plans"_s, Genre::adresse, u"https://c.fr"_s);
    const auto motInterieur = raccourciATrouver(u"Le Mac"_s, u"Outil"_s, Genre::adresse, u"https://d.fr"_s);
    const QList<RaccourciPerso> liste{titreEgal, long_, court, motInterieur};

    const auto t = TrouveRaccourcis::chercher(u"ma"_s, liste);
    // The first three rank by word length, 4, 6 then 9 characters, and "Le Mac" counts among them
    // through its inner "Mac". The assertion is fatal because the indexed reads below need four
    // results.
    ASSERT_EQ(autres(t), (QStringList{u"maps"_s, u"Le Mac"_s, u"mapsearch"_s, u"zz"_s}));
    // Un titre égal à la saisie a le meilleur score, mais son mot ne commence pas par elle.
    EXPECT_EQ(t.autres.last().correspondance, 1000);
    EXPECT_LT(t.autres.first().correspondance, 1000);

    // Un mot plus court passe avant un meilleur score quand tous deux commencent par la saisie.
    EXPECT_LT(t.autres[1].correspondance, t.autres[2].correspondance);

    // Un seul caractère : personne n'est « au début », le score seul décide.
    const auto u = TrouveRaccourcis::chercher(u"m"_s, liste);
    EXPECT_EQ(autres(u), (QStringList{u"zz"_s, u"maps"_s, u"mapsearch"_s, u"Le Mac"_s}));
    // Strictly falling scores rule out ties, so the order above cannot come from the list order.
    for (qsizetype i = 1; i < u.autres.size(); ++i)
        EXPECT_GT(u.autres[i - 1].correspondance, u.autres[i].correspondance);
}

TEST(TrouveRaccourcis, EgalitesDeScoreDansLOrdreDuCarnet)
{
    // One typed character gives no advantage to a word's start, and the three words have equal
    // length. Sorting by word would put "xa" first; the expected order keeps "xb" ahead.
    const auto a = raccourciATrouver(u"xb"_s, u"Alpha"_s, Genre::adresse, u"https://a.fr"_s);
    const auto b = raccourciATrouver(u"xa"_s, u"Beta"_s, Genre::adresse, u"https://b.fr"_s);
    const auto c = raccourciATrouver(u"xc"_s, u"Gamma"_s, Genre::adresse, u"https://c.fr"_s);
    const auto t = TrouveRaccourcis::chercher(u"x"_s, {a, b, c});
    EXPECT_EQ(autres(t), (QStringList{u"xb"_s, u"xa"_s, u"xc"_s}));
}

TEST(TrouveRaccourcis, TitreSansSaMarqueEstNote)
{
    const auto r = raccourciATrouver(u"zz"_s, u"Chercher « {query} »"_s, Genre::adresse, u"https://a.fr/?q={query}"_s);
    const auto t = TrouveRaccourcis::chercher(u"chercher"_s, {r});
    ASSERT_EQ(t.autres.size(), 1);
    // 1000 is the score of a title equal to the input, so "Chercher « {query} »" must have been
    // compared as plain "Chercher", without the mark and its quotes.
    EXPECT_EQ(t.autres.first().correspondance, 1000);
}
