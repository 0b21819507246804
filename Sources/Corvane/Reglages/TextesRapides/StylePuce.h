#pragma once

#include <QAbstractButton>
#include <QString>

namespace corvane {

// La puce d'une marque dans l'éditeur des textes rapides : son symbole puis son libellé, sur une capsule
// `motFond` bordée de `motTrait`, toujours à sa taille idéale (jamais rognée ni à la ligne). Enfoncée, elle
// perd 0,06 de luminosité. Son libellé la nomme pour l'accessibilité ; le symbole n'y paraît pas.
class StylePuce : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr double hauteur = 25;
    static constexpr double margeHorizontale = 8;
    static constexpr double ecartSymbole = 5;
    static constexpr double tailleSymbole = 10.5;
    static constexpr double assombrissement = 0.06;

    // `symbole` : un nom des symboles des réglages.
    StylePuce(const QString &symbole, const QString &libelle, QWidget *parent = nullptr);

    const QString &symbole() const { return symbole_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;
    bool hitButton(const QPoint &position) const override;

private:
    double coteSymbole() const;

    QString symbole_;
};

} // namespace corvane
