#pragma once

#include <QAbstractButton>

namespace corvane {

// Le bouton nu d'un symbole (corbeille, crayon…), 26 × 26, sans fond ni bord : le symbole en `texte2`, en
// `texte1` tant qu'il est enfoncé. Un symbole que le kit ne dessine pas s'écrit tel quel. `nom` le nomme pour
// l'accessibilité, le symbole ne disant rien à un lecteur d'écran.
class BoutonIcone : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr double cote = 26;

    BoutonIcone(const QString &symbole, const QString &nom, QWidget *parent = nullptr);

    const QString &symbole() const { return symbole_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;
    bool hitButton(const QPoint &position) const override;

private:
    QRectF carre() const;

    QString symbole_;
};

} // namespace corvane
