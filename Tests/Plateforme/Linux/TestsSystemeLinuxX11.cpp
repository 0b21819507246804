// Le paquet des ports de Linux, bâti sur un vrai serveur X comme au démarrage : chaque champ est donné.

#include "Plateforme/Systeme.h"
#include "commun/PortsSysteme.h"
#include "commun/ServeurX.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Les dossiers de l'utilisateur pris dans un dossier jetable le temps de l'essai : l'index de la maison et les
// préférences n'y touchent rien de vrai.
class MaisonDuSystemeLinux
{
public:
    MaisonDuSystemeLinux()
    {
        for (const char *nom : noms) {
            anciennes.append(qgetenv(nom));
            qputenv(nom, QFile::encodeName(dossier.filePath(QString::fromLatin1(nom))));
        }
    }
    ~MaisonDuSystemeLinux()
    {
        for (qsizetype i = 0; i < qsizetype(std::size(noms)); ++i)
            qputenv(noms[i], anciennes[i]);
    }

    QTemporaryDir dossier;

private:
    static constexpr const char *noms[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    QList<QByteArray> anciennes;
};

class SystemeLinuxSurX : public SurServeurX
{};

} // namespace

TEST_F(SystemeLinuxSurX, ChaquePortEstDonne)
{
    MaisonDuSystemeLinux maison;
    ASSERT_TRUE(maison.dossier.isValid());
    const plateforme::Systeme systeme = plateforme::systemeLinux({}, QCoreApplication::applicationFilePath());
    EXPECT_EQ(essais::portsManquants(systeme), QStringList{});
}
