/*
 * Checks the list of pages offered for saving and what the Enter key does in the name field. A
 * choice is built from pages, loses its duplicates, has its pages ticked or unticked, and is
 * carried over when the open pages are read again. Its `vues` flag then weighs on the Enter key:
 * pages not yet seen must be unfolded before anything is saved.
 */
#include "CorvaneCore/Fenetres/ChoixPages.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// The parsed address is dereferenced unchecked, so only valid addresses may be passed.
PageSetup page(const QString &adresse, const QString &titre = {})
{
    return PageSetup{*Adresse::analyser(adresse), titre, u"com.google.Chrome"_s};
}

TEST(ChoixDesPages, SansDoublonsToutCocheVueSeulementVide)
{
    const ChoixPages vide(QList<PageSetup>{});
    EXPECT_TRUE(vide.vues);
    // Duplicates are judged by address, not title: the capital in the host does not make a third
    // page.
    const ChoixPages choix(
        {page(u"https://a.fr/"_s, u"A"_s), page(u"https://A.fr/"_s, u"A bis"_s), page(u"https://b.fr/"_s)});
    EXPECT_EQ(choix.pages.size(), 2);
    EXPECT_FALSE(choix.vues);
    EXPECT_EQ(choix.gardees(), choix.pages);
}

TEST(ChoixDesPages, BasculerEtGarder)
{
    ChoixPages choix({page(u"https://a.fr/"_s), page(u"https://b.fr/"_s)});
    choix.basculer(choix.pages[0]);
    EXPECT_FALSE(choix.estCochee(choix.pages[0]));
    EXPECT_EQ(choix.gardees(), QList<PageSetup>{page(u"https://b.fr/"_s)});
    choix.basculer(choix.pages[0]);
    EXPECT_EQ(choix.gardees().size(), 2);
}

TEST(ChoixDesPages, RelueGardeLesDecocheesEncoreOuvertes)
{
    ChoixPages choix({page(u"https://a.fr/"_s), page(u"https://b.fr/"_s)});
    choix.basculer(choix.pages[0]);
    choix.basculer(choix.pages[1]);
    choix.vues = true;
    // Sans page nouvelle, elle reste vue ; b fermée puis rouverte repart cochée.
    const ChoixPages memes = choix.relue({page(u"https://a.fr/"_s)});
    EXPECT_TRUE(memes.vues);
    EXPECT_FALSE(memes.estCochee(page(u"https://a.fr/"_s)));
    // Reading again starts from `memes`, which no longer holds b, so its unticked state is already
    // forgotten.
    const ChoixPages nouvelles = memes.relue({page(u"https://a.fr/"_s), page(u"https://b.fr/"_s)});
    EXPECT_FALSE(nouvelles.vues);
    EXPECT_FALSE(nouvelles.estCochee(page(u"https://a.fr/"_s)));
    EXPECT_TRUE(nouvelles.estCochee(page(u"https://b.fr/"_s)));
    EXPECT_TRUE(nouvelles.relue({}).vues);
}

TEST(EntreeDuNom, CeQueFaitEntree)
{
    ChoixPages vue(QList<PageSetup>{});
    ChoixPages pasVue({page(u"https://a.fr/"_s)});
    using Cas = EntreeNom::Cas;
    EXPECT_EQ(EntreeNom::pour(u""_s, vue, std::nullopt, std::nullopt).cas, Cas::rien);
    EXPECT_EQ(EntreeNom::pour(u"X"_s, std::nullopt, std::nullopt, std::nullopt).cas, Cas::rien);
    EXPECT_EQ(EntreeNom::pour(u"X"_s, pasVue, u"X"_s, std::nullopt).cas, Cas::deplier);
    // The answer carries the existing spelling X, not the typed x. Only a confirmation of that
    // same name lets the save through; one given for Y asks again.
    EXPECT_EQ(EntreeNom::pour(u"x"_s, vue, u"X"_s, std::nullopt), (EntreeNom{Cas::confirmer, u"X"_s}));
    EXPECT_EQ(EntreeNom::pour(u"x"_s, vue, u"X"_s, u"Y"_s), (EntreeNom{Cas::confirmer, u"X"_s}));
    EXPECT_EQ(EntreeNom::pour(u"x"_s, vue, u"X"_s, u"X"_s).cas, Cas::enregistrer);
    EXPECT_EQ(EntreeNom::pour(u"Neuf"_s, vue, std::nullopt, std::nullopt).cas, Cas::enregistrer);
}

} // namespace
