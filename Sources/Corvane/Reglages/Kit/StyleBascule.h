#pragma once

#include <QAbstractButton>
#include <QEasingCurve>
#include <QVariantAnimation>

class QPainter;

namespace corvane {

// L'interrupteur des réglages : une piste en capsule et un bouton blanc qui glisse. Sa valeur est l'état
// coché du bouton Qt (`isChecked`, `toggled`) : un clic sur la piste ou Espace l'inverse, et tout changement,
// d'où qu'il vienne, glisse en 0,15 s. Son libellé ne se dessine pas : il le nomme pour l'accessibilité, la
// ligne qui le porte montrant le titre.
class StyleBascule : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Taille
    {
        normale,
        petite
    };

    // La piste et le bouton d'une taille, en points.
    struct Mesures
    {
        double largeur;
        double hauteur;
        double bouton;
    };
    static Mesures mesures(Taille taille);
    // La place du widget : la piste et, autour, la marge de l'anneau du focus.
    static QSize encombrement(Taille taille);

    // Ce que fait un appui, sans widget : inversé seulement quand l'interrupteur est actif.
    struct Interrupteur
    {
        bool allume = false;
        bool actif = true;

        // Inverse la valeur quand l'interrupteur est actif ; dit si l'appui est traité (sinon il passe).
        bool basculer();
        // Le bord gauche du bouton sur la piste à `avancee` (0 éteint, 1 allumé).
        static double gaucheBouton(Taille taille, double avancee);
    };

    // L'interrupteur dessiné sans widget, sa place commençant à `origine`, le bouton à `avancee` sur sa course,
    // à l'opacité du peintre.
    static void dessiner(QPainter &peintre, const QPointF &origine, Taille taille, double avancee, bool focus);
    // Le point, pris dans sa place, touche-t-il la piste ?
    static bool touche(Taille taille, const QPointF &position);

    // Le glissement : sortie adoucie, 0,15 s.
    static constexpr int dureeAnimation = 150;
    static QEasingCurve animation() { return QEasingCurve(QEasingCurve::OutQuad); }

    explicit StyleBascule(const QString &libelle, Taille taille = Taille::normale, QWidget *parent = nullptr);

    Taille taille() const { return taille_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;
    void keyReleaseEvent(QKeyEvent *evenement) override;
    bool hitButton(const QPoint &position) const override;

private:
    void suivreValeur(bool allume);

    Taille taille_;
    // 0 éteint, 1 allumé ; entre les deux pendant le glissement.
    double avancee_ = 0;
    QVariantAnimation glissement_;
};

} // namespace corvane
