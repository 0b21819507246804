#pragma once

#include <QSizeF>
#include <QString>
#include <QWidget>

class QPainter;

namespace corvane::vues {

// Une touche du clavier dessinée (« Entrée », « Échap », « Ctrl ») : le libellé sur un fond arrondi discret. Au moins
// 20 de large, 18 de haut.
class Touche : public QWidget
{
    Q_OBJECT

public:
    explicit Touche(QString symbole, QWidget *parent = nullptr);

    const QString &symbole() const { return symbole_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Les lignes de résultat la dessinent sans widget à elles.
    static QSizeF taille(const QString &symbole);
    static void dessiner(QPainter &peintre, const QRectF &cadre, const QString &symbole, const QPalette &palette);

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QString symbole_;
};

} // namespace corvane::vues
