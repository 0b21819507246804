#pragma once

#include "Corvane/Barre/ModeleBarre.h"
#include "Corvane/Barre/PiedsBarre.h"
#include "Corvane/Socle/CharteReglages.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPainter;

namespace corvane::vues {

// Une indication faite de vues, pour une rangée qui en a d'autres : le titre, déjà traduit, puis une touche
// dessinée par libellé.
class Indication : public QWidget
{
    Q_OBJECT

public:
    Indication(const QString &titre, const QStringList &touches, QWidget *parent = nullptr);
};

// Le pied d'une rangée de 34 : un texte à gauche, puis les indications à droite, chacune son titre et ses
// touches. Il reparaît et se déplace avec chaque liste qui s'ouvre : fait de vues, il faudrait les remettre en
// page, les montrer et les peindre une à une à chaque fois. Il se dessine donc lui-même, d'un bloc, depuis une
// image gardée tant que rien ne change.
class RangeeIndications : public QWidget
{
    Q_OBJECT

public:
    explicit RangeeIndications(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    const QString &texte() const { return texte_; }
    const QList<corvane::Indication> &indications() const { return indications_; }
    // La largeur qu'il faut pour tout montrer sans couper le texte.
    int largeurNecessaire() const;

    // Où s'écrit chaque indication : son titre puis ses touches.
    struct Place
    {
        QRect titre;
        QList<QRect> touches;
    };
    // Le texte et les indications, dans l'ordre, pour la largeur du pied. Quand tout ne tient pas, le texte se
    // coupe (ou disparaît, s'il ne se montre qu'entier), puis les titres les plus longs.
    QRect cadreTexte() const;
    QList<Place> places() const;

protected:
    // `teinte` : la couleur du texte, tirée au dessin de la palette du pied, celle de là où il se montre ; elle suit
    // la police (un texte et une police déjà posés gardent leur dessin).
    void definirTexte(const QString &texte, const QFont &police, TeintePalette teinte);
    // Un nom ne se coupe pas : il se montre entier, ou pas du tout.
    void texteEntierOuRien() { entierOuRien_ = true; }
    void afficherIndications(const QList<corvane::Indication> &indications);
    void paintEvent(QPaintEvent *evenement) override;

private:
    struct Disposition
    {
        QRect texte;
        QList<Place> places;
    };
    Disposition disposer() const;
    void tracer(QPainter &peintre, const QRectF &cadre, const QColor &couleurTexte) const;
    void faireSavoir();

    QString texte_;
    QFont police_;
    TeintePalette teinte_;
    QList<corvane::Indication> indications_;
    QString cle_;
    bool entierOuRien_ = false;
};

// Dessine hors écran, dans `parent` caché, un pied d'exemple : ses polices et les glyphes courants sont chargés
// au repos plutôt qu'au premier pied qui paraît.
void prechaufferPied(QWidget &parent);

// Le pied de la barre en recherche : le nom du programme, ce que font Entrée, Ctrl+S, Ctrl+Entrée et Échap.
class PiedBarre : public RangeeIndications
{
    Q_OBJECT

public:
    // Le modèle doit survivre au pied. `accessibilite` : le programme peut coller, relu à chaque dessin.
    PiedBarre(ModeleBarre &modele, std::function<bool()> accessibilite, QWidget *parent = nullptr);

    // Dessine hors écran, à cette taille, le pied que ce résultat choisi montrerait : l'image que son premier
    // dessin ferait est gardée d'avance. Le pied lui-même ne change pas.
    void repeter(const Resultat &choisi, QSize taille);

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
