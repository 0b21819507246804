#pragma once

#include <QString>
#include <QWidget>

class QPainter;

namespace corvane {

// Le mot-clé d'un texte rapide en puce : toutes les puces ont 76 de large, le mot trop long coupé au milieu.
class MotEnPuce : public QWidget
{
    Q_OBJECT

public:
    static constexpr double largeur = 76;
    static constexpr double margeHorizontale = 7;
    static constexpr double margeVerticale = 2;

    // Le mot tel qu'il tient dans les 62 points de texte de la puce.
    static QString texteAffiche(const QString &mot);
    static QSize taille();
    // La puce dans `forme` (sa place, de la taille de la puce), à l'opacité du peintre.
    static void dessiner(QPainter &peintre, const QRectF &forme, const QString &mot);

    explicit MotEnPuce(const QString &mot, QWidget *parent = nullptr);

    const QString &mot() const { return mot_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QString mot_;
};

} // namespace corvane
