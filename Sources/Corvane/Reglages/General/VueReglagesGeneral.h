#pragma once

#include "Corvane/Reglages/General/CartesRaccourci.h"
#include "Corvane/Reglages/General/ModeleGeneral.h"
#include "CorvaneCore/Fondations/Adresse.h"
#include "CorvaneCore/Fondations/Branchement.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QVBoxLayout;

namespace corvane {

class BandeauRaccourci;
class BoutonReglages;
class DetailLigne;
class EtatReglages;
class LigneReglage;
class Localisation;
class MisesAJour;
class Pastille;
class StyleBascule;

// Ce que la page Générale demande au reste du programme, tout donné à la construction : le délégué les donne ;
// sans lui (les images des vérifications, les essais), `sansDelegue`. Sans ouverture d'un panneau des réglages du
// système (le système ne l'a pas), la page n'offre pas son bouton.
struct ActionsGeneral
{
    // Enregistre le choix de langue dans les préférences (« langue »).
    Branchement<void(const ChoixLangue &)> retenirLangue;
    // Les langues préférées du système ; d'ordinaire `languesDuSysteme`.
    Branchement<QStringList()> languesPreferees;
    // Les boutons des panneaux du système ; absent quand le système n'a pas le panneau.
    BranchementFacultatif<void()> ouvrirOuvertureSession;
    BranchementFacultatif<void()> ouvrirAccessibilite;
    BranchementFacultatif<void()> ouvrirAccesComplet;
    Branchement<void(ModeleGeneral::PanneauClavier)> ouvrirPanneauClavier;
    // Le bureau a ce panneau à ouvrir.
    Branchement<bool(ModeleGeneral::PanneauClavier)> panneauDisponible;
    Branchement<bool()> demandeAccessibiliteMontree;
    // Ouvre une adresse dans le navigateur (la page de téléchargement).
    Branchement<void(const Adresse &)> ouvrirAdresse;

    // Celles de QLocale::uiLanguages().
    static Branchement<QStringList()> languesDuSysteme();
    // Sans délégué : la langue choisie n'est pas enregistrée, les gestes vers le système sont seulement
    // journalisés, aucun bouton de panneau ne se montre (sauf celui du clavier, qui se dit au journal), et la
    // demande d'accessibilité n'a jamais été montrée.
    static ActionsGeneral sansDelegue();
};

// Le groupe « Mises à jour » : l'interrupteur des mises à jour automatiques, la version et son bouton, et la
// page de téléchargement quand le programme la connaît. Il suit le gestionnaire.
class GroupeMisesAJour : public QWidget
{
    Q_OBJECT

public:
    GroupeMisesAJour(MisesAJour &misesAJour, Branchement<void(const Adresse &)> ouvrirAdresse,
                     QWidget *parent = nullptr);

    StyleBascule *interrupteur() const { return interrupteur_; }
    LigneReglage *ligneAutomatique() const { return automatique_; }
    LigneReglage *ligneVersion() const { return version_; }
    BoutonReglages *bouton() const { return bouton_; }
    // Rien sans adresse de téléchargement.
    BoutonReglages *boutonTelechargement() const { return telecharger_; }

private:
    void actualiser();

    MisesAJour &misesAJour_;
    LigneReglage *automatique_ = nullptr;
    StyleBascule *interrupteur_ = nullptr;
    LigneReglage *version_ = nullptr;
    BoutonReglages *bouton_ = nullptr;
    BoutonReglages *telecharger_ = nullptr;
};

// Une ligne d'autorisation de la page : sa pastille, et « Ouvrir les Réglages » avec la consigne tant qu'elle
// n'est pas accordée.
class LigneAutorisationReglages : public QWidget
{
    Q_OBJECT

public:
    // Où va « Ouvrir les Réglages » : à droite près de la pastille, ou sous la consigne (la page des textes
    // rapides).
    enum class PlaceBouton
    {
        aDroite,
        sousConsigne,
    };

    LigneAutorisationReglages(std::function<ModeleGeneral::LigneAutorisationGenerale()> modele,
                              BranchementFacultatif<void()> ouvrir, QWidget *parent = nullptr,
                              PlaceBouton place = PlaceBouton::aDroite);

    void actualiser();
    LigneReglage *ligne() const { return ligne_; }
    Pastille *pastille() const { return pastille_; }
    BoutonReglages *bouton() const { return bouton_; }
    DetailLigne *consigne() const { return consigne_; }

private:
    std::function<ModeleGeneral::LigneAutorisationGenerale()> modele_;
    // Sans panneau à ouvrir, pas de bouton.
    bool panneau_ = false;
    LigneReglage *ligne_ = nullptr;
    Pastille *pastille_ = nullptr;
    BoutonReglages *bouton_ = nullptr;
    DetailLigne *consigne_ = nullptr;
};

// La page Générale : le bandeau de la touche d'ouverture, la carte d'une touche prise ou partagée, « Au
// quotidien », « Autorisations » et, avec un gestionnaire, « Mises à jour ». Elle n'a pas de données à elle :
// elle suit l'état des réglages et agit par ses opérations. Fil principal.
class VueReglagesGeneral : public QWidget
{
    Q_OBJECT

public:
    VueReglagesGeneral(EtatReglages &etat, MisesAJour *misesAJour, Localisation &localisation, ActionsGeneral actions,
                       QWidget *parent = nullptr);

    BandeauRaccourci *bandeau() const { return bandeau_; }
    // La carte montrée, rien sans touche prise ni partagée.
    CarteRaccourci *carte() const { return carte_; }
    LigneReglage *ligneOuverture() const { return ouverture_; }
    StyleBascule *interrupteurOuverture() const { return interrupteurOuverture_; }
    BoutonReglages *boutonOuverture() const { return boutonOuverture_; }
    QList<DetailLigne *> detailsOuverture() const;
    QComboBox *menuLangues() const { return langues_; }
    LigneAutorisationReglages *ligneAccessibilite() const { return accessibilite_; }
    LigneAutorisationReglages *ligneAccesComplet() const { return accesComplet_; }
    // Rien sans gestionnaire.
    GroupeMisesAJour *groupeMisesAJour() const { return misesAJour_; }

private:
    QStringList languesPreferees() const;
    void actualiserCarte();
    void actualiserOuverture();
    void actualiserAutorisations();
    void choisirLangue(int index);

    EtatReglages &etat_;
    Localisation &localisation_;
    ActionsGeneral actions_;
    QVBoxLayout *colonne_ = nullptr;
    BandeauRaccourci *bandeau_ = nullptr;
    QPointer<CarteRaccourci> carte_;
    LigneReglage *ouverture_ = nullptr;
    QWidget *detailOuverture_ = nullptr;
    StyleBascule *interrupteurOuverture_ = nullptr;
    BoutonReglages *boutonOuverture_ = nullptr;
    QComboBox *langues_ = nullptr;
    QList<ModeleGeneral::EntreeLangue> entreesLangues_;
    LigneAutorisationReglages *accessibilite_ = nullptr;
    LigneAutorisationReglages *accesComplet_ = nullptr;
    GroupeMisesAJour *misesAJour_ = nullptr;
};

} // namespace corvane
