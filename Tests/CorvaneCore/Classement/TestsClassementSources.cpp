/*
 * Checks the rankings of applications, files and commands, then the shortcuts that spare the
 * application ranking some work. Tables feed fixed lists to each ranking and compare the result,
 * written as « label score » lines, with the expected one. The later tests compute the answer a
 * second time by the plain rule, scoring the names one by one and sorting, and require the
 * prepared, filtered or cut path to agree with it. Counters in the last two make sure that the
 * filter and the cut really left something out.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Classement/BlocMeilleurs.h"
#include "CorvaneCore/Classement/ClassementSources.h"

#include <QTimeZone>

#include <algorithm>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// A list of names replaces the title instead of adding to it: appli(« Courrier », {« Mail »})
// doesn't have « Courrier » among its names. An explicit path tells apart two applications with
// the same title.
ElementAppli appli(const QString &titre, QStringList noms = {}, const QString &chemin = {})
{
    if (noms.isEmpty())
        noms = {titre};
    const QString dossier = chemin.isEmpty() ? u"/Applications/"_s + titre + u".app"_s : chemin;
    return {Adresse::depuisChemin(dossier, Adresse::Dossier::oui), titre, noms};
}

ElementFichier fichier(const QString &nom, std::optional<QDateTime> dernierUsage)
{
    return {Adresse::depuisChemin(u"/home/moi/"_s + nom), nom, std::nullopt, dernierUsage};
}

// The first name also serves as the title, so noms must not be empty.
ElementCommande commande(const QString &identifiant, const QStringList &noms)
{
    return {identifiant, noms.first(), QString(), u"gear"_s, noms};
}

const QDateTime maintenant = QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());

QDateTime ilYa(qint64 secondes)
{
    return maintenant.addSecs(-secondes);
}

// The caller supplies the label, because each kind of element is recognised by something else:
// title and path, file name or identifier.
template <typename Element, typename Nom>
QStringList decrire(const QList<Classement::Note<Element>> &notes, Nom nom)
{
    QStringList lignes;
    for (const auto &note : notes)
        lignes.append(nom(note.element) + u' ' + QString::number(note.correspondance));
    return lignes;
}

// The path is what shows which of two applications with the same title came first.
QString titreEtChemin(const ElementAppli &a)
{
    return a.titre + u'@' + a.url.cheminFichier();
}

} // namespace

struct CasApplis
{
    const char *nom;
    QString saisie;
    QList<ElementAppli> applis;
    QStringList attendu;
};

void PrintTo(const CasApplis &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class ClasserApplis : public testing::TestWithParam<CasApplis>
{};

TEST_P(ClasserApplis, OrdreEtScores)
{
    const CasApplis &cas = GetParam();
    EXPECT_EQ(decrire(Classement::classerApplisNotes(cas.saisie, cas.applis), titreEtChemin), cas.attendu);
    // Les noms préparés d'avance donnent exactement le même classement.
    EXPECT_EQ(Classement::classerApplisNotes(cas.saisie, Classement::preparer(cas.applis)),
              Classement::classerApplisNotes(cas.saisie, cas.applis));
}

// A name equal to the text scores 1000. One that begins with it scores 900 minus the extra
// characters: « Notes » for « not » gives 898. When a later word begins with it the base is 750,
// so « Mes notes » gives 750 − 6 = 744. In sixAuPlus eight applications match: « Ah » ties at 899
// but is seventh in alphabetical order, and « Aaa », at 898, is last although its title would sort
// first.
INSTANTIATE_TEST_SUITE_P(
    Cas, ClasserApplis,
    testing::Values(CasApplis{"listeVide", u"notes"_s, {}, {}},
                    CasApplis{"rienNeCorrespond", u"xyz"_s, {appli(u"Notes"_s), appli(u"Mail"_s)}, {}},
                    // À score égal (898 par un autre nom), le titre le plus court d'abord.
                    CasApplis{"titrePlusCourt",
                              u"ma"_s,
                              {appli(u"Courrier"_s, {u"Mail"_s}), appli(u"Zed"_s, {u"Mail"_s})},
                              {u"Zed@/Applications/Zed.app 898"_s, u"Courrier@/Applications/Courrier.app 898"_s}},
                    // Longueurs égales : l'ordre du Finder, quel que soit l'ordre donné.
                    CasApplis{"ordreAlphabetique",
                              u"ma"_s,
                              {appli(u"Maps"_s), appli(u"Mail"_s)},
                              {u"Mail@/Applications/Mail.app 898"_s, u"Maps@/Applications/Maps.app 898"_s}},
                    // Titres identiques : l'ordre donné reste.
                    CasApplis{"titresIdentiques",
                              u"notes"_s,
                              {appli(u"Notes"_s, {}, u"/b/Notes.app"_s), appli(u"Notes"_s, {}, u"/a/Notes.app"_s)},
                              {u"Notes@/b/Notes.app 1000"_s, u"Notes@/a/Notes.app 1000"_s}},
                    // Le meilleur des noms compte ; un moins bon ne le rabaisse pas.
                    CasApplis{"plusieursNoms",
                              u"calendar"_s,
                              {appli(u"Calendrier"_s, {u"Calendrier"_s, u"Calendar"_s, u"Agenda calendar"_s}),
                               appli(u"Calendar Pro"_s)},
                              {u"Calendrier@/Applications/Calendrier.app 1000"_s,
                               u"Calendar Pro@/Applications/Calendar Pro.app 896"_s}},
                    // Le score d'abord, avant la longueur du titre.
                    CasApplis{"scoreDabord",
                              u"not"_s,
                              {appli(u"Mes notes"_s), appli(u"Notion"_s), appli(u"Notes"_s)},
                              {u"Notes@/Applications/Notes.app 898"_s, u"Notion@/Applications/Notion.app 897"_s,
                               u"Mes notes@/Applications/Mes notes.app 744"_s}},
                    CasApplis{"sixAuPlus",
                              u"a"_s,
                              {appli(u"Ab"_s), appli(u"Ac"_s), appli(u"Ad"_s), appli(u"Ae"_s), appli(u"Af"_s),
                               appli(u"Ag"_s), appli(u"Ah"_s), appli(u"Aaa"_s)},
                              {u"Ab@/Applications/Ab.app 899"_s, u"Ac@/Applications/Ac.app 899"_s,
                               u"Ad@/Applications/Ad.app 899"_s, u"Ae@/Applications/Ae.app 899"_s,
                               u"Af@/Applications/Af.app 899"_s, u"Ag@/Applications/Ag.app 899"_s}}));

// « Mail » passes « Maps » by alphabetical order, at equal score and length, and « Safari », which
// has no m, is left out.
TEST(ClasserApplis, CompagnonSansScores)
{
    const QList<ElementAppli> applis{appli(u"Maps"_s), appli(u"Mail"_s), appli(u"Safari"_s)};
    EXPECT_EQ(Classement::classerApplis(u"ma"_s, applis), (QList<ElementAppli>{applis[1], applis[0]}));
}

struct CasBonus
{
    // No value stands for an element without a date of use. A negative age is a date in the
    // future.
    std::optional<qint64> age;
    qint64 bonus;
};

class BonusRecence : public testing::TestWithParam<CasBonus>
{};

TEST_P(BonusRecence, ParAge)
{
    const auto &cas = GetParam();
    const std::optional<QDateTime> dernier = cas.age ? std::optional(ilYa(*cas.age)) : std::nullopt;
    // CasBonus has no PrintTo, so the age is added to the message, with -1 for a missing date.
    EXPECT_EQ(Classement::bonusRecence(dernier, maintenant), cas.bonus) << cas.age.value_or(-1);
}

// The bonus is 60 up to and including 7 days (604'800 s), 30 up to and including 30 days
// (2'592'000 s), then 0. A date one hour ahead counts as recent, while a missing date earns
// nothing.
INSTANTIATE_TEST_SUITE_P(Cas, BonusRecence,
                         testing::Values(CasBonus{std::nullopt, 0}, CasBonus{-3600, 60}, CasBonus{0, 60},
                                         CasBonus{604'800, 60}, CasBonus{604'801, 30}, CasBonus{2'592'000, 30},
                                         CasBonus{2'592'001, 0}, CasBonus{400'000'000, 0}));

TEST(BonusRecence, UneFractionDeSecondeAuDelaDeLaBorneCompte)
{
    // This age is seven days and half a second. Cut to whole seconds it would be 604'800, still
    // within the limit and worth 60, so the milliseconds have to count in the comparison.
    EXPECT_EQ(Classement::bonusRecence(maintenant.addMSecs(-604'800'500), maintenant), 30);
}

struct CasFichiers
{
    const char *nom;
    QString saisie;
    QList<ElementFichier> fichiers;
    QStringList attendu;
};

void PrintTo(const CasFichiers &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class ClasserFichiers : public testing::TestWithParam<CasFichiers>
{};

TEST_P(ClasserFichiers, OrdreEtScores)
{
    const CasFichiers &cas = GetParam();
    EXPECT_EQ(decrire(Classement::classerFichiersNotes(cas.saisie, cas.fichiers, maintenant),
                      [](const ElementFichier &f) { return f.nom; }),
              cas.attendu);
}

// 300 moins 50 caractères sautés : les lettres dans l'ordre, loin l'une de l'autre.
const QString nomA250 = u"a"_s + QString(25, u'x') + u"b"_s + QString(25, u'x') + u"c"_s;

// Files are ordered by score plus bonus, then by date, then by given order. In rienNeCorrespond
// both stand at 201, and use an hour ago lifts b.txt to 261. nomA250 was used 40 days ago, past
// the last limit, so it stays at 250. In egauxParDate 80 and 90 days both earn 0, which leaves the
// totals equal and lets the date decide. In cinqAuPlus the exact name, given last, comes first and
// « note5 » drops out.
INSTANTIATE_TEST_SUITE_P(
    Cas, ClasserFichiers,
    testing::Values(CasFichiers{"listeVide", u"abc"_s, {}, {}},
                    // Sans correspondance, un fichier reste avec 201, bonus compris pour l'ordre seulement.
                    CasFichiers{"rienNeCorrespond",
                                u"zzz"_s,
                                {fichier(u"a.txt"_s, std::nullopt), fichier(u"b.txt"_s, ilYa(3600))},
                                {u"b.txt 201"_s, u"a.txt 201"_s}},
                    // 201 + 60 = 261 passe devant 250 + 0, et revient avec 201.
                    CasFichiers{"recentAvantMieuxNommeAncien",
                                u"abc"_s,
                                {fichier(nomA250, ilYa(40 * 86'400)), fichier(u"rapport.pdf"_s, ilYa(3 * 86'400))},
                                {u"rapport.pdf 201"_s, nomA250 + u" 250"_s}},
                    // Totaux égaux : le plus récent d'abord ; sans date, après toute date.
                    CasFichiers{"egauxParDate",
                                u"zzz"_s,
                                {fichier(u"sans.txt"_s, std::nullopt), fichier(u"vieux.txt"_s, ilYa(90 * 86'400)),
                                 fichier(u"moins.txt"_s, ilYa(80 * 86'400))},
                                {u"moins.txt 201"_s, u"vieux.txt 201"_s, u"sans.txt 201"_s}},
                    CasFichiers{"egauxSansDateOrdreDonne",
                                u"zzz"_s,
                                {fichier(u"un.txt"_s, std::nullopt), fichier(u"deux.txt"_s, std::nullopt)},
                                {u"un.txt 201"_s, u"deux.txt 201"_s}},
                    CasFichiers{"cinqAuPlus",
                                u"note"_s,
                                {fichier(u"note1"_s, std::nullopt), fichier(u"note2"_s, std::nullopt),
                                 fichier(u"note3"_s, std::nullopt), fichier(u"note4"_s, std::nullopt),
                                 fichier(u"note5"_s, std::nullopt), fichier(u"note"_s, std::nullopt)},
                                {u"note 1000"_s, u"note1 899"_s, u"note2 899"_s, u"note3 899"_s, u"note4 899"_s}}));

TEST(ClasserFichiers, CompagnonSansScores)
{
    // Both names match « txt » equally well, so the recent use decides: its bonus of 60 moves
    // a.txt ahead of the file given first.
    const QList<ElementFichier> fichiers{fichier(u"b.txt"_s, std::nullopt), fichier(u"a.txt"_s, ilYa(10))};
    EXPECT_EQ(Classement::classerFichiers(u"txt"_s, fichiers, maintenant),
              (QList<ElementFichier>{fichiers[1], fichiers[0]}));
}

struct CasCommandes
{
    const char *nom;
    QString saisie;
    // When true, weak matches stay too: text found in the middle of a word, or letters that merely
    // appear in order.
    bool lettresEparses;
    QStringList attendu;
};

void PrintTo(const CasCommandes &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

// Built on the first call and then shared by the cases. The order of « Lancer A » to « Lancer E »
// matters, because it breaks the tie in quatreAuPlus.
const QList<ElementCommande> &commandes()
{
    static const QList<ElementCommande> liste{
        commande(u"fenetres.enregistrer"_s, {u"Enregistrer les fenêtres"_s, u"sauver"_s}),
        commande(u"systeme.verrouiller"_s, {u"Verrouiller l'écran"_s, u"lock"_s}),
        commande(u"systeme.veille"_s, {u"Suspendre"_s, u"veille"_s}),
        commande(u"espaces.lancer.a"_s, {u"Lancer A"_s}),
        commande(u"espaces.lancer.b"_s, {u"Lancer B"_s}),
        commande(u"espaces.lancer.c"_s, {u"Lancer C"_s}),
        commande(u"espaces.lancer.d"_s, {u"Lancer D"_s}),
        commande(u"espaces.lancer.e"_s, {u"Lancer E"_s}),
    };
    return liste;
}

class ClasserCommandes : public testing::TestWithParam<CasCommandes>
{};

TEST_P(ClasserCommandes, OrdreEtScores)
{
    const CasCommandes &cas = GetParam();
    const auto notes = Classement::classerCommandesNotes(cas.saisie, commandes(), cas.lettresEparses);
    EXPECT_EQ(decrire(notes, [](const ElementCommande &c) { return c.identifiant; }), cas.attendu);
    // classerCommandes takes no setting for scattered letters, so the two variants are compared
    // only when the case has them off.
    if (!cas.lettresEparses) {
        QList<ElementCommande> seules;
        for (const auto &note : notes)
            seules.append(note.element);
        EXPECT_EQ(Classement::classerCommandes(cas.saisie, commandes()), seules);
    }
}

// « rrouill » lies inside « Verrouiller l'écran », 19 characters against 7, hence 500 − 12 = 488.
// « vrl » skips « e » and then « roui », five characters in all, hence 300 − 5 = 295. Each of the
// five « Lancer » commands has two characters more than « lancer », so they tie at 898 and the
// last is cut; typed in full, « lancer e » brings that one back at 1000.
INSTANTIATE_TEST_SUITE_P(
    Cas, ClasserCommandes,
    testing::Values(CasCommandes{"rien", u"qqq"_s, true, {}},
                    // Contenu seulement (500 moins l'écart) : gardé avec les lettres éparses seulement.
                    CasCommandes{"contenuSansEparses", u"rrouill"_s, false, {}},
                    CasCommandes{"contenuAvecEparses", u"rrouill"_s, true, {u"systeme.verrouiller 488"_s}},
                    CasCommandes{"lettresDansLOrdre", u"vrl"_s, true, {u"systeme.verrouiller 295"_s}},
                    CasCommandes{"lettresSansEparses", u"vrl"_s, false, {}},
                    CasCommandes{"meilleurNom", u"lock"_s, false, {u"systeme.verrouiller 1000"_s}},
                    // Cinq à égalité : l'ordre de la liste, jamais de cinquième.
                    CasCommandes{"quatreAuPlus",
                                 u"lancer"_s,
                                 false,
                                 {u"espaces.lancer.a 898"_s, u"espaces.lancer.b 898"_s, u"espaces.lancer.c 898"_s,
                                  u"espaces.lancer.d 898"_s}},
                    CasCommandes{"scoreDabord", u"lancer e"_s, false, {u"espaces.lancer.e 1000"_s}}));

// Le classement préparé (noms écartés par leurs caractères, titre compté une fois) contre un
// calcul direct de la règle : meilleur score des noms, longueur du titre, ordre du Finder.
TEST(ClasserApplis, CommeLeCalculDirect)
{
    // The names mix accents, full-width letters and Japanese, which put the folding of prepared
    // names to work. « Safari » has only « Navigateur » as a name, so its title must not make it
    // match. The two « Notes » differ by path alone and are separated by their place in the list.
    // « Outil 9 » is shorter than « Outil 10 », so length settles that pair before the Finder
    // order is asked.
    const QList<ElementAppli> applis{
        appli(u"Calendrier"_s, {u"Calendrier"_s, u"Calendar"_s, u"iCal"_s}),
        appli(u"Calculette"_s),
        appli(u"Éditeur"_s, {u"Éditeur"_s, u"Editor"_s, u"ｅｄｉｔ"_s}),
        appli(u"Safari"_s, {u"Navigateur"_s}),
        appli(u"Café Noir"_s, {u"Café Noir"_s, u"Espresso"_s}),
        appli(u"Notes"_s),
        appli(u"Notes"_s, {}, u"/autres/Notes.app"_s),
        appli(u"Outil 10"_s),
        appli(u"Outil 9"_s),
        appli(u"日本語"_s, {u"日本語"_s, u"Nihongo"_s}),
    };
    const Texte::OrdreFinder finder;
    for (const QString &saisie :
         {u"cal"_s, u"c"_s, u"e"_s, u"edit"_s, u"cafe"_s, u"nav"_s, u"no"_s, u"outil"_s, u"o"_s, u"日本"_s, u"nh"_s,
          u"ee"_s, u"ca"_s, u"al"_s, u"ic"_s, u"ed"_s, u"oi"_s, u"zq"_s, u"10"_s}) {
        struct Attendue
        {
            ElementAppli appli;
            qint64 score;
            // Last criterion of the sort. std::sort may swap equal elements, so without the
            // position the two « Notes » could come out in either order.
            qsizetype position;
        };
        std::vector<Attendue> attendues;
        for (qsizetype i = 0; i < applis.size(); ++i) {
            // An application without any matching name gives no value and is left out, unlike a
            // file, which stays with 201.
            if (const auto score = Correspondance::meilleurScore(saisie, applis[i].noms))
                attendues.push_back({applis[i], *score, i});
        }
        std::sort(attendues.begin(), attendues.end(), [&](const Attendue &a, const Attendue &b) {
            if (a.score != b.score)
                return a.score > b.score;
            const qsizetype la = Texte::longueur(a.appli.titre);
            const qsizetype lb = Texte::longueur(b.appli.titre);
            if (la != lb)
                return la < lb;
            if (const int ordre = finder.comparer(a.appli.titre, b.appli.titre); ordre != 0)
                return ordre < 0;
            return a.position < b.position;
        });
        QList<Classement::Note<ElementAppli>> attendu;
        for (const Attendue &a : attendues) {
            // The limit applies after the full sort. Applied while scoring, it could drop a better
            // application that stands later in the list.
            if (attendu.size() < Classement::applisMax)
                attendu.append({a.appli, a.score});
        }
        EXPECT_EQ(Classement::classerApplisNotes(saisie, applis), attendu) << saisie.toStdString();
    }
}

// Les paires voisines écartent un nom sans score, jamais un nom qui en a un, pour toute requête
// trop courte pour les lettres dans l'ordre ; au-delà, elles n'écartent rien.
TEST(PairesVoisines, NEcartentQueLesNomsSansScore)
{
    const QStringList noms{u"Visual Studio Code"_s, u"iTunes"_s,   u"Wi-Fi"_s,  u"--//--"_s,        u"Café Crème"_s,
                           u"🇫🇷 Paris"_s,           u"ｅｄｉｔ"_s, u"日本語"_s, u"Outil 10"_s,      u"e\u20dd"_s,
                           u"Calendrier"_s,         u"ab"_s,       u""_s,       u"Réunion Projet"_s};
    // « vs » and « rp » join the initials of neighbouring words, « dr » lies inside « Calendrier
    // », and « xz » is in none of the names. The single characters check requests that have no
    // pair at all.
    const QStringList saisies{u"v"_s,  u"vs"_s, u"sc"_s, u"co"_s, u"tu"_s, u"it"_s, u"wi"_s, u"if"_s,   u"//"_s,
                              u"-/"_s, u"cc"_s, u"fe"_s, u"ré"_s, u"🇫🇷"_s, u"pa"_s, u"ed"_s, u"日本"_s, u"本"_s,
                              u"10"_s, u"o1"_s, u"e"_s,  u"ab"_s, u"ba"_s, u"rp"_s, u"pr"_s, u"xz"_s,   u"dr"_s};
    qsizetype ecartes = 0;
    for (const QString &nom : noms) {
        const Correspondance::NomPrepare prepare(nom);
        const Classement::PairesVoisines paires = Classement::PairesVoisines::de(prepare);
        for (const QString &saisie : saisies) {
            const QString requete = Correspondance::normaliser(saisie);
            // Guards the inputs of the test itself: from three characters on, a name can match by
            // letters in order and the rule checked below no longer holds. The length is that of
            // the prepared request, which keeps the flag under three although it takes four UTF-16
            // units.
            ASSERT_LT(Correspondance::RequetePreparee(requete).longueur, 3) << saisie.toStdString();
            const bool passe = paires.contient(Classement::PairesVoisines::deRequete(requete));
            // The check goes one way. The filter may let through a name that has no score, but
            // rejecting one that has a score would lose a valid match.
            if (Correspondance::score(requete, prepare)) {
                EXPECT_TRUE(passe) << nom.toStdString() << " / " << saisie.toStdString();
            }
            // 14 names by 27 inputs make 378 couples, so more than 189 have to be rejected at the
            // end. A filter that let everything through would meet the check above and fail that
            // one.
            ecartes += passe ? 0 : 1;
        }
    }
    // Le filtre sert : la plupart des couples sans score sont écartés.
    EXPECT_GT(ecartes, noms.size() * saisies.size() / 2);
    // « vsd » ne s'y lit que par lettres dans l'ordre : ses paires manquent, son score non.
    const Correspondance::NomPrepare studio(u"Visual Studio"_s);
    // A caller therefore can't drop a name on its missing pairs alone once the request has three
    // characters or more.
    EXPECT_FALSE(Classement::PairesVoisines::de(studio).contient(Classement::PairesVoisines::deRequete(u"vsd")));
    EXPECT_TRUE(Correspondance::score(u"vsd", studio));
}

// Les applications qui ne correspondent que par lettres dans l'ordre, laissées de côté quand assez
// d'autres ont mieux : la tête et le début de la section restent ceux d'un calcul direct sur toutes,
// pour tout nombre d'applications au-dessus des lettres et toute coupe autour de ce nombre.
TEST(ScorerApplis, CoupeCommeLeCalculDirect)
{
    // Au-dessus des lettres pour « doc » : égal, début, début de mot, initiales, contenu, titres
    // identiques départagés par l'ordre donné, autre nom que le titre.
    const QList<std::pair<QString, QStringList>> mieux{{u"Doc"_s, {}},
                                                       {u"Documents"_s, {}},
                                                       {u"Mon Doc"_s, {}},
                                                       {u"Dr Octo Calc"_s, {}},
                                                       {u"Doc"_s, {}},
                                                       {u"Radoc"_s, {}},
                                                       {u"Outil"_s, {u"Outil"_s, u"Docker"_s}},
                                                       {u"Dock Bureau"_s, {}},
                                                       {u"Éditeur DOC"_s, {}},
                                                       {u"Mon Doc"_s, {}},
                                                       {u"D O C"_s, {}},
                                                       {u"Docs Partagés"_s, {}},
                                                       {u"Dossier Commun Ici"_s, {}}};
    // Seulement par lettres dans l'ordre, à des écarts divers ; un titre absent de ses noms.
    const QList<std::pair<QString, QStringList>> lettres{{u"Radio Clock"_s, {}},
                                                         {u"Dépôt Local"_s, {}},
                                                         {u"Dessin Organique Courbe"_s, {}},
                                                         {u"Do Nothing Cat"_s, {}},
                                                         {u"Radio Clock"_s, {}},
                                                         {u"Dino Cube"_s, {}},
                                                         {u"Dépôt Local"_s, {u"Dino Cube"_s, u"Do Nothing Cat"_s}},
                                                         {u"Dernier Ocre"_s, {}},
                                                         {u"Diapo Ciel"_s, {}}};
    // The kind of match changes with the text: « Dépôt Local » matches « doc » by letters in order
    // but begins with « dép ». That is why the checks below go by the scores and not by the list a
    // title comes from. « do » and « d » are too short for letters in order, and « zzz » has to
    // give an empty result on both sides.
    const QStringList saisies{u"doc"_s, u"docu"_s, u"d o c"_s, u"do c"_s, u"dock"_s, u"dcl"_s, u"ock"_s,
                              u"dép"_s, u"dpl"_s,  u"rdc"_s,   u"doc "_s, u"do"_s,   u"d"_s,   u"zzz"_s};
    // Adds up the three limits of the section and the head, plus two, so that the cut is tried
    // below, at and a little above the number of applications they can ask for.
    const std::size_t coupeMax =
        std::size_t(Classement::applisMax + Classement::raccourcisTeteMax + Classement::applisTeteMax) + 2;
    const Classement::OrdreNoms ordre;
    // The pointers lead into the vector passed in, so it has to outlive them and must not grow
    // meanwhile. The two vectors used below stay unchanged until the end of the pass.
    const auto pointeurs = [](const std::vector<Classement::AppliScoree> &scorees) {
        std::vector<const Classement::AppliScoree *> resultat;
        for (const Classement::AppliScoree &scoree : scorees)
            resultat.push_back(&scoree);
        return resultat;
    };
    qsizetype coupees = 0;
    for (qsizetype nombre = 0; nombre <= mieux.size(); ++nombre) {
        // Les deux sortes mêlées dans l'ordre donné : la coupe doit rendre celui-ci intact.
        QList<ElementAppli> catalogue;
        // Runs to the longer of the two lists. With nombre at 0 the catalogue holds just the nine
        // titles of lettres; with 13 it holds 22 applications, alternating while both lists last.
        for (qsizetype i = 0; i < std::max(nombre, lettres.size()); ++i) {
            // The letter and the index make each path unique, so repeated titles such as « Doc »
            // or « Radio Clock » remain separate applications.
            const auto ajouter = [&](const std::pair<QString, QStringList> &modele, const QString &dossier) {
                catalogue.append(appli(modele.first, modele.second,
                                       u"/"_s + dossier + QString::number(i) + u'/' + modele.first + u".app"_s));
            };
            if (i < lettres.size())
                ajouter(lettres[i], u"l"_s);
            if (i < nombre)
                ajouter(mieux[i], u"m"_s);
        }
        const QList<Classement::AppliPreparee> applis = Classement::preparer(catalogue);
        for (const QString &saisie : saisies) {
            // Chaque application, chaque nom, sans rien de préparé.
            std::vector<Classement::AppliScoree> direct;
            for (const Classement::AppliPreparee &a : applis) {
                // Keeps the address of the element in applis. scorerApplis receives the same list,
                // which is what lets the walk below recognise an application by comparing
                // pointers.
                const Classement::AppliScoree scoree{&a, Correspondance::meilleurScore(saisie, {a.appli.titre}),
                                                     Correspondance::meilleurScore(saisie, a.appli.noms)};
                // Either score is enough. For « dép », the « Dépôt Local » named « Dino Cube » and
                // « Do Nothing Cat » matches by its title while none of its names does.
                if (scoree.titre || scoree.noms)
                    direct.push_back(scoree);
            }
            // scorerApplis is given the folded text, whereas meilleurScore above received the text
            // as typed.
            const QString requete = Correspondance::normaliser(saisie);
            // The last value, coupeMax + 1, isn't a cut: it selects the call without a limit,
            // which has to return every match.
            for (std::size_t premieres = 0; premieres <= coupeMax + 1; ++premieres) {
                const bool sansCoupe = premieres > coupeMax;
                const std::vector<Classement::AppliScoree> scorees =
                    sansCoupe ? Classement::scorerApplis(requete, applis)
                              : Classement::scorerApplis(requete, applis, premieres);
                const std::string contexte =
                    saisie.toStdString() + " / " + std::to_string(nombre) + " / " + std::to_string(premieres);
                // Une suite du calcul direct, dans son ordre et avec ses scores ; ce qui manque n'a que
                // des lettres, et sans coupe rien ne manque.
                std::size_t j = 0;
                // Walks both lists together. j moves on only when the applications are the same,
                // so an entry of scorees that is out of order or foreign to direct blocks it for
                // good and shows in the count after the loop.
                for (const Classement::AppliScoree &attendue : direct) {
                    if (j < scorees.size() && scorees[j].appli == attendue.appli) {
                        EXPECT_EQ(scorees[j].titre, attendue.titre) << contexte;
                        EXPECT_EQ(scorees[j].noms, attendue.noms) << contexte;
                        ++j;
                    } else {
                        EXPECT_FALSE(sansCoupe) << contexte;
                        // Letters in order score 300 minus the skipped characters, so a score
                        // above 300 means a better kind of match that must not be cut. A missing
                        // score counts as 0 and passes. Title and names are checked separately,
                        // since a good title is reason enough to keep an application whose names
                        // match poorly.
                        EXPECT_LE(attendue.noms.value_or(0), 300) << contexte;
                        EXPECT_LE(attendue.titre.value_or(0), 300) << contexte;
                    }
                }
                // Reaching the end of scorees proves that nothing was added, repeated or moved.
                EXPECT_EQ(j, scorees.size()) << contexte;
                // Counts the combinations where something was left out. Without that count, a
                // scorerApplis that ignored premieres would pass all the other checks.
                coupees += scorees.size() < direct.size() ? 1 : 0;

                // Le début de la section.
                const std::size_t lues = sansCoupe ? direct.size() : premieres;
                // With a cut, only the first premieres entries have to agree, because a weaker
                // application left out may be missing further down. Without one, the whole sorted
                // list is compared.
                const auto triees = Classement::trierApplis(pointeurs(scorees), ordre, lues);
                const auto attendues = Classement::trierApplis(pointeurs(direct), ordre, lues);
                // At premieres = 0 this loop compares nothing, yet the head block after it still
                // has to match: the cut must not change the head, however small the number asked
                // for.
                for (std::size_t k = 0; k < lues && k < attendues.size(); ++k) {
                    // Stops the test before triees is read past its end when the cut kept too few
                    // applications.
                    ASSERT_LT(k, triees.size()) << contexte;
                    EXPECT_EQ(triees[k]->appli, attendues[k]->appli) << contexte << " #" << k;
                    EXPECT_EQ(triees[k]->noms, attendues[k]->noms) << contexte << " #" << k;
                }
                // La tête.
                EXPECT_EQ(Classement::blocDeTete({}, pointeurs(scorees), {}, ordre),
                          Classement::blocDeTete({}, pointeurs(direct), {}, ordre))
                    << contexte;
            }
        }
    }
    // La coupe a servi.
    EXPECT_GT(coupees, 0);
}
