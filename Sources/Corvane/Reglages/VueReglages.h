#pragma once

#include "Corvane/Reglages/General/VueReglagesGeneral.h"
#include "Corvane/Reglages/ModeleReglages.h"
#include "Corvane/Socle/OngletReglages.h"
#include "CorvaneCore/Pages/Navigateurs.h"
#include "Plateforme/RecherchesAlfred.h"

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <array>
#include <functional>

class QVBoxLayout;

namespace corvane {

class BoutonSection;
class CarteIdentite;
class Compte;
class EtatReglages;
class Icones;
class Localisation;
class MisesAJour;
class PortRangeur;
class Raccourcis;
class SourcePagesWeb;
class TextesRapides;
class TexteReglages;

// La carte d'identité de la barre latérale qui suit le gestionnaire des mises à jour : redessinée chaque fois
// qu'il publie.
class IdentiteSuivie : public QWidget
{
    Q_OBJECT

public:
    explicit IdentiteSuivie(MisesAJour &misesAJour, QWidget *parent = nullptr);

    ModeleReglages::Identite valeurs() const;

private:
    void relire();

    MisesAJour &misesAJour_;
    CarteIdentite *carte_ = nullptr;
};

// La barre latérale des réglages : la carte d'identité, puis un bouton par onglet ; un clic choisit l'onglet
// dans l'état des réglages.
class BarreLateraleReglages : public QWidget
{
    Q_OBJECT

public:
    static constexpr int largeur = 230;

    BarreLateraleReglages(EtatReglages &etat, MisesAJour *misesAJour, QWidget *parent = nullptr);

    // Le bouton de cet onglet.
    BoutonSection *bouton(OngletReglages onglet) const;

protected:
    bool event(QEvent *evenement) override;
    void paintEvent(QPaintEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;

private:
    void montrerOnglet(OngletReglages onglet);
    // Le clavier de la fenêtre ne tient rien : il va à l'onglet choisi, pas au premier bouton de la chaîne.
    void clavierSurLOngletChoisi();

    EtatReglages &etat_;
    QVBoxLayout *boutons_ = nullptr;
    std::array<BoutonSection *, 7> sections_{};
};

// Le contenu de la fenêtre des réglages : la barre latérale à gauche ; à droite le bandeau du titre de
// l'onglet, puis sa page sous son en-tête. L'onglet choisi est celui de l'état des réglages : la barre, le
// bandeau et la page changent ensemble. Le tout est refait quand la langue de l'interface change. Fil
// principal.
class VueReglages : public QWidget
{
    Q_OBJECT

public:
    static constexpr int largeur = 900;
    static constexpr int hauteur = 700;

    // Ce que les pages modifient ; chacune prend les siens, et une page sans le sien ne montre que son en-tête. Le
    // gestionnaire des mises à jour et le compte manquent dans les images des vérifications. Puis ce que les pages
    // demandent au programme, tout donné : par le délégué, ou sans lui `sansDelegue`.
    struct Magasins
    {
        EtatReglages &etat;
        PortRangeur *rangeur = nullptr;
        SourcePagesWeb *pagesWeb = nullptr;
        Raccourcis *raccourcis = nullptr;
        TextesRapides *textesRapides = nullptr;
        MisesAJour *misesAJour = nullptr;
        Compte *compte = nullptr;
        // Où le système a les recherches d'Alfred à importer (la page des raccourcis) ; sans lui, pas d'import.
        const plateforme::RecherchesAlfred *alfred = nullptr;
        // Les icônes des lignes de raccourcis ; sans elles, les lignes n'en montrent pas.
        Icones *icones = nullptr;
        // Montre où donner à Pimlet l'accès aux fichiers d'un navigateur (la page des pages web).
        Branchement<void(Navigateur)> ouvrirAccesNavigateur;
        // Ce que la page Générale demande au programme (réglages du système, langue, navigateur).
        ActionsGeneral general;
        // « Ouvrir les Réglages » de l'autorisation Accessibilité, absent quand le système n'a pas le panneau ; et
        // si la demande du système a déjà été montrée.
        BranchementFacultatif<void()> ouvrirAccessibilite;
        Branchement<bool()> demandeAccessibiliteMontree;

        // Sans délégué (les images des vérifications, les essais) : aucun magasin, les gestes de la page Générale
        // sans délégué (`ActionsGeneral::sansDelegue`), pas de bouton de l'Accessibilité, une demande jamais
        // montrée, et l'accès d'un navigateur que rien ne montre.
        static Magasins sansDelegue(EtatReglages &etat);
    };

    // `sansDefilement` : la page entière, sans défilement ni hauteur fixe (les images de la page entière).
    VueReglages(Magasins magasins, bool sansDefilement, Localisation &localisation, QWidget *parent = nullptr);

    // Lecture, pour les essais : la barre, le bandeau, la page montrée et son défilement (nul sans défilement).
    BarreLateraleReglages *barreLaterale() const { return barre_; }
    QString texteBandeau() const;
    QWidget *page() const { return page_; }
    QScrollArea *defilement() const { return defilement_; }
    // Combien de fois le contenu a été bâti.
    int constructions() const { return constructions_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    void construire();
    void montrerOnglet(OngletReglages onglet);
    QWidget *creerPage(OngletReglages onglet);

    Magasins magasins_;
    bool sansDefilement_;
    Localisation &localisation_;
    QWidget *corps_ = nullptr;
    BarreLateraleReglages *barre_ = nullptr;
    TexteReglages *bandeau_ = nullptr;
    QVBoxLayout *colonne_ = nullptr;
    QPointer<QWidget> page_;
    QPointer<QScrollArea> defilement_;
    int constructions_ = 0;
};

} // namespace corvane
