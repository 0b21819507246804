#pragma once

// Mener une liste des réglages comme on le ferait : cliquer une pièce d'une ligne là où elle se dessine, et
// compter les lignes que la vue peint.

#include "Corvane/Reglages/Kit/ListeReglages.h"

#include <QSet>
#include <QTest>

namespace essais {

// La place de l'interrupteur (-1), d'un bouton (son rang) ou de la ligne entière, dans la vue.
inline QRect placeDans(const corvane::VueListeReglages &vue, int rang, std::optional<int> piece = std::nullopt)
{
    const corvane::PiecesLigne pieces = vue.delegue()->pieces(vue.visualRect(vue.model()->index(rang, 0)));
    if (!piece)
        return pieces.ligne;
    return *piece < 0 ? pieces.interrupteur : pieces.boutons.at(*piece);
}

inline void cliquerDans(corvane::VueListeReglages &vue, int rang, std::optional<int> piece = std::nullopt)
{
    QTest::mouseClick(vue.viewport(), Qt::LeftButton, {}, placeDans(vue, rang, piece).center());
}

constexpr int interrupteur = -1;

// Le délégué qui retient les lignes qu'il a peintes.
class DelegueCompteur : public corvane::DelegueLigneReglages
{
public:
    using corvane::DelegueLigneReglages::DelegueLigneReglages;

    void paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        peintes.insert(index.row());
        corvane::DelegueLigneReglages::paint(peintre, option, index);
    }

    mutable QSet<int> peintes;
};

// Le compteur prend la place du délégué pour la peinture ; la vue garde le sien pour les appuis.
inline DelegueCompteur *compterLesLignesPeintes(corvane::VueListeReglages &vue)
{
    auto *compteur = new DelegueCompteur(vue.delegue()->gabarit(), &vue);
    vue.setItemDelegate(compteur);
    return compteur;
}

} // namespace essais
