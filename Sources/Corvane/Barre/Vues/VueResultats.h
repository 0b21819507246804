#pragma once

#include "Corvane/Barre/ModeleBarre.h"
#include "Corvane/Barre/Vues/LigneCliquable.h"
#include "Corvane/Socle/Icones.h"
#include "CorvaneCore/Classement/Resultats.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace corvane::vues {

// L'en-tête d'une section : son titre sur 26 de haut, ou rien du tout (hauteur nulle) pour le bloc de tête.
class EnTeteSection : public QWidget
{
    Q_OBJECT

public:
    explicit EnTeteSection(GenreSection genre, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // Le titre montré, dans la langue de l'interface.
    const QString &titre() const { return titre_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    void intituler();

    GenreSection genre_;
    QString titre_;
};

// Une ligne de résultat, 44 de haut : l'icône, le titre et le sous-titre, et sur la ligne choisie le fond
// discret et la touche « ↩ ». Un clic la signale ; le survol ne change rien.
class LigneResultat : public LigneCliquable
{
    Q_OBJECT

public:
    // `accessibilite` : le programme peut coller ; relue chaque fois que le sous-titre est écrit.
    LigneResultat(Resultat resultat, bool choisie, Icones &icones, const std::function<bool()> &accessibilite,
                  QWidget *parent = nullptr);

    // La ligne montre un autre résultat : la liste réutilise ses lignes d'une frappe à l'autre.
    void definirResultat(Resultat resultat, Icones &icones, const std::function<bool()> &accessibilite);
    const Resultat &resultat() const { return resultat_; }
    bool choisie() const { return choisie_; }
    void definirChoisie(bool choisie);
    const QString &titre() const { return titre_; }
    const QString &sousTitre() const { return sousTitre_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    void dessinerIcone(QPainter &peintre, const QRectF &cadre) const;

    Icones &icones_;
    Resultat resultat_;
    bool choisie_;
    QString titre_;
    QString sousTitre_;
    QIcon image_;
    // L'image de l'icône telle que la ligne la montre, à cette taille.
    mutable QPixmap pixmap_;
    mutable QSize taillePixmap_;
};

// La liste des sections de la barre, sous le champ, en mode recherche. Elle suit le modèle : refaite quand
// les sections changent, et elle fait défiler juste assez pour montrer la ligne choisie quand le choix bouge.
// Sa hauteur est celle des mesures de la barre : tout jusqu'à 404, puis elle défile.
class VueResultats : public QScrollArea
{
    Q_OBJECT

public:
    // Le modèle et les icônes doivent survivre à la vue.
    VueResultats(ModeleBarre &modele, Icones &icones, std::function<bool()> accessibilite, QWidget *parent = nullptr);

    // Montre ces sections avec ce choix : ce que la vue fait à chaque publication du modèle. Les lignes ne sont
    // refaites que si les sections ont changé.
    void afficher(const QList<SectionResultats> &sections, int selection);
    // Les lignes dans l'ordre de l'affichage.
    const QList<LigneResultat *> &lignes() const { return lignes_; }
    QSize sizeHint() const override;
    // Le repère du défilement, sur le bord droit : montré tant que la liste ne tient pas, il dit où l'on est.
    QWidget *repere() const { return repere_; }
    // Charge d'avance ce que le premier dessin d'une liste chargerait : le thème d'icônes, la base des types,
    // l'icône du navigateur, le lecteur d'images, les polices des lignes et leurs glyphes, les tuiles ; et fait,
    // cachées, les lignes d'une liste pleine et les en-têtes des sections. Tout d'un coup, ou par les étapes de
    // `etapesPrechauffage`, chacune de quelques millisecondes, à faire à des tours de boucle différents.
    void prechauffer();
    QList<std::function<void()>> etapesPrechauffage();
    // Tire d'avance, à la taille des lignes, les icônes de ces applications, quelques-unes par tour de boucle :
    // la première liste qui les montre ne lit plus leurs entrées ni leurs images.
    void prechaufferIcones(QList<Adresse> applis);
    // Sur une liste vide, dessine hors écran, sur les lignes cachées de la réserve, ces sections : ce qu'une
    // première liste trouverait froid après un long repos (les lignes, leurs icônes, leurs textes mis en forme)
    // est repris avant elle. Rien de ce qui est montré ne change.
    void repeter(const QList<SectionResultats> &sections);
    // Les dessins gardés qu'une lettre peut faire paraître, tracés s'ils ne le sont plus : les tuiles de ces
    // commandes (une seule lettre peut montrer n'importe laquelle) et des autres lignes, les bouts du repère.
    void prechaufferDessins(const QList<ElementCommande> &commandes) const;

protected:
    void resizeEvent(QResizeEvent *evenement) override;

private:
    void suivreModele();
    void placerRepere();
    void reconstruire();
    // Dessinée dans une image jetée, à la largeur de la liste.
    void dessinerHorsEcran(QWidget &vue) const;
    // Une ligne de plus dans la réserve, cachée tant qu'une liste ne la prend pas.
    LigneResultat *nouvelleLigne(const Resultat &resultat);
    // La ligne de ce rang dans la réserve, qui montre désormais ce résultat ; faite s'il en manque.
    LigneResultat *ligneDeReserve(qsizetype rang, const Resultat &resultat);
    EnTeteSection *enTete(GenreSection genre);
    int aMontrer() const;
    void marquerChoisie();
    void montrerChoisie();

    ModeleBarre &modele_;
    Icones &icones_;
    std::function<bool()> accessibilite_;
    QWidget *contenu_ = nullptr;
    QWidget *repere_ = nullptr;
    QList<SectionResultats> sections_;
    QList<LigneResultat *> lignes_;
    // Le genre et le nombre de lignes de chaque section montrée, dans l'ordre ; rien avant la première.
    std::optional<QList<std::pair<GenreSection, qsizetype>>> forme_;
    // Les lignes et les en-têtes déjà faits, gardés pour la liste suivante.
    QList<LigneResultat *> reserveLignes_;
    QHash<GenreSection, EnTeteSection *> reserveEnTetes_;
    int selection_ = -1;
};

} // namespace corvane::vues
