#pragma once

#include "CorvaneCore/Applis/ElementAppli.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>

#include <optional>

class QAbstractButton;
class QListWidget;

namespace corvane {

class BoutonReglages;
class Icones;

// La ligne d'une application dans le choix : l'icône dans une place carrée de même côté pour toutes (une icône plus
// étroite ou plus large y est centrée, réduite s'il le faut), le nom à la même abscisse sur chaque ligne, la ligne
// choisie sur le fond du survol avec la barre de laiton, comme les listes des réglages. Couleurs de la charte,
// prises au dessin.
class DelegueAppli : public QStyledItemDelegate
{
public:
    static constexpr int hauteur = 40;
    static constexpr int coteIcone = 28;
    static constexpr int marge = 10;
    // Là où commence le nom, depuis le bord gauche de la ligne.
    static constexpr int debutTexte = marge + coteIcone + marge;

    using QStyledItemDelegate::QStyledItemDelegate;

    // La place de l'icône dans la ligne peinte dans `cadre`.
    static QRect placeIcone(const QRect &cadre);

    void paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// Le choix d'une application pour un raccourci : les applications telles que la barre les connaît (leurs noms
// dans la langue de l'interface, leurs icônes), et non les fichiers de leurs entrées. Rend le chemin de
// l'entrée choisie, ce que le raccourci garde. Dessiné comme les feuilles des réglages : le fond de la fenêtre,
// la liste sur une carte, « Annuler » et « Ouvrir » du kit à droite. Fil principal.
class SelecteurAppli : public QDialog
{
    Q_OBJECT

public:
    // Une ligne de la liste : le nom montré et le chemin gardé.
    struct Entree
    {
        QString nom;
        QString chemin;
        Adresse url;

        bool operator==(const Entree &) const = default;
    };

    static constexpr int marge = 16;
    static constexpr double rayonCarte = 10;

    // Les applications qui ont une entrée sur le disque, une fois chacune, dans l'ordre des noms de la langue
    // de l'interface.
    static QList<Entree> entrees(const QList<ElementAppli> &applis);

    // Sans icônes, les lignes n'en montrent pas.
    SelecteurAppli(const QList<ElementAppli> &applis, Icones *icones, QWidget *parent = nullptr);

    QListWidget *liste() const { return liste_; }
    QAbstractButton *boutonOuvrir() const;
    QAbstractButton *boutonAnnuler() const;
    // Le chemin de l'application sélectionnée, rien sans sélection.
    std::optional<QString> selection() const;

    // Le dialogue, modal à l'application : le chemin choisi, rien quand on annule.
    static std::optional<QString> choisir(const QList<ElementAppli> &applis, Icones *icones, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QListWidget *liste_ = nullptr;
    BoutonReglages *annuler_ = nullptr;
    BoutonReglages *ouvrir_ = nullptr;
};

} // namespace corvane
