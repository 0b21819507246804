#include <gtest/gtest.h>

#include <QCoreApplication>
#ifdef PIMLET_TESTS_WIDGETS
#include <QApplication>
#endif

// Une application Qt pour tout l'exécutable : boucle d'événements, collation, rendu hors écran.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
#ifdef PIMLET_TESTS_WIDGETS
    QApplication application(argc, argv);
#else
    QCoreApplication application(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
