#pragma once

#include <QLayout>
#include <QList>
#include <QPointF>
#include <QSizeF>

#include <limits>

namespace corvane {

// Les puces en rangées : chacune à sa taille idéale, de gauche à droite, et une nouvelle rangée quand la
// suivante dépasserait la largeur. Une puce en tête de rangée ne bouge jamais, même plus large que la
// colonne. Pas de cache : chaque mesure refait la disposition.
class RangeesPuces : public QLayout
{
public:
    // Entre deux puces d'une rangée comme entre deux rangées.
    static constexpr double ecart = 6;
    static constexpr double sansLimite = std::numeric_limits<double>::infinity();

    struct Disposition
    {
        QList<QPointF> origines;
        double largeur = 0;
        double hauteur = 0;

        friend bool operator==(const Disposition &, const Disposition &) = default;
    };

    // La règle seule : les origines des puces de ces tailles, la largeur et la hauteur occupées.
    static Disposition disposer(double largeurMax, const QList<QSizeF> &tailles);

    explicit RangeesPuces(QWidget *parent = nullptr);
    ~RangeesPuces() override;

    void addItem(QLayoutItem *element) override;
    int count() const override { return int(elements_.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    // Toutes les puces sur une rangée.
    QSize sizeHint() const override;
    // La plus large des puces : aucune n'est jamais rognée.
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    void setGeometry(const QRect &cadre) override;

private:
    QList<QSizeF> tailles() const;
    // La place des marges du contenu.
    QSize marges() const;

    QList<QLayoutItem *> elements_;
};

} // namespace corvane
