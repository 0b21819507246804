#pragma once

#include "Corvane/Reglages/TextesRapides/ModeleListeTextesRapides.h"
#include "CorvaneCore/TextesRapides/TexteRapide.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLineEdit;
class QScrollArea;

namespace corvane {

class MotEnPuce;
class StyleBascule;
class TexteReglages;
class TextesRapides;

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

// Une ligne de la liste : le mot en puce, l'aperçu (tel que tapé, coupé au bout) et l'interrupteur « Actif ».
// Son contenu se voile à 0,45 quand le texte est coupé ; le fond de la ligne choisie (survol et barre de laiton)
// ne se voile pas. Un clic, Espace ou l'action « Modifier » demandent à la montrer dans l'éditeur.
class LigneTexteRapide : public QWidget
{
    Q_OBJECT

public:
    LigneTexteRapide(const TexteRapide &texteRapide, bool choisie, QWidget *parent = nullptr);

    // La hauteur de toutes les lignes : 9 au-dessus et au-dessous de la plus haute de la puce et de l'interrupteur.
    static int hauteurLigne();

    const TexteRapide &texteRapide() const { return texteRapide_; }
    void changer(const TexteRapide &texteRapide);
    bool choisie() const { return choisie_; }
    void definirChoisie(bool choisie);
    // L'interrupteur suit la lecture seule du carnet ; la ligne reste choisissable.
    void definirModifiable(bool modifiable);
    StyleBascule *interrupteur() const { return interrupteur_; }
    TexteReglages *apercu() const { return apercu_; }
    // 1, ou 0,45 pour un texte coupé.
    double opaciteContenu() const;
    // Ce que fait l'action d'accessibilité « Modifier ».
    void modifier();

Q_SIGNALS:
    void aMontrer();
    void basculee(bool actif);

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void mousePressEvent(QMouseEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;
    void focusInEvent(QFocusEvent *evenement) override;
    void focusOutEvent(QFocusEvent *evenement) override;

private:
    TexteRapide texteRapide_;
    bool choisie_ = false;
    QWidget *contenu_ = nullptr;
    QGraphicsOpacityEffect *voile_ = nullptr;
    MotEnPuce *puce_ = nullptr;
    TexteReglages *apercu_ = nullptr;
    StyleBascule *interrupteur_ = nullptr;
};

// La colonne de gauche de la page : la recherche, les lignes des textes trouvés (bâties quand elles paraissent
// dans le défilement : un carnet de milliers de textes s'ouvre aussi vite qu'un court), « Aucun texte rapide
// trouvé. » quand la recherche ne laisse rien, et le pied qui compte tout le carnet. Elle suit le magasin et
// n'agit sur lui que par `activer` et `montrer`. Sa seule donnée propre est la recherche.
class ListeTextesRapides : public QWidget
{
    Q_OBJECT

public:
    // Le magasin doit survivre à la liste.
    explicit ListeTextesRapides(TextesRapides &textesRapides, QWidget *parent = nullptr);

    ChampRecherche *champ() const { return champ_; }
    const QString &recherche() const { return recherche_; }
    void chercher(const QString &recherche);
    // Les textes trouvés, dans l'ordre du carnet.
    QList<TexteRapide> trouves() const;
    // Les lignes des textes trouvés, dans leur ordre ; nulles pour celles qui n'ont pas encore paru.
    const QList<LigneTexteRapide *> &lignes() const { return lignes_; }
    // La ligne de ce rang parmi les trouvés, bâtie au besoin.
    LigneTexteRapide *ligne(qsizetype rang);
    TexteReglages *aucun() const { return aucun_; }
    // Le pied et son filet ; cachés pour un carnet vide.
    QWidget *pied() const { return pied_; }
    TexteReglages *compte() const { return compte_; }
    QScrollArea *defilement() const { return defilement_; }

protected:
    void resizeEvent(QResizeEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void relire();
    void filtrer();
    void placer();
    void batirVisibles();
    void suivreFiche();
    void suivreLectureSeule();

    TextesRapides &textesRapides_;
    ModeleListeTextesRapides modele_;
    QString recherche_;
    QList<qsizetype> rangs_;
    QList<LigneTexteRapide *> lignes_;
    ChampRecherche *champ_ = nullptr;
    QScrollArea *defilement_ = nullptr;
    QWidget *corps_ = nullptr;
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
