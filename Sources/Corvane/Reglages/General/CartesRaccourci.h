#pragma once

#include "Corvane/Reglages/General/ModeleGeneral.h"

#include <QWidget>

#include <functional>

namespace corvane {

class BoutonReglages;
class RangeeAjustee;

// Le cadre commun des deux cartes : un symbole et un titre en tête, le fond et le bord de la carte.
class CarteRaccourci : public QWidget
{
    Q_OBJECT

public:
    enum class Genre
    {
        prise,
        partagee,
    };

    Genre genre() const { return genre_; }
    // Les textes montrés, dans l'ordre (titre compris), pour la lecture et les essais.
    const QStringList &textes() const { return textes_; }
    BoutonReglages *boutonRepli() const { return repli_; }
    RangeeAjustee *boutons() const { return boutons_; }

protected:
    CarteRaccourci(Genre genre, QWidget *parent);

    void ajouterTexte(const QString &texte, bool principal, bool puce = false);
    void ajouterBoutons(const QList<BoutonReglages *> &boutons);
    void paintEvent(QPaintEvent *evenement) override;

    BoutonReglages *repli_ = nullptr;

private:
    Genre genre_;
    QStringList textes_;
    RangeeAjustee *boutons_ = nullptr;
};

// La carte d'une touche prise : ce qui la tient, comment la libérer, ce qui se passe ensuite, le repli libre et
// le panneau des réglages du clavier.
class CarteRaccourciPris : public CarteRaccourci
{
    Q_OBJECT

public:
    // `ouvrirPanneau` ouvre le panneau des réglages du système que la carte nomme.
    // `reglagesDisponibles` faux : le bureau n'a pas de réglages du clavier, la carte n'a pas ce bouton.
    CarteRaccourciPris(const AideRaccourciPris &aide, std::function<void()> utiliserRepli,
                       std::function<void(ModeleGeneral::PanneauClavier)> ouvrirPanneau,
                       bool reglagesDisponibles = true, QWidget *parent = nullptr);

    // Rien quand le bureau n'a pas de réglages du clavier.
    BoutonReglages *boutonReglages() const { return reglages_; }

private:
    BoutonReglages *reglages_ = nullptr;
};

// La carte d'une touche partagée : l'avis, et le repli libre quand il y en a un.
class CarteRaccourciPartage : public CarteRaccourci
{
    Q_OBJECT

public:
    CarteRaccourciPartage(const AideRaccourciPartage &aide, std::function<void()> utiliserRepli,
                          QWidget *parent = nullptr);
};

} // namespace corvane
