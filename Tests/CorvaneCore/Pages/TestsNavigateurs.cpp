/*
 * Checks the fixed tables that link each browser to its raw name, bundle identifier and page
 * sources, then the equality rules of the state returned by a read.
 */
#include "CorvaneCore/Pages/Navigateurs.h"

#include "CorvaneCore/Pages/NavigateursEssai.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace essais;
using testing::ElementsAre;

namespace {

TEST(Navigateurs, NomsIdentifiantsEtSources)
{
    EXPECT_THAT(Navigateurs::tous, ElementsAre(Navigateur::chrome, Navigateur::safari));
    EXPECT_EQ(Navigateurs::brut(Navigateur::chrome), u"chrome"_s);
    EXPECT_EQ(Navigateurs::identifiant(Navigateur::chrome), u"com.google.Chrome"_s);
    EXPECT_EQ(Navigateurs::identifiant(Navigateur::safari), u"com.apple.Safari"_s);
    // Raw names are matched with their exact case, and an unknown one gives no browser.
    EXPECT_EQ(Navigateurs::depuisBrut(u"safari"), Navigateur::safari);
    EXPECT_EQ(Navigateurs::depuisBrut(u"Safari"), std::nullopt);
    EXPECT_EQ(Navigateurs::de(SourcePages::favorisChrome), Navigateur::chrome);
    EXPECT_EQ(Navigateurs::de(SourcePages::historiqueChrome), Navigateur::chrome);
    EXPECT_EQ(Navigateurs::de(SourcePages::favorisSafari), Navigateur::safari);
    EXPECT_EQ(Navigateurs::de(SourcePages::historiqueSafari), Navigateur::safari);
}

TEST(Navigateurs, EtatsEgauxParCasEtNombresDeLecture)
{
    EXPECT_EQ(EtatNavigateur::lu(3, 1), EtatNavigateur::lu(3, 1));
    EXPECT_NE(EtatNavigateur::lu(3, 1), EtatNavigateur::lu(3, 2));
    // A successful read that found nothing is not the same as a missing browser.
    EXPECT_NE(EtatNavigateur::lu(0, 0), EtatNavigateur::de(Cas::absent));
    // The counts matter for lu; here 4 and 2 are ignored because the case is illisible.
    EXPECT_EQ((EtatNavigateur{Cas::illisible, 4, 2}), EtatNavigateur::de(Cas::illisible));
}

} // namespace
