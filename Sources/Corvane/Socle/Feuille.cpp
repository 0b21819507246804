#include "Corvane/Socle/Feuille.h"

#include "Plateforme/Linux/FenetreAuxiliaireX11.h"

namespace corvane {

Feuille::Feuille(QWidget *fenetre)
    : QDialog(fenetre, Qt::Sheet)
{
    setWindowModality(Qt::WindowModal);
}

void Feuille::showEvent(QShowEvent *evenement)
{
    // Avant chaque affichage : le gestionnaire efface ces états quand la fenêtre se retire.
    plateforme::FenetreAuxiliaireX11::horsDesListes(winId());
    QDialog::showEvent(evenement);
}

} // namespace corvane
