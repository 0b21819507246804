/*
 * Checks how scored result sections are ranked for display. Classement::notes turns a scored list
 * into a section with its best score, palier maps that score to a tier, ordonner arranges sections
 * by tier, and remonter then deals with a single identity that has to come first.
 * estDebutDeCommande stands apart, as it judges only typed text and a score. The builders derive
 * predictable identities from short names, and vues or genres reduce sections to what a case
 * compares.
 */
#include "CorvaneCore/Classement/OrdreSections.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// The path is built from the name, so "Safari" gives the identity "appli:/Applications/Safari.app"
// that the remonter cases spell out in full.
ElementAppli elementAppli(const QString &nom)
{
    return {Adresse::depuisChemin(u"/Applications/"_s + nom + u".app"_s), nom, {nom}};
}

Resultat resultatAppli(const QString &nom)
{
    return Resultat::appli(elementAppli(nom));
}

// The /home/moi/ prefix is repeated in the literal identities of the remonter cases, so the two
// must change together. Both optional fields stay empty, which keeps these files equal to ones
// built by hand with {}.
Resultat fichier(const QString &nom)
{
    return Resultat::fichier({Adresse::depuisChemin(u"/home/moi/"_s + nom), nom, std::nullopt, std::nullopt});
}

// Without a title the identifier is used instead. Passing a title makes it possible to build two
// commands that share an identity yet are not equal.
Resultat commande(const QString &identifiant, const QString &titre = {})
{
    return Resultat::commande({identifiant, titre.isEmpty() ? identifiant : titre, {}, {}, {identifiant}});
}

// Une section réduite à sa sorte et aux identités de ses propositions, pour comparer d'un coup d'œil.
using Vue = std::pair<GenreSection, QStringList>;

// Section order, result order and duplicates are all kept, so comparing two views checks the
// arrangement as well as the content.
QList<Vue> vues(const QList<SectionResultats> &sections)
{
    QList<Vue> resultat;
    for (const SectionResultats &section : sections) {
        QStringList ids;
        for (const Resultat &r : section.resultats)
            ids.append(r.id());
        resultat.append({section.genre, ids});
    }
    return resultat;
}

QList<GenreSection> genres(const QList<SectionResultats> &sections)
{
    QList<GenreSection> resultat;
    for (const SectionResultats &section : sections)
        resultat.append(section.genre);
    return resultat;
}

// The section holds no results, so its genre is the only way to recognise it after sorting. A case
// therefore needs distinct genres for its expected order to mean anything.
Classement::SectionNotee notee(GenreSection genre, std::optional<qint64> meilleur)
{
    return {{genre, {}}, meilleur};
}

TEST(OrdreSections, notesGardeLOrdreEtPrendLeScoreLePlusHaut)
{
    // Les fichiers sont classés avec un bonus de récence : le plus haut score n'est pas forcément en tête.
    const std::vector<std::pair<ElementAppli, qint64>> classes = {
        {elementAppli(u"Notes"_s), 700}, {elementAppli(u"Numbers"_s), 900}, {elementAppli(u"Nova"_s), 650}};
    // The last argument converts each element into a Resultat. The input order 700, 900, 650 must
    // survive, while the best score, 900, has to be found in the middle rather than read from the
    // first element.
    const Classement::SectionNotee section = Classement::notes(classes, GenreSection::applis, Resultat::appli);
    EXPECT_EQ(section.section.genre, GenreSection::applis);
    EXPECT_EQ(section.section.resultats,
              (QList<Resultat>{resultatAppli(u"Notes"_s), resultatAppli(u"Numbers"_s), resultatAppli(u"Nova"_s)}));
    EXPECT_EQ(section.meilleur, 900);
}

TEST(OrdreSections, notesDUneListeVide)
{
    const QList<std::pair<ElementFichier, qint64>> vide;
    const Classement::SectionNotee section = Classement::notes(vide, GenreSection::fichiers, Resultat::fichier);
    EXPECT_EQ(section.section, (SectionResultats{GenreSection::fichiers, {}}));
    // An empty list has no maximum: the score is absent, not 0, and palier still accepts it and
    // answers with the last tier.
    EXPECT_EQ(section.meilleur, std::nullopt);
    EXPECT_EQ(Classement::palier(section.meilleur), 2);
}

