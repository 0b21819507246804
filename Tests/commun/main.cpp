#include "commun/LangueEssais.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#ifdef PIMLET_TESTS_WIDGETS
#include <QApplication>
#endif

// Une application Qt pour tout l'exécutable : boucle d'événements, collation, rendu hors écran.
int main(int argc, char **argv)
{
    // Sans plateforme choisie, le rendu se fait hors écran : un « ctest » nu marche aussi sans affichage,
    // découverte des essais comprise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    parlerFrancais();
    testing::InitGoogleTest(&argc, argv);
#ifdef PIMLET_TESTS_WIDGETS
    QApplication application(argc, argv);
#else
    QCoreApplication application(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
