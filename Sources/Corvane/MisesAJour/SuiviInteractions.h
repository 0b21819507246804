#pragma once

#include "Corvane/Socle/OngletReglages.h"
#include "CorvaneCore/Fondations/Branchement.h"
#include "CorvaneCore/MisesAJour/MiseAJourAutomatique.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Inactivite.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace corvane {

// Ce que fait l'utilisateur, pour que le gestionnaire des mises à jour n'installe rien pendant qu'il se sert du
// programme : le moment de la dernière interaction avec nos fenêtres, le texte en cours d'édition, et le
// relevé complet à la demande. Fil principal.
class SuiviInteractions final : public QObject
{
    Q_OBJECT

public:
    // Ce que le délégué sait de ses objets, tout donné à la construction : aucune source n'a de valeur par
    // défaut. Chaque fermeture tient son objet faiblement et répond la valeur neutre (nul, faux) quand il n'est
    // plus là.
    struct Sources
    {
        // Le panneau de la barre et la fenêtre des réglages : les fenêtres qui comptent quand elles changent.
        Branchement<QWidget *()> panneauBarre;
        Branchement<QWidget *()> fenetreReglages;
        // La question du gestionnaire des mises à jour est à l'écran.
        Branchement<bool()> questionVisible;
        // Le rangeur range ou a au moins une tâche en cours.
        Branchement<bool()> rangementEnCours;
        // Une demande de nom d'espace se prépare.
        Branchement<bool()> nomEnPreparation;
        // Le presse-papiers du colleur tient un collage en cours.
        Branchement<bool()> collageEnCours;
        // Une conversation s'envoie, s'attend, ou sa réponse ou son erreur n'a pas été vue.
        Branchement<bool()> conversationEnCours;
        // L'éditeur de textes rapides a des changements non enregistrés.
        Branchement<bool()> texteRapideModifie;
        // Le magasin des textes rapides écoute la frappe.
        Branchement<bool()> ecouteTextesRapides;
    };

    // L'horloge et l'inactivité doivent survivre au suivi. La dernière interaction est sa création.
    // `fenetreChangee` : une fenêtre qui compte a changé, le gestionnaire des mises à jour réarme son attente.
    SuiviInteractions(const plateforme::Horloge &horloge, const plateforme::Inactivite &inactivite, Sources sources,
                      Branchement<void()> fenetreChangee, QObject *parent = nullptr);

    // Installe, une seule fois, le filtre des événements de l'application : clics, touches et molette sur nos
    // fenêtres, fenêtres qui comptent montrées, cachées ou fermées, champs de texte qui prennent ou perdent la
    // main.
    void suivreInteractions();
    bool suit() const { return installe_; }

    // Le relevé, refait à chaque appel. Une barre ou une fenêtre à titre ouvertes comptent comme une
    // interaction qui dure.
    InstallationAutomatique::Utilisation utilisation();

    // L'onglet à rouvrir après une relance : rien sans fenêtre des réglages visible ou sans état des
    // réglages (pas d'onglet) ; au clavier quand l'application est active et que cette fenêtre l'est aussi.
    static std::optional<InstallationAutomatique::ReglagesOuverts>
    reglagesOuverts(const QWidget *fenetre, std::optional<OngletReglages> onglet);

    // Une fenêtre ordinaire, avec sa barre de titre : ni panneau sans bord, ni outil, ni menu, ni bulle.
    static bool aUneBarreDeTitre(const QWidget &fenetre);

    // Le panneau de la barre et la fenêtre des réglages ; pas les autres.
    bool compteDansLaMinute(const QObject *fenetre) const;

    plateforme::Duree derniereInteraction() const { return derniereInteraction_; }
    // Le champ dont l'édition a commencé en dernier et n'a pas fini.
    QWidget *texteEnSaisie() const { return texteEnSaisie_; }

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void interagir();

    const plateforme::Horloge &horloge_;
    const plateforme::Inactivite &inactivite_;
    const Sources sources_;
    const Branchement<void()> fenetreChangee_;
    plateforme::Duree derniereInteraction_;
    QPointer<QWidget> texteEnSaisie_;
    bool installe_ = false;
};

} // namespace corvane
