/*
 * Checks what a result reveals about itself: its identity string, its genre and section, whether
 * it is retained or becomes a shortcut, and how full equality is stricter than identity. Fixed
 * sample builders let expected strings be written out literally. Two tables hold one result per
 * kind in enum order, with a running counter tying each row to its enum value, so a new or moved
 * kind must be reflected in both. The final test applies the same equality and hashing checks to
 * whole sections.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Classement/GenresResultat.h"
#include "CorvaneCore/Classement/Resultats.h"

#include <QSet>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// Throwing makes a mistyped sample address fail the test clearly, instead of letting an empty
// optional be dereferenced.
Adresse adresse(const QString &texte)
{
    const auto a = Adresse::analyser(texte);
    if (!a)
        throw std::invalid_argument("adresse de test invalide");
    return *a;
}

// A constant id allows literal expectations; note that the identity shows it in upper case and
// without braces. A shortcut and a quick text both use it, and only the prefixes "raccourci:" and
// "texte:" keep their identities apart.
const QUuid idFixe(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"_s);

RaccourciPerso recherche()
{
    return RaccourciPerso{
        idFixe, u"g"_s,       u"Google"_s, RaccourciPerso::Genre::adresse, u"https://www.google.com/search?q={query}"_s,
        true,   std::nullopt, std::nullopt};
}

// The remaining arguments are the same for all pages built here, so two of them can differ only by
// address or title.
ElementPage page(const QString &url, const QString &titre)
{
    return ElementPage(adresse(url), titre, 3, 1, std::nullopt, false);
}

// The list of names can vary while the path stays fixed, which gives unequal results with the same
// identity.
ElementAppli safari(const QStringList &noms = {u"Safari"_s})
{
    return ElementAppli{adresse(u"file:///Applications/Safari.app/"_s), u"Safari"_s, noms};
}

ElementCommande commande()
{
    return ElementCommande{
        u"fenetres.enregistrer"_s, u"Enregistrer les fenêtres"_s, u"Espace"_s, u"macwindow"_s, {u"fenetres"_s}};
}

} // namespace

TEST(Resultat, FormesDeLIdentite)
{
    const std::pair<Resultat, QString> cas[] = {
        {Resultat::agent(Agent::talvir(), u"Quel temps ?"_s), u"agent:talvir"_s},
        {Resultat::raccourci(recherche(), u"paris"_s), u"raccourci:0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"_s},
        {Resultat::texteRapide(TexteRapide{idFixe, u"/rdv"_s, u"Rendez-vous"_s, true}),
         u"texte:0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"_s},
        {Resultat::calcul(42.5), u"calcul"_s},
        {Resultat::commande(commande()), u"commande:fenetres.enregistrer"_s},
        // Le chemin décodé, sans la barre finale d'un paquet.
        {Resultat::appli(safari()), u"appli:/Applications/Safari.app"_s},
        {Resultat::fichier(ElementFichier{adresse(u"file:///tmp/Mon%20rapport.pdf"_s), u"Mon rapport.pdf"_s,
                                          u"com.adobe.pdf"_s, std::nullopt}),
         u"fichier:/tmp/Mon rapport.pdf"_s},
        {Resultat::page(page(u"https://www.Example.com/a/b/?x=1#haut"_s, u"Page"_s)), u"page:example.com/a/b?x=1"_s},
        {Resultat::web(u"météo"_s, adresse(u"https://www.google.com/search?q=m%C3%A9t%C3%A9o"_s)), u"web"_s},
    };
    int numero = 0;
    for (const auto &[resultat, id] : cas) {
        EXPECT_EQ(resultat.id(), id);
        EXPECT_EQ(static_cast<int>(resultat.genre()), numero++);
    }
}

// Ce que chaque genre dit de lui-même, dans l'ordre de `Genre` ; une ligne qui devient un raccourci en donne la
// fiche, les autres n'en donnent aucune.
TEST(Resultat, CeQueChaqueGenreDitDeLui)
{
    struct Ligne
    {
        Resultat resultat;
        GenreSection section;
        bool retenuALaValidation;
        bool retenu;
        bool devientRaccourci;
    };
    // The two retention columns differ only for the command: it is not retained at validation, yet
    // retained can be true for it when the predicate agrees.
    const Ligne lignes[] = {
        {Resultat::agent(Agent::talvir(), u"x"_s), GenreSection::agent, false, false, false},
        {Resultat::raccourci(recherche(), u"paris"_s), GenreSection::raccourcis, true, true, true},
        {Resultat::texteRapide(TexteRapide{idFixe, u"/rdv"_s, u"Rendez-vous"_s, true}), GenreSection::textesRapides,
         false, false, false},
        {Resultat::calcul(1), GenreSection::calcul, false, false, false},
        // Retenue une fois prise en charge, et seulement si elle est retenable.
        {Resultat::commande(commande()), GenreSection::commandes, false, true, false},
        {Resultat::appli(safari()), GenreSection::applis, true, true, true},
        {Resultat::fichier(ElementFichier{adresse(u"file:///tmp/a.pdf"_s), u"a.pdf"_s, {}, std::nullopt}),
         GenreSection::fichiers, true, true, true},
        {Resultat::page(page(u"https://exemple.fr/"_s, u"Exemple"_s)), GenreSection::pages, true, true, true},
        {Resultat::web(u"x"_s, adresse(u"https://www.google.com/search?q=x"_s)), GenreSection::web, false, false,
         false},
    };
    // Accepts every command, so the retenu column shows the rule of the genre itself rather than a
    // refusal by the predicate.
    const GenresResultat::CommandeRetenable toutes = [](const QString &) { return true; };
    RaccourciPerso vide;
    vide.id = QUuid::createUuid();
    int numero = 0;
    for (const Ligne &ligne : lignes) {
        // The rows have no name, so the trace gives the row number on failure. It is taken before
        // the counter is incremented two lines below.
        SCOPED_TRACE(numero);
        EXPECT_EQ(static_cast<int>(ligne.resultat.genre()), numero++);
        EXPECT_EQ(GenresResultat::section(ligne.resultat), ligne.section);
        EXPECT_EQ(GenresResultat::retenuALaValidation(ligne.resultat), ligne.retenuALaValidation);
        EXPECT_EQ(GenresResultat::retenu(ligne.resultat, toutes), ligne.retenu);
        EXPECT_EQ(GenresResultat::devientRaccourci(ligne.resultat), ligne.devientRaccourci);
        // Only the presence of a draft is checked, and it must agree with devientRaccourci on each
        // row.
        EXPECT_EQ(GenresResultat::brouillon(ligne.resultat, vide).has_value(), ligne.devientRaccourci);
    }
    // The counter ends at the number of rows, so adding an alternative to the variant without
    // adding a row here fails.
    EXPECT_EQ(numero, int(std::variant_size_v<Resultat::Cas>));
    // Sans avis sur les commandes, aucune ne se retient.
    EXPECT_FALSE(GenresResultat::retenu(Resultat::commande(commande()), {}));
}

TEST(Resultat, IdentitePlusGrossiereQueLEgalite)
{
    struct Paire
    {
        const char *nom;
        Resultat a;
        Resultat b;
    };
    // Each pair differs in one aspect that identity leaves out, such as the query, the alternative
    // names or the agent's display name. For the two page addresses, both forms reduce to
    // example.com/a.
    const Paire paires[] = {
        {"raccourciAvecEtSansRequete", Resultat::raccourci(recherche(), u""_s),
         Resultat::raccourci(recherche(), u"paris"_s)},
        {"appliAutresNoms", Resultat::appli(safari()), Resultat::appli(safari({u"Safari"_s, u"Navigateur"_s}))},
        {"agentAutreQuestion", Resultat::agent(Agent::talvir(), u"Bonjour"_s),
         Resultat::agent(Agent::talvir(), u"Au revoir"_s)},
        {"agentNomme", Resultat::agent(Agent::talvir(), u"Bonjour"_s),
         Resultat::agent(Agent(u"talvir"_s, u"Jeeves"_s), u"Bonjour"_s)},
        // Ce que la clé d'une page ignore : schéma, « www. », casse de l'hôte, barres finales, fragment.
        {"pageAutreForme", Resultat::page(page(u"http://www.example.com/a/"_s, u"Titre"_s)),
         Resultat::page(page(u"https://EXAMPLE.com/a#x"_s, u"Titre"_s))},
        {"pageAutreTitre", Resultat::page(page(u"https://example.com/a"_s, u"Un"_s)),
         Resultat::page(page(u"https://example.com/a"_s, u"Deux"_s))},
        {"calculAutreValeur", Resultat::calcul(1), Resultat::calcul(2)},
        {"webAutreRequete", Resultat::web(u"a"_s, adresse(u"https://s.fr/?q=a"_s)),
         Resultat::web(u"b"_s, adresse(u"https://s.fr/?q=b"_s))},
    };
    for (const Paire &p : paires) {
        // Without this check a pair could become plainly equal, and the identity comparison after
        // it would prove nothing.
        EXPECT_NE(p.a, p.b) << p.nom;
        EXPECT_EQ(p.a.id(), p.b.id()) << p.nom;
    }
}

TEST(Resultat, IdentitesDistinctes)
{
    // The other side of the rule: the case of a path, the order of query parameters and an
    // explicit port such as 8443 all stay in the page key, so none of these pairs may be merged.
    const std::pair<Resultat, Resultat> paires[] = {
        {Resultat::agent(Agent::talvir(), u"x"_s), Resultat::agent(Agent(u"autre"_s), u"x"_s)},
        {Resultat::page(page(u"https://example.com/a"_s, u""_s)),
         Resultat::page(page(u"https://example.com/A"_s, u""_s))},
        {Resultat::page(page(u"https://example.com/?a=1&b=2"_s, u""_s)),
         Resultat::page(page(u"https://example.com/?b=2&a=1"_s, u""_s))},
        {Resultat::page(page(u"https://example.com:8443/"_s, u""_s)),
         Resultat::page(page(u"https://example.com/"_s, u""_s))},
    };
    for (const auto &[a, b] : paires)
        EXPECT_NE(a.id(), b.id()) << a.id().toStdString();
}

TEST(Resultat, EgaliteEtHachageStructurels)
{
    // One result per kind, mostly with the same text "x", so equality has to separate the kinds
    // and not just their contents.
    const QList<Resultat> tous{
        Resultat::agent(Agent::talvir(), u"x"_s),
        Resultat::raccourci(recherche(), u"x"_s),
        Resultat::texteRapide(TexteRapide{idFixe, u"/x"_s, u"x"_s, true}),
        Resultat::calcul(0),
        Resultat::commande(commande()),
        Resultat::appli(safari()),
        Resultat::fichier(ElementFichier{adresse(u"file:///tmp/x"_s), u"x"_s, std::nullopt, std::nullopt}),
        Resultat::page(page(u"https://example.com/"_s, u"x"_s)),
        Resultat::web(u"x"_s, adresse(u"https://s.fr/?q=x"_s)),
    };
    QSet<Resultat> ensemble;
    for (const Resultat &r : tous) {
        const Resultat copie = r;
        EXPECT_EQ(copie, r);
        // The seed must be the same on both sides, since a qHash value depends on it.
        EXPECT_EQ(qHash(copie, 7), qHash(r, 7));
        ensemble.insert(r);
        ensemble.insert(copie);
    }
    // Eighteen insertions must leave nine entries: each copy is recognised as a duplicate, and no
    // two kinds are taken for one another.
    EXPECT_EQ(ensemble.size(), tous.size());
    // -0 et 0 sont le même nombre : même valeur, même empreinte.
    EXPECT_EQ(Resultat::calcul(-0.0), Resultat::calcul(0.0));
    // The two zeros differ in their sign bit, so hashing the raw bytes would give different hashes
    // to equal values and break lookups in a QSet.
    EXPECT_EQ(qHash(Resultat::calcul(-0.0)), qHash(Resultat::calcul(0.0)));

    ElementFichier date{adresse(u"file:///tmp/x"_s), u"x"_s, std::nullopt, QDateTime(QDate(2024, 1, 1), QTime(0, 0))};
    // Copying first leaves the last use as the only difference, which shows that an absent date
    // takes part in equality.
    ElementFichier sansDate = date;
    sansDate.dernierUsage.reset();
    EXPECT_NE(Resultat::fichier(date), Resultat::fichier(sansDate));
}

TEST(Sections, TitresEtIdentite)
{
    // Walks the values 0 to 9 by casting, so it relies on the enumerators being contiguous up to
    // meilleurs, the one genre without a title.
    for (int i = 0; i <= static_cast<int>(GenreSection::meilleurs); ++i) {
        const auto genre = static_cast<GenreSection>(i);
        EXPECT_EQ(aUnTitre(genre), genre != GenreSection::meilleurs) << i;
    }
    EXPECT_FALSE(aUnTitre(GenreSection::meilleurs));
    // Pins the upper limit of the loop above: inserting a genre before meilleurs shifts this value
    // and fails here.
    EXPECT_EQ(static_cast<int>(GenreSection::meilleurs), 9);

    const SectionResultats section{GenreSection::applis, {Resultat::appli(safari()), Resultat::calcul(1)}};
    // A section is identified by its genre alone, whatever results it holds.
    EXPECT_EQ(section.id(), GenreSection::applis);
    SectionResultats autreOrdre{GenreSection::applis, {Resultat::calcul(1), Resultat::appli(safari())}};
    // Same genre and same results, but in another order: the order counts in equality. Once the
    // list is copied over, both equality and hash must match again.
    EXPECT_NE(section, autreOrdre);
    autreOrdre.resultats = section.resultats;
    EXPECT_EQ(section, autreOrdre);
    EXPECT_EQ(qHash(section), qHash(autreOrdre));
    EXPECT_NE(section, (SectionResultats{GenreSection::meilleurs, section.resultats}));
}
