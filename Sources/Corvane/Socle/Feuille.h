#pragma once

#include "Plateforme/GestionnaireFenetres.h"

#include <QDialog>

namespace corvane {

// Une feuille : un dialogue modal pour sa seule fenêtre, transitoire pour elle (le gestionnaire de fenêtres la
// garde devant elle) et hors de la barre des tâches et du sélecteur de bureaux, où elle ferait un second bouton
// de la même fenêtre. Elle porte son propre titre et ne s'agrandit pas ; elle se tient dans l'écran quand elle change
// de taille.
class Feuille : public QDialog
{
public:
    // Le système de fenêtres doit survivre à la feuille.
    Feuille(QWidget *fenetre, plateforme::GestionnaireFenetres &fenetres);

protected:
    void showEvent(QShowEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;

private:
    plateforme::GestionnaireFenetres &fenetres_;
};

} // namespace corvane
