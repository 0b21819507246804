#pragma once

#include "Corvane/Reglages/ModeleAccueil.h"
#include "CorvaneCore/Fondations/Branchement.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace corvane {

class BoutonReglages;
class EtatReglages;
class Localisation;
class StyleBascule;
class TexteReglages;
struct Agent;

// Une ligne d'autorisation : la pastille accordée ou non, le nom, l'explication, la consigne tant qu'elle
// n'est pas accordée, et à droite « Accordé » ou le bouton « Ouvrir les Réglages », dans la charte des réglages.
// Mise à jour sur place : le bouton garde le clavier quand l'état est relu.
class VueLigneAutorisation : public QWidget
{
    Q_OBJECT

public:
    explicit VueLigneAutorisation(const LigneAutorisation &ligne, QWidget *parent = nullptr);

    void afficher(const LigneAutorisation &ligne);
    BoutonReglages *boutonOuvrir() const { return ouvrir_; }
    // Les textes montrés, dans l'ordre : le titre, l'explication, puis la consigne quand elle paraît.
    QStringList textes() const;

private:
    LigneAutorisation ligne_;
    QLabel *symbole_;
    TexteReglages *titre_;
    TexteReglages *explication_;
    TexteReglages *consigne_;
    TexteReglages *accorde_;
    BoutonReglages *ouvrir_;
};

// Le contenu de la fenêtre d'accueil : le salut, la touche qui ouvre la barre et comment demander à
// l'assistant, le rangement des fenêtres, les deux autorisations, l'ouverture à la session et « Commencer ».
// Dessinée dans la charte des réglages, claire ou sombre, avec les contrôles de leur kit. Suit l'état des
// réglages ; refait tout entier quand la langue de l'interface change. Fil principal.
class VueAccueil : public QWidget
{
    Q_OBJECT

public:
    static constexpr int largeur = 560;

    // Ce que font les boutons ; fourni par le délégué.
    struct Actions
    {
        // Après l'ouverture de session : « Commencer ».
        Branchement<void()> commencer;
        // Les boutons des panneaux du système ; absent quand le système n'a pas le panneau, et pas de bouton.
        BranchementFacultatif<void()> ouvrirAccesComplet;
        BranchementFacultatif<void()> ouvrirAccessibilite;
        // « Ouvrir les Réglages » quand l'ouverture de session attend un accord.
        BranchementFacultatif<void()> ouvrirOuvertureSession;
        // La demande d'accessibilité a déjà été montrée une fois.
        Branchement<bool()> demandeAccessibiliteMontree;
        // « Changer le raccourci » quand aucune touche n'ouvre la barre : les réglages, une nouvelle touche.
        Branchement<void()> changerRaccourci;
    };

    VueAccueil(EtatReglages &etat, Localisation &localisation, const Agent &agent, Actions actions,
               QWidget *parent = nullptr);
    // Le souhait s'en va avec l'accueil : la page Générale montre de nouveau l'entrée seule.
    ~VueAccueil() override;

    // Le souhait d'ouvrir le programme à la session, tant qu'il n'y est pas inscrit ; tenu par l'état des réglages,
    // que la page Générale lit aussi.
    bool ouvrirALaSession() const;
    // Le bouton « Commencer » ; ce que fait son clic.
    BoutonReglages *boutonCommencer() const { return commencer_; }
    void commencer();
    StyleBascule *interrupteur() const { return interrupteur_; }
    VueLigneAutorisation *ligneAccesComplet() const { return accesComplet_; }
    VueLigneAutorisation *ligneAccessibilite() const { return accessibilite_; }
    // Ce que dit la ligne de la touche d'ouverture ; ses deux boutons quand aucune touche n'ouvre la barre.
    const ModeleAccueil::LigneTouche &ligneTouche() const { return ligneTouche_; }
    BoutonReglages *boutonRepli() const { return repli_; }
    BoutonReglages *boutonChanger() const { return changer_; }
    int constructions() const { return constructions_; }

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;
    void hideEvent(QHideEvent *evenement) override;

private:
    void construire();
    void relire();
    void poserTouche();
    void colorer();
    LigneAutorisation ligneAccesComplet(bool accordee) const;
    LigneAutorisation ligneAccessibilite(bool accordee) const;

    EtatReglages &etat_;
    Localisation &localisation_;
    const Agent &agent_;
    Actions actions_;
    QWidget *corps_ = nullptr;
    QWidget *zoneTouche_ = nullptr;
    ModeleAccueil::LigneTouche ligneTouche_;
    BoutonReglages *repli_ = nullptr;
    BoutonReglages *changer_ = nullptr;
    TexteReglages *consigneAgent_ = nullptr;
    VueLigneAutorisation *accesComplet_ = nullptr;
    VueLigneAutorisation *accessibilite_ = nullptr;
    StyleBascule *interrupteur_ = nullptr;
    QWidget *approbation_ = nullptr;
    TexteReglages *messageOuverture_ = nullptr;
    BoutonReglages *commencer_ = nullptr;
    int constructions_ = 0;
    // Fermé : caché jusqu'à la prochaine ouverture, sans souhait.
    bool ferme_ = false;
};

} // namespace corvane
