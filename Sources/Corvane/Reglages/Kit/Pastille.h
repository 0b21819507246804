#pragma once

#include <QString>
#include <QWidget>

namespace corvane {

// La pastille d'une autorisation : une coche verte quand elle est accordée, une horloge ambre quand elle
// reste à donner, et son texte, dans une capsule de 24 de haut. Un seul élément pour l'accessibilité.
class Pastille : public QWidget
{
    Q_OBJECT

public:
    enum class Genre
    {
        accordee,
        aDonner
    };

    static constexpr double hauteur = 24;
    static constexpr double margeAvant = 8;
    static constexpr double margeApres = 10;
    static constexpr double ecart = 6;
    static constexpr double coteSymbole = 10.5;

    // Le symbole d'un genre : « checkmark » ou « clock ».
    static QString symbole(Genre genre);

    Pastille(Genre genre, const QString &texte, QWidget *parent = nullptr);

    Genre genre() const { return genre_; }
    const QString &texte() const { return texte_; }
    void definir(Genre genre, const QString &texte);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    Genre genre_;
    QString texte_;
};

} // namespace corvane
