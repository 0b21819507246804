#pragma once

#include <QWidget>

class QPainter;

namespace corvane::vues {

// La pastille ronde de l'assistant : des étoiles blanches sur un dégradé indigo, violet et rose.
class PastilleAgent : public QWidget
{
    Q_OBJECT

public:
    explicit PastilleAgent(int taille, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {taille_, taille_}; }
    // Les lignes de l'assistant la dessinent sans widget à elles.
    static void dessiner(QPainter &peintre, const QRectF &cadre);

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    int taille_;
};

} // namespace corvane::vues
