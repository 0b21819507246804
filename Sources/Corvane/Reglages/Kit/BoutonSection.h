#pragma once

#include "Corvane/Socle/CharteReglages.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

namespace corvane {

// Un bouton de la barre latérale : la tuile colorée de l'onglet et son titre. Choisi, il se détache sur
// `choisi`, titre blanc ; sinon, fond clair, titre `texte1`. Cliqué n'importe où dans ses 32 de haut (ou
// Espace, Entrée au clavier), il choisit son onglet. Il montre l'anneau du focus quand le clavier y est venu
// autrement que par un clic.
class BoutonSection : public QAbstractButton
{
    Q_OBJECT

public:
    // Ce que l'état choisi change au dessin.
    struct Allure
    {
        // Rien : pas de fond.
        const CouleurCharte *fond = nullptr;
        QColor titre;
        QFont::Weight graisse = QFont::Normal;
    };
    static Allure allure(bool choisie);

    BoutonSection(const QString &titre, const QString &symbole, const QColor &couleur, bool choisie,
                  std::function<void()> choisir, QWidget *parent = nullptr);

    const QString &titre() const { return titre_; }
    const QString &symbole() const { return symbole_; }
    bool choisie() const { return choisie_; }
    void changerChoix(bool choisie);
    // L'anneau du focus se dessine : le bouton a le clavier, venu autrement que par un clic.
    bool anneauVisible() const { return hasFocus() && anneau_; }
    // Prend le clavier d'un autre bouton de la barre, avec son anneau s'il le montrait.
    void prendreFocusDe(const BoutonSection &autre);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int hauteur = 32;
    static constexpr int coteTuile = 22;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;
    void focusInEvent(QFocusEvent *evenement) override;
    bool hitButton(const QPoint &point) const override;

private:
    QFont policeTitre() const;

    QString titre_;
    QString symbole_;
    QColor couleur_;
    bool choisie_;
    std::function<void()> choisir_;
    // Le clavier n'est pas arrivé par un clic : l'anneau se montre. Une fenêtre réactivée rend le clavier
    // tel qu'il était.
    bool anneau_ = true;
};

} // namespace corvane
