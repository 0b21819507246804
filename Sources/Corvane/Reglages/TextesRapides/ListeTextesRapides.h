#pragma once

#include "Corvane/Reglages/TextesRapides/LignesTextesRapides.h"
#include "CorvaneCore/TextesRapides/TexteRapide.h"

#include <QList>
#include <QWidget>

class QLineEdit;

namespace corvane {

class TexteReglages;
class TextesRapides;
class VueListeReglages;

// Le champ de recherche de la liste : une loupe puis le champ, sur un rectangle arrondi de 28 de haut, bordé de
// 2 points `velours2` quand il a le focus, d'un trait fin sinon. Son titre est son invite et son nom.
class ChampRecherche : public QWidget
{
    Q_OBJECT

public:
    static constexpr int hauteur = 28;

    explicit ChampRecherche(const QString &titre, QWidget *parent = nullptr);

    QLineEdit *ligne() const { return ligne_; }
    QString texte() const;
    bool auClavier() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void texteModifie(const QString &texte);

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void colorer();

    QLineEdit *ligne_;
};

// La colonne de gauche de la page : la recherche, la vue des textes trouvés (une ligne du kit par texte, peinte
// quand elle paraît : un carnet de milliers de textes s'ouvre aussi vite qu'un court), « Aucun texte rapide
// trouvé. » quand la recherche ne laisse rien, et le pied qui compte tout le carnet. Elle suit le magasin et
// n'agit sur lui que par `activer` et `montrer`. Un clic, Espace, Entrée ou l'action « Modifier » montrent un
// texte dans l'éditeur ; le fond de la ligne choisie (survol et barre de laiton) ne se voile pas.
class ListeTextesRapides : public QWidget
{
    Q_OBJECT

public:
    // Le magasin doit survivre à la liste.
    explicit ListeTextesRapides(TextesRapides &textesRapides, QWidget *parent = nullptr);

    // La hauteur de toutes les lignes : 9 au-dessus et au-dessous de la plus haute de la puce et de l'interrupteur.
    static int hauteurLigne();

    ChampRecherche *champ() const { return champ_; }
    const QString &recherche() const;
    void chercher(const QString &recherche);
    // Les textes trouvés, dans l'ordre du carnet.
    QList<TexteRapide> trouves() const;
    LignesTextesRapides *lignes() const { return lignes_; }
    VueListeReglages *vue() const { return vue_; }
    TexteReglages *aucun() const { return aucun_; }
    // Le pied et son filet ; cachés pour un carnet vide.
    QWidget *pied() const { return pied_; }
    TexteReglages *compte() const { return compte_; }

protected:
    void resizeEvent(QResizeEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void relire();
    void placerAucun();

    TextesRapides &textesRapides_;
    LignesTextesRapides *lignes_ = nullptr;
    ChampRecherche *champ_ = nullptr;
    VueListeReglages *vue_ = nullptr;
    TexteReglages *aucun_ = nullptr;
    QWidget *pied_ = nullptr;
    TexteReglages *compte_ = nullptr;
    QWidget *filet_ = nullptr;
};

// Le filet vertical d'un point sur le bord droit de la liste, tu pour l'accessibilité.
class FiletVertical : public QWidget
{
    Q_OBJECT

public:
    explicit FiletVertical(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *evenement) override;
};

// La colonne de droite sans texte dans l'éditeur : l'accueil d'un carnet vide (deux lignes centrées), rien
// sinon.
class FicheVide : public QWidget
{
    Q_OBJECT

public:
    explicit FicheVide(TextesRapides &textesRapides, QWidget *parent = nullptr);

    // Les deux lignes, cachées quand le carnet n'est pas vide.
    TexteReglages *titre() const { return titre_; }
    TexteReglages *exemple() const { return exemple_; }

private:
    void relire();

    TextesRapides &textesRapides_;
    TexteReglages *titre_ = nullptr;
    TexteReglages *exemple_ = nullptr;
};

} // namespace corvane
