/*
 * Checks how saved screens are found again among those present, how a typed text designates a
 * screen, which saved arrangement suits the present screens best, and how rectangles change
 * coordinates or screen. Matching comes first: an arrangement can only be judged, and a window
 * only moved, once its saved screens have present counterparts. The geometry tests then cover the
 * vertical flip, the pushing of a rectangle into a zone, and the move from one screen to another,
 * which combines a shift or a scaling with that pushing.
 */
#include "CorvaneCore/Fenetres/CorrespondanceEcrans.h"

#include "AidesFenetres.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace Qt::StringLiterals;
using namespace corvane;
using essais::ecran;

namespace {

// Identifiant enregistré → identifiant présent.
QMap<QString, QString> paires(const QList<EcranDecrit> &enregistres, const QList<EcranDecrit> &presents)
{
    // Reduced to identifiers, so a failure prints short pairs and the name or frame of the screen
    // found does not enter the comparison.
    QMap<QString, QString> resultat;
    const auto associes = CorrespondanceEcrans::associer(enregistres, presents);
    for (auto it = associes.cbegin(); it != associes.cend(); ++it)
        resultat.insert(it.key(), it.value().identifiant);
    return resultat;
}

// Without a day, all arrangements share the same date, which leaves the decision to the screens or
// to the order of the list.
Disposition disposition(const QString &nom, const QList<EcranDecrit> &ecrans, int jour = 1)
{
    return Disposition{
        QUuid::createUuid(), nom, QDateTime(QDate(2024, 5, jour), QTime(8, 0), QTimeZone::utc()), ecrans, {}};
}

const QString dell = u"DELL U2720Q"_s;

} // namespace

