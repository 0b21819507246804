// Une fenêtre montrée sans titre prend le nom du programme, pas l'identifiant que Qt lui donnerait ; une fenêtre
// titrée garde le sien ; un menu, que le gestionnaire ne titre pas, n'en reçoit pas.

#include "Corvane/Socle/TitresFenetres.h"

#include <QApplication>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

TEST(TitresFenetres, UneFenetreSansTitrePrendLeNomDuProgramme)
{
    std::unique_ptr<QObject> filtre(corvane::TitresFenetres::installer(*qApp, u"Pimlet"_s));
    QWidget sansTitre;
    sansTitre.show();
    EXPECT_EQ(sansTitre.windowTitle(), u"Pimlet"_s);
    QWidget titree;
    titree.setWindowTitle(u"Bienvenue"_s);
    titree.show();
    EXPECT_EQ(titree.windowTitle(), u"Bienvenue"_s);
    QWidget enfant(&titree);
    enfant.show();
    EXPECT_TRUE(enfant.windowTitle().isEmpty());
    QMenu menu;
    menu.addAction(u"Ouvrir la barre"_s);
    menu.popup(QPoint(10, 10));
    EXPECT_TRUE(menu.windowTitle().isEmpty());
    menu.close();
}
