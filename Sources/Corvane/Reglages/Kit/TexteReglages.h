#pragma once

#include "Corvane/Socle/CharteReglages.h"

#include <QFont>
#include <QString>
#include <QWidget>

namespace corvane {

// Un texte des réglages, tel que donné : une police, une couleur de la charte résolue au dessin, à la ligne
// autant qu'il faut (jamais coupé) ou sur une seule ligne (coupé d'une ellipse). Sa hauteur suit sa largeur.
class TexteReglages : public QWidget
{
    Q_OBJECT

public:
    TexteReglages(QString texte, QFont police, const CouleurCharte &couleur, QWidget *parent = nullptr);

    const QString &texte() const { return texte_; }
    void changerTexte(const QString &texte);
    const CouleurCharte &couleur() const { return couleur_; }
    void changerCouleur(const CouleurCharte &couleur);
    // Sur une ligne : le texte trop long finit par une ellipse. Par défaut, à la ligne.
    void uneLigne(bool seule);
    // Le texte ne s'étend pas au-delà de cette largeur, même dans une vue plus large.
    void limiterLargeur(int largeur);
    // Un titre pour l'accessibilité.
    void marquerTitre();
    // Chaque ligne centrée dans la largeur du texte (à gauche par défaut).
    void centrer(bool centre);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return !uneLigne_; }
    int heightForWidth(int largeur) const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    int largeurTexte(int largeur) const;
    QRectF encombrement(int largeur) const;

    QString texte_;
    CouleurCharte couleur_;
    bool uneLigne_ = false;
    bool centre_ = false;
    int largeurMax_ = QWIDGETSIZE_MAX;
};

} // namespace corvane
