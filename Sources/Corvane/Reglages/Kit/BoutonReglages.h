#pragma once

#include "Corvane/Socle/CharteReglages.h"

#include <QAbstractButton>
#include <QFont>

#include <optional>

class QPainter;

namespace corvane {

// Le libellé des boutons d'ajout : un « + » (que l'accessibilité ne lit pas) puis le titre.
struct LibelleAjout
{
    QString titre;
};

// Le bouton texte des réglages en cinq allures, dessiné par lui-même : un rectangle arrondi de 26 de haut,
// sa couleur, son fond, son ombre et son bord pris à la charte au moment de peindre. Espace et Entrée le
// pressent quand il a le focus ; son texte est son nom pour l'accessibilité.
class BoutonReglages : public QAbstractButton
{
    Q_OBJECT

public:
    // `or_` est l'allure dorée (« or » est un mot réservé du C++).
    enum class Genre
    {
        simple,
        or_,
        bleu,
        rouge,
        surNuit
    };

    // Ce que dessine chaque allure, sans widget.
    struct Aspect
    {
        CouleurCharte texte;
        // Rien : pas de fond. Avec `fondBas`, un dégradé vertical de `fond` (haut) à `fondBas` (bas).
        std::optional<CouleurCharte> fond;
        std::optional<CouleurCharte> fondBas;
        std::optional<CouleurCharte> ombre;
        double flouOmbre = 0;
        std::optional<CouleurCharte> bord;
        double margeHorizontale = 12;
        QFont::Weight poids = QFont::Medium;
    };
    static Aspect aspect(Genre genre);
    // La surface d'une allure dans `cadre` : l'anneau du focus, l'ombre, le fond et le bord, assombris de
    // `delta`. Rend la couleur du texte. Le menu des réglages se peint de même.
    static QColor dessinerSurface(QPainter &peintre, const Aspect &aspect, const QRectF &cadre, bool focus,
                                  double delta = 0);

    static constexpr double hauteur = 26;
    static constexpr double rayon = 6;
    // Enfoncé, le bouton perd 0,06 de luminosité.
    static constexpr double assombrissement = 0.06;

    BoutonReglages(const QString &titre, Genre genre = Genre::simple, QWidget *parent = nullptr);
    BoutonReglages(const LibelleAjout &libelle, Genre genre = Genre::simple, QWidget *parent = nullptr);

    Genre genre() const { return genre_; }
    void definirGenre(Genre genre);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Le symbole avant le titre (« plus » d'un ajout) et celui d'après (« chevron.down » d'un menu).
    void definirSymboles(const QString &avant, const QString &apres);

    void paintEvent(QPaintEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;
    bool hitButton(const QPoint &position) const override;

private:
    QRectF forme() const;
    QFont police() const;
    double largeurContenu() const;

    Genre genre_;
    QString symboleAvant_;
    QString symboleApres_;
};

} // namespace corvane
