#pragma once

#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/General/ModeleGeneral.h"

#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QHBoxLayout;

namespace corvane {

class BoutonReglages;
class TexteReglages;
class ToucheLin;

// Deux arrangements d'enfants : côte à côte quand ils tiennent dans la largeur offerte, sinon l'un sous
// l'autre, alignés à gauche. Le choix se refait quand la largeur change, et quand un enfant change de taille
// voulue, paraît ou disparaît.
class RangeeAjustee : public QWidget
{
    Q_OBJECT

public:
    RangeeAjustee(int ecartCote, int ecartDessous, QWidget *parent = nullptr);

    void ajouter(QWidget *vue);
    bool empilee() const { return empilee_; }
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;

private:
    int largeurCoteACote() const;
    void ajuster();
    void disposer(bool empilee);

    QBoxLayout *disposition_;
    QList<QWidget *> vues_;
    int ecartCote_;
    int ecartDessous_;
    bool empilee_ = false;
};

// Le bandeau de nuit des réglages : un surtitre en capitales, un grand titre, une zone libre, une légende, sur
// un dégradé de velours aux coins arrondis.
class BandeauSonnette : public QWidget
{
    Q_OBJECT

public:
    BandeauSonnette(const QString &surTitre, const QString &titre, const QString &legende, bool legendeEnErreur,
                    QWidget *touches, QWidget *parent = nullptr);

    TexteReglages *surTitre() const { return surTitre_; }
    TexteReglages *titre() const { return titre_; }
    TexteReglages *legende() const { return legende_; }
    bool legendeEnErreur() const { return legendeEnErreur_; }
    void changerLegende(const QString &legende, bool enErreur);

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    TexteReglages *surTitre_;
    TexteReglages *titre_;
    TexteReglages *legende_;
    bool legendeEnErreur_ = false;
};

// Le bandeau de la touche d'ouverture : ses touches (ou l'invite pendant l'enregistrement), « Changer le
// raccourci » / « Annuler », « Par défaut », et la légende. Il suit l'état des réglages et n'a pas d'état à
// lui. Pendant l'enregistrement, il prend le clavier de tout le bureau : les combinaisons que d'autres tiennent
// (le gestionnaire de fenêtres) lui parviennent aussi. Caché ou détruit, il arrête un enregistrement en cours.
class BandeauRaccourci : public QWidget
{
    Q_OBJECT

public:
    explicit BandeauRaccourci(EtatReglages &etat, QWidget *parent = nullptr);
    ~BandeauRaccourci() override;

    BandeauSonnette *sonnette() const { return sonnette_; }
    BoutonReglages *boutonPrincipal() const { return principal_; }
    BoutonReglages *boutonParDefaut() const { return parDefaut_; }
    // Les touches dessinées, dans l'ordre ; vide pendant l'enregistrement.
    QStringList touches() const;
    bool inviteVisible() const;
    RangeeAjustee *zoneTouches() const { return zone_; }

protected:
    void hideEvent(QHideEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;

private:
    void actualiser();
    void suivreClavier();

    EtatReglages &etat_;
    QPointer<EtatReglages> suivi_;
    BandeauSonnette *sonnette_ = nullptr;
    RangeeAjustee *zone_ = nullptr;
    QWidget *clavier_ = nullptr;
    QHBoxLayout *rangeeTouches_ = nullptr;
    QWidget *invite_ = nullptr;
    QList<ToucheLin *> capuchons_;
    BoutonReglages *principal_ = nullptr;
    BoutonReglages *parDefaut_ = nullptr;
    bool clavierPris_ = false;
    // Pendant qu'il se cache, le bandeau ne refait pas ses touches : il le fera en se montrant.
    bool enMasquage_ = false;
    bool aActualiser_ = false;
};

} // namespace corvane
