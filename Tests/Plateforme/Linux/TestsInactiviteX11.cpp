#include "commun/ServeurX.h"

#include "Plateforme/Linux/ClavierX11.h"
#include "Plateforme/Linux/InactiviteX11.h"
#include "Plateforme/Simule/ClavierSimule.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QStandardPaths>

#include <chrono>
#include <memory>

using namespace plateforme;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Les touches et la souris viennent de xdotool, par XTest, comme d'un vrai clavier : le serveur les compte
// dans son inactivité et XInput2 les annonce en pressions brutes. Le clavier date ses pressions en temps
// virtuel : l'essai fait passer le temps sans attendre.
class InactiviteSurX : public SurServeurXEtXdotool
{
protected:
    TempsVirtuel temps;

    void SetUp() override
    {
        SurServeurXEtXdotool::SetUp();
        if (IsSkipped())
            return;
    }
};

TEST_F(InactiviteSurX, LaFrappeCompteDepuisLaDerniereToucheEtPasDepuisLaSouris)
{
    ClavierX11 clavier(temps);
    ASSERT_TRUE(clavier.estDeConfiance());
    InactiviteX11 inactivite(clavier, temps);
    ASSERT_TRUE(inactivite.inactiviteServeur());

    // Aucune touche vue depuis le début de la surveillance : au moins le temps écoulé depuis.
    temps.avancer(30s);
    ASSERT_TRUE(inactivite.depuisFrappe());
    EXPECT_GE(*inactivite.depuisFrappe(), 30s);

    xdotool({u"key"_s, u"shift"_s});
    clavier.synchroniser();
    ASSERT_TRUE(clavier.dernierEvenement(EvenementEntree::Genre::toucheEnfoncee));
    EXPECT_EQ(inactivite.depuisFrappe(), Duree::zero());
    // Le serveur a vu la touche, lui aussi.
    EXPECT_LT(*inactivite.inactiviteServeur(), 2s);

    temps.avancer(12s);
    EXPECT_EQ(inactivite.depuisFrappe(), Duree(12s));
    // La souris remet l'inactivité du serveur à zéro, pas le temps depuis la dernière touche.
    xdotool({u"mousemove"_s, u"10"_s, u"10"_s});
    xdotool({u"click"_s, u"1"_s});
    clavier.synchroniser();
    EXPECT_LT(*inactivite.inactiviteServeur(), 2s);
    EXPECT_EQ(inactivite.depuisFrappe(), Duree(12s));
}

TEST_F(InactiviteSurX, SansSurveillanceDuClavierLeServeurSeulRepond)
{
    ClavierSimule clavier;
    clavier.confiance = false;
    InactiviteX11 inactivite(clavier, temps);
    temps.avancer(60s);

    xdotool({u"key"_s, u"shift"_s});
    const std::optional<Duree> frappe = inactivite.depuisFrappe();
    ASSERT_TRUE(frappe);
    EXPECT_LT(*frappe, 2s);
}

TEST(InactiviteX11, SansServeurRienNeSeSait)
{
    TempsVirtuel temps;
    ClavierSimule clavier;
    clavier.confiance = false;
    InactiviteX11 inactivite(clavier, temps, "/nulle/part:0");
    EXPECT_FALSE(inactivite.inactiviteServeur());
    EXPECT_FALSE(inactivite.depuisFrappe());
}

} // namespace
