/*
 * Checks what opening an application leads to: the program's own settings when the chosen
 * identifier is its own, the ordinary opening otherwise.
 */
#include "CorvaneCore/Applis/OuvertureAppli.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

TEST(OuvertureAppli, SeulLeProgrammeLuiMemeOuvreSesReglages)
{
    struct Cas
    {
        std::optional<QString> identifiant;
        std::optional<QString> pimlet;
        OuvertureAppli attendu;
    };
    // Identifiers match regardless of case. If either one is absent there is no match, so nullopt
    // against a known identifier gives appli.
    const std::vector<Cas> cas{
        {u"fr.pimlet.Pimlet"_s, u"fr.pimlet.Pimlet"_s, OuvertureAppli::reglagesDePimlet},
        {u"FR.PIMLET.pimlet"_s, u"fr.pimlet.Pimlet"_s, OuvertureAppli::reglagesDePimlet},
        {u"com.apple.Notes"_s, u"fr.pimlet.Pimlet"_s, OuvertureAppli::appli},
        {std::nullopt, u"fr.pimlet.Pimlet"_s, OuvertureAppli::appli},
        {u"fr.pimlet.Pimlet"_s, std::nullopt, OuvertureAppli::appli},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(OuverturesAppli::pour(c.identifiant, c.pimlet), c.attendu)
            << c.identifiant.value_or(u"—"_s).toStdString();
}

} // namespace
