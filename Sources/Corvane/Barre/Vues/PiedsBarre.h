#pragma once

#include "Corvane/Barre/ModeleBarre.h"
#include "Corvane/Barre/PiedsBarre.h"

#include <QHash>
#include <QLabel>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QHBoxLayout;

namespace corvane::vues {

// Une étiquette des pieds : une ligne de texte simple, à gauche et centrée en hauteur, écrite comme QLabel
// l'écrit mais mise en forme une seule fois. Les pieds reparaissent avec chaque liste qui s'ouvre, et leurs
// étiquettes avec eux. Un autre alignement, une marge ou un texte riche s'écrivent comme dans QLabel.
class EtiquetteLigne : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *evenement) override;
};

// Une indication des pieds : le titre, déjà traduit, puis une touche dessinée par libellé.
class Indication : public QWidget
{
    Q_OBJECT

public:
    Indication(const QString &titre, const QStringList &touches, QWidget *parent = nullptr);
    explicit Indication(const corvane::Indication &indication, QWidget *parent = nullptr)
        : Indication(indication.titre, indication.touches, parent)
    {}

    const corvane::Indication &valeur() const { return valeur_; }

private:
    corvane::Indication valeur_;
};

// Le pied d'une rangée de 34 : un texte à gauche, puis les indications à droite ; refait quand elles changent.
class RangeeIndications : public QWidget
{
    Q_OBJECT

public:
    explicit RangeeIndications(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QLabel *texte() const { return texte_; }
    const QList<corvane::Indication> &indications() const { return indications_; }
    // Les indications montrées, dans l'ordre.
    const QList<Indication *> &vuesIndications() const { return montrees_; }

protected:
    void afficherIndications(const QList<corvane::Indication> &indications);

private:
    QLabel *texte_;
    // Les indications, à droite, dans une rangée à elles : cachée le temps de les changer.
    QWidget *droite_;
    QHBoxLayout *rangee_;
    QList<corvane::Indication> indications_;
    QList<Indication *> montrees_;
    // Les indications déjà faites, par place et par valeur.
    QHash<QString, Indication *> faites_;
};

// Le pied de la barre en recherche : le nom du programme, ce que font Entrée, Ctrl+S, Ctrl+Entrée et Échap.
class PiedBarre : public RangeeIndications
{
    Q_OBJECT

public:
    // Le modèle doit survivre au pied. `accessibilite` : le programme peut coller, relu à chaque dessin.
    PiedBarre(ModeleBarre &modele, std::function<bool()> accessibilite, QWidget *parent = nullptr);

private:
    void suivreModele();

    ModeleBarre &modele_;
    std::function<bool()> accessibilite_;
};

// Le pied du nom d'un espace de travail : le nom du champ ou la question du remplacement, puis ses touches.
class PiedNommer : public RangeeIndications
{
    Q_OBJECT

public:
    explicit PiedNommer(ModeleBarre &modele, QWidget *parent = nullptr);

private:
    void suivreModele();

    ModeleBarre &modele_;
};

} // namespace corvane::vues
