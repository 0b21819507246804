#include "commun/LangueEssais.h"
#include "commun/ServeurX.h"

#include <gtest/gtest.h>

#include <QApplication>

// Les essais sur un vrai bureau X : un Xvfb à eux, démarré avant l'application Qt qui s'y branche.
int main(int argc, char **argv)
{
    parlerFrancais();
    testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<ServeurX> serveur;
    // La découverte des essais n'en lance aucun : pas de serveur pour elle.
    if (!GTEST_FLAG_GET(list_tests))
        serveur = ServeurX::demarrer();
    if (serveur) {
        qputenv("DISPLAY", serveur->affichage().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("WAYLAND_DISPLAY");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ServeurX::definirCourant(serveur.get());
    int code = 0;
    {
        QApplication application(argc, argv);
        code = RUN_ALL_TESTS();
    }
    ServeurX::definirCourant(nullptr);
    return code;
}
