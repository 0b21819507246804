#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace corvane {

// Une touche de clavier dessinée, face de lin et tranche plus sombre dessous, comme un vrai capuchon : une
// touche de la touche d'ouverture (« Ctrl », « Espace »…, voir NomsTouches). Elle garde sa taille idéale. La
// tranche dépasse sous la face : le widget la compte dans sa hauteur.
class ToucheLin : public QWidget
{
    Q_OBJECT

public:
    enum class Taille
    {
        grande,
        petite
    };

    // Les nombres d'une taille, en points.
    struct Mesures
    {
        double police;
        double margeHorizontale;
        double largeurMin;
        double hauteurMin;
        double rayon;
        double tranche;
    };
    static Mesures mesures(Taille taille);
    // La face de la touche (sans la tranche) pour ce texte, la largeur minimale donnée ou celle de la taille.
    static QSizeF face(const QString &symbole, Taille taille, std::optional<double> largeurMin = std::nullopt);

    ToucheLin(const QString &symbole, Taille taille = Taille::grande, std::optional<double> largeurMin = std::nullopt,
              QWidget *parent = nullptr);

    const QString &symbole() const { return symbole_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QString symbole_;
    Taille taille_;
    std::optional<double> largeurMin_;
};

} // namespace corvane
