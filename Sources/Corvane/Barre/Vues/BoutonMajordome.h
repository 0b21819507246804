#pragma once

#include "Corvane/Barre/ModeleBarre.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace corvane {

// L'icône de la rangée de saisie, 28 × 28 : les étoiles de l'assistant quand le texte s'adresse à lui, sinon
// la loupe du majordome (l'image « majordome-loupe » des ressources, ou une loupe dessinée quand elle manque).
class IconeChamp : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cote = 28;
    // L'image du majordome dans les ressources du programme.
    static constexpr auto cheminLoupe = u":/Images/majordome-loupe.png";

    explicit IconeChamp(QWidget *parent = nullptr);

    void definirVersLAgent(bool versLAgent);
    bool versLAgent() const { return versLAgent_; }
    // L'image du majordome ; une image nulle fait dessiner la loupe.
    void definirLoupe(QImage loupe);

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    bool versLAgent_ = false;
    QImage loupe_;
};

// La zone cliquable posée sur le bouton du majordome : elle prend le premier clic même quand une autre
// fenêtre a le clavier, montre la main et dit le survol. Un appui relâché hors d'elle ne fait rien.
class ZoneMain : public QWidget
{
    Q_OBJECT

public:
    explicit ZoneMain(QWidget *parent = nullptr);

Q_SIGNALS:
    void survolee(bool survolee);
    void cliquee();

protected:
    void enterEvent(QEnterEvent *evenement) override;
    void leaveEvent(QEvent *evenement) override;
    void mousePressEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
};

// Le bouton du majordome, à gauche du champ : il ouvre les réglages. Survolé, il s'éclaire d'un fond et d'un
// liseré de la couleur d'accent, en 0,12 s. Il déborde de 5 points de chaque côté de son icône : la rangée
// le place en conséquence.
class BoutonMajordome : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int debord = 5;
    static constexpr int cote = IconeChamp::cote + 2 * debord;

    struct Opacites
    {
        double fond = 0;
        double lisere = 0;
        friend bool operator==(const Opacites &, const Opacites &) = default;
    };
    static Opacites opacites(bool survole, bool sombre);

    BoutonMajordome(ModeleBarre &modele, QWidget *parent = nullptr);

    // Relit le modèle : survol, destinataire du texte, libellés.
    void actualiser(bool versLAgent);
    IconeChamp &icone() { return *icone_; }
    ZoneMain &zone() { return *zone_; }
    // L'éclairage montré en ce moment, 0 à 1 (l'animation en cours comprise).
    double eclairage() const { return eclairage_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    ModeleBarre &modele_;
    IconeChamp *icone_;
    ZoneMain *zone_;
    QVariantAnimation animation_;
    bool survole_ = false;
    double eclairage_ = 0;
};

} // namespace corvane