TEST(OrdreSections, notesLitAussiLesPairesNommees)
{
    // The members are not called first and second, and the container is a QList rather than a
    // std::vector, so notes must not depend on either.
    struct Note
    {
        ElementFichier element;
        qint64 correspondance;
    };
    const ElementFichier plan{Adresse::depuisChemin(u"/home/moi/plan.pdf"_s), u"plan.pdf"_s, {}, {}};
    const QList<Note> classes{{plan, 320}};
    const Classement::SectionNotee section = Classement::notes(classes, GenreSection::fichiers, Resultat::fichier);
    EXPECT_EQ(section.section.resultats, QList<Resultat>{fichier(u"plan.pdf"_s)});
    EXPECT_EQ(section.meilleur, 320);
}

TEST(OrdreSections, paliers)
{
    // Tier 0 starts at 1000 inclusive, tier 1 runs from 301 to 999, and 300 or less falls in tier
    // 2, as does a missing score. The values sit on both sides of each limit.
    const std::pair<std::optional<qint64>, int> cas[] = {
        {1000, 0}, {1200, 0}, {999, 1}, {900, 1}, {301, 1}, {300, 2}, {250, 2}, {0, 2}, {std::nullopt, 2},
    };
    // A failure prints -1 for the missing score, which no scored case uses, so it can't be
    // confused with 0.
    for (const auto &[meilleur, attendu] : cas)
        EXPECT_EQ(Classement::palier(meilleur), attendu) << (meilleur ? *meilleur : -1);
}

