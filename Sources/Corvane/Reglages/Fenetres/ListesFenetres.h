#pragma once

#include <QList>
#include <QWidget>

namespace corvane {

// Une ligne des listes de la page des fenêtres : son contenu en rang, centré en hauteur, 10 points entre les
// éléments, 8 en haut et en bas, 16 devant, 10 derrière.
class LigneListe : public QWidget
{
    Q_OBJECT

public:
    // `etires` : les éléments qui prennent la largeur restante.
    explicit LigneListe(const QList<QWidget *> &contenu, const QList<QWidget *> &etires = {},
                        QWidget *parent = nullptr);
};

// Le pied d'une liste : son contenu (un bouton d'ajout) en rang au bord de tête, 10 points en haut et en bas,
// 16 de chaque côté, sur toute la largeur.
class PiedListe : public QWidget
{
    Q_OBJECT

public:
    explicit PiedListe(const QList<QWidget *> &contenu, QWidget *parent = nullptr);
};

} // namespace corvane
