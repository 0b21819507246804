#pragma once

#include "Corvane/Reglages/Fenetres/ModelePageFenetres.h"
#include "Corvane/Reglages/Fenetres/VueEditeurRegle.h"
#include "CorvaneCore/Fondations/Branchement.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace corvane {

class BoutonMenu;
class EtatReglages;
class LigneReglage;
class ChampReglages;
class FocusPage;
class Pastille;
class BoutonReglages;
struct ChoixAppli;

// Une ligne des options de lancement : le nom, les arguments et la corbeille. Son texte s'applique à Entrée ; la
// page l'applique aussi quand la ligne la quitte.
class VueLigneLancement : public QWidget
{
    Q_OBJECT

public:
    VueLigneLancement(LigneLancement ligne, FocusPage &focus, int repere, QWidget *parent = nullptr);

    LigneLancement &ligne() { return ligne_; }
    ChampReglages *champ() const { return champ_; }
    // Une autre entrée du même nom : le nom montré suit, le texte tapé reste.
    void changerEntree(const LancementAppli &lancement);

private:
    LigneLancement ligne_;
    ChampReglages *champ_;
    class TexteReglages *nom_;
};

// La page des fenêtres : le rapport du rangeur, l'autorisation Accessibilité, les règles, les options de
// lancement, les applications ignorées et le guide de Telegram Desktop. Elle ne garde rien : chaque geste passe
// par le rangeur, et elle se redessine quand il publie. Fil principal.
class VueReglagesFenetres : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        // Les applications à offrir, avec celles-ci en plus ; d'ordinaire celles que lit le rangeur
        // (`applisDuRangeur`).
        Branchement<QList<ChoixAppli>(const QStringList &enPlus)> proposer;
        // « Ouvrir les Réglages » de l'autorisation Accessibilité ; absent, pas de bouton.
        BranchementFacultatif<void()> ouvrirAccessibilite;
        // La demande du système a déjà été montrée une fois.
        Branchement<bool()> demandeAccessibiliteMontree;

        // Les applications que lit le rangeur (`ChoixAppli::proposees`).
        static Branchement<QList<ChoixAppli>(const QStringList &enPlus)> applisDuRangeur(PortRangeur &rangeur);
    };

    VueReglagesFenetres(PortRangeur &rangeur, EtatReglages &etat, Actions actions, QWidget *parent = nullptr);
    ~VueReglagesFenetres() override;

    ModelePageFenetres &modele() { return modele_; }
    // La fiche ouverte, tant qu'elle l'est.
    VueEditeurRegle *fiche() const { return fiche_; }
    BoutonMenu *ajoutRegle() const { return ajoutRegle_; }
    BoutonMenu *ajoutLancement() const { return ajoutLancement_; }
    BoutonMenu *ajoutIgnoree() const { return ajoutIgnoree_; }
    QList<VueLigneLancement *> lignesLancement() const;
    // Le bloc du rapport, tant que le rangeur en tient un.
    QWidget *rapport() const { return rapport_; }
    // Les lignes des règles, dans l'ordre.
    QList<QWidget *> lignesRegles() const { return lignesRegles_; }

private:
    void relireRapport();
    void relireAutorisation();
    void relireRegles();
    void relireLancements();
    void relireIgnorees();
    void ouvrirFiche();
    QWidget *ligneRegle(const LigneRegle &ligne);
    // Applique les textes des options de lancement en cours : la page les quitte.
    void appliquerLancements();

    EtatReglages &etat_;
    Actions actions_;
    ModelePageFenetres modele_;
    FocusPage *focus_;
    QVBoxLayout *pile_;
    QPointer<QWidget> rapport_;
    QWidget *conteneurAutorisation_ = nullptr;
    QWidget *conteneurRegles_ = nullptr;
    QList<QWidget *> lignesRegles_;
    BoutonMenu *ajoutRegle_ = nullptr;
    QWidget *conteneurLancements_ = nullptr;
    QList<VueLigneLancement *> lancements_;
    QList<QWidget *> filetsLancements_;
    BoutonMenu *ajoutLancement_ = nullptr;
    QWidget *conteneurIgnorees_ = nullptr;
    BoutonMenu *ajoutIgnoree_ = nullptr;
    QPointer<VueEditeurRegle> fiche_;
    int prochainRepere_ = 0;
};

} // namespace corvane
