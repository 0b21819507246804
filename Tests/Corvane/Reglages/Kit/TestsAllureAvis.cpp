// L'allure des avis des pages, décidée par leur seule sorte : chaque échec a celle de l'échec, et lui seul.

#include "Corvane/Reglages/Kit/AllureAvis.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <iterator>

using namespace corvane;

namespace {

bool memeCouleur(const CouleurCharte &a, const CouleurCharte &b)
{
    return a.clair() == b.clair() && a.sombre() == b.sombre();
}

TEST(AllureAvis, ChaqueSorteASonAllureEtSeulLEchecCelleDeLEchec)
{
    const struct
    {
        SorteAvis sorte;
        MarqueAvis marque;
        CouleurCharte couleur;
        DetailLigne::Ton ton;
    } attendus[] = {
        {SorteAvis::reussite, MarqueAvis::coche, CharteReglages::vert, DetailLigne::Ton::neutre},
        {SorteAvis::avertissement, MarqueAvis::triangle, CharteReglages::ambre, DetailLigne::Ton::ambre},
        {SorteAvis::echec, MarqueAvis::croix, CharteReglages::rouge, DetailLigne::Ton::erreur},
    };
    ASSERT_EQ(std::size(attendus), toutesLesSortesAvis.size());
    for (const SorteAvis sorte : toutesLesSortesAvis) {
        SCOPED_TRACE(int(sorte));
        const auto *attendu =
            std::find_if(std::begin(attendus), std::end(attendus), [sorte](const auto &a) { return a.sorte == sorte; });
        ASSERT_NE(attendu, std::end(attendus));
        const AllureAvis allure = allureAvis(sorte);
        EXPECT_EQ(allure.marque, attendu->marque);
        EXPECT_TRUE(memeCouleur(allure.couleur, attendu->couleur));
        EXPECT_EQ(allure.ton, attendu->ton);
        // La croix, le rouge et le ton d'erreur ne disent que l'échec ; la coche verte jamais.
        const bool echec = sorte == SorteAvis::echec;
        EXPECT_EQ(allure.marque == MarqueAvis::croix, echec);
        EXPECT_EQ(memeCouleur(allure.couleur, CharteReglages::rouge), echec);
        EXPECT_EQ(allure.ton == DetailLigne::Ton::erreur, echec);
        // Une ligne d'échec s'écrit en rouge.
        EXPECT_EQ(memeCouleur(DetailLigne::couleurDuTon(allure.ton), CharteReglages::rouge), echec);
    }
}

TEST(AllureAvis, LaLigneDAvisPrendLeTonDeSaSorte)
{
    QWidget parent;
    for (const SorteAvis sorte : toutesLesSortesAvis) {
        const DetailLigne *ligne = ligneAvis(sorte, &parent);
        EXPECT_EQ(ligne->parent(), &parent);
        EXPECT_EQ(ligne->ton(), allureAvis(sorte).ton);
        EXPECT_TRUE(ligne->texte().isEmpty());
    }
}

} // namespace
