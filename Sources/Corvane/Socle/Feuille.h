#pragma once

#include <QDialog>

namespace corvane {

// Une feuille : un dialogue modal pour sa seule fenêtre, transitoire pour elle (le gestionnaire de fenêtres la
// garde devant elle) et hors de la barre des tâches et du sélecteur de bureaux, où elle ferait un second bouton
// de la même fenêtre. Elle porte son propre titre et ne s'agrandit pas ; elle se tient dans l'écran quand elle change
// de taille.
class Feuille : public QDialog
{
public:
    explicit Feuille(QWidget *fenetre);

protected:
    void showEvent(QShowEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;
};

} // namespace corvane
