/*
 * Lays out exactly two children side by side: a first column of fixed width, and a second that
 * takes the remaining width and decides the height. The static functions hold all the arithmetic
 * and need no widget. The size hint and the height-for-width query feed them through the callbacks
 * built by seconde(), and setGeometry applies the rectangles they return.
 */
#include "Corvane/Reglages/TextesRapides/DeuxColonnes.h"

#include <algorithm>

namespace corvane {

QSize DeuxColonnes::mesurer(qsizetype enfants, std::optional<int> largeurProposee, const Seconde &seconde,
                            int largeurGauche, int hauteurMin)
{
    if (enfants != 2)
        return QSize(0, 0);
    // With a left column of 200, a minimum height of 120 and a proposed width of 500, the second
    // column is asked its height for 300; if it answers 90, the result is 500 × 120.
    const int largeur = largeurProposee ? *largeurProposee : seconde.largeurIdeale() + largeurGauche;
    // La hauteur proposée ne compte pas, et la première colonne n'est jamais mesurée.
    const int hauteur = std::max(seconde.hauteurPour(std::max(0, largeur - largeurGauche)), hauteurMin);
    return QSize(largeur, hauteur);
}

QList<QRect> DeuxColonnes::placer(qsizetype enfants, const QRect &bornes, int largeurGauche)
{
    if (enfants != 2)
        return {};
    return {QRect(bornes.left(), bornes.top(), largeurGauche, bornes.height()),
            QRect(bornes.left() + largeurGauche, bornes.top(), std::max(0, bornes.width() - largeurGauche),
                  bornes.height())};
}

DeuxColonnes::DeuxColonnes(int largeurGauche, int hauteurMin, QWidget *parent)
    : QLayout(parent)
    , largeurGauche_(largeurGauche)
    , hauteurMin_(hauteurMin)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

DeuxColonnes::~DeuxColonnes()
{
    // The layout owns its items, and takeAt returns null once the list is empty, which ends the
    // loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void DeuxColonnes::addItem(QLayoutItem *item)
{
    items_.append(item);
}

int DeuxColonnes::count() const
{
    return int(items_.size());
}

QLayoutItem *DeuxColonnes::itemAt(int index) const
{
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem *DeuxColonnes::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
}

DeuxColonnes::Seconde DeuxColonnes::seconde() const
{
    QLayoutItem *item = items_.size() == 2 ? items_.at(1) : nullptr;
    return Seconde{[item] { return item ? item->sizeHint().width() : 0; },
                   [item](int largeur) {
                       if (!item)
                           return 0;
                       // An item whose height does not depend on its width answers with its hint's
                       // height instead.
                       return item->hasHeightForWidth() ? item->heightForWidth(largeur) : item->sizeHint().height();
                   }};
}

QSize DeuxColonnes::sizeHint() const
{
    return mesurer(items_.size(), std::nullopt, seconde(), largeurGauche_, hauteurMin_);
}

QSize DeuxColonnes::minimumSize() const
{
    if (items_.size() != 2)
        return QSize(0, 0);
    return QSize(largeurGauche_ + items_.at(1)->minimumSize().width(), hauteurMin_);
}

int DeuxColonnes::heightForWidth(int largeur) const
{
    return mesurer(items_.size(), largeur, seconde(), largeurGauche_, hauteurMin_).height();
}

void DeuxColonnes::setGeometry(const QRect &rect)
{
    // The base call must come first: it stores the rectangle that contentsRect() reads on the next
    // line.
    QLayout::setGeometry(rect);
    const QList<QRect> places = placer(items_.size(), contentsRect(), largeurGauche_);
    for (qsizetype i = 0; i < places.size(); ++i)
        items_.at(i)->setGeometry(places.at(i));
}

} // namespace corvane
