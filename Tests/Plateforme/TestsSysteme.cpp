#include <gtest/gtest.h>

#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Systeme.h"

using namespace plateforme;

TEST(Systeme, LeSimuleFournitChaquePortEtUnSeulTempsVirtuel)
{
    const auto systeme = systemeSimule();
    ASSERT_TRUE(systeme.horloge && systeme.planificateur && systeme.automatisation && systeme.recherche &&
                systeme.catalogue && systeme.navigateurs && systeme.alfred && systeme.defauts && systeme.motsDePasse &&
                systeme.session && systeme.panneaux && systeme.icones && systeme.espaceTravail &&
                systeme.pressePapiers && systeme.applisOuvertes && systeme.disques && systeme.touchesGlobales &&
                systeme.inactivite && systeme.bureau && systeme.apparence);

    // L'horloge avance avec les minuteries : un seul temps pour les deux ports.
    auto *temps = dynamic_cast<TempsVirtuel *>(systeme.planificateur.get());
    ASSERT_NE(temps, nullptr);
    EXPECT_EQ(dynamic_cast<TempsVirtuel *>(systeme.horloge.get()), temps);
    const auto avant = systeme.horloge->maintenant();
    bool parti = false;
    systeme.planificateur->apres(std::chrono::seconds(3), [&] { parti = true; });
    temps->avancer(std::chrono::seconds(3));
    EXPECT_TRUE(parti);
    EXPECT_EQ(avant.secsTo(systeme.horloge->maintenant()), 3);
}

TEST(Systeme, LePressePapiersPriveNeTouchePasAuPartage)
{
    const auto systeme = systemeSimule();
    ASSERT_TRUE(systeme.pressePapiersPrive);
    const std::unique_ptr<PressePapiersSysteme> prive = systeme.pressePapiersPrive();
    ASSERT_TRUE(prive);
    const qint64 partageAvant = systeme.pressePapiers->compteChangements();
    prive->poser({ElementAPoser{{}, nullptr, {DonneeTypee{PressePapiersSysteme::typeTexte.toString(), "essai"}}}});
    EXPECT_EQ(prive->donnees(0, PressePapiersSysteme::typeTexte.toString()), QByteArray("essai"));
    EXPECT_EQ(systeme.pressePapiers->compteChangements(), partageAvant);
    EXPECT_TRUE(systeme.pressePapiers->typesDesElements().isEmpty());
    // Chaque vérification a le sien.
    EXPECT_NE(systeme.pressePapiersPrive().get(), prive.get());
}
