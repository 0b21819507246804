/*
 * Checks how raw preference maps are turned into a desktop state: stacks on or off, an imposed
 * sort, hidden icons. The preferences arrive as loosely typed QVariant values, so the tables mix
 * booleans, numbers, text, wrong types and absent keys. Everything goes through
 * EtatBureauFinder::lire, which takes the Finder map, the window manager map and the arrangement
 * text. The last test pins the text of the two script handlers and the way they are joined.
 */
#include "CorvaneCore/Fenetres/EtatBureauFinder.h"

#include <gtest/gtest.h>

#include <QVariantList>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// The desktop settings are inserted last, so they replace any entry of the same key in the other
// map.
QVariantMap finderAvec(const QVariantMap &reglagesBureau, const QVariantMap &autres = {})
{
    QVariantMap finder = autres;
    finder.insert(u"DesktopViewSettings"_s, reglagesBureau);
    return finder;
}

} // namespace

TEST(EtatBureauFinder, booleenSouple)
{
    struct Cas
    {
        QVariant valeur;
        std::optional<bool> attendu;
    };
    // Any non-zero number is true, 0.5 included, so the value is not cut to an integer first. Text
    // ignores case but is not trimmed: "True" is read, " yes" is not. An empty result means
    // unreadable, which callers can tell apart from false.
    const Cas cas[] = {
        {QVariant(), std::nullopt},
        {true, true},
        {false, false},
        {2, true},
        {0, false},
        {qlonglong(-1), true},
        {0.0, false},
        {0.5, true},
        {u"YES"_s, true},
        {u"True"_s, true},
        {u"1"_s, true},
        {u"no"_s, false},
        {u"FALSE"_s, false},
        {u"0"_s, false},
        {u"oui"_s, std::nullopt},
        {u" yes"_s, std::nullopt},
        {QVariantList{1}, std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(EtatBureauFinder::booleen(c.valeur), c.attendu) << qPrintable(c.valeur.toString());
}

TEST(EtatBureauFinder, piles)
{
    struct Cas
    {
        QVariant groupe;
        bool attendu;
    };
    // Here the text is trimmed and case is ignored, so "NONE " means no stacks. The number 3 is
    // not text and counts as absent.
    const Cas cas[] = {
        {u"NONE "_s, false}, {u"Kind"_s, true}, {QVariant(), false}, {u"  "_s, false}, {3, false},
    };
    for (const Cas &c : cas) {
        QVariantMap bureau;
        // An invalid value leaves the key out altogether, which tests a missing setting instead of
        // an empty one.
        if (c.groupe.isValid())
            bureau.insert(u"GroupBy"_s, c.groupe);
        EXPECT_EQ(EtatBureauFinder::lire(finderAvec(bureau), {}, {}).piles, c.attendu)
            << qPrintable(c.groupe.toString());
    }
    // Des réglages du bureau qui ne sont pas un dictionnaire valent une absence.
    EXPECT_FALSE(EtatBureauFinder::lire({{u"DesktopViewSettings"_s, u"x"_s}}, {}, {}).piles);
}

TEST(EtatBureauFinder, triImpose)
{
    const auto avecRangement = [](const QVariant &rangement) {
        QVariantMap vue;
        if (rangement.isValid())
            vue.insert(u"arrangeBy"_s, rangement);
        return finderAvec({{u"IconViewSettings"_s, vue}});
    };
    struct Cas
    {
        const char *nom;
        QVariantMap finder;
        QString arrangement;
        std::optional<QString> attendu;
    };
    // The arrangement text decides when it is not blank: "arranged by name" wins over a grid
    // preference, and "Not Arranged" cancels a name preference. When it is blank, the preference
    // decides. That one is not trimmed, so " grid" is not recognised as grid and comes back
    // unchanged as a sort.
    const Cas cas[] = {
        {"grille lue", avecRangement(u"name"_s), u" snap to grid\n"_s, std::nullopt},
        {"libre lu", avecRangement(u"name"_s), u"Not Arranged"_s, std::nullopt},
        {"tri lu", avecRangement(u"grid"_s), u"arranged by name"_s, u"arranged by name"_s},
        {"préférence grille", avecRangement(u"grid"_s), u""_s, std::nullopt},
        {"préférence none", avecRangement(u"NONE"_s), u"  "_s, std::nullopt},
        {"préférence tri", avecRangement(u"dateModified"_s), u""_s, u"dateModified"_s},
        {"préférence non rognée", avecRangement(u" grid"_s), u""_s, u" grid"_s},
        {"sans préférence", avecRangement(QVariant()), u""_s, std::nullopt},
        {"préférence vide", avecRangement(u""_s), u""_s, std::nullopt},
        {"préférence d'un autre type", avecRangement(4), u""_s, std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(EtatBureauFinder::lire(c.finder, {}, c.arrangement).triImpose, c.attendu) << c.nom;
}

TEST(EtatBureauFinder, iconesMasquees)
{
    struct Cas
    {
        const char *nom;
        QVariantMap finder;
        QVariantMap gestionnaire;
        bool attendu;
    };
    // GloballyEnabled selects which flag counts: StandardHideDesktopIcons when it is off,
    // HideDesktop when it is on. The second case sets the flag of the wrong mode and must stay
    // visible. CreateDesktop at 0 hides the icons by itself, but an unreadable value is not taken
    // as false.
    const Cas cas[] = {
        {"standard masqué", {}, {{u"GloballyEnabled"_s, false}, {u"StandardHideDesktopIcons"_s, u"yes"_s}}, true},
        {"gestionnaire actif sans drapeau",
         {},
         {{u"GloballyEnabled"_s, 1}, {u"StandardHideDesktopIcons"_s, true}},
         false},
        {"gestionnaire actif masqué", {}, {{u"GloballyEnabled"_s, u"true"_s}, {u"HideDesktop"_s, 1}}, true},
        {"bureau désactivé", {{u"CreateDesktop"_s, 0}}, {}, true},
        {"bureau illisible", {{u"CreateDesktop"_s, u"peut-être"_s}}, {}, false},
        {"rien", {}, {}, false},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(EtatBureauFinder::lire(c.finder, c.gestionnaire, {}).iconesMasquees, c.attendu) << c.nom;
}

TEST(ScriptsFinder, gestionnairesDuScript)
{
    EXPECT_TRUE(ScriptsFinder::lecture().startsWith(u"on lire()\n"_s));
    EXPECT_TRUE(ScriptsFinder::lecture().endsWith(u"end lire"_s));
    // The handler name and the order of its three parameters are pinned, since a caller must pass
    // the lists in that order.
    EXPECT_TRUE(ScriptsFinder::placement().startsWith(u"on placer(lesNoms, lesX, lesY)\n"_s));
    EXPECT_TRUE(ScriptsFinder::placement().contains(u"{-1743, -1744, -1712, -600, -609}"_s));
    // A blank line separates the handlers, as the first ends with no line break of its own.
    EXPECT_EQ(ScriptsFinder::tous(), ScriptsFinder::lecture() + u"\n\n"_s + ScriptsFinder::placement());
}
