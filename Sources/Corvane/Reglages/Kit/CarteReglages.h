#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace corvane {

// Une carte des réglages : un rectangle arrondi (rayon 12) rempli de `carte`, bordé d'un trait d'un pixel
// dedans, qui tient ses lignes l'une sous l'autre et les coupe à ses coins.
class CarteReglages : public QWidget
{
    Q_OBJECT

public:
    // Prend le contenu, posé dans l'ordre.
    explicit CarteReglages(const QList<QWidget *> &contenu = {}, QWidget *parent = nullptr);

    // Pose une vue sous les autres (une ligne, un filet).
    void ajouter(QWidget *vue);

    static constexpr double rayon = 12;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;

private:
    QWidget *interieur_;
    QVBoxLayout *pile_;
    QWidget *bord_;
};

// Le filet d'un pixel entre deux lignes d'une carte.
class FiletCarte : public QWidget
{
    Q_OBJECT

public:
    explicit FiletCarte(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *evenement) override;
};

} // namespace corvane
