/*
 * Checks what passing windows (a sheet, the bar, an alert) ask of the window manager when they are
 * shown and hidden. Each window receives the fixture's simulated manager, which records requests
 * as plain values, so a test shows or hides the window and then reads those values back. Tests
 * also write to the manager, setting keyboard focus or compositing, to choose what the window
 * finds there.
 */
#include "Corvane/Barre/Vues/PanneauBarre.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Corvane/Socle/Feuille.h"

#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/GestionnaireFenetresSimule.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Les fenêtres de passage demandent au système de fenêtres qu'on leur donne : le jumeau simulé garde les demandes.
class FenetresPassageres : public testing::Test
{
protected:
    RemplacementLocalisation enFrancais{LangueInterface::fr};
    plateforme::TempsVirtuel temps;
    // Outlives the windows built in a test body, which are destroyed before the fixture's members.
    plateforme::GestionnaireFenetresSimule fenetres;
};

TEST_F(FenetresPassageres, UneFeuilleSeTientHorsDesListesAChaqueAffichage)
{
    QWidget page;
    page.show();
    // Declared after the page, so destroyed before it.
    corvane::Feuille feuille(&page, fenetres);
    feuille.show();
    feuille.hide();
    feuille.show();
    // Le gestionnaire efface la demande quand la fenêtre se retire : elle est refaite.
    EXPECT_EQ(fenetres.fenetresHorsDesListes(), (QList<quint64>{quint64(feuille.winId()), quint64(feuille.winId())}));
}

TEST_F(FenetresPassageres, LaBarreMontreeTaitLesFauxRetoursDuClavierEtLitLeServeur)
{
    PanneauBarre barre(fenetres);
    EXPECT_EQ(barre.clavierSelonLeServeur(), std::nullopt);
    barre.show();
    EXPECT_EQ(fenetres.fenetresHorsDesListes(), QList<quint64>{quint64(barre.winId())});
    EXPECT_EQ(fenetres.retoursTus(), 1);
    // Being shown is not enough: until clavier holds a window id, the answer stays unknown, which
    // is distinct from false.
    EXPECT_EQ(barre.clavierSelonLeServeur(), std::nullopt);
    fenetres.clavier = quint64(barre.winId());
    EXPECT_EQ(barre.clavierSelonLeServeur(), true);
    fenetres.clavier = 4242;
    EXPECT_EQ(barre.clavierSelonLeServeur(), false);
    barre.hide();
    EXPECT_EQ(fenetres.retoursTus(), 0);
    barre.show();
    EXPECT_EQ(fenetres.retoursTus(), 1);
    // The two records differ: hiding brings retoursTus back from 1 to 0, while the list keeps the
    // first request and gains a second.
    EXPECT_EQ(fenetres.fenetresHorsDesListes().size(), 2);
}

struct CasComposition
{
    const char *nom;
    bool composition;
    bool decoupee;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasComposition.
void PrintTo(const CasComposition &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class CoinsDUneCarte : public FenetresPassageres, public testing::WithParamInterface<CasComposition>
{};

TEST_P(CoinsDUneCarte, DecoupesSeulementSansComposition)
{
    // Set before the alert is built, so it can never see another value.
    fenetres.composition = GetParam().composition;
    FenetreAlerte alerte(FenetreAlerte::avis(
                             u"Titre"_s, u"Texte"_s, [] {}, temps),
                         fenetres);
    alerte.show();
    EXPECT_EQ(fenetres.fenetresHorsDesListes(), QList<quint64>{quint64(alerte.winId())});
    EXPECT_EQ(alerte.forme(), GetParam().decoupee
                                  ? plateforme::GestionnaireFenetres::formeArrondie(alerte.rect(), FenetreAlerte::rayon)
                                  : QRegion());
    alerte.close();
}

// The names become test name suffixes: keep them unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(FenetresPassageres, CoinsDUneCarte,
                         testing::Values(CasComposition{"bureauCompose", true, false},
                                         CasComposition{"sansCompositeur", false, true}),
                         [](const testing::TestParamInfo<CasComposition> &cas) { return cas.param.nom; });

} // namespace
