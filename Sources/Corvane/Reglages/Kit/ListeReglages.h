#pragma once

#include <QAccessible>
#include <QHash>
#include <QList>
#include <QListView>
#include <QMargins>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QVariantAnimation>

namespace corvane {

// Ce que les modèles des listes des réglages donnent à la ligne du kit, en plus du nom
// (`Qt::AccessibleTextRole`) que lit l'accessibilité.
enum RoleLigne : int
{
    // Le mot, en puce.
    roleMot = Qt::UserRole + 1,
    // La première ligne des textes ; vide, le détail tient seul sur une ligne.
    roleTitre,
    roleDetail,
    // Un QIcon, dans la place de l'icône quand la ligne en a une.
    roleIcone,
    // L'interrupteur ; coupé, la ligne se voile.
    roleActif,
    // L'interrupteur répond ; sinon il se voile.
    roleBasculable,
    // La ligne que montre l'éditeur.
    roleChoisie,
};

// La forme d'une ligne des listes des réglages. De gauche à droite : l'icône (quand elle a sa place), le mot en
// puce, les textes, l'interrupteur, puis les boutons.
struct GabaritLigne
{
    // Ce que voile un objet coupé : ses textes seuls, ou tout le contenu de la ligne (pas son fond).
    enum class Voile
    {
        textes,
        contenu
    };
    // Ce que fait Espace sur la ligne courante.
    enum class Espace
    {
        basculer,
        ouvrir
    };

    struct Bouton
    {
        QString symbole;
        QString nom;
    };

    int hauteur = 52;
    // Un filet d'un point sous chaque ligne, sur toute la largeur de la liste.
    bool filet = false;
    // La ligne laisse autant de chaque côté dans la liste.
    int retrait = 0;
    QMargins marges;
    // Le côté de l'icône, posée à la marge gauche ; 0 : pas d'icône.
    int placeIcone = 0;
    Voile voile = Voile::textes;
    // La ligne choisie : le fond du survol et la barre de laiton.
    bool fondChoisi = false;
    // Un clic sur la ligne l'ouvre ; sinon, un double clic.
    bool ouvrirAuClic = false;
    Espace espace = Espace::basculer;
    // Ce que dit l'action d'accessibilité qui ouvre la ligne.
    QString nomOuvrir;
    QList<Bouton> boutons;
    // Le bouton que presse Suppr ; -1 : aucun.
    int boutonSupprimer = -1;

    int pas() const { return hauteur + (filet ? 1 : 0); }
};

// Les places des pièces d'une ligne, dans la vue.
struct PiecesLigne
{
    QRect ligne;
    QRect icone;
    QRect puce;
    QRect interrupteur;
    QList<QRect> boutons;
};

class VueListeReglages;

// La ligne du kit, peinte pour chaque élément qui paraît : rien n'est bâti par ligne, une liste de milliers
// d'éléments coûte ce que coûtent ceux qu'on voit. L'interrupteur et les boutons se touchent ici.
class DelegueLigneReglages : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DelegueLigneReglages(GabaritLigne gabarit, QObject *parent = nullptr);

    const GabaritLigne &gabarit() const { return gabarit_; }
    // Les pièces de la ligne peinte dans `cadre`, la place de l'élément dans la vue.
    PiecesLigne pieces(const QRect &cadre) const;
    // L'opacité des textes (gabarit `textes`) ou du contenu (`contenu`) : 1, ou 0,45 pour un objet coupé.
    static double opaciteVoile(const QModelIndex &index);
    // La commande enfoncée se relève sans agir.
    void relacher();

    void paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *evenement, QAbstractItemModel *modele, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

Q_SIGNALS:
    void ouverte(const QModelIndex &index);
    void boutonPresse(const QModelIndex &index, int bouton);

protected:
    // Ce qui se dessine dans la place de l'icône : par défaut l'icône du rôle.
    virtual void dessinerIcone(QPainter &peintre, const QRect &place, const QModelIndex &index) const;

private:
    // Les pièces touchées : -1 l'interrupteur, le rang d'un bouton, ou rien.
    std::optional<int> piece(const PiecesLigne &pieces, const QPoint &position) const;
    void dessinerContenu(QPainter &peintre, const PiecesLigne &pieces, const QModelIndex &index, double opacite,
                         double avancee) const;

    GabaritLigne gabarit_;
    QPersistentModelIndex appui_;
    std::optional<int> pieceAppui_;
};

// La vue des listes des réglages : la ligne du kit pour chaque élément du modèle, le clavier (Haut et Bas
// parcourent, Espace bascule ou ouvre, Entrée ouvre, Suppr presse le bouton qui supprime) et l'accessibilité
// (une liste d'éléments nommés par leur rôle, avec leurs actions). Elle défile elle-même, ou tient toutes ses
// lignes quand le défilement de sa page la porte.
class VueListeReglages : public QListView
{
    Q_OBJECT

public:
    enum class Defilement
    {
        // La vue a la hauteur de toutes ses lignes ; le défilement qui la porte montre la ligne courante.
        page,
        propre
    };

    // La vue prend le délégué ; le modèle doit lui survivre.
    VueListeReglages(QAbstractItemModel *modele, DelegueLigneReglages *delegue, Defilement defilement,
                     QWidget *parent = nullptr);
    ~VueListeReglages() override;

    DelegueLigneReglages *delegue() const { return delegue_; }
    // La hauteur de toutes les lignes.
    int hauteurLignes() const;
    // L'interrupteur de cette ligne sur sa course : 0 éteint, 1 allumé ; entre les deux pendant le glissement.
    double avanceeInterrupteur(const QModelIndex &index) const;
    // Ce que fait l'appui sur l'interrupteur (souris, Espace, accessibilité) : il glisse, la vue le dit.
    void basculer(const QModelIndex &index);
    // L'interface d'accessibilité de la ligne de ce rang.
    QAccessibleInterface *interfaceLigne(int rang) const;

    void scrollTo(const QModelIndex &index, ScrollHint indice = EnsureVisible) override;

Q_SIGNALS:
    void basculee(const QModelIndex &index, bool actif);
    void ouverte(const QModelIndex &index);
    void boutonPresse(const QModelIndex &index, int bouton);

protected:
    void keyPressEvent(QKeyEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
    void focusInEvent(QFocusEvent *evenement) override;
    void currentChanged(const QModelIndex &courant, const QModelIndex &precedent) override;
    void dataChanged(const QModelIndex &haut, const QModelIndex &bas, const QList<int> &roles) override;

private:
    void oublierInterfaces();

    DelegueLigneReglages *delegue_;
    Defilement defilement_;
    QVariantAnimation glissement_;
    QPersistentModelIndex glisse_;
    double avanceeGlisse_ = 0;
    mutable QHash<int, QAccessible::Id> interfaces_;
};

} // namespace corvane
