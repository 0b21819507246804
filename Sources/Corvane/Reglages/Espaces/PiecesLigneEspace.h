#pragma once

#include "Corvane/Socle/CharteReglages.h"
#include "CorvaneCore/Fenetres/Dispositions.h"

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QVBoxLayout;

namespace corvane {

class StyleBascule;
class TexteReglages;

// Les petites vues d'une ligne d'espace. Elles ne gardent rien : chaque action est une fonction que la ligne
// leur donne et qui passe par le rangeur.

// Le badge « En cours » de l'espace en service : un texte dans une capsule, toujours à sa taille.
class PastilleEnCours : public QWidget
{
    Q_OBJECT

public:
    static constexpr CouleurCharte texte = CharteReglages::dynamique({0x1F2FB8, 1}, {0xB8C4FF, 1});
    static constexpr CouleurCharte fond = CharteReglages::dynamique({0x1F2FB8, 0.09}, {0x4A5FF0, 0.24});
    static constexpr int hauteur = 20;

    explicit PastilleEnCours(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QString libelle_;
};

// Le bouton qui plie ou déplie un contenu : un chevron, et un titre quand il en a un.
class Depli : public QAbstractButton
{
    Q_OBJECT

public:
    explicit Depli(const QString &titre = {}, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;
};

// Un bloc titré du contenu : son titre discret, puis ses vues.
class BlocContenu : public QWidget
{
    Q_OBJECT

public:
    BlocContenu(const QString &titre, const QList<QWidget *> &contenu, QWidget *parent = nullptr);

    TexteReglages *titre() const { return titre_; }

private:
    TexteReglages *titre_;
};

// Une liste encadrée : un rectangle arrondi sur le fond de la fenêtre, bordé d'un trait ; ses lignes se
// touchent, séparées par les filets que la ligne y met.
class CadreListe : public QWidget
{
    Q_OBJECT

public:
    explicit CadreListe(QWidget *parent = nullptr);

    void ajouter(QWidget *vue);

    static constexpr double rayon = 8;

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QVBoxLayout *pile_;
};

// Une ligne d'une liste : son texte sur une ligne, coupé au milieu s'il est trop long, et un bouton pour la
// retirer.
class LigneContenu : public QWidget
{
    Q_OBJECT

public:
    LigneContenu(const QString &texte, const std::optional<QString> &aide, bool marge, bool occupe,
                 std::function<void()> retirer, QWidget *parent = nullptr);

    const QString &texte() const { return texte_; }
    QAbstractButton *boutonRetirer() const { return retirer_; }

private:
    QString texte_;
    QAbstractButton *retirer_;
};

// Un texte d'explication, pâle, à la ligne autant qu'il faut.
class TexteContenu : public QWidget
{
    Q_OBJECT

public:
    explicit TexteContenu(const QString &texte, QWidget *parent = nullptr);

    TexteReglages *texte() const { return texte_; }

private:
    TexteReglages *texte_;
};

// Une option et son petit interrupteur ; inactive, son titre se voile.
class LigneOption : public QWidget
{
    Q_OBJECT

public:
    LigneOption(const QString &titre, bool allume, std::function<void(bool)> changer, QWidget *parent = nullptr);

    StyleBascule *bascule() const { return bascule_; }
    // Montre la valeur publiée, sans rien changer.
    void montrer(bool allume);
    double opaciteTitre() const;

protected:
    void changeEvent(QEvent *evenement) override;

private:
    TexteReglages *titre_;
    StyleBascule *bascule_;
    QGraphicsOpacityEffect *voile_;
};

// Une disposition enregistrée : son libellé et le bouton pour l'oublier ; dépliée, ses fenêtres, chacune
// avec son bouton pour la retirer.
class PlaceFenetres : public QWidget
{
    Q_OBJECT

public:
    PlaceFenetres(const Disposition &disposition, bool occupe, bool deplie, std::function<void()> oublier,
                  std::function<void(qsizetype)> retirer, std::function<void(bool)> deplier, QWidget *parent = nullptr);

    Depli *depli() const { return depli_; }
    QAbstractButton *boutonOublier() const { return oublier_; }
    // Les lignes des fenêtres, vides quand elle est pliée.
    QList<LigneContenu *> fenetres() const;

private:
    Depli *depli_;
    QAbstractButton *oublier_;
    QWidget *contenu_ = nullptr;
};

} // namespace corvane
