#pragma once

#include "Corvane/MisesAJour/CarteMiseAJour.h"
#include "Corvane/MisesAJour/SourceChangements.h"
#include "CorvaneCore/MisesAJour/MiseAJourAutomatique.h"
#include "Plateforme/Planificateur.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace corvane {

// Ce qui peut changer pendant que la carte d'une version prête est à l'écran. Fil principal.
class EtatVersionPrete : public SourceChangements
{
    Q_OBJECT

public:
    EtatVersionPrete(std::optional<InstallationAutomatique::Attente> raison, std::optional<ChoixMiseAJour> choix,
                     QObject *parent = nullptr);

    // Pourquoi l'installation attend ; rien quand rien ne la retient.
    const std::optional<InstallationAutomatique::Attente> &raison() const { return raison_; }
    // Le choix de l'utilisateur ; rien tant qu'il n'a pas choisi.
    const std::optional<ChoixMiseAJour> &choix() const { return choix_; }

    void definirRaison(std::optional<InstallationAutomatique::Attente> raison);
    void definirChoix(std::optional<ChoixMiseAJour> choix);

private:
    std::optional<InstallationAutomatique::Attente> raison_;
    std::optional<ChoixMiseAJour> choix_;
};

// La carte d'une version téléchargée, prête à s'installer. Suit son état.
class VueVersionPrete : public QWidget
{
    Q_OBJECT

public:
    // L'état et le planificateur doivent survivre à la vue.
    VueVersionPrete(QString version, EtatVersionPrete &etat, std::function<void()> installer,
                    std::function<void()> plusTard, plateforme::Planificateur &planificateur,
                    QWidget *parent = nullptr);

    // La phrase qui dit à l'utilisateur ce qui retient une installation ; rien pour les raisons qu'il n'a pas à
    // connaître (une fenêtre ouverte, une activité récente).
    static std::optional<QString> explication(InstallationAutomatique::Attente raison);
    static QString note(std::optional<ChoixMiseAJour> choix);
    static CarteMiseAJour::Modele modele(const QString &version, const EtatVersionPrete &etat,
                                         std::function<void()> installer, std::function<void()> plusTard);

    CarteMiseAJour &carte() const { return *carte_; }

private:
    CarteMiseAJour *carte_;
};

} // namespace corvane
