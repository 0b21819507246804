#include "Corvane/Application/Demarrage.h"

#include "Version.h"

#include "Corvane/Application/Preferences.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "CorvaneCore/Fondations/Langues.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Linux/Affichage.h"
#include "Plateforme/Systeme.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>
#include <cstring>

namespace corvane {

int demarrer(int argc, char **argv)
{
    // Lu avant toute application Qt : la version se donne même sans affichage.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s (%d)\n", version::nom, version::numero, version::build);
            return 0;
        }
    }
    if (const auto raison = plateforme::raisonSansAffichage()) {
        std::fprintf(stderr, "pimlet : %s\n", raison->toLocal8Bit().constData());
        return 1;
    }

    QApplication application(argc, argv);
    // Le dossier des données porte l'identifiant de l'application.
    QCoreApplication::setApplicationName(QString::fromLatin1(version::identifiant));
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(version::nom));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(version::numero));
    QApplication::setQuitOnLastWindowClosed(false);

    auto systeme = plateforme::systemeLinux(QCoreApplication::arguments(), QCoreApplication::applicationFilePath());
    const Localisation &localisation = Localisation::creerPartagee(
        ChoixLangue::depuisValeurEnregistree(systeme.defauts->texte(Preferences::Cles::langue)),
        QLocale::system().uiLanguages());
    // Les raccourcis et les choix appris, dans le dossier des données (~/.local/share/<identifiant>).
    Raccourcis raccourcis(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), localisation.langue(),
                          *systeme.horloge);
    return application.exec();
}

} // namespace corvane
