// Les fenêtres translucides aux coins arrondis (la barre, la carte des mises à jour, un avis) sur un vrai serveur
// X sans gestionnaire de composition : le serveur montrerait leurs coins transparents en noir ; leur forme les
// découpe, et ce qui est dessous s'y voit. Qu'un gestionnaire de composition tienne sa sélection, et les coins
// restent à la fenêtre, translucides.

#include "commun/EcranX11.h"
#include "commun/Patience.h"
#include "commun/ServeurX.h"

#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Barre/Vues/PanneauBarre.h"
#include "Corvane/MisesAJour/PanneauMiseAJour.h"
#include "Corvane/MisesAJour/VueAvisMiseAJour.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Linux/FenetreAuxiliaireX11.h"
#include "Plateforme/Linux/GestionnaireFenetresX11.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QImage>

#include <optional>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

using ecranX11::connexionDeQt;

class CoinsSansComposition : public SurServeurX
{
protected:
    void SetUp() override
    {
        SurServeurX::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(serveur().demarrerGestionnaire()) << "openbox ne démarre pas";
        // Un fond blanc uni sous les fenêtres essayées, celui de la racine : ce qu'on doit voir dans leurs coins
        // découpés.
        ASSERT_NE(connexionDeQt(), nullptr);
        ecranX11::fondBlanc();
        ASSERT_TRUE(attendreQue([&] {
            return ecranX11::pixel({640, 700}) == qRgb(255, 255, 255);
        })) << "le fond blanc ne paraît pas";
    }

    void TearDown() override
    {
        if (const quint32 proprietaire = selectionComposition.value_or(0))
            ecranX11::lacherLaComposition(proprietaire);
        ServeurX::rattraper();
    }

    // La fenêtre montrée et peinte : son milieu n'est plus le fond. Rend ce que l'écran montre d'elle.
    QImage montree(QWidget &fenetre, QSize taille)
    {
        fenetre.show();
        QRect ou;
        EXPECT_TRUE(attendreQue([&] {
            ou = QRect(cadre(fenetre.winId()).topLeft(), taille);
            return ou.width() > 0 && ecranX11::pixel(ou.center()) != qRgb(255, 255, 255);
        })) << "la fenêtre ne paraît pas";
        ServeurX::rattraper();
        return ecranX11::image(ou);
    }

    // Les quatre coins tout au bord, et un pixel de chaque bord droit à mi-longueur ; découpés, les carrés des
    // coins (de côté `rayon`) ne montrent aucun pixel sombre.
    static void verifierCoins(const QImage &vue, bool decoupes, int rayon, const char *nom)
    {
        SCOPED_TRACE(nom);
        const int d = vue.width() - 1, b = vue.height() - 1;
        for (const QPoint coin : {QPoint(0, 0), QPoint(d, 0), QPoint(0, b), QPoint(d, b), QPoint(1, 1)}) {
            if (decoupes)
                EXPECT_EQ(vue.pixel(coin), qRgb(255, 255, 255)) << coin.x() << "," << coin.y();
            else
                EXPECT_NE(vue.pixel(coin), qRgb(255, 255, 255)) << coin.x() << "," << coin.y();
        }
        // Les bords droits restent à la fenêtre, et aucun pixel n'y est noir.
        for (const QPoint bord : {QPoint(vue.width() / 2, 0), QPoint(0, vue.height() / 2)}) {
            EXPECT_NE(vue.pixel(bord), qRgb(255, 255, 255)) << bord.x() << "," << bord.y();
            EXPECT_GT(qGray(vue.pixel(bord)), 60) << bord.x() << "," << bord.y();
        }
        if (!decoupes)
            return;
        const int d2 = vue.width() - rayon, b2 = vue.height() - rayon;
        for (const QPoint origine : {QPoint(0, 0), QPoint(d2, 0), QPoint(0, b2), QPoint(d2, b2)}) {
            for (int y = origine.y(); y < origine.y() + rayon; ++y) {
                for (int x = origine.x(); x < origine.x() + rayon; ++x) {
                    if (qGray(vue.pixel(x, y)) < 60) {
                        ADD_FAILURE() << "pixel sombre en " << x << "," << y;
                        return;
                    }
                }
            }
        }
    }

    // Un gestionnaire de composition fictif : il ne compose rien, mais tient sa sélection.
    void tenirLaComposition()
    {
        selectionComposition = ecranX11::tenirLaComposition();
        ASSERT_TRUE(selectionComposition);
        ASSERT_TRUE(attendreQue([] { return plateforme::FenetreAuxiliaireX11::compositionActive(); }));
    }

    // Chaque fenêtre, sans puis avec un gestionnaire de composition.
    void essayer(QWidget &fenetre, QSize taille, int rayon, const char *nom)
    {
        ASSERT_FALSE(plateforme::FenetreAuxiliaireX11::compositionActive());
        const QImage sans = montree(fenetre, taille);
        verifierCoins(sans, true, rayon, nom);
        fenetre.hide();
        EXPECT_TRUE(
            attendreQue([&] { return ecranX11::pixel(cadre(fenetre.winId()).center()) == qRgb(255, 255, 255); }));

        tenirLaComposition();
        verifierCoins(montree(fenetre, taille), false, rayon, nom);
        fenetre.hide();
        ecranX11::lacherLaComposition(*selectionComposition);
        selectionComposition.reset();
        EXPECT_TRUE(attendreQue([] { return !plateforme::FenetreAuxiliaireX11::compositionActive(); }));
    }

    RemplacementLocalisation francais{LangueInterface::fr};
    plateforme::TempsVirtuel temps;
    plateforme::GestionnaireFenetresX11 fenetres;
    std::optional<quint32> selectionComposition;
};

} // namespace

TEST_F(CoinsSansComposition, LaBarre)
{
    PanneauBarre barre(fenetres);
    barre.definirContenu(ControleurBarre::fond(new QWidget));
    barre.move(200, 150);
    barre.definirHauteurVisible(120);
    essayer(barre, QSize(PanneauBarre::largeur, 120), PanneauBarre::rayon, "barre");
}

TEST_F(CoinsSansComposition, LaCarteDesMisesAJour)
{
    PanneauMiseAJour carte(new VueAvisMiseAJour(VueAvisMiseAJour::Avis::aJour(u"1.0"_s)), false, nullptr, temps,
                           fenetres);
    carte.move(300, 300);
    essayer(carte, carte.size(), PanneauBarre::rayon, "mises-a-jour");
}

TEST_F(CoinsSansComposition, UnAvis)
{
    FenetreAlerte avis(FenetreAlerte::avis(
                           u"Impossible d'ouvrir « Wikipédia »"_s, u"Rien ne l'ouvre."_s, [] {}, temps),
                       fenetres);
    avis.move(400, 200);
    essayer(avis, avis.size(), FenetreAlerte::rayon, "avis");
}
