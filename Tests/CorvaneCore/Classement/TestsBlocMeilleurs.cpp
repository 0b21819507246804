/*
 * Checks which raccourcis and applications enter the head block and in what order. Hand-made
 * approaches and applications go into blocDeTete with a table of learned ranks, and the candidates
 * that come back are flattened into short strings, so one list comparison covers kind, name, level
 * and score at once. Separate tests then pin down the parts that order rests on: the score limits
 * that give a level, and the comparison precede, which is tried on a set of near ties.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Classement/BlocMeilleurs.h"

using namespace corvane;
using namespace Qt::StringLiterals;
using Classement::CandidatTete;
using Classement::Niveau;

namespace {

// Without names, the title is the only one. A list that is given replaces it, so the title has to
// be repeated in that list to stay a name. The path comes from the title, so two calls with one
// title describe the same application.
ElementAppli appliDuBloc(const QString &titre, QStringList noms = {})
{
    if (noms.isEmpty())
        noms = {titre};
    return {Adresse::depuisChemin(u"/Applications/"_s + titre + u".app"_s, Adresse::Dossier::oui), titre, noms};
}

// Sets the score by hand instead of running a search, so a case can pair a title with a score that
// the typed text would not give. The id is derived from mot, which makes it stable from run to
// run, and raccourcis that must differ need different mots.
TrouveRaccourcis::Approche approche(const QString &mot, const QString &titre, qint64 score)
{
    const RaccourciPerso raccourci{
        QUuid::createUuidV5(QUuid(), mot), mot,  titre,        RaccourciPerso::Genre::adresse,
        u"https://exemple.fr/"_s + mot,    true, std::nullopt, std::nullopt};
    return {{raccourci, QString()}, score};
}

// Gives kind, name, level and score, as in "A Notes 1 897". The level is printed as its raw
// number, 0 being the best, so the expected strings depend on the numeric values checked in
// ValeursBrutes.
QString decrire(const CandidatTete &c)
{
    return (c.estRaccourci ? u"R "_s : u"A "_s) + c.nom + u' ' + QString::number(static_cast<qint64>(c.niveau)) + u' ' +
           QString::number(c.correspondance);
}

QStringList decrire(const QList<CandidatTete> &candidats)
{
    QStringList lignes;
    for (const CandidatTete &c : candidats)
        lignes.append(decrire(c));
    return lignes;
}

// Rebuilds the application from its title to get the key used in Rangs. The cases that use it
// create the application with the same title and default names, so both sides yield the same id.
QString idAppli(const QString &titre)
{
    return Resultat::appli(appliDuBloc(titre)).id();
}

} // namespace

// One row of the table. The raccourcis arrive already scored, while the applications arrive raw
// and are scored by blocDeTete against saisie.
struct CasBloc
{
    const char *nom;
    QString saisie;
    QList<TrouveRaccourcis::Approche> raccourcis;
    QList<ElementAppli> applis;
    // Maps a result id to its learned rank, where 0 goes first. An id that is absent counts as not
    // learned and goes after the learned ones, as Nova does in rangsApprisEntreEux although it is
    // the shortest.
    Classement::Rangs rangs;
    QStringList attendu;
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in its messages
// instead of a dump of the bytes.
void PrintTo(const CasBloc &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class BlocDeTete : public testing::TestWithParam<CasBloc>
{};

TEST_P(BlocDeTete, CandidatsDansLOrdre)
{
    const CasBloc &cas = GetParam();
    EXPECT_EQ(decrire(Classement::blocDeTete(cas.saisie, cas.raccourcis, cas.applis, cas.rangs)), cas.attendu);
}

// In these rows an application whose title starts with the entry scores 900 minus the letters left
// over: "no" leaves three in Notes, so 897, and four in Notion, so 896. Case and accents do not
// count, since "meteo" gives Météo 1000. In nomSansMarque both raw titles are 30 characters long,
// and only without the mark do they become 18 and 20, which puts the shorter one first.
INSTANTIATE_TEST_SUITE_P(Cas, BlocDeTete,
                         testing::Values(
                             // 500 et moins n'entre jamais, qu'il s'agisse d'un raccourci ou d'une application.
                             CasBloc{"seuilDuBloc",
                                     u"meteo"_s,
                                     {approche(u"m"_s, u"Météo locale"_s, 500),
                                      approche(u"mt"_s, u"Météo du monde"_s, 501)},
                                     {appliDuBloc(u"Lameteo"_s), appliDuBloc(u"Météo"_s)},
                                     {},
                                     {u"A Météo 0 1000"_s, u"R Météo du monde 2 501"_s}},
                             // Le niveau vient du titre seul : un autre nom à 1000 ne fait pas entrer l'application.
                             CasBloc{"niveauDuTitre",
                                     u"meteo"_s,
                                     {},
                                     {appliDuBloc(u"Prévisions"_s, {u"Prévisions"_s, u"Meteo"_s}),
                                      appliDuBloc(u"Lameteo"_s, {u"Lameteo"_s, u"Meteo"_s})},
                                     {},
                                     {}},
                             // À niveau égal, un raccourci passe devant une application plus courte et apprise.
                             CasBloc{"raccourciAvantAppli",
                                     u"meteo"_s,
                                     {approche(u"mf"_s, u"Météo de France"_s, 1000)},
                                     {appliDuBloc(u"Météo"_s)},
                                     {{idAppli(u"Météo"_s), 0}},
                                     {u"R Météo de France 0 1000"_s, u"A Météo 0 1000"_s}},
                             // Mais un niveau meilleur passe devant tout.
                             CasBloc{"niveauDabord",
                                     u"meteo"_s,
                                     {approche(u"mf"_s, u"Météo de France"_s, 895)},
                                     {appliDuBloc(u"Météo"_s)},
                                     {},
                                     {u"A Météo 0 1000"_s, u"R Météo de France 1 895"_s}},
                             CasBloc{"plusCourtDabord",
                                     u"no"_s,
                                     {},
                                     {appliDuBloc(u"Notion"_s), appliDuBloc(u"Notes"_s)},
                                     {},
                                     {u"A Notes 1 897"_s, u"A Notion 1 896"_s}},
                             CasBloc{"ordreAlphabetique",
                                     u"ma"_s,
                                     {},
                                     {appliDuBloc(u"Maps"_s), appliDuBloc(u"Mail"_s)},
                                     {},
                                     {u"A Mail 1 898"_s, u"A Maps 1 898"_s}},
                             // Le score n'entre pas dans l'ordre : Notabene (1000 par un autre nom) après Notes.
                             CasBloc{"scoreHorsOrdre",
                                     u"not"_s,
                                     {},
                                     {appliDuBloc(u"Notabene"_s, {u"Notabene"_s, u"Not"_s}), appliDuBloc(u"Notes"_s)},
                                     {},
                                     {u"A Notes 1 898"_s, u"A Notabene 1 1000"_s}},
                             // Appris pour cette saisie : devant une application non apprise plus courte.
                             CasBloc{"appriseDabord",
                                     u"no"_s,
                                     {},
                                     {appliDuBloc(u"Notes"_s), appliDuBloc(u"Notion"_s)},
                                     {{idAppli(u"Notion"_s), 0}},
                                     {u"A Notion 1 896"_s, u"A Notes 1 897"_s}},
                             CasBloc{"rangsApprisEntreEux",
                                     u"no"_s,
                                     {},
                                     {appliDuBloc(u"Notes"_s), appliDuBloc(u"Notion"_s), appliDuBloc(u"Nova"_s)},
                                     {{idAppli(u"Notion"_s), 1}, {idAppli(u"Notes"_s), 0}},
                                     {u"A Notes 1 897"_s, u"A Notion 1 896"_s, u"A Nova 1 898"_s}},
                             // La marque et ses guillemets partent du nom des départages.
                             CasBloc{"nomSansMarque",
                                     u"rech"_s,
                                     {approche(u"r"_s, u"Recherche '{query}' sur le web"_s, 800),
                                      approche(u"rr"_s, u"Recherche « {query} » ailleurs"_s, 800)},
                                     {},
                                     {},
                                     {u"R Recherche ailleurs 1 800"_s, u"R Recherche sur le web 1 800"_s}}));

// The table above is registered as Cas/BlocDeTete, so plain tests can use the suite name
// BlocDeTete without clashing with its fixture.
TEST(BlocDeTete, QuatreRaccourcisEtSixApplicationsAuPlus)
{
    QList<TrouveRaccourcis::Approche> raccourcis;
    QList<ElementAppli> applis;
    // Ten of each kind, from Kilo with ten x down to Kilox. The best candidates are given last, so
    // a limit applied before sorting would keep the wrong ones.
    for (int i = 0; i < 10; ++i) {
        // Des noms de plus en plus courts : l'ordre trié renverse l'ordre donné.
        const QString suffixe = QString(10 - i, u'x');
        // Raccourci and application share the same name and both land on level 1, which leaves the
        // kind and then the length to decide.
        raccourcis.append(approche(u"k"_s + QString::number(i), u"Kilo"_s + suffixe, 900));
        applis.append(appliDuBloc(u"Kilo"_s + suffixe));
    }
    const QList<CandidatTete> bloc = Classement::blocDeTete(u"kilo"_s, raccourcis, applis, {});
    QStringList noms;
    for (const CandidatTete &c : bloc)
        noms.append(c.nom);
    // Four raccourcis from one to four x, then six applications from one to six x: each kind has
    // its own limit and is cut after its shortest names.
    EXPECT_EQ(noms, (QStringList{u"Kilox"_s, u"Kiloxx"_s, u"Kiloxxx"_s, u"Kiloxxxx"_s, u"Kilox"_s, u"Kiloxx"_s,
                                 u"Kiloxxx"_s, u"Kiloxxxx"_s, u"Kiloxxxxx"_s, u"Kiloxxxxxx"_s}));
    // The names repeat between the two kinds, so the list above does not prove which entries are
    // raccourcis. The flag does.
    EXPECT_EQ(std::count_if(bloc.begin(), bloc.end(), [](const CandidatTete &c) { return c.estRaccourci; }), 4);
}

// The title holds a {query} mark and the entry equals the mot, yet the candidate must stand for
// the raccourci itself, with no text to search for.
TEST(BlocDeTete, LeResultatDUnRaccourciNePortePasDeRequete)
{
    const QList<CandidatTete> bloc =
        Classement::blocDeTete(u"g"_s, {approche(u"g"_s, u"Google « {query} »"_s, 1000)}, {}, {});
    // Stops here when the block is empty, since the next line reads its first element.
    ASSERT_EQ(bloc.size(), 1);
    const auto *cas = bloc[0].resultat.si<Resultat::CasRaccourci>();
    ASSERT_NE(cas, nullptr);
    // Qt treats a null and an empty QString as equal, so this checks that there is no text, not
    // that the string is null.
    EXPECT_EQ(cas->requete, QString());
    EXPECT_EQ(cas->raccourci.mot, u"g"_s);
}

// Raw values 0 to 4 map to a level, and the neighbours on both sides, -1 and 5, give nothing. A
// smaller value is a better level, which the two comparisons at the end confirm.
TEST(NiveauTete, ValeursBrutes)
{
    EXPECT_EQ(Classement::niveauDepuis(0), Niveau::egal);
    EXPECT_EQ(Classement::niveauDepuis(4), Niveau::autrement);
    EXPECT_EQ(Classement::niveauDepuis(5), std::nullopt);
    EXPECT_EQ(Classement::niveauDepuis(-1), std::nullopt);
    EXPECT_LT(Niveau::egal, Niveau::debut);
    EXPECT_LT(Niveau::dansUnMot, Niveau::autrement);
}

TEST(NiveauTete, SeuilsDesScores)
{
    // Both sides of each limit are listed: 751 is still debut and 750 already debutDeMot. The
    // limit between 501 and 500 is also the entrance to the head block. A missing score ranks with
    // 300, on the lowest level.
    const std::vector<std::pair<std::optional<qint64>, Niveau>> cas{
        {1000, Niveau::egal},      {999, Niveau::debut},      {751, Niveau::debut},
        {750, Niveau::debutDeMot}, {501, Niveau::debutDeMot}, {500, Niveau::dansUnMot},
        {301, Niveau::dansUnMot},  {300, Niveau::autrement},  {std::nullopt, Niveau::autrement}};
    for (const auto &[score, niveau] : cas)
        EXPECT_EQ(Classement::niveauDuScore(score), niveau) << score.value_or(-1);
}

// `precede` doit être un ordre strict faible, sans quoi le tri n'a pas de sens.
TEST(PrecedeTete, OrdreStrictFaible)
{
    // The score stays at 900 whatever the level, which is harmless because precede orders by level
    // and not by score.
    const auto candidat = [](bool raccourci, const QString &nom, Niveau niveau) {
        Resultat resultat = raccourci ? Resultat::raccourci(approche(nom, nom, 900).element.raccourci, QString())
                                      : Resultat::appli(appliDuBloc(nom));
        return CandidatTete{resultat, niveau, 900, raccourci, nom};
    };
    // The set is built from near ties: names that differ only by case, by an accent or by a
    // number, a raccourci and an application with one name, and a full duplicate at both ends. The
    // checks below use positions, so a new candidate belongs at the end.
    const QList<CandidatTete> candidats{
        candidat(false, u"Notes"_s, Niveau::debut),
        candidat(false, u"Notion"_s, Niveau::debut),
        candidat(false, u"notes"_s, Niveau::debut),
        candidat(true, u"Notes"_s, Niveau::debut),
        candidat(true, u"Zed"_s, Niveau::egal),
        candidat(false, u"Fichier 10"_s, Niveau::debutDeMot),
        candidat(false, u"Fichier 9"_s, Niveau::debutDeMot),
        candidat(false, u"Éclair"_s, Niveau::debut),
        candidat(false, u"Eclair"_s, Niveau::debut),
        candidat(false, u"Notes"_s, Niveau::debut),
    };
    // Only Notion has a learned rank, so the loops also mix learned and unlearned candidates of
    // the same level.
    const Classement::Rangs rangs{{candidats[1].resultat.id(), 0}};
    const auto avant = [&](const CandidatTete &a, const CandidatTete &b) { return Classement::precede(a, b, rangs); };
    // Two candidates are equivalent when neither goes before the other. This is the relation a
    // sort works with, and it need not mean that they are equal.
    const auto equivalents = [&](const CandidatTete &a, const CandidatTete &b) { return !avant(a, b) && !avant(b, a); };
    // Goes through all 1000 triples of the ten candidates, so a rule broken by one odd combination
    // shows up.
    for (const auto &a : candidats) {
        EXPECT_FALSE(avant(a, a)) << decrire(a).toStdString();
        for (const auto &b : candidats) {
            EXPECT_FALSE(avant(a, b) && avant(b, a)) << decrire(a).toStdString() << " / " << decrire(b).toStdString();
            for (const auto &c : candidats) {
                if (avant(a, b) && avant(b, c)) {
                    EXPECT_TRUE(avant(a, c));
                }
                if (equivalents(a, b) && equivalents(b, c)) {
                    // Equivalence has to carry over too. A comparison can pass the three checks
                    // before this one and still fail here, and std::sort then has undefined
                    // behaviour.
                    EXPECT_TRUE(equivalents(a, c));
                }
            }
        }
    }
    // Le rang appris passe devant la longueur ; la longueur devant l'ordre alphabétique.
    EXPECT_TRUE(avant(candidats[1], candidats[0]));
    // "Fichier 9" has one character less than "Fichier 10". Compared character by character, "10"
    // would go first.
    EXPECT_TRUE(avant(candidats[6], candidats[5]));
    EXPECT_TRUE(avant(candidats[3], candidats[0]));
    // Same title, kind and level: no criterion is left to separate them, so their relative order
    // is not fixed by precede.
    EXPECT_TRUE(equivalents(candidats[0], candidats[9]));
}
