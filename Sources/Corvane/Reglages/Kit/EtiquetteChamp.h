#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace corvane {

// L'étiquette d'un champ de formulaire : son nom, et une consigne courte à droite quand tout tient sur une
// ligne, dessous sinon. Les deux textes vont à la ligne plutôt que d'être coupés. Un seul élément pour
// l'accessibilité, qui lit le nom puis la consigne.
class EtiquetteChamp : public QWidget
{
    Q_OBJECT

public:
    // Au moins 10 points entre le nom et la consigne sur une ligne ; 2 entre eux empilés.
    static constexpr double ecartLigne = 10;
    static constexpr double ecartPile = 2;

    // Tout tient-il sur une ligne de cette largeur ? Sans consigne, toujours.
    static bool surUneLigne(double largeur, double largeurNom, std::optional<double> largeurConsigne);

    EtiquetteChamp(const QString &titre, std::optional<QString> consigne = std::nullopt, QWidget *parent = nullptr);

    const QString &titre() const { return titre_; }
    const std::optional<QString> &consigne() const { return consigne_; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    struct Placement
    {
        QRectF nom;
        QRectF consigne;
    };
    Placement placer(double largeur) const;

    QString titre_;
    std::optional<QString> consigne_;
};

} // namespace corvane
