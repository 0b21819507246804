#pragma once

#include "Corvane/Barre/ModeleBarre.h"
#include "Corvane/Barre/Vues/ChampSaisie.h"
#include "Corvane/Socle/Icones.h"
#include "Plateforme/EspaceTravail.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Planificateur.h"

#include <QFrame>
#include <QHash>
#include <QWidget>

#include <functional>

namespace corvane {

// Le contenu du panneau de la barre : une colonne de 680 de large, la rangée de saisie en haut puis ce que
// l'état du modèle demande (résultats et pied, conversation, ou récapitulatif des pages et pied du nommage).
// Elle se cadre à `Mesures::hauteur`, comme le panneau : les deux ne se contredisent jamais. Sans fond à elle :
// c'est celui du panneau.
class VueBarre : public QWidget
{
    Q_OBJECT

public:
    static constexpr int largeur = 680;

    // Ce qui suit la rangée de saisie.
    enum class Contenu
    {
        // La rangée seule.
        aucun,
        resultats,
        conversation,
        nommer,
    };
    static Contenu contenu(const ModeleBarre &modele);

    // Les places que d'autres vues viennent occuper ; chacune tient d'abord une place vide.
    enum class Emplacement
    {
        resultats,
        piedBarre,
        conversation,
        recapitulatif,
        piedNommer,
    };
    // La hauteur de la place pour l'état du modèle, tirée de `Mesures`.
    static double hauteur(Emplacement emplacement, const ModeleBarre &modele);

    explicit VueBarre(ModeleBarre &modele, QWidget *parent = nullptr);

    // La vue prend cette place (et la possession de `vue`) ; la vue d'avant est détruite. La hauteur de la
    // place reste celle que `Mesures` donne.
    void occuper(Emplacement emplacement, QWidget *vue);
    QWidget *emplacement(Emplacement emplacement) const { return places_.value(emplacement); }

    // Ce dont les vues des places ont besoin ; tout doit survivre à la vue.
    struct Garniture
    {
        Icones &icones;
        // Le programme peut-il coller dans les autres applications ?
        std::function<bool()> accessibilite;
        const plateforme::Horloge &horloge;
        plateforme::Planificateur &planificateur;
        // Les liens des réponses s'y ouvrent.
        plateforme::EspaceTravail &espace;
    };
    // Occupe chaque place par sa vue : liste des résultats, pieds, conversation, récapitulatif des pages.
    void garnir(const Garniture &garniture);
    // La liste garnie et son pied chargent d'avance ce que leur premier dessin chargerait, les icônes de ces
    // applications comprises, une étape par tour de boucle.
    void prechauffer(const QList<Adresse> &applis);
    // La barre ouverte et vide, au repos avant la première frappe : la liste d'une première lettre dessinée hors
    // écran, pour que cette frappe trouve chaud ce qu'un long repos a refroidi.
    void repeter();
    ChampSaisie &saisie() { return *saisie_; }

    // Relit le modèle ; appelée à chaque changement publié et à chaque changement de langue.
    void actualiser();

private:
    QFrame *separateur();
    // Fait la première étape, et remet les autres au tour de boucle suivant.
    void parTours(QList<std::function<void()>> etapes);

    ModeleBarre &modele_;
    ChampSaisie *saisie_;
    QFrame *sousLaSaisie_;
    QFrame *sousLesResultats_;
    QFrame *sousLeRecapitulatif_;
    QHash<Emplacement, QWidget *> places_;
};

} // namespace corvane
