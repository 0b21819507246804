#pragma once

#include "Corvane/Reglages/Kit/TexteReglages.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;

namespace corvane {

// La ligne de détail sous les textes d'une ligne : neutre, ambre ou erreur.
class DetailLigne : public TexteReglages
{
    Q_OBJECT

public:
    enum class Ton
    {
        neutre,
        ambre,
        erreur,
    };

    DetailLigne(const QString &texte, Ton ton, QWidget *parent = nullptr);

    Ton ton() const { return ton_; }
    void changerTon(Ton ton);

    // La couleur de la charte de chaque ton.
    static const CouleurCharte &couleurDuTon(Ton ton);

private:
    Ton ton_;
};

// Une ligne de réglage : son titre, son explication et son détail à gauche, ses commandes à droite, à leur
// taille, centrées en hauteur. 54 de haut au moins ; les textes passent à la ligne et la ligne grandit.
// Inactive (elle ou sa carte), ses textes se voilent ; les commandes se voilent d'elles-mêmes.
class LigneReglage : public QWidget
{
    Q_OBJECT

public:
    // Prend le détail et les commandes.
    LigneReglage(const QString &titre, const std::optional<QString> &explication = std::nullopt,
                 QWidget *detail = nullptr, const QList<QWidget *> &droite = {}, QWidget *parent = nullptr);

    TexteReglages *titre() const { return titre_; }
    TexteReglages *explication() const { return explication_; }
    QWidget *detail() const { return detail_; }
    // L'opacité des textes : 1, ou 0,45 quand la ligne est inactive.
    double opaciteTextes() const;

    static constexpr int hauteurMin = 54;

protected:
    void changeEvent(QEvent *evenement) override;

private:
    void suivreActivite();

    QWidget *colonne_;
    TexteReglages *titre_;
    TexteReglages *explication_ = nullptr;
    QWidget *detail_;
    QGraphicsOpacityEffect *voile_;
};

} // namespace corvane
