// Le gestionnaire de fichiers du bureau, lu dans les listes d'associations des dossiers XDG de l'environnement.

#include "Plateforme/Linux/ApplisOuvertesX11.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Les dossiers XDG d'un essai, rendus tels qu'ils étaient en sortant.
class EnvironnementXdg
{
public:
    // Saves the five variables before changing them, then points the four folder variables into
    // the temporary directory, so the machine's own associations can't reach the test.
    EnvironnementXdg()
    {
        for (const char *nom : noms) {
            // An unset variable is kept apart from an empty one, so that the destructor can remove
            // it again instead of leaving it defined but empty.
            anciennes.append(qEnvironmentVariableIsSet(nom) ? std::optional<QByteArray>(qgetenv(nom)) : std::nullopt);
        }
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(chemin(u"config"_s)));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(chemin(u"etc"_s)));
        qputenv("XDG_DATA_HOME", QFile::encodeName(chemin(u"local"_s)));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(chemin(u"usr"_s)));
        // The desktop's name, in lower case, is the prefix of its own list: Essai gives
        // essai-mimeapps.list.
        qputenv("XDG_CURRENT_DESKTOP", "Essai");
    }
    ~EnvironnementXdg()
    {
        for (qsizetype i = 0; i < anciennes.size(); ++i) {
            if (anciennes[i])
                qputenv(noms[i], *anciennes[i]);
            else
                qunsetenv(noms[i]);
        }
    }

    QString chemin(const QString &relatif) const { return racine.filePath(relatif); }
    void ecrire(const QString &relatif, const QByteArray &contenu) const
    {
        QDir().mkpath(QFileInfo(chemin(relatif)).path());
        QFile fichier(chemin(relatif));
        // ASSERT_TRUE only leaves this function: the test that called it goes on, already marked
        // as failed.
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(contenu);
    }

private:
    // The saved values are matched to these names by index, so both loops must follow this order.
    static constexpr const char *noms[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                                           "XDG_CURRENT_DESKTOP"};
    QTemporaryDir racine;
    QList<std::optional<QByteArray>> anciennes;
};

struct CasGestionnaire
{
    const char *nom;
    // Paths relative to the temporary root, each with the content to write there.
    QList<std::pair<QString, QByteArray>> fichiers;
    QString attendu;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of a dump of its
// bytes.
void PrintTo(const CasGestionnaire &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class GestionnaireDossiers : public testing::TestWithParam<CasGestionnaire>
{};

// The three applications share this content, so only their file names can tell them apart.
const QByteArray entreeFichiers = "[Desktop Entry]\nType=Application\nName=Fichiers\nExec=fichiers %U\n";

} // namespace

TEST_P(GestionnaireDossiers, SuitLesAssociationsDesDossiers)
{
    // Must come before applis, so that the environment is already redirected when the lists are
    // read, and outlives it.
    EnvironnementXdg xdg;
    // These three are installed in every case; absente.desktop never is, which is why the user's
    // first choice gives way to thunar.desktop.
    for (const auto nom : {u"usr/applications/org.gnome.Nautilus.desktop", u"usr/applications/pcmanfm.desktop",
                           u"local/applications/thunar.desktop"})
        xdg.ecrire(QString::fromUtf16(nom), entreeFichiers);
    for (const auto &[nom, contenu] : GetParam().fichiers)
        xdg.ecrire(nom, contenu);
    plateforme::ApplisOuvertesX11 applis({xdg.chemin(u"local"_s), xdg.chemin(u"usr"_s)});
    EXPECT_EQ(applis.gestionnaireDossiers(), GetParam().attendu);
}

// Cases run from no association, where installed applications alone give an empty result, to the
// cache as sole source. In between, the user's list beats the system's, and the desktop's own list
// beats the general one beside it. The names also become test names, hence no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cas, GestionnaireDossiers,
    testing::Values(
        CasGestionnaire{"aucuneAssociation", {}, {}},
        CasGestionnaire{
            "choixDeLUtilisateur",
            {{u"config/mimeapps.list"_s, "[Default Applications]\ninode/directory=absente.desktop;thunar.desktop;\n"},
             {u"usr/applications/mimeapps.list"_s,
              "[Default Applications]\ninode/directory=org.gnome.Nautilus.desktop\n"}},
            u"thunar.desktop"_s},
        CasGestionnaire{
            "celuiDuBureauAvantLesAutres",
            {{u"etc/essai-mimeapps.list"_s, "[Default Applications]\ninode/directory=pcmanfm.desktop\n"},
             {u"etc/mimeapps.list"_s, "[Default Applications]\ninode/directory=org.gnome.Nautilus.desktop\n"}},
            u"pcmanfm.desktop"_s},
        CasGestionnaire{"parDefautDuSysteme",
                        {{u"usr/applications/mimeapps.list"_s,
                          "[Default Applications]\ninode/directory=org.gnome.Nautilus.desktop\n"}},
                        u"org.gnome.Nautilus.desktop"_s},
        CasGestionnaire{"seulementLeCache",
                        {{u"usr/applications/mimeinfo.cache"_s, "[MIME Cache]\ninode/directory=pcmanfm.desktop;\n"}},
                        u"pcmanfm.desktop"_s}),
    [](const testing::TestParamInfo<CasGestionnaire> &info) { return std::string(info.param.nom); });
