#include "CorvaneCore/Fenetres/Setups.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using corvane::Adresse;
using corvane::FenetreOnglets;
using corvane::PageSetup;

namespace {

const QString chrome = u"com.google.Chrome"_s;

PageSetup page(const QString &adresse, const QString &titre, const QString &navigateur = chrome)
{
    return PageSetup{*Adresse::analyser(adresse), titre, navigateur};
}

} // namespace

TEST(PageSetup, depuisOngletsEcarteLesFenetresPriveesEtSansModeQuandLeModeEstLu)
{
    const QList<FenetreOnglets> fenetres{
        {u"normal"_s, {u"https://a.fr/"_s, u"https://b.fr/x"_s}, {u"A"_s, u"B"_s}},
        {std::nullopt, {u"https://c.fr/"_s}, {u"C"_s}},
        {u"incognito"_s, {u"https://d.fr/"_s}, {u"D"_s}},
        // Un mode inconnu n'est pas privé.
        {u"Incognito"_s, {u"https://e.fr/"_s}, {u"E"_s}},
    };

    EXPECT_EQ(PageSetup::depuisOnglets(chrome, fenetres, true),
              (QList<PageSetup>{page(u"https://a.fr/"_s, u"A"_s), page(u"https://b.fr/x"_s, u"B"_s),
                                page(u"https://e.fr/"_s, u"E"_s)}));

    // Sans lecture du mode, chaque fenêtre compte, quel que soit son mode.
    const QString safari = u"com.apple.Safari"_s;
    EXPECT_EQ(PageSetup::depuisOnglets(safari, fenetres, false),
              (QList<PageSetup>{page(u"https://a.fr/"_s, u"A"_s, safari), page(u"https://b.fr/x"_s, u"B"_s, safari),
                                page(u"https://c.fr/"_s, u"C"_s, safari), page(u"https://d.fr/"_s, u"D"_s, safari),
                                page(u"https://e.fr/"_s, u"E"_s, safari)}));
}

TEST(PageSetup, depuisOngletsAppaireAdressesEtTitresJusquauBoutDeLaListeLaPlusCourte)
{
    struct Cas
    {
        const char *nom;
        FenetreOnglets fenetre;
        QList<PageSetup> attendues;
    };
    const Cas cas[] = {
        {"adresses en trop",
         {u"normal"_s, {u"https://a.fr/"_s, u"https://b.fr/"_s, u"https://c.fr/"_s}, {u"A"_s, u"B"_s}},
         {page(u"https://a.fr/"_s, u"A"_s), page(u"https://b.fr/"_s, u"B"_s)}},
        {"titres en trop",
         {u"normal"_s, {u"https://a.fr/"_s}, {u"A"_s, u"B"_s, u"C"_s}},
         {page(u"https://a.fr/"_s, u"A"_s)}},
        {"sans titres", {u"normal"_s, {u"https://a.fr/"_s}, {}}, {}},
        // Une adresse illisible est sautée ; ses voisines gardent leur propre titre.
        {"adresses illisibles",
         {u"normal"_s,
          {u"https://a.fr/"_s, u""_s, u"http://h.com:8a/"_s, u"chrome://newtab/"_s},
          {u"A"_s, u"vide"_s, u"port"_s, u"Nouvel onglet"_s}},
         {page(u"https://a.fr/"_s, u"A"_s), page(u"chrome://newtab/"_s, u"Nouvel onglet"_s)}},
        // Le titre reste tel quel, blancs et vide compris.
        {"titres tels quels",
         {u"normal"_s, {u"https://a.fr/"_s, u"https://b.fr/"_s}, {u"  Été  "_s, u""_s}},
         {page(u"https://a.fr/"_s, u"  Été  "_s), page(u"https://b.fr/"_s, u""_s)}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(PageSetup::depuisOnglets(chrome, {c.fenetre}, true), c.attendues);
    }
    EXPECT_TRUE(PageSetup::depuisOnglets(chrome, {}, true).isEmpty());
}
