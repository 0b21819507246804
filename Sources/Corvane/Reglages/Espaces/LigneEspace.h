#pragma once

#include "Corvane/Reglages/Espaces/ModeleLigneEspace.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QLineEdit;
class QVBoxLayout;

namespace plateforme {
class GestionnaireFenetres;
class Planificateur;
} // namespace plateforme

namespace corvane {

class BoutonMenu;
class Depli;
class FeuilleAlerte;
class LigneOption;
class PastilleEnCours;
class TexteReglages;

// Une ligne de la page des espaces : le nom (un champ), le résumé, le badge de l'espace en cours, « Passer »
// et la corbeille ; dépliée, ses applications, ses pages, ses places de fenêtres et ses deux options. La page
// la garde tant que son espace reste dans la liste et lui redonne l'espace à chaque publication du rangeur :
// le champ du nom garde ce qu'on y tape. Fil principal.
class LigneEspace : public QWidget
{
    Q_OBJECT

public:
    // Le planificateur et le système de fenêtres doivent survivre à la ligne.
    LigneEspace(PortRangeur &rangeur, const Setup &setup, bool enCours, std::function<void()> supprimer,
                plateforme::Planificateur &planificateur, plateforme::GestionnaireFenetres &fenetres,
                QWidget *parent = nullptr);
    // Le champ s'en va : son nom s'applique comme sur Entrée.
    ~LigneEspace() override;

    // Le libellé d'une disposition enregistrée (écrans, fenêtres, date).
    static QString libelle(const Disposition &disposition) { return ModeleLigneEspace::libelle(disposition); }

    ModeleLigneEspace &modele() { return *modele_; }
    // Son espace a quitté la liste : rien ne s'applique en partant.
    void abandonner() { validerEnPartant_ = false; }
    // L'espace et l'état du rangeur tels qu'ils sont publiés.
    void actualiser(const Setup &setup, bool enCours);

    // Lecture, pour les essais.
    QLineEdit *champNom() const { return champ_; }
    TexteReglages *resume() const { return resume_; }
    QAbstractButton *boutonPasser() const { return passer_; }
    QAbstractButton *boutonSupprimer() const { return supprimer_; }
    Depli *depli() const { return depli_; }
    bool pastilleMontree() const;
    QWidget *contenu() const { return contenu_; }
    FeuilleAlerte *feuilleOubli() const { return feuilleOubli_; }

private:
    void refaireContenu();
    void suivreOccupation();
    void validerChamp();

    PortRangeur &rangeur_;
    std::unique_ptr<ModeleLigneEspace> modele_;
    QLineEdit *champ_;
    TexteReglages *resume_;
    PastilleEnCours *pastille_;
    QAbstractButton *passer_;
    QAbstractButton *supprimer_;
    Depli *depli_;
    QVBoxLayout *pile_;
    QPointer<QWidget> contenu_;
    LigneOption *masquer_ = nullptr;
    LigneOption *icones_ = nullptr;
    FeuilleAlerte *feuilleOubli_;
    bool occupeMontre_ = false;
    bool validerEnPartant_ = true;
};

} // namespace corvane
