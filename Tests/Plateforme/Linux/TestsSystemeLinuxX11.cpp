// Le paquet des ports de Linux, bâti sur un vrai serveur X comme au démarrage : chaque champ est donné.

#include "Plateforme/Systeme.h"
#include "commun/MaisonJetable.h"
#include "commun/PortsSysteme.h"
#include "commun/ServeurX.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

class SystemeLinuxSurX : public SurServeurX
{};

} // namespace

TEST_F(SystemeLinuxSurX, ChaquePortEstDonne)
{
    MaisonJetable maison;
    ASSERT_TRUE(maison.dossier.isValid());
    const plateforme::Systeme systeme = plateforme::systemeLinux({}, QCoreApplication::applicationFilePath());
    EXPECT_EQ(essais::portsManquants(systeme), QStringList{});
}
