#pragma once

#include "Corvane/Fenetres/PortRangeur.h"
#include "CorvaneCore/Fenetres/PlaceIcones.h"
#include "CorvaneCore/Fenetres/Setups.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace corvane {

class EtatReglages;

// La page des espaces sans widget : ce qu'elle montre, lu chaque fois dans le rangeur (ses réglages, ses
// écrans, son rapport, ses travaux), et ses actions, qui passent toutes par lui (`modifier` pour les
// réglages, `enTache` pour les travaux longs). Elle ne garde que l'espace dont la suppression attend sa
// confirmation. Fil principal.
class ModeleReglagesEspaces
{
public:
    // Un espace de la liste, et s'il est celui en cours sur les écrans présents.
    struct Rangee
    {
        Setup setup;
        bool enCours = false;
    };

    // Une entrée du choix d'un jeu d'écrans : rien pour « Automatique ».
    struct ChoixJeu
    {
        QString titre;
        std::optional<QUuid> valeur;

        bool operator==(const ChoixJeu &) const = default;
    };

    // Un jeu d'écrans des dispositions enregistrées, avec l'espace remis sur eux au démarrage.
    struct Jeu
    {
        QList<EcranDecrit> ecrans;
        QString titre;
        QList<ChoixJeu> choix;
        std::optional<QUuid> choisi;
    };

    // `bip` : le signal sonore d'une confirmation qui ne peut rien faire.
    ModeleReglagesEspaces(PortRangeur &rangeur, const EtatReglages &etat, std::function<void()> bip);

    PortRangeur &rangeur() const { return rangeur_; }

    // --- Lecture
    bool vide() const;
    QList<Rangee> rangees() const;
    // L'indice du pied : seulement avec au moins un espace.
    bool indicePied() const { return !vide(); }
    bool occupe() const { return rangeur_.occupe(); }
    bool rangementEnCours() const { return rangeur_.enCours(); }
    // La note du groupe du démarrage : rien quand le démarrage ne fait rien ou que Pimlet s'ouvre déjà avec la
    // session.
    std::optional<QString> noteDemarrage() const;
    bool espaceAuDemarrage() const;
    bool reglesAuDemarrage() const;
    // La ligne « Appliquer mes règles au démarrage » : au moins une règle active.
    bool reglesVisibles() const;
    // Un par jeu d'écrans, seulement quand les fenêtres sont remises au démarrage.
    QList<Jeu> jeux() const;
    TriBureau triBureau() const;
    // Une place d'icônes enregistrée convient aux écrans présents.
    bool remettrePossible() const;

    // --- Réglages, par `modifier`
    void definirEspaceAuDemarrage(bool valeur);
    void definirReglesAuDemarrage(bool valeur);
    void definirTriBureau(TriBureau tri);
    // Rien : le choix automatique ; le choix de ces écrans est alors retiré.
    void choisirDemarrage(const QList<EcranDecrit> &ecrans, const std::optional<QUuid> &espace);

    // --- Travaux, par `enTache`
    void enregistrerMesFenetres();
    // Rien quand un rangement tient déjà le rangeur.
    void rangerMesFenetres();
    // Dans l'ordre des réglages lu au départ du travail.
    void rangerBureau();
    void enregistrerIcones();
    void remettreIcones();

    // --- Suppression d'un espace, confirmée
    void demanderSuppression(const Setup &setup);
    const std::optional<Setup> &aSupprimer() const { return aSupprimer_; }
    QString titreSuppression() const;
    static QString messageSuppression();
    // Rangeur occupé : le bip, rien n'est supprimé. La demande est close dans tous les cas.
    void confirmerSuppression();
    void fermerSuppression() { aSupprimer_.reset(); }

    // « A + B », un écran sans nom dit comme tel.
    static QString titreJeu(const QList<EcranDecrit> &ecrans);
    static QString libelleEcran(const EcranDecrit &ecran);

private:
    PortRangeur &rangeur_;
    const EtatReglages &etat_;
    std::function<void()> bip_;
    std::optional<Setup> aSupprimer_;
};

} // namespace corvane
