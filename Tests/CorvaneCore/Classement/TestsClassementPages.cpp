/*
 * Checks how known web pages are ranked for a typed text, first the frecency number alone, then
 * the whole ranking. Tables give fixed pages and a fixed time, and the ranked result is turned
 * into « address score » lines and compared in order. Single tests then look at the entry made
 * from a typed address and at a site that fills the top. The last test draws a pseudo-random
 * catalogue and requires pages prepared once to rank exactly as the plain list does, at several
 * other times.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Classement/ClassementPages.h"

#include <QTimeZone>

#include <random>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// Fixed and in UTC, so that age limits counted in seconds fall where expected whatever the clock
// or time zone of the machine.
const QDateTime maintenant = QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());

QDateTime ilYa(qint64 secondes)
{
    return maintenant.addSecs(-secondes);
}

// The result of analyser is dereferenced without a check, so an address written in a test has to
// parse. The defaults describe a page never visited, never typed, undated and not a favourite,
// whose frecency is 0.
ElementPage page(const QString &adresse, const QString &titre, qint64 visites = 0, qint64 saisies = 0,
                 std::optional<QDateTime> derniere = std::nullopt, bool favori = false)
{
    return ElementPage(*Adresse::analyser(adresse), titre, visites, saisies, derniere, favori);
}

// Puts address and score on one line per entry, so that a single list comparison checks order,
// count and scores together.
QStringList decrire(const QList<Classement::Note<ElementPage>> &notes)
{
    QStringList lignes;
    for (const auto &note : notes)
        lignes.append(note.element.url.texte() + u' ' + QString::number(note.correspondance));
    return lignes;
}

} // namespace

struct CasFrecence
{
    const char *nom;
    ElementPage page;
    double attendue;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CasFrecence. Without it a failure would show the raw bytes of the case instead of its name.
void PrintTo(const CasFrecence &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class Frecence : public testing::TestWithParam<CasFrecence>
{};

TEST_P(Frecence, PoidsFoisUsage)
{
    EXPECT_DOUBLE_EQ(Classement::frecence(GetParam().page, maintenant), GetParam().attendue);
}

const QString site = u"https://exemple.fr/"_s;

// The expected values fit (visits + 2 × typed + 10 for a favourite) × a weight for age: 1.0 up to
// 4 days, 0.7 up to 14, 0.5 up to 31, 0.3 up to 90, then 0.1. A limit belongs to the younger
// range: 345'600 s gives 1.0, one second more 0.7. A missing date weighs 0.1, so 5 visits and 2
// typed make (5 + 4) × 0.1 = 0.9. A future date weighs 1.0.
INSTANTIATE_TEST_SUITE_P(
    Cas, Frecence,
    testing::Values(CasFrecence{"favoriJamaisVisite", page(site, u"x"_s, 0, 0, std::nullopt, true), 1.0},
                    CasFrecence{"rienDuTout", page(site, u"x"_s), 0.0},
                    CasFrecence{"sansDerniereVisite", page(site, u"x"_s, 5, 2), 0.9},
                    CasFrecence{"saisiesComptentDouble", page(site, u"x"_s, 3, 2, ilYa(60)), 7.0},
                    CasFrecence{"dansLeFutur", page(site, u"x"_s, 1, 0, maintenant.addSecs(3600)), 1.0},
                    CasFrecence{"quatreJoursPile", page(site, u"x"_s, 1, 0, ilYa(345'600)), 1.0},
                    CasFrecence{"quatreJoursEtUneSeconde", page(site, u"x"_s, 1, 0, ilYa(345'601)), 0.7},
                    CasFrecence{"quatorzeJoursPile", page(site, u"x"_s, 1, 0, ilYa(1'209'600)), 0.7},
                    CasFrecence{"trenteEtUnJoursPile", page(site, u"x"_s, 1, 0, ilYa(2'678'400)), 0.5},
                    CasFrecence{"quatreVingtDixJoursPile", page(site, u"x"_s, 1, 0, ilYa(7'776'000)), 0.3},
                    CasFrecence{"quatreVingtDixJoursEtUneSeconde", page(site, u"x"_s, 1, 0, ilYa(7'776'001)), 0.1},
                    CasFrecence{"favoriRecent", page(site, u"x"_s, 4, 1, ilYa(10), true), 16.0}));

struct CasPages
{
    const char *nom;
    QString saisie;
    bool adressesTapees;
    // The given order counts: it decides between pages equal in level, frecency and score, as in
    // toutEgalOrdreDonne.
    QList<ElementPage> pages;
    QStringList attendu;
};

void PrintTo(const CasPages &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class ClasserPages : public testing::TestWithParam<CasPages>
{};

TEST_P(ClasserPages, OrdreEtScores)
{
    const CasPages &cas = GetParam();
    const auto notes = Classement::classerPagesNotes(cas.saisie, cas.pages, cas.adressesTapees, maintenant);
    EXPECT_EQ(decrire(notes), cas.attendu);
    // The variant without scores has to return the same pages in the same order, so its expected
    // list is taken from the scored result.
    QList<ElementPage> seules;
    for (const auto &note : notes)
        seules.append(note.element);
    EXPECT_EQ(Classement::classerPages(cas.saisie, cas.pages, cas.adressesTapees, maintenant), seules);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, ClasserPages,
    testing::Values(CasPages{"rien", u"zzz"_s, true, {page(u"https://a.fr/"_s, u"Météo"_s)}, {}},
                    CasPages{"listeVide", u"meteo"_s, true, {}, {}},
                    // Au même niveau, la fréquence passe avant le score : 900 souvent visité avant 1000.
                    CasPages{"frecenceAvantScore",
                             u"meteo"_s,
                             true,
                             {page(u"https://a.fr/"_s, u"Météo"_s, 1, 0, ilYa(60)),
                              page(u"https://b.fr/"_s, u"Météo Lyon"_s, 30, 0, ilYa(60))},
                             {u"https://b.fr/ 895"_s, u"https://a.fr/ 1000"_s}},
                    CasPages{"scoreAFrecenceEgale",
                             u"meteo"_s,
                             true,
                             {page(u"https://b.fr/"_s, u"Météo du jour"_s, 3), page(u"https://a.fr/"_s, u"Météo"_s, 3)},
                             {u"https://a.fr/ 1000"_s, u"https://b.fr/ 892"_s}},
                    CasPages{"toutEgalOrdreDonne",
                             u"meteo"_s,
                             true,
                             {page(u"https://b.fr/"_s, u"Météo"_s, 3), page(u"https://a.fr/"_s, u"Météo"_s, 3)},
                             {u"https://b.fr/ 1000"_s, u"https://a.fr/ 1000"_s}},
                    // Un texte seulement contenu (niveau 1) vient après tout le niveau 0, quelle que soit la fréquence.
                    CasPages{"niveauAvantFrecence",
                             u"meteo"_s,
                             true,
                             {page(u"https://b.fr/"_s, u"Lameteo"_s, 500, 500, ilYa(10), true),
                              page(u"https://a.fr/"_s, u"Météo"_s)},
                             {u"https://a.fr/ 1000"_s, u"https://b.fr/ 498"_s}},
                    // Trois pages d'un site en tête : la troisième laisse sa place ; « www. » ne change pas le site.
                    CasPages{
                        "deuxParSite",
                        u"doc"_s,
                        true,
                        {page(u"https://docs.dev/a"_s, u"Doc A"_s, 9), page(u"https://www.docs.dev/b"_s, u"Doc B"_s, 8),
                         page(u"https://docs.dev/c"_s, u"Doc C"_s, 7), page(u"https://autre.fr/"_s, u"Doc D"_s, 1)},
                        {u"https://docs.dev/a 898"_s, u"https://www.docs.dev/b 898"_s, u"https://autre.fr/ 898"_s}},
                    // Sans hôte, les pages partagent le site vide.
                    CasPages{"sansHoteUnSeulSite",
                             u"doc"_s,
                             true,
                             {page(u"about:doc1"_s, u"Doc 1"_s, 9), page(u"about:doc2"_s, u"Doc 2"_s, 8),
                              page(u"about:doc3"_s, u"Doc 3"_s, 7)},
                             {u"about:doc1 898"_s, u"about:doc2 898"_s}},
                    CasPages{"cinqAuPlus",
                             u"doc"_s,
                             true,
                             {page(u"https://a.fr/"_s, u"Doc"_s, 6), page(u"https://b.fr/"_s, u"Doc"_s, 5),
                              page(u"https://c.fr/"_s, u"Doc"_s, 4), page(u"https://d.fr/"_s, u"Doc"_s, 3),
                              page(u"https://e.fr/"_s, u"Doc"_s, 2), page(u"https://f.fr/"_s, u"Doc"_s, 1)},
                             {u"https://a.fr/ 1000"_s, u"https://b.fr/ 1000"_s, u"https://c.fr/ 1000"_s,
                              u"https://d.fr/ 1000"_s, u"https://e.fr/ 1000"_s}},
                    // Une adresse tapée de même clé qu'une page connue : cette page, une seule fois, en tête,
                    // quels que soient les scores au-dessous.
                    CasPages{"adresseConnue",
                             u"exemple.fr"_s,
                             true,
                             {page(u"https://exemple.fr/lyon"_s, u"Lyon"_s, 50),
                              page(u"https://www.Exemple.fr/"_s, u"Accueil"_s, 2)},
                             {u"https://www.Exemple.fr/ 900"_s, u"https://exemple.fr/lyon 1000"_s}},
                    CasPages{"adresseConnueSansCorrespondance",
                             u"exemple.fr/paris"_s,
                             true,
                             {page(u"http://www.Exemple.fr/paris/"_s, u"Chez nous"_s, 2)},
                             {u"http://www.Exemple.fr/paris/ 900"_s}},
                    CasPages{"adresseAvecSchema",
                             u"https://exemple.fr/paris"_s,
                             true,
                             {page(u"https://exemple.fr/paris"_s, u"Paris"_s)},
                             {u"https://exemple.fr/paris 1000"_s}},
                    CasPages{"adresseAvecWww", u"www.exemple.fr"_s, true, {}, {u"https://www.exemple.fr 1000"_s}},
                    // Une adresse inconnue compte pour son site : une seule autre page de ce site suit.
                    CasPages{"adresseInconnueCompteDansSonSite",
                             u"docs.dev"_s,
                             true,
                             {page(u"https://docs.dev/a"_s, u"A"_s, 9), page(u"https://docs.dev/b"_s, u"B"_s, 8)},
                             {u"https://docs.dev 900"_s, u"https://docs.dev/a 1000"_s}},
                    CasPages{"adressesTapeesCoupees",
                             u"exemple.fr"_s,
                             false,
                             {page(u"https://exemple.fr/paris"_s, u"Paris"_s)},
                             {u"https://exemple.fr/paris 1000"_s}}));

// A plain TEST can share the name of the fixture, because the table's tests are registered under
// Cas/ClasserPages. The list of pages is empty, so the one entry can come from the typed text
// alone.
TEST(ClasserPages, PageTapeeInconnueSansTitreNiVisites)
{
    const auto notes = Classement::classerPagesNotes(u"inconnu.fr"_s, {}, true, maintenant);
    ASSERT_EQ(notes.size(), 1);
    const ElementPage &tapee = notes[0].element;
    EXPECT_EQ(tapee.titre, QString());
    EXPECT_EQ(tapee.visites, 0);
    EXPECT_EQ(tapee.saisies, 0);
    EXPECT_FALSE(tapee.derniereVisite.has_value());
    EXPECT_FALSE(tapee.favori);
    // Ses noms sont ceux de toute page sans titre : le site.
    EXPECT_EQ(tapee.nomsPrepares(), QList{Correspondance::NomPrepare(u"inconnu.fr"_s)});
}

// Beaucoup de pages du même site en tête : le tri par tranches doit aller chercher plus loin.
TEST(ClasserPages, UnSiteQuiDominePlusLoinQueLaPremiereTranche)
{
    QList<ElementPage> pages;
    // Undated pages weigh 0.1, so these frecencies run from 100 down to 90.1 while the scores are
    // all 1000. Two pages of docs.dev may stay; the ranking has to pass over the 98 others to
    // reach autre.fr at 0.1 and troisieme.fr at 0.
    for (int i = 0; i < 100; ++i)
        pages.append(page(u"https://docs.dev/"_s + QString::number(i), u"Doc"_s, 1000 - i));
    pages.append(page(u"https://autre.fr/"_s, u"Doc"_s, 1));
    pages.append(page(u"https://troisieme.fr/"_s, u"Doc"_s, 0));
    EXPECT_EQ(decrire(Classement::classerPagesNotes(u"doc"_s, pages, true, maintenant)),
              (QStringList{u"https://docs.dev/0 1000"_s, u"https://docs.dev/1 1000"_s, u"https://autre.fr/ 1000"_s,
                           u"https://troisieme.fr/ 1000"_s}));
}

// Les pages préparées par fréquence s'arrêtent tôt ; le classement doit rester exactement celui
// de l'examen de toutes les pages, quel que soit le temps passé depuis la préparation.
TEST(PagesPreparees, MemeClassementQueToutExaminer)
{
    const QStringList mots{u"Météo"_s, u"Paris"_s, u"Notes"_s, u"Doc"_s,    u"Recette"_s,
                           u"Tarte"_s, u"Forum"_s, u"Lyon"_s,  u"Banque"_s, u"Projet"_s};
    std::mt19937 hasard(7);
    QList<ElementPage> pages;
    for (int i = 0; i < 600; ++i) {
        QStringList titre;
        // The condition draws a new number on each pass. The first pass always runs and a fifth
        // never does, so a title has one to four words.
        for (unsigned j = 0; j < 1 + hasard() % 4; ++j)
            titre.append(mots[hasard() % mots.size()]);
        // Peu de sites et des comptes petits : beaucoup d'égalités de fréquence et de plafonds.
        const QString adresse =
            u"https://s"_s + QString::number(hasard() % (i < 300 ? 3 : 40)) + u".fr/"_s + QString::number(i);
        // About one page in five has no date. The others go back nearly 116 days at most, which
        // spreads them over all the age weights, including the one past 90 days.
        const std::optional<QDateTime> derniere =
            hasard() % 5 == 0 ? std::nullopt : std::optional(ilYa(static_cast<qint64>(hasard() % 10'000'000)));
        // The compiler chooses the order in which these arguments draw their numbers, so the exact
        // pages may differ between compilers. The test doesn't depend on it, since both rankings
        // work on the same list.
        pages.append(page(adresse, titre.join(u' '), hasard() % 6, hasard() % 3, derniere, hasard() % 7 == 0));
    }
    // Des adresses tapées aussi : la page connue se trouve par sa clé préparée.
    pages.append(page(u"https://www.s1.fr/meteo/"_s, u"Accueil"_s, 1));
    // This page and the one before it share the key of « s1.fr/meteo », so both rankings have to
    // pick the same one of the two.
    pages.append(page(u"http://s1.fr/meteo"_s, u"Autre accueil"_s, 9));
    // Un titre qui porte une barre oblique : une requête qui en a une le trouve encore ; « # », qu'aucune page
    // n'a, n'en note aucune.
    pages.append(page(u"https://s5.fr/chemin"_s, u"Notes/recettes"_s, 2));
    const Classement::PagesPreparees preparees(pages, maintenant);
    const QStringList saisies{
        u"m"_s, u"meteo"_s, u"no"_s, u"notes p"_s, u"doc"_s, u"tarte"_s, u"ee"_s, u"s1.fr"_s, u"zzz"_s, u"rcte"_s,
        u"lyon"_s, u"projet banque"_s, u"s1.fr/meteo"_s, u"https://s2.fr/17"_s, u"/o"_s, u"/rec"_s, u"#no"_s,
        // Qui ne commencent aucun mot : les pages qui les contiennent seulement sont examinées à part.
        u"et"_s, u"e"_s, u"ett"_s, u"rte n"_s, u"ye"_s, u"o"_s, u"ojet"_s};
    // The pages are prepared once, at maintenant, but their order by frecency changes with time. A
    // page visited twice 3 days ago starts at 2.0 and is at 0.2 after 400 days, below an undated
    // page with 5 visits that stays at 0.5. The negative step ranks before the time of
    // preparation.
    for (const qint64 plusTard :
         {qint64(0), qint64(86'400), qint64(40 * 86'400), qint64(400 * 86'400), qint64(-3600)}) {
        const QDateTime quand = maintenant.addSecs(plusTard);
        for (const QString &saisie : saisies) {
            EXPECT_EQ(
                Classement::classerPagesPliees(saisie, Correspondance::normaliser(saisie), preparees, true, quand),
                Classement::classerPagesNotes(saisie, pages, true, quand))
                << saisie.toStdString() << " +" << plusTard;
        }
    }
    // The comparisons above would also hold if both rankings came back empty. This one makes sure
    // that « Notes/recettes » is really found, and alone.
    EXPECT_EQ(Classement::classerPagesPliees(u"/rec"_s, u"/rec"_s, preparees, true, maintenant).size(), 1);
}
