#pragma once

#include "Corvane/Barre/ModeleBarre.h"
#include "Corvane/Barre/Vues/BoutonMajordome.h"

#include <QLineEdit>
#include <QWidget>

#include <optional>

namespace corvane {

// Le champ où l'on tape. Il ne réécrit jamais un texte égal au sien (le curseur ne saute pas pendant la
// frappe) et, à chaque nouvelle ouverture de la barre, prend le clavier et sélectionne tout son texte, pour
// que la frappe le remplace.
class ChampTexte : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int taillePolice = 23;

    explicit ChampTexte(QWidget *parent = nullptr);

    // Reprend l'état voulu ; un nouveau compte d'ouvertures fait prendre le clavier au tour suivant.
    void actualiser(const QString &texte, const QString &indication, int ouvertures);
    // Une méthode de saisie compose un texte : ses touches ne sont pas celles de la barre.
    bool compose() const { return compose_; }

    // Où s'écrit le texte, dans le champ.
    QRect cadreTexte() const;
    // La police de l'invitation du champ vide : celle du champ, réduite juste assez pour que l'invitation entière
    // tienne dans le cadre du texte, quelle que soit la langue.
    QFont policeIndication() const { return invitation(cadreTexte().width()).police; }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void inputMethodEvent(QInputMethodEvent *evenement) override;
    void focusOutEvent(QFocusEvent *evenement) override;

private:
    // L'invitation ajustée à une largeur : sa police et ce qui s'en écrit.
    struct Invitation
    {
        QString texte;
        int largeur = 0;
        QFont base;
        QFont police;
        QString ecrite;
    };
    const Invitation &invitation(int largeur) const;

    int ouverturesVues_ = 0;
    bool compose_ = false;
    mutable std::optional<Invitation> invitation_;
};

// La rangée de saisie, 60 de haut : le bouton du majordome puis le champ.
class ChampSaisie : public QWidget
{
    Q_OBJECT

public:
    static constexpr int hauteur = 60;
    static constexpr int marge = 20;
    static constexpr int espacement = 14;

    // Le texte s'adresse-t-il à l'assistant : toujours en conversation, jamais en nommant un espace, et en
    // recherche quand il commence par « @ » et son nom.
    static bool versLAgent(const ModeleBarre &modele);
    // Le texte gris du champ vide.
    static QString indication(const ModeleBarre &modele);

    explicit ChampSaisie(ModeleBarre &modele, QWidget *parent = nullptr);

    void actualiser();
    ChampTexte &champ() { return *champ_; }
    BoutonMajordome &bouton() { return *bouton_; }

private:
    ModeleBarre &modele_;
    BoutonMajordome *bouton_;
    ChampTexte *champ_;
};

} // namespace corvane
