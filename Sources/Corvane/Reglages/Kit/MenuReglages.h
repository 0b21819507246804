#pragma once

#include <QComboBox>

#include <optional>

namespace corvane {

// Un menu de choix des réglages : le choix courant dans la forme des boutons du kit (genre simple), coupé d'une
// ellipse quand la place manque, un chevron au bord droit, l'anneau du focus quand il a le clavier. C'est une
// liste déroulante de Qt (choix, données, `activated`, clavier) que le kit dessine dans la charte, claire ou
// sombre ; sa liste s'ouvre comme les menus des boutons du kit. Il prend la largeur de son plus long choix,
// bornée par sa largeur maximale.
class MenuReglages : public QComboBox
{
    Q_OBJECT

public:
    explicit MenuReglages(QWidget *parent = nullptr);

    // Le choix courant tel qu'il se dessine à la largeur du widget.
    QString texteMontre() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QRectF forme() const;
    double largeurTexte() const;
    double largeurPlusLongChoix() const;

    // La largeur du plus long choix, refaite quand la liste change.
    mutable std::optional<double> plusLongChoix_;
};

} // namespace corvane
