#pragma once

#include <QAbstractButton>

class QPainter;

namespace corvane {

// Le bouton nu d'un symbole (corbeille, crayon…), 26 × 26, sans fond ni bord : le symbole en `texte2`, en
// `texte1` tant qu'il est enfoncé. Un symbole que le kit ne dessine pas s'écrit tel quel. `nom` le nomme pour
// l'accessibilité, le symbole ne disant rien à un lecteur d'écran.
class BoutonIcone : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr double cote = 26;

    // La place du bouton, anneau du focus compris.
    static QSize encombrement();
    // Le bouton dessiné sans widget, sa place commençant à `origine`, à l'opacité du peintre.
    static void dessiner(QPainter &peintre, const QPointF &origine, const QString &symbole, bool enfonce, bool focus);
    // Le point, pris dans sa place, touche-t-il le bouton ?
    static bool touche(const QPointF &position);

    BoutonIcone(const QString &symbole, const QString &nom, QWidget *parent = nullptr);

    const QString &symbole() const { return symbole_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;
    bool hitButton(const QPoint &position) const override;

private:
    QString symbole_;
};

} // namespace corvane
