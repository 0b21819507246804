/*
 * Checks how a typed entry becomes the ordered list of result sections. A fixed set of raccourcis,
 * commands, applications and pages is prepared once and passed to Classement::composer along with
 * the entry and any learned choices. The sections are then flattened into lines such as "pages: Le
 * Monde", which the scenarios compare in full. The remaining tests cover the web search address,
 * the place of files, and the early filter on raccourcis, which must not change what the search
 * finds.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Classement/Classement.h"

#include <QTimeZone>

#include <variant>

using namespace corvane;
using namespace Qt::StringLiterals;
using Genre = RaccourciPerso::Genre;

namespace {

// A fixed moment in UTC. Visits, learned choices and file dates are all set relative to it, so the
// ranking does not depend on the day or the time zone of the run.
const QDateTime maintenant = QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());

// The id is derived from mot alone, so it is the same in every run, and two raccourcis with one
// mot would share an id.
RaccourciPerso raccourci(const QString &mot, const QString &titre, Genre genre, const QString &cible)
{
    return {QUuid::createUuidV5(QUuid(), mot), mot, titre, genre, cible, true, std::nullopt, std::nullopt};
}

// A list of names replaces the default one, so it repeats the title and then adds the others, as
// for Maps and Plans.
ElementAppli appli(const QString &titre, QStringList noms = {})
{
    if (noms.isEmpty())
        noms = {titre};
    return {Adresse::depuisChemin(u"/Applications/"_s + titre + u".app"_s, Adresse::Dossier::oui), titre, noms};
}

// The address must be valid, because the optional from analyser is read without a check. All pages
// get the same last visit, one hour before maintenant, which leaves the title, the address and the
// number of visits to tell them apart.
ElementPage page(const QString &adresse, const QString &titre, qint64 visites)
{
    return ElementPage(*Adresse::analyser(adresse), titre, visites, 0, maintenant.addSecs(-3600), false);
}

// The first name doubles as the title, so the list must not be empty.
ElementCommande commande(const QString &identifiant, const QStringList &noms)
{
    return {identifiant, noms.first(), QString(), u"gear"_s, noms};
}

// Un petit monde : des raccourcis de chaque sorte, quelques applications, pages et commandes.
struct Monde
{
    Agent agent = Agent::talvir();
    // The entries overlap on purpose: cal is the start of calc, and "Shops" contains "ps" only
    // inside the word. Only g has a {query} mark and can take the rest of the entry as its search
    // text.
    QList<RaccourciPerso> carnet{
        raccourci(u"g"_s, u"Google « {query} »"_s, Genre::adresse, u"https://www.google.com/search?q={query}"_s),
        raccourci(u"t"_s, u"Terminal"_s, Genre::appli, u"/Applications/Terminal.app"_s),
        raccourci(u"cal"_s, u"Calendrier"_s, Genre::appli, u"/Applications/Calendrier.app"_s),
        raccourci(u"calc"_s, u"Calculatrice en ligne"_s, Genre::adresse, u"https://calc.exemple.fr"_s),
        raccourci(u"pst"_s, u"Post-it"_s, Genre::adresse, u"https://postit.exemple.fr"_s),
        raccourci(u"shop"_s, u"Shops"_s, Genre::adresse, u"https://shops.exemple.fr"_s),
    };
    QList<TexteRapide> textes{{QUuid::createUuidV5(QUuid(), u"merci"_s), u"merci"_s, u"Merci beaucoup !"_s, true}};
    // Members are initialised in the order they are declared, so carnet has to stay above this
    // line. The same goes for listePages and pages.
    QList<Classement::RaccourciPrepare> raccourcis = Classement::preparer(carnet);
    QList<Classement::CommandePreparee> commandes = Classement::preparer(QList<ElementCommande>{
        commande(u"fenetres.enregistrer"_s, {u"Enregistrer les fenêtres"_s}),
        commande(u"systeme.verrouiller"_s, {u"Verrouiller l'écran"_s, u"lock"_s}),
        commande(u"majs.verifier"_s, {u"Rechercher les mises à jour"_s}),
    });
    // Maps is found by "plan" only through its second name, Plans, and Lock Screen competes with
    // the command that also answers to "lock".
    QList<Classement::AppliPreparee> applis = Classement::preparer({
        appli(u"Photo Studio"_s),
        appli(u"PSPad"_s),
        appli(u"Maps"_s, {u"Maps"_s, u"Plans"_s}),
        appli(u"Calendrier"_s, {u"Calendrier"_s, u"Calendar"_s}),
        appli(u"Calculette"_s),
        appli(u"Lock Screen"_s),
        appli(u"Terminal"_s),
        appli(u"Safari"_s),
        appli(u"G Paris Guide"_s),
    });
    // The recipe titles contain 2+3 and 3/4 so that a page competes with each calculation. Visits
    // decide between similar matches: for "plan", the metro page with 20 goes before the Lyon page
    // with 3.
    QList<ElementPage> listePages{
        page(u"https://meteo.fr/paris"_s, u"Météo Paris"_s, 10),
        page(u"https://plans.exemple.fr/lyon"_s, u"G Lyon Plan"_s, 3),
        page(u"https://ratp.exemple.fr/plan"_s, u"Plan du métro"_s, 20),
        page(u"https://www.lemonde.fr/"_s, u"Le Monde"_s, 1),
        page(u"https://cuisine.exemple.fr/a"_s, u"Recette 2+3"_s, 0),
        page(u"https://cuisine.exemple.fr/b"_s, u"Recette 3/4"_s, 0),
        page(u"https://verr.exemple.fr/"_s, u"Verr"_s, 0),
    };
    Classement::PagesPreparees pages{listePages, maintenant.addDays(-2)};

    // Built with an empty query, yet it serves as the identity of g|paris in rechercheApresChoix:
    // the identity of a raccourci does not depend on what is searched with it. An unknown mot
    // gives an empty string, so a typing error in a scenario is not reported here.
    QString idRaccourci(const QString &mot) const
    {
        for (const RaccourciPerso &r : carnet) {
            if (r.mot == mot)
                return Resultat::raccourci(r, QString()).id();
        }
        return {};
    }
    // Searches by title and takes the first match, so the titles in listePages need to stay
    // distinct.
    QString idPage(const QString &titre) const
    {
        for (const ElementPage &p : listePages) {
            if (p.titre == titre)
                return Resultat::page(p).id();
        }
        return {};
    }
    QString idAppli(const QString &titre) const
    {
        for (const Classement::AppliPreparee &a : applis) {
            if (a.appli.titre == titre)
                return Resultat::appli(a.appli).id();
        }
        return {};
    }

    // Only the entry, the learned choices and the files vary between tests. The learned choices
    // may be null, and the files are prepared on each call because the shared set has none.
    QList<SectionResultats> composer(const QString &saisie, const Apprentissage *apprentissage,
                                     const QList<ElementFichier> &fichiers = {}) const
    {
        const QList<Classement::FichierPrepare> prepares = Classement::preparer(fichiers);
        return Classement::composer({.saisie = saisie,
                                     .agent = agent,
                                     .raccourcis = raccourcis,
                                     .textesRapides = textes,
                                     .commandes = commandes,
                                     .applis = applis,
                                     .fichiers = prepares,
                                     .pages = pages,
                                     .adressesTapees = true,
                                     .apprentissage = apprentissage,
                                     .separateurDecimal = u",",
                                     .maintenant = maintenant});
    }
};

// Built on first use and then shared by the tests. It is const, so no test can change what the
// next one sees, and a test that needs other raccourcis copies carnet first.
const Monde &monde()
{
    static const Monde m;
    return m;
}

// Inherits from each lambda and brings their call operators into one overload set, so std::visit
// can choose the branch from the type held by the variant.
template <typename... Fonctions>
struct Selon : Fonctions...
{
    using Fonctions::operator()...;
};
// Lets the compiler work out the base types from the lambdas in the braces, since their types
// cannot be written by hand.
template <typename... Fonctions>
Selon(Fonctions...) -> Selon<Fonctions...>;

// Un genre sans sa ligne ne compile pas.
QString nomResultat(const Resultat &r)
{
    // std::visit needs the same return type from every branch, here QString. The calculation
    // prints its raw value, which is why scenarios expect 0.75 with a point although the decimal
    // separator is a comma.
    return std::visit(Selon{
                          [](const Resultat::CasAgent &c) { return u'@' + c.demande; },
                          [](const Resultat::CasRaccourci &c) {
                              // The bar appears only with a query, which tells g offered as itself
                              // from g|paris, ready to search.
                              return c.requete.isEmpty() ? c.raccourci.mot : c.raccourci.mot + u'|' + c.requete;
                          },
                          [](const Resultat::CasTexteRapide &c) { return c.texte.mot; },
                          [](const Resultat::CasCalcul &c) { return QString::number(c.valeur); },
                          [](const Resultat::CasCommande &c) { return c.commande.identifiant; },
                          [](const Resultat::CasAppli &c) { return c.appli.titre; },
                          [](const Resultat::CasFichier &c) { return c.fichier.nom; },
                          [](const Resultat::CasPage &c) { return c.page.titreAffiche(); },
                          [](const Resultat::CasWeb &c) { return c.requete; },
                      },
                      r.cas);
}

// One line for each section, its genre followed by its results, as in "meilleurs: pst, PSPad,
// Photo Studio". Comparing these lines checks the order of the sections and the order inside them
// together.
QStringList decrire(const QList<SectionResultats> &sections)
{
    QStringList lignes;
    for (const SectionResultats &section : sections) {
        QStringList noms;
        for (const Resultat &r : section.resultats)
            noms.append(nomResultat(r));
        lignes.append(nomDuCas(section.genre) + u": "_s + noms.join(u", "_s));
    }
    return lignes;
}

// One entry with the sections it must give. The learned choices come from a function, so the
// identities are looked up in Monde when the test runs and not while the table is being built.
struct Scenario
{
    const char *nom;
    QString saisie;
    // Choix appris avant : (saisie, identité).
    std::function<QList<std::pair<QString, QString>>(const Monde &)> appris;
    QStringList attendu;
};

void PrintTo(const Scenario &s, std::ostream *flux)
{
    *flux << s.nom;
}

// For scenarios with nothing learned. The return type is spelled out so that it fits the function
// stored in Scenario.
auto rien()
{
    return [](const Monde &) { return QList<std::pair<QString, QString>>(); };
}

} // namespace

class Composition : public testing::TestWithParam<Scenario>
{};

TEST_P(Composition, Sections)
{
    const Scenario &s = GetParam();
    Apprentissage apprentissage;
    // The choices are recorded before composing, dated one day before maintenant so that they lie
    // in the past. The store is local to the test, so nothing learned carries over to the next
    // scenario.
    for (const auto &[saisie, identite] : s.appris(monde()))
        apprentissage.retenir(saisie, identite, maintenant.addDays(-1));
    const QList<SectionResultats> sections = monde().composer(s.saisie, &apprentissage);
    EXPECT_EQ(decrire(sections), s.attendu);

    // Invariants : jamais deux sections d'une sorte ni de section vide ; la recherche web en dernier.
    QSet<QString> genres;
    for (const SectionResultats &section : sections) {
        EXPECT_FALSE(section.resultats.isEmpty());
        EXPECT_FALSE(genres.contains(nomDuCas(section.genre))) << nomDuCas(section.genre).toStdString();
        genres.insert(nomDuCas(section.genre));
    }
    // An entry addressed to the assistant gives the agent section alone, with no web search behind
    // it. Lists of a single section are therefore left out of this check.
    if (!sections.isEmpty() && s.attendu.size() > 1) {
        EXPECT_EQ(sections.last().genre, GenreSection::web);
    }
    // Sans rien d'appris, un magasin vide et pas de magasin du tout composent la même chose.
    if (apprentissage.estVide()) {
        EXPECT_EQ(monde().composer(s.saisie, nullptr), sections);
    }
}

// The table is best read in pairs, where one thing changes: rechercheAvantChoix and
// rechercheApresChoix, calculEvident and calculPasEvident, sansChoixAppris and choixAppris. In
// motExact, Calculette and Calendrier both have ten letters, so the alphabet decides. With one
// character there is no head block, even though Terminal starts with "t". A scenario with no
// sections expects an empty list, not a list with empty sections.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, Composition,
    testing::Values(
        Scenario{"saisieVide", u""_s, rien(), {}}, Scenario{"saisieBlanche", u"  \n "_s, rien(), {}},
        Scenario{"assistantSeul", u"@assistant"_s, rien(), {}},
        Scenario{"assistantImpose", u"@assistant safari"_s, rien(), {u"agent: @safari"_s}},
        // Deux caractères : seuls les titres au niveau des mots (« Maps » ne fait que contenir « ps »)
        // et les raccourcis au-dessus de 500 (« Shops » est écarté).
        Scenario{"deuxCaracteres",
                 u"ps"_s,
                 rien(),
                 {u"meilleurs: pst, PSPad, Photo Studio"_s, u"agent: @ps"_s, u"web: ps"_s}},
        // Un caractère : jamais de bloc de tête ; le raccourci du mot exact sous les textes rapides.
        Scenario{"unCaractere",
                 u"t"_s,
                 rien(),
                 {u"raccourcis: t, pst, calc"_s, u"applis: Terminal, Calculette, Photo Studio"_s,
                  u"pages: Plan du métro, Météo Paris, Recette 2+3, Recette 3/4"_s, u"agent: @t"_s, u"web: t"_s}},
        // Le mot exact d'un raccourci d'application mène le bloc, suivi des autres ; rien n'est répété.
        Scenario{"motExact",
                 u"cal"_s,
                 rien(),
                 {u"meilleurs: cal, calc, Calculette, Calendrier"_s, u"agent: @cal"_s, u"web: cal"_s}},
        // Une recherche avec sa requête : une application qui commence par la saisie prend la tête,
        // la recherche mène les sections titrées.
        Scenario{"rechercheAvantChoix",
                 u"g paris"_s,
                 rien(),
                 {u"meilleurs: G Paris Guide"_s, u"raccourcis: g|paris"_s, u"agent: @g paris"_s, u"web: g paris"_s}},
        // Déjà choisie pour cette saisie : plus de bloc de tête, et la recherche remonte.
        Scenario{"rechercheApresChoix",
                 u"g paris"_s,
                 [](const Monde &m) {
                     // The choice is stored under "G  PARIS", with capitals and two spaces, and
                     // must still count for "g paris": entries are matched without regard to case
                     // or repeated spaces.
                     return QList<std::pair<QString, QString>>{{u"G  PARIS"_s, m.idRaccourci(u"g"_s)}};
                 },
                 {u"raccourcis: g|paris"_s, u"applis: G Paris Guide"_s, u"agent: @g paris"_s, u"web: g paris"_s}},
        // Sans bloc de tête, la recherche vient juste après la première section forte.
        Scenario{"rechercheApresSectionForte",
                 u"g lyon"_s,
                 rien(),
                 {u"pages: G Lyon Plan"_s, u"raccourcis: g|lyon"_s, u"agent: @g lyon"_s, u"web: g lyon"_s}},
        Scenario{"question",
                 u"comment ça marche ?"_s,
                 rien(),
                 {u"agent: @comment ça marche ?"_s, u"web: comment ça marche ?"_s}},
        Scenario{"motSimple", u"safari"_s, rien(), {u"meilleurs: Safari"_s, u"agent: @safari"_s, u"web: safari"_s}},
        Scenario{"calculEvident",
                 u"2+3"_s,
                 rien(),
                 {u"calcul: 5"_s, u"pages: Recette 2+3"_s, u"agent: @2+3"_s, u"web: 2+3"_s}},
        Scenario{"calculPasEvident",
                 u"3/4"_s,
                 rien(),
                 {u"pages: Recette 3/4"_s, u"calcul: 0.75"_s, u"agent: @3/4"_s, u"web: 3/4"_s}},
        Scenario{"textesRapidesToujoursEnTete",
                 u"merci"_s,
                 rien(),
                 {u"textesRapides: merci"_s, u"agent: @merci"_s, u"web: merci"_s}},
        // Le début d'un nom de commande passe devant une page au nom égal.
        Scenario{"debutDeCommande",
                 u"verr"_s,
                 rien(),
                 {u"commandes: systeme.verrouiller"_s, u"pages: Verr"_s, u"agent: @verr"_s, u"web: verr"_s}},
        // Avec un bloc de tête mené par une application, les commandes montent au-dessus de lui.
        Scenario{"commandesEnHaut",
                 u"lock"_s,
                 rien(),
                 {u"commandes: systeme.verrouiller"_s, u"meilleurs: Lock Screen"_s, u"agent: @lock"_s, u"web: lock"_s}},
        Scenario{"adresseTapee",
                 u"lemonde.fr"_s,
                 rien(),
                 {u"pages: Le Monde"_s, u"agent: @lemonde.fr"_s, u"web: lemonde.fr"_s}},
        Scenario{"sansChoixAppris",
                 u"plan"_s,
                 rien(),
                 {u"applis: Maps"_s, u"pages: Plan du métro, G Lyon Plan"_s, u"agent: @plan"_s, u"web: plan"_s}},
        // Le choix appris mène sa section, et sa section les sections titrées.
        Scenario{"choixAppris",
                 u"plan"_s,
                 [](const Monde &m) {
                     // Without this choice the metro page leads with 20 visits against 3, and the
                     // applications stand above the pages. One learned choice reverses both
                     // orders.
                     return QList<std::pair<QString, QString>>{{u"plan"_s, m.idPage(u"G Lyon Plan"_s)}};
                 },
                 {u"pages: G Lyon Plan, Plan du métro"_s, u"applis: Maps"_s, u"agent: @plan"_s, u"web: plan"_s}},
        // Ce qui est dans le bloc de tête ne bouge pas pour un choix appris.
        Scenario{"choixApprisEnTete",
                 u"ps"_s,
                 [](const Monde &m) {
                     // Photo Studio stays third. In the head block a learned rank is weighed only
                     // after the level and the kind: pst is a raccourci, and PSPad starts with the
                     // entry while Photo Studio does not.
                     return QList<std::pair<QString, QString>>{{u"ps"_s, m.idAppli(u"Photo Studio"_s)}};
                 },
                 {u"meilleurs: pst, PSPad, Photo Studio"_s, u"agent: @ps"_s, u"web: ps"_s}}));

TEST(Composition, AdresseDeLaRechercheWeb)
{
    const QList<SectionResultats> sections = monde().composer(u"c++"_s, nullptr);
    ASSERT_FALSE(sections.isEmpty());
    // The web section holds exactly one result. Stopping here keeps the next line from reading an
    // empty list.
    ASSERT_EQ(sections.last().resultats.size(), 1);
    const Resultat &dernier = sections.last().resultats.first();
    const auto *web = dernier.si<Resultat::CasWeb>();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->requete, u"c++"_s);
    // In a query string a plus sign is commonly read as a space, so "c++" has to be sent as
    // c%2B%2B or the search would lose both signs.
    EXPECT_EQ(web->adresse.requeteEncodee(), u"q=c%2B%2B"_s);
}

// Les fichiers ne sont jamais écartés : leur section se range par le palier de son meilleur score.
TEST(Composition, FichiersRangesParPalier)
{
    const ElementFichier rapport{Adresse::depuisChemin(u"/home/moi/plan.pdf"_s), u"plan.pdf"_s, std::nullopt,
                                 maintenant.addDays(-1)};
    // Matches neither entry and has no date, yet must still be listed, after the file that
    // matches.
    const ElementFichier autre{Adresse::depuisChemin(u"/home/moi/zzz.txt"_s), u"zzz.txt"_s, std::nullopt, std::nullopt};
    // The files are passed with the poor match first, so the expected order shows that they are
    // sorted inside their section. For "plan", that section comes after the applications and the
    // pages. A file whose name equals the entry moves it to the top, as the second check shows.
    EXPECT_EQ(decrire(monde().composer(u"plan"_s, nullptr, {autre, rapport})),
              (QStringList{u"applis: Maps"_s, u"pages: Plan du métro, G Lyon Plan"_s, u"fichiers: plan.pdf, zzz.txt"_s,
                           u"agent: @plan"_s, u"web: plan"_s}));
    // Un nom égal (1000) passe devant la page de l'adresse tapée (900).
    EXPECT_EQ(decrire(monde().composer(u"plan.pdf"_s, nullptr, {autre, rapport})),
              (QStringList{u"fichiers: plan.pdf, zzz.txt"_s, u"pages: plan.pdf"_s, u"agent: @plan.pdf"_s,
                           u"web: plan.pdf"_s}));
}

// Ne passer à la recherche des raccourcis que ceux qui peuvent correspondre ne change rien à ce
// qu'elle trouve, ni à l'ordre.
TEST(RaccourcisPossibles, MemesTrouvaillesQueToutLeCarnet)
{
    // A copy, because the shared set is const and the two additions below must not reach the other
    // tests.
    QList<RaccourciPerso> carnet = monde().carnet;
    RaccourciPerso inactif = carnet[0];
    // The copy of g needs its own id, or two different raccourcis would carry the same one.
    inactif.id = QUuid::createUuidV5(QUuid(), u"inactif"_s);
    inactif.mot = u"gm"_s;
    inactif.actif = false;
    carnet.append(inactif);
    // This mot contains a space, so "g m lyon" can be read as g with "m lyon" or as G M with
    // "lyon". A filter that looked only at the first word could lose the second reading.
    carnet.append({QUuid::createUuidV5(QUuid(), u"g m"_s), u"G M"_s, u"Plans « {query} »"_s, Genre::adresse,
                   u"https://maps.exemple.fr/?q={query}"_s, true, std::nullopt, std::nullopt});
    const auto prepares = Classement::preparer(carnet);
    // Covers exact words, words with a query, capitals, double spaces, words from titles, an
    // accented letter, a blank entry and one with no match. The entry "gm" is the mot of the
    // inactive raccourci.
    for (const QString &saisie : {u"g"_s, u"G  paris"_s, u"g m lyon"_s, u"gm"_s, u"cal"_s, u"CALC"_s, u"ps"_s, u"t"_s,
                                  u"plans"_s, u"en ligne"_s, u"pst x"_s, u"zzz"_s, u"é"_s, u"  "_s}) {
        const auto possibles = Classement::raccourcisPossibles(prepares, saisie);
        // The search runs once on the filtered list and once on the whole carnet. The filter may
        // let too much through, since the search sorts that out, but it must not drop or reorder
        // anything the search would return.
        EXPECT_EQ(TrouveRaccourcis::chercher(saisie, possibles), TrouveRaccourcis::chercher(saisie, carnet))
            << saisie.toStdString();
        // A filter that kept everything would pass the comparison above each time. An entry that
        // matches nothing must leave the list empty, which shows that it does discard.
        if (saisie == u"zzz"_s) {
            EXPECT_TRUE(possibles.isEmpty());
        }
    }
}
