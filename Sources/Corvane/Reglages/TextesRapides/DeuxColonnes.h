#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

namespace corvane {

// Deux colonnes côte à côte : la première a toujours `largeurGauche` et toute la hauteur ; la seconde prend le
// reste de la largeur et donne la hauteur, jamais moins que `hauteurMin`. La première colonne ne fait jamais
// grandir la paire. Avec un autre nombre d'enfants que deux, rien n'est mesuré ni placé. Ne dessine rien.
class DeuxColonnes : public QLayout
{
    Q_OBJECT

public:
    // Ce que la seconde colonne répond quand on la mesure.
    struct Seconde
    {
        std::function<int()> largeurIdeale;
        std::function<int(int largeur)> hauteurPour;
    };

    // La taille de la paire pour une largeur proposée (rien : la largeur idéale), sans widget.
    static QSize mesurer(qsizetype enfants, std::optional<int> largeurProposee, const Seconde &seconde,
                         int largeurGauche, int hauteurMin);
    // La place de chaque enfant dans ces bornes ; vide sans exactement deux enfants.
    static QList<QRect> placer(qsizetype enfants, const QRect &bornes, int largeurGauche);

    DeuxColonnes(int largeurGauche, int hauteurMin, QWidget *parent = nullptr);
    ~DeuxColonnes() override;

    int largeurGauche() const { return largeurGauche_; }
    int hauteurMin() const { return hauteurMin_; }

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect &rect) override;

private:
    Seconde seconde() const;

    int largeurGauche_;
    int hauteurMin_;
    QList<QLayoutItem *> items_;
};

} // namespace corvane