TEST(OrdreSections, debutDeCommande)
{
    struct Cas
    {
        QString saisie;
        std::optional<qint64> meilleur;
        bool attendu;
    };
    // Two conditions must hold together: at least four characters once blanks are removed, and a
    // score strictly above 800. Characters are counted as perceived, not as UTF-16 units: the
    // first emoji case has five units but four characters and passes, while the one with a skin
    // tone has six units but three characters and fails.
    const Cas cas[] = {
        {u"fen"_s, 900, false},
        {u"fene"_s, 900, true},
        {u"fe ne"_s, 801, true},      // l'espace ne compte pas
        {u"  fe\tne  "_s, 801, true}, // ni les autres blancs
        {u"fe n"_s, 900, false},      // trois lettres une fois l'espace retirée
        {u"fenetres"_s, 800, false},  // un score de 800 ne suffit jamais
        {u"fenetres"_s, std::nullopt, false},
        {u"FÊN"_s, 1000, false},                   // plié : trois caractères
        {u"f\U0001F600ne"_s, 900, true},           // quatre caractères perçus
        {u"f\U0001F44D\U0001F3FDn"_s, 900, false}, // l'émoji et sa teinte ne font qu'un caractère
        {u"   "_s, 1000, false},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(Classement::estDebutDeCommande(c.saisie, c.meilleur), c.attendu) << qPrintable(c.saisie);
}

TEST(OrdreSections, ordonnerParPalierPuisOrdreDonne)
{
    struct Cas
    {
        const char *nom;
        QList<Classement::SectionNotee> sections;
        QList<GenreSection> attendu;
    };
    using G = GenreSection;
    // Only the tier counts, never the score inside it: 301 stays ahead of 999 because both are in
    // tier 1 and it was given first. In the fourth case the tiers are 2, 0, 2, 1, 0, so the two
    // sections at 1000 come first in their given order, then pages, then raccourcis and applis.
    const Cas cas[] = {
        {"trois paliers à rebours",
         {notee(G::fichiers, 250), notee(G::pages, 900), notee(G::applis, 1000)},
         {G::applis, G::pages, G::fichiers}},
        {"même palier : ordre donné",
         {notee(G::raccourcis, 320), notee(G::commandes, 990)},
         {G::raccourcis, G::commandes}},
        {"bornes des paliers",
         {notee(G::raccourcis, 300), notee(G::commandes, 301), notee(G::applis, 999), notee(G::pages, 1000)},
         {G::pages, G::commandes, G::applis, G::raccourcis}},
        {"sans score avec le palier 2, dans l'ordre donné",
         {notee(G::raccourcis, std::nullopt), notee(G::commandes, 1000), notee(G::applis, 250), notee(G::pages, 320),
          notee(G::fichiers, 1000)},
         {G::commandes, G::fichiers, G::pages, G::raccourcis, G::applis}},
        {"aucune section", {}, {}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(genres(Classement::ordonner(c.sections)), c.attendu) << c.nom;
}

TEST(OrdreSections, ordonnerRendLesSectionsEntieres)
{
    const SectionResultats applis{GenreSection::applis, {resultatAppli(u"Safari"_s), resultatAppli(u"Mail"_s)}};
    const SectionResultats fichiers{GenreSection::fichiers, {fichier(u"safari.txt"_s)}};
    // Scores 500 and 1000 fall in tiers 1 and 0, so the sections swap. Their results must travel
    // with them unchanged, and the scores are dropped from the returned list.
    EXPECT_EQ(Classement::ordonner({{fichiers, 500}, {applis, 1000}}), (QList<SectionResultats>{applis, fichiers}));
}

TEST(OrdreSections, remonter)
{
    using G = GenreSection;
    // The raccourcis section holds commands on purpose or not, it makes no difference here:
    // remonter matches on the identity of the results, not on the genre of the section.
    const QList<SectionResultats> trois = {
        {G::raccourcis, {commande(u"r1"_s), commande(u"r2"_s)}},
        {G::applis, {resultatAppli(u"Safari"_s), resultatAppli(u"Mail"_s)}},
        {G::fichiers, {fichier(u"a.txt"_s), fichier(u"b.txt"_s), fichier(u"c.txt"_s)}},
    };
    const QString fichierC = u"fichier:/home/moi/c.txt"_s;
    struct Cas
    {
        const char *nom;
        QString identite;
        QList<SectionResultats> sections;
        QList<Vue> attendu;
    };
    // The first section holding the identity moves to the front, and inside it the matching
    // results move ahead of the others; everything else keeps its relative order. With x sought in
    // [Mail], [y, x], [z, x], the result is [x, y], [Mail], [z, x]. An unknown identity leaves the
    // list as it was.
    const Cas cas[] = {
        {"troisième de la troisième section",
         fichierC,
         trois,
         {{G::fichiers, {fichierC, u"fichier:/home/moi/a.txt"_s, u"fichier:/home/moi/b.txt"_s}},
          {G::raccourcis, {u"commande:r1"_s, u"commande:r2"_s}},
          {G::applis, {u"appli:/Applications/Safari.app"_s, u"appli:/Applications/Mail.app"_s}}}},
        {"identité absente", u"appli:/Applications/Notes.app"_s, trois, vues(trois)},
        {"déjà en tête de la première section", u"commande:r1"_s, trois, vues(trois)},
        {"seule la première section qui la tient change",
         u"commande:x"_s,
         {{G::applis, {resultatAppli(u"Mail"_s)}},
          {G::commandes, {commande(u"y"_s), commande(u"x"_s)}},
          {G::meilleurs, {commande(u"z"_s), commande(u"x"_s)}}},
         {{G::commandes, {u"commande:x"_s, u"commande:y"_s}},
          {G::applis, {u"appli:/Applications/Mail.app"_s}},
          {G::meilleurs, {u"commande:z"_s, u"commande:x"_s}}}},
        {"toutes les propositions de cette identité montent, dans leur ordre",
         u"commande:x"_s,
         {{G::commandes,
           {commande(u"y"_s), commande(u"x"_s, u"X un"_s), commande(u"w"_s), commande(u"x"_s, u"X deux"_s)}}},
         {{G::commandes, {u"commande:x"_s, u"commande:x"_s, u"commande:y"_s, u"commande:w"_s}}}},
        {"aucune section", u"commande:x"_s, {}, {}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(vues(Classement::remonter(c.identite, c.sections)), c.attendu) << c.nom;
}

TEST(OrdreSections, remonterGardeLesPropositionsEntieres)
{
    // Deux propositions de même identité : la comparaison des vues ne les distingue pas, celle-ci si.
    const Resultat un = commande(u"x"_s, u"X un"_s), deux = commande(u"x"_s, u"X deux"_s);
    // Both moves happen in one call: the commandes section passes applis, and un and deux pass y
    // without swapping places.
    const QList<SectionResultats> sections = {{GenreSection::applis, {resultatAppli(u"Mail"_s)}},
                                              {GenreSection::commandes, {commande(u"y"_s), un, deux}}};
    const QList<SectionResultats> attendu = {{GenreSection::commandes, {un, deux, commande(u"y"_s)}},
                                             {GenreSection::applis, {resultatAppli(u"Mail"_s)}}};
    EXPECT_EQ(Classement::remonter(u"commande:x"_s, sections), attendu);
}

} // namespace
