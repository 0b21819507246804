#pragma once

#include "Corvane/Barre/ModeleBarre.h"
#include "Corvane/Barre/ReglesPanneau.h"
#include "Corvane/Barre/Vues/PanneauBarre.h"
#include "Corvane/Barre/Vues/VueBarre.h"
#include "Corvane/Socle/OngletReglages.h"
#include "Plateforme/Activation.h"

#include <QKeyEvent>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

// Tient le panneau de la barre et sa vue : le montre sous la souris, le cache, garde la hauteur montrée égale
// à ce que le modèle demande et change les touches tapées dans le panneau en opérations du modèle. Le panneau
// prend le clavier en s'ouvrant et le rend, en se fermant, à la fenêtre qui l'avait. Un seul pour la vie du
// programme. Fil principal.
class ControleurBarre : public QObject
{
    Q_OBJECT

public:
    // Le modèle, l'activation et le système de fenêtres doivent survivre au contrôleur.
    ControleurBarre(ModeleBarre &modele, std::function<void(std::optional<OngletReglages>)> ouvrirReglages,
                    plateforme::Activation &activation, plateforme::GestionnaireFenetres &fenetres,
                    QObject *parent = nullptr);
    ~ControleurBarre() override;

    void afficher();
    void masquer();
    bool estAffichee() const;

    // Le fond de tout panneau flottant du programme : translucide, coins arrondis de 16. Il prend possession
    // de `contenant`, qui le remplit.
    static QWidget *fond(QWidget *contenant);
    static inline constexpr double rayonFond = 16;

    // La touche telle que la table du panneau la lit : codes de touche de référence, Ctrl pour Commande,
    // Alt pour Option, la touche du logo pour Contrôle.
    static ReglesPanneau::Touche touche(const QKeyEvent &evenement, bool composition);

    PanneauBarre &panneau() { return *panneau_; }
    const PanneauBarre &panneau() const { return *panneau_; }
    const ModeleBarre &modele() const { return modele_; }
    VueBarre &vue() { return *vue_; }
    // Combien de fois la hauteur montrée a changé depuis la création du panneau.
    int redimensionnements() const { return redimensionnements_; }

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void placer();
    void ajusterHauteur();
    void installerMoniteur();
    void retirerMoniteur();
    bool traiter(QKeyEvent *evenement);
    void suivreOption(const QKeyEvent &evenement);

    ModeleBarre &modele_;
    std::function<void(std::optional<OngletReglages>)> ouvrirReglages_;
    plateforme::Activation &activation_;
    std::unique_ptr<PanneauBarre> panneau_;
    VueBarre *vue_;
    bool moniteur_ = false;
    // La fenêtre qui avait le clavier avant l'ouverture, à qui le rendre.
    std::optional<quint64> precedente_;
    // Le serveur a donné le clavier au panneau depuis son ouverture : avant, une perte que Qt annonce n'est pas
    // un clic ailleurs (fin de la saisie de la touche d'ouverture, fermeture d'avant rapportée en retard).
    bool clavierRecu_ = false;
    // Le panneau se cache : la perte du clavier qui suit est la sienne.
    bool fermeture_ = false;
    int redimensionnements_ = 0;
};

} // namespace corvane
