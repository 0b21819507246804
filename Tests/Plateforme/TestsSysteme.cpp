#include <gtest/gtest.h>

#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Systeme.h"
#include "commun/PortsSysteme.h"

using namespace plateforme;

TEST(Systeme, LeSimuleFournitChaquePortEtUnSeulTempsVirtuel)
{
    const auto systeme = systemeSimule();
    ASSERT_EQ(essais::portsManquants(systeme), QStringList{});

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

// Le paquet du mode de vérification, sur le transport simulé ou le vrai : chaque champ est donné.
TEST(Systeme, LaVerificationFournitChaquePort)
{
    for (const bool reseau : {false, true}) {
        const auto systeme = systemeVerification(reseau);
        EXPECT_EQ(essais::portsManquants(systeme), QStringList{}) << reseau;
    }
}

// La liste des champs voit ceux qui manquent, pointeur comme fonction, sous leur nom.
TEST(Systeme, UnPortManquantSeNomme)
{
    auto systeme = systemeSimule();
    systeme.corbeille.reset();
    systeme.fabriqueMisesAJour = nullptr;
    EXPECT_EQ(essais::portsManquants(systeme),
              (QStringList{QStringLiteral("corbeille"), QStringLiteral("fabriqueMisesAJour")}));
    EXPECT_EQ(essais::portsDuSysteme(systeme).size(), std::ssize(essais::nomsDesPorts));
}
