#pragma once

#include "Corvane/Reglages/ModeleAccueil.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;

namespace corvane {

class EtatReglages;
class Localisation;
struct Agent;

// Une ligne d'autorisation : la pastille accordée ou non, le nom, l'explication, la consigne tant qu'elle
// n'est pas accordée, et à droite « Accordé » ou le bouton « Ouvrir les Réglages ». Mise à jour sur place :
// le bouton garde le clavier quand l'état est relu.
class VueLigneAutorisation : public QWidget
{
    Q_OBJECT

public:
    explicit VueLigneAutorisation(const LigneAutorisation &ligne, QWidget *parent = nullptr);

    void afficher(const LigneAutorisation &ligne);
    QPushButton *boutonOuvrir() const { return ouvrir_; }

private:
    LigneAutorisation ligne_;
    QLabel *symbole_;
    QLabel *titre_;
    QLabel *explication_;
    QLabel *consigne_;
    QLabel *accorde_;
    QPushButton *ouvrir_;
};

// Le contenu de la fenêtre d'accueil : le salut, la touche qui ouvre la barre et comment demander à
// l'assistant, le rangement des fenêtres, les deux autorisations, l'ouverture à la session et « Commencer ».
// Suit l'état des réglages ; refait tout entier quand la langue de l'interface change. Fil principal.
class VueAccueil : public QWidget
{
    Q_OBJECT

public:
    static constexpr int largeur = 560;

    // Ce que font les boutons ; fourni par le délégué.
    struct Actions
    {
        // Après l'ouverture de session : « Commencer ».
        std::function<void()> commencer;
        std::function<void()> ouvrirAccesComplet;
        std::function<void()> ouvrirAccessibilite;
        // « Ouvrir les Réglages » quand l'ouverture de session attend un accord.
        std::function<void()> ouvrirOuvertureSession;
        // La demande d'accessibilité a déjà été montrée une fois.
        std::function<bool()> demandeAccessibiliteMontree;
    };

    VueAccueil(EtatReglages &etat, Localisation &localisation, const Agent &agent, Actions actions,
               QWidget *parent = nullptr);

    // Le souhait d'ouvrir le programme à la session, tant qu'il n'y est pas inscrit.
    bool ouvrirALaSession() const { return ouvrirALaSession_; }
    // Le bouton « Commencer » ; ce que fait son clic.
    QPushButton *boutonCommencer() const { return commencer_; }
    void commencer();
    QCheckBox *interrupteur() const { return interrupteur_; }
    VueLigneAutorisation *ligneAccesComplet() const { return accesComplet_; }
    VueLigneAutorisation *ligneAccessibilite() const { return accessibilite_; }
    int constructions() const { return constructions_; }

private:
    void construire();
    void relire();
    LigneAutorisation ligneAccesComplet(bool accordee) const;
    LigneAutorisation ligneAccessibilite(bool accordee) const;

    EtatReglages &etat_;
    Localisation &localisation_;
    const Agent &agent_;
    Actions actions_;
    bool ouvrirALaSession_ = true;
    QWidget *corps_ = nullptr;
    QWidget *touche_ = nullptr;
    QLabel *consigneAgent_ = nullptr;
    VueLigneAutorisation *accesComplet_ = nullptr;
    VueLigneAutorisation *accessibilite_ = nullptr;
    QCheckBox *interrupteur_ = nullptr;
    QWidget *approbation_ = nullptr;
    QLabel *messageOuverture_ = nullptr;
    QPushButton *commencer_ = nullptr;
    int constructions_ = 0;
};

} // namespace corvane
