#pragma once

#include "Corvane/MisesAJour/CarteAvis.h"
#include "Corvane/MisesAJour/SourceChangements.h"
#include "CorvaneCore/MisesAJour/MiseAJourAutomatique.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace corvane {

// Ce que dit le message d'une installation en cours : sa durée estimée, et ce qui la retient. Créé une fois par
// le gestionnaire et mis à jour avant chaque message. Fil principal.
class EtatMessageInstallation : public SourceChangements
{
    Q_OBJECT

public:
    explicit EtatMessageInstallation(QObject *parent = nullptr);

    const DureeInstallation::Arrondi &duree() const { return duree_; }
    const std::optional<QString> &raison() const { return raison_; }

    void definirDuree(DureeInstallation::Arrondi duree);
    void definirRaison(std::optional<QString> raison);

private:
    DureeInstallation::Arrondi duree_ = DureeInstallation::Arrondi::secondes(10);
    std::optional<QString> raison_;
};

// Le message montré pendant qu'une mise à jour s'installe. Suit son état.
class VueMessageInstallation : public QWidget
{
    Q_OBJECT

public:
    // L'état doit survivre à la vue.
    explicit VueMessageInstallation(EtatMessageInstallation &etat, QWidget *parent = nullptr);

    static QString texte(const DureeInstallation::Arrondi &duree);
    static CarteAvis::Modele modele(const EtatMessageInstallation &etat);

    CarteAvis &carte() const { return *carte_; }

private:
    CarteAvis *carte_;
};

} // namespace corvane