// Identifiers are settled for the whole list before any name is looked at. What remains pairs up
// by equal name and size, sorted by x then y on both sides, and a present screen serves only once.
TEST(CorrespondanceEcrans, associerParIdentifiantPuisParNomEtTailleSelonLaPosition)
{
    struct Cas
    {
        const char *nom;
        QList<EcranDecrit> enregistres;
        QList<EcranDecrit> presents;
        QMap<QString, QString> attendues;
    };
    // In "identifiant d'abord", X must not take Y by name, or Z would be left without a screen. In
    // "trois pour deux", S3 goes first by identifier although it is now the leftmost; P1 is then
    // left for S1 (x = 0) rather than S2 (x = 2560), which stays unpaired.
    const Cas cas[] = {
        // Deux moniteurs jumeaux aux identifiants changés : le plus à gauche avec le plus à gauche.
        {"jumeaux côte à côte",
         {ecran(u"S1"_s, dell, QRectF(0, 0, 2560, 1440)), ecran(u"S2"_s, dell, QRectF(2560, 0, 2560, 1440))},
         {ecran(u"P1"_s, dell, QRectF(2560, 0, 2560, 1440)), ecran(u"P2"_s, dell, QRectF(0, 0, 2560, 1440))},
         {{u"S1"_s, u"P2"_s}, {u"S2"_s, u"P1"_s}}},
        // Empilés : à même x, le plus haut d'abord.
        {"jumeaux empilés",
         {ecran(u"S1"_s, dell, QRectF(0, 0, 2560, 1440)), ecran(u"S2"_s, dell, QRectF(0, -1440, 2560, 1440))},
         {ecran(u"P1"_s, dell, QRectF(0, 0, 2560, 1440)), ecran(u"P2"_s, dell, QRectF(0, -1440, 2560, 1440))},
         {{u"S1"_s, u"P1"_s}, {u"S2"_s, u"P2"_s}}},
        // L'identifiant prime sur le nom, même quand nom, définition et place ont changé.
        {"identifiant d'abord",
         {ecran(u"X"_s, u"Ancien"_s, QRectF(0, 0, 1920, 1080)), ecran(u"Z"_s, u"Ancien"_s, QRectF(0, 0, 1920, 1080))},
         {ecran(u"Y"_s, u"Ancien"_s, QRectF(0, 0, 1920, 1080)),
          ecran(u"X"_s, u"Nouveau"_s, QRectF(500, 0, 2560, 1440))},
         {{u"X"_s, u"X"_s}, {u"Z"_s, u"Y"_s}}},
        {"même nom, autre définition",
         {ecran(u"S"_s, dell, QRectF(0, 0, 2560, 1440))},
         {ecran(u"P"_s, dell, QRectF(0, 0, 1920, 1080))},
         {}},
        {"autre nom",
         {ecran(u"S"_s, dell, QRectF(0, 0, 2560, 1440))},
         {ecran(u"P"_s, u"LG"_s, QRectF(0, 0, 2560, 1440))},
         {}},
        // Un cadre de largeur négative a la taille de sa valeur absolue.
        {"cadre à l'envers",
         {ecran(u"S"_s, dell, QRectF(2560, 0, -2560, 1440))},
         {ecran(u"P"_s, dell, QRectF(0, 0, 2560, 1440))},
         {{u"S"_s, u"P"_s}}},
        {"trois pour deux",
         {ecran(u"S1"_s, dell, QRectF(0, 0, 2560, 1440)), ecran(u"S2"_s, dell, QRectF(2560, 0, 2560, 1440)),
          ecran(u"S3"_s, dell, QRectF(5120, 0, 2560, 1440))},
         {ecran(u"P1"_s, dell, QRectF(100, 0, 2560, 1440)), ecran(u"S3"_s, dell, QRectF(0, 0, 2560, 1440))},
         {{u"S3"_s, u"S3"_s}, {u"S1"_s, u"P1"_s}}},
        {"rien d'enregistré", {}, {ecran(u"P"_s, dell, QRectF(0, 0, 1, 1))}, {}},
        {"rien de présent", {ecran(u"S"_s, dell, QRectF(0, 0, 1, 1))}, {}, {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(paires(c.enregistres, c.presents), c.attendues);
    }
}

TEST(CorrespondanceEcrans, trouverParIdentifiantPuisParMotDuNomPlie)
{
    // The name of the first screen contains the identifier of the second, so a single pass testing
    // both criteria screen by screen would stop at the wrong one.
    const QList<EcranDecrit> ecrans{
        ecran(u"37D8832A-2D66-02CA-B9F7-8F30A301B230"_s, u"Écran intégré 37D8832A"_s, QRectF(0, 0, 1440, 900)),
        ecran(u"37D8832A"_s, u"Moniteur DELL"_s, QRectF(1440, 0, 2560, 1440)),
        ecran(u"ecran-3"_s, u"ＪＡＰＡＮＮＥＸＴ"_s, QRectF(4000, 0, 3840, 2160)),
    };
    struct Cas
    {
        QString texte;
        std::optional<QString> attendu;
    };
    // The text is trimmed, then compared without case, accents or full-width forms. A blank text
    // has to be turned away explicitly, since an empty string is contained in every name.
    const Cas cas[] = {
        {u"  Dell \t"_s, u"37D8832A"_s},
        // L'identifiant exact l'emporte sur un nom plus haut dans la liste qui le contient.
        {u"37D8832A"_s, u"37D8832A"_s},
        {u"ecran integre"_s, u"37D8832A-2D66-02CA-B9F7-8F30A301B230"_s},
        {u"japannext"_s, u"ecran-3"_s},
        {u"ecran-3"_s, u"ecran-3"_s},
        {u" \t "_s, std::nullopt},
        {QString(), std::nullopt},
        {u"\n"_s, std::nullopt},
        {u"LG"_s, std::nullopt},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.texte.toStdString());
        const auto trouve = CorrespondanceEcrans::trouver(c.texte, ecrans);
        EXPECT_EQ(trouve ? std::optional(trouve->identifiant) : std::nullopt, c.attendu);
    }
}

TEST(ChoixDisposition, choisirPrefereLaCompletePuisLePlusDEcransLeMoinsDeManquantsLaPlusRecente)
{
    // c and d have the sizes of b and a but other names and identifiers, so neither can pass for a
    // present screen.
    const EcranDecrit a = ecran(u"A"_s, u"a"_s, QRectF(0, 0, 1440, 900));
    const EcranDecrit b = ecran(u"B"_s, u"b"_s, QRectF(1440, 0, 1920, 1080));
    const EcranDecrit c = ecran(u"C"_s, u"c"_s, QRectF(-1920, 0, 1920, 1080));
    const EcranDecrit d = ecran(u"D"_s, u"d"_s, QRectF(0, -900, 1440, 900));
    const QList<EcranDecrit> presents{a, b};

    struct Cas
    {
        const char *nom;
        QList<Disposition> dispositions;
        std::optional<QString> attendue;
    };
    // Being complete outweighs the number of screens found: ABC finds two and misses one, A finds
    // one and misses none, so A wins. Between ACD and AC, both find only a, and one missing screen
    // beats two. The date comes into play only when these counts are equal, then the order of the
    // list.
    const Cas cas[] = {
        {"complète à un écran contre deux sur trois",
         {disposition(u"ABC"_s, {a, b, c}), disposition(u"A"_s, {a})},
         u"A"_s},
        {"même chose dans l'autre ordre", {disposition(u"A"_s, {a}), disposition(u"ABC"_s, {a, b, c})}, u"A"_s},
        {"complètes : le plus d'écrans", {disposition(u"A"_s, {a}), disposition(u"AB"_s, {b, a})}, u"AB"_s},
        {"incomplètes : le moins de manquants",
         {disposition(u"ACD"_s, {a, c, d}), disposition(u"AC"_s, {a, c})},
         u"AC"_s},
        {"égales : la plus récente",
         {disposition(u"vieille"_s, {a}, 1), disposition(u"récente"_s, {a}, 2)},
         u"récente"_s},
        {"égales et même date : la première", {disposition(u"une"_s, {a}), disposition(u"deux"_s, {a})}, u"une"_s},
        {"aucun écran présent", {disposition(u"CD"_s, {c, d})}, std::nullopt},
        {"liste vide", {}, std::nullopt},
    };
    for (const Cas &cas_ : cas) {
        SCOPED_TRACE(cas_.nom);
        const auto choisie = ChoixDisposition::choisir(cas_.dispositions, presents);
        EXPECT_EQ(choisie ? std::optional(choisie->nom) : std::nullopt, cas_.attendue);
    }
}

TEST(Coordonnees, basculerRetourneLAxeVertical)
{
    // The flip gives y' = height - y - rectangle height. For the useful area, 900 - 70 - 805 = 25:
    // the 70 points at the bottom become the 25 at the top. The reversed rectangle is first put
    // upright as (50, 80, 50, 20), hence 900 - 80 - 20 = 800.
    struct Cas
    {
        QRectF rectangle;
        double hauteur;
        QRectF attendu;
    };
    const Cas cas[] = {
        {QRectF(0, 0, 1440, 900), 900, QRectF(0, 0, 1440, 900)},
        // Partie utile d'un écran principal : Dock de 70 points en bas, barre des menus de 25 en haut.
        {QRectF(0, 70, 1440, 805), 900, QRectF(0, 25, 1440, 805)},
        // Un écran posé au-dessus du principal.
        {QRectF(0, 900, 1920, 1080), 900, QRectF(0, -1080, 1920, 1080)},
        {QRectF(100, 100, -50, -20), 900, QRectF(50, 800, 50, 20)},
        {QRectF(10.5, 0.25, 3, 4), 0, QRectF(10.5, -4.25, 3, 4)},
    };
    for (const Cas &c : cas) {
        // googletest finds the PrintTo of the helpers through the global namespace, where QRectF
        // lives; moved into corvane::essais, it would no longer be found.
        SCOPED_TRACE(::testing::PrintToString(c.rectangle));
        const QRectF bascule = Coordonnees::basculer(c.rectangle, c.hauteur);
        EXPECT_EQ(valeurs(bascule), valeurs(c.attendu));
        // The flip is its own inverse, except that negative sizes do not come back: the first pass
        // has already made them positive, hence the comparison with the normalized rectangle.
        EXPECT_EQ(valeurs(Coordonnees::basculer(bascule, c.hauteur)), valeurs(c.rectangle.normalized()));
    }
}

TEST(Coordonnees, ramenerPousseEtReduitDansLaZone)
{
    const QRectF zone(0, 25, 1440, 875);
    struct Cas
    {
        QRectF rectangle;
        QRectF attendu;
    };
    // The size is capped before the position is pushed, otherwise a rectangle wider than the zone
    // could not fit both edges. The zone ends at x = 1440 and y = 900: a width of 200 at x = 1400
    // moves back to 1240, a height of 100 at y = 850 moves up to 800.
    const Cas cas[] = {
        {QRectF(-10, -10, 3000, 2000), zone},
        {QRectF(100, 100, 800, 600), QRectF(100, 100, 800, 600)},
        {QRectF(1400, 100, 200, 100), QRectF(1240, 100, 200, 100)},
        {QRectF(10, 0, 100, 100), QRectF(10, 25, 100, 100)},
        {QRectF(-50, 100, 2000, 100), QRectF(0, 100, 1440, 100)},
        {QRectF(300, 850, 100, 100), QRectF(300, 800, 100, 100)},
        // Un rectangle à l'envers est d'abord remis à l'endroit.
        {QRectF(200, 200, -100, -100), QRectF(100, 100, 100, 100)},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(::testing::PrintToString(c.rectangle));
        EXPECT_EQ(valeurs(Coordonnees::ramener(c.rectangle, zone)), valeurs(c.attendu));
    }
}

TEST(Coordonnees, replacerTranslateOuMetALEchelleEtGardeDansLaPartieUtile)
{
    const EcranDecrit principal = ecran(u"S"_s, u"a"_s, QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875));
    const EcranDecrit memeADroite = ecran(u"P"_s, u"a"_s, QRectF(1440, 0, 1440, 900), QRectF(1440, 25, 1440, 875));
    // Le Dock passé à gauche : la partie utile a bougé dans l'écran.
    const EcranDecrit dockAGauche = ecran(u"P"_s, u"a"_s, QRectF(1440, 0, 1440, 900), QRectF(1510, 25, 1370, 875));
    const EcranDecrit hd = ecran(u"S"_s, u"hd"_s, QRectF(0, 0, 1920, 1080));
    const EcranDecrit qhd = ecran(u"P"_s, u"qhd"_s, QRectF(1920, 0, 2560, 1440));
    const EcranDecrit mille = ecran(u"S"_s, u"m"_s, QRectF(0, 0, 1000, 1000));
    const EcranDecrit quinze = ecran(u"P"_s, u"q"_s, QRectF(0, 0, 1500, 1500));
    // With no area there is no scale to compute, as it would divide by zero; the window keeps its
    // size and only follows the origin of the screen.
    const EcranDecrit sansAire = ecran(u"S"_s, u"z"_s, QRectF(0, 0, 0, 0));
    const EcranDecrit autre = ecran(u"P"_s, u"o"_s, QRectF(100, 0, 1000, 800));

    struct Cas
    {
        const char *nom;
        QRectF cadre;
        EcranDecrit de;
        EcranDecrit vers;
        QRectF attendu;
    };
    // With equal screen sizes the window shifts by 1440, from -100 to 1340. It may still overhang
    // when the useful area has not moved within the screen; with the Dock on the left it is pushed
    // to x = 1510 and up to y = 900 - 600 = 300.
    const Cas cas[] = {
        // Même taille, même partie utile : translation pure, même pour une fenêtre qui dépasse.
        {"translation", QRectF(-100, 500, 600, 600), principal, memeADroite, QRectF(1340, 500, 600, 600)},
        {"translation puis partie utile", QRectF(-100, 500, 600, 600), principal, dockAGauche,
         QRectF(1510, 300, 600, 600)},
        {"fractions gardées sans mise à l'échelle", QRectF(10.5, 20.25, 300.75, 200.5), principal, memeADroite,
         QRectF(1450.5, 20.25, 300.75, 200.5)},
        {"mise à l'échelle", QRectF(960, 540, 960, 540), hd, qhd, QRectF(3200, 720, 1280, 720)},
        // (1,5 ; 1,5 ; 4,65 ; 4,5) arrondi vers l'extérieur.
        {"arrondi aux points entiers", QRectF(1, 1, 3.1, 3), mille, quinze, QRectF(1, 1, 6, 5)},
        {"écran enregistré sans aire", QRectF(10, 10, 50, 50), sansAire, autre, QRectF(110, 10, 50, 50)},
        {"écran enregistré sans aire, fenêtre ramenée", QRectF(950, 10, 500, 50), sansAire, autre,
         QRectF(600, 10, 500, 50)},
    };
    // The scaled rows multiply by the ratio of the screens: 2560 / 1920 turns 960 into 1280, plus
    // the origin 1920 gives 3200. In the rounding row the right edge 1.5 + 4.65 = 6.15 goes up to
    // 7 and the left edge down to 1, hence a width of 6. Without area, 950 + 100 = 1050 is pushed
    // back to 1100 - 500 = 600.
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(valeurs(Coordonnees::replacer(c.cadre, c.de, c.vers)), valeurs(c.attendu));
    }
}
