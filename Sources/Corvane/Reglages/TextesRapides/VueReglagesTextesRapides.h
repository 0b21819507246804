#pragma once

#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/TextesRapides/ModeleReglagesTextesRapides.h"
#include "CorvaneCore/Fondations/Branchement.h"
#include "Plateforme/GestionnaireFenetres.h"
#include "Plateforme/Planificateur.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace corvane {

class CarteDansLaBarre;
class CarteReglages;
class DetailLigne;
class DeuxColonnes;
class FicheVide;
class LigneAutorisationReglages;
class ListeTextesRapides;
class Pastille;
class TextesRapides;

// Le bouton d'en-tête de l'onglet : un texte rapide neuf va dans l'éditeur (ou attend, si l'éditeur garde des
// changements). Inactif tant que le carnet est en lecture seule.
class BoutonNouveauTexteRapide : public BoutonReglages
{
    Q_OBJECT

public:
    explicit BoutonNouveauTexteRapide(TextesRapides &textesRapides, QWidget *parent = nullptr);
};

// La carte de l'autorisation Accessibilité : accordée, à donner (tant que le carnet tient un texte), ou rien
// du tout. Elle suit le magasin.
class CarteAccessibiliteTextes : public QWidget
{
    Q_OBJECT

public:
    // `ouvrir` : « Ouvrir les Réglages » ; peut manquer (les images des vérifications).
    CarteAccessibiliteTextes(TextesRapides &textesRapides, BranchementFacultatif<void()> ouvrir,
                             QWidget *parent = nullptr);

    ModeleReglagesTextesRapides::Carte etat() const { return etat_; }
    // Ce que montre l'état du moment ; nuls dans les autres.
    Pastille *pastille() const { return pastille_; }
    LigneAutorisationReglages *ligne() const { return ligne_; }

private:
    void relire();

    TextesRapides &textesRapides_;
    BranchementFacultatif<void()> ouvrir_;
    QVBoxLayout *pile_ = nullptr;
    QWidget *contenu_ = nullptr;
    ModeleReglagesTextesRapides::Carte etat_ = ModeleReglagesTextesRapides::Carte::rien;
    Pastille *pastille_ = nullptr;
    LigneAutorisationReglages *ligne_ = nullptr;
};

// La liste à gauche (262 de large) et, à droite, l'éditeur du texte choisi (FicheTexteRapide) ou la place vide.
// L'éditeur est neuf pour chaque texte montré : son état à lui repart de zéro.
class CarteListeEtFiche : public QWidget
{
    Q_OBJECT

public:
    static constexpr int largeurListe = 262;
    static constexpr int hauteurMin = 420;

    // Le magasin et le planificateur doivent survivre à la carte ; `demanderAccessibilite` : ce que l'éditeur
    // demande après le premier texte enregistré sans la permission.
    CarteListeEtFiche(TextesRapides &textesRapides, plateforme::Planificateur &planificateur,
                      plateforme::GestionnaireFenetres &fenetres, BranchementFacultatif<void()> demanderAccessibilite,
                      QWidget *parent = nullptr);

    ListeTextesRapides *liste() const { return liste_; }
    // La colonne de droite du moment : FicheVide sans texte dans l'éditeur, l'éditeur sinon.
    QWidget *colonneFiche() const { return fiche_; }
    FicheVide *ficheVide() const;
    // L'identifiant du texte pour lequel l'éditeur a été bâti ; rien pour la place vide.
    const std::optional<QUuid> &idFiche() const { return idFiche_; }

private:
    void suivreFiche();

    TextesRapides &textesRapides_;
    plateforme::Planificateur &planificateur_;
    plateforme::GestionnaireFenetres &fenetres_;
    BranchementFacultatif<void()> demanderAccessibilite_;
    DeuxColonnes *colonnes_ = nullptr;
    ListeTextesRapides *liste_ = nullptr;
    QWidget *fiche_ = nullptr;
    std::optional<QUuid> idFiche_;
    bool bati_ = false;
};

// La page de l'onglet des textes rapides : la carte de l'Accessibilité, le message du magasin, la liste et
// l'éditeur côte à côte, puis la bande sur la barre. À l'affichage, le premier texte va dans l'éditeur vide,
// et la confiance se relit toutes les 2 s tant que la page est à l'écran.
class VueReglagesTextesRapides : public QWidget
{
    Q_OBJECT

public:
    // Le magasin, le planificateur et le système de fenêtres doivent survivre à la page.
    VueReglagesTextesRapides(TextesRapides &textesRapides, plateforme::Planificateur &planificateur,
                             plateforme::GestionnaireFenetres &fenetres,
                             BranchementFacultatif<void()> ouvrirAccessibilite, QWidget *parent = nullptr);
    ~VueReglagesTextesRapides() override;

    ModeleReglagesTextesRapides &modele() const { return *modele_; }
    CarteAccessibiliteTextes *carteAccessibilite() const { return accessibilite_; }
    DetailLigne *message() const { return message_; }
    CarteListeEtFiche *listeEtFiche() const { return listeEtFiche_; }
    CarteDansLaBarre *dansLaBarre() const { return dansLaBarre_; }

protected:
    void showEvent(QShowEvent *evenement) override;
    void hideEvent(QHideEvent *evenement) override;

private:
    void relireMessage();

    std::unique_ptr<ModeleReglagesTextesRapides> modele_;
    CarteAccessibiliteTextes *accessibilite_ = nullptr;
    DetailLigne *message_ = nullptr;
    CarteListeEtFiche *listeEtFiche_ = nullptr;
    CarteDansLaBarre *dansLaBarre_ = nullptr;
};

} // namespace corvane
