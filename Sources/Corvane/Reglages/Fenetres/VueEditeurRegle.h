#pragma once

#include "Corvane/Reglages/Fenetres/ModeleFenetres.h"
#include "Corvane/Socle/Feuille.h"

#include <QHash>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

namespace corvane {

class BoutonMenu;
class BoutonReglages;
class CarteReglages;
class ChampReglages;
class CiblePicker;
class DetailLigne;
class FocusPage;
class StyleBascule;
class TexteReglages;
struct ChoixAppli;

// Un pas des réglages de la grille : son libellé (13 points, chiffres à chasse fixe), puis « − » et « + ».
class PasFiche : public QWidget
{
    Q_OBJECT

public:
    PasFiche(const QString &accessible, qint64 minimum, qint64 maximum, qint64 pas, QWidget *parent = nullptr);

    // Montre cette valeur sous ce libellé ; les boutons s'éteignent aux bornes.
    void montrer(const QString &libelle, qint64 valeur);
    TexteReglages *libelle() const { return libelle_; }
    BoutonReglages *moins() const { return moins_; }
    BoutonReglages *plus() const { return plus_; }

Q_SIGNALS:
    // Un pas de l'utilisateur : la nouvelle valeur, dans les bornes.
    void pas(qint64 valeur);

private:
    qint64 minimum_;
    qint64 maximum_;
    qint64 pas_;
    qint64 valeur_ = 0;
    TexteReglages *libelle_;
    BoutonReglages *moins_;
    BoutonReglages *plus_;
};

// La fiche d'une règle de grille, modale sur la fenêtre des réglages : le nom et l'écran, la grille, la fenêtre
// au-dessus de laquelle elle s'arrête, les cases. Elle travaille sur sa propre copie et ne rend la règle qu'à
// « Enregistrer » ; toute autre fermeture l'oublie.
class VueEditeurRegle : public Feuille
{
    Q_OBJECT

public:
    // Les applications à offrir, celles que la règle nomme en plus (`ChoixAppli::proposees`).
    using Proposer = std::function<QList<ChoixAppli>(const QStringList &enPlus)>;

    static constexpr int largeur = 600;
    // Assez pour le modèle de Telegram (six cases) sans défilement, avec les contrôles d'ici et leur anneau.
    static constexpr int hauteurMax = 720;

    // Le système de fenêtres doit survivre à la fiche.
    VueEditeurRegle(EditeurRegle editeur, Proposer proposer, std::function<void(const RegleGrille &)> enregistrer,
                    plateforme::GestionnaireFenetres &fenetres, QWidget *parent = nullptr);
    ~VueEditeurRegle() override;

    const EditeurRegle &editeur() const { return editeur_; }
    // La hauteur qu'elle prend en paraissant : la naturelle quand elle tient, jamais plus que l'écran.
    int hauteurMontree() const;

    // Lecture, pour les essais et les images.
    ChampReglages *champNom() const { return champNom_; }
    ChampReglages *champEcran() const { return champEcran_; }
    BoutonMenu *menuEcrans() const { return menuEcrans_; }
    PasFiche *pasColonnes() const { return colonnes_; }
    PasFiche *pasLignes() const { return lignes_; }
    PasFiche *pasMarge() const { return marge_; }
    StyleBascule *basculeDessus() const { return bascule_; }
    CiblePicker *cibleDessus() const { return cibleDessus_; }
    QList<CiblePicker *> ciblesCases() const;
    // Les boutons « Monter », « Descendre », « Supprimer » de la case de ce rang.
    QList<QAbstractButton *> boutonsCase(qsizetype rang) const;
    BoutonReglages *ajouterCase() const { return ajouter_; }
    DetailLigne *avertissement() const { return avertissement_; }
    TexteReglages *aide() const { return aide_; }
    BoutonReglages *boutonAnnuler() const { return annuler_; }
    BoutonReglages *boutonEnregistrer() const { return enregistrer_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;

private:
    QWidget *construireNomEtEcran();
    QWidget *construireGrille();
    QWidget *construireDessus();
    QWidget *construireCases();
    QWidget *construireBoutons();
    void refaireDessus();
    void refaireCases();
    void relire();
    void valider();
    int repereCase(const QUuid &cible);
    QList<ChoixAppli> applis() const;
    QStringList identifiantsOfferts() const;

    EditeurRegle editeur_;
    Proposer proposer_;
    std::function<void(const RegleGrille &)> rendre_;
    FocusPage *focus_;
    QWidget *champs_ = nullptr;
    QWidget *boutons_ = nullptr;
    QHash<QUuid, int> reperes_;
    ChampReglages *champNom_ = nullptr;
    ChampReglages *champEcran_ = nullptr;
    BoutonMenu *menuEcrans_ = nullptr;
    PasFiche *colonnes_ = nullptr;
    PasFiche *lignes_ = nullptr;
    PasFiche *marge_ = nullptr;
    StyleBascule *bascule_ = nullptr;
    CarteReglages *carteDessus_ = nullptr;
    QPointer<QWidget> boiteDessus_;
    CiblePicker *cibleDessus_ = nullptr;
    QVBoxLayout *lignesCases_ = nullptr;
    QList<QWidget *> rangsCases_;
    BoutonReglages *ajouter_ = nullptr;
    DetailLigne *avertissement_ = nullptr;
    TexteReglages *aide_ = nullptr;
    BoutonReglages *annuler_ = nullptr;
    BoutonReglages *enregistrer_ = nullptr;
    bool enregistree_ = false;
};

} // namespace corvane
