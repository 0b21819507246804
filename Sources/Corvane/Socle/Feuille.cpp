#include "Corvane/Socle/Feuille.h"

#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

namespace corvane {

Feuille::Feuille(QWidget *fenetre, plateforme::GestionnaireFenetres &fenetres)
    // Un titre et de quoi la fermer, rien pour l'agrandir : le gestionnaire n'offre que ce que disent ces indications.
    : QDialog(fenetre, Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , fenetres_(fenetres)
{
    setWindowModality(Qt::WindowModal);
}

void Feuille::showEvent(QShowEvent *evenement)
{
    // Avant chaque affichage : le gestionnaire efface ces états quand la fenêtre se retire.
    fenetres_.horsDesListes(winId());
    QDialog::showEvent(evenement);
}

void Feuille::resizeEvent(QResizeEvent *evenement)
{
    QDialog::resizeEvent(evenement);
    if (!isVisible() || !screen())
        return;
    // Grandie, elle ne passe pas le bas ni le bord de l'écran : elle remonte ou recule d'autant.
    const QRect ecran = screen()->availableGeometry();
    const QRect cadre = frameGeometry();
    const QPoint coin(std::max(ecran.left(), std::min(cadre.left(), ecran.right() + 1 - cadre.width())),
                      std::max(ecran.top(), std::min(cadre.top(), ecran.bottom() + 1 - cadre.height())));
    if (coin != cadre.topLeft())
        move(coin);
}

} // namespace corvane
